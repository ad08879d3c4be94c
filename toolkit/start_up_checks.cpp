// SPDX-License-Identifier: MIT
// Displays and settings the program cannot run on, checked as it starts: each
// ends it at once with the one line and status 1, where it would otherwise crash,
// fail at random or run on with a window no one can use.
#include "toolkit_private.h"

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
#include <cstdlib>

namespace {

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
constexpr int FreeDescriptorMargin = 16;

bool DescriptorMarginFree()
{
    int opened[FreeDescriptorMargin];
    int count = 0;
    while (count < FreeDescriptorMargin && (opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++count;
    const bool enough = count == FreeDescriptorMargin || (errno != EMFILE && errno != ENFILE);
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

void EndUnlessDescriptorMarginFree()
{
    if (DescriptorMarginFree())
        return;
    PrintFailure(CannotOpen,
        QStringLiteral("the limit of %1 open files (ulimit -n) leaves fewer than %2 free, too few to run on")
            .arg(OpenFileLimit())
            .arg(FreeDescriptorMargin));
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
