// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetFileMapping.h"

#include "JetFile.h"

#include <sys/mman.h>

namespace maaref {

std::shared_ptr<const JetFileMapping> JetFileMapping::of(const JetFile& file) {
    const quint32 pages = file.pageCount();
    if (pages == 0)
        return nullptr;
    void* at = ::mmap(nullptr, size_t(pages) * jet::kPageSize, PROT_READ, MAP_SHARED, file.descriptor(), 0);
    if (at == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<const JetFileMapping>(new JetFileMapping(static_cast<const char*>(at), pages));
}

JetFileMapping::~JetFileMapping() {
    ::munmap(const_cast<char*>(data_), size_t(pages_) * jet::kPageSize);
}

QByteArrayView JetFileMapping::page(quint32 number) const {
    return QByteArrayView(data_ + qsizetype(number) * jet::kPageSize, jet::kPageSize);
}

}  // namespace maaref
