// SPDX-License-Identifier: GPL-3.0-or-later
// The answer font command: size and height, the font dialog and its confirm rules, the copy to the
// answer box.
#include "BoxAnswers.h"
#include "ControlFont.h"
#include "FontChooserDialog.h"
#include "SqliteFixture.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TFontDialog.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QtTest>
#include <memory>

using namespace maaref;

// Tests the answer font command of the main form with Qt Test: the rounding between point sizes
// and negative pixel heights, the rules by which TFontDialog::confirmedFont merges a dialog choice
// into the previous font, and what FontChooserDialog shows and reports. They also check how the
// form's font button hands the confirmed font to DBMemo2 alone. DialogAnswerer installs a hook
// through TFontDialog::setHook, so every modal dialog that opens is answered by a test lambda and
// recorded. Window writes a two-row database into a temporary folder before it builds and shows
// TForm1. This macro registers FontStyles so it can serve as a data column.
Q_DECLARE_METATYPE(maaref::FontStyles)

namespace {

// Answers every font dialog with `answer`, and remembers what each one opened on.
struct DialogAnswerer {
    // Each dialog's choice as it was when it opened, recorded before the answer runs, so later
    // asserts can check what the dialog started from.
    QList<FontChoice> openedOn;
    int opened = 0;
    explicit DialogAnswerer(std::function<void(FontChooserDialog&)> answer) {
        // The hook runs while the dialog is shown. A failed QVERIFY or QCOMPARE returns from the
        // lambda before `answer` is called, so that dialog is left unanswered.
        TFontDialog::setHook([this, answer](FontChooserDialog& dialog) {
            ++opened;
            openedOn.append(dialog.choice());
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
            answer(dialog);
        });
    }
    // Clears the hook so dialogs after this scope are no longer answered. The tests use nested
    // blocks to change answers between Execute calls.
    ~DialogAnswerer() { TFontDialog::setHook(nullptr); }
};

// Picks an entry of a box as the user does: the keyboard moves the selection and activates it.
void pick(QComboBox* box, const QString& text) {
    // QVERIFY2 in a void function returns on failure, so a missing entry ends the helper before
    // any key is sent.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    // Home selects index 0, then each Down press moves one entry, so `target` presses reach the
    // wanted row the way a keyboard user would.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < target; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), target);
}

// Replaces the editable text of a combo box by selecting everything, deleting it and typing each
// character, so the dialog sees real key events. The box must be editable, since lineEdit() is
// used unchecked.
void typeInto(QComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
}

// An installed face other than the dialog's starting one.
QString installedFace() {
    const QStringList families = QFontDatabase::families();
    // Prefers DejaVu Sans when it is installed and otherwise takes the first family the font
    // database lists.
    return families.contains(u"DejaVu Sans"_qs) ? u"DejaVu Sans"_qs : families.value(0);
}

// Builds the main form over a fresh database. The database is written before TForm1 is
// constructed, so the form opens on those rows.
struct Window {
    fixture::Folder folder;
    fixture::BoxAnswers boxes;
    std::unique_ptr<TForm1> form;
    bool exposed = false;
    Window() {
        fixture::writeDatabase(folder.path(), fixture::rows(2));
        form = std::make_unique<TForm1>();
        form->show();
        exposed = QTest::qWaitForWindowExposed(form.get());
    }
};

struct Look {
    QFont font;
    QPalette palette;
    // The defaulted comparison lets a single check catch a change to either the font or the
    // palette of a widget.
    bool operator==(const Look&) const = default;
};

Look lookOf(const QWidget* widget) {
    return {widget->font(), widget->palette()};
}

}  // namespace

class TestFontDialog : public QObject {
    Q_OBJECT
private slots:
    void sizeFromHeight_data();
    void sizeFromHeight();
    void heightFromSize_data();
    void heightFromSize();
    void confirmedFont_data();
    void confirmedFont();
    void dialogOpensOnItsFont();
    void dialogTellsWhichBoxesTheUserChanged();
    void dialogRefusesBadInput_data();
    void dialogRefusesBadInput();
    void executeKeepsTheLastConfirmedChoice();

    void firstConfirmWithoutChange();
    void cancelChangesNothing();
    void chosenFontReachesOnlyTheAnswerBox();
};

// ---- size and height

void TestFontDialog::sizeFromHeight_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("size");
    // Size is the height times 72 over ppi, rounded half away from zero, with the sign flipped: 11
    // × 72 / 96 = 8.25, which gives 8.
    QTest::newRow("-11 at 96") << -11 << 96 << 8;
    QTest::newRow("-12 at 96") << -12 << 96 << 9;
    QTest::newRow("-13 at 96") << -13 << 96 << 10;          // 9.75
    QTest::newRow("-15 at 96") << -15 << 96 << 11;          // 11.25
    // 2 × 72 / 96 = 1.5 rounds away from zero to 2; the positive row gives −1.5 and so −2.
    QTest::newRow("half away from zero") << -2 << 96 << 2;  // 1.5
    QTest::newRow("positive height, half") << 2 << 96 << -2;
    QTest::newRow("zero") << 0 << 96 << 0;
    QTest::newRow("-16 at 120") << -16 << 120 << 10;  // 9.6
    // 5 × 72 / 144 = 2.5 exactly, which rounds up to 3.
    QTest::newRow("-5 at 144") << -5 << 144 << 3;     // 2.5
}

void TestFontDialog::sizeFromHeight() {
    QFETCH(int, height);
    QFETCH(int, ppi);
    QFETCH(int, size);
    QCOMPARE(fontSizeFromHeight(height, ppi), size);
}

void TestFontDialog::heightFromSize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("height");
    // Height is size times ppi over 72, rounded half away from zero and negated: 8 × 96 / 72 =
    // 10.67, which gives −11.
    QTest::newRow("8 at 96") << 8 << 96 << -11;  // 10.67
    QTest::newRow("9 at 96") << 9 << 96 << -12;
    QTest::newRow("1 at 96") << 1 << 96 << -1;              // 1.33
    // 3 × 60 / 72 = 2.5 rounds to 3, so the height is −3.
    QTest::newRow("half away from zero") << 3 << 60 << -3;  // 2.5
    QTest::newRow("negative size, half") << -3 << 60 << 3;
    QTest::newRow("8 at 120") << 8 << 120 << -13;  // 13.33
    // 1638 × 96 / 72 = 2184 exactly, so no rounding takes place.
    QTest::newRow("1638 at 96") << 1638 << 96 << -2184;
}

void TestFontDialog::heightFromSize() {
    QFETCH(int, size);
    QFETCH(int, ppi);
    QFETCH(int, height);
    QCOMPARE(fontHeightFromSize(size, ppi), height);
}

// ---- the dialog

void TestFontDialog::confirmedFont_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("scriptChanged");
    QTest::addColumn<bool>("colorChanged");
    QTest::addColumn<int>("charset");
    QTest::addColumn<FontStyles>("style");
    QTest::addColumn<bool>("red");

    // The dialog opened on "Tahoma", Arabic, window-text colour; the boxes hold Western and red.
    QTest::newRow("nothing touched") << u"Tahoma"_qs << 400 << false << false << ARABIC_CHARSET
                                     << FontStyles() << false;
    // The face matches "Tahoma" only when case is ignored, and that is enough for the earlier
    // Arabic charset to be kept. The name still comes back in the casing that was chosen.
    QTest::newRow("same face in other case")
        << u"TAHOMA"_qs << 400 << false << false << ARABIC_CHARSET << FontStyles() << false;
    // A new face makes the dialog's charset (ANSI) replace the earlier one, even though the script
    // box was not touched.
    QTest::newRow("other face") << u"Arial"_qs << 400 << false << false << ANSI_CHARSET << FontStyles()
                                << false;
    QTest::newRow("script box changed")
        << u"Tahoma"_qs << 400 << true << false << ANSI_CHARSET << FontStyles() << false;
    // The choice's red colour is used only when colorChanged is set; otherwise the result has the
    // window-text colour.
    QTest::newRow("colour box changed")
        << u"Tahoma"_qs << 400 << false << true << ARABIC_CHARSET << FontStyles() << true;
    // Any weight above 400 yields Bold. Italic and StrikeOut from `before` are dropped because the
    // choice leaves them false.
    QTest::newRow("weight 401 is bold")
        << u"Tahoma"_qs << 401 << false << false << ARABIC_CHARSET << FontStyles(FontStyle::Bold) << false;
    QTest::newRow("weight 400 is not")
        << u"Tahoma"_qs << 400 << false << false << ARABIC_CHARSET << FontStyles() << false;
}

void TestFontDialog::confirmedFont() {
    QFETCH(QString, face);
    QFETCH(int, weight);
    QFETCH(bool, scriptChanged);
    QFETCH(bool, colorChanged);
    QFETCH(int, charset);
    QFETCH(FontStyles, style);
    QFETCH(bool, red);

    TFont before;
    before.setName(u"Tahoma"_qs);
    before.setHeight(-12);
    before.setCharset(ARABIC_CHARSET);
    before.setStyle(FontStyle::Italic | FontStyle::StrikeOut);

    FontChoice choice;
    choice.face = face;
    choice.height = -16;
    choice.weight = weight;
    choice.charset = ANSI_CHARSET;
    choice.color = TColor::fromRgb(Qt::red);
    choice.scriptChanged = scriptChanged;
    choice.colorChanged = colorChanged;

    // The height always comes from the choice (−16), whatever the earlier font held.
    const TFont after = TFontDialog::confirmedFont(before, choice);
    QCOMPARE(after.name(), face);
    QCOMPARE(after.height(), -16);
    QCOMPARE(after.charset(), charset);
    QCOMPARE(after.style(), style);
    QCOMPARE(after.color(), red ? TColor::fromRgb(Qt::red) : TColor::windowText());
}

void TestFontDialog::dialogOpensOnItsFont() {
    {
        // A default TFont opens as MS Sans Serif at height −11, shown as size 8 (11 × 72 / 96 =
        // 8.25).
        const FontChooserDialog dialog{TFont()};
        const FontChoice choice = dialog.choice();
        QCOMPARE(choice.face, u"MS Sans Serif"_qs);
        QCOMPARE(choice.height, -11);
        QCOMPARE(dialog.sizeBox()->currentText(), u"8"_qs);
        QCOMPARE(choice.weight, int(QFont::Normal));
        QVERIFY(!choice.italic && !choice.underline && !choice.strikeOut);
        QCOMPARE(choice.charset, DEFAULT_CHARSET);
        QCOMPARE(choice.color, TColor::windowText());
        QVERIFY(!choice.colorChanged && !choice.scriptChanged);
    }
    TFont start;
    start.setName(installedFace());
    start.setHeight(-21);
    start.setStyle(FontStyle::Bold | FontStyle::Italic | FontStyle::Underline | FontStyle::StrikeOut);
    start.setColor(TColor::fromRgb(QColor(0x12, 0x34, 0x56)));
    start.setCharset(ARABIC_CHARSET);
    const FontChooserDialog dialog(start);
    QCOMPARE(dialog.styleBox()->currentText(), u"Bold Italic"_qs);
    // A height of −21 is shown as 16, since 21 × 72 / 96 = 15.75 rounds up.
    QCOMPARE(dialog.sizeBox()->currentText(), u"16"_qs);
    QVERIFY(dialog.underlineBox()->isChecked() && dialog.strikeOutBox()->isChecked());
    // A colour that is not one of the named entries is shown as "Custom".
    QCOMPARE(dialog.colorBox()->currentText(), u"Custom"_qs);
    // Confirming an untouched dialog gives back exactly the starting font, so every field survives
    // the round trip.
    QCOMPARE(TFontDialog::confirmedFont(start, dialog.choice()), start);
}

void TestFontDialog::dialogTellsWhichBoxesTheUserChanged() {
    FontChooserDialog dialog{TFont()};
    dialog.show();
    // Another face fills the script box anew; that is not the user's change of script.
    typeInto(dialog.faceBox(), installedFace());
    QCOMPARE(dialog.choice().face, installedFace());
    QVERIFY(!dialog.choice().scriptChanged);
    QVERIFY(!dialog.choice().colorChanged);

    // Picking a named colour sets colorChanged and converts the entry to its RGB value.
    pick(dialog.colorBox(), u"Maroon"_qs);
    QVERIFY(dialog.choice().colorChanged);
    QCOMPARE(dialog.choice().color, TColor::fromRgb(QColor(128, 0, 0)));
    QVERIFY(!dialog.choice().scriptChanged);

    QVERIFY(dialog.scriptBox()->count() > 0);
    // The last entry is picked, so the selection differs from the one left by the face change, and
    // scriptChanged is then set.
    pick(dialog.scriptBox(), dialog.scriptBox()->itemText(dialog.scriptBox()->count() - 1));
    QVERIFY(dialog.choice().scriptChanged);
    QCOMPARE(dialog.choice().charset, dialog.scriptBox()->currentData().toInt());

    pick(dialog.styleBox(), u"Bold"_qs);
    typeInto(dialog.sizeBox(), u"10.5"_qs);
    const FontChoice choice = dialog.choice();
    QCOMPARE(choice.weight, int(QFont::Bold));
    // The size box accepts fractions: 10.5 × 96 / 72 = 14 exactly.
    QCOMPARE(choice.height, -14);  // 10.5 pt at 96 ppi
}

void TestFontDialog::dialogRefusesBadInput_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown face") << u"No Such Face Anywhere"_qs << u"8"_qs
                                  << u"There is no font with that name"_qs;
    QTest::newRow("empty face") << QString() << u"8"_qs << u"There is no font with that name"_qs;
    QTest::newRow("size not a number") << u"MS Sans Serif"_qs << u"big"_qs << u"Size must be a number"_qs;
    QTest::newRow("size zero") << u"MS Sans Serif"_qs << u"0"_qs << u"Size must be a number"_qs;
    QTest::newRow("size too large") << u"MS Sans Serif"_qs << u"5000"_qs << u"Size must be a number"_qs;
}

void TestFontDialog::dialogRefusesBadInput() {
    QFETCH(QString, face);
    QFETCH(QString, size);
    QFETCH(QString, message);
    // Records the message boxes shown while the dialog is open, so the test can count them and
    // read their text.
    fixture::BoxAnswers boxes;
    TFontDialog component;
    bool stayedOpen = false;
    DialogAnswerer answerer([&](FontChooserDialog& dialog) {
        typeInto(dialog.faceBox(), face);
        typeInto(dialog.sizeBox(), size);
        // An accept with bad input must leave the dialog visible and not accepted. The flag is
        // taken right away, before the input is corrected.
        dialog.accept();
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        // What was typed is still there to be corrected.
        QCOMPARE(dialog.faceBox()->currentText(), face);
        QCOMPARE(dialog.sizeBox()->currentText(), size);
        // Lower-case input is accepted, and the name is stored as "MS Sans Serif". Size 12 gives
        // 12 × 96 / 72 = 16, so the height is −16.
        typeInto(dialog.faceBox(), u"ms sans serif"_qs);
        typeInto(dialog.sizeBox(), u"12"_qs);
        dialog.accept();
    });
    QVERIFY(component.Execute());
    QVERIFY(stayedOpen);
    // Only the first, refused accept shows a message.
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY2(boxes.texts().at(0).startsWith(message), qPrintable(boxes.texts().at(0)));
    QCOMPARE(component.font().name(), u"MS Sans Serif"_qs);
    QCOMPARE(component.font().height(), -16);
}

void TestFontDialog::executeKeepsTheLastConfirmedChoice() {
    TFontDialog component;
    const TFont start = component.font();
    {
        DialogAnswerer answerer([](FontChooserDialog& dialog) { dialog.reject(); });
        // Two rejections in a row change nothing, and the second dialog again opens on the
        // starting face.
        QVERIFY(!component.Execute());
        QVERIFY(!component.Execute());
        QCOMPARE(component.font(), start);
        QCOMPARE(answerer.openedOn.at(1).face, start.name());
    }
    {
        // A dialog left open without an answer counts as cancelled.
        DialogAnswerer answerer([](FontChooserDialog&) {});
        QVERIFY(!component.Execute());
        QCOMPARE(component.font(), start);
    }
    {
        DialogAnswerer answerer([](FontChooserDialog& dialog) {
            typeInto(dialog.faceBox(), installedFace());
            pick(dialog.styleBox(), u"Italic"_qs);
            typeInto(dialog.sizeBox(), u"14"_qs);
            pick(dialog.colorBox(), u"Navy"_qs);
            dialog.accept();
        });
        // 14 points gives 14 × 96 / 72 = 18.67, stored as height −19.
        QVERIFY(component.Execute());
    }
    QCOMPARE(component.font().name(), installedFace());
    QCOMPARE(component.font().height(), -19);
    QCOMPARE(component.font().style(), FontStyles(FontStyle::Italic));
    QCOMPARE(component.font().color(), TColor::fromRgb(QColor(0, 0, 128)));
    {
        DialogAnswerer answerer([](FontChooserDialog& dialog) { dialog.reject(); });
        QVERIFY(!component.Execute());
        // The next dialog opens on the last confirmed font: italic, normal weight and navy.
        const FontChoice opened = answerer.openedOn.at(0);
        QCOMPARE(opened.face, installedFace());
        QCOMPARE(opened.height, -19);
        QVERIFY(opened.italic);
        QCOMPARE(opened.weight, int(QFont::Normal));
        QCOMPARE(opened.color, TColor::fromRgb(QColor(0, 0, 128)));
    }
}

// ---- the font command

void TestFontDialog::firstConfirmWithoutChange() {
    Window window;
    TForm1& form = *window.form;
    ControlFont answerFont(*form.DBMemo2);
    // Before any command the answer box holds Arabic, height −12 and maroon, which differ from the
    // dialog's default font.
    QCOMPARE(answerFont.charset(), ARABIC_CHARSET);
    QCOMPARE(answerFont.height(), -12);
    QCOMPARE(answerFont.color(), TColor::fromRgb(QColor(128, 0, 0)));
    const QString text = form.DBMemo2->toPlainText();
    // An edit in progress stays in progress.
    form.ADOTable1->Edit();
    form.ADOTable1->setFieldText(form.ADOTable1->fieldIndex(u"porsesh"_qs), u"typed"_qs);

    DialogAnswerer answerer([](FontChooserDialog& dialog) { dialog.accept(); });
    // Clicks inside the font button; the dialog is accepted with no change.
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(answerer.opened, 1);

    QCOMPARE(answerFont.name(), u"MS Sans Serif"_qs);
    QCOMPARE(screenPixelsPerInch(), 96);
    QCOMPARE(answerFont.size(), 8);
    QCOMPARE(answerFont.height(), -11);
    QCOMPARE(answerFont.style(), FontStyles());
    // The box takes the dialog's window-text colour even though the colour box was not touched,
    // because before its first use the dialog holds its default font.
    QCOMPARE(answerFont.color(), TColor::fromRgb(TColor::windowText().toQColor()));
    QCOMPARE(form.DBMemo2->palette().color(QPalette::Text),
             QGuiApplication::palette().color(QPalette::WindowText));
    // The box keeps its own Arabic charset while the dialog's font keeps DEFAULT_CHARSET, so the
    // charset does not pass to the box.
    QCOMPARE(answerFont.charset(), ARABIC_CHARSET);
    QCOMPARE(form.FontDialog1->font().charset(), DEFAULT_CHARSET);

    QCOMPARE(form.DBMemo2->toPlainText(), text);
    QCOMPARE(form.ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form.ADOTable1->fieldText(form.ADOTable1->fieldIndex(u"porsesh"_qs)), u"typed"_qs);
    // An empty list shows that the command raised no message box.
    QVERIFY(window.boxes.texts().isEmpty());
}

void TestFontDialog::cancelChangesNothing() {
    Window window;
    TForm1& form = *window.form;
    const Look before = lookOf(form.DBMemo2);
    const TFont dialogFont = form.FontDialog1->font();

    DialogAnswerer answerer([](FontChooserDialog& dialog) {
        pick(dialog.colorBox(), u"Red"_qs);
        typeInto(dialog.sizeBox(), u"20"_qs);
        dialog.reject();
    });
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    // The second click opens on height −11 and window text, so the size and colour changed in the
    // first, cancelled dialog were not kept.
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(answerer.opened, 2);
    QVERIFY(lookOf(form.DBMemo2) == before);
    QCOMPARE(form.FontDialog1->font(), dialogFont);
    QCOMPARE(answerer.openedOn.at(1).height, -11);
    QCOMPARE(answerer.openedOn.at(1).color, TColor::windowText());
}

void TestFontDialog::chosenFontReachesOnlyTheAnswerBox() {
    Window window;
    TForm1& form = *window.form;
    // These widgets must look the same afterwards; any difference fails with that widget's object
    // name.
    const QList<QWidget*> others = {form.DBMemo1, form.DBMemo3, form.DBText1, form.DBGrid1};
    QList<Look> othersBefore;
    for (const QWidget* other : others) othersBefore.append(lookOf(other));

    {
        DialogAnswerer answerer([](FontChooserDialog& dialog) {
            typeInto(dialog.faceBox(), installedFace());
            pick(dialog.styleBox(), u"Bold Italic"_qs);
            typeInto(dialog.sizeBox(), u"10.5"_qs);
            dialog.underlineBox()->click();
            pick(dialog.colorBox(), u"Green"_qs);
            // A new script is picked as well, yet the box's charset stays Arabic after
            // confirmation.
            pick(dialog.scriptBox(), dialog.scriptBox()->itemText(dialog.scriptBox()->count() - 1));
            dialog.accept();
        });
        QTest::mouseClick(form.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    }
    const ControlFont answerFont(*form.DBMemo2);
    // 10.5 points is height -14 in the dialog; the box takes the size in whole points: 11, height -15.
    QCOMPARE(form.FontDialog1->font().height(), -14);
    QCOMPARE(answerFont.name(), installedFace());
    QCOMPARE(answerFont.size(), 11);
    // The box rounds 10.5 points to 11, and 11 × 96 / 72 = 14.67 gives height −15, which is 15
    // pixels.
    QCOMPARE(answerFont.height(), -15);
    QCOMPARE(answerFont.style(), FontStyle::Bold | FontStyle::Italic | FontStyle::Underline);
    QCOMPARE(answerFont.color(), TColor::fromRgb(QColor(0, 128, 0)));
    QCOMPARE(answerFont.charset(), ARABIC_CHARSET);
    QCOMPARE(QFontInfo(form.DBMemo2->font()).pixelSize(), 15);
    for (qsizetype i = 0; i < others.size(); ++i)
        QVERIFY2(lookOf(others.at(i)) == othersBefore.at(i), qPrintable(others.at(i)->objectName()));

    // The next choice leaves the colour box alone: the box takes the dialog's current colour.
    DialogAnswerer answerer([](FontChooserDialog& dialog) {
        pick(dialog.styleBox(), u"Regular"_qs);
        dialog.accept();
    });
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton, {}, QPoint(5, 5));
    // The second dialog opens on the first confirmed choice, including the underline.
    QCOMPARE(answerer.openedOn.at(0).face, installedFace());
    QVERIFY(answerer.openedOn.at(0).underline);
    QCOMPARE(answerFont.color(), TColor::fromRgb(QColor(0, 128, 0)));
    // Picking "Regular" removes bold and italic but keeps the underline, which is a separate check
    // box.
    QCOMPARE(answerFont.style(), FontStyles(FontStyle::Underline));
    QCOMPARE(answerFont.size(), 11);
}

int main(int argc, char* argv[]) {
    // The application object is created before the test object, and qExec then runs every private
    // slot with its data rows.
    TApplication app(argc, argv);
    TestFontDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontdialog.moc"
