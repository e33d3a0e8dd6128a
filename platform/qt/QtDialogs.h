#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

namespace platform_qt {

/// The platform's filter text "popis|maska|…" as Qt's name filters "popis (maska maska)".
QStringList ToQtNameFilters(const std::string& filter);
/// The same as one text, the filters separated by ";;" ("Popis (*.txt *.csv);;Vše (*.*)").
QString ToQtFilterText(const std::string& filter);

/**
 * The standard dialogs on Qt's own (non-native) dialogs, so they look alike everywhere, work under the offscreen
 * platform and tests can drive them: QFileDialog for opening, saving (default extension, overwrite prompt unless
 * switched off) and picking a folder (its "new folder" button creates folders), QFontDialog and QColorDialog.
 * Main thread only.
 */
class QtDialogs : public platform::StandardDialogs
{
public:
    std::optional<std::string> OpenFile(const platform::FileDialogRequest& request) override;
    std::optional<std::vector<std::string>> OpenFiles(const platform::FileDialogRequest& request) override;
    std::optional<std::string> SaveFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) override;
    std::optional<platform::FontChoice> PickFont(const platform::FontChoice& initial) override;
    std::optional<std::int32_t> PickColor(std::int32_t initial) override;
};

} // namespace platform_qt
