/*
 * Overlays parcel boundaries with forest boundaries and reports which stands or stand groups lie
 * on a parcel, and which parcels lie under a stand. `PrepareLines` must run first: it merges both
 * line sets and builds the tree from which the queries take their faces. Each query collects the
 * faces around an extent, asks the model selectors what lies at a face's reference point and adds
 * up the areas. A face is thus assigned as a whole, by that one point. The selectors are created
 * at first use and kept for later calls.
 */
#include "exchange/cadastral/ParcelForestOverlay.h"

#include "exchange/cadastral/ReportFiles.h"
#include "exchange/cadastral/ReportOverlay.h"
#include "kernel/TWorld.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cadastral_reports {
namespace {

std::vector<Tgis_ParcelaCast*> PartsOf(Tgis_Parcela& parcel)
{
    std::vector<Tgis_ParcelaCast*> parts;
    // A parcel may hold elements of other classes, which the cast leaves out.
    for (int i = 0; i < parcel.ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(i)))
            parts.push_back(part);
    return parts;
}

/// The elements of class T below `entity` in tree order, not looking inside them.
template <class T> void Collect(TElement* element, std::vector<T*>& found)
{
    if (auto* match = dynamic_cast<T*>(element))
    {
        found.push_back(match);
        return;
    }
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            Collect(entity->Get(i), found);
}

/// Grows the rectangle (x1, y1, x2, y2) by the element's extent; `extent` says whether it holds one yet.
void GrowExtent(TElement* element, double& x1, double& y1, double& x2, double& y2, bool& extent)
{
    double a1, b1, a2, b2;
    if (!ExtentOf(element, a1, b1, a2, b2))
        return;
    // The first extent replaces the coordinates instead of being merged. The callers start with
    // zeros, which would otherwise stretch the rectangle to the origin.
    x1 = extent ? std::min(x1, a1) : a1;
    y1 = extent ? std::min(y1, b1) : b1;
    x2 = extent ? std::max(x2, a2) : a2;
    y2 = extent ? std::max(y2, b2) : b2;
    extent = true;
}

} // namespace

ParcelForestOverlay::ParcelForestOverlay() = default;
ParcelForestOverlay::~ParcelForestOverlay() = default;

void ParcelForestOverlay::SetForestModel(Tgis_ForestModel* model)
{
    m_forestModel = model;
}

void ParcelForestOverlay::SetParcelModel(Tgis_ParcelModel* model)
{
    m_parcelModel = model;
}

void ParcelForestOverlay::PrepareLines(TEntity* parcelLines, TEntity* detailLines,
                                       const std::function<void(const std::string&)>& progressText)
{
    progressText("Kopírování linií");
    // A run starts afresh: the lines and the tree of an earlier run would overlay stale boundaries.
    m_mergedLines.reset();
    m_levelTree.reset();
    m_mergedLines = kernel::MakeElement<TPolyLineCollection>();
    m_mergedLines->SetName("MergedLines");
    progressText("... a spojení linií");
    JoinLayers(parcelLines, detailLines, *m_mergedLines);
    // The tree is built over a plain pointer, while `m_mergedLines` keeps the ownership. Until
    // this line has run there is no tree, and the queries find no faces.
    m_levelTree = TreeOf(m_mergedLines.get(), "LEVEL QT");
}

Tgis_PorostniSkupina* ParcelForestOverlay::StandGroupAt(double x, double y)
{
    if (!m_forestSelector)
    {
        m_forestSelector = kernel::MakeElement<TForestModelSelector>();
        m_forestSelector->SetName("ForestSelector");
    }
    TForestModelSelector& selector = *m_forestSelector;
    // The selector is set up again only when the forest model has changed since the last call, as
    // this method runs for one face after another.
    if (selector.GetForestModel() != m_forestModel.Get())
    {
        selector.SetForestModel(m_forestModel.Get());
        selector.SetFrameClassName("Tgis_PorostniSkupina");
        selector.SetReferenceFrameClassName("Tgis_PorostniSkupina");
    }
    // Without a forest model no point has a stand group, and the callers skip the face.
    if (!selector.GetForestModel())
        return nullptr;
    selector.SetX(x);
    selector.SetY(y);
    selector.DoIt();
    return dynamic_cast<Tgis_PorostniSkupina*>(selector.GetActualFrame());
}

ParcelForestOverlay::UnitsOnParcel
ParcelForestOverlay::CollectUnitsOnParcel(Tgis_Parcela& parcel, Tgis_SkupinaParcel* group, bool standGroups)
{
    UnitsOnParcel result;
    std::vector<Tgis_ParcelaCast*> counted;
    double partsArea = 0.0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool extent = false;
    for (Tgis_ParcelaCast* part : PartsOf(parcel))
    {
        // A null `group` means the whole parcel. Otherwise just the parts of that parcel group
        // count, both for the area and for the hit test below.
        if (group && part->GetSkupinaParcel() != group)
            continue;
        counted.push_back(part);
        partsArea += part->GetPlocha();
        GrowExtent(part, x1, y1, x2, y2, extent);
    }
    // Stays 0 when there is no extent or no tree, so the whole area of the parts then shows up as
    // difference.
    double covered = 0.0;
    if (extent && m_levelTree)
    {
        Faces faces = FacesAround(*m_levelTree, x1, y1, x2, y2);
        for (TAreaElement* face : faces.faces)
        {
            const double x = face->GetRefX();
            const double y = face->GetRefY();
            // The faces are taken around a rectangle, so some belong to neighbouring parcels. A
            // face counts when its reference point hits one of the counted parts.
            if (std::none_of(counted.begin(), counted.end(),
                             [&](Tgis_ParcelaCast* part) { return part->IsHitByXY(x, y, 0.0); }))
                continue;
            Tgis_PorostniSkupina* stand = StandGroupAt(x, y);
            // A face without a stand group is not added to `covered`, which is how bare land gets
            // into the difference.
            if (!stand)
                continue;
            // Set before the unit is checked, so it is filled even when the stand group has no
            // stand. With several faces the last one wins.
            result.lastGroup = stand;
            TElement* unit = standGroups ? static_cast<TElement*>(stand) : static_cast<TElement*>(stand->Get_Porost());
            if (!unit)
                continue;
            // Several faces may belong to one unit. It is listed once, at the place of its first
            // face, while every such face adds its area.
            if (std::find(result.units.begin(), result.units.end(), unit) == result.units.end())
                result.units.push_back(unit);
            covered += std::abs(face->GetArea());
        }
        // Lines that bound no face stay in the object model for the user to inspect.
        if (faces.faces.empty() && faces.lines && World)
            if (TObjectModel* objectModel = World->GetObjectModel())
                objectModel->AddElement(faces.lines.release());
    }
    const double difference = partsArea - covered;
    // Parts of 12000 with 11500 covered differ by 500, and 0.05 is compared with the tolerance.
    // The sign is kept in the result: negative means the faces cover more than the parts' own
    // area.
    result.partial = std::abs(difference) / 10000 > m_tolerance;
    result.difference = result.partial ? difference : 0.0;
    return result;
}

ParcelForestOverlay::GroupsOnParcel ParcelForestOverlay::CollectGroupsOnParcel(Tgis_Parcela& parcel, std::int64_t min,
                                                                               std::int64_t max, bool grouped,
                                                                               const std::string& poznamkaName,
                                                                               const std::string& druhBzlName)
{
    GroupsOnParcel result;
    const std::vector<Tgis_ParcelaCast*> parts = PartsOf(parcel);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool extent = false;
    for (Tgis_ParcelaCast* part : parts)
        GrowExtent(part, x1, y1, x2, y2, extent);
    // Nothing to overlay gives an empty list.
    if (!extent || !m_levelTree)
        return result;
    std::map<std::int64_t, GroupsOnParcel::Node> nodes;
    Faces faces = FacesAround(*m_levelTree, x1, y1, x2, y2);
    for (TAreaElement* face : faces.faces)
    {
        const double x = face->GetRefX();
        const double y = face->GetRefY();
        if (std::none_of(parts.begin(), parts.end(),
                         [&](Tgis_ParcelaCast* part) { return part->IsHitByXY(x, y, 0.0); }))
            continue;
        Tgis_PorostniSkupina* stand = StandGroupAt(x, y);
        if (!stand)
            continue;
        const std::string name = stand->GetName();
        const std::int64_t number = LeadingNumber(name);
        // Both bounds are inclusive, and a stand group outside them adds neither a node nor area.
        if (number < min || number > max)
            continue;
        // Stand groups with the same number share a node: faces of 300 and 200 under number 12
        // make one node of 500. Without grouping everything goes into the single node 0, whose
        // name is that of the last face.
        GroupsOnParcel::Node& node = nodes[grouped ? number : 0];
        node.name = LeadingDigits(name);
        node.area += std::abs(face->GetArea());
        if (std::find(node.standGroups.begin(), node.standGroups.end(), stand) == node.standGroups.end())
            node.standGroups.push_back(stand);
        if (grouped)
        {
            // An empty value does not overwrite an earlier one. Among several non-empty values the
            // last face decides.
            if (std::string value = stand->GetPropertyStringByName(poznamkaName); !value.empty())
                node.poznamka = ForestUnitText(value);
            if (std::string value = stand->GetPropertyStringByName(druhBzlName); !value.empty())
                node.druhBzl = value;
        }
    }
    // The map yields the nodes in ascending order of their number. They can be moved out because
    // the map ends with this method.
    for (auto& [number, node] : nodes)
        result.nodes.push_back(std::move(node));
    return result;
}

std::vector<ParcelForestOverlay::StandPiece> ParcelForestOverlay::StandPieces(Tgis_Porost& stand, bool byStandGroup)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The stand's own extent is used only if it also has a geometry. Otherwise `extent` is false
    // and the first group with a geometry overwrites the coordinates set here.
    bool extent = ExtentOf(&stand, x1, y1, x2, y2) && stand.GetGeometry();
    if (!extent)
    {
        std::vector<Tgis_PorostniSkupina*> groups;
        for (int i = 0; i < stand.ElementsCount(); ++i)
            Collect(stand.Get(i), groups);
        for (Tgis_PorostniSkupina* group : groups)
            if (group->GetGeometry())
                GrowExtent(group, x1, y1, x2, y2, extent);
    }
    if (!m_levelTree || !extent)
        return {};
    if (!m_parcelSelector)
    {
        m_parcelSelector = kernel::MakeElement<TParcelModelSelector>();
        m_parcelSelector->SetName("ParcelSelector");
        m_parcelSelector->SetSelectByParcely(true);
    }
    TParcelModelSelector& parcels = *m_parcelSelector;
    // Set on each call, so a parcel model exchanged since the last one takes effect.
    parcels.SetParcelModel(m_parcelModel.Get());
    // Pieces by stand group name (when by stand group) and parcel.
    std::map<std::pair<std::string, Tgis_Parcela*>, StandPiece> pieces;
    Faces faces = FacesAround(*m_levelTree, x1, y1, x2, y2);
    for (TAreaElement* face : faces.faces)
    {
        const double x = face->GetRefX();
        const double y = face->GetRefY();
        Tgis_PorostniSkupina* group = StandGroupAt(x, y);
        // The rectangle also catches faces of neighbouring stands. They are dropped here, before
        // the parcel lookup.
        if (!group || group->Get_Porost() != &stand)
            continue;
        parcels.SetX(x);
        parcels.SetY(y);
        parcels.DoIt();
        // An area without parcel groups answers the part alone.
        Tgis_ParcelaCast* part = parcels.GetActualParCast();
        Tgis_Parcela* parcel = parcels.GetActualParcela();
        if (!parcel && part)
            parcel = part->GetParcela();
        if (!parcel)
            continue;
        // When not split by stand group the name in the key is empty, so all groups of the stand
        // on one parcel fall into one piece.
        StandPiece& piece = pieces[{byStandGroup ? group->GetName() : std::string(), parcel}];
        piece.parcel = parcel;
        piece.group = group;
        // The first part found stays, while `group` above follows the last face. A piece over
        // several parts therefore names just one of them.
        if (!piece.part)
            piece.part = part;
        piece.area += std::abs(face->GetArea());
    }
    std::vector<StandPiece> ordered;
    for (auto& [key, piece] : pieces)
        ordered.push_back(piece);
    // The map orders parcels by their address, which may change from run to run. Sorting by group
    // name and parcel numbers gives a repeatable order. Both pointers are set in every piece, so
    // they need no check here.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const StandPiece& a, const StandPiece& b) {
        const std::string ga = byStandGroup ? a.group->GetName() : std::string();
        const std::string gb = byStandGroup ? b.group->GetName() : std::string();
        return std::tuple(ga, a.parcel->GetPARCIS(), a.parcel->GetPARPOD()) <
               std::tuple(gb, b.parcel->GetPARCIS(), b.parcel->GetPARPOD());
    });
    return ordered;
}

} // namespace cadastral_reports
