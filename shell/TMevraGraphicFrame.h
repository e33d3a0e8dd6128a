#pragma once

#include "shell/ImageEventRelay.h"
#include "shell/TMevraFrame.h"
#include "shell/TViewProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class TMevraImage;

/**
 * The Qt part of the small map view: one image control filling the frame (320 × 240 at first) whose mouse and drag
 * events become the bound tool's input messages, as in the map window. Its bitmap follows the image's size; the
 * tool learns a new size (50) when it is not idle, and the size is stored only once the tool has taken it.
 */
class TMevraGraphic_Frame : public TMevra_Frame
{
public:
    explicit TMevraGraphic_Frame(QWidget* parent = nullptr);
    /// The tool's device lets go of the image's bitmap.
    ~TMevraGraphic_Frame() override;

    TMevraImage* GetImage() const { return m_image; }
    const shell::ImageEventRelay& GetRelay() const { return m_relay; }
    /// The image's size changed: the bitmap follows, and the tool learns it when it may.
    void FrameResize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TMevraImage* m_image = nullptr;
    shell::ImageEventRelay m_relay;
    std::int32_t m_lastWidth = 0;
    std::int32_t m_lastHeight = 0;
};

/**
 * A small map view that scripts and dialogs place inside any window: it draws its input (wrapped in an envelope
 * "Obálka" that it owns) on its image through an image-canvas device and a universal interpret, and offers the
 * view operations of the map window (zoom, shift, view all, fit to an element, highlight, redraw one element: the
 * view properties it shares with the map window, TViewProperties). Its own tools work on the view as editors do in
 * the map window.
 *
 * Redrawing follows the map window's protocol: a redraw while the interpret still draws breaks the drawing and is
 * done once the interpret reports its end (3); a quit while it draws waits for that end as well. Idle suppresses
 * every redraw and every view change that would post messages.
 */
class TMevraGraphicFrame : public TViewProperties<TMevraFrame>
{
public:
    QUORDA_ELEMENT_CLASS(TMevraGraphicFrame)

    /// The frame tool's construction, then device, interpret, interpret binding, bitmap binding, AfterCreate.
    void Create() override;
    void Destroy() override;
    void CreateFrame() override;

    // --- Virtual slots added by the frame, in slot order ---
    virtual void CreateDevice();
    virtual void BindBitmap();
    virtual void CreateInterpret();
    virtual void BindInterpret();
    virtual void AfterCreate() {}
    void on_tm_ViewAll(TMevraMessage*& msg, bool& handled) override;

    // --- Overrides ---
    void on_tm_RefreshImage(TMevraMessage*& msg, bool& handled) override;
    /// The view's dispatch (49, 52, 57), then 4 (select a tool) and 56.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Wraps the element in a new envelope (the old one is freed) and fits the view to it.
    void SetInput(TElement* input) override;
    /// A redraw (34) to itself unless idle.
    void DoIt() override;
    std::int32_t GetCursor() override;
    void SetCursor(std::int32_t cursor) override;
    void on_tm_CursorChange(TMevraMessage*& msg, bool& handled) override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled) override;
    void on_tm_Resize(bool& handled) override;

    TMevraGraphic_Frame* GetGraphicFrame() const;
    /// The device stops drawing on the frame's bitmap (the frame is going).
    void ReleaseBitmap();

    // --- Published accessors (the view's own are TViewProperties') ---
    void SetNewThematic(TElement* element);
    void SetBreakReView(bool any);
    void SetElementForReView(TElement* element);
    void SetElementForKillReView(TElement* element);

private:
    void Redraw(TMevraMessage*& msg, bool& handled, bool byElement);
    void on_tm_NewInput(TMevraMessage*& msg, bool& handled) override;
    void SelectTool(TMevraMessage*& msg, bool& handled);
    void FreeRetired();
    /// The frame's quit: the frame tool's own.
    void CloseNow(TMevraMessage*& msg, bool& handled) override;
    /// Frees the inputs retired while the interpret drew, once it no longer draws.
    void OnDrawingEnd(TInterpret& interpret) override;

    /// Envelopes replaced while the interpret was drawing them; freed when it has ended.
    std::vector<TElement*> m_retired;
};
