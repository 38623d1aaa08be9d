// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of one change to a Jet file, prepared in memory before any is written: pages of the
// file as they will be, and pages added after its end.
#pragma once

#include <QByteArray>

#include <map>

namespace maaref {

class JetFile;

class JetChange {
public:
    explicit JetChange(const JetFile& file);

    // The page as this change leaves it, for changing (read from the file on first use).
    QByteArray& page(quint32 number);
    // The page as this change leaves it, for reading.
    QByteArray peek(quint32 number) const;
    bool touches(quint32 number) const { return pages_.count(number) != 0; }
    // A new page after the end of the file (all zero until filled).
    quint32 addPage();

    const std::map<quint32, QByteArray>& pages() const { return pages_; }
    quint32 filePages() const { return filePages_; }
    // Pages the file has once the change is written.
    quint32 pageCount() const { return pageCount_; }
    const JetFile& file() const { return file_; }

private:
    const JetFile& file_;
    quint32 filePages_;
    quint32 pageCount_;
    std::map<quint32, QByteArray> pages_;
};

}  // namespace maaref
