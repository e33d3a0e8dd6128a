#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;
class TDunelDruh;
class TDunelDruhCollection;
class TPropertyGeometryElement;
class TIntegerListElement;

namespace editing {

/**
 * The attribute widgets the Dunel line and point dialogs share: the kind box ComboDruh, the colour panel (a click
 * opens the sixteen-colour picker), the symbol box ed_Znacka, the accuracy box ed_AtrPuv, and the grid SG of
 * dynamic properties in PanelDynamic. The panel builds the widgets; each form places Group() and PanelDynamic() in
 * its own layout.
 */
class DunelAttributePanel
{
public:
    /// Widgets are children of `parent`; the colour picker opens beside `form`.
    DunelAttributePanel(QWidget* parent, QWidget* form);

    QFrame* Group() const { return m_group; }
    QComboBox* ComboDruh() const { return m_comboDruh; }
    QPushButton* ColorPanel() const { return m_colorPanel; }
    QSpinBox* Znacka() const { return m_znacka; }
    QSpinBox* AtrPuv() const { return m_atrPuv; }
    QTableWidget* Grid() const { return m_grid; }
    QWidget* PanelDynamic() const { return m_panelDynamic; }

    /// The colour number in ColorPanel's caption and its colour.
    void ShowColor(std::int32_t color);
    /// The number in ColorPanel's caption; 0 when it is not a number.
    std::int32_t ShownColor() const;
    /// The picker under the form's right edge; ColorPanel takes what it answers.
    void ChooseColor();

    /// The kind attached to an item of the kind box; null when it has none or the kind is gone.
    TDunelDruh* KindAt(int index) const;
    /// Fills the kind box with the kinds of `kinds` whose codes `codes` holds; with `all`, every kind, and its code
    /// goes into `codes`. The item `activeIndex` is made current when the box has it.
    void FillKinds(TDunelDruhCollection* kinds, TIntegerListElement& codes, bool all, int activeIndex);
    /// The item of `kind` in the kind box, appended when the box lacks it.
    int ItemOfKind(TDunelDruh& kind);

    /// One grid row per name, the values empty; the panel hides when there are none.
    void ShowPropertyNames(const std::vector<std::string>& names);
    /// The element's value of each named property in the grid's second column.
    void ShowPropertyValues(const std::vector<std::string>& names, TPropertyGeometryElement& element);
    /// The grid's value of each named property into the element's dynamic properties (made when it has none).
    void StorePropertyValues(const std::vector<std::string>& names, TPropertyGeometryElement& element) const;

private:
    QWidget* m_form;
    QFrame* m_group = nullptr;
    QComboBox* m_comboDruh = nullptr;
    QPushButton* m_colorPanel = nullptr;
    QSpinBox* m_znacka = nullptr;
    QSpinBox* m_atrPuv = nullptr;
    QWidget* m_panelDynamic = nullptr;
    QTableWidget* m_grid = nullptr;
};

/// Paints a panel in the colour of a colour number (black for a number that names none), its text readable on it.
void PaintColorPanel(QPushButton& panel, std::int32_t number);

/// The comma-separated names of a list, trimmed; empty items left out.
std::vector<std::string> SplitNames(const std::string& text);

/// Whether a kind list says "ALL" (in any case): every kind of the catalogue.
bool ListsAllKinds(const std::string& text);

} // namespace editing
