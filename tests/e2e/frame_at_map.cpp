// SPDX-License-Identifier: MIT
// Preloaded into the real program by first_frame.sh: when the program asks the
// X server to map its window, the window is rendered as it stands at that moment,
// which is what its first frame shows, and saved where FRAME_AT_MAP says.
//
// The X server shows a window from its map on, and the first frame the user sees
// is the one the program paints right after: it can hold only what the window
// holds when it maps. Qt maps a window with xcb_map_window, from libxcb, which
// this library stands in for and then calls.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

struct xcb_connection_t;
struct VoidCookie { // xcb_void_cookie_t
    unsigned int sequence;
};

extern "C" __attribute__((visibility("default"))) VoidCookie xcb_map_window(
    xcb_connection_t* connection, std::uint32_t window)
{
    using Map = VoidCookie (*)(xcb_connection_t*, std::uint32_t);
    static const auto real = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "xcb_map_window"));
    static bool saved = false;
    const char* path = std::getenv("FRAME_AT_MAP");
    if (path && !saved && qApp)
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->internalWinId() == window) {
                saved = widget->grab().toImage().save(QString::fromLocal8Bit(path));
                break;
            }
    return real(connection, window);
}
