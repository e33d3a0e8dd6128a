#pragma once

#include "device/TPrinter.h"

#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Helpers of the printing tests: a printer object of the test's own, and the independent readers of PDF files
// (pdfinfo and pdftoppm of poppler-utils).

namespace fixtures {

/**
 * For one scope: a fresh printer object as the package's Printer() (the Qt application exists first), print
 * jobs going to files in a temporary folder. The previous printer object comes back at the end.
 */
class ScopedPrinter
{
public:
    ScopedPrinter();
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

    TPrinter* operator->() { return m_printer; }
    TPrinter& operator*() { return *m_printer; }
    /// A path in the temporary folder.
    std::string File(const std::string& name) const;

private:
    QTemporaryDir m_folder;
    TPrinter* m_printer;
    std::unique_ptr<TPrinter> m_previous;
};

/// Whether a program can be found on the PATH.
bool HasTool(const std::string& program);
/// The program's standard output; `exitCode` gets its exit code (−1 when it could not run or did not end).
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments, int& exitCode);
/// pdfinfo's "Key: value" lines of a PDF file; empty when pdfinfo rejects the file.
std::map<std::string, std::string> PdfInfo(const std::string& path);
/// One page of a PDF file rendered by pdftoppm at `dpi` (no antialiasing); a null image on failure.
QImage RenderPdfPage(const std::string& path, int page, int dpi);

} // namespace fixtures
