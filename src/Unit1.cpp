// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "ControlFont.h"
#include "ErrorReport.h"
#include "Exception.h"
#include "KeyboardLayout.h"
#include "LayoutDirection.h"
#include "MatchStepper.h"
#include "MessageBox.h"
#include "SearchExpression.h"
#include "SearchInProgress.h"
#include "ShellOpen.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TDataSource.h"
#include "TFontDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

using namespace maaref;

TForm1* Form1 = nullptr;

namespace {

// Asks what to do when the record being edited cannot be saved as the window closes: keep
// editing (the default, also for Esc) or close without saving. True to close.
bool closeWithoutSaving(const QString& error, QWidget* window) {
    // As after an error report: what was given while the save waited is not carried out.
    if (TApplication::instance())
        TApplication::instance()->heldInput().drop();
    MessageBoxRequest request;
    request.caption = TApplication::instance() ? TApplication::instance()->title() : QString();
    // The question is the program's own, in the user's language and its direction; the error's
    // text (which may name a file) is set apart within it.
    request.text =
        QCoreApplication::translate("TForm1",
                                    "%1\n\nThe changes to this record cannot be saved. Keep editing, "
                                    "or close without saving them?")
            .arg(isolated(errorReportText(error)));
    request.icon = QMessageBox::Warning;
    request.buttons = QMessageBox::Cancel | QMessageBox::Discard;
    request.defaultButton = QMessageBox::Cancel;
    request.buttonTexts = {
        {QMessageBox::Cancel, QCoreApplication::translate("TForm1", "&Keep editing")},
        {QMessageBox::Discard, QCoreApplication::translate("TForm1", "&Close without saving")}};
    request.direction = textsDirection();
    return MessageBox::show(request, window) == QMessageBox::Discard;
}

// What is acted on at once while a search runs beside the window, rather than kept for after it:
// Esc and the cancel button stop it, and closing the window stops it and closes.
HeldInput::Treatment duringSearch(TForm1* form, QWidget* control, QEvent* event) {
    if (!form->ADOTable1->searching())
        return HeldInput::Treatment::Keep;
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return HeldInput::Treatment::Keep;
            form->ADOTable1->CancelSearch();
            return HeldInput::Treatment::Taken;
        case QEvent::Close:
            return HeldInput::Treatment::Pass;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            for (const QWidget* now :
                 {static_cast<QWidget*>(form->SpeedButton5), static_cast<QWidget*>(form->Shape2)})
                if (control && (control == now || now->isAncestorOf(control)))
                    return HeldInput::Treatment::Pass;
            return HeldInput::Treatment::Keep;
        default:
            return HeldInput::Treatment::Keep;
    }
}

// A search of fewer records ends within a frame or two on the window's thread; a larger one runs
// beside it, so that the window keeps answering.
constexpr qint64 kBackgroundSearchRecords = 10000;

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    Form1 = this;
    // The pictures are compiled into the window's static library.
    Q_INIT_RESOURCE(form);
    setLayoutDirection(windowLayoutDirection());

    // The visual components, in the description's order.
    setupUi(this);
    // Qt fonts carry no character set: the window's font is the Arabic one, and the controls without
    // a font of their own share it.
    ControlFont(*this).setCharset(ARABIC_CHARSET);
    // The description gives font heights in pixels; each font that names one takes it exactly.
    applyFontHeights(*this);
    // uic sizes the window but drops its stored place, which holds until the window is first
    // shown and centred.
    move(229, -12);

    // The non-visual components follow, in the same order.
    ADOConnection1 = new TADOConnection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    ADOConnection1->setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=oloom.mdb;Persist Security Info=False"));
    ADOConnection1->setLoginPrompt(false);
    ADOConnection1->setMode(16);
    ADOConnection1->setProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    ADOConnection1->setConnected(true);

    ADOTable1 = new TADOTable(this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    ADOTable1->setTableName(QStringLiteral("Table1"));
    ADOTable1->setActive(true);

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    TFont dialogFont;
    dialogFont.setName(QStringLiteral("MS Sans Serif"));
    dialogFont.setHeight(-11);
    dialogFont.setCharset(DEFAULT_CHARSET);
    dialogFont.setColor(TColor::windowText());
    dialogFont.setStyle({});
    FontDialog1->setFont(dialogFont);

    // Event bindings.
    connect(Shape2, &TShape::mouseDown, this, &TForm1::Shape2MouseDown);
    connect(Shape3, &TShape::mouseDown, this, &TForm1::Shape3MouseDown);
    connect(Shape1, &TShape::mouseDown, this, &TForm1::Shape1MouseDown);
    connect(Label1, &TLabel::clicked, this, &TForm1::Label1Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Label1Click);
    connect(SpeedButton2, &TSpeedButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton1, &TSpeedButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton3, &TSpeedButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &TSpeedButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton7, &TSpeedButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton8, &TSpeedButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(SpeedButton5, &TSpeedButton::clicked, this, &TForm1::SpeedButton5Click);
    // F3 and Shift+F3 step through the matches of the search in force.
    new MatchStepper(*this, *ADOTable1, {DBMemo1, DBMemo2, DBMemo3});

    // References the description gives by name.
    DBText1->setDataSource(DataSource1);
    DBGrid1->setDataSource(DataSource1);
    DBMemo1->setDataSource(DataSource1);
    DBMemo2->setDataSource(DataSource1);
    DBMemo3->setDataSource(DataSource1);
    ADOTable1->setConnection(ADOConnection1);
    DataSource1->setDataSet(ADOTable1);

    // A long search runs in the background: the window shows it and keeps what the user gives
    // meanwhile; once it has ended, its outcome (or its error) is taken here, and then the kept
    // input is carried out in order, as if the search had run to its end before it was given.
    ADOTable1->setBackgroundSearchFrom(kBackgroundSearchRecords);
    new SearchInProgress(this, ADOTable1, DBGrid1);
    HeldInput* held = TApplication::instance() ? &TApplication::instance()->heldInput() : nullptr;
    if (held) {
        held->watch(this,
                    [this](QWidget* control, QEvent* event) { return duringSearch(this, control, event); });
        connect(ADOTable1, &TADOTable::searchStarted, held, &HeldInput::hold);
    }
    connect(ADOTable1, &TADOTable::searchEnded, this, [this, held] {
        guarded([this] { ADOTable1->WaitForSearch(); });
        if (held)
            held->release();
    });

    // The loaded pass: the store opens here; each failure is reported and loading goes on.
    guarded([this] { ADOConnection1->loaded(); });
    guarded([this] { ADOTable1->loaded(); });
    // A shared table that does not tell of others' changes says so once.
    guarded([this] { ADOTable1->tellWhyChangesUnseen(); });

    guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // The non-visual components go in the reverse order of their creation.
    delete FontDialog1;
    delete DataSource1;
    delete ADOTable1;
    delete ADOConnection1;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
    ADOTable1->CancelSearch();
    if (ADOTable1->active() && ADOTable1->editing()) {
        try {
            ADOTable1->CheckBrowseMode();
        } catch (const Exception& error) {
            // The edit cannot be saved: the user keeps editing, or closes and the table is closed
            // without posting, so the file stays as it was.
            if (!closeWithoutSaving(error.message(), this)) {
                event->ignore();
                return;
            }
        } catch (const std::exception& error) {
            if (!closeWithoutSaving(QString::fromLocal8Bit(error.what()), this)) {
                event->ignore();
                return;
            }
        }
    }
    // Input still kept for the window goes with it.
    if (TApplication::instance())
        TApplication::instance()->heldInput().drop();
    event->accept();
}

void TForm1::FormCreate(QObject*) {
    new KeyboardLayout(this);
}

void TForm1::Shape2MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    close();
}

void TForm1::Shape3MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    // Qt keeps the window state in step with every change the desktop reports, so a window restored
    // by any means reads as not minimised and minimises again here.
    if (windowState().testFlag(Qt::WindowMinimized))
        return;
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void TForm1::Shape1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    ShellOpen::open(Label1->text());
}

void TForm1::Label1Click() {}

void TForm1::SpeedButton2Click() {
    ADOTable1->Next();
}

void TForm1::SpeedButton1Click() {
    ADOTable1->Prior();
}

void TForm1::SpeedButton3Click() {
    ADOTable1->First();
}

void TForm1::SpeedButton4Click() {
    ADOTable1->Last();
}

void TForm1::SpeedButton8Click() {
    QString prefix;
    if (RadioButton1->isChecked())
        prefix = QStringLiteral("porsesh like ");
    else if (RadioButton2->isChecked())
        prefix = QStringLiteral("pasokh like ");
    else if (RadioButton3->isChecked())
        prefix = QStringLiteral("pavaraghi like ");
    else
        return;
    ADOTable1->setFiltered(false);
    const QString text = Edit1->text();
    ADOTable1->setFilter(searchExpression(prefix, text));
    ADOTable1->setFiltered(true);
}

void TForm1::SpeedButton5Click() {
    ADOTable1->setFiltered(false);
}

void TForm1::SpeedButton7Click() {
    if (!FontDialog1->Execute())
        return;
    const TFont& chosen = FontDialog1->font();
    ControlFont answerFont(*DBMemo2);
    answerFont.setName(chosen.name());
    answerFont.setSize(chosen.size());
    answerFont.setColor(chosen.color());
    answerFont.setStyle(chosen.style());
}
