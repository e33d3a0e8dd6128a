#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace platform {

/**
 * The application object: the program's title and hint settings, the program file's name, the main message loop
 * and the last-resort handler of exceptions that escape a message handler.
 *
 * `ProcessMessages` handles what is pending on the platform queue once and lets exceptions pass to its caller (a
 * tool pumping inside its loop sees them); `Run` is the main loop, which hands every exception escaping a handler
 * to `HandleException` and goes on. The exception handler is installed by whoever owns the program's error
 * reporting (the world); without one the exception's message is shown as an error.
 *
 * Main thread only. The headless implementation keeps the settings in memory; the Qt one maps them onto the
 * QApplication.
 */
class Application
{
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    virtual ~Application() = default;

    virtual std::string GetTitle() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    /// The full path of the running program file.
    virtual std::string GetExeName() const = 0;
    virtual std::string GetHelpFile() const = 0;
    virtual void SetHelpFile(const std::string& helpFile) = 0;
    /// The hint text currently shown.
    virtual std::string GetHint() const = 0;
    virtual void SetHint(const std::string& hint) = 0;
    virtual bool GetShowHint() const = 0;
    virtual void SetShowHint(bool showHint) = 0;
    /// The hint background as a platform colour value.
    virtual std::int32_t GetHintColor() const = 0;
    virtual void SetHintColor(std::int32_t color) = 0;
    /// Milliseconds before a hint is shown.
    virtual std::int32_t GetHintPause() const = 0;
    virtual void SetHintPause(std::int32_t milliseconds) = 0;

    /// The number by which the object model names this application object (a checked handle of the kernel's
    /// table); 0 where the application is no object of a window system.
    virtual std::int32_t GetObjectHandle() const { return 0; }
    /// The same for the main window; 0 while there is none.
    virtual std::int32_t GetMainWindowHandle() const { return 0; }

    /// Handles the messages pending on the platform queue once, then fires the timers that are due (headless
    /// timers fire only here), and answers how many messages were delivered; exceptions of handlers pass to the
    /// caller.
    virtual int ProcessMessages();
    /// The main loop: pumps until Terminate is called; an exception escaping a handler goes to HandleException and
    /// the loop goes on. The headless loop also ends when a pass finds nothing to deliver, since nothing could
    /// wake it.
    virtual void Run();
    /// Asks the main loop to end after the current pass.
    virtual void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }

    /// Replaces the handler of unhandled exceptions; an empty handler restores the default (an error box).
    void SetExceptionHandler(ExceptionHandler handler) { m_exceptionHandler = std::move(handler); }
    /// Hands an exception that nobody handled to the installed handler.
    void HandleException(const std::exception& exception);

private:
    ExceptionHandler m_exceptionHandler;
    bool m_terminated = false;
};

/** The application without a window system: settings kept as set, defaults of a fresh desktop application. */
class HeadlessApplication : public Application
{
public:
    /// The hint background of a fresh application: the system's tooltip colour (clInfoBk).
    static constexpr std::int32_t kDefaultHintColor = static_cast<std::int32_t>(0xFF000018u);
    static constexpr std::int32_t kDefaultHintPause = 500;

    std::string GetTitle() const override { return m_title; }
    void SetTitle(const std::string& title) override { m_title = title; }
    /// Read from /proc/self/exe; empty when the link cannot be read.
    std::string GetExeName() const override;
    std::string GetHelpFile() const override { return m_helpFile; }
    void SetHelpFile(const std::string& helpFile) override { m_helpFile = helpFile; }
    std::string GetHint() const override { return m_hint; }
    void SetHint(const std::string& hint) override { m_hint = hint; }
    bool GetShowHint() const override { return m_showHint; }
    void SetShowHint(bool showHint) override { m_showHint = showHint; }
    std::int32_t GetHintColor() const override { return m_hintColor; }
    void SetHintColor(std::int32_t color) override { m_hintColor = color; }
    std::int32_t GetHintPause() const override { return m_hintPause; }
    void SetHintPause(std::int32_t milliseconds) override { m_hintPause = milliseconds; }

private:
    std::string m_title;
    std::string m_helpFile;
    std::string m_hint;
    bool m_showHint = true;
    std::int32_t m_hintColor = kDefaultHintColor;
    std::int32_t m_hintPause = kDefaultHintPause;
};

} // namespace platform
