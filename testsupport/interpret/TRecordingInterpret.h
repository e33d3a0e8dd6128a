#pragma once

#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"

#include <functional>
#include <string>
#include <vector>

/**
 * A universal interpret that records what a window tool asks of it: the devices and inputs it is given, the
 * redraws (34) and redraws of one element (35, with the element), the breaks. A test can make it report Busy (as
 * while it draws), make taking a device or an input raise, and run something in the middle of a redraw.
 *
 * Like the interpret a window really holds, a redraw can stay busy while other messages run: it pumps the queue
 * BusyPumps times (stopping early on a break, or when a handler freed it) before it ends; with ReportDone it then
 * posts code 3 to its owners with itself as sender, as the universal interpret reports the end of a drawing.
 */
class TRecordingInterpret : public TUniversalInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingInterpret)

    void SetInput(TElement* input) override;
    void SetBreak(bool value) override;
    void SetDevice(TDevice* device) override;
    void On_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled) override;

    std::vector<std::string> calls;         ///< "device", "input", "review", "element", "break", "unbreak"
    std::vector<TElement*> redrawnElements; ///< Data of each 35
    bool failOnDevice = false;              ///< SetDevice raises (before taking the device)
    bool failOnInput = false;               ///< SetInput raises (before taking the input)
    std::function<void()> duringReview;     ///< runs inside each 34, while Busy
    int busyPumps = 0;                      ///< queue passes each redraw stays busy for
    bool reportDone = false;                ///< each redraw ends by posting 3 to the owners

private:
    /// Busy while `draw` runs and the queue is pumped; then the end is reported. False when a handler freed it.
    bool Drawing(const std::function<void()>& draw);
};
