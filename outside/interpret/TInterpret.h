#pragma once

#include "kernel/Ref.h"
#include "kernel/TRecursor.h"

class TDevice;
class TMevraMessage;

/**
 * The base of the interprets: a walk over its Input that draws on a device. Window tools hold one and hand it
 * their device and Input; it draws on a redraw (34) or a redraw of one element (35), reports Busy while it draws,
 * and accepts a break (SetBreak). A redraw asked for while it draws marks it with st_BREAK_AND_DOIT, and the
 * drawing then runs once more when it ends.
 *
 * The device is a reference, not owned: the tool that gives it keeps it. The base draws nothing itself; the
 * interprets of the map document (sub-interprets, visibility tests, scripts of classes) do.
 */
class TInterpret : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TInterpret)

    // --- Virtual slots added by the interpret (those the window tools call) ---
    /// Draws the whole Input (message 34): Busy while the walk runs, again while a redraw was asked for meanwhile.
    /// Nothing without an Input.
    virtual void On_tm_ReView(TMevraMessage*& msg, bool& handled);
    /// Draws the element the message carries as Data (message 35) the same way; nothing without Data.
    virtual void On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled);

    /// The device drawn on (the interprets' SetDevice); null when none is set or it has been freed.
    virtual void SetDevice(TDevice* device);
    TDevice* GetDevice() const;

private:
    /// Runs `draw` with Busy set until no redraw was asked for while it ran; Busy goes back also when it raises.
    template <class Draw> void DrawAsOften(Draw draw);

    kernel::Ref<TDevice> m_device;
};
