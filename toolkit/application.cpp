// SPDX-License-Identifier: MIT
// The start and end of the toolkit: the application, the message filter, the
// catalogues and the accessibility factories, counted so that a test's own start
// keeps the application across the program's.
#include "toolkit_private.h"

#include "language.h"

#include <QApplication>

#include <cstdio>

namespace {

QApplication* OwnedApplication = nullptr; // null when someone else made the application
int StartsNotEnded = 0;

} // namespace

void StartToolkit(const char* programName, const char* applicationId)
{
    if (StartsNotEnded++ == 0) {
        SetProgramName(programName);
        if (!QApplication::instance()) {
            EndUnlessDescriptorMarginFree();
            InstallMessageFilter();
            BeginFontAndBusSetUp();
            static int argc = 1;
            static char name[64];
            std::snprintf(name, sizeof name, "%s", programName);
            static char* argv[] = { name, nullptr };
            OwnedApplication = new QApplication(argc, argv);
            QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId)); // names the desktop entry
            EndUnlessScaleUsable();
            EndAtFirstPaintUnlessDrawable();
        }
        InstallAccessibleWidgets();
        LoadCatalogues();
    }
    StartEvents();
}

void EndToolkit()
{
    FinishFontAndBusSetUp(); // when no window was opened
    DestroyWindow();
    ForgetCanvases();
    ForgetFields();
    ForgetFieldFonts();
    EndEvents();
    if (StartsNotEnded > 1) {
        --StartsNotEnded;
        return;
    }
    StartsNotEnded = 0;
    RemoveAccessibleWidgets();
    UnloadCatalogues();
    if (OwnedApplication) {
        delete OwnedApplication;
        OwnedApplication = nullptr;
        RemoveMessageFilter();
    }
}
