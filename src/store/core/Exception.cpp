// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exception.h"

#include <QCoreApplication>

namespace maaref {

// The message is encoded to UTF-8 once, so what() can hand out a pointer that lives as long as the
// object. utf8_ is declared after message_, so it is built from the message after the move. The
// return address is taken from this constructor's own frame.
Exception::Exception(QString message)
    : message_(std::move(message)),
      utf8_(message_.toUtf8()),
      raiseAddress_(__builtin_extract_return_addr(__builtin_return_address(0))) {}

Exception::~Exception() = default;

EDatabaseError::EDatabaseError(const QString& componentName, const QString& text)
    : Exception(aboutFile(componentName, text)) {}

// The text is trimmed before it is stored, so message() and what() both lack the trailing stops.
EOleException::EOleException(const QString& description) : Exception(trimProviderMessage(description)) {}

// Only the end is stripped. For example, "Disk full. \r\n" becomes "Disk full", and full stops
// inside the text stay.
QString trimProviderMessage(const QString& text) {
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c == u'.' || c.isSpace() || c.category() == QChar::Other_Control)
            --end;
        else
            break;
    }
    return text.left(end);
}

QString aboutFile(const QString& file, const QString& text) {
    // The translated pattern decides the layout. With "%1: %2", file "a.db" and text "locked" give
    // "a.db: locked".
    return QCoreApplication::translate("Exception", "%1: %2").arg(file, text);
}

QString withoutFileName(const QString& message, const QString& file) {
    // The prefix is aboutFile with empty text, "a.db: " in the example above, so "a.db: locked"
    // gives "locked".
    const QString prefix = aboutFile(file, QString());
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

// The two flags pick one of four sentences, and `where` fills %1 in each.
QString staleRecordMessage(const QString& where, bool deleting, bool stillThere) {
    QString text;
    if (deleting && stillThere)
        text = QCoreApplication::translate(
            "Exception",
            "%1: the record cannot be deleted: it was changed by another program since it was read");
    else if (deleting)
        text = QCoreApplication::translate(
            "Exception",
            "%1: the record cannot be deleted: it was deleted by another program since it was read");
    else if (stillThere)
        text = QCoreApplication::translate(
            "Exception",
            "%1: the record cannot be saved: it was changed by another program since it was read");
    else
        text = QCoreApplication::translate(
            "Exception",
            "%1: the record cannot be saved: it was deleted by another program since it was read");
    return text.arg(where);
}

}  // namespace maaref
