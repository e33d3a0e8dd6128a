#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/** One entry of a file dialog's filter: what the user reads and the masks it stands for ("*.shp;*.dbf"). */
struct FileFilter
{
    std::string description;
    std::string masks;
    bool operator==(const FileFilter&) const = default;
};

/// The platform's filter text "popis|maska|popis|maska…" as entries; a description without a mask gets "*".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

/// The name with ".ext" added when it has no extension of its own and `defaultExtension` is set (given with or
/// without the dot).
std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExtension);

/** What an open or save dialog starts with. */
struct FileDialogRequest
{
    std::string title;
    /// "popis|maska|…" (see ParseFileFilter).
    std::string filter;
    /// 1-based index of the filter selected at start.
    int filterIndex = 1;
    std::string initialDir;
    std::string fileName;
    /// Added to a chosen name that has no extension.
    std::string defaultExtension;
    /// Save dialogs: ask before an existing file is replaced.
    bool overwritePrompt = true;
};

/** A font as the font dialog gives it; colour as a platform colour 0x00BBGGRR. */
struct FontChoice
{
    std::string name = "Arial";
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::int32_t color = 0;
    bool operator==(const FontChoice&) const = default;
};

/**
 * The standard dialogs: open and save a file, pick a folder (with new-folder creation), a font or a colour.
 * Each answers the choice, or nothing when the user cancelled. The headless implementation cancels every
 * dialog, so a program without a window never acts on a file nobody chose. Main thread only.
 */
class StandardDialogs
{
public:
    virtual ~StandardDialogs() = default;
    virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
    /// An open dialog in which the user may pick several existing files; the chosen files in the dialog's order.
    /// Without a dialog of its own a service offers its single-file one.
    virtual std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request)
    {
        std::optional<std::string> chosen = OpenFile(request);
        if (!chosen)
            return std::nullopt;
        return std::vector<std::string>{std::move(*chosen)};
    }
    virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) = 0;
    virtual std::optional<FontChoice> PickFont(const FontChoice& initial) = 0;
    virtual std::optional<std::int32_t> PickColor(std::int32_t initial) = 0;
};

/** Cancels every dialog. */
class HeadlessDialogs : public StandardDialogs
{
public:
    std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> PickFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<FontChoice> PickFont(const FontChoice&) override { return std::nullopt; }
    std::optional<std::int32_t> PickColor(std::int32_t) override { return std::nullopt; }
};

/// The dialogs in use; headless until another implementation is installed.
StandardDialogs& Dialogs();
/// Installs the dialogs and returns the previous ones; null restores the headless ones.
std::unique_ptr<StandardDialogs> InstallDialogs(std::unique_ptr<StandardDialogs> dialogs);

} // namespace platform
