// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReport.h"

#include "Exception.h"

#include <dlfcn.h>
#include <QCoreApplication>
#include <QFileInfo>

namespace maaref {

QString errorReportText(const QString& message) {
    // Compares the last UTF-16 code unit by value, so a Persian final letter also gets a stop; an
    // empty message comes back empty.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString topLevelReportText(const QString& className, const QString& module, quintptr offset,
                           const QString& message) {
    // Only the low 32 bits show, as eight upper-case hex digits: an offset of 0x1a2b gives
    // 00001A2B.
    const QString address =
        QStringLiteral("%1").arg(quint64(offset) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
    // Unlike errorReportText, any non-empty message not ending in "." gets one, so "Failed!"
    // becomes "Failed!.".
    const QString stop = !message.isEmpty() && !message.endsWith(u'.') ? QStringLiteral(".") : QString();
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(className, module, address, message, stop);
}

QString topLevelReportText(const Exception& error) {
    QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    quintptr offset = quintptr(error.raiseAddress());
    Dl_info info{};
    // When dladdr finds the object holding the address, the offset counts from its load base:
    // 0x7f001234 in a library loaded at 0x7f000000 gives 1234.
    if (error.raiseAddress() && dladdr(error.raiseAddress(), &info) && info.dli_fname) {
        module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        offset = quintptr(error.raiseAddress()) - quintptr(info.dli_fbase);
    }
    return topLevelReportText(error.className(), module, offset, error.message());
}

QString applicationTitleFromPath(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

}  // namespace maaref
