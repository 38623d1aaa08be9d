/*
 * Serves pages from a buffer holding a run of consecutive pages, refilling it starting at any
 * requested page outside the current run.
 */
#include "JetPageWindow.h"

#include "JetFile.h"

namespace maaref {

JetPageWindow::JetPageWindow(const JetFile& file, int pages)
    : file_(file), buffer_(qsizetype(pages) * JetFile::kPageSize, Qt::Uninitialized) {}

QByteArrayView JetPageWindow::page(quint32 number) {
    if (number < first_ || number >= first_ + count_) {
        first_ = number;
        count_ = file_.readPages(number, quint32(buffer_.size() / JetFile::kPageSize), buffer_.data());
        if (count_ == 0)
            return {};
    }
    // The view points into buffer_ and holds only until the next refill.
    return QByteArrayView(buffer_.constData() + qsizetype(number - first_) * JetFile::kPageSize, JetFile::kPageSize);
}

}  // namespace maaref
