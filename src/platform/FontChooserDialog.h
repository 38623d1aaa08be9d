// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialog's window: face, style, size, effects, colour and script, with a sample.
#pragma once

#include "TFont.h"

#include <QDialog>
#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace maaref {

// What the dialog's boxes hold, and whether the user touched the colour box and the script box.
struct FontChoice {
    QString face;
    int height = 0;
    int weight = QFont::Normal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = DEFAULT_CHARSET;
    TColor color;
    bool colorChanged = false;
    bool scriptChanged = false;

    // The styles the boxes choose: bold when the weight is above normal.
    FontStyles style() const;
};

// Opens on a font description. OK checks the face and the size first and says what is wrong
// instead of closing; nothing typed is lost.
class FontChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontChooserDialog(const TFont& start, QWidget* parent = nullptr);

    FontChoice choice() const;

    // The boxes, for whoever answers the dialog in place of a user.
    QComboBox* faceBox() const { return faceBox_; }
    QComboBox* styleBox() const { return styleBox_; }
    QComboBox* sizeBox() const { return sizeBox_; }
    QCheckBox* underlineBox() const { return underlineBox_; }
    QCheckBox* strikeOutBox() const { return strikeOutBox_; }
    QComboBox* colorBox() const { return colorBox_; }
    QComboBox* scriptBox() const { return scriptBox_; }

    void accept() override;

private:
    // The face as chosen: a listed family in its own spelling, or the face the dialog opened with;
    // empty when the text names neither.
    QString chosenFace() const;
    // The height for the size box's text; none when it is not a usable size.
    std::optional<int> chosenHeight() const;
    void fillStyles();
    void fillSizes();
    void fillColors();
    void fillScripts();
    void updateSample();
    void refuse(const QString& message, QComboBox* box);

    TFont start_;
    QString startSizeText_;
    QStringList families_;
    QList<TColor> colors_;
    bool colorChanged_ = false;
    bool scriptChanged_ = false;

    QComboBox* faceBox_;
    QComboBox* styleBox_;
    QComboBox* sizeBox_;
    QCheckBox* underlineBox_;
    QCheckBox* strikeOutBox_;
    QComboBox* colorBox_;
    QComboBox* scriptBox_;
    QLabel* sample_;
};

}  // namespace maaref
