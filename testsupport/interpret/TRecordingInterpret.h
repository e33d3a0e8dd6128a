#pragma once

#include "outside/interpret/TInterpret.h"

#include <functional>
#include <string>
#include <vector>

/**
 * An interpret that records what a window tool asks of it: the devices and inputs it is given, the redraws (34)
 * and redraws of one element (35, with the element), the breaks. A test can make it report Busy (as while it
 * draws), make taking a device or an input raise, and run something in the middle of a redraw.
 */
class TRecordingInterpret : public TInterpret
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
};
