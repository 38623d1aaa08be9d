/*
 * Turns a Jet text value's stored bytes into a QString. Bytes that start with FF FE hold
 * characters in which each zero byte switches between one-byte and two-byte little-endian
 * characters, starting in one-byte mode. Any other bytes are read as plain little-endian UTF-16.
 * The overload with an output string reuses its buffer, and the returning overload wraps it.
 */
#include "JetText.h"

namespace maaref {

void decodeJetText(QByteArrayView bytes, QString& text) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // Each character uses at least one byte, so size - 2 characters is enough room; the string
        // is cut to the real count at the end.
        text.resize(size - 2);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        qsizetype n = 0;
        bool oneByte = true;
        qsizetype i = 2;
        while (i < size) {
            if (data[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                out[n++] = char16_t(data[i]);
                ++i;
            } else if (i + 1 < size) {
                // For example, FF FE 41 00 42 01 gives 'A', then switches mode, then U+0142.
                out[n++] = char16_t(data[i] | (data[i + 1] << 8));
                i += 2;
            } else {
                out[n++] = char16_t(QChar::ReplacementCharacter);
                ++i;
            }
        }
        text.resize(n);
        return;
    }
    // An odd trailing byte becomes one replacement character, so five bytes give three characters.
    text.resize(size / 2 + size % 2);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype k = 0; k < size / 2; ++k) out[k] = char16_t(data[2 * k] | (data[2 * k + 1] << 8));
    if (size % 2)
        out[size / 2] = char16_t(QChar::ReplacementCharacter);
}

QString decodeJetText(QByteArrayView bytes) {
    QString text;
    decodeJetText(bytes, text);
    return text;
}

}  // namespace maaref
