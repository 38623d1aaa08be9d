// SPDX-License-Identifier: GPL-3.0-or-later
// The whole of a Jet file mapped for reading, kept from one search to the next.
#pragma once

#include <QByteArrayView>
#include <memory>

namespace maaref {

class JetFile;

// Reading pages in place costs nothing once the mapping is set up, which costs about as much
// as reading them once; so a table keeps the mapping of its file for the searches after the first.
// Pages are read through it only under the file's lock and below the file's size as last seen
// (JetFile::pageCount), so that no page past a file cut short is touched.
class JetFileMapping {
public:
    // The file's pages as they are now; null when the file cannot be mapped.
    static std::shared_ptr<const JetFileMapping> of(const JetFile& file);
    ~JetFileMapping();
    JetFileMapping(const JetFileMapping&) = delete;
    JetFileMapping& operator=(const JetFileMapping&) = delete;

    quint32 pageCount() const { return pages_; }
    // The bytes of a page below pageCount().
    QByteArrayView page(quint32 number) const;

private:
    JetFileMapping(const char* data, quint32 pages) : data_(data), pages_(pages) {}
    const char* data_;
    quint32 pages_;
};

}  // namespace maaref
