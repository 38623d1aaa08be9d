// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleWindow.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace maaref {

namespace {
// Request and answer are each one line ending in a newline, and readLine() compares them with the
// newline included.
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
// Long enough for a busy window to take the request between two events.
constexpr int kAnswerMs = 5000;
}  // namespace

SingleWindow::SingleWindow(const QString& path, QObject* parent) : QObject(parent), name_(serverName(path)) {}

SingleWindow::~SingleWindow() = default;

QString SingleWindow::serverName(const QString& path) {
    const QFileInfo info(path);
    // The canonical path resolves links and "..", so different names of one file give one socket;
    // it is empty for a missing file.
    QString file = info.canonicalFilePath();
    if (file.isEmpty())
        file = info.absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The user id keeps users apart, and the first 32 hex digits of the path's SHA-256 give each
    // file a short name of fixed length.
    return QStringLiteral("maaref-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest.left(32)));
}

bool SingleWindow::handOver() const {
    QLocalSocket socket;
    // Each step waits at most kAnswerMs; any timeout or failure makes the hand-over fail.
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // The answer may arrive in pieces, so reading goes on until a whole line is there.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    return socket.readLine() == kRaised;
}

bool SingleWindow::listen(QWidget* window) {
    window_ = window;
    server_ = new QLocalServer(this);
    // Only the user's own later starts may ask.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A name left by a reader that ended without closing it is taken over; a living one
        // answers, and keeps it.
        if (server_->serverError() != QAbstractSocket::AddressInUseError || handOver())
            return false;
        // Removes the leftover socket so the second listen can take the name.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleWindow::answer);
    return true;
}

void SingleWindow::answer() {
    // One signal may stand for several clients, so every pending connection is taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each socket deletes itself once its client disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line stays buffered until a later readyRead completes it.
            if (!socket->canReadLine())
                return;
            if (socket->readLine() != kRaise) {
                socket->disconnectFromServer();
                return;
            }
            // Once the window has been destroyed the QPointer is null, nothing is raised, and
            // "raised" is still sent, so the later start ends.
            if (window_) {
                if (window_->isMinimized())
                    window_->showNormal();
                window_->raise();
                window_->activateWindow();
            }
            socket->write(kRaised);
            socket->flush();
        });
    }
}

}  // namespace maaref
