#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/**
 * Standard dialogs that answer from a script given in advance and record every request. A dialog without a
 * scripted answer is cancelled and counted as unscripted, so a test sees a dialog it did not expect. Answers of
 * file and folder dialogs are paths; font and colour dialogs take their own answers.
 */
class RecordingDialogs : public platform::StandardDialogs
{
public:
    enum class Kind
    {
        OpenFile,
        OpenFiles,
        SaveFile,
        PickFolder,
        PickFont,
        PickColor
    };

    struct Request
    {
        Kind kind;
        platform::FileDialogRequest file; ///< open and save dialogs
        std::string title;                ///< folder dialog
        std::string initialDir;           ///< folder dialog
    };

    /// The next file or folder dialog answers this path; nothing cancels it.
    void ScriptPath(std::optional<std::string> path) { m_paths.push_back(std::move(path)); }
    /// The next dialog of several files answers these paths; nothing cancels it.
    void ScriptPaths(std::optional<std::vector<std::string>> paths) { m_pathLists.push_back(std::move(paths)); }
    void ScriptFont(std::optional<platform::FontChoice> font) { m_fonts.push_back(std::move(font)); }
    void ScriptColor(std::optional<std::int32_t> color) { m_colors.push_back(color); }

    const std::vector<Request>& GetRequests() const { return m_requests; }
    int UnscriptedDialogs() const { return m_unscripted; }

    std::optional<std::string> OpenFile(const platform::FileDialogRequest& request) override
    {
        m_requests.push_back({Kind::OpenFile, request, {}, {}});
        return Next(m_paths);
    }
    std::optional<std::vector<std::string>> OpenFiles(const platform::FileDialogRequest& request) override
    {
        m_requests.push_back({Kind::OpenFiles, request, {}, {}});
        return Next(m_pathLists);
    }
    std::optional<std::string> SaveFile(const platform::FileDialogRequest& request) override
    {
        m_requests.push_back({Kind::SaveFile, request, {}, {}});
        std::optional<std::string> path = Next(m_paths);
        if (path)
            *path = platform::WithDefaultExtension(*path, request.defaultExtension);
        return path;
    }
    std::optional<std::string> PickFolder(const std::string& title, const std::string& initialDir) override
    {
        m_requests.push_back({Kind::PickFolder, {}, title, initialDir});
        return Next(m_paths);
    }
    std::optional<platform::FontChoice> PickFont(const platform::FontChoice&) override
    {
        m_requests.push_back({Kind::PickFont, {}, {}, {}});
        return Next(m_fonts);
    }
    std::optional<std::int32_t> PickColor(std::int32_t) override
    {
        m_requests.push_back({Kind::PickColor, {}, {}, {}});
        return Next(m_colors);
    }

private:
    template <class T> std::optional<T> Next(std::deque<std::optional<T>>& answers)
    {
        if (answers.empty())
        {
            ++m_unscripted;
            return std::nullopt;
        }
        std::optional<T> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> m_paths;
    std::deque<std::optional<std::vector<std::string>>> m_pathLists;
    std::deque<std::optional<platform::FontChoice>> m_fonts;
    std::deque<std::optional<std::int32_t>> m_colors;
    std::vector<Request> m_requests;
    int m_unscripted = 0;
};

/** Installs RecordingDialogs for one scope and puts the previous dialogs back. */
class ScopedRecordingDialogs
{
public:
    ScopedRecordingDialogs()
    {
        auto dialogs = std::make_unique<RecordingDialogs>();
        m_dialogs = dialogs.get();
        m_previous = platform::InstallDialogs(std::move(dialogs));
    }
    ~ScopedRecordingDialogs() { platform::InstallDialogs(std::move(m_previous)); }
    ScopedRecordingDialogs(const ScopedRecordingDialogs&) = delete;
    ScopedRecordingDialogs& operator=(const ScopedRecordingDialogs&) = delete;

    RecordingDialogs* operator->() { return m_dialogs; }
    RecordingDialogs& operator*() { return *m_dialogs; }

private:
    RecordingDialogs* m_dialogs;
    std::unique_ptr<platform::StandardDialogs> m_previous;
};

} // namespace testsupport
