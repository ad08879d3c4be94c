// SPDX-License-Identifier: MIT
// The one line of a fatal end: Qt's messages filtered so that a window that
// cannot open, or a display that goes away, ends the process with one line on
// stderr and status 1; and the checks that end it so on a display that it
// cannot use.
#include "toolkit_private.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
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

constexpr char CannotOpen[] = "cannot open the window";

void PrintFailure(const char* what, const QString& reason)
{
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, what, qPrintable(reason));
    std::fflush(stderr);
}

QString OpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return QStringLiteral("?");
    return QString::number(limit.rlim_cur);
}

// A start holds half a dozen files open at once (the X connection, the session
// bus, the event loop's wake-up pipes, fontconfig's configuration), and the
// running program opens more now and then: a font, a transfer of the clipboard.
// Short of them, Qt, GLib and fontconfig fail each in its own way and at random:
// GLib by aborting, fontconfig by running on without its configuration, Qt by
// blaming a platform plugin that is there. So with fewer free than this, a
// margin that no desktop's limit comes near, the program ends before any of
// them starts.
constexpr int FilesToStart = 16;

bool FilesLeftToStart()
{
    int opened[FilesToStart];
    int count = 0;
    while (count < FilesToStart && (opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++count;
    const bool enough = count == FilesToStart || (errno != EMFILE && errno != ENFILE);
    while (count > 0)
        close(opened[--count]);
    return enough;
}

// Qt takes any scale factor that it is given (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS).
// At zero, a negative factor, an infinite one or one that is not a number it maps
// every window 1 x 1 pixel or not at all; far below 1 a window of hundreds of
// pixels shrinks to a few device pixels, and far above it grows past the largest
// window X11 has. A window no one can use would then run on for good: such a
// factor ends the program at once. Below 1/16 the window is a few dozen device
// pixels; above 64 a window wider than 512 pixels exceeds X11's 32767.
constexpr qreal SmallestScale = 1.0 / 16;
constexpr qreal LargestScale = 64;

// Some screens Qt cannot draw on, such as an X screen of 8 bits a pixel with a
// colour map: every painter on a window then fails to begin, and the line edit
// goes on to draw its cursor all the same and crashes. So the first paint of
// all, the window's own, tries a painter first: where none begins, nothing
// could be shown, and the program ends at once.
class PaintProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        auto* widget = static_cast<QWidget*>(watched);
        if (QPainter(widget).isActive())
            return false;
        const QScreen* screen = widget->screen();
        PrintFailure(CannotOpen,
            QStringLiteral("Qt cannot draw on this screen (%1 bits a pixel)")
                .arg(screen ? screen->depth() : 0));
        std::_Exit(1);
    }
};
PaintProbe FirstPaintProbe;

} // namespace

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

void EndUnlessFilesLeftToStart()
{
    if (FilesLeftToStart())
        return;
    PrintFailure(CannotOpen,
        QStringLiteral("the limit of %1 open files (ulimit -n) leaves fewer than %2 free, too few to run on")
            .arg(OpenFileLimit())
            .arg(FilesToStart));
    std::_Exit(1);
}

void EndUnlessScaleUsable()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() : 1;
    if (std::isfinite(scale) && scale >= SmallestScale && scale <= LargestScale)
        return;
    QString reason = QStringLiteral("the scale factor %1 is not a number from 1/16 to 64").arg(scale);
    for (const char* setting : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS" })
        if (qEnvironmentVariableIsSet(setting))
            reason += QStringLiteral(" (%1=%2)").arg(QLatin1String(setting), qEnvironmentVariable(setting));
    PrintFailure(CannotOpen, reason);
    std::_Exit(1);
}

void EndAtFirstPaintUnlessDrawable()
{
    QCoreApplication::instance()->installEventFilter(&FirstPaintProbe);
}
