#pragma once

#include "kernel/TTool.h"

#include <QDialog>

#include <string>
#include <vector>

class QHeaderView;
class QMenu;
class QTableWidget;

/**
 * Runs a map-sheet line script against its input (a desktop just generated and read): each line sets a property
 * of the input or of its child named before a ".", computes a value through a path query ("!:"), stores a list
 * ("!:LIST:"), marks a text as variable ("?:"), runs a tool on an element ("ToolClass=path") or asks the user
 * for the variable texts ("QUERYTEXTDLG"). The tool's name is the script file's name. A line that fails is
 * reported in a message box with its number and the run goes on.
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
    /// Asks for the texts among the input's children whose text starts with "?:" (the prefix taken off first).
    void QueryTexts();

private:
    void RunLine(const std::string& line, int number);
    void Report(int number, const std::string& detail);
};

/// Asks the user for the texts of its input's children (texts) in a two-column grid: name and text.
class TVarTextDialog : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TVarTextDialog)

    /// Nothing without children; otherwise the window is shown modally and OK writes back every row's text.
    void DoIt() override;
};

/**
 * The window "Nastavení proměnných textů": a header with the sections "Název" and "Text" over a grid of two
 * columns (at least 9 rows, one a text beyond that), the buttons "Potvrzení" and "Storno", and a pop-up menu
 * "Nastavení písma" that sets the grid's font through the platform's font dialog.
 */
class Tf_AskForText : public QDialog
{
public:
    explicit Tf_AskForText(QWidget* parent = nullptr);

    QHeaderView* Header() const;
    QTableWidget* Grid() const { return m_grid; }
    QMenu* Popup() const { return m_popup; }

    /// The grid's column of the section takes the width.
    void HeaderSizing(int section, int width);
    /// The second column takes what the first leaves of the window's width.
    void FormResize();
    void Nastavenpsma1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* m_grid;
    QMenu* m_popup;
};
