// SPDX-License-Identifier: MIT
// Times how long a program takes from exec to showing the grid of its last canvas.
//
// For each run the probe forks and execs the program, waits for the X server to
// report the program's window mapped (by title and _NET_WM_PID, on the root or in
// a window manager's frame), then reads a row and a column of pixels across the
// last canvas (client position 376, 172) about once a millisecond, until all its
// grid lines show grey on white. It
// notes the CPU time the program has used by then, waits a moment, reads the
// peak resident memory (VmHWM), sends the window manager's close message and
// waits for the exit. The programs of one batch run alternately, each round in
// a different order, so that drifts of the machine hit them all alike.
//
// Usage: startup_probe [--runs N] [--warmup N] [--settle MS] [--label TEXT]
//                      [--goal RATIO] [--memory-goal RATIO]
//                      NAME:TITLE:PATH ... NAME:TITLE:PATH
// Every program is measured against the last one (the floor); the goals are the
// highest ratios of start-up time and of peak memory that count as met. One
// markdown table row per measure goes to standard output, one line per run to
// stderr. A ratio is the median of the rounds' ratios. The child learns the moment of its exec from
// STARTUP_PROBE_EXEC_NS (CLOCK_MONOTONIC, nanoseconds), for a timing shim preloaded into it.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the last canvas (glyph 7) sits in the window's client area, and its grid.
constexpr int CanvasLeft = 376, CanvasTop = 172;
constexpr int CanvasWidth = 122, CanvasHeight = 162;
constexpr std::uint32_t GridRgb = 0x7f7f7f, WhiteRgb = 0xffffff;

struct Program {
    std::string name, title, path;
    std::vector<double> startMs;
    std::vector<double> peakKb;
    std::vector<double> cpuMs;
};

struct Options {
    int runs = 12;
    int warmup = 1;
    int settleMs = 200;
    std::string label = "Xvfb";
    double goal = 1.05;
    double memoryGoal = 1.05;
};

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> Owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    auto reply = Owned(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Display {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0, utf8String = 0, netWmPid = 0, wmProtocols = 0, wmDeleteWindow = 0;
};

std::optional<std::string> TextProperty(const Display& display, xcb_window_t window, xcb_atom_t property)
{
    auto reply = Owned(xcb_get_property_reply(display.connection,
        xcb_get_property(display.connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply || reply->format != 8)
        return std::nullopt;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<std::uint32_t> CardinalProperty(
    const Display& display, xcb_window_t window, xcb_atom_t property)
{
    auto reply = Owned(xcb_get_property_reply(display.connection,
        xcb_get_property(display.connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Whether the window has the program's title and, where it says, process.
bool IsProgramWindow(const Display& display, xcb_window_t window, const std::string& title, pid_t pid)
{
    auto name = TextProperty(display, window, display.netWmName);
    if (!name)
        name = TextProperty(display, window, XCB_ATOM_WM_NAME);
    if (!name || *name != title)
        return false;
    const auto owner = CardinalProperty(display, window, display.netWmPid);
    return !owner || *owner == static_cast<std::uint32_t>(pid);
}

// The program's window among a newly mapped top-level window and what it holds:
// the window itself on a bare server, inside its frame under a window manager.
// Asked once for each window mapped on the root, never by polling.
xcb_window_t FindWindow(
    const Display& display, xcb_window_t mapped, const std::string& title, pid_t pid, int depth)
{
    if (IsProgramWindow(display, mapped, title, pid))
        return mapped;
    if (depth >= 3)
        return 0;
    auto tree = Owned(
        xcb_query_tree_reply(display.connection, xcb_query_tree(display.connection, mapped), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        if (const xcb_window_t found = FindWindow(display, children[i], title, pid, depth + 1))
            return found;
    return 0;
}

// Waits up to the timeout for the X server's next event, which it returns; null
// when none came.
ReplyPointer<xcb_generic_event_t> NextEvent(const Display& display, std::chrono::milliseconds timeout)
{
    if (xcb_generic_event_t* event = xcb_poll_for_event(display.connection))
        return Owned(event);
    pollfd descriptor { xcb_get_file_descriptor(display.connection), POLLIN, 0 };
    poll(&descriptor, 1, static_cast<int>(timeout.count()));
    return Owned(xcb_poll_for_event(display.connection));
}

// The pixels of a strip of the window as 0xRRGGBB, or nothing while the window
// cannot be read (not mapped yet, say).
std::optional<std::vector<std::uint32_t>> ReadPixels(
    const Display& display, xcb_window_t window, int x, int y, int width, int height)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = Owned(xcb_get_image_reply(display.connection,
        xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
            static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height), ~0u),
        &error));
    std::free(error);
    if (!reply)
        return std::nullopt;
    const int length = xcb_get_image_data_length(reply.get());
    if (length < width * height * 4)
        return std::nullopt; // only 24-bit colour in 32-bit pixels is read
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t value;
        std::memcpy(&value, data + 4 * i, 4);
        pixels[i] = value & 0xffffff; // grey and white read the same in any channel order
    }
    return pixels;
}

// The scale the programs run at (QT_SCALE_FACTOR, which they inherit): a whole
// number of device pixels to the window's pixel.
int Scale()
{
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::max(1, std::atoi(factor)) : 1;
}

// A row through the canvas at y = 10 and a column at x = 10: grey exactly at the
// grid lines (every 20 pixels), white at the cell centres beside them. At a
// scale, each of the window's pixels is read at its first device pixel.
bool GridShown(const Display& display, xcb_window_t window)
{
    static const int scale = Scale();
    const auto row
        = ReadPixels(display, window, scale * CanvasLeft, scale * (CanvasTop + 10), scale * CanvasWidth, 1);
    if (!row)
        return false;
    for (int x = 0; x <= 120; x += 10)
        if ((*row)[static_cast<std::size_t>(scale * x)] != (x % 20 == 0 ? GridRgb : WhiteRgb))
            return false;
    const auto column
        = ReadPixels(display, window, scale * (CanvasLeft + 10), scale * CanvasTop, 1, scale * CanvasHeight);
    if (!column)
        return false;
    for (int y = 0; y <= 160; y += 10)
        if ((*column)[static_cast<std::size_t>(scale * y)] != (y % 20 == 0 ? GridRgb : WhiteRgb))
            return false;
    return true;
}

// CPU time of all the program's threads so far, from the scheduler's own
// nanosecond count (the tick-based counters are far too coarse here).
double CpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* folder = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double nanoseconds = 0;
            if (stat >> nanoseconds)
                total += nanoseconds;
        }
        closedir(folder);
    }
    return total / 1e6;
}

double PeakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return NAN;
}

void SendClose(const Display& display, xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = display.wmProtocols;
    message.data.data32[0] = display.wmDeleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(
        display.connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(display.connection);
}

// Waits up to the timeout for the child to end; kills it after that. Its exit status.
int Reap(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto until = Clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0)
            return -1;
        if (Clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A run without figures still holds its place, so that the runs of one round
// stay side by side.
void NoteMissed(Program& program, bool keep)
{
    if (keep) {
        program.startMs.push_back(NAN);
        program.cpuMs.push_back(NAN);
        program.peakKb.push_back(NAN);
    }
}

// One start of the program; false when its grid never showed.
bool MeasureOnce(const Display& display, Program& program, const Options& options, bool keep)
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::string execNs = std::to_string(std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec);
        setenv("STARTUP_PROBE_EXEC_NS", execNs.c_str(), 1);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        std::perror(program.path.c_str());
        std::_Exit(127);
    }

    // Until the window maps the probe only waits for the X server's word of it
    // (the root's children reported by SubstructureNotify, selected in main);
    // then it reads the window's pixels about once a millisecond.
    const auto giveUp = start + std::chrono::seconds(20);
    xcb_window_t window = 0;
    std::optional<double> shownMs;
    double cpuMs = 0;
    while (Clock::now() < giveUp) {
        if (!window) {
            while (auto event = NextEvent(display, std::chrono::milliseconds(window ? 0 : 5))) {
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (map->event == display.root && !window)
                    window = FindWindow(display, map->window, program.title, pid, 0);
            }
        }
        if (window && GridShown(display, window)) {
            shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            cpuMs = CpuMs(pid);
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its grid showed\n", program.name.c_str());
            NoteMissed(program, keep);
            return false;
        }
        if (window)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!shownMs) {
        std::fprintf(stderr, "%s: the grid of the last canvas never showed\n", program.name.c_str());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        NoteMissed(program, keep);
        return false;
    }

    // Whatever the program does right after its first frame counts towards its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    const double peakKb = PeakResidentKb(pid);
    SendClose(display, window);
    const int status = Reap(pid, std::chrono::seconds(5));
    std::fprintf(stderr, "%-10s %s start %.2f ms  CPU %.2f ms  VmHWM %.0f kB  exit %d\n",
        program.name.c_str(), keep ? "run   " : "warmup", *shownMs, cpuMs, peakKb, status);
    if (keep) {
        program.startMs.push_back(*shownMs);
        program.cpuMs.push_back(cpuMs);
        program.peakKb.push_back(peakKb);
    }
    return status == 0;
}

struct Summary {
    double median, low, high;
};

// Of the runs that gave figures.
Summary Summarise(std::vector<double> values)
{
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    if (values.empty())
        return { NAN, NAN, NAN };
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.front(), values.back() };
}

// The median of each round's ratio: the runs of one round meet the same state
// of the machine, so its drifts cancel out of the ratio.
double PairedRatio(const std::vector<double>& subject, const std::vector<double>& floor)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size() && i < floor.size(); ++i)
        ratios.push_back(subject[i] / floor[i]); // NaN where either run gave none
    return Summarise(ratios).median;
}

std::string Cell(const Summary& s, int decimals)
{
    char text[96];
    std::snprintf(
        text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.low, decimals, s.high);
    return text;
}

void PrintRow(const std::string& what, const std::vector<double>& subject, const std::vector<double>& floor,
    int decimals, double goalRatio)
{
    const Summary a = Summarise(subject), b = Summarise(floor);
    const double ratio = PairedRatio(subject, floor);
    char goal[32] = "-";
    if (goalRatio > 0)
        std::snprintf(goal, sizeof goal, "ratio <= %.2f", goalRatio);
    std::printf("| %s | %s | %s | %.2f | %s | %s |\n", what.c_str(), Cell(a, decimals).c_str(),
        Cell(b, decimals).c_str(), ratio, goal,
        goalRatio <= 0           ? "-"
            : ratio <= goalRatio ? "yes"
                                 : "no");
}

std::optional<Program> ParseProgram(const std::string& text)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    Program program;
    program.name = text.substr(0, first);
    program.title = text.substr(first + 1, second - first - 1);
    program.path = text.substr(second + 1);
    return program;
}

int Usage()
{
    std::fprintf(stderr,
        "usage: startup_probe [--runs N] [--warmup N] [--settle MS] [--label TEXT] [--goal RATIO] "
        "[--memory-goal RATIO] NAME:TITLE:PATH ... NAME:TITLE:PATH\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--runs" && hasValue)
            options.runs = std::atoi(argv[++i]);
        else if (argument == "--warmup" && hasValue)
            options.warmup = std::atoi(argv[++i]);
        else if (argument == "--settle" && hasValue)
            options.settleMs = std::atoi(argv[++i]);
        else if (argument == "--label" && hasValue)
            options.label = argv[++i];
        else if (argument == "--goal" && hasValue)
            options.goal = std::atof(argv[++i]);
        else if (argument == "--memory-goal" && hasValue)
            options.memoryGoal = std::atof(argv[++i]);
        else if (auto program = ParseProgram(argument))
            programs.push_back(std::move(*program));
        else
            return Usage();
    }
    if (programs.size() < 2 || options.runs < 1)
        return Usage();

    Display display;
    int screenNumber = 0;
    display.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "startup_probe: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    display.root = screens.data->root;
    if (screens.data->root_depth != 24) {
        std::fprintf(stderr, "startup_probe: needs a 24-bit screen (Xvfb -screen 0 WxHx24)\n");
        return 1;
    }
    display.netWmName = InternAtom(display.connection, "_NET_WM_NAME");
    display.utf8String = InternAtom(display.connection, "UTF8_STRING");
    display.netWmPid = InternAtom(display.connection, "_NET_WM_PID");
    display.wmProtocols = InternAtom(display.connection, "WM_PROTOCOLS");
    display.wmDeleteWindow = InternAtom(display.connection, "WM_DELETE_WINDOW");
    // Every window mapped on the root (a program's own, or the frame a window
    // manager gives it) is reported.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(display.connection);

    // Alternating, and rotating which goes first every round, so that no
    // program always inherits another's warm caches.
    bool ok = true;
    const std::size_t count = programs.size();
    for (int round = 0; round < options.warmup + options.runs; ++round) {
        const bool keep = round >= options.warmup;
        for (std::size_t k = 0; k < count; ++k)
            ok = MeasureOnce(display, programs[(static_cast<std::size_t>(round) + k) % count], options, keep)
                && ok;
    }
    xcb_disconnect(display.connection);
    for (const Program& program : programs)
        if (std::isnan(Summarise(program.startMs).median))
            return 1;

    // With one program against the floor the rows need no name.
    const Program& floor = programs.back();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Program& subject = programs[i];
        const std::string who = count > 2 ? subject.name + ", " : "";
        const std::string runs = std::to_string(subject.startMs.size()) + " runs";
        PrintRow(who + "start-up to the last grid, " + options.label + ", " + runs + " (ms)", subject.startMs,
            floor.startMs, 1, options.goal);
        PrintRow(who + "CPU time of the program until that frame, " + options.label + " (ms)", subject.cpuMs,
            floor.cpuMs, 1, 0);
        PrintRow(who + "peak resident memory, " + options.label + " (VmHWM, kB)", subject.peakKb,
            floor.peakKb, 0, options.memoryGoal);
    }
    return ok ? 0 : 1;
}
