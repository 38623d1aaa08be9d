// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetPageWindow.h"

#include "JetFile.h"

#include <algorithm>

namespace maaref {

JetPageWindow::JetPageWindow(const JetFile& file, int pages) : file_(file), pages_(quint32(pages)) {}

QByteArrayView JetPageWindow::page(quint32 number) {
    if (number < first_ || number >= first_ + count_) {
        if (buffer_.isEmpty())
            buffer_.resize(qsizetype(pages_) * jet::kPageSize);
        first_ = number;
        count_ = file_.readPages(number, pages_, buffer_.data());
        if (count_ == 0)
            return {};
    }
    return QByteArrayView(buffer_.constData() + qsizetype(number - first_) * jet::kPageSize, jet::kPageSize);
}

QByteArrayView JetPageWindow::page(quint32 number, quint32 lastWanted) {
    if (number >= first_ && number < first_ + count_)
        return QByteArrayView(buffer_.constData() + qsizetype(number - first_) * jet::kPageSize,
                              jet::kPageSize);
    if (number < first_) {
        if (single_.isEmpty())
            single_.resize(jet::kPageSize);
        if (file_.readPages(number, 1, single_.data()) != 1)
            return {};
        return single_;
    }
    const quint32 wanted = std::min<quint32>(std::max(lastWanted, number) - number + 1, pages_);
    if (buffer_.isEmpty())
        buffer_.resize(qsizetype(pages_) * jet::kPageSize);
    first_ = number;
    count_ = file_.readPages(number, wanted, buffer_.data());
    if (count_ == 0)
        return {};
    return QByteArrayView(buffer_.constData(), jet::kPageSize);
}

}  // namespace maaref
