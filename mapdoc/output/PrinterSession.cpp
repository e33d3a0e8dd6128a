#include "mapdoc/output/PrinterSession.h"

#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "outside/interpret/TInterpret.h"

namespace mapdoc {

PrinterSession::PrinterSession(TInterpret& interpret) : m_interpret(&interpret), m_saved(interpret.GetDevice())
{
}

PrinterSession::~PrinterSession()
{
    try
    {
        Finish();
    }
    catch (...)
    {
        // Nothing is reported from a destructor: it may run while the world is being freed, and only freeing the
        // printer device can raise here, after everything else was put back.
    }
}

TPrintDevice* PrinterSession::Printer() const
{
    return m_printer;
}

void PrinterSession::Attach(TPrintDevice* printer)
{
    m_printer = printer;
    TInterpret* interpret = m_interpret.Get();
    TDevice* saved = m_saved.Get();
    if (!interpret || !printer)
        return;
    interpret->SetProcessOutput(true);
    if (saved)
    {
        TPageProjection* from = saved->GetProjection();
        TPageProjection* to = printer->GetProjection();
        to->ChangeProjection({from->GetCenter_X(), from->GetCenter_Y()}, from->GetScale(), printer->GetPage());
        to->SetVirtualScale(from->GetVirtualScale());
    }
    interpret->SetDevice(printer);
}

void PrinterSession::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    TInterpret* interpret = m_interpret.Get();
    if (interpret)
        interpret->SetDevice(m_saved.Get());
    TPrintDevice* printer = m_printer;
    m_printer = nullptr;
    // The interpret hears of the end even when freeing the printer device fails.
    const auto tellEnd = [interpret] {
        if (!interpret)
            return;
        interpret->SetProcessOutput(false);
        interpret->PostMsgToOwners(tm_PrintingFinished);
    };
    try
    {
        if (printer)
            kernel::Free(printer);
    }
    catch (...)
    {
        tellEnd();
        throw;
    }
    tellEnd();
}

void DrawOnce(TInterpret& interpret)
{
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret.On_tm_ReView(msg, handled);
}

} // namespace mapdoc
