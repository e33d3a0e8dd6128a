#pragma once

#include "shell/TExtendedFormTool.h"
#include "shell/TViewProperties.h"

#include <cstdint>
#include <string>

class TGraphic_Form;
class TImageCanvasDevice;
class TInterpretScript;

/**
 * The graphic window: the map window of the program. It draws its input (wrapped in an envelope entity "Obálka"
 * that it owns) on its form's image through an image-canvas device and a universal interpret, keeps the view,
 * turns the image's events into input messages for its active editor, and offers scripts the view operations:
 * zoom, shift, view all, fit to an element, redraw one element, highlight an element, status texts.
 *
 * Redrawing is asynchronous and can be broken off. A redraw (34) while the interpret still draws breaks it and
 * marks the window st_BREAK_AND_DOIT; closing while it draws marks it st_DIE. Both are resolved when the window's
 * universal interpret reports its end (code 3 with the interpret as sender): the window draws once more, or frees
 * its form and quits. While st_IDLE (between BeforeMenuChange and AfterMenuChange) the window draws nothing and
 * the view operations and keys do nothing; the wheel still zooms.
 *
 * Views change by posting a redraw request (36) and the new projection (56) to itself, so that its monitors and
 * its active tool learn the new view (the view properties it shares with the other map views: TViewProperties).
 * Errors of the device, page or projection are swallowed.
 */
class TGraphicForm : public TViewProperties<TExtendedFormTool>
{
public:
    QUORDA_ELEMENT_CLASS(TGraphicForm)

    /// The form tool's construction, then CreateDevice, BindBitmap, CreateInterpret, BindInterpret, AfterCreate.
    void Create() override;
    /// The device lets go of the image's bitmap before the form goes.
    void Destroy() override;

    // --- Virtual slots added by the graphic window, in slot order ---
    virtual void TextHook(const std::string&) {}
    virtual void CreateDevice();
    virtual void BindBitmap();
    virtual void CreateInterpret();
    virtual void BindInterpret();
    virtual void AfterCreate() {}
    virtual void SetNextTool(TTool*) {}
    virtual std::string GetWindowCaption();
    virtual void SetWindowCaption(const std::string& caption);
    virtual void SetFreeForm(bool free);
    void on_tm_ViewAll(TMevraMessage*& msg, bool& handled) override;
    void on_tm_PrintingFinished(TMevraMessage*& msg, bool& handled) override;

    // --- Overrides ---
    void on_tm_RefreshImage(TMevraMessage*& msg, bool& handled) override;
    void CreateForm() override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled) override;
    void on_tm_Resize(bool& handled) override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*&, bool&) override {}
    void on_tm_MouseMove(TMevraMessage*&, bool&) override {}
    void on_tm_WheelUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_WheelDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_CursorChange(TMevraMessage*& msg, bool& handled) override;
    /// SetVisible(true), then a redraw unless st_IDLE.
    void DoIt() override;
    /// The form's visibility; the device then re-reads its page.
    void SetVisible(bool visible) override;
    void BeforeMenuChange() override;
    void AfterMenuChange() override;
    /// Wraps the element in a new envelope (the old one is freed), fits the view to it and, unless st_IDLE, asks
    /// for a redraw (36 and 56), so the window shows it at once.
    void SetInput(TElement* input) override;
    void SetActiveToolIndex(std::int32_t index) override;
    std::string GetText() override;
    void SetText(const std::string& text) override;
    std::string GetText1() override;
    void SetText1(const std::string& text) override;
    std::int32_t GetCursor() override;
    void SetCursor(std::int32_t cursor) override;

    TGraphic_Form* GetGraphicForm() const;

    // --- Published accessors (the view's own are TViewProperties') ---
    void SetBreakReView(TElement* any);
    void SetElementForReView(TElement* element);
    void SetElementForKillReView(TElement* element);
    std::string GetText2();
    void SetText2(const std::string& text);

private:
    /// An input that came while the window had no size yet could not be fitted (the view has no scale): it is
    /// fitted once the window has a page, so a newly shown window draws its map at once, not a white page at
    /// scale 0; 56 tells the monitors.
    void FitAnUnfittedView();
    /// The form freed (the device first lets go of its bitmap) and the tool's own quit.
    void CloseNow(TMevraMessage*& msg, bool& handled) override;
    void FreeTheForm();
    /// The redraws 34 and 35: `byElement` without posting 34 to the active tool.
    void Redraw(TMevraMessage*& msg, bool& handled, bool byElement);
    void on_tm_NewInput(TMevraMessage*& msg, bool& handled) override;
    /// The input wrapped in the window's envelope and the view fitted to it, without asking for a redraw.
    void ReplaceInput(TElement* input);

    std::int32_t m_rememberedWidth = 0;
    std::int32_t m_rememberedHeight = 0;
};
