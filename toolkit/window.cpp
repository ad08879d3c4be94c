// SPDX-License-Identifier: MIT
// The window: fixed size and centred, and kept so against window managers and
// compositors that make it larger; its icon, and its first frame.
#include "toolkit_private.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

#include "window_icon.inc"

// The states in which a window takes the size its window manager or compositor gives.
constexpr Qt::WindowStates MaximisedOrFullScreen = Qt::WindowMaximized | Qt::WindowFullScreen;
// How many resizes against its size hints in a row the window undoes.
constexpr int ResizesUndoneAtMost = 3;
// How long a window manager has to give the window its size back after a
// resize, or after the window has asked to leave a large state (the manager
// may resize the window before it sets the state), before the window asks.
constexpr int ResizeUndoneAfterMs = 200;
constexpr int LargeStateLeftWithinMs = 500;

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(int number)
    {
        setObjectName(WidgetName(number));
        undoTimer.setSingleShot(true);
        QObject::connect(&undoTimer, &QTimer::timeout, this, [this] { UndoResize(); });
    }

    void SetFixedSize(QSize size)
    {
        fixedSize = size;
        setFixedSize(size);
    }

    // The window is never maximised or full screen. Qt's own title bar on Wayland
    // shows a maximise button all the same, whatever the window's flags, and asks
    // the compositor for the state at once; and a compositor may ask for either
    // state by itself. Elsewhere the window manager decides the frame, and the
    // window just asks to be normal again.
    //
    // On Wayland a maximised surface must have exactly the size the compositor
    // gives, while Qt holds a window of fixed size to that size: the compositor
    // would end the program over the mismatch. So once maximised, the window may
    // take any size until it is back at its own. A full-screen surface may be
    // smaller than the screen, and there the window keeps its size and its size
    // hints. Either way it asks to be normal again once the compositor has seen a
    // frame in the large state. The compositor applies a state that the window
    // has acknowledged only with the window's next frame, and Qt sends none when
    // nothing needs painting, as when the size stays: so every change of state
    // is followed by a frame.
    void KeepOutOfLargeStates()
    {
        QObject::connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (!onWayland)
                return;
            if (state == Qt::WindowMaximized)
                ReleaseSize();
            leaveAfterFrame = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
            // Maximised, the window is painted at the compositor's size anyway;
            // back from maximised, it gets its own size with the compositor's
            // next word, and a frame then. A frame asked for besides would come
            // after the request to leave, as one more large frame.
            if (state == Qt::WindowFullScreen || !sizeReleased)
                update();
        });
        windowHandle()->installEventFilter(this); // for the window system's resizes
    }

    // Places the whole outer frame centred on the primary screen. A window
    // manager's frame is known only once it has framed the window, so this runs
    // before the window is shown and once more when the frame first shows up.
    void PlaceCentred()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect whole = screen->geometry();
        const QRect frame = frameGeometry();
        const int left = (whole.width() - std::min(frame.width(), whole.width())) / 2;
        const int top = (whole.height() - std::min(frame.height(), whole.height())) / 2;
        placedWithFrame = frame.size() != size();
        move(whole.x() + left, whole.y() + top); // move() places the frame's top-left
    }

protected:
    // Only the window system's word that the window has its own size again ends a
    // run of undone resizes: what the window system reports reaches the window's
    // handle, as spontaneous events.
    //
    // The place the window had last, normal and at its own size, is where it goes
    // back to: a window manager may carry out the position of a request to be
    // normal again as it does its size, and the position Qt holds on the way back
    // from a large state is the large state's.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && event->spontaneous()
            && windowHandle()->size() == fixedSize) {
            if (event->type() == QEvent::Resize) {
                resizesUndone = 0;
                fullScreenAskedAgain = false;
            }
            if (!(windowHandle()->windowStates() & MaximisedOrFullScreen))
                normalPlace = windowHandle()->position();
        }
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the program decides; the window stays until the end
        QueueEvent({ EventType::Close, 0 });
    }

    // Asked to be normal again, a window manager gives the window back the size
    // and place it had by itself; a request for the size meanwhile would go out
    // with a place of the large state's or, under some managers (fluxbox), land
    // a border's width off. So the window gives the manager a while longer
    // before it asks for its size (see resizeEvent).
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || !(windowState() & MaximisedOrFullScreen)
            || onWayland)
            return;
        setWindowState(windowState() & ~MaximisedOrFullScreen);
        undoTimer.start(LargeStateLeftWithinMs);
    }

    // Some window managers carry out what the window's size hints forbid, such as
    // a resize that another program asks for, or a tiling manager's tile. The
    // window asks for its own size again, at the place it had, a few times at
    // most, so that a window manager that insists has its way in the end. The
    // request goes to the window system alone, and only once the window has been
    // painted at the size it was given: where the manager keeps that size, as a
    // tiling manager does, the widget then covers the whole window, its
    // background beyond the layout. (Qt takes a size asked for as the window's
    // until the manager answers, and shows no more of a frame than that size;
    // a manager that refuses answers with the size the window had, which Qt
    // takes as no change and paints nothing for.)
    //
    // Back from maximised on Wayland, the window takes its own size and its lock
    // again with the first resize in the normal state, whatever size that brings:
    // mostly its own, but mutter gives another when it has lost the size from
    // before, and a normal window may choose its size.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (windowState() & MaximisedOrFullScreen)
            return;
        if (sizeReleased) {
            sizeReleased = false;
            setFixedSize(fixedSize);
        } else if (!onWayland && !fullScreenAskedAgain && CoversScreen()) {
            // Full screen that Qt was not told of: Qt reads a window manager's
            // state only when the manager rewrites it, not when it deletes it,
            // as fluxbox does on the way out of full screen; the next full
            // screen then looks unchanged to Qt, and the window would stay so.
            // Asked for once more here, the state comes back through Qt, and
            // with it the request to leave it.
            fullScreenAskedAgain = true;
            setWindowState(windowState() | Qt::WindowFullScreen);
        } else if (size() != fixedSize && !undoTimer.isActive()) {
            undoTimer.start(ResizeUndoneAfterMs);
        }
    }

    // The window is painted first in every frame, its widgets after it: its first
    // paint is the first frame, which the fields' fitting waits for.
    //
    // The compositor takes the large state as granted only once a frame in that
    // state has been shown, at the large size when maximised; a request to be
    // normal before then it would take as already met. So that request goes out
    // after the first such frame.
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        FramePainted();
        if (undoAfterFrame) {
            undoAfterFrame = false;
            QMetaObject::invokeMethod(this, [this] { AskForOwnSize(); }, Qt::QueuedConnection);
        }
        if (leaveAfterFrame && (windowHandle()->windowStates() & MaximisedOrFullScreen)
            && (!sizeReleased || size() != fixedSize))
            QMetaObject::invokeMethod(
                this, [this] { setWindowState(windowState() & ~MaximisedOrFullScreen); },
                Qt::QueuedConnection);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        NotePress(this, event->button()); // a press on the background, between the widgets
        QWidget::mousePressEvent(event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        if (!placedWithFrame && frameGeometry().size() != size())
            PlaceCentred();
    }

private:
    bool CoversScreen() const
    {
        const QScreen* on = windowHandle()->screen();
        return on && size() != fixedSize && windowHandle()->geometry() == on->geometry();
    }

    void UndoResize()
    {
        if (size() == fixedSize || resizesUndone >= ResizesUndoneAtMost
            || (windowState() & MaximisedOrFullScreen))
            return;
        ++resizesUndone;
        undoAfterFrame = true;
        update();
    }

    void AskForOwnSize()
    {
        if (size() == fixedSize || (windowState() & MaximisedOrFullScreen))
            return;
        if (normalPlace)
            windowHandle()->setGeometry(QRect(*normalPlace, fixedSize));
        else
            windowHandle()->resize(fixedSize);
    }

    void ReleaseSize()
    {
        sizeReleased = true;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    bool placedWithFrame = false;
    QSize fixedSize;
    const bool onWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    bool sizeReleased = false; // maximised on Wayland, and the size is not yet back
    bool leaveAfterFrame = false; // in a large state on Wayland: asks to leave it after a frame
    int resizesUndone = 0; // since the window system last gave the window its own size
    bool undoAfterFrame = false; // a resize to undo once the window has been painted at its size
    QTimer undoTimer; // from a resize (or a request to leave a large state) to its undo
    bool fullScreenAskedAgain = false; // on X11, since the window last had its own size
    std::optional<QPoint> normalPlace; // the client area's, when last normal at its own size
};

QPointer<WindowWidget> Window;
bool WindowShown = false;

} // namespace

QWidget* OpenedWindow()
{
    return Window.data();
}

void DestroyWindow()
{
    delete Window.data();
}

// Assistive technology sees the window as a window with its title, not as an
// empty panel. The class has no class name of its own, so Qt's factory for its
// own widgets would take it for a plain QWidget.
QAccessibleInterface* AccessibleWindow(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<WindowWidget*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

bool OpenWindow(int number, int clientWidth, int clientHeight, std::string_view title)
{
    if (!QGuiApplication::primaryScreen()) {
        PrintWindowFailure(QStringLiteral("there is no screen"));
        return false;
    }
    Window = new WindowWidget(number);
    Window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Window->setWindowTitle(FromUtf8(title));
    Window->SetFixedSize({ clientWidth, clientHeight });
    // The icon's pixels are built in as they are shown: decoding images would
    // bring in the PNG decoder, and its time and memory, at every start.
    QIcon icon;
    for (const WindowIconImage& image : WindowIconImages)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.argb), image.size,
            image.size, image.size * qsizetype(sizeof(std::uint32_t)), QImage::Format_ARGB32)));
    Window->setWindowIcon(icon);
    // The window itself never holds the focus: a click on its background leaves
    // the focus where it was, and Tab from nowhere reaches the first field.
    Window->setFocusPolicy(Qt::NoFocus);
    Window->setFocus();
    Window->PlaceCentred();
    FinishFontAndBusSetUp();
    WindowShown = false;
    return true;
}

// The window is shown once the program has made its widgets and drawn them, when
// it first waits for an event, so that the first frame a user sees holds them.
// (The window system shows a window from the moment it is mapped, its inside
// empty until the program paints it; and the first show() is also where the
// accessibility bridge connects to the session bus, unless a widget's
// accessible update has brought it up before.)
void ShowOpenedWindow()
{
    if (!Window || WindowShown)
        return;
    WindowShown = true;
    Window->show();
    Window->KeepOutOfLargeStates();
    Window->activateWindow();
}
