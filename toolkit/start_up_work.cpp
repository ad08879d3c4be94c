// SPDX-License-Identifier: MIT
// Work begun beside the QApplication constructor: waits of every Qt program's
// start that need neither the window nor the main thread.
#include "toolkit_private.h"

#include <QDBusConnection>
#include <QThread>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <vector>

namespace {

// Two waits of every Qt program's start need neither the window nor the main
// thread, so they run beside the QApplication constructor: fontconfig's loading
// of its configuration and font list, which the first field's text layout would
// do, and the session bus connection, which the accessibility bridge makes at the
// first show(). Qt then finds both done. They are joined before the window is
// shown. They are QThreads, made here, so that Qt has met the main thread before
// either runs.
//
// The bus is connected to early only where the environment gives its address, as
// on a desktop. Without one libdbus launches the display's bus, and it does so by
// forking the process; that is left to the first show(), as in any Qt program,
// when no other thread of the program runs beside the fork.
std::vector<QThread*> FontAndBusThreads;

} // namespace

void BeginFontAndBusSetUp()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        FontAndBusThreads.push_back(QThread::create([] { QDBusConnection::sessionBus(); }));
    FontAndBusThreads.push_back(QThread::create([] {
        FcInit();
#if defined(__GLIBC__)
        // Loading leaves fontconfig's scratch memory free in this thread's own
        // heap, where nothing else would take it up again: it goes back now.
        malloc_trim(0);
#endif
    }));
    for (QThread* thread : FontAndBusThreads)
        thread->start();
}

void FinishFontAndBusSetUp()
{
    for (QThread* thread : FontAndBusThreads) {
        thread->wait();
        delete thread;
    }
    FontAndBusThreads.clear();
}
