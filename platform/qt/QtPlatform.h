#pragma once

namespace platform_qt {

class GuiApplication;

/**
 * Installs the Qt forms of the platform services on the running GuiApplication: the application object
 * (QtApplication, which delivers the platform queue through the Qt loop), the notifier, timers, standard
 * dialogs, the busy cursor, the windows of form devices, the poll that lets a cancel in and Qt's Czech texts.
 * The program calls it once, right after it made the GuiApplication and before it creates the world.
 */
void InstallQtPlatform(GuiApplication& application);

/// Gives Qt's own texts (file dialogs, standard buttons, context menus) in Czech, as every text of the program
/// is: Qt's translation files of the system (Debian's qt6-translations-l10n). False, and Qt's English, when they
/// are not installed. InstallQtPlatform calls it.
bool InstallQtTranslations(GuiApplication& application);

/// Shows Qt's override wait cursor while a platform::BusyCursor scope is open.
void InstallQtBusyCursor();

} // namespace platform_qt
