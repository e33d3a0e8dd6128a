#pragma once

#include "testsupport/TempFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace app_tests {

inline const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo";

/**
 * The built program installed in a temporary folder as `make run` installs it: the program, its info panel,
 * shared libraries (hard links, or copies where links cannot be made) and symbol libraries beside a "Root.ini" that
 * names a copy of the demo root, and the user's configuration and data folders inside the temporary folder too. Nothing
 * the test runs writes into the source tree or the user's home.
 */
class InstalledProgram
{
public:
    /// `built`: the folder of the built program (the test build's by default, the release build's for a sweep).
    explicit InstalledProgram(const std::string& built = std::filesystem::path(QUORDA_PROGRAM_FILE).parent_path())
    {
        namespace fs = std::filesystem;
        fs::create_directories(program);
        for (const fs::directory_entry& entry : fs::directory_iterator(built))
        {
            const std::string name = entry.path().filename().string();
            const bool library = name.starts_with("lib") && name.find(".so") != std::string::npos;
            const bool ours = name == "quorda" || name.starts_with("mevrapanel"); // with the panel's settings
            if (!entry.is_regular_file() || !(library || ours))
                continue;
            std::error_code error;
            fs::create_hard_link(entry.path(), fs::path(program) / name, error);
            if (error)
                fs::copy_file(entry.path(), fs::path(program) / name);
        }
        // The symbol libraries lie beside the program, where the symbol package looks for them by default.
        if (fs::is_directory(fs::path(built) / "symbol"))
            fs::copy(fs::path(built) / "symbol", fs::path(program) / "symbol", fs::copy_options::recursive);
        fs::copy(kDemoRoot, root, fs::copy_options::recursive);
        testsupport::WriteBytes(program + "/Root.ini", "[OPTIONS]\nRootDirectory=" + root + "/\n");
    }

    /// Starts the program with the arguments, standard input holding `input`, on the offscreen platform; waits
    /// until it ends (a run that hangs on a box is ended after `limitMs`, and its standard error says where).
    int Run(const QStringList& arguments, const std::string& input, int limitMs = 15 * 60 * 1000);

    /// The lines of standard error that start with `prefix`.
    std::vector<std::string> ErrorLines(const std::string& prefix) const { return LinesStartingWith(errors, prefix); }

    /// The lines of `text` that start with `prefix`.
    static std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size())
        {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.starts_with(prefix))
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    testsupport::TempFolder temp;
    const std::string program = temp / "program";
    const std::string root = temp / "root";
    std::string errors;
    std::string output;
};

/**
 * One run of an installed program, started without waiting for it, so that runs can go on beside each other. The
 * user's configuration and data folders and the home lie in `home` ("config", "data"): runs given the same home
 * share them, as two programs of one user do.
 */
class StartedProgram
{
public:
    /// `wrapper`, when given, is a command the program is started through (its arguments, then the program and
    /// its own), as a test starts it in a namespace of its own.
    StartedProgram(const InstalledProgram& installed, const std::string& home, const QStringList& arguments,
                   const std::string& input, const QStringList& wrapper = {})
        : StartedProgram(installed.program + "/quorda", home, arguments, input, wrapper)
    {
    }

    /// The program file `program` started under `wrapper` (a command and its arguments that run the program, as
    /// strace or runuser do; empty: the program itself), with `variables` set besides the user's folders. runuser
    /// sets HOME of its own: a wrapper with it sets the home again ("env HOME=…").
    StartedProgram(const std::string& program, const std::string& home, const QStringList& arguments,
                   const std::string& input, const QStringList& wrapper,
                   const std::vector<std::pair<QString, QString>>& variables = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home + "/data"));
        environment.insert("HOME", QString::fromStdString(home));
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(QString::fromStdString(home));
        if (wrapper.isEmpty())
            m_process.start(QString::fromStdString(program), arguments);
        else
            m_process.start(wrapper.front(), wrapper.mid(1) << QString::fromStdString(program) << arguments);
        m_started = m_process.waitForStarted();
        if (m_started)
        {
            // The answers must wait on the program's input before its first box: QProcess writes them only while
            // this process waits on this run, and another run may be waited on first.
            m_process.write(input.data(), static_cast<qint64>(input.size()));
            m_process.waitForBytesWritten(60 * 1000);
            m_process.closeWriteChannel();
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    /// Waits until the run ends and answers its exit code: -1 when it did not start, -2 when it crashed or was still
    /// running after `limitMs` (then it is ended; its standard error says where it hung).
    int Finish(int limitMs)
    {
        if (!m_started)
            return -1;
        const bool ended = m_process.waitForFinished(limitMs);
        if (!ended)
        {
            hung = true;
            m_process.kill();
            m_process.waitForFinished();
        }
        errors = m_seen + m_process.readAllStandardError().toStdString();
        output = m_process.readAllStandardOutput().toStdString();
        if (!ended || m_process.exitStatus() != QProcess::NormalExit)
            return -2;
        return m_process.exitCode();
    }

    std::vector<std::string> ErrorLines(const std::string& prefix) const
    {
        return InstalledProgram::LinesStartingWith(errors, prefix);
    }

    /// Waits until standard error holds a whole line that starts with `prefix`, for a run that then waits for its
    /// user; false when the run ended or `limitMs` passed first. What was read stays for Finish.
    bool WaitForErrorLine(const std::string& prefix, int limitMs)
    {
        if (!m_started)
            return false;
        // waitForReadyRead wakes only for the current read channel; on standard output it would sleep through the
        // line on standard error until the limit.
        m_process.setReadChannel(QProcess::StandardError);
        QElapsedTimer timer;
        timer.start();
        for (;;)
        {
            const bool ended = m_process.state() == QProcess::NotRunning;
            m_seen += m_process.readAllStandardError().toStdString();
            const std::size_t end = m_seen.rfind('\n');
            if (end != std::string::npos && !InstalledProgram::LinesStartingWith(m_seen.substr(0, end), prefix).empty())
                return true;
            const qint64 left = limitMs - timer.elapsed();
            if (ended || left <= 0)
                return false;
            m_process.waitForReadyRead(static_cast<int>(left));
        }
    }

    /// Ends a run that waits for its user (a window's close, as the desktop asks it).
    void Stop() { m_process.terminate(); }

    std::string errors;
    std::string output;
    bool hung = false; ///< still running at the limit, and ended then

private:
    QProcess m_process;
    std::string m_seen;
    bool m_started = false;
};

inline int InstalledProgram::Run(const QStringList& arguments, const std::string& input, int limitMs)
{
    StartedProgram run(*this, temp.Path(), arguments, input);
    const int status = run.Finish(limitMs);
    errors = std::move(run.errors);
    output = std::move(run.output);
    return status;
}

} // namespace app_tests
