// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionString.h"

namespace maaref {

// Reads the string one "name=value" pair at a time and returns the value of the first pair whose
// name matches. For example, `Provider=X; Data Source="a;b.mdb"` with key "data source" gives
// `a;b.mdb`.
QString connectionStringValue(const QString& connectionString, const QString& key) {
    qsizetype i = 0;
    const qsizetype n = connectionString.size();
    while (i < n) {
        const qsizetype eq = connectionString.indexOf(u'=', i);
        // Text left over with no '=' ends the search.
        if (eq < 0)
            break;
        const QString name = connectionString.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && connectionString.at(j) == u' ') ++j;
        QString value;
        if (j < n && (connectionString.at(j) == u'"' || connectionString.at(j) == u'\'')) {
            // A quoted value may hold ';'; a doubled quote stands for one.
            const QChar quote = connectionString.at(j++);
            // If the closing quote is missing, the value runs to the end of the string.
            while (j < n) {
                if (connectionString.at(j) == quote) {
                    if (j + 1 < n && connectionString.at(j + 1) == quote) {
                        value.append(quote);
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value.append(connectionString.at(j++));
            }
            // Anything between the closing quote and the next ';' is dropped.
            const qsizetype semi = connectionString.indexOf(u';', j);
            j = semi < 0 ? n : semi;
        } else {
            const qsizetype semi = connectionString.indexOf(u';', j);
            const qsizetype end = semi < 0 ? n : semi;
            value = connectionString.mid(j, end - j).trimmed();
            j = end;
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
        // This steps past the ';'. When no ';' was left, j is n and the loop ends.
        i = j + 1;
    }
    return {};
}

}  // namespace maaref
