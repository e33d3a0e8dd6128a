#pragma once

#include "kernel/TTool.h"

#include <string>
#include <vector>

/**
 * Runs a map-sheet line script against its input (a desktop just generated and read): each line sets a property
 * of the input or of its child named before a ".", computes a value through a path query ("!:"), stores a list
 * ("!:LIST:"), marks a text as variable ("?:"), runs a tool on an element ("ToolClass=path") or asks the user
 * for the variable texts ("QUERYTEXTDLG"). The tool's name is the script file's name. A line that fails (a value the
 * property refuses among them) is reported in a message box with its number and the run goes on.
 *
 * Only "?", "!" and "LIST" (any case) before a colon are read as prefixes of a value; any other text before a
 * colon stays part of the value, so that a drive letter, a URL or a time is kept whole.
 */
class TMSCInterpret : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMSCInterpret)

    using TTool::Create;
    /// The tool named after its script file.
    void Create(const std::string& fileName);

    /// Runs the script file on the input, which also becomes `Output`; a missing or empty file does nothing and
    /// whatever escapes the run is dropped.
    void DoIt() override;
    /// Handles the lines in order, numbered from 1.
    void RunLines(const std::vector<std::string>& lines);
    /// Asks for the texts among the input's children whose text starts with "?:" (the prefix taken off first),
    /// through the tool registered as "TVarTextDialog" with a list of them as its input; without that tool the
    /// protocol says that nothing was asked.
    void QueryTexts();

private:
    void RunLine(const std::string& line, int number);
    void Report(int number, const std::string& detail);
};
