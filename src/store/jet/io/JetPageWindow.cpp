// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetPageWindow.h"

#include "JetFile.h"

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

}  // namespace maaref
