#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/Ref.h"
#include "shell/TMevraFrame.h"
#include "shell/mapsheets/TMapSpacesForm.h"

#include <QPointer>

#include <cstdint>
#include <string>

class TInterpretMap_SK;
class TMap_SK;
class TMaps_SK;
class TSMO;

/**
 * The tool of the graphic window that shows map-sheet layouts over the map and names the sheet under the cursor.
 * Its strip puts a toggle button into the window's tool area; the button opens the window "Klady mapových listů".
 * While the window is shown every mouse move fills the names of the sheets at the cursor on the page shown, and
 * after every finished redraw of the map the chosen overlays are drawn: the outlines (and sections) of the two
 * cadastral layouts and the sheet grid of the derived state map with its overlap band.
 *
 * The sheet index ("MAPLSMO.TXT") and the two layouts ("Ryx/Klady/Gusterberg.mev", "Ryx/Klady/Stepan.mev", under
 * the program's root) are read when first needed and kept as children. A layout that cannot be read stays absent
 * and is tried again when next needed; the index's read error passes to whoever asked for it.
 */
class TMapSpacesFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TMapSpacesFrame)

    /// Message the window posts from the tool to itself when the user closes it.
    static constexpr int kWindowClosed = 55;

    /// Creates the strip and binds it to this tool.
    void CreateFrame() override;
    /// Frees a shown window first.
    void Destroy() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_Done(TMevraMessage*& msg, bool& handled) override;

    // --- What the tool reads on first need ---
    /// The sheet index, read from "MAPLSMO.TXT" on first need.
    TSMO* GetSMO();
    /// The layouts; null when the file cannot be read.
    TMaps_SK* GetGusterberg();
    TMaps_SK* GetStepan();
    TInterpretMap_SK* GetLayoutInterpret();
    TMapSpaces_Form* GetForm() const { return m_form.data(); }

    /// The names under the model point on the page shown; what mouse moves call.
    void ShowNamesAt(double x, double y);
    /// The overlays on the tool's device.
    void DrawOverlays();

    // --- Published ---
    bool GetActive() const;
    void SetActive(bool active);
    std::int32_t GetFormLeft() const { return m_formLeft; }
    void SetFormLeft(std::int32_t left) { m_formLeft = left; }
    std::int32_t GetFormTop() const { return m_formTop; }
    void SetFormTop(std::int32_t top) { m_formTop = top; }
    bool GetShowSMO() const { return m_showSMO; }
    void SetShowSMO(bool show) { m_showSMO = show; }
    bool GetShowSMOOverlay() const { return m_showSMOOverlay; }
    void SetShowSMOOverlay(bool show) { m_showSMOOverlay = show; }
    double GetShowSMOOverlayH() const { return m_showSMOOverlayH; }
    void SetShowSMOOverlayH(double metres) { m_showSMOOverlayH = metres; }
    double GetShowSMOOverlayV() const { return m_showSMOOverlayV; }
    void SetShowSMOOverlayV(double metres) { m_showSMOOverlayV = metres; }
    graphics::Color GetShowSMOOverlayColor() const { return m_showSMOOverlayColor; }
    void SetShowSMOOverlayColor(graphics::Color color) { m_showSMOOverlayColor = color; }
    graphics::Color GetShowSMOColor() const { return m_showSMOColor; }
    void SetShowSMOColor(graphics::Color color) { m_showSMOColor = color; }
    std::int32_t GetShowSMOScale() const { return m_showSMOScale; }
    void SetShowSMOScale(std::int32_t scale) { m_showSMOScale = scale; }
    bool GetShowGusterberg() const { return m_showGusterberg; }
    void SetShowGusterberg(bool show) { m_showGusterberg = show; }
    bool GetShowStepan() const { return m_showStepan; }
    void SetShowStepan(bool show) { m_showStepan = show; }
    graphics::Color GetShowStepanColor() const { return m_showStepanColor; }
    void SetShowStepanColor(graphics::Color color) { m_showStepanColor = color; }
    graphics::Color GetShowGusterbergColor() const { return m_showGusterbergColor; }
    void SetShowGusterbergColor(graphics::Color color) { m_showGusterbergColor = color; }
    bool GetShowStepanSections() const { return m_showStepanSections; }
    void SetShowStepanSections(bool show);
    bool GetShowGusterbergSections() const { return m_showGusterbergSections; }
    void SetShowGusterbergSections(bool show);
    graphics::Color GetShowGusterbergSectionsColor() const { return m_showGusterbergSectionsColor; }
    void SetShowGusterbergSectionsColor(graphics::Color color) { m_showGusterbergSectionsColor = color; }
    graphics::Color GetShowStepanSectionsColor() const { return m_showStepanSectionsColor; }
    void SetShowStepanSectionsColor(graphics::Color color) { m_showStepanSectionsColor = color; }
    void SetFindGusterbergName(const std::string& name);
    void SetFindStepanName(const std::string& name);
    void SetFindSMOName(const std::string& name);

private:
    TMaps_SK* LoadedLayout(kernel::Ref<TMaps_SK>& layout, const char* file);
    /// Zooms the graphic window among the owners to `sheet`; an unowned sheet is freed after the pump.
    void ZoomTo(TElement* sheet, bool temporary);
    void FindInLayout(TMaps_SK* layout, const std::string& name, bool sections, bool stepan);
    void ShowWindow();
    void HideWindow();
    void SetButtonDown(bool down);
    void DrawLayout(TMaps_SK* layout, bool sections, graphics::Color color, graphics::Color sectionsColor);
    void DrawSMOGrid();

    kernel::Ref<TSMO> m_smo;
    kernel::Ref<TMaps_SK> m_gusterberg;
    kernel::Ref<TMaps_SK> m_stepan;
    kernel::Ref<TInterpretMap_SK> m_layoutInterpret;
    QPointer<TMapSpaces_Form> m_form;
    std::int32_t m_formLeft = 0;
    std::int32_t m_formTop = 0;
    bool m_showSMO = false;
    bool m_showSMOOverlay = false;
    double m_showSMOOverlayH = 0;
    double m_showSMOOverlayV = 0;
    graphics::Color m_showSMOOverlayColor = 0;
    graphics::Color m_showSMOColor = 0;
    std::int32_t m_showSMOScale = 0;
    bool m_redrawPending = false;
    bool m_showGusterberg = false;
    bool m_showStepan = false;
    graphics::Color m_showStepanColor = 0;
    graphics::Color m_showGusterbergColor = 0;
    bool m_showStepanSections = false;
    bool m_showGusterbergSections = false;
    graphics::Color m_showGusterbergSectionsColor = 0;
    graphics::Color m_showStepanSectionsColor = 0;
    /// Reading a layout or the index; mouse moves name nothing meanwhile.
    bool m_loading = false;
};
