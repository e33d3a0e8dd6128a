// TInsertTrumoToXML: a forest-plan XML copied line by line with the unit outlines and the enterprise's groups put
// in (insert mode) or its KOM and VOD groups written afresh (repair mode; the last byte chooses).
#include "fuzz/FuzzSupport.h"

#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TInsertTrumoToXML.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "persistence/TDTDModel.h"
#include "space/TAreaElement.h"

#include <exception>
#include <string>
#include <vector>

namespace {

/// The DTD lines the copy needs: the outlines of the units and the groups, enough for the checks and the writing.
const std::vector<std::string> kDtd = {
    "<!ELEMENT DATAISLH (LHC)>",
    "<!ELEMENT LHC (LHC_OBRAZ?, ODD*, (CES|PRU|PTK|RN|VRS|KOT|Trumo|KBO)*)>",
    "<!ATTLIST LHC LHC_KOD CDATA #IMPLIED>",
    "<!ELEMENT LHC_OBRAZ (MP)*>",
    "<!ELEMENT ODD (ODD_OBRAZ?, DIL*)>",
    "<!ELEMENT ODD_OBRAZ (MP)*>",
    "<!ELEMENT DIL (DIL_OBRAZ?)>",
    "<!ELEMENT DIL_OBRAZ (MP)*>",
    "<!ELEMENT MP (P+)>",
    "<!ELEMENT P (L+)>",
    "<!ELEMENT L (B+)>",
    "<!ELEMENT B EMPTY>",
    "<!ELEMENT Trumo (ZRO)*>",
    "<!ELEMENT ZRO (ZRO_OBRAZ)>",
    "<!ELEMENT ZRO_OBRAZ (ML)*>",
};

TAreaElement* Square(double x, double y)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(x, y);
    area->AddXY(x + 10, y);
    area->AddXY(x + 10, y + 10);
    area->AddXY(x, y + 10);
    area->RecalculateRect();
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    ForestPlan_Initialize();
    const std::string source = fuzz::WriteScratch(data, size, ".xml");
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    model->FindOrCreateLHC(123)->SetGeometry(Square(0, 0));
    model->FindOrCreateLS(1);
    model->FindOrCreateOddeleni(1)->SetGeometry(Square(0, 0));
    model->FindOrCreateDilec("a")->SetGeometry(Square(0, 0));
    kernel::ElementPtr<TInsertTrumoToXML> tool(kernel::NewElement<TInsertTrumoToXML>());
    tool->GetDTD()->ParseDTD(kDtd);
    tool->SetForestModel(model.get());
    tool->SetSourceFileName(source);
    tool->SetFileName(fuzz::ScratchFolder() + "/trumo-out.xml");
    tool->SetRepairVODKOM(size > 0 && data[size - 1] % 2 == 1);
    for (const char* name : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
        SetPropStringByName(tool.get(), std::string("Import") + name + "Script", "none");
    try
    {
        tool->DoIt();
    }
    catch (const std::exception&)
    {
        // A file the output layer refuses ends the run as in the program: with the error.
    }
    return 0;
}
