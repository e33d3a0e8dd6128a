/*
 * Logs each request as a word before acting on it, so a request that then raises still shows in
 * `calls`. Both redraw handlers go through Drawing, which keeps the interpret busy while messages
 * run.
 */
#include "testsupport/interpret/TRecordingInterpret.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "platform/Exception.h"

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingInterpret, TUniversalInterpret);

void TRecordingInterpret::SetInput(TElement* input)
{
    calls.push_back("input");
    if (failOnInput)
        throw platform::Exception("interpret nepřijal vstup");
    TInterpret::SetInput(input);
}

void TRecordingInterpret::SetBreak(bool value)
{
    calls.push_back(value ? "break" : "unbreak");
    TInterpret::SetBreak(value);
}

void TRecordingInterpret::SetDevice(TDevice* device)
{
    calls.push_back("device");
    if (failOnDevice)
        throw platform::Exception("interpret nepřijal zařízení");
    TInterpret::SetDevice(device);
}

bool TRecordingInterpret::Drawing(const std::function<void()>& draw)
{
    // A pumped message may free this object, so `self` is tested after each pass before any member
    // is touched again.
    kernel::Alive self(this);
    SetBusy(true);
    draw();
    for (int pass = 0; pass < busyPumps && !HasStatus(st_BREAK); ++pass)
    {
        kernel::PumpMessages();
        if (!self)
            return false;
    }
    SetBusy(false);
    // Clears the break that ended this redraw, or the next one would skip its pumping.
    ExcludeStatus(st_BREAK);
    if (reportDone)
        PostMsgToOwners(tm_Done);
    return true;
}

void TRecordingInterpret::On_tm_ReView(TMevraMessage*&, bool& handled)
{
    calls.push_back("review");
    if (!Drawing([this] {
            if (duringReview)
                duringReview();
        }))
        return;
    // Reached only when the object survived; otherwise the handler returns without marking the
    // message handled.
    handled = true;
}

void TRecordingInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    calls.push_back("element");
    // A missing message is stored as null, keeping one entry here for each "element" in `calls`.
    redrawnElements.push_back(msg ? msg->GetData() : nullptr);
    if (!Drawing([] {}))
        return;
    handled = true;
}
