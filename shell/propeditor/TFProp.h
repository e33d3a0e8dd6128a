#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

/**
 * The property editor's window "Properties": a top panel with the object's label and the buttons "Zobraz",
 * "Model" and "Vlastníci", and three pages of two-column grids (property name, value): "El.vlastnosti" (the
 * properties of the object's core base class), "Vlastnosti" (the others) and "Metody" (event handlers).
 *
 * The window never acts on the object itself: a double click on a cell, or Enter in a grid (also the Enter that
 * ends editing a cell), reports the cell through OnActivateCell; the buttons report through OnButton; closing
 * reports through OnClosed (the button "Zavřít" and Escape close it too). Its tool turns these into messages.
 */
class TFProp : public QWidget
{
public:
    enum Page
    {
        ElementPage = 0,
        PropertiesPage = 1,
        MethodsPage = 2,
    };
    static constexpr int kPageCount = 3;

    TFProp();

    QLabel* Label() const { return m_label; }
    QPushButton* ShowButton() const { return m_show; }
    QPushButton* ModelButton() const { return m_model; }
    QPushButton* OwnersButton() const { return m_owners; }
    QPushButton* CloseButton() const { return m_close; }
    QTabWidget* Pages() const { return m_pages; }
    QTableWidget* Grid(int page) const { return m_grids[page]; }
    /// The grid of the page on top.
    QTableWidget* ActiveGrid() const;

    /// The selected row of the active page's grid; −1 with none.
    int GetSelRow() const;
    /// The name in the selected row of the active page; empty when the selected row is 0 or none.
    std::string GetPropName() const;
    /// The value text in the selected row of the active page; empty when the selected row is 0 or none.
    std::string GetPropString() const;

    /// Shows the window, the first time over the window the user works in; its frame, title bar included, is kept
    /// on that window's screen, so that it can always be moved and closed.
    void ShowOnScreen();

    /// Gives the value column the rest of the grid's width.
    void FitValueColumns();
    void FitValueColumn(QTableWidget* grid);

    std::function<void(int column, int row)> OnActivateCell;
    std::function<void(QPushButton* button)> OnButton;
    std::function<void()> OnClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// Escape closes the window, as its button "Zavřít" does (a cell being edited takes Escape first).
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* MakeGrid();
    std::string SelectedCell(int column) const;
    void Activate(int column, int row);

    QLabel* m_label = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_model = nullptr;
    QPushButton* m_owners = nullptr;
    QPushButton* m_close = nullptr;
    bool m_placed = false;
    QTabWidget* m_pages = nullptr;
    QTableWidget* m_grids[kPageCount] = {};
};
