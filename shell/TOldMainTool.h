#pragma once

#include "kernel/Ref.h"
#include "kernel/TTechnology.h"
#include "shell/TMainForm.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBaseOptions;
class TMemoFormDevice;
class TProgressMonitor;

/// Progress handed to a host instead of the progress window: sender, code (10-14), process name, text (14 only),
/// minimum, maximum, position.
using TOnProgressEvent =
    std::function<void(TElement* sender, int code, const std::string& processName, const std::string& text,
                       std::int32_t minimum, std::int32_t maximum, std::int32_t position)>;
/// A folder picker of a host: caption, root folder (may be empty), the folder in and out; true when one was chosen.
using TOnSelectDirectoryEvent =
    std::function<bool(const std::string& caption, const std::string& root, std::string& folder)>;
/// A file picker of a host: caption, initial folder, the file in and out, filter; true when one was chosen.
using TOnSelectFileEvent = std::function<bool(const std::string& caption, const std::string& folder,
                                              std::string& fileName, const std::string& filter)>;

/**
 * The base main tool: the technology at the root of every running tool. It owns the world's application-wide
 * services: the options file, cursors, plug-ins, the protocol window (code 8), progress routing (10-14), the
 * about window (32), quitting (2) and the main window, which it binds to itself with the window's own closing off.
 *
 * The program's command-line arguments (already absolute) are handed to it by the program block; tests hand
 * their own. A host that embeds the program may take progress, folder and file choices with the callbacks.
 */
class TOldMainTool : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TOldMainTool)

    /**
     * The program's way to make its main tool: the tool of class T, a fresh program world (TWCSWorld) as
     * `World` with the tool as its main tool, and the world's message and exception handlers installed.
     */
    template <class T> static T* CreateMainTool()
    {
        T* tool = kernel::NewElement<T>();
        MakeWorldFor(tool);
        return tool;
    }

    // --- Virtual slots added by the base main tool, in slot order ---
    /// Reads the options file into the options element (nothing without one). A key the file lacks takes the shipped
    /// options' value; a text the user emptied stays empty, but for the folder of scripts. A damaged file is said,
    /// set aside and written anew.
    virtual void LoadOptions();
    /// Writes the options element into the options file (nothing without one).
    virtual void SaveOptions();
    /// The first step of DoIt; nothing here.
    virtual void InitOptions();
    /// The first existing argument with the extension ".INI"; else the options file of the user, else the
    /// shipped one in the root directory.
    virtual std::string GetIniFileName();
    /// The Kernel's RootDirectory when set, else the program's folder; with a trailing "/".
    virtual std::string GetRootDirectory();
    /// The options element; none here.
    virtual TBaseOptions* GetOptions();
    /// Replaces the options element; nothing here.
    virtual void SetOptions(TBaseOptions* options);
    /// The system register's cursor files into the application's cursor table (item i at i + 1).
    virtual void LoadCursors();
    /// The plug-in list and the plug-ins it names.
    virtual void LoadPlugIns();
    /// Nothing here.
    virtual void RunStartScripts();
    /// Code 32: the info panel's about window.
    virtual void ShowAbout(TMevraMessage*& msg, bool& handled);
    /// Code 8: a protocol line for the protocol window.
    virtual void WriteProtocol(TMevraMessage*& msg, bool& handled);
    /// Code 3: the protocol window or the progress monitor has gone.
    virtual void ToolDone(TMevraMessage*& msg, bool& handled);
    /// Code 31; nothing here.
    virtual void RunHelp(TMevraMessage*& msg, bool& handled);
    /// Called right after the main window is bound; nothing here.
    virtual void AfterMainWindow();

    // --- Overrides ---
    /// Closes the main window, then goes as a technology.
    void Destroy() override;
    /// InitOptions, the main window, AfterMainWindow, RunStartScripts, LoadPlugIns, LoadCursors.
    void DoIt() override;
    /// The tool's own dispatch, then 3, 8, 10-14, 31 and 32.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Asks "Opravdu ukončit aplikaci ?" and ends the application's loop on Yes.
    void on_tm_QuitTask(TMevraMessage*& msg, bool& handled) override;

    // --- Services ---
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    const std::vector<std::string>& GetArguments() const { return m_arguments; }
    /// The first argument whose upper-cased extension is `extension` (given upper-cased, with the point).
    std::string FindParamByExt(const std::string& extension) const;
    /// Where SaveOptions writes: the ".INI" argument when it exists, else the user's options file.
    std::string OptionsFileToWrite();
    /// The host name and the login name; "?" when the system cannot tell.
    static std::string GetComputerName();
    static std::string GetUserName();
    /// The end of a worker thread that runs a script: says so.
    void ThreadEnd();

    TMainForm* GetMainForm() const { return m_mainForm.data(); }
    TMemoFormDevice* GetProtocol() const;
    TProgressMonitor* GetProgressMonitor() const;
    bool GetNoProtocol() const { return m_noProtocol; }
    void SetNoProtocol(bool value) { m_noProtocol = value; }

    const TOnProgressEvent& GetOnProgressEvent() const { return m_onProgress; }
    void SetOnProgressEvent(TOnProgressEvent event) { m_onProgress = std::move(event); }
    const TOnSelectDirectoryEvent& GetOnSelectDirectoryEvent() const { return m_onSelectDirectory; }
    void SetOnSelectDirectoryEvent(TOnSelectDirectoryEvent event) { m_onSelectDirectory = std::move(event); }
    const TOnSelectFileEvent& GetOnSelectFileEvent() const { return m_onSelectFile; }
    void SetOnSelectFileEvent(TOnSelectFileEvent event) { m_onSelectFile = std::move(event); }

    /// The running program's base main tool; null when the world's main tool is none or of another kind.
    static TOldMainTool* Current();

protected:
    /// Progress 10-14: to the callback when set (the message is then handled), else to the progress monitor.
    void RouteProgress(TMevraMessage*& msg, bool& handled);
    /// Shows a start problem in a message box and lets the start go on.
    static void ShowStartProblem(const std::string& text);

private:
    static void MakeWorldFor(TOldMainTool* tool);
    void CreateMainWindow();
    /// Loads one listed plug-in, reporting why one is not loaded.
    void LoadPlugIn(const std::string& value);

    std::vector<std::string> m_arguments;
    QPointer<TMainForm> m_mainForm;
    kernel::Ref<TMemoFormDevice> m_protocol;
    kernel::Ref<TProgressMonitor> m_progressMonitor;
    bool m_noProtocol = false;
    TOnProgressEvent m_onProgress;
    TOnSelectDirectoryEvent m_onSelectDirectory;
    TOnSelectFileEvent m_onSelectFile;
};
