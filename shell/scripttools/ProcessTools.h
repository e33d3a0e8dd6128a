#pragma once

#include "kernel/TTool.h"

#include <string>

/**
 * The script tools that start programs and open documents and help pages, through the platform's process service
 * (argument vectors, never a shell; nothing is awaited). Nothing is reported: a program that cannot be started is
 * as quiet as one that was.
 */

/**
 * Starts `FileName` with `Params` as its one argument (none when `Params` is empty) and does not wait; quotes and
 * ";" in `Params` reach the program as text. Without `FileName`, `Params` is a document or address opened by the
 * desktop's handler. A `FileName` with a folder (or an existing file in the root directory) is taken from the root
 * directory, found without regard to case; a bare name is searched on PATH.
 */
class TRunProcess : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRunProcess)

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& GetParams() const { return m_params; }
    void SetParams(const std::string& params) { m_params = params; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_fileName;
    std::string m_params;
};

/**
 * Opens a help page: help ships as HTML pages, the help file "X.chm" standing for the folder "X" beside it, so
 * "X.chm::/t.htm" opens "X/t.htm" and "X.chm" alone the folder's "index.html" (the folder itself when it has none).
 * A relative name is taken from the root directory. `Result` is not changed.
 */
class THTMLHelp : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(THTMLHelp)

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_fileName;
};

/// The page or folder a help reference ("X.chm", "X.chm::/t.htm") names, relative names from the root directory;
/// empty for an empty reference.
std::string HelpDocumentPath(const std::string& reference);
