#pragma once

#include <QApplication>

namespace paneltest {

/// The test process's QApplication, made on first use (tests run with QT_QPA_PLATFORM=offscreen) and kept until
/// the process ends: Qt allows one per process.
inline QApplication& PanelApplication()
{
    static int argc = 1;
    static char name[] = "panel_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics may go first at exit, and an application outliving them crashes.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace paneltest
