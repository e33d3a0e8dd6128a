/*
 * Inspects PDF files by running command-line programs in a child process and turning their output
 * into values. PdfInfo and RenderPdfPage both go through RunTool and use its exit code to tell a
 * usable result from a failure, which they report as an empty map or a null image. The calls block
 * until the program ends.
 */
#include "testsupport/device/PdfTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <sstream>

namespace testsupport {

bool HasTool(const std::string& program)
{
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

std::string RunTool(const std::string& program, const std::vector<std::string>& arguments, int& exitCode)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    // A program that fails to start also makes the wait return false, so a missing tool, a crash
    // and a run beyond five minutes (300000 ms) all give -1.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
    {
        exitCode = -1;
        return {};
    }
    exitCode = process.exitCode();
    return process.readAllStandardOutput().toStdString();
}

std::map<std::string, std::string> PdfInfo(const std::string& path)
{
    int exitCode = 0;
    const std::string output = RunTool("pdfinfo", {"-enc", "UTF-8", path}, exitCode);
    std::map<std::string, std::string> info;
    if (exitCode != 0)
        return info;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        // Splitting at the first colon keeps later ones in the value: "CreationDate: Mon 10:20"
        // gives "Mon 10:20".
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ')
            ++value;
        info[line.substr(0, colon)] = line.substr(value);
    }
    return info;
}

QImage RenderPdfPage(const std::string& path, int page, int dpi)
{
    const std::string prefix = path + ".page";
    int exitCode = 0;
    RunTool("pdftoppm",
            {"-r", std::to_string(dpi), "-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", "-aa",
             "no", "-aaVector", "no", path, prefix},
            exitCode);
    if (exitCode != 0)
        return QImage();
    // With -singlefile the tool adds no page number, so page 3 of "a.pdf" lands in
    // "a.pdf.page.ppm".
    return QImage(QString::fromStdString(prefix + ".ppm"));
}

} // namespace testsupport
