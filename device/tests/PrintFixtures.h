#pragma once

#include "device/TPrinter.h"
#include "testsupport/device/PdfTools.h"

#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Helpers of the printing tests: a printer object of the test's own, and the independent readers of PDF files
// (pdfinfo and pdftoppm of poppler-utils, in the test support).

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

// The readers of PDF files, shared with the tests of everything that prints.
using testsupport::HasTool;
using testsupport::PdfInfo;
using testsupport::RenderPdfPage;
using testsupport::RunTool;

} // namespace fixtures
