// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetText.h"

#include <utility>

namespace maaref {

void decodeJetText(QByteArrayView bytes, QString& text) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // FF FE marks the compressed form; an empty or one-byte value always takes the plain path
    // below.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // Each byte after the marker yields at most one character, so size - 2 units are enough:
        // 10 stored bytes give at most 8 characters.
        text.resize(size - 2);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        qsizetype n = 0;
        bool oneByte = true;
        qsizetype i = 2;
        while (i < size) {
            // A zero byte is only a switch and never a character, which is why one-byte mode
            // covers U+0001..U+00FF only.
            if (data[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                out[n++] = char16_t(data[i]);
                ++i;
            } else if (i + 1 < size) {
                // Low byte first: the bytes 41 06 give U+0641.
                out[n++] = char16_t(data[i] | (data[i + 1] << 8));
                i += 2;
            } else {
                // Two-byte mode with only one byte left: that lone byte becomes U+FFFD.
                out[n++] = char16_t(QChar::ReplacementCharacter);
                ++i;
            }
        }
        // Drops the room left unused by switch bytes and by two-byte characters.
        text.resize(n);
        return;
    }
    // Plain UTF-16LE gets one unit per byte pair plus one for a lone last byte: 7 bytes give 3
    // units and a U+FFFD.
    text.resize(size / 2 + size % 2);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype k = 0; k < size / 2; ++k) out[k] = char16_t(data[2 * k] | (data[2 * k + 1] << 8));
    if (size % 2)
        out[size / 2] = char16_t(QChar::ReplacementCharacter);
}

namespace {

// Appends the UTF-8 of `u` at `out`, returning where it ends; a surrogate becomes U+FFFD (pairs
// are handled by the caller).
inline char* putUtf8(char* out, char16_t u) {
    // Below U+0080 one byte, below U+0800 two: U+00E9 gives C3 A9.
    if (u < 0x80) {
        *out++ = char(u);
    } else if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        out += 2;
    } else {
        // A lone surrogate would make ill-formed UTF-8, so it is written as EF BF BD, the three
        // bytes of U+FFFD.
        if (QChar::isSurrogate(u))
            u = QChar::ReplacementCharacter;
        out[0] = char(0xE0 | (u >> 12));
        out[1] = char(0x80 | ((u >> 6) & 0x3F));
        out[2] = char(0x80 | (u & 0x3F));
        out += 3;
    }
    return out;
}

// Four bytes for a code point from U+10000 up, as joined from a surrogate pair: U+1F600 gives F0
// 9F 98 80.
inline char* putUtf8(char* out, char32_t c) {
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return out + 4;
}

}  // namespace

std::string_view decodeJetTextUtf8(QByteArrayView bytes, std::string& buffer) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // A stored byte gives at most two bytes of UTF-8 (a unit of two at most three), a lone
    // last byte three.
    const size_t room = size_t(size) * 2 + 3;
    // The buffer is only grown, so its size is room to write into, not the length of the text;
    // that length is what the returned view carries.
    if (buffer.size() < room)
        buffer.resize(room);
    char* const start = buffer.data();
    char* out = start;
    const uchar* const end = p + size;
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        // Compressed: a zero byte switches between one byte and two bytes a character.
        bool oneByte = true;
        char16_t high = 0;  // a high surrogate waiting for its other half
        for (p += 2; p < end;) {
            char16_t u;
            if (*p == 0) {
                oneByte = !oneByte;
                ++p;
                continue;
            }
            if (oneByte) {
                u = *p++;
            } else if (p + 1 < end) {
                u = char16_t(p[0] | p[1] << 8);
                p += 2;
            } else {
                u = QChar::ReplacementCharacter;
                ++p;
            }
            // A waiting high surrogate joins a following low one into one four-byte sequence;
            // otherwise it is written alone as U+FFFD and `u` is then handled afresh.
            if (high) {
                if (QChar::isLowSurrogate(u)) {
                    // std::exchange passes the waiting high surrogate on and clears it in one
                    // step.
                    out = putUtf8(out, char32_t(QChar::surrogateToUcs4(std::exchange(high, 0), u)));
                    continue;
                }
                out = putUtf8(out, std::exchange(high, 0));
            }
            if (QChar::isHighSurrogate(u))
                high = u;
            else
                out = putUtf8(out, u);
        }
        // A high surrogate at the very end has no partner and becomes U+FFFD.
        if (high)
            out = putUtf8(out, high);
    } else {
        // The end of the whole byte pairs; a lone last byte beyond it is turned into U+FFFD after
        // the loop.
        const uchar* const pairs = p + (size & ~qsizetype(1));
        while (p < pairs) {
            const char16_t u = char16_t(p[0] | p[1] << 8);
            p += 2;
            if (u < 0x800) {
                // Blanks and letters alternate too often for a branch to guess between them.
                const bool ascii = u < 0x80;
                out[0] = char(ascii ? u : 0xC0 | (u >> 6));
                out[1] = char(0x80 | (u & 0x3F));
                // Advances 1 for ASCII and 2 otherwise; the out[1] written for ASCII is
                // overwritten by the next character or lies past the returned length.
                out += 2 - int(ascii);
            } else if (QChar::isHighSurrogate(u) && p < pairs &&
                       QChar::isLowSurrogate(char16_t(p[0] | p[1] << 8))) {
                // A high surrogate followed by a low one: both units are consumed as one code
                // point.
                out = putUtf8(out, char32_t(QChar::surrogateToUcs4(u, char16_t(p[0] | p[1] << 8))));
                p += 2;
            } else {
                // Three bytes, or U+FFFD for a surrogate without its other half.
                out = putUtf8(out, u);
            }
        }
        if (p < end)
            out = putUtf8(out, char16_t(QChar::ReplacementCharacter));
    }
    // The view points into `buffer`, so it holds only until that string is next changed or
    // destroyed.
    return std::string_view(start, size_t(out - start));
}

// Decodes into a fresh QString through the overload that reuses storage.
QString decodeJetText(QByteArrayView bytes) {
    QString text;
    decodeJetText(bytes, text);
    return text;
}

}  // namespace maaref
