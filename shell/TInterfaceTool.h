#pragma once

#include "device/TDeviceTool.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TIntegerListElement;
class TInterpret;

/**
 * The base of every tool that lives in a window (form tools, frames, graphic editors, selectors, monitors, the
 * standard image window with its viewer, the print dialog). The window never calls it: it posts input events
 * (codes 66-80), and HandleMessage routes each code to one virtual handler, after the tool's own handling of
 * codes 0-3. Redraws (34, 35) go to the interpret the tool owns, which
 * draws the tool's Input on its device; a redraw request (36) becomes a redraw, or marks a drawing interpret to
 * draw again.
 *
 * Cursors: CursorList (the child "CURSORS") holds one integer per cursor, named by the cursor and valued by its
 * number in the system register's cursor list (0: the default cursor); writing CursorIndex posts the cursor
 * number (78) to each owner. Active is the st_BUSY member of the status.
 *
 * Flash pairing: a tool that CanBeFlash may be put over an active tool that AllowFlash; both then name each other
 * as FlashTool (never one side alone). Freeing either partner clears both sides.
 */
class TInterfaceTool : public TDeviceTool
{
public:
    QUORDA_ELEMENT_CLASS(TInterfaceTool)

    /// The element's construction body, then RegisterCursors, then CursorIndex := -1.
    void Create() override;
    /// Clears the flash pairing on both sides, then the tool goes as a TTool (its interpret and cursors with it).
    void Destroy() override;

    // --- Virtual slots added by the interface tool, in slot order ---
    void PostMouseEvent(std::int32_t code, TElement* receiver, std::uint8_t button, std::uint8_t shift, std::int32_t x,
                        std::int32_t y, std::uint8_t windowActive) override;
    void PostKeyEvent(std::int32_t code, TElement* receiver, std::uint16_t key, std::uint8_t shift) override;
    /// Hands the old interpret's device and Input (or the tool's) to the new one, frees the old one, and keeps
    /// the new one as a child.
    virtual void SetInterpret(TInterpret* interpret);
    /// Nothing here; derived tools append their cursors through NextCursorName.
    virtual void RegisterCursors();
    /// The number of the current cursor (CursorList[CursorIndex]), or of the first one, or 0.
    virtual std::int32_t GetCursor();
    virtual void SetCursor(std::int32_t cursor);
    virtual void PostExternalDeviceEvent(std::int32_t code, TElement* receiver, std::int32_t eventKind, double x,
                                         double y);
    /// The cursor message (78; on_tm_Cursor in the editors' terms); nothing here.
    virtual void on_tm_CursorChange(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_KeyDown(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_MouseDown(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_MouseUp(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_WheelDown(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_WheelUp(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_MouseMove(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_StartDrag(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_DragOver(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_DragDrop(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_EndDrag(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_Reserved82(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_ExternalDevice(TMevraMessage*& msg, bool& handled);
    /// Redraw through the interpret, unless the tool is st_IDLE or has no Input or no interpret.
    virtual void on_tm_ReView(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled);
    /// Leaves the message unhandled.
    virtual void on_tm_Resize(bool& handled);
    /// Tells a drawing interpret to break.
    virtual void on_tm_Break(TMevraMessage*& msg, bool& handled);
    /// A redraw (34) to the request's Receiver, or, while the interpret draws, st_BREAK_AND_DOIT on it.
    virtual void on_tm_ReViewRequest(TMevraMessage*& msg, bool& handled);
    /// CursorIndex := -1, then 0 (posting the first cursor); a protocol line when there are no cursors; Active.
    virtual void Activate();
    virtual void Deactivate();
    /// True; a tool answers false while it must not be left.
    virtual bool CanSwitch();
    /// A flash tool (a pan, a zoom) takes the window for a moment (FlashSuspend, as editors call it); nothing here.
    virtual void FlashBegin();
    /// The window comes back from the flash tool without a new activation (FlashResume); nothing here.
    virtual void FlashEnd();
    /// The flash tool moved the view, so feedback drawn on the old view must be drawn again; nothing here.
    virtual void FlashViewChanged();

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The Input as TTool sets it, handed to the interpret as well (its failure is swallowed).
    void SetInput(TElement* input) override;
    /// The technology's answer, and while the tool is Active also CanSwitch.
    bool IsPossibleToQuit() override;

    // --- Flash pairing ---
    /// Puts this tool (CanBeFlash) over `under` (AllowFlash): pairs them and calls under's FlashBegin; false, and
    /// nothing done, when either refuses.
    bool FlashOver(TInterfaceTool* under);
    /// Gives control back to the partner: clears the pairing and calls the partner's FlashEnd.
    void ReturnFromFlash();

    // --- Published accessors ---
    bool GetActive() const { return HasStatus(st_BUSY); }
    void SetActive(bool active);
    TInterpret* GetInterpret() const;
    std::int32_t GetCursorIndex() const { return m_cursorIndex; }
    void SetCursorIndex(std::int32_t index);
    void SetNextCursorName(const std::string& name);
    bool GetCanBeFlash() const { return m_canBeFlash; }
    void SetCanBeFlash(bool value) { m_canBeFlash = value; }
    bool GetAllowFlash() const { return m_allowFlash; }
    void SetAllowFlash(bool value) { m_allowFlash = value; }
    TInterfaceTool* GetFlashTool() const { return m_flashTool.Get(); }
    /// Pairs both sides (the partners' previous partners are released); null clears both sides.
    void SetFlashTool(TInterfaceTool* tool);
    bool GetShareInput() const { return m_shareInput; }
    void SetShareInput(bool value) { m_shareInput = value; }
    void SetReRegisterCursors(bool value);

    /// The child "CURSORS", found or created on first use.
    TIntegerListElement* GetCursorList();

private:
    kernel::Ref<TIntegerListElement> m_cursorList;
    kernel::Ref<TInterpret> m_interpret;
    bool m_canBeFlash = false;
    bool m_allowFlash = false;
    kernel::Ref<TInterfaceTool> m_flashTool;
    bool m_shareInput = false;
    std::int32_t m_cursorIndex = 0;
};
