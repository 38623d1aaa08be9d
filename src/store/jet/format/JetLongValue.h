// SPDX-License-Identifier: GPL-3.0-or-later
// Memo and OLE values: the 12-byte reference a field keeps in its row, and the long-value rows it
// leads to. One reader of the reference and one walker of the rows, used to read a value, to check
// it, to list the rows it lies in and to free them.
#pragma once

#include "JetFormat.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace maaref {

struct JetLongValueReference {
    enum class Kind {
        kInline,     // the value follows the reference in the row
        kSingleRow,  // the value is the first `length` bytes of one long-value row
        kChain,      // the value is split over a chain of long-value rows
    };
    Kind kind = Kind::kInline;
    quint32 length = 0;        // bytes of the value
    JetRowLocation first = 0;  // the first long-value row (not for an inline value)

    // The reference at the head of `field`; nullopt when the field is too short to hold one.
    static std::optional<JetLongValueReference> decode(QByteArrayView field);
    // The 12 bytes of a reference (an inline value is appended to them by the caller).
    QByteArray encode() const;

    // An inline value where it lies in `field` (the field decode() read); nullopt when the field
    // is shorter than the value it announces.
    std::optional<QByteArrayView> inlineValue(QByteArrayView field) const;

    // Follows the long-value rows of a single-row or chained value in order, with one guard for a
    // damaged or looping chain: every link holds at least one byte of the value, and the value may
    // not pass `length` nor end short of it (a single row holds at least `length` bytes).
    // `rowAt(place)` gives the bytes of the long-value row at `place` (nullopt when there is none);
    // `visit(place, part)` gets each row's place and the part of the value it holds, `part`
    // valid only during the call. Returns whether the rows hold the whole value; `visit` may have
    // seen some rows before a false.
    template <typename RowAt, typename Visit>
    bool walk(RowAt&& rowAt, Visit&& visit) const;
};

inline std::optional<JetLongValueReference> JetLongValueReference::decode(QByteArrayView field) {
    if (field.size() < jet::kLongValueReferenceSize)
        return std::nullopt;
    const quint32 header = qFromLittleEndian<quint32>(field.data());
    JetLongValueReference reference;
    reference.kind = (header & jet::kLongValueInline)      ? Kind::kInline
                     : (header & jet::kLongValueSingleRow) ? Kind::kSingleRow
                                                           : Kind::kChain;
    reference.length = header & jet::kLongValueLengthMask;
    reference.first = qFromLittleEndian<quint32>(field.data() + 4);
    return reference;
}

inline QByteArray JetLongValueReference::encode() const {
    QByteArray bytes(jet::kLongValueReferenceSize, '\0');
    const quint32 flags = kind == Kind::kInline      ? jet::kLongValueInline
                          : kind == Kind::kSingleRow ? jet::kLongValueSingleRow
                                                     : 0;
    qToLittleEndian<quint32>(length | flags, bytes.data());
    if (kind != Kind::kInline)
        qToLittleEndian<quint32>(first, bytes.data() + 4);
    return bytes;
}

inline std::optional<QByteArrayView> JetLongValueReference::inlineValue(QByteArrayView field) const {
    if (qsizetype(length) > field.size() - jet::kLongValueReferenceSize)
        return std::nullopt;
    return field.sliced(jet::kLongValueReferenceSize, qsizetype(length));
}

template <typename RowAt, typename Visit>
bool JetLongValueReference::walk(RowAt&& rowAt, Visit&& visit) const {
    if (kind == Kind::kInline)
        return true;
    if (kind == Kind::kSingleRow) {
        const std::optional<QByteArrayView> row = rowAt(first);
        if (!row || row->size() < qsizetype(length))
            return false;
        visit(first, row->first(qsizetype(length)));
        return true;
    }
    // Each row starts with the place of the next one (0 ends the chain).
    qsizetype total = 0;
    JetRowLocation next = first;
    while (next != 0) {
        const std::optional<QByteArrayView> row = rowAt(next);
        if (!row || row->size() <= jet::kLongValueLinkSize ||
            total + row->size() - jet::kLongValueLinkSize > qsizetype(length))
            return false;
        const JetRowLocation place = next;
        next = qFromLittleEndian<quint32>(row->data());
        total += row->size() - jet::kLongValueLinkSize;
        visit(place, row->sliced(jet::kLongValueLinkSize));
    }
    return total == qsizetype(length);
}

}  // namespace maaref
