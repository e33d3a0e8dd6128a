#pragma once

#include "shell/TMevraForm.h"
#include "shell/TMevraFrame.h"

#include <QPushButton>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class TMaps_SK;

/// A flat button that shows a platform colour (0x00BBGGRR) as its face.
class TColorPanel : public QPushButton
{
public:
    explicit TColorPanel(QWidget* parent = nullptr);

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color);

private:
    std::int32_t m_color = 0;
};

/**
 * The floating window "Klady mapových listů" of the map-sheet layouts tool: the names of the sheets under the
 * cursor on three pages (the derived state map, the Gusterberg and the St. Stephen layout), the overlays to draw
 * and the look-up of a sheet by name. Every handler writes a published property of the tool by name, so the same
 * settings come from the tool's model or a script; while the tool fills the controls (updating) the handlers that
 * would write back are quiet.
 */
class TMapSpaces_Form : public TMevraForm
{
public:
    TMapSpaces_Form();

    const char* FormClassName() const override { return "TMapSpaces_Form"; }

    bool GetUpdating() const { return m_updating; }
    void SetUpdating(bool updating) { m_updating = updating; }

    // --- Handlers ---
    void cb_ShowSMOClick();
    void cb_ShowSMOOverlayClick();
    void c_SMOScaleChange();
    void ed_SMOOverlayHChange();
    void ed_SMOOverlayVChange();
    void cb_ShowGusterbergClick();
    void cb_ShowStepanClick();
    void cb_ShowGusterbergSectionsClick();
    void cb_ShowStepanSectionsClick();
    void SMOColorPanelClick();
    void SMOOverlayColorPanelClick();
    void GusterbergColorPanelClick();
    void GusterbergSectionColorPanelClick();
    void StepanColorPanelClick();
    void StepanSectionColorPanelClick();
    void Combo_G_QClick();
    void Combo_G_CClick();
    void Combo_S_QClick();
    void Combo_S_CClick();
    void b_FindGusterbergClick();
    void b_FindStepanClick();
    void Button1Click();
    /// Posts the window-closed message from the tool to itself and lets the window close.
    void FormCloseQuery(bool& canClose);
    /// SMOPanel shown with cb_ShowSMO; cb_ShowSMOOverlay enabled with it; SMOOverlayPanel shown with both.
    void UpdatePanels();

    /// Fills a quadrant box with the layout's quadrant groups (nothing without a layout), chooses the first and
    /// fills the column and sheet boxes after it.
    void FillQuadrants(TMaps_SK* layout, bool stepan);

    // --- Controls, named as the window's designer names them ---
    QTabWidget* MSPages;
    QTabWidget* SMOPages;
    QLabel* l_50;
    QLabel* l_10;
    QLabel* l_5;
    QLabel* l_25;
    QLabel* l_2;
    QComboBox* Combo_SMO_50;
    QComboBox* Combo_SMO_Col;
    QComboBox* Combo_SMO_Row;
    QPushButton* Button1;
    QCheckBox* cb_ShowSMO;
    QWidget* SMOPanel;
    QComboBox* c_SMOScale;
    TColorPanel* SMOColorPanel;
    QCheckBox* cb_ShowSMOOverlay;
    QWidget* SMOOverlayPanel;
    QLineEdit* ed_SMOOverlayH;
    QLineEdit* ed_SMOOverlayV;
    TColorPanel* SMOOverlayColorPanel;

    QLabel* l_Gusterberg;
    QCheckBox* cb_ShowGusterberg;
    TColorPanel* GusterbergColorPanel;
    QCheckBox* cb_ShowGusterbergSections;
    TColorPanel* GusterbergSectionColorPanel;
    QComboBox* Combo_G_Q;
    QComboBox* Combo_G_C;
    QComboBox* Combo_G_R;
    QPushButton* b_FindGusterberg;
    QLabel* l_G_S;
    QComboBox* Combo_G_S;

    QLabel* l_Stepan;
    QCheckBox* cb_ShowStepan;
    TColorPanel* StepanColorPanel;
    QCheckBox* cb_ShowStepanSections;
    TColorPanel* StepanSectionColorPanel;
    QComboBox* Combo_S_Q;
    QComboBox* Combo_S_C;
    QComboBox* Combo_S_R;
    QPushButton* b_FindStepan;
    QLabel* l_S_S;
    QComboBox* Combo_S_S;

private:
    /// The page of one cadastral layout; `prefix` is "G" or "S", `name` "Gusterberg" or "Stepan".
    QWidget* BuildLayoutPage(bool stepan);
    /// Writes a property of the tool by name; nothing without a tool.
    void SetToolProperty(const char* name, const std::string& value);
    /// The same, quiet while updating.
    void SetToolPropertyUnlessUpdating(const char* name, const std::string& value);
    /// The colour dialog on the panel's colour; when confirmed the panel and the tool's property take it.
    void PickPanelColor(TColorPanel* panel, const char* property);
    void SectionsClick(QCheckBox* box, QLabel* label, QComboBox* combo, const char* property);
    /// Refills `target` with the names of the children of the group held by `source`'s chosen item.
    void FillFromChosenGroup(QComboBox* source, QComboBox* target);

    bool m_updating = false;
};

/// The strip of the layouts tool in the graphic window: one flat toggle button that shows and hides the window.
class TMapSpaces_Frame : public TMevra_Frame
{
public:
    TMapSpaces_Frame();

    QPushButton* GetButton() const { return m_button; }
    /// The tool's "Active" := the button's down state.
    void ButClick();

private:
    QPushButton* m_button;
};
