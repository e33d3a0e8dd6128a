#include "testsupport/interpret/TRecordingInterpret.h"

#include "kernel/TMevraMessage.h"
#include "platform/Exception.h"

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingInterpret, TInterpret);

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

void TRecordingInterpret::On_tm_ReView(TMevraMessage*&, bool& handled)
{
    calls.push_back("review");
    SetBusy(true);
    if (duringReview)
        duringReview();
    SetBusy(false);
    handled = true;
}

void TRecordingInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    calls.push_back("element");
    redrawnElements.push_back(msg ? msg->GetData() : nullptr);
    handled = true;
}
