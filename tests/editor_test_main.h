// SPDX-License-Identifier: MIT
// The main of the tests that run the editor: the application is made by the
// toolkit's start, in the program's own order, and not by the test beforehand,
// so that what the start sets up depends on that order here as it does in the
// program. The start made here holds the application across the editor's runs.
#pragma once

#include "editor.h"
#include "toolkit.h"

#include <QTest>

#define DOTWRIGHT_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        StartEditorToolkit();                                                                                \
        int status = 0;                                                                                      \
        {                                                                                                    \
            TestObject test;                                                                                 \
            status = QTest::qExec(&test, argc, argv);                                                        \
        }                                                                                                    \
        EndToolkit();                                                                                        \
        return status;                                                                                       \
    }
