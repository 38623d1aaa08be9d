// SPDX-License-Identifier: GPL-3.0-or-later
// Error objects that travel from a failing step to the application's error report.
#pragma once

#include <QString>
#include <exception>

namespace maaref {

// An error with a class name (shown by the top-level report) and a user-facing message.
// The constructor records the code address that raised it, for the top-level report.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& message() const { return message_; }
    virtual QString className() const { return QStringLiteral("Exception"); }
    const void* raiseAddress() const { return raiseAddress_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
    const void* raiseAddress_;
};

// The silent error: it ends a handler without any report.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

// Errors of the data set, formatted "%s: %s" from the component name and the text.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    EDatabaseError(const QString& componentName, const QString& text);
    QString className() const override { return QStringLiteral("EDatabaseError"); }
};

// Errors raised by a database provider (opening, reading, filtering, writing the file).
class EOleException : public Exception {
public:
    explicit EOleException(const QString& description);
    QString className() const override { return QStringLiteral("EOleException"); }
};

// Raised when a component cannot be created at all; escapes window creation.
class EOleSysError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EOleSysError"); }
};

// Removes trailing blanks, control characters and full stops, as provider errors are shown.
QString trimProviderMessage(const QString& text);

// A message about a file: its name, then what is wrong ("<file>: <text>"), in the user's language.
QString aboutFile(const QString& file, const QString& text);
// What a message made by aboutFile says after the file's name; the whole message when it does not
// start with that file's name.
QString withoutFileName(const QString& message, const QString& file);

// The refusal of a save (or, `deleting`, of a delete) of a record that another program changed
// (`stillThere`) or deleted since it was read, about `where`, a file's or a server's name: "<where>:
// the record cannot be saved: it was changed by another program since it was read", in the user's
// language. Every provider refuses in these same four sentences.
QString staleRecordMessage(const QString& where, bool deleting, bool stillThere);

}  // namespace maaref
