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
// How many resizes against its size hints the window undoes in one run.
constexpr int ResizesUndoneAtMost = 3;
// How long a window manager has to give the window its own size back by
// itself, after a resize, and after the window has asked to be normal again
// (the manager may resize the window before it sets the state), before the
// window asks for it.
constexpr int ResizeUndoneAfterMs = 200;
constexpr int NormalAgainWithinMs = 500;

// The window keeps its own size, fixed by its size hints, and is never
// maximised or full screen: what a window manager or compositor does otherwise,
// it undoes. On X11 the manager decides the frame: as soon as Qt reports either
// state, the window asks to be normal and gives the manager a while to give back
// its size and place by itself. On Wayland the compositor decides: the window
// follows the state it is given, its size hints released while maximised, and
// asks to be normal once the compositor has seen a frame in the state. In the
// normal state, any other size is undone after the manager's while: the window
// is painted at the size it was given, then asks for its own size at its last
// normal place, at most ResizesUndoneAtMost times in a run, a run ending when
// the window system reports the window at its own size. Its situation says what
// else it waits for; every event that bears on its size, state or place goes to
// Follow(), which holds all the transitions.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(int number)
    {
        setObjectName(WidgetName(number));
        waitForManager.setSingleShot(true);
        QObject::connect(&waitForManager, &QTimer::timeout, this, [this] { Follow(Heard::WaitOver); });
    }

    void SetFixedSize(QSize size)
    {
        fixedSize = size;
        setFixedSize(size);
    }

    // From the window's show on: the window system's word on its state and, on
    // its handle, its size and place.
    void FollowWindowSystem()
    {
        QObject::connect(windowHandle(), &QWindow::windowStateChanged, this,
            [this](Qt::WindowState) { Follow(Heard::StateOfWindow); });
        windowHandle()->installEventFilter(this);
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
    // Only the window system's word that the window has its own size again ends
    // a run: what the window system reports reaches the window's handle, as
    // spontaneous events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && event->spontaneous()
            && windowHandle()->size() == fixedSize)
            Follow(event->type() == QEvent::Resize ? Heard::OwnSize : Heard::PlaceAtOwnSize);
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the program decides; the window stays until the end
        QueueEvent({ EventType::Close, 0 });
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            Follow(Heard::StateOfWidget);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        Follow(Heard::Resize);
    }

    // The window is painted first in every frame, its widgets after it: its first
    // paint is the first frame, which the fields' fitting waits for.
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        FramePainted();
        Follow(Heard::Frame);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        NotePress(this, event->button()); // a press on the background, between the widgets
        QWidget::mousePressEvent(event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        Follow(Heard::Move);
    }

private:
    // What the window waits for, beside the undo of a resize.
    enum class Situation {
        Normal, // its size held by its size hints
        FullScreenAskedAgain, // X11: has asked for the full screen it covers, once in the run
        // Wayland, full screen: held at its own size; asks to be normal after a frame
        LeavingHeld,
        // Wayland, maximised: its size released; asks to be normal after a frame at another size
        LeavingReleased,
        Released, // Wayland, back from maximised: its size released until the first resize
    };

    enum class Heard {
        StateOfWindow, // the window system's state for the window has changed
        StateOfWidget, // and then Qt's for the widget
        Resize, // the widget has a new size
        OwnSize, // the window system reports the window at its own size
        PlaceAtOwnSize, // the window system reports the window's place, at its own size
        Frame, // the window has been painted
        WaitOver, // the manager's while, after a resize or a request to be normal, is over
        Move, // the widget has moved
    };

    void Follow(Heard what)
    {
        const bool released = SizeReleased();
        switch (what) {
        case Heard::StateOfWindow: {
            // Qt's own title bar on Wayland shows a maximise button all the same,
            // whatever the window's flags, and asks the compositor for the state at
            // once; and a compositor may ask for either state by itself. A
            // maximised surface must have exactly the size the compositor gives,
            // while Qt holds a window of fixed size to that size: the compositor
            // would end the program over the mismatch. A full-screen surface may
            // be smaller than the screen, and there the window keeps its size and
            // its size hints.
            if (!onWayland)
                return;
            const Qt::WindowState state = windowHandle()->windowState();
            if (state == Qt::WindowMaximized) {
                situation = Situation::LeavingReleased;
                ReleaseSize();
            } else if (state == Qt::WindowFullScreen) {
                situation = released ? Situation::LeavingReleased : Situation::LeavingHeld;
            } else {
                situation = released ? Situation::Released : Situation::Normal;
            }
            // The compositor applies a state that the window has acknowledged
            // only with the window's next frame, and takes it as granted only
            // once that frame has been shown, at the compositor's size when
            // maximised: a request to be normal before then it would take as
            // already met. So the request waits for such a frame (Heard::Frame),
            // and a change of state is followed by a frame, which Qt sends none
            // of when nothing needs painting, as when the size stays. Maximised,
            // the window is painted at the compositor's size anyway; back from
            // maximised, it gets its own size with the compositor's next word,
            // and a frame then. A frame asked for besides would come after the
            // request to be normal, as one more maximised frame.
            if (state == Qt::WindowFullScreen || !SizeReleased())
                update();
            return;
        }
        case Heard::StateOfWidget:
            // Asked to be normal again, a window manager gives the window back
            // the size and place it had by itself; a request for the size
            // meanwhile would go out with a place of the maximised or full-screen
            // window's or, under some managers (fluxbox), land a border's width
            // off. So the manager has a while longer than after a resize.
            if (onWayland || !(windowState() & MaximisedOrFullScreen))
                return;
            AskToBeNormal();
            waitForManager.start(NormalAgainWithinMs);
            return;
        case Heard::Resize:
            if (windowState() & MaximisedOrFullScreen)
                return;
            if (released) {
                // Back from maximised on Wayland, the window takes its own size
                // and its lock again with the first resize in the normal state,
                // whatever size that brings: mostly its own, but mutter gives
                // another when it has lost the size from before, and a normal
                // window may choose its size.
                situation
                    = situation == Situation::LeavingReleased ? Situation::LeavingHeld : Situation::Normal;
                setFixedSize(fixedSize);
            } else if (!onWayland && situation != Situation::FullScreenAskedAgain && CoversScreen()) {
                // Full screen that Qt was not told of: Qt reads a window manager's
                // state only when the manager rewrites it, not when it deletes it,
                // as fluxbox does on the way out of full screen; the next full
                // screen then looks unchanged to Qt, and the window would stay so.
                // Asked for once more here, the state comes back through Qt, and
                // with it the request to be normal. Once in a run, so that a
                // manager whose tile is the whole screen is not asked again and
                // again.
                situation = Situation::FullScreenAskedAgain;
                setWindowState(windowState() | Qt::WindowFullScreen);
            } else if (size() != fixedSize && !waitForManager.isActive()) {
                // A while already running, as the longer one after a request to
                // be normal, runs on.
                waitForManager.start(ResizeUndoneAfterMs);
            }
            return;
        case Heard::WaitOver:
            // Some window managers carry out what the window's size hints forbid,
            // such as a resize that another program asks for, or a tiling
            // manager's tile. The window asks for its own size again a few times
            // at most, so that a window manager that insists has its way in the
            // end; and only once it has been painted at the size it was given:
            // where the manager keeps that size, as a tiling manager does, the
            // widget then covers the whole window, its background beyond the
            // layout.
            if (size() == fixedSize || resizesUndone >= ResizesUndoneAtMost
                || (windowState() & MaximisedOrFullScreen))
                return;
            ++resizesUndone;
            askAfterFrame = true;
            update();
            return;
        case Heard::Frame:
            if (askAfterFrame) {
                askAfterFrame = false;
                QMetaObject::invokeMethod(this, [this] { AskForOwnSize(); }, Qt::QueuedConnection);
            }
            if ((windowHandle()->windowStates() & MaximisedOrFullScreen)
                && (situation == Situation::LeavingHeld
                    || (situation == Situation::LeavingReleased && size() != fixedSize)))
                QMetaObject::invokeMethod(this, [this] { AskToBeNormal(); }, Qt::QueuedConnection);
            return;
        case Heard::OwnSize:
            resizesUndone = 0;
            if (situation == Situation::FullScreenAskedAgain)
                situation = Situation::Normal;
            [[fallthrough]];
        case Heard::PlaceAtOwnSize:
            // The place the window had last, normal and at its own size, is where
            // it goes back to: a window manager may carry out the position of a
            // request to be normal again as it does its size, and the position Qt
            // holds on the way back from maximised or full screen is that state's.
            if (!(windowHandle()->windowStates() & MaximisedOrFullScreen))
                normalPlace = windowHandle()->position();
            return;
        case Heard::Move:
            if (!placedWithFrame && frameGeometry().size() != size())
                PlaceCentred();
            return;
        }
    }

    bool SizeReleased() const
    {
        return situation == Situation::LeavingReleased || situation == Situation::Released;
    }

    bool CoversScreen() const
    {
        const QScreen* on = windowHandle()->screen();
        return on && size() != fixedSize && windowHandle()->geometry() == on->geometry();
    }

    // The request goes to the window system alone. Qt takes a size asked for as
    // the window's until the manager answers, and shows no more of a frame than
    // that size; a manager that refuses answers with the size the window had,
    // which Qt takes as no change and paints nothing for.
    void AskForOwnSize()
    {
        if (size() == fixedSize || (windowState() & MaximisedOrFullScreen))
            return;
        if (normalPlace)
            windowHandle()->setGeometry(QRect(*normalPlace, fixedSize));
        else
            windowHandle()->resize(fixedSize);
    }

    void AskToBeNormal() { setWindowState(windowState() & ~MaximisedOrFullScreen); }

    void ReleaseSize()
    {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    QSize fixedSize;
    const bool onWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    Situation situation = Situation::Normal;
    int resizesUndone = 0; // in the run
    QTimer waitForManager; // after a resize, or after a request to be normal, before the undo
    bool askAfterFrame = false; // for its own size, once painted at the size it was given
    std::optional<QPoint> normalPlace; // the client area's, when last normal at its own size
    bool placedWithFrame = false;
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
    Window->FollowWindowSystem();
    Window->activateWindow();
}
