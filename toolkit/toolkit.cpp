// SPDX-License-Identifier: MIT
// The toolkit on Qt Widgets: the widgets' own event handlers turn what the user
// does into reports in one queue, and WaitForEvent runs Qt's dispatching until the
// queue holds a report. The program sees nothing of Qt but those reports.
#include "toolkit.h"

#include "held_input.h"
#include "language.h"
#include "session_bus.h"
#include "upper_case_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <fontconfig/fontconfig.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

#include "window_icon.inc"

struct Report {
    EventKind kind = EventKind::Widget;
    int widget = 0;
    EventType type = EventType::LeftClick;
    int x = 0, y = 0; // pointer position, for canvas reports
};

class WindowWidget;
class CanvasWidget;

std::deque<Report> PendingReports;
Report CurrentReport { EventKind::Close };
// The program is handling a report (or has not begun to wait yet): user input
// that comes now is held until it waits again.
bool ProgramBusy = true;

const char* ProgramName = "";
QString ApplicationId; // names the desktop entry
QApplication* OwnedApplication = nullptr; // null when someone else made the application
int StartsNotEnded = 0; // a test's own start keeps the application across the program's
QString PlatformMessage; // the first complaint of the platform layer, kept as a reason

QPointer<WindowWidget> Window;
std::map<int, QPointer<CanvasWidget>> Canvases;
std::map<int, QPointer<QLineEdit>> Fields;
// The open drawing: its canvas, and that canvas's pixels, taken once when the
// drawing begins so that every pixel written is a plain store.
struct Drawing {
    CanvasWidget* canvas = nullptr;
    QRgb* pixels = nullptr;
    int width = 0, height = 0;
    qsizetype stride = 0; // pixels from one row to the next
};
Drawing OpenDrawing;
// Qt takes a second press close to the first for a double click wherever the
// first one was, even on another widget. A canvas counts a double click only
// when the press before it was its own, with the same button; so every widget in
// the window notes its presses here.
const QObject* LastPressTarget = nullptr;
Qt::MouseButton LastPressButton = Qt::NoButton;
// Fitting a field's font takes Qt several font engines, and a field shows only a
// space until the program writes a code into it: so fields asked for before the
// window's first frame wait until that frame is out.
bool FramePainted = false;
std::vector<std::pair<QPointer<UpperCaseField>, QStringList>> FieldsToFit;

void FitWaitingFields()
{
    for (auto& [field, texts] : std::exchange(FieldsToFit, {}))
        if (field)
            field->KeepWhole(texts);
}

void QueueReport(Report report)
{
    if (report.kind == EventKind::Close) {
        PendingReports.push_front(report); // the close command ends the program at once
        return;
    }
    const bool merges = report.kind == EventKind::Widget && report.type == EventType::TextChanged
        && !PendingReports.empty() && PendingReports.back().kind == EventKind::Widget
        && PendingReports.back().type == EventType::TextChanged
        && PendingReports.back().widget == report.widget;
    if (!merges)
        PendingReports.push_back(report);
}

QString WidgetName(int number)
{
    return QStringLiteral("widget-%1").arg(number);
}

// The one line of a fatal end: the window never opened, or the display it was
// open on went away.
void PrintWindowFailure(QString reason)
{
    // Qt's Wayland platform comes in a package of its own, which a Wayland session
    // without an X server cannot do without.
    if (reason.contains(QLatin1String("platform plugin \"wayland")))
        reason += QLatin1String(": Qt's Wayland platform is not installed (Debian package qt6-wayland)");
    const char* what = Window.isNull() ? "cannot open the window" : "lost the connection to the display";
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, what, qPrintable(reason));
    std::fflush(stderr);
}

// The program prints nothing of its own but one line when it cannot go on: no
// window can be opened, or the display goes away under the open window. Qt's
// platform layer explains such a failure over several lines before it aborts:
// the first of them is kept as the reason, and the abort becomes that one line
// and status 1. Qt's other messages are not the program's to show.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const auto asReason = [](const QString& text) {
        QString reason = text.trimmed();
        const qsizetype where = reason.indexOf(QLatin1String(" in \""));
        if (where > 0)
            reason.truncate(where);
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return reason;
    };
    // The display can also go away under the open window. The xcb platform then
    // warns that the X11 connection broke and calls exit(1), and when Xlib notices
    // first, Xlib prints lines of its own before it exits; the Wayland platform
    // makes it a fatal message. Nothing can be shown any more: that message is
    // the reason, and the process ends here, before anything else prints or runs
    // its exit handlers against the dead connection.
    if (message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection"))) {
        PrintWindowFailure(asReason(message));
        std::_Exit(1);
    }
    const bool fromPlatform = context.category && QByteArray(context.category).startsWith("qt.qpa");
    if (fromPlatform && PlatformMessage.isEmpty() && type != QtDebugMsg && type != QtInfoMsg)
        PlatformMessage = asReason(message);
    if (type == QtFatalMsg) {
        PrintWindowFailure(PlatformMessage.isEmpty() ? message.trimmed() : PlatformMessage);
        std::_Exit(1);
    }
}

void NotePress(const QObject* target, const QMouseEvent* event)
{
    LastPressTarget = target;
    LastPressButton = event->button();
}

// Notes the presses of a widget that has handlers of its own (a field).
class PressNoting : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            NotePress(watched, static_cast<QMouseEvent*>(event));
        return false;
    }
};
PressNoting PressNoter;

// Frame

// The states in which a window takes the size its window manager or compositor gives.
constexpr Qt::WindowStates LargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;
// How many resizes against its size hints in a row the window undoes.
constexpr int ResizesUndoneAtMost = 3;

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(int number) { setObjectName(WidgetName(number)); }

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
    void FollowStates()
    {
        QObject::connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (!onWayland)
                return;
            if (state == Qt::WindowMaximized)
                ReleaseSize();
            leaveAfterFrame = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
            // Back from maximised, the window gets its own size with the
            // compositor's next word, and a frame then: none is needed before.
            if (leaveAfterFrame || !sizeReleased)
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
    // run of undone resizes. The window's own resize back reaches the widget at
    // once as a resize to that size, before any window manager has answered; what
    // the window system reports reaches the window's handle, as spontaneous events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && event->spontaneous()
            && static_cast<QResizeEvent*>(event)->size() == fixedSize)
            resizesUndone = 0;
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the program decides; the window stays until the end
        QueueReport({ EventKind::Close });
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && (windowState() & LargeStates) && !onWayland)
            setWindowState(windowState() & ~LargeStates);
    }

    // Some window managers carry out what the window's size hints forbid, such as
    // a resize that another program asks for. The window asks for its own size
    // again, a few times at most, so that a window manager that insists has its
    // way in the end.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (size() == fixedSize) {
            if (sizeReleased && !(windowState() & LargeStates)) {
                sizeReleased = false;
                setFixedSize(fixedSize);
            }
        } else if (!sizeReleased && !(windowState() & LargeStates) && resizesUndone < ResizesUndoneAtMost) {
            ++resizesUndone;
            resize(fixedSize);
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
        FramePainted = true;
        if (leaveAfterFrame && (windowHandle()->windowStates() & LargeStates)
            && (!sizeReleased || size() != fixedSize))
            QMetaObject::invokeMethod(
                this, [this] { setWindowState(windowState() & ~LargeStates); }, Qt::QueuedConnection);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        NotePress(this, event); // a press on the background, between the widgets
        QWidget::mousePressEvent(event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        if (!placedWithFrame && frameGeometry().size() != size())
            PlaceCentred();
    }

private:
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
};

// Canvases

class CanvasWidget : public QWidget {
public:
    CanvasWidget(int number, QWidget* parent, int width, int height)
        : QWidget(parent)
        , image(width, height, QImage::Format_RGB32)
        , number(number)
    {
        setObjectName(WidgetName(number));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent); // the image covers every pixel
        image.fill(Qt::white);
    }

    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Scaled to the screen by whole device pixels and never smoothed, so the
        // cells stay sharp and exactly coloured at any scale factor.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), image);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        NotePress(this, event);
        if (event->buttons() == event->button())
            capturing = true; // Qt delivers the release here wherever it happens
    }

    // Qt sends the second press of a double click as a double-click event alone.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const bool secondPressHere = LastPressTarget == this && LastPressButton == event->button();
        if (secondPressHere && event->button() == Qt::LeftButton)
            Queue(EventType::LeftDoubleClick, event);
        else if (secondPressHere && event->button() == Qt::RightButton)
            Queue(EventType::RightDoubleClick, event);
        mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (capturing && rect().contains(PixelOf(event))) {
            if (event->button() == Qt::LeftButton)
                Queue(EventType::LeftClick, event);
            else if (event->button() == Qt::RightButton)
                Queue(EventType::RightClick, event);
        }
        if (event->buttons() == Qt::NoButton)
            capturing = false;
    }

private:
    // The canvas pixel under the pointer; at fractional scale factors the
    // position is between pixels, and the pixel is the one it lies in. Qt hands
    // a widget the position rounded to whole pixels, and only the position in
    // the window keeps its fraction: that fraction is put back, or a pointer
    // half a pixel outside the canvas would count as on its edge.
    static QPoint PixelOf(const QMouseEvent* event)
    {
        QPointF at = event->position();
        if (at == QPointF(at.toPoint())) {
            const QPointF inWindow = event->scenePosition();
            at += inWindow - QPointF(inWindow.toPoint());
        }
        return { static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())) };
    }

    void Queue(EventType type, const QMouseEvent* event)
    {
        const QPoint at = PixelOf(event);
        QueueReport({ EventKind::Widget, number, type, at.x(), at.y() });
    }

    int number;
    bool capturing = false;
};

// Assistive technology sees the window as a window with its title, and a canvas
// as a picture, not either as an empty panel. Neither class has a class name of
// its own, so Qt's factory for its own widgets takes both for a plain QWidget
// unless this one is asked first.
QAccessibleInterface* AccessibleWidget(const QString&, QObject* object)
{
    if (auto* canvas = dynamic_cast<CanvasWidget*>(object))
        return new QAccessibleWidget(canvas, QAccessible::Graphic);
    if (auto* window = dynamic_cast<WindowWidget*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Widget> Widget* Find(const std::map<int, QPointer<Widget>>& widgets, int number)
{
    const auto found = widgets.find(number);
    return found == widgets.end() ? nullptr : found->second.data();
}

QString ToQString(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Two waits of every Qt program's start need neither the window nor the main
// thread, so they run beside the QApplication constructor: the session bus
// connection, which the accessibility bridge makes at the first show() (without
// a bus address, first the launch of the display's bus), and fontconfig's loading
// of its configuration and font list, which the first field's text layout would
// do. Qt then finds both done. They are joined before the window is shown. They
// are QThreads, made here, so that Qt has met the main thread before either runs.
std::vector<QThread*> StartUpWork;
std::string LaunchedBusAddress; // set by the bus's thread, taken up when it is joined

void BeginStartUpWork()
{
#if defined(__SANITIZE_ADDRESS__)
    // Where the bus cannot be launched, libdbus forks this process to try itself,
    // and the child allocates before it runs dbus-launch. GCC 12's AddressSanitizer
    // does not lock its allocator across a fork: with other threads allocating at
    // that moment the child can hang on the lock, and the bus connection with it.
    // So under it Qt does both waits itself, where it needs them.
    return;
#endif
    if (SessionBusNeedsLaunch())
        StartUpWork.push_back(QThread::create([environment = EnvironmentForBusLaunch()] {
            LaunchedBusAddress = LaunchSessionBus(environment);
            if (LaunchedBusAddress.empty())
                QDBusConnection::sessionBus(); // libdbus's own attempt, as without this thread
            else
                // Qt keeps its session bus connection under this name, and takes one made
                // under it for its own. Were the name another, the bridge would still
                // connect, by the address set when this thread is joined.
                QDBusConnection::connectToBus(
                    QString::fromStdString(LaunchedBusAddress), QStringLiteral("qt_default_session_bus"));
        }));
    else
        StartUpWork.push_back(QThread::create([] { QDBusConnection::sessionBus(); }));
    StartUpWork.push_back(QThread::create([] {
        FcInit();
#if defined(__GLIBC__)
        // Loading leaves fontconfig's scratch memory free in this thread's own
        // heap, where nothing else would take it up again: it goes back now.
        malloc_trim(0);
#endif
    }));
    for (QThread* thread : StartUpWork)
        thread->start();
}

void FinishStartUpWork()
{
    for (QThread* thread : StartUpWork) {
        thread->wait();
        delete thread;
    }
    StartUpWork.clear();
    // The launched bus's address, for whatever connects by the environment: the
    // bridge too, should it not find the thread's connection.
    if (!LaunchedBusAddress.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", LaunchedBusAddress.c_str(), 1);
    LaunchedBusAddress.clear();
}

} // namespace

// Start and end

void StartToolkit(const char* programName, const char* applicationId)
{
    if (StartsNotEnded++ == 0) {
        ProgramName = programName;
        ApplicationId = QString::fromUtf8(applicationId);
        if (!QApplication::instance()) {
            qInstallMessageHandler(FilterMessages);
            BeginStartUpWork();
            static int argc = 1;
            static char name[64];
            std::snprintf(name, sizeof name, "%s", programName);
            static char* argv[] = { name, nullptr };
            OwnedApplication = new QApplication(argc, argv);
            QGuiApplication::setDesktopFileName(ApplicationId);
        }
        // Qt asks the factory installed last first, and the application installs the
        // one for Qt's own widgets as it is made: so this one comes after it.
        QAccessible::installFactory(AccessibleWidget);
        LoadCatalogues();
    }
    ProgramBusy = true;
    StartHoldingInput([] { return ProgramBusy || !PendingReports.empty(); });
}

void DescribeWidget(int number, std::string_view name, std::string_view description)
{
    QWidget* widget = Find(Canvases, number);
    if (!widget)
        widget = Find(Fields, number);
    if (!widget)
        return;
    widget->setAccessibleName(FromUtf8(name));
    widget->setAccessibleDescription(FromUtf8(description));
}

bool OpenWindow(int number, int clientWidth, int clientHeight, std::string_view title)
{
    if (!QGuiApplication::primaryScreen()) {
        PrintWindowFailure(QStringLiteral("there is no screen"));
        return false;
    }
    Window = new WindowWidget(number);
    FramePainted = false;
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
    FinishStartUpWork();
    Window->show();
    Window->FollowStates();
    Window->activateWindow();
    return true;
}

void EndToolkit()
{
    FinishStartUpWork(); // when no window was opened
    delete Window.data();
    Canvases.clear();
    Fields.clear();
    FieldsToFit.clear();
    StopHoldingInput();
    PendingReports.clear();
    OpenDrawing = {};
    if (StartsNotEnded > 1) {
        --StartsNotEnded;
        return;
    }
    StartsNotEnded = 0;
    QAccessible::removeFactory(AccessibleWidget);
    UnloadCatalogues();
    if (OwnedApplication) {
        delete OwnedApplication;
        OwnedApplication = nullptr;
        qInstallMessageHandler(nullptr);
    }
}

// Canvases

bool CreateCanvas(int number, int x, int y, int width, int height)
{
    if (!Window || width <= 0 || height <= 0)
        return false;
    auto* canvas = new CanvasWidget(number, Window, width, height);
    canvas->setGeometry(x, y, width, height);
    canvas->show();
    Canvases[number] = canvas;
    return true;
}

int PointerX(int canvas)
{
    return CurrentReport.widget == canvas ? CurrentReport.x : 0;
}

int PointerY(int canvas)
{
    return CurrentReport.widget == canvas ? CurrentReport.y : 0;
}

// Drawing

bool BeginDrawing(int canvas)
{
    assert(!OpenDrawing.canvas && "drawings never nest");
    CanvasWidget* widget = Find(Canvases, canvas);
    if (!widget || widget->image.isNull())
        return false;
    QImage& image = widget->image;
    OpenDrawing = { widget, reinterpret_cast<QRgb*>(image.bits()), image.width(), image.height(),
        image.bytesPerLine() / qsizetype(sizeof(QRgb)) };
    return true;
}

void DrawLine(int x1, int y1, int x2, int y2, Colour colour)
{
    assert(OpenDrawing.canvas && "drawing outside BeginDrawing");
    const Drawing& drawing = OpenDrawing;
    const QRgb rgb = qRgb(colour.red, colour.green, colour.blue);
    // Bresenham's line, both end points included.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (x1 >= 0 && y1 >= 0 && x1 < drawing.width && y1 < drawing.height)
            drawing.pixels[y1 * drawing.stride + x1] = rgb;
        if (x1 == x2 && y1 == y2)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void FillRectangle(int x, int y, int width, int height, Colour colour)
{
    assert(OpenDrawing.canvas && "drawing outside BeginDrawing");
    const Drawing& drawing = OpenDrawing;
    const QRgb rgb = qRgb(colour.red, colour.green, colour.blue);
    const int left = std::max(x, 0), right = std::min(x + width, drawing.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, drawing.height);
    if (left >= right)
        return;
    for (int row = top; row < bottom; ++row) {
        QRgb* line = drawing.pixels + row * drawing.stride;
        std::fill(line + left, line + right, rgb);
    }
}

void EndDrawing()
{
    if (OpenDrawing.canvas)
        OpenDrawing.canvas->update(); // one repaint shows the whole image
    OpenDrawing = {};
}

// Text fields

bool CreateField(int number, int x, int y, int width, int height, std::u32string_view text, bool upperCase)
{
    if (!Window)
        return false;
    QLineEdit* field = upperCase ? new UpperCaseField(Window) : new QLineEdit(Window);
    field->setObjectName(WidgetName(number));
    field->installEventFilter(&PressNoter);
    QObject::connect(field, &QLineEdit::textEdited, field,
        [number] { QueueReport({ EventKind::Widget, number, EventType::TextChanged }); });
    field->setGeometry(x, y, width, height);
    field->setMaxLength(std::numeric_limits<int>::max()); // Qt's default would cut at 32767
    field->setText(ToQString(text));
    field->show();
    Fields[number] = field;
    return true;
}

std::u32string FieldText(int field)
{
    const QLineEdit* widget = Find(Fields, field);
    return widget ? widget->text().toStdU32String() : std::u32string();
}

void SetFieldText(int field, std::u32string_view text)
{
    if (QLineEdit* widget = Find(Fields, field))
        widget->setText(ToQString(text)); // setText raises textChanged only, never textEdited
}

void FitFieldFont(int field, const std::vector<std::u32string>& texts)
{
    auto* widget = dynamic_cast<UpperCaseField*>(Find(Fields, field));
    if (!widget)
        return;
    QStringList whole;
    for (const std::u32string& text : texts)
        whole.append(ToQString(text));
    if (FramePainted)
        widget->KeepWhole(whole);
    else
        FieldsToFit.emplace_back(widget, whole);
}

// Events

EventKind WaitForEvent()
{
    // One user action at a time: held input is delivered event by event until
    // one of them makes a report; only then is the window system asked for more.
    ProgramBusy = false;
    while (PendingReports.empty()) {
        if (FramePainted && !FieldsToFit.empty()) {
            FitWaitingFields();
            continue;
        }
        if (InputHeld()) {
            DeliverHeldInput();
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProgramBusy = true;
    FitWaitingFields(); // an early report finds the fields as they will stay
    CurrentReport = PendingReports.front();
    PendingReports.pop_front();
    return CurrentReport.kind;
}

bool EventWaiting()
{
    return !PendingReports.empty() || InputHeld() || !FieldsToFit.empty();
}

int EventWidget()
{
    return CurrentReport.widget;
}

EventType EventWidgetType()
{
    return CurrentReport.type;
}
