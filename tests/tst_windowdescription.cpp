// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built from its description: components, order, places, texts, fonts as they
// are really drawn, colours, borders, cursors, tab order and the layout direction under a
// right-to-left and a left-to-right locale.
#include "BoxAnswers.h"
#include "ControlFont.h"
#include "FontSubstitutes.h"
#include "SqliteFixture.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <cstdio>

using namespace maaref;

namespace {

// The face names of the description, and colours in its $00BBGGRR form; the high byte marks the
// desktop's window-text colour (clWindowText).
constexpr quint32 clWindowText = 0xFF000008;
constexpr quint32 clMaroon = 0x000080;
constexpr quint32 clOlive = 0x008080;
constexpr quint32 darkGreen = 16384;
constexpr quint32 lightCream = 15463932;
constexpr quint32 beige = 13232120;

enum class Sizing { Fixed, AutoSize };

struct Control {
    const char* name;
    const char* parent;
    QRect rect;  // left, top, width, height in the parent's client area
    Sizing sizing;
    const char16_t* text;  // nullptr: the control shows record data, or a text left open
    const char* face;      // nullptr: shows no text
    int height;            // font height in pixels (negative: without internal leading)
    bool bold;
    quint32 colour;
    Qt::CursorShape cursor;
};

// clang-format off
// The window font: Tahoma, −12, no style, maroon.
#define WINDOW_FONT "Tahoma", -12, false, clMaroon

const Control kControls[] = {
    {"Form1", nullptr, {229, -12, 865, 682}, Sizing::Fixed, u"ولیندو معارف قرآن", WINDOW_FONT, Qt::ArrowCursor},
    {"Image1", "Form1", {0, 0, 865, 682}, Sizing::Fixed, nullptr, nullptr, 0, false, 0, Qt::ArrowCursor},
    {"Shape2", "Form1", {826, 15, 17, 17}, Sizing::Fixed, nullptr, nullptr, 0, false, 0, Qt::PointingHandCursor},
    {"Shape3", "Form1", {800, 16, 17, 17}, Sizing::Fixed, nullptr, nullptr, 0, false, 0, Qt::PointingHandCursor},
    {"Label1", "Form1", {229, 656, 110, 19}, Sizing::AutoSize, nullptr, "Times New Roman", -16, true, clWindowText,
     Qt::PointingHandCursor},
    {"Shape1", "Form1", {8, 0, 161, 137}, Sizing::Fixed, nullptr, nullptr, 0, false, 0, Qt::PointingHandCursor},
    {"Label2", "Form1", {716, 65, 68, 24}, Sizing::AutoSize, u"پرسش ها", "Arial", -21, true, darkGreen, Qt::ArrowCursor},
    {"Label3", "Form1", {715, 473, 50, 24}, Sizing::AutoSize, u"جستجو", "Arial", -21, true, darkGreen, Qt::ArrowCursor},
    {"SpeedButton8", "Form1", {744, 640, 97, 30}, Sizing::Fixed, u"جستجو", "Tahoma", -11, false, clMaroon,
     Qt::ArrowCursor},
    {"Label4", "Form1", {539, 116, 43, 18}, Sizing::AutoSize, u"موضوع", "Tahoma", -15, false, darkGreen, Qt::ArrowCursor},
    {"DBText1", "Form1", {248, 120, 257, 17}, Sizing::Fixed, nullptr, WINDOW_FONT, Qt::ArrowCursor},
    // The five buttons of the tools box carry a font of their own, equal to the window font.
    {"SpeedButton2", "Form1", {448, 611, 97, 28}, Sizing::Fixed, u"سوال بعدي", WINDOW_FONT, Qt::PointingHandCursor},
    {"SpeedButton1", "Form1", {346, 611, 97, 28}, Sizing::Fixed, u"سوال قبلي", WINDOW_FONT, Qt::PointingHandCursor},
    {"SpeedButton3", "Form1", {244, 611, 97, 28}, Sizing::Fixed, u"اولين سوال", WINDOW_FONT, Qt::PointingHandCursor},
    {"SpeedButton4", "Form1", {142, 611, 97, 28}, Sizing::Fixed, u"آخرين سوال", WINDOW_FONT, Qt::PointingHandCursor},
    {"SpeedButton7", "Form1", {40, 611, 97, 28}, Sizing::Fixed, u"تنظيمات", WINDOW_FONT, Qt::PointingHandCursor},
    {"SpeedButton5", "Form1", {656, 638, 79, 33}, Sizing::Fixed, u"لغو", WINDOW_FONT, Qt::ArrowCursor},
    {"Edit1", "Form1", {704, 516, 106, 19}, Sizing::Fixed, u"جستجو....", "Tahoma", -13, false, clOlive, Qt::IBeamCursor},
    // The grid's text is its one column's title.
    {"DBGrid1", "Form1", {640, 104, 208, 345}, Sizing::Fixed, u"عنوان", "Tahoma", -13, false, clWindowText,
     Qt::ArrowCursor},
    {"DBMemo1", "Form1", {40, 152, 513, 97}, Sizing::Fixed, nullptr, WINDOW_FONT, Qt::ArrowCursor},
    {"DBMemo2", "Form1", {40, 264, 513, 209}, Sizing::Fixed, nullptr, WINDOW_FONT, Qt::ArrowCursor},
    {"DBMemo3", "Form1", {40, 489, 515, 104}, Sizing::Fixed, nullptr, WINDOW_FONT, Qt::ArrowCursor},
    {"GroupBox1", "Form1", {649, 543, 193, 89}, Sizing::Fixed, u"  تنظيمات   ", WINDOW_FONT, Qt::ArrowCursor},
    {"RadioButton1", "GroupBox1", {72, 16, 113, 17}, Sizing::Fixed, u"جستجو در پرسش", WINDOW_FONT, Qt::ArrowCursor},
    {"RadioButton2", "GroupBox1", {72, 40, 113, 17}, Sizing::Fixed, u"جستجو در پاسخ", WINDOW_FONT, Qt::ArrowCursor},
    {"RadioButton3", "GroupBox1", {72, 65, 113, 17}, Sizing::Fixed, u"جستجو در منابع", WINDOW_FONT, Qt::ArrowCursor},
};

// clang-format on

const char* const kNonVisual[] = {"ADOConnection1", "ADOTable1", "DataSource1", "FontDialog1"};

// Letters the record views and captions show: the Persian alphabet with its own and the Arabic
// forms of yeh and kaf, hamza forms, Persian digits and the Arabic comma.
const QString kPersianLetters = u"ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی يك آ أ ؤ ئ ۀ ة ۰۱۲۳۴۵۶۷۸۹ ،؟"_qs;

const char kProbeArgument[] = "--describe-layout";

QColor colourOf(quint32 value) {
    if (value & 0xFF000000)
        return QApplication::palette().color(QPalette::WindowText);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The text a control shows of its own.
QString shownText(const QWidget* w) {
    if (w->isWindow())
        return w->windowTitle();
    if (auto* label = qobject_cast<const TLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const TSpeedButton*>(w))
        return button->caption();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    if (auto* radio = qobject_cast<const QAbstractButton*>(w))
        return radio->text();
    if (auto* grid = qobject_cast<const QTableView*>(w))
        return grid->model()->headerData(0, Qt::Horizontal).toString();
    return {};
}

QWidget* control(TForm1& form, const char* name) {
    if (form.objectName() == QLatin1String(name))
        return &form;
    return form.findChild<QWidget*>(QLatin1String(name));
}

// Run as a separate process under the locale being checked: shows the window and prints each
// control's layout direction and geometry, one per line.
int describeLayout() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::BoxAnswers boxes;  // a store failing to open cannot leave the probe waiting
    TForm1 form;
    // The window's stored place holds only while it is hidden.
    const QRect stored = form.geometry();
    form.show();
    QCoreApplication::processEvents();
    for (const Control& c : kControls) {
        const QWidget* w = control(form, c.name);
        if (!w)
            continue;
        const QRect r = w == &form ? stored : w->geometry();
        std::printf("%s %s %d %d %d %d\n", c.name, w->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr",
                    r.x(), r.y(), r.width(), r.height());
    }
    return 0;
}

}  // namespace

class TestWindowDescription : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void componentsInOrderUnderTheirParents();
    void texts_data();
    void texts();
    void fontsAsDrawn_data();
    void fontsAsDrawn();
    void cursors_data();
    void cursors();
    void coloursBordersAndScrollBars();
    void tabOrderRunsThroughTheCheckedRadio_data();
    void tabOrderRunsThroughTheCheckedRadio();
    void placesKeptInBothDirections_data();
    void placesKeptInBothDirections();

private:
    void addControlRows(bool withTextOnly, bool withFontOnly);

    fixture::Folder* folder_ = nullptr;
    TForm1* form_ = nullptr;
};

void TestWindowDescription::init() {
    folder_ = new fixture::Folder;
    fixture::writeDatabase(folder_->path(), fixture::rows(3));
    form_ = new TForm1;
}

void TestWindowDescription::cleanup() {
    delete form_;
    form_ = nullptr;
    delete folder_;
    folder_ = nullptr;
}

void TestWindowDescription::addControlRows(bool withTextOnly, bool withFontOnly) {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kControls)); ++i) {
        const Control& c = kControls[i];
        if ((withTextOnly && !c.text) || (withFontOnly && !c.face))
            continue;
        QTest::newRow(c.name) << i;
    }
}

// Creation order is the order of the window's children, and the stacking order of its controls.
void TestWindowDescription::componentsInOrderUnderTheirParents() {
    QStringList expected;
    for (const Control& c : kControls)
        if (c.parent && QByteArray(c.parent) == "Form1")
            expected << QString::fromLatin1(c.name);
    for (const char* name : kNonVisual) expected << QString::fromLatin1(name);

    QStringList components;
    for (const QObject* child : form_->children())
        if (!child->objectName().isEmpty())
            components << child->objectName();
    QCOMPARE(components.mid(0, expected.size()), expected);

    QStringList radios;
    for (const QObject* child : form_->GroupBox1->children())
        if (!child->objectName().isEmpty())
            radios << child->objectName();
    QCOMPARE(radios, (QStringList{"RadioButton1", "RadioButton2", "RadioButton3"}));

    for (const Control& c : kControls) {
        const QWidget* w = control(*form_, c.name);
        QVERIFY2(w, c.name);
        const QString parent = w->parentWidget() ? w->parentWidget()->objectName() : QString();
        QCOMPARE(parent, c.parent ? QString::fromLatin1(c.parent) : QString());
    }
    QCOMPARE(form_->objectName(), u"Form1"_qs);
    QCOMPARE(form_->metaObject()->className(), "TForm1");
}

void TestWindowDescription::texts_data() {
    addControlRows(true, false);
}

void TestWindowDescription::texts() {
    QFETCH(int, index);
    const Control& c = kControls[index];
    QCOMPARE(shownText(control(*form_, c.name)), QString::fromUtf16(c.text));
}

void TestWindowDescription::fontsAsDrawn_data() {
    addControlRows(false, true);
}

// The face each control asks for is mapped to installed ones; every letter of its text and of the
// Persian alphabet must be drawn by one of those, at exactly the description's height, in its
// weight and colour.
void TestWindowDescription::fontsAsDrawn() {
    QFETCH(int, index);
    const Control& c = kControls[index];
    const QWidget* w = control(*form_, c.name);
    const QFont font = w->font();

    // Raw fonts name their family in lower case.
    QStringList faces;
    for (const FontSubstitute& s : fontSubstitutes())
        if (s.face == QLatin1String(c.face))
            for (const QString& replacement : s.replacements) {
                // Installed by the setup script; a missing one would leave the choice to fallbacks.
                QVERIFY2(QFontDatabase::hasFamily(replacement), qPrintable(replacement));
                faces << replacement.toLower();
            }
    QVERIFY2(!faces.isEmpty(), c.face);
    QCOMPARE(font.family(), QString::fromLatin1(c.face));
    QVERIFY2(faces.contains(QFontInfo(font).family().toLower()), qPrintable(QFontInfo(font).family()));
    QCOMPARE(QFontInfo(font).pixelSize(), -c.height);
    QCOMPARE(QFontInfo(font).bold(), c.bold);

    const ControlFont described(*const_cast<QWidget*>(w));
    QCOMPARE(described.height(), c.height);
    QCOMPARE(described.charset(), ARABIC_CHARSET);
    QCOMPARE(described.color().toQColor(), colourOf(c.colour));

    const QString text = shownText(w).trimmed() + u' ' + kPersianLetters;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        QVERIFY2(faces.contains(raw.familyName().toLower()),
                 qPrintable(raw.familyName() + u" draws part of "_qs + text));
        QCOMPARE(raw.pixelSize(), qreal(-c.height));
        for (quint32 glyph : run.glyphIndexes())
            QVERIFY2(glyph != 0, qPrintable(raw.familyName() + u" lacks a letter of "_qs + text));
    }
}

void TestWindowDescription::cursors_data() {
    addControlRows(false, false);
}

void TestWindowDescription::cursors() {
    QFETCH(int, index);
    const Control& c = kControls[index];
    QCOMPARE(control(*form_, c.name)->cursor().shape(), c.cursor);
}

void TestWindowDescription::coloursBordersAndScrollBars() {
    struct Fill {
        QWidget* control;
        QPalette::ColorRole role;
        quint32 colour;
    };
    const Fill fills[] = {
        {form_, QPalette::Window, lightCream},
        {form_->Edit1, QPalette::Base, lightCream},
        {form_->DBGrid1, QPalette::Base, lightCream},
        {form_->DBMemo1, QPalette::Base, beige},
        {form_->DBMemo2, QPalette::Base, beige},
        {form_->DBMemo3, QPalette::Base, beige},
        {form_->GroupBox1, QPalette::Window, lightCream},
        {form_->RadioButton1, QPalette::Window, lightCream},
    };
    for (const Fill& f : fills)
        QVERIFY2(f.control->palette().color(f.role) == colourOf(f.colour),
                 qPrintable(f.control->objectName()));
    QVERIFY(form_->autoFillBackground());

    QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form_->minimumSize(), QSize(865, 682));
    QCOMPARE(form_->maximumSize(), QSize(865, 682));
    QVERIFY(!form_->Edit1->hasFrame());
    QCOMPARE(form_->DBGrid1->frameShape(), QFrame::WinPanel);
    QCOMPARE(form_->DBGrid1->frameShadow(), QFrame::Sunken);

    struct Box {
        QAbstractScrollArea* control;
        QFrame::Shape frame;
        Qt::ScrollBarPolicy vertical;
    };
    const Box boxes[] = {
        {form_->DBMemo1, QFrame::NoFrame, Qt::ScrollBarAlwaysOn},
        {form_->DBMemo2, QFrame::NoFrame, Qt::ScrollBarAlwaysOn},
        {form_->DBMemo3, QFrame::NoFrame, Qt::ScrollBarAlwaysOff},
    };
    for (const Box& b : boxes) {
        QCOMPARE(b.control->frameShape(), b.frame);
        QCOMPARE(b.control->verticalScrollBarPolicy(), b.vertical);
        QCOMPARE(b.control->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(static_cast<QPlainTextEdit*>(b.control)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
}

void TestWindowDescription::tabOrderRunsThroughTheCheckedRadio_data() {
    QTest::addColumn<QString>("checked");
    QTest::newRow("at start") << QString();
    QTest::newRow("answer checked") << u"RadioButton2"_qs;
    QTest::newRow("sources checked") << u"RadioButton3"_qs;
}

// The chain Tab follows, by the rule Qt applies to it: from the search box through the grid, the
// three memos and the checked radio button back to the search box; Shift+Tab the other way.
void TestWindowDescription::tabOrderRunsThroughTheCheckedRadio() {
    QFETCH(QString, checked);
    if (checked.isEmpty()) {
        QVERIFY(form_->RadioButton1->isChecked());
        QVERIFY(!form_->RadioButton2->isChecked());
        QVERIFY(!form_->RadioButton3->isChecked());
        checked = u"RadioButton1"_qs;
    } else {
        form_->findChild<QRadioButton*>(checked)->setChecked(true);
    }

    const auto tabStop = [this](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(form_) && w->isEnabled() &&
               !w->focusProxy();
    };
    const QStringList expected{u"Edit1"_qs,   u"DBGrid1"_qs, u"DBMemo1"_qs,
                               u"DBMemo2"_qs, u"DBMemo3"_qs, checked};
    QStringList forward;
    QWidget* w = form_->Edit1;
    do {
        if (tabStop(w))
            forward << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form_->Edit1 && forward.size() <= expected.size());
    QCOMPARE(forward, expected);

    QStringList expectedBackward{expected.first()};
    for (qsizetype i = expected.size() - 1; i > 0; --i) expectedBackward << expected.at(i);
    QStringList backward;
    w = form_->Edit1;
    do {
        if (tabStop(w))
            backward << w->objectName();
        w = w->previousInFocusChain();
    } while (w != form_->Edit1 && backward.size() <= expected.size());
    QCOMPARE(backward, expectedBackward);
}

void TestWindowDescription::placesKeptInBothDirections_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("direction");
    QTest::newRow("Persian") << u"fa_IR.UTF-8"_qs << u"rtl"_qs;
    QTest::newRow("English") << u"en_US.UTF-8"_qs << u"ltr"_qs;
}

// The system locale is read once per process, so the window is built by a fresh copy of this
// program under each locale. Every control takes the direction; no position is mirrored; a label
// sized to its text keeps its right edge right to left, its left edge otherwise.
void TestWindowDescription::placesKeptInBothDirections() {
    QFETCH(QString, locale);
    QFETCH(QString, direction);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(QLatin1String(name));
    env.insert(u"LANG"_qs, locale);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath(), {QLatin1String(kProbeArgument)});
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);

    QHash<QString, QStringList> described;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ');
        if (fields.size() == 6)
            described.insert(fields.at(0), fields.mid(1));
    }
    for (const Control& c : kControls) {
        const QStringList got = described.value(QLatin1String(c.name));
        QVERIFY2(got.size() == 5, c.name);
        QVERIFY2(got.at(0) == direction, c.name);
        const QRect r(got.at(1).toInt(), got.at(2).toInt(), got.at(3).toInt(), got.at(4).toInt());
        if (c.sizing == Sizing::Fixed) {
            QVERIFY2(r == c.rect, qPrintable(u"%1 at %2,%3 %4x%5"_qs.arg(QLatin1String(c.name))
                                                 .arg(r.x())
                                                 .arg(r.y())
                                                 .arg(r.width())
                                                 .arg(r.height())));
        } else {
            QVERIFY2(r.y() == c.rect.y(), c.name);
            const bool kept =
                direction == u"rtl" ? r.x() + r.width() == c.rect.x() + c.rect.width() : r.x() == c.rect.x();
            QVERIFY2(
                kept,
                qPrintable(u"%1 at x %2, width %3"_qs.arg(QLatin1String(c.name)).arg(r.x()).arg(r.width())));
        }
    }
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kProbeArgument) == 0)
        return describeLayout();
    TestWindowDescription test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowdescription.moc"
