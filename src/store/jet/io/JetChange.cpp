// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetChange.h"

#include "JetFile.h"

namespace maaref {

// filePages_ keeps the file's page count at the start, while pageCount_ grows with each added
// page.
JetChange::JetChange(const JetFile& file)
    : file_(file), filePages_(file.pageCount()), pageCount_(file.pageCount()) {}

QByteArray& JetChange::page(quint32 number) {
    auto it = pages_.find(number);
    if (it == pages_.end())
        it = pages_.emplace(number, file_.page(number)).first;
    return it->second;
}

QByteArray JetChange::peek(quint32 number) const {
    const auto it = pages_.find(number);
    // Reads without entering the page into the change.
    return it != pages_.end() ? it->second : file_.page(number);
}

quint32 JetChange::addPage() {
    const quint32 number = pageCount_++;
    // The zero-filled page enters the change at once, so page() never reads it from the file, past
    // its end.
    pages_.emplace(number, QByteArray(jet::kPageSize, '\0'));
    return number;
}

}  // namespace maaref
