#include "JetText.h"

namespace maaref {
namespace {

char16_t utf16le(const uchar* at) {
    return char16_t(at[0] | (at[1] << 8));
}

}  // namespace

QString decodeJetText(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    QString text;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        text.reserve(size - 2);
        bool oneByte = true;
        qsizetype i = 2;
        while (i < size) {
            if (data[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                text.append(QChar(char16_t(data[i])));
                ++i;
            } else if (i + 1 < size) {
                text.append(QChar(utf16le(data + i)));
                i += 2;
            } else {
                text.append(QChar::ReplacementCharacter);
                ++i;
            }
        }
        return text;
    }
    text.resize(size / 2);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype k = 0; k < size / 2; ++k) out[k] = utf16le(data + 2 * k);
    if (size % 2)
        text.append(QChar::ReplacementCharacter);
    return text;
}

}  // namespace maaref
