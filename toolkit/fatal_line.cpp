// SPDX-License-Identifier: MIT
// The one line of a fatal end: Qt's messages filtered so that a window that
// cannot open, or a display that goes away, ends the process with one line on
// stderr and status 1.
#include "toolkit_private.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QString PlatformMessage; // the first complaint of the platform layer, kept as a reason
const char* ProgramName = "";

QString AsReason(const QString& text)
{
    QString reason = text.trimmed();
    const qsizetype where = reason.indexOf(QLatin1String(" in \""));
    if (where > 0)
        reason.truncate(where);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

// The program prints nothing of its own but one line when it cannot go on: no
// window can be opened, or the display goes away under the open window. Qt's
// platform layer explains such a failure over several lines before it aborts:
// the first of them is kept as the reason, and the abort becomes that one line
// and status 1. Qt's other messages are not the program's to show.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The display can also go away under the open window. The xcb platform then
    // warns that the X11 connection broke and calls exit(1), and when Xlib notices
    // first, Xlib prints lines of its own before it exits; the Wayland platform
    // makes it a fatal message. Nothing can be shown any more: that message is
    // the reason, and the process ends here, before anything else prints or runs
    // its exit handlers against the dead connection.
    if (message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection"))) {
        PrintWindowFailure(AsReason(message));
        std::_Exit(1);
    }
    const bool fromPlatform = context.category && QByteArray(context.category).startsWith("qt.qpa");
    if (fromPlatform && PlatformMessage.isEmpty() && type != QtDebugMsg && type != QtInfoMsg)
        PlatformMessage = AsReason(message);
    if (type == QtFatalMsg) {
        PrintWindowFailure(PlatformMessage.isEmpty() ? message.trimmed() : PlatformMessage);
        std::_Exit(1);
    }
}

} // namespace

void PrintFailure(const char* what, const QString& reason)
{
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, what, qPrintable(reason));
    std::fflush(stderr);
}

void SetProgramName(const char* programName)
{
    ProgramName = programName;
}

void InstallMessageFilter()
{
    qInstallMessageHandler(FilterMessages);
}

void RemoveMessageFilter()
{
    qInstallMessageHandler(nullptr);
}

// The window never opened, or the display it was open on went away.
void PrintWindowFailure(QString reason)
{
    // Qt's Wayland platform comes in a package of its own, which a Wayland session
    // without an X server cannot do without.
    if (reason.contains(QLatin1String("platform plugin \"wayland")))
        reason += QLatin1String(": Qt's Wayland platform is not installed (Debian package qt6-wayland)");
    PrintFailure(!OpenedWindow() ? CannotOpen : "lost the connection to the display", reason);
}
