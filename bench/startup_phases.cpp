// SPDX-License-Identifier: MIT
// A timing shim, preloaded into a Qt program, that notes when its start-up
// phases begin and end.
//
// It stands in for a few exported functions of Qt and fontconfig under
// their linker names, calls the real ones, and notes the entry and return of
// the first call on the main thread: the QApplication constructor, the window
// icon (from the first QIcon to setWindowIcon), the first accessibility update
// (which sets up the accessibility bridge and its session bus connection), the
// first line edit (whose text layout sets up the fonts), FcInit, the first
// turn of the event loop and the first flush of the window's image. It appends
// one line per process, in milliseconds since the exec (STARTUP_PROBE_EXEC_NS,
// set by startup_probe), to the file STARTUP_PHASES_LOG; run_bench.sh turns
// the lines into a table. No Qt header is needed: only names and calls.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ExecMs = 0;
double MainMs = -1; // the shim's constructor runs right before main

struct Phase {
    const char* name;
    double begin = -1, end = -1;
};
enum PhaseIndex {
    Application,
    Icon,
    Accessibility,
    FirstField,
    FontconfigInit,
    EventLoop,
    FirstFlush,
    PhaseCount
};
Phase Phases[PhaseCount] = { { "qapplication" }, { "icon" }, { "accessibility" }, { "first-field" },
    { "fcinit" }, { "event-loop" }, { "first-flush" } };
bool Written = false;

// Notes the entry of the first call on the main thread; true when this is it.
bool Enter(PhaseIndex index)
{
    Phase& phase = Phases[index];
    if (phase.begin >= 0 || syscall(SYS_gettid) != getpid())
        return false;
    phase.begin = Now() - ExecMs;
    return true;
}

void Leave(PhaseIndex index, bool first)
{
    if (first)
        Phases[index].end = Now() - ExecMs;
}

void WriteLine()
{
    const char* path = std::getenv("STARTUP_PHASES_LOG");
    FILE* file = path && !Written ? std::fopen(path, "a") : nullptr;
    if (!file)
        return;
    Written = true;
    char name[64] = "?";
    if (FILE* comm = std::fopen("/proc/self/comm", "r")) {
        if (std::fscanf(comm, "%63s", name) != 1)
            name[0] = '?', name[1] = '\0';
        std::fclose(comm);
    }
    std::fprintf(file, "%s main %.2f", name, MainMs);
    for (const Phase& phase : Phases)
        std::fprintf(file, " %s %.2f %.2f", phase.name, phase.begin, phase.end);
    std::fprintf(file, "\n");
    std::fclose(file);
}

__attribute__((constructor)) void NoteMain()
{
    if (const char* exec = std::getenv("STARTUP_PROBE_EXEC_NS"))
        ExecMs = std::atof(exec) / 1e6;
    MainMs = Now() - ExecMs;
}

__attribute__((destructor)) void NoteEnd()
{
    WriteLine(); // when nothing was ever flushed
}

template <typename Function> Function Real(const char* symbol)
{
    static_assert(sizeof(Function) == sizeof(void*));
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Times the first call of a real function that returns nothing.
template <typename... Arguments>
void Timed(PhaseIndex index, void (*real)(Arguments...), Arguments... arguments)
{
    const bool first = Enter(index);
    real(arguments...);
    Leave(index, first);
}

// The real function behind a stand-in, looked up once by its linker name.
#define REAL(symbol, ...) static const auto real = Real<void (*)(__VA_ARGS__)>(#symbol)

} // namespace

// Constructors and member functions take the object as their first argument.
extern "C" {

// QApplication::QApplication(int&, char**, int)
void _ZN12QApplicationC1ERiPPci(void* self, int* argc, char** argv, int flags)
{
    REAL(_ZN12QApplicationC1ERiPPci, void*, int*, char**, int);
    Timed(Application, real, self, argc, argv, flags);
}

// QIcon::QIcon(), the start of the icon
void _ZN5QIconC1Ev(void* self)
{
    static const auto real = Real<void (*)(void*)>("_ZN5QIconC1Ev");
    if (Phases[Icon].begin < 0 && Phases[Application].end >= 0)
        Enter(Icon);
    real(self);
}

// QWidget::setWindowIcon(const QIcon&), its end
void _ZN7QWidget13setWindowIconERK5QIcon(void* self, const void* icon)
{
    static const auto real = Real<void (*)(void*, const void*)>("_ZN7QWidget13setWindowIconERK5QIcon");
    real(self, icon);
    if (Phases[Icon].begin >= 0 && Phases[Icon].end < 0)
        Leave(Icon, true);
}

// static void QAccessible::updateAccessibility(QAccessibleEvent*)
void _ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent(void* event)
{
    REAL(_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent, void*);
    Timed(Accessibility, real, event);
}

// QLineEdit::QLineEdit(QWidget*) and (const QString&, QWidget*), complete and base object
void _ZN9QLineEditC1EP7QWidget(void* self, void* parent)
{
    REAL(_ZN9QLineEditC1EP7QWidget, void*, void*);
    Timed(FirstField, real, self, parent);
}
void _ZN9QLineEditC2EP7QWidget(void* self, void* parent)
{
    REAL(_ZN9QLineEditC2EP7QWidget, void*, void*);
    Timed(FirstField, real, self, parent);
}
void _ZN9QLineEditC1ERK7QStringP7QWidget(void* self, const void* text, void* parent)
{
    REAL(_ZN9QLineEditC1ERK7QStringP7QWidget, void*, const void*, void*);
    Timed(FirstField, real, self, text, parent);
}
void _ZN9QLineEditC2ERK7QStringP7QWidget(void* self, const void* text, void* parent)
{
    REAL(_ZN9QLineEditC2ERK7QStringP7QWidget, void*, const void*, void*);
    Timed(FirstField, real, self, text, parent);
}

// FcBool FcInit(void)
int FcInit()
{
    static const auto real = Real<int (*)()>("FcInit");
    const bool first = Enter(FontconfigInit);
    const int done = real();
    Leave(FontconfigInit, first);
    return done;
}

// static void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags)
void _ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE(int flags)
{
    REAL(_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE, int);
    Timed(EventLoop, real, flags);
}

// static int QApplication::exec(), the floor's loop
int _ZN12QApplication4execEv()
{
    static const auto real = Real<int (*)()>("_ZN12QApplication4execEv");
    Enter(EventLoop);
    return real();
}

// QBackingStore::flush(const QRegion&, QWindow*, const QPoint&): the window's
// image goes to the window system.
void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(
    void* self, const void* region, void* window, const void* offset)
{
    REAL(_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint, void*, const void*, void*, const void*);
    const bool first = Enter(FirstFlush);
    real(self, region, window, offset);
    Leave(FirstFlush, first);
    if (first)
        WriteLine();
}

} // extern "C"
