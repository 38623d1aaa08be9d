// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: one member per component of its description, and the event handlers.
#pragma once

#include "ui_Form1.h"

#include <QWidget>

namespace maaref {
class TADOConnection;
class TADOTable;
class TDataSource;
class TFontDialog;
}  // namespace maaref

// The visual components come from the window description (Ui::TForm1), in its order:
//   Image1        the background picture, the whole window
//   Shape2        the close hot-spot on the picture
//   Shape3        the minimise hot-spot on the picture
//   Label1        the web address of the site
//   Shape1        the hot-spot over the logo: opens the web address in the browser
//   Label2        the caption over the title list ("پرسش ها")
//   Label3        the caption over the search box ("جستجو")
//   SpeedButton8  the search button: filters by the search box in the chosen field
//   Label4        the caption of the current title ("موضوع")
//   DBText1       the current record's title (kholase)
//   SpeedButton2  next question
//   SpeedButton1  previous question
//   SpeedButton3  first question
//   SpeedButton4  last question
//   SpeedButton7  settings: the font dialog for the answer box
//   SpeedButton5  cancel: leaves the search, every record again
//   Edit1         the search box
//   DBGrid1       the title list, one row per record of the current set
//   DBMemo1       the question (porsesh)
//   DBMemo2       the answer (pasokh)
//   DBMemo3       the sources (pavaraghi)
//   GroupBox1     the search settings: which field the search looks in
//   RadioButton1  search in the questions
//   RadioButton2  search in the answers
//   RadioButton3  search in the sources
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    maaref::TADOConnection* ADOConnection1 = nullptr;  // the database file named by its connection string
    maaref::TADOTable* ADOTable1 = nullptr;            // the question table: current set, record, editing
    maaref::TDataSource* DataSource1 = nullptr;        // passes the table's notices to the bound views
    maaref::TFontDialog* FontDialog1 = nullptr;        // the font dialog of the settings button

    void FormCreate(QObject* Sender);
    void Shape2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint pos);
    void Shape3MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint pos);
    void Shape1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint pos);
    void Label1Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton8Click();
    void SpeedButton5Click();
    void SpeedButton7Click();

protected:
    // Settles a pending edit before the window closes; when it cannot be saved, the user chooses
    // between editing on (the window stays) and closing without saving.
    void closeEvent(QCloseEvent* event) override;
};

extern TForm1* Form1;
