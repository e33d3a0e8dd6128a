#pragma once

#include "kernel/TTool.h"

#include <QDialog>

class QHeaderView;
class QMenu;
class QTableWidget;

/// Asks the user for the texts of its input's children (texts) in a two-column grid: name and text. The map-sheet
/// line script reaches it by its registered name.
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
