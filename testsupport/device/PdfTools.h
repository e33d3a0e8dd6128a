#pragma once

#include <QImage>

#include <map>
#include <string>
#include <vector>

// The independent readers of PDF files that print to file writes: pdfinfo and pdftoppm of poppler-utils.

namespace testsupport {

/// Whether a program can be found on the PATH.
bool HasTool(const std::string& program);
/// The program's standard output; `exitCode` gets its exit code (−1 when it could not run or did not end).
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments, int& exitCode);
/// pdfinfo's "Key: value" lines of a PDF file; empty when pdfinfo rejects the file.
std::map<std::string, std::string> PdfInfo(const std::string& path);
/// One page of a PDF file rendered by pdftoppm at `dpi` (no antialiasing); a null image on failure.
QImage RenderPdfPage(const std::string& path, int page, int dpi);

} // namespace testsupport
