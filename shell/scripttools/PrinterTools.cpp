#include "shell/scripttools/PrinterTools.h"

#include "device/TPrintDevice.h"
#include "device/TPrinter.h"
#include "graphics/TCoordinate.h"
#include "outside/zarvo/ScriptRun.h"
#include "platform/Exception.h"

QUORDA_DEFINE_ELEMENT_CLASS(TPrinterInfo, TTool);

void TPrinterInfo::DoIt()
{
    TTool::DoIt();
    auto* coordinate = dynamic_cast<T2DCoordinate*>(GetOutput());
    if (!coordinate)
    {
        if (GetOutput())
            return;
        coordinate = kernel::NewElement<T2DCoordinate>();
        zarvo::AdoptIntoRunningScript(coordinate);
        SetOutput(coordinate);
    }
    try
    {
        // A device for an outside job begins none: the printer's page is only measured.
        kernel::ElementPtr<TPrintDevice> page = kernel::MakeElement<TPrintDevice>(device::kExternalPrintJob);
        coordinate->SetX(page->GetRealWidth());
        coordinate->SetY(page->GetRealHeight());
    }
    catch (const platform::Exception&)
    {
        // No printer and no page: the coordinate keeps its values, as tools do not raise.
    }
}

std::string TPrinterInfo::NumberToPropertyName(int)
{
    return "Output";
}
