/*
 * Prints an interpret's drawing into a print job that is already running. DoIt checks for the
 * interpret, its device and the running job in that order, then Print attaches a printer device
 * for the drawing and turns exceptions into error codes. The job commands are property writes
 * passed straight to the shared printer, so BeginDoc has to come before DoIt and EndDoc after it.
 */
#include "mapdoc/output/TDynamicPrint.h"

#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/TPrinter.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/output/PrinterSession.h"
#include "outside/interpret/TUniversalInterpret.h"

#include <algorithm>

namespace {

constexpr kernel::PropInfo kDynamicPrintProperties[] = {
    kernel::Property<&TDynamicPrint::GetInterpret, &TDynamicPrint::SetInterpret>("Interpret"),
    kernel::Property<&TDynamicPrint::GetTiled, &TDynamicPrint::SetTiled>("Tiled"),
    kernel::Property<&TDynamicPrint::GetFitToPage, &TDynamicPrint::SetFitToPage>("FitToPage"),
    kernel::WriteOnly<&TDynamicPrint::SetBeginDoc>("BeginDoc"),
    kernel::WriteOnly<&TDynamicPrint::SetEndDoc>("EndDoc"),
    kernel::WriteOnly<&TDynamicPrint::SetNewPage>("NewPage"),
};

/// Sets a universal interpret's tile mode; other interprets have none.
void SetTileMode(TInterpret& interpret, bool tiled)
{
    if (auto* universal = dynamic_cast<TUniversalInterpret*>(&interpret))
        universal->SetTile(tiled);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDynamicPrint, TTool, kDynamicPrintProperties);

TInterpret* TDynamicPrint::GetInterpret() const
{
    return dynamic_cast<TInterpret*>(GetInput());
}

void TDynamicPrint::SetInterpret(TInterpret* interpret)
{
    // Null is ignored, so the present Input stays and cannot be cleared from here.
    if (interpret)
        SetInput(interpret);
}

void TDynamicPrint::SetBeginDoc(bool)
{
    Printer()->BeginDoc();
}

void TDynamicPrint::SetEndDoc(bool)
{
    Printer()->EndDoc();
}

void TDynamicPrint::SetNewPage(bool)
{
    Printer()->NewPage();
}

void TDynamicPrint::DoIt()
{
    TTool::DoIt();
    // Success is recorded first; the checks and Print replace it when something fails.
    SetError(dpPrinted);
    TInterpret* interpret = GetInterpret();
    if (!interpret)
    {
        SetError(dpNoInterpret);
        return;
    }
    if (!interpret->GetDevice())
        SetError(dpNoDevice);
    else if (!Printer()->GetPrinting())
        SetError(dpNoPrintJob);
    else
        Print(*interpret);
    // The tile mode holds for this print only, also when it could not begin: the window draws whole again.
    SetTileMode(*interpret, false);
}

void TDynamicPrint::Print(TInterpret& interpret)
{
    SetTileMode(interpret, m_tiled);
    try
    {
        mapdoc::PrinterSession session(interpret);
        session.Attach(kernel::NewElement<TPrintDevice>(device::kExternalPrintJob));
        TPrintDevice& printer = *session.Printer();
        // Drawing has its own try so that Finish still runs after a failed drawing. If Finish then
        // throws as well, the outer handler replaces dpDrawingFailed with dpPrinterDeviceFailed.
        try
        {
            auto* entity = dynamic_cast<TEntity*>(interpret.GetInput());
            if (auto* desktop =
                    entity ? dynamic_cast<TDesktop*>(entity->FindElementClass(TDesktop::StaticClass())) : nullptr)
            {
                double scale = 1.0;
                // The larger ratio wins, so both sides fit: a desktop 0.42 wide and 0.297 high on
                // paper 0.21 by 0.297 gives max(2, 1) = 2. A desktop smaller than the paper gives
                // a scale below 1 and is enlarged.
                if (m_fitToPage)
                    scale = std::max((desktop->GetMaxX() - desktop->GetMinX()) / printer.GetRealWidth(),
                                     (desktop->GetMaxY() - desktop->GetMinY()) / printer.GetRealHeight());
                printer.GetProjection()->ChangeProjection({desktop->GetCenterX(), desktop->GetCenterY()}, scale,
                                                          printer.GetPage());
            }
            mapdoc::DrawOnce(interpret);
        }
        catch (...)
        {
            SetError(dpDrawingFailed);
        }
        session.Finish();
    }
    catch (...)
    {
        SetError(dpPrinterDeviceFailed);
    }
}
