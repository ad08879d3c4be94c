// SPDX-License-Identifier: MIT
// The display's session bus is launched only where libdbus would launch one, with
// the command it would run, and a launch that goes wrong gives no address.
#include "session_bus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The variables the launch looks at, set for one test and put back after it.
class Environment {
public:
    // The values are copied into strings at once, since the pointers getenv returns may not
    // outlive a later setenv or unsetenv. A variable that is unset gets no entry, while one set to
    // an empty string gets an entry with an empty value.
    Environment()
    {
        for (const char* name : Names)
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
    }
    // Unsets the names first, because a variable the test added has no entry in saved: with
    // DISPLAY unset before and ":5" set by the test, restoring alone would leave ":5" to the next
    // test.
    ~Environment()
    {
        for (const char* name : Names)
            unsetenv(name);
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    // The values are lost for good unless an Environment already holds them, so one has to be
    // constructed first.
    static void Clear()
    {
        for (const char* name : Names)
            unsetenv(name);
    }

private:
    // A variable that a test sets has to be listed here, or it stays set for the tests after it.
    static constexpr const char* Names[]
        = { "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR", "PATH", "DESKTOP_STARTUP_ID" };
    std::vector<std::pair<std::string, std::string>> saved;
};

// A listening socket at a path, as a user's bus has in the runtime folder.
class Socket {
public:
    // A failure throws nothing and shows only in listening, which the caller has to check before
    // relying on the socket.
    explicit Socket(const QString& path)
        : descriptor(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // The name must leave at least one byte of sun_path over; address starts zeroed, so that
        // byte ends the string. With the 108 bytes Linux has there, a name of 107 bytes passes and
        // one of 108 is refused.
        if (descriptor < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        listening = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && listen(descriptor, 1) == 0;
    }
    // A copy would close the same descriptor a second time.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    // Closing leaves the socket's file in place; it goes with the temporary folder.
    ~Socket()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    bool listening = false;

private:
    int descriptor;
};

// Takes the first file whose first line has exactly 32 characters. A file that is missing or has a
// line of another length is passed over, and an empty result means that neither file served.
std::string MachineIdOfThisMachine()
{
    for (const char* path : { "/var/lib/dbus/machine-id", "/etc/machine-id" }) {
        std::string id;
        if (std::getline(std::ifstream(path), id) && id.size() == 32)
            return id;
    }
    return {};
}

// A shell script the owner may run.
bool WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    // The steps stop at the first that fails. The file is closed on return, which writes out what
    // is still buffered before the script can be run.
    return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n" + body + "\n") > 0
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class SessionBusTest : public QObject {
    Q_OBJECT

private slots:
    void launchIsNeededWithoutABus_data();
    void launchIsNeededWithoutABus();
    void launchRunsDbusLaunchAndReadsTheAddress_data();
    void launchRunsDbusLaunchAndReadsTheAddress();
    void failedLaunchGivesNoAddress_data();
    void failedLaunchGivesNoAddress();
    void startUpNoticeIsNotPassedOn();
};

// A null QByteArray means the variable stays unset, and QByteArray("") means it is set but empty.
// The two have rows of their own, and both count as having no bus or no display.
void SessionBusTest::launchIsNeededWithoutABus_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("inRuntimeFolder"); // "socket", "socket of another user", "file" or ""
    QTest::addColumn<bool>("needed");

    QTest::newRow("a bare X session") << QByteArray() << QByteArray(":5") << QString() << true;
    QTest::newRow("an empty address") << QByteArray("") << QByteArray(":5") << QString() << true;
    QTest::newRow("a bus address") << QByteArray("unix:path=/nowhere") << QByteArray(":5") << QString()
                                   << false;
    QTest::newRow("no X display") << QByteArray() << QByteArray() << QString() << false;
    QTest::newRow("an empty X display") << QByteArray() << QByteArray("") << QString() << false;
    QTest::newRow("the user's bus socket")
        << QByteArray() << QByteArray(":5") << QStringLiteral("socket") << false;
    QTest::newRow("another user's bus socket")
        << QByteArray() << QByteArray(":5") << QStringLiteral("socket of another user") << true;
    QTest::newRow("a file that is no socket")
        << QByteArray() << QByteArray(":5") << QStringLiteral("file") << true;
}

void SessionBusTest::launchIsNeededWithoutABus()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, display);
    QFETCH(QString, inRuntimeFolder);
    QFETCH(bool, needed);

    // Made before anything is changed, so that the variables are also put back when a QVERIFY or
    // QSKIP below leaves the function early.
    const Environment restore;
    Environment::Clear();
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    const QString bus = runtime.filePath(QStringLiteral("bus"));
    // Declared outside the if, so that the socket is still listening when SessionBusNeedsLaunch is
    // called.
    std::optional<Socket> socket;
    if (inRuntimeFolder.startsWith(QLatin1String("socket"))) {
        socket.emplace(bus);
        QVERIFY(socket->listening);
    }
    // The superuser gives the socket to user 65534; anyone else tries user 0, which the system
    // normally refuses, and the row is skipped. The -1 leaves the group as it is.
    if (inRuntimeFolder == QLatin1String("socket of another user")
        && chown(bus.toLocal8Bit().constData(), getuid() == 0 ? 65534 : 0, -1) != 0)
        QSKIP("only the superuser can give the socket to another user");
    if (inRuntimeFolder == QLatin1String("file")) {
        QFile file(bus);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Tests isNull and not isEmpty, or the rows with an empty value would leave the variable
    // unset.
    if (!address.isNull())
        setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    if (!display.isNull())
        setenv("DISPLAY", display.constData(), 1);

    QCOMPARE(SessionBusNeedsLaunch(), needed);
}

// A stand-in for dbus-launch that notes its arguments, its input and one
// variable of its environment, and answers in dbus-launch's binary syntax. It is
// either the installed one, with a decoy that answers nothing first on the search
// path, or, with nothing at the installed path, the first on the search path.
void SessionBusTest::launchRunsDbusLaunchAndReadsTheAddress_data()
{
    QTest::addColumn<bool>("installed");

    QTest::newRow("the installed one, not the one on the search path") << true;
    QTest::newRow("the one on the search path when none is installed") << false;
}

void SessionBusTest::launchRunsDbusLaunchAndReadsTheAddress()
{
    QFETCH(bool, installed);

    // The ID is part of the arguments expected below, so without one there is nothing to compare
    // with.
    const std::string machineId = MachineIdOfThisMachine();
    if (machineId.empty())
        QSKIP("this machine has no machine ID, without which libdbus launches no bus either");
    const Environment restore;
    QTemporaryDir bin, searched;
    QVERIFY(bin.isValid() && searched.isValid());
    const QString notes = bin.filePath(QStringLiteral("notes"));
    const QString standIn = bin.filePath(QStringLiteral("dbus-launch"));
    QVERIFY(WriteScript(standIn,
        "{ echo \"$*\"; echo \"mark=$DOTWRIGHT_MARK\"; cat; echo end; } >'" + notes.toLocal8Bit()
            + "'\n"
              "printf 'unix:path=/tmp/dbus-test,guid=0123\\000\\001\\002\\003\\004'"));
    QVERIFY(WriteScript(searched.filePath(QStringLiteral("dbus-launch")), "exit 1"));
    setenv("PATH", (installed ? searched : bin).path().toLocal8Bit().constData(), 1);
    const QByteArray program
        = installed ? standIn.toLocal8Bit() : bin.filePath(QStringLiteral("none")).toLocal8Bit();

    const std::string address
        = LaunchSessionBus({ "DOTWRIGHT_MARK=given", "PATH=/nowhere" }, program.constData());

    QCOMPARE(QString::fromStdString(address), QStringLiteral("unix:path=/tmp/dbus-test,guid=0123"));
    QFile noted(notes);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    // The notes end with a line end, so splitting them gives one more, empty entry after "end".
    QCOMPARE(QString::fromUtf8(noted.readAll()).split(QLatin1Char('\n')),
        QStringList({ QStringLiteral("--autolaunch %1 --binary-syntax --close-stderr")
                          .arg(QString::fromStdString(machineId)),
            QStringLiteral("mark=given"), QStringLiteral("end"), QString() }));
}

// The rows that fail or are killed print a complete, null-terminated address first, so it is the
// way the process ended that must rule the address out. In the row after them the process ends
// well, but the null byte is missing.
void SessionBusTest::failedLaunchGivesNoAddress_data()
{
    QTest::addColumn<QByteArray>("script"); // "" for no dbus-launch at all

    QTest::newRow("no dbus-launch") << QByteArray();
    QTest::newRow("it fails") << QByteArray("printf 'unix:path=/tmp/x\\000'; exit 1");
    QTest::newRow("it is killed") << QByteArray("printf 'unix:path=/tmp/x\\000'; kill -9 $$");
    QTest::newRow("it ends the address nowhere") << QByteArray("printf 'unix:path=/tmp/x'");
    QTest::newRow("it says nothing") << QByteArray("exit 0");
}

void SessionBusTest::failedLaunchGivesNoAddress()
{
    QFETCH(QByteArray, script);

    const Environment restore;
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (!script.isEmpty())
        QVERIFY(WriteScript(bin.filePath(QStringLiteral("dbus-launch")), script));
    // Replaces the whole search path, so that a real dbus-launch on the machine cannot be found in
    // place of the script.
    setenv("PATH", bin.path().toLocal8Bit().constData(), 1);
    const QByteArray notInstalled = bin.filePath(QStringLiteral("none")).toLocal8Bit();

    QCOMPARE(QString::fromStdString(LaunchSessionBus({}, notInstalled.constData())), QString());
}

void SessionBusTest::startUpNoticeIsNotPassedOn()
{
    const Environment restore;
    setenv("DESKTOP_STARTUP_ID", "dotwright-test_TIME1", 1);
    setenv("DISPLAY", ":5", 1);

    const std::vector<std::string> environment = EnvironmentForBusLaunch();

    // Shows that the list does carry the environment; the check below would also pass on an empty
    // list.
    QVERIFY(std::find(environment.begin(), environment.end(), "DISPLAY=:5") != environment.end());
    // Comparing rfind from position 0 with 0 matches the text at the start of an entry alone, not
    // inside another variable's value.
    QVERIFY(std::none_of(environment.begin(), environment.end(),
        [](const std::string& entry) { return entry.rfind("DESKTOP_STARTUP_ID=", 0) == 0; }));
}

// Runs without a GUI application, so the test itself needs no display while it changes DISPLAY.
QTEST_GUILESS_MAIN(SessionBusTest)
#include "tst_sessionbus.moc"
