// SPDX-License-Identifier: MIT
// A long seeded storm of random input on the real window, checking after each
// action what must hold (storm/storm.h tells how).
//
// DOTWRIGHT_STORM_ACTIONS (default 20000) sets the number of actions and
// DOTWRIGHT_STORM_SEED the seed; a failure names both and the action, so that
// `make storm N=<action> SEED=<seed>` replays the run up to it.
#include "editor_driver.h"
#include "editor_test_main.h"
#include "storm/storm.h"

#include <QTest>

namespace {

constexpr int DefaultActions = 20000;
constexpr quint64 DefaultSeed = 20261220;

} // namespace

class TestStorm : public QObject {
    Q_OBJECT

private slots:
    void storm()
    {
        bool valid = false;
        int actions = qEnvironmentVariableIntValue("DOTWRIGHT_STORM_ACTIONS", &valid);
        if (!valid)
            actions = DefaultActions;
        quint64 seed = qgetenv("DOTWRIGHT_STORM_SEED").toULongLong(&valid);
        if (!valid)
            seed = DefaultSeed;
        QVERIFY(actions > 0);

        Storm storm(actions, seed);
        const std::vector<EditorStep> steps = storm.Steps();
        RunEditorWith(steps);
        QCOMPARE(storm.Done(), actions);
    }
};

DOTWRIGHT_TEST_MAIN(TestStorm)
#include "tst_storm.moc"
