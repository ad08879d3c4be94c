// SPDX-License-Identifier: MIT
// The session bus of a bare X session. With no bus address to go by, libdbus
// starts one for the display by running dbus-launch, and it does so by forking
// the whole program: while the child starts, each page either of them writes to
// is copied, the page tables with it. These start the same command without a
// fork, so the bus connection can be made beside the rest of the start-up.
#pragma once

#include <string>
#include <vector>

// True when libdbus would launch the bus: the environment has no bus address,
// the runtime folder no bus socket of the user's, the program is not set-user-ID
// and there is an X display to launch the bus for.
bool SessionBusNeedsLaunch();

// The environment as it is now, for the launch: read on the main thread before
// the QApplication constructor, which changes the environment as it runs.
std::vector<std::string> EnvironmentForBusLaunch();

// Where libdbus runs dbus-launch from; only when that cannot be run does it look
// for dbus-launch on the search path.
inline constexpr char InstalledDbusLaunch[] = "/usr/bin/dbus-launch";

// Runs `dbus-launch --autolaunch MACHINE-ID --binary-syntax --close-stderr`, as
// libdbus does, from the given path or else from the search path, and returns
// the address of the display's bus (the one running, or one just started), or ""
// when that fails. Safe on any thread.
std::string LaunchSessionBus(
    const std::vector<std::string>& environment, const char* program = InstalledDbusLaunch);
