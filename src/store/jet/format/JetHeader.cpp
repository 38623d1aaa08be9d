// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetHeader.h"

#include <cmath>
#include <cstring>

namespace maaref {
namespace {

// Jet 4 keeps part of its first page scrambled with RC4 under a key every file shares.
constexpr uchar kKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr int kScrambledStart = 0x18;
constexpr int kScrambledSize = 128;
constexpr int kEncodingKey = 0x3E;
constexpr int kPassword = 0x42;
constexpr int kPasswordSize = 40;
constexpr int kCreated = 0x72;

}  // namespace

QByteArray JetHeader::unscrambled(const QByteArray& page) {
    QByteArray bytes = page;
    if (bytes.size() < kScrambledStart + kScrambledSize)
        return bytes;
    uchar s[256];
    for (int i = 0; i < 256; ++i) s[i] = uchar(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + kKey[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < kScrambledSize; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        bytes[kScrambledStart + n] = char(uchar(bytes[kScrambledStart + n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return bytes;
}

JetHeader::JetHeader(const QByteArray& page) {
    const QByteArray clear = unscrambled(page);
    if (clear.size() < kScrambledStart + kScrambledSize)
        return;
    for (int i = 0; i < 4; ++i) encrypted_ = encrypted_ || clear[kEncodingKey + i] != 0;
    // The password is masked with the whole days of the file's creation date.
    double created = 0;
    std::memcpy(&created, clear.constData() + kCreated, sizeof created);
    const qint32 days = std::isfinite(created) && std::fabs(created) < 2e9 ? qint32(created) : 0;
    uchar mask[4];
    for (int i = 0; i < 4; ++i) mask[i] = uchar(quint32(days) >> (8 * i));
    for (int i = 0; i < kPasswordSize; ++i)
        password_ = password_ || (uchar(clear[kPassword + i]) ^ mask[i % 4]) != 0;
}

}  // namespace maaref
