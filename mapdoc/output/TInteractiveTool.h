#pragma once

#include "device/TDeviceTool.h"
#include "kernel/Ref.h"

#include <cstdint>

class TInterpret;

/**
 * The older, smaller sibling of the interface tool: a tool of a window (the image window and its zoom tools, the
 * print dialog) that owns an interpret drawing its Input on its device. HandleMessage routes, after the tool's
 * own codes 0-3: 9 break, 34 redraw, 36 redraw request, 50 resize, and the input events 66-69 and 72-75 to one
 * virtual handler each; the other input codes (35, 70, 71, 78, 80) are not routed.
 *
 * The redraw (34) draws through the interpret whenever there is an Input and an interpret (unlike the interface
 * tool it does not look at st_IDLE). A redraw request (36) posts a redraw to its Receiver, or marks a drawing
 * interpret with st_BREAK_AND_DOIT so that it draws again once more instead.
 *
 * Manager is the window tool that holds this tool (not owned). The input-event posters post the window's mouse
 * and key events with this tool as their sender.
 */
class TInteractiveTool : public TDeviceTool
{
public:
    QUORDA_ELEMENT_CLASS(TInteractiveTool)

    /// The message codes this tool routes besides the break and redraw codes of kernel/TMevraMessage.h.
    enum Code : int
    {
        kKeyDown = 66,
        kMouseDown = 67,
        kMouseUp = 68,
        kMouseMove = 69,
        kStartDrag = 72,
        kDragOver = 73,
        kDragDrop = 74,
        kEndDrag = 75,
    };

    void Destroy() override;

    // --- The device tool's posters ---
    void PostMouseEvent(std::int32_t code, TElement* receiver, std::uint8_t button, std::uint8_t shift, std::int32_t x,
                        std::int32_t y, std::uint8_t windowActive) override;
    void PostKeyEvent(std::int32_t code, TElement* receiver, std::uint16_t key, std::uint8_t shift) override;

    // --- Virtual slots added by the interactive tool, in slot order ---
    /// The new interpret takes the old one's device and Input (the tool's own without an old one) and becomes an
    /// owned child; the old one is freed. What the new one refuses to take is left as it is.
    virtual void SetInterpret(TInterpret* interpret);
    /// The cursor number the window shows over the tool; 0.
    virtual std::int32_t GetCursor();
    /// The input events; nothing here.
    virtual void on_tm_KeyDown(TMevraMessage*&, bool&) {}
    virtual void on_tm_MouseDown(TMevraMessage*&, bool&) {}
    virtual void on_tm_MouseUp(TMevraMessage*&, bool&) {}
    virtual void on_tm_MouseMove(TMevraMessage*&, bool&) {}
    virtual void on_tm_StartDrag(TMevraMessage*&, bool&) {}
    virtual void on_tm_DragOver(TMevraMessage*&, bool&) {}
    virtual void on_tm_DragDrop(TMevraMessage*&, bool&) {}
    virtual void on_tm_EndDrag(TMevraMessage*&, bool&) {}
    /// The interpret's redraw with the message, when there are an Input and an interpret.
    virtual void on_tm_ReView(TMevraMessage*& msg, bool& handled);
    /// Leaves the message unhandled.
    virtual void on_tm_Resize(TMevraMessage*& msg, bool& handled);
    /// Tells a drawing interpret to break; handled whenever there is an interpret.
    virtual void on_tm_Break(TMevraMessage*& msg, bool& handled);
    /// A redraw (34) to the request's Receiver with its data, or st_BREAK_AND_DOIT on a drawing interpret.
    virtual void on_tm_ReViewRequest(TMevraMessage*& msg, bool& handled);
    virtual void Activate() {}
    virtual void Deactivate() {}

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The Input as the tool sets it, handed to the interpret as well (its failure is swallowed).
    void SetInput(TElement* input) override;

    /// The owned interpret; null when none is set or it is no longer a child.
    TInterpret* GetInterpret() const;
    TDeviceTool* GetManager() const { return m_manager.Get(); }
    void SetManager(TDeviceTool* manager) { m_manager = manager; }

private:
    kernel::Ref<TDeviceTool> m_manager;
    kernel::Ref<TInterpret> m_interpret; ///< a child
};
