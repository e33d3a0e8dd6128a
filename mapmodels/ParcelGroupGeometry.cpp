#include "mapmodels/ParcelGroupGeometry.h"

#include "dunel/TDunelElement.h"
#include "kernel/MessagePump.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TTool.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TCopyLinesFromTo.h"
#include "mapmodels/THraniceSKPTestTool.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"

#include <utility>

namespace mapmodels {

namespace {

constexpr int kProgressStep = 50;

} // namespace

std::string MissingParameterText(const std::string& comment, const std::string& name)
{
    return comment + "\r\nPovinný parametr " + name + " chybí";
}

void CopyGroupBoundaryLines(TTool& tool, TEntity& linPar, TEntity& linSkp, bool useParZar)
{
    auto test = kernel::MakeElement<THraniceSKPTestTool>();
    test->SetUseParZar(useParZar);
    // Holds the lines only for the copy: they have the line layer as owner, so emptying the list only lets go.
    auto boundaries = kernel::MakeElement<TOwnerEntity>();
    for (int i = 0; i < linPar.ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            tool.SetProgress(i);
            kernel::PumpMessages();
            if (i >= linPar.ElementsCount())
                break;
        }
        auto* line = dynamic_cast<TDunelLineElement*>(linPar.Get(i));
        if (!line)
            continue;
        test->SetInput(line->GetGeometry());
        test->DoIt();
        if (!test->GetResult())
            boundaries->AddElement(line);
    }
    {
        auto copier = kernel::MakeElement<TCopyLinesFromTo>();
        copier->SetNoProgress(true);
        copier->SetDontSaveNewLines(true);
        copier->SetInput(boundaries.get());
        copier->SetOutput(&linSkp);
        copier->DoIt();
    }
    boundaries->FreeAll();
}

BoundaryAreas AreasFromBoundaryLines(TEntity& linSkp)
{
    BoundaryAreas result;
    auto* builder = kernel::NewElement<TAreasFromClearLines>();
    result.builder.reset(builder);
    builder->SetNoProgress(true);
    builder->SetInput(&linSkp);
    builder->DoIt();
    result.areas.reset(dynamic_cast<TEntity*>(builder->GetOutput()));
    return result;
}

namespace {

/// The reference point first, then points a millimetre off it in the four diagonal directions.
constexpr std::pair<double, double> kProbeOffsets[] = {{0, 0}, {1e-3, 1e-3}, {-1e-3, 1e-3}, {-1e-3, -1e-3}, {1e-3, -1e-3}};

} // namespace

void HandOutAreas(Tgis_ParcelModel& model, TEntity& areas, bool useParZar,
                  const std::function<void(Tgis_SkupinaParcel&, Tgis_ParcelaCast*, TPolyLineAreaElement&)>& take)
{
    auto selector = kernel::MakeElement<TParcelModelSelector>();
    // The tool's own model, which need not be the first of the project data.
    selector->SetParcelModel(&model);
    selector->SetSelectByParcely(true);
    for (int i = 0; i < areas.ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<TPolyLineAreaElement*>(areas.Get(i));
        if (!area)
            continue;
        // The reference point of an area walked out of several parts may lie on the line between two of them,
        // where neither part is hit; a point a millimetre off it, still inside the area, lies in one of them.
        const double x = area->GetRefX(), y = area->GetRefY();
        for (const auto& [dx, dy] : kProbeOffsets)
        {
            if ((dx != 0 || dy != 0) && !area->XYIsInside(x + dx, y + dy))
                continue;
            selector->SetX(x + dx);
            selector->SetY(y + dy);
            selector->DoIt();
            if (selector->GetActualParCast())
                break;
        }
        Tgis_SkupinaParcel* group = selector->GetActualSkupinaParcel();
        Tgis_ParcelaCast* part = selector->GetActualParCast();
        if (useParZar && part && !part->GetParZar())
            group = nullptr;
        if (group)
            take(*group, part, *area);
    }
}

void MoveNotCountingPartsToGroupZero(Tgis_ParcelModel& model, Tgis_Katastr& area)
{
    Tgis_KParcely* parcels = area.GetParcely();
    for (int i = 0; parcels && i < parcels->ElementsCount(); ++i)
    {
        auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
        for (int k = 0; parcel && k < parcel->ElementsCount(); ++k)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(k)); part && !part->GetParZar())
            {
                model.SetActualKatastr(&area);
                part->SetSkupinaParcel(model.FindOrCreateSkupinaParcel(0));
            }
    }
}

bool PartReferencePoint(const Tgis_ParcelaCast& part, double& x, double& y)
{
    TGeometry* geometry = part.GetGeometry();
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry); multi && multi->GetAreaElement(0))
        geometry = multi->GetAreaElement(0);
    auto* shape = dynamic_cast<TRectEntity*>(geometry);
    if (!shape)
        return false;
    x = shape->GetRefX();
    y = shape->GetRefY();
    return true;
}

} // namespace mapmodels
