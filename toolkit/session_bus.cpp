// SPDX-License-Identifier: MIT
// The display's session bus, launched with posix_spawn: the child shares the
// program's memory until it runs dbus-launch, so nothing is copied.
#include "session_bus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// The machine's ID as libdbus reads it: D-Bus's own file first, then the system's.
// (Read with stdio: the first C++ file stream would set up the C++ locales, about
// 300 kB of the program's peak memory.)
std::string MachineId()
{
    for (const char* path : { "/var/lib/dbus/machine-id", "/etc/machine-id" }) {
        char line[64] = {};
        FILE* file = std::fopen(path, "re");
        if (!file)
            continue;
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        const std::string id(line, std::strcspn(line, "\n"));
        if (read && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
            return id;
    }
    return {};
}

// The bus address from dbus-launch's binary output: the address, a NUL, then the
// bus's process and window IDs.
std::string AddressFrom(const std::string& output)
{
    const size_t end = output.find('\0');
    return end == std::string::npos ? std::string() : output.substr(0, end);
}

} // namespace

bool SessionBusNeedsLaunch()
{
    if (Set("DBUS_SESSION_BUS_ADDRESS") || !Set("DISPLAY") || getauxval(AT_SECURE))
        return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat socket;
        if (stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode)
            && socket.st_uid == getuid())
            return false;
    }
    return true;
}

// Less the start-up notice, which Qt takes out of the environment for the window:
// libdbus, launching from the first show(), passes on the environment without it.
std::vector<std::string> EnvironmentForBusLaunch()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "DESKTOP_STARTUP_ID=", 19) != 0)
            environment.emplace_back(*entry);
    return environment;
}

std::string LaunchSessionBus(const std::vector<std::string>& environment, const char* program)
{
    std::string id = MachineId();
    if (id.empty())
        return {};
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char name[] = "dbus-launch", autolaunch[] = "--autolaunch", binary[] = "--binary-syntax",
         closeStderr[] = "--close-stderr";
    char* argv[] = { name, autolaunch, id.data(), binary, closeStderr, nullptr };

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__)
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    pid_t child = 0;
    const bool started = posix_spawn(&child, program, &actions, nullptr, argv, envp.data()) == 0
        || posix_spawnp(&child, name, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);

    std::string text;
    if (started) {
        char buffer[512];
        for (;;) {
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got > 0 && text.size() < 4096)
                text.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || (got < 0 && errno != EINTR))
                break;
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text.clear();
    }
    close(output[0]);
    return AddressFrom(text);
}
