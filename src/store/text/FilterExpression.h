// SPDX-License-Identifier: GPL-3.0-or-later
// The search filter a provider accepts: "<field> like '<pattern>'", parsed and ready to match.
#pragma once

#include "Provider.h"
#include "TextMatcher.h"

#include <QString>

namespace maaref {

class FilterExpression {
public:
    // Parses `text` against the table's columns (field names match as SQLite matches them: ASCII
    // letters without regard to case, every other character exactly).
    // Throws EOleException with a clear message when the text is not of that form.
    static FilterExpression parse(const QString& text, const QVector<ColumnInfo>& columns);

    int column() const { return column_; }
    const QString& pattern() const { return pattern_; }  // unquoted, with its % signs
    const TextMatcher& matcher() const { return matcher_; }

    // True when the field's value (null = without a value) passes the filter.
    bool accepts(const QVariant& value) const;

private:
    FilterExpression(int column, QString pattern);
    int column_;
    QString pattern_;
    TextMatcher matcher_;
};

}  // namespace maaref
