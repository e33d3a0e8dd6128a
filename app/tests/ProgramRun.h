#pragma once

#include "testsupport/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <system_error>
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
    InstalledProgram()
    {
        namespace fs = std::filesystem;
        fs::create_directories(program);
        const fs::path built = fs::path(QUORDA_PROGRAM_FILE).parent_path();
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
        if (fs::is_directory(built / "symbol"))
            fs::copy(built / "symbol", fs::path(program) / "symbol", fs::copy_options::recursive);
        fs::copy(kDemoRoot, root, fs::copy_options::recursive);
        testsupport::WriteBytes(program + "/Root.ini", "[OPTIONS]\nRootDirectory=" + root + "/\n");
    }

    /// Starts the program with the arguments, standard input holding `input`, on the offscreen platform; waits
    /// until it ends (a run that hangs on a box is ended after `limitMs`, and its standard error says where).
    int Run(const QStringList& arguments, const std::string& input, int limitMs = 15 * 60 * 1000)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(temp / "config"));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(temp / "data"));
        environment.insert("HOME", QString::fromStdString(temp.Path()));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(temp.Path()));
        process.start(QString::fromStdString(program + "/quorda"), arguments);
        if (!process.waitForStarted())
            return -1;
        process.write(input.data(), static_cast<qint64>(input.size()));
        process.closeWriteChannel();
        const bool ended = process.waitForFinished(limitMs);
        if (!ended)
        {
            process.kill();
            process.waitForFinished();
        }
        errors = process.readAllStandardError().toStdString();
        output = process.readAllStandardOutput().toStdString();
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return -2;
        return process.exitCode();
    }

    /// The lines of standard error that start with `prefix`.
    std::vector<std::string> ErrorLines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < errors.size())
        {
            std::size_t end = errors.find('\n', start);
            if (end == std::string::npos)
                end = errors.size();
            const std::string line = errors.substr(start, end - start);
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

} // namespace app_tests
