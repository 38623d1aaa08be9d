// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes the text of Jet 4 text and memo fields: UTF-16LE, optionally in Jet's compressed form.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <string>
#include <string_view>

namespace maaref {

// Decodes stored text exactly. Text that starts with the bytes FF FE is compressed: from there
// on, a zero byte switches between one byte per character (U+0001..U+00FF) and two bytes per
// character (UTF-16LE), starting with one byte. Characters outside the BMP stay intact as
// surrogate pairs. A lone trailing byte (only in a damaged value) becomes U+FFFD.
QString decodeJetText(QByteArrayView bytes);
// The same into `text`, whose storage is reused.
void decodeJetText(QByteArrayView bytes, QString& text);
// The same text as UTF-8, for matching without a QString: written into `buffer` (which only
// grows, so that its storage is reused) and returned as a view of it. A surrogate without its
// other half becomes U+FFFD.
std::string_view decodeJetTextUtf8(QByteArrayView bytes, std::string& buffer);

}  // namespace maaref
