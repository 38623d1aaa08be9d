// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontChooserDialog.h"

#include "LayoutDirection.h"
#include "MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace maaref {
namespace {

// The index of each entry in kStyles is bold × 2 + italic, which fillStyles relies on to pick the
// start's style; reordering the table breaks that.
struct StyleEntry {
    const char* name;
    int weight;
    bool italic;
};

constexpr StyleEntry kStyles[] = {
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Regular"), QFont::Normal, false},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Italic"), QFont::Normal, true},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Bold"), QFont::Bold, false},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Bold Italic"), QFont::Bold, true},
};

struct ColorEntry {
    const char* name;
    QRgb rgb;
};

// Each entry becomes one item of the colour box and one TColor in colors_, in the same order after
// any system-colour entry, so the box's index reads colors_ directly.
constexpr ColorEntry kColors[] = {
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Black"), 0x000000},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Maroon"), 0x800000},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Green"), 0x008000},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Olive"), 0x808000},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Navy"), 0x000080},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Teal"), 0x008080},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Silver"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Red"), 0xFF0000},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Lime"), 0x00FF00},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Yellow"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Blue"), 0x0000FF},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Aqua"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "White"), 0xFFFFFF},
};

// A writing system may offer several character sets (Latin gives four); fillScripts lists each
// character set once, and charsetName takes the first matching entry's name.
struct ScriptEntry {
    QFontDatabase::WritingSystem system;
    int charset;
    const char* name;
};

// The character sets offered for each writing system a face covers.
constexpr ScriptEntry kScripts[] = {
    {QFontDatabase::Latin, ANSI_CHARSET, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Western")},
    {QFontDatabase::Latin, 238, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Central European")},
    {QFontDatabase::Latin, 162, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Turkish")},
    {QFontDatabase::Latin, 186, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Baltic")},
    {QFontDatabase::Greek, 161, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Greek")},
    {QFontDatabase::Cyrillic, 204, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Cyrillic")},
    {QFontDatabase::Hebrew, 177, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Hebrew")},
    {QFontDatabase::Arabic, ARABIC_CHARSET, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Arabic")},
    {QFontDatabase::Thai, 222, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Thai")},
    {QFontDatabase::Vietnamese, 163, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Vietnamese")},
    {QFontDatabase::Japanese, 128, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Japanese")},
    {QFontDatabase::Korean, 129, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Hangul")},
    {QFontDatabase::SimplifiedChinese, 134,
     QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Chinese Simplified")},
    {QFontDatabase::TraditionalChinese, 136,
     QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Chinese Traditional")},
    {QFontDatabase::Symbol, 2, QT_TRANSLATE_NOOP("maaref::FontChooserDialog", "Symbol")},
};

// Looks the table up first, then the default set, else shows the number: 77 gives "Character set
// 77".
QString charsetName(int charset) {
    for (const ScriptEntry& entry : kScripts)
        if (entry.charset == charset)
            return QCoreApplication::translate("maaref::FontChooserDialog", entry.name);
    if (charset == DEFAULT_CHARSET)
        return QCoreApplication::translate("maaref::FontChooserDialog", "Default");
    return QCoreApplication::translate("maaref::FontChooserDialog", "Character set %1").arg(charset);
}

// Only suggestions: any size between 1 and kLargestSize points may be typed, and the refusal
// message names that limit.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr double kLargestSize = 1638;

// The border rectangle is shrunk by one pixel on the right and bottom because a one-pixel pen
// draws a rectangle one pixel wider and taller than it.
QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

// Every box is filled before any signal is connected, so filling neither redraws the sample nor
// marks the colour or script as changed; the sample is drawn once at the end.
FontChooserDialog::FontChooserDialog(const TFont& start, QWidget* parent)
    : QDialog(parent),
      start_(start),
      families_(QFontDatabase::families()),
      faceBox_(new QComboBox(this)),
      styleBox_(new QComboBox(this)),
      sizeBox_(new QComboBox(this)),
      underlineBox_(new QCheckBox(tr("&Underline"), this)),
      strikeOutBox_(new QCheckBox(tr("Stri&keout"), this)),
      colorBox_(new QComboBox(this)),
      scriptBox_(new QComboBox(this)),
      sample_(new QLabel(QStringLiteral("AaBbYyZz  \u0646\u0645\u0648\u0646\u0647"), this)) {
    setWindowTitle(tr("Font"));
    // The dialog reads in the direction of the language it speaks: English left to right (like the
    // error reports, whatever the window does), Persian right to left.
    setLayoutDirection(textsDirection());

    faceBox_->setEditable(true);
    faceBox_->setInsertPolicy(QComboBox::NoInsert);
    faceBox_->addItems(families_);
    // indexOf gives -1 for a face that is not installed, which leaves no item selected; the edit
    // text still shows the start's name, and chosenFace accepts it.
    const qsizetype listed = families_.indexOf(start.name());
    faceBox_->setCurrentIndex(int(listed));
    faceBox_->setEditText(start.name());

    fillStyles();
    fillSizes();
    underlineBox_->setChecked(start.style().testFlag(FontStyle::Underline));
    strikeOutBox_->setChecked(start.style().testFlag(FontStyle::StrikeOut));
    fillColors();
    fillScripts();

    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(200, 60);

    auto* faceLabel = new QLabel(tr("&Font:"), this);
    faceLabel->setBuddy(faceBox_);
    auto* styleLabel = new QLabel(tr("Font st&yle:"), this);
    styleLabel->setBuddy(styleBox_);
    auto* sizeLabel = new QLabel(tr("&Size:"), this);
    sizeLabel->setBuddy(sizeBox_);
    auto* colorLabel = new QLabel(tr("&Color:"), this);
    colorLabel->setBuddy(colorBox_);
    auto* scriptLabel = new QLabel(tr("Sc&ript:"), this);
    scriptLabel->setBuddy(scriptBox_);

    auto* effects = new QGroupBox(tr("Effects"), this);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOutBox_);
    effectsLayout->addWidget(underlineBox_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorBox_);

    auto* sampleBox = new QGroupBox(tr("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontChooserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FontChooserDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(faceBox_, 1, 0);
    grid->addWidget(styleBox_, 1, 1);
    grid->addWidget(sizeBox_, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);
    grid->addWidget(scriptLabel, 3, 1);
    grid->addWidget(scriptBox_, 3, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);

    // Only what the user does in these two boxes counts as a change of colour or script.
    connect(colorBox_, &QComboBox::activated, this, [this] {
        colorChanged_ = true;
        updateSample();
    });
    connect(scriptBox_, &QComboBox::activated, this, [this] { scriptChanged_ = true; });
    // A new face may cover other writing systems, so the script box is refilled before the sample
    // is redrawn.
    connect(faceBox_, &QComboBox::currentTextChanged, this, [this] {
        fillScripts();
        updateSample();
    });
    connect(styleBox_, &QComboBox::currentIndexChanged, this, &FontChooserDialog::updateSample);
    connect(sizeBox_, &QComboBox::currentTextChanged, this, &FontChooserDialog::updateSample);
    connect(underlineBox_, &QCheckBox::toggled, this, &FontChooserDialog::updateSample);
    connect(strikeOutBox_, &QCheckBox::toggled, this, &FontChooserDialog::updateSample);
    updateSample();
}

void FontChooserDialog::fillStyles() {
    for (const StyleEntry& entry : kStyles) styleBox_->addItem(tr(entry.name));
    const bool bold = start_.style().testFlag(FontStyle::Bold);
    const bool italic = start_.style().testFlag(FontStyle::Italic);
    // Bold and italic together give 2 + 1 = 3, Bold Italic.
    styleBox_->setCurrentIndex((bold ? 2 : 0) + (italic ? 1 : 0));
}

void FontChooserDialog::fillSizes() {
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    for (const int size : kSizes) sizeBox_->addItem(QString::number(size));
    // The start size shows without its sign, -12 as 12; the text is kept so that chosenHeight can
    // hand back the start height unchanged while the user leaves it alone. A size outside kSizes,
    // such as 13, finds no item but still shows in the edit field.
    startSizeText_ = QString::number(std::abs(start_.size()));
    sizeBox_->setCurrentIndex(sizeBox_->findText(startSizeText_));
    sizeBox_->setEditText(startSizeText_);
}

void FontChooserDialog::fillColors() {
    // A system colour start gets its own first entry; a start equal to one of the listed colours
    // selects that entry, otherwise it is appended as Custom, so the start colour is always
    // selectable.
    if (start_.color().isSystemColor()) {
        colors_.append(start_.color());
        colorBox_->addItem(swatch(start_.color().toQColor()), tr("Window text"));
    }
    for (const ColorEntry& entry : kColors) {
        colors_.append(TColor::fromRgb(QColor(entry.rgb)));
        colorBox_->addItem(swatch(QColor(entry.rgb)), tr(entry.name));
    }
    qsizetype index = colors_.indexOf(start_.color());
    if (index < 0) {
        colors_.append(start_.color());
        colorBox_->addItem(swatch(start_.color().toQColor()), tr("Custom"));
        index = colors_.size() - 1;
    }
    colorBox_->setCurrentIndex(int(index));
}

void FontChooserDialog::fillScripts() {
    // The scripts of the face as it will be drawn: a face that is not installed is drawn in the
    // one that stands in for it.
    const QString face = chosenFace().isEmpty() ? faceBox_->currentText() : chosenFace();
    // families_.contains is exact, so a name that is not listed as typed is looked up through
    // QFontInfo, which reports the family Qt draws for it.
    const QString drawnFamily = families_.contains(face) ? face : QFontInfo(QFont(face)).family();
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(drawnFamily);

    // The first fill starts from the font's own set; later fills keep the user's current set when
    // the new face covers it, else fall back to the first item.
    const int selected = scriptBox_->count() > 0 ? scriptBox_->currentData().toInt() : start_.charset();
    QList<int> charsets;
    for (const ScriptEntry& entry : kScripts)
        if (systems.contains(entry.system) && !charsets.contains(entry.charset))
            charsets.append(entry.charset);
    // The dialog opens on the font's own character set even when the face does not list it.
    if (scriptBox_->count() == 0 && !charsets.contains(selected))
        charsets.prepend(selected);

    const QSignalBlocker blocker(scriptBox_);
    scriptBox_->clear();
    for (const int charset : charsets) scriptBox_->addItem(charsetName(charset), charset);
    const int index = scriptBox_->findData(selected);
    // When the face covers none of the listed systems the box stays empty, nothing is selected,
    // and choice falls back to the start's character set.
    scriptBox_->setCurrentIndex(index >= 0 ? index : 0);
}

QString FontChooserDialog::chosenFace() const {
    // A case-insensitive match returns the listed spelling: "tahoma" gives "Tahoma" when that
    // family is installed.
    const QString text = faceBox_->currentText().trimmed();
    if (text.isEmpty())
        return {};
    for (const QString& family : families_)
        if (family.compare(text, Qt::CaseInsensitive) == 0)
            return family;
    if (text.compare(start_.name(), Qt::CaseInsensitive) == 0)
        return start_.name();
    return {};
}

std::optional<int> FontChooserDialog::chosenHeight() const {
    const QString text = sizeBox_->currentText().trimmed();
    // Unchanged text returns the start height exactly, so opening and closing the dialog never
    // rounds the size; this holds even for a start size outside 1 to kLargestSize.
    if (text == startSizeText_)
        return start_.height();
    bool ok = false;
    // Text the user's locale cannot read is tried again in the C locale, whose decimal sign is a
    // point.
    double size = QLocale().toDouble(text, &ok);
    if (!ok)
        size = QLocale::c().toDouble(text, &ok);
    // Tenths of a point become pixels at the screen's density and are returned negative: 10.5
    // points at 96 pixels per inch give 105 × 96 / 720 = 14, so -14.
    if (!ok || !(size >= 1 && size <= kLargestSize))
        return std::nullopt;
    // Sizes are kept to a tenth of a point.
    return -mulDivRounded(qRound(size * 10), screenPixelsPerInch(), 720);
}

FontChoice FontChooserDialog::choice() const {
    FontChoice choice;
    const QString face = chosenFace();
    // An unknown face falls back to the typed text, so the sample tries it while the user types;
    // accept refuses it.
    choice.face = face.isEmpty() ? faceBox_->currentText().trimmed() : face;
    // An unreadable size keeps the start height, so the sample does not jump while a size is half
    // typed.
    choice.height = chosenHeight().value_or(start_.height());
    // Clamped so that an index of -1, with no item current, still picks a table entry.
    const StyleEntry& style = kStyles[std::clamp(styleBox_->currentIndex(), 0, int(std::size(kStyles)) - 1)];
    choice.weight = style.weight;
    choice.italic = style.italic;
    choice.underline = underlineBox_->isChecked();
    choice.strikeOut = strikeOutBox_->isChecked();
    choice.charset = scriptBox_->count() > 0 ? scriptBox_->currentData().toInt() : start_.charset();
    // value() gives the start colour for an index outside colors_, such as -1.
    choice.color = colors_.value(colorBox_->currentIndex(), start_.color());
    choice.colorChanged = colorChanged_;
    choice.scriptChanged = scriptChanged_;
    return choice;
}

FontStyles FontChoice::style() const {
    FontStyles style;
    // The style box only yields Normal or Bold, so this is exactly the Bold choice.
    style.setFlag(FontStyle::Bold, weight > QFont::Normal);
    style.setFlag(FontStyle::Italic, italic);
    style.setFlag(FontStyle::Underline, underline);
    style.setFlag(FontStyle::StrikeOut, strikeOut);
    return style;
}

void FontChooserDialog::updateSample() {
    const FontChoice current = choice();
    // Only face, height and style go into the sample font; the colour goes through the label's
    // palette and the character set is not shown.
    TFont font;
    font.setName(current.face);
    font.setHeight(current.height);
    font.setStyle(current.style());
    sample_->setFont(font.toQFont());
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, current.color.toQColor());
    sample_->setPalette(palette);
}

// Warns with the dialog's own title, then returns focus to the offending box with its text
// selected, so typing replaces it; the box must be editable, as the face and size boxes are.
void FontChooserDialog::refuse(const QString& message, QComboBox* box) {
    MessageBoxRequest request;
    request.caption = windowTitle();
    request.text = message;
    request.icon = QMessageBox::Warning;
    request.buttons = QMessageBox::Ok;
    MessageBox::show(request, this);
    box->setFocus();
    box->lineEdit()->selectAll();
}

void FontChooserDialog::accept() {
    // The face is checked before the size, so only one message shows at a time; the starting face
    // passes even when it is not installed.
    if (chosenFace().isEmpty()) {
        refuse(tr("There is no font with that name.\nChoose a font from the list of fonts."), faceBox_);
        return;
    }
    if (!chosenHeight()) {
        refuse(tr("Size must be a number between 1 and %1.").arg(kLargestSize), sizeBox_);
        return;
    }
    QDialog::accept();
}

}  // namespace maaref
