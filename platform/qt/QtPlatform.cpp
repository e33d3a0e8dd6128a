/*
 * Hands the Qt implementations to the platform's install functions, which take over the
 * application, notifier, timer and dialog objects. The busy cursor is a callback instead, which
 * looks the application up at each call and so keeps no reference to one.
 */
#include "platform/qt/QtPlatform.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtTimers.h"
#include "platform/qt/UserCancel.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform_qt {

void InstallQtBusyCursor()
{
    platform::InstallBusyCursorDisplay([](bool busy) {
        // Override cursors need a QGuiApplication; with a plain QCoreApplication, or none, the
        // callback does nothing.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so each call with true needs its own call with false.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

bool InstallQtTranslations(GuiApplication& application)
{
    // The application frees the translator with itself.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void InstallQtPlatform(GuiApplication& application)
{
    platform::InstallApplication(std::make_unique<QtApplication>(application));
    platform::InstallNotifier(std::make_unique<QtNotifier>());
    platform::InstallTimers(std::make_unique<QtTimerService>());
    platform::InstallDialogs(std::make_unique<QtDialogs>());
    InstallQtBusyCursor();
    InstallFormWindows();
    InstallUserInputPoll();
    // The result is dropped: without the Czech texts the program still starts.
    InstallQtTranslations(application);
}

} // namespace platform_qt
