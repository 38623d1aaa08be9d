// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSystem.h"

// Qt before Xlib, whose macros (Bool, Status) would break Qt's headers.
#include <QCoreApplication>

#include <X11/Xlib.h>

namespace maaref {

namespace {
// The value of the window system's option `name` (-name VALUE, --name VALUE, -name=VALUE).
QString optionValue(const QStringList& arguments, const QString& name) {
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (argument == QLatin1Char('-') + name && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (argument.startsWith(QLatin1Char('-') + name + QLatin1Char('=')))
            value = argument.mid(name.size() + 2);
    }
    return value;
}
}  // namespace

std::optional<QString> windowSystemProblem(const QStringList& arguments) {
    QString platform = optionValue(arguments, QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Qt's choice on this system when none is asked for: X11, or the Wayland session's own.
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platform = QStringLiteral("xcb");
    // Only X11 is checked here; any other window system (or a list of them) is Qt's to find.
    if (platform.section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb"))
        return std::nullopt;

    QString name = optionValue(arguments, QStringLiteral("display"));
    if (name.isEmpty())
        name = qEnvironmentVariable("DISPLAY");
    if (name.isEmpty())
        return QCoreApplication::translate(
            "WindowSystem",
            "no display to show the window on (DISPLAY is not set); start it from a "
            "desktop session");
    Display* display = XOpenDisplay(name.toLocal8Bit().constData());
    if (!display)
        return QCoreApplication::translate("WindowSystem", "cannot open the display %1 to show the window on")
            .arg(name);
    XCloseDisplay(display);
    return std::nullopt;
}

}  // namespace maaref
