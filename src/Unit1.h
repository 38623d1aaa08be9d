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

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    maaref::TADOConnection* ADOConnection1 = nullptr;
    maaref::TADOTable* ADOTable1 = nullptr;
    maaref::TDataSource* DataSource1 = nullptr;
    maaref::TFontDialog* FontDialog1 = nullptr;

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
