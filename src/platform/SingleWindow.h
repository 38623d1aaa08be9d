// SPDX-License-Identifier: GPL-3.0-or-later
// One window per database file: a later start of the reader on a file whose window is open asks
// that window to come to the front, through a local socket named after the file, and ends.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace maaref {

class SingleWindow : public QObject {
    Q_OBJECT
public:
    // For the database file at `path` (the file need not exist).
    explicit SingleWindow(const QString& path, QObject* parent = nullptr);
    ~SingleWindow() override;

    // The socket's name: the user's, and the file's canonical path (its absolute path when the
    // file does not exist), so that any name of the same file finds the same window.
    static QString serverName(const QString& path);

    // Asks the reader that has the file open to bring its window to the front; true when it
    // answered, and this start should end.
    bool handOver() const;

    // From now on, a later start on the file brings `window` to the front. False when another
    // reader took the name first (call handOver() again then).
    bool listen(QWidget* window);

private:
    void answer();

    QString name_;
    QLocalServer* server_ = nullptr;
    QPointer<QWidget> window_;
};

}  // namespace maaref
