#pragma once

#include "kernel/Ref.h"
#include "kernel/TRecursor.h"

#include <vector>

class TDevice;
struct TRect;
class TMevraMessage;

/**
 * The base of the interprets: a walk over its Input that draws on a device. Window tools hold one and hand it
 * their device and Input; it draws on a redraw (34) or a redraw of one element (35), reports Busy while it draws,
 * and accepts a break (SetBreak). A redraw asked for while it draws marks it with st_BREAK_AND_DOIT: the drawing
 * stops at the next element and then runs once more; while a part of the picture is drawn (a 35), the run that
 * follows is one of the whole picture.
 *
 * A drawing run is Reset(device), DoIt, Close. DoIt walks as the walker does (QProcessBefore/Process, QGoInside and
 * the children in order, QProcessAfter/Process) between BeforeDoIt and AfterDoIt, and looks at the break before
 * each element it enters. A redraw also prepares the device (its Reset) before and finishes it (its Close) after,
 * so a window or tile gets a clean surface; Reset of the interpret alone never clears the device, so a highlight
 * can be drawn over what is there.
 *
 * Sub-interprets form a chain (SetNextInterpret), owned and freed with the interpret; SetSubInterprets builds it
 * at construction. Process of the base hands the element to each of them whose IsItsClass accepts its class, in
 * chain order, and that one walks it by its own rules; Reset and Close reach the whole chain.
 *
 * The device is a reference, not owned: the tool that gives it keeps it. NoRect asks the interprets that test
 * visibility to draw everything; the output flag (ProcessOutput) is raised by print and export tools while they
 * drive the interpret on a printer or raster device.
 */
class TInterpret : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TInterpret)

    /// The walker's construction body, then SetSubInterprets.
    void Create() override;
    /// FreeSubInterprets, then the walker's destruction.
    void Destroy() override;

    // --- Virtual slots added by the interpret, in slot order ---
    /// The output flag: true while a print or export tool drives the interpret.
    virtual bool ProcessOutput();
    /// Whether the interpret draws elements of the class. True in the base: whoever hands elements to a plain
    /// interpret has chosen them already.
    virtual bool IsItsClass(const kernel::ElementClass& cls);
    /// Builds the chain of sub-interprets; nothing in the base.
    virtual void SetSubInterprets();
    /// Frees the chain.
    virtual void FreeSubInterprets();
    /// Prepares a drawing on the device: it becomes the interpret's device, and the chain is reset on it.
    virtual void Reset(TDevice* device);
    /// Ends a drawing: the chain is closed.
    virtual void Close();
    /// Before and after the walk of DoIt; nothing in the base.
    virtual void BeforeDoIt();
    virtual void AfterDoIt();
    /// Whether the universal interpret may enter the container this interpret serves and hand its children out by
    /// its script. False in the base: an interpret that walks a container walks it itself (QGoInside).
    virtual bool CanUniGoInside(TElement* element);
    /// Draws the whole Input (message 34): Busy while it draws, again while a redraw was asked for meanwhile.
    /// Nothing without an Input. Asked for while a part is drawn (a handler the part's drawing let run), it only
    /// marks that a redraw is wanted: the 35 draws the whole once its part is done.
    virtual void On_tm_ReView(TMevraMessage*& msg, bool& handled);
    /// Redraws what the element the message carries as Data (message 35) touches, over the picture drawn: with an
    /// Input and a device, the Input inside the element's extent (that part erased first, nothing outside it), so
    /// that what the element covered before it moved or went comes back; then the element itself over that, when
    /// the Input does not hold it and the message does not free it (a figure an editor builds). An element without
    /// an extent is drawn over the picture as it is. Nothing without Data. A redraw asked for while the part is
    /// drawn (st_BREAK_AND_DOIT, a 34 reaching it meanwhile) is a redraw of the whole: it follows the part, over the
    /// whole page, and the element drawn over the picture is drawn over it again.
    virtual void On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled);

    // --- Overrides ---
    /// BeforeDoIt, the walk from the Input (nothing without one), AfterDoIt.
    void DoIt() override;
    /// The children in order, each by WalkOne, while no break is asked for.
    void GoInside(TElement* element) override;
    /// Hands the element to each sub-interpret whose IsItsClass accepts its class, in chain order.
    void Process(TElement* element) override;

    // --- Operations ---
    /// The device drawn on (the interprets' SetDevice); null when none is set or it has been freed.
    virtual void SetDevice(TDevice* device);
    TDevice* GetDevice() const;

    /// Appends an interpret to the chain, which owns it from then on; null is ignored.
    void SetNextInterpret(TInterpret* interpret);
    const std::vector<TInterpret*>& GetSubInterprets() const { return m_subInterprets; }

    bool GetNoRect() const { return m_noRect; }
    void SetNoRect(bool noRect) { m_noRect = noRect; }
    void SetProcessOutput(bool value) { m_processOutput = value; }

    /// Walks one element by this interpret's own rules, as a chain or the universal interpret hands it over. A
    /// break of `caller` stops this walk too.
    void Walk(TElement* element, TInterpret* caller);
    /// True while a break was asked for of this interpret or of the one that handed it the element it walks.
    bool IsBroken() const
    {
        // Asked before every element: the status is read in place (GetBreakWork's two marks).
        return HasStatus(st_BREAK) || HasStatus(st_BREAK_AND_DOIT) || (m_caller && m_caller->IsBroken());
    }

protected:
    /// One element of the walk, the Input first: Visit in the base; the universal interpret serves it by its
    /// script instead.
    virtual void WalkOne(TElement* element);
    /// One drawing of `start` (the Input, or the element of a 35): the device prepared, Reset, the walk, Close,
    /// the device finished. Close and the device's Close run also when the walk raises.
    virtual void DrawOnce(TElement* start);
    /// The walk of DoIt from `start`, between BeforeDoIt and AfterDoIt.
    void WalkFrom(TElement* start);
    /// Runs `start`'s drawing with Busy set until no redraw was asked for while it ran; Busy goes back also when it
    /// raises.
    void DrawAsOften(TElement* start);
    /// One drawing of `start` with Busy set (it goes back also when the drawing raises); true when a redraw was
    /// asked for while it ran.
    bool DrawAskingAgain(TElement* start);
    /// True while a part of the picture is drawn (the region or the element of a 35), whole redraws wait for it.
    bool DrawsAPart() const { return m_partsDrawn > 0; }
    /// Whether the drawing running now paints over the picture instead of starting on a cleared one.
    bool KeepsPicture() const { return m_keepPicture; }
    /// The interpret that handed over the element walked now; null in a walk of the interpret's own.
    const TInterpret* GetCaller() const { return m_caller; }

private:
    /// Set from a device only, so read without asking its class: a handle never names another element, and the
    /// device is looked up for every element drawn.
    kernel::Ref<TElement> m_device;
    std::vector<TInterpret*> m_subInterprets; ///< owned, in chain order
    bool m_noRect = false;
    bool m_processOutput = false;
    /// The Input inside `region` only, drawn with that part of the picture erased first; true when a redraw was
    /// asked for meanwhile.
    bool RedrawRegion(TDevice& device, const TRect& region);
    /// `element` over the picture, nothing erased; true when a redraw was asked for meanwhile.
    bool DrawOver(TElement* element);

    const TInterpret* m_caller = nullptr; ///< who handed over the element walked now (see Walk)
    bool m_keepPicture = false;
    int m_partsDrawn = 0; ///< redraws of a part under way (see DrawsAPart)
    std::vector<const TElement*> m_path;  ///< the entities being walked, outermost first
};
