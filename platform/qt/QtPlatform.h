#pragma once

namespace platform_qt {

class GuiApplication;

/**
 * Installs the Qt forms of the platform services on the running GuiApplication: the application object
 * (QtApplication, which delivers the platform queue through the Qt loop), the notifier, timers, standard
 * dialogs, the busy cursor and the windows of form devices. The program calls it once, right after it made
 * the GuiApplication and before it creates the world.
 */
void InstallQtPlatform(GuiApplication& application);

/// Shows Qt's override wait cursor while a platform::BusyCursor scope is open.
void InstallQtBusyCursor();

} // namespace platform_qt
