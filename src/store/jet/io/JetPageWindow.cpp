// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetPageWindow.h"

#include "JetFile.h"
#include "JetFileMapping.h"

namespace maaref {

JetPageWindow::JetPageWindow(const JetFile& file, int pages, const JetFileMapping* mapping)
    : file_(file), mapping_(mapping), pages_(quint32(pages)) {}

QByteArrayView JetPageWindow::page(quint32 number) {
    if (mapping_ && number < mapping_->pageCount() && number < file_.pageCount())
        return mapping_->page(number);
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
