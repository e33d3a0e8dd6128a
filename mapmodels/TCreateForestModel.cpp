/*
 * Turns map elements into units of a forest model: the element's group picks the kind of unit and
 * its properties hold the keys. TransferData walks the "ARE" work collection after copying the
 * lines, or hands over to TransferByLinesAndPoints, which builds areas from lines and looks one up
 * for a point of "PNT". Both ways meet in UnitFor, which leaves the model's current units set for
 * GrowExtents; ApplyUnitTransfer then fills the texts that LinkParcelGroup reads, so this order
 * must hold. The second class replaces the walk and gives geometries to upper levels alone.
 */
#include "mapmodels/TCreateForestModel.h"

#include "graphics/TRectangle.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <unordered_set>

namespace {

// ForestModel has no field behind it: its pair goes through to the tool's Output, so writing one
// changes what the other reads. The remaining entries use a member of their own.
constexpr kernel::PropInfo kCreateForestModelProperties[] = {
    kernel::Property<&TCreateForestModel::GetForestModel, &TCreateForestModel::SetForestModel>("ForestModel"),
    kernel::Property<&TCreateForestModel::GetParcelModel, &TCreateForestModel::SetParcelModel>("ParcelModel"),
    kernel::Property<&TCreateForestModel::GetPorostGroup, &TCreateForestModel::SetPorostGroup>("PorostGroup"),
    kernel::Property<&TCreateForestModel::GetSkupinaGroup, &TCreateForestModel::SetSkupinaGroup>("SkupinaGroup"),
    kernel::Property<&TCreateForestModel::GetLHCPropertyName, &TCreateForestModel::SetLHCPropertyName>(
        "LHCPropertyName"),
    kernel::Property<&TCreateForestModel::GetLSPropertyName, &TCreateForestModel::SetLSPropertyName>("LSPropertyName"),
    kernel::Property<&TCreateForestModel::GetOddeleniPropertyName, &TCreateForestModel::SetOddeleniPropertyName>(
        "OddeleniPropertyName"),
    kernel::Property<&TCreateForestModel::GetDilecPropertyName, &TCreateForestModel::SetDilecPropertyName>(
        "DilecPropertyName"),
    kernel::Property<&TCreateForestModel::GetPorostPropertyName, &TCreateForestModel::SetPorostPropertyName>(
        "PorostPropertyName"),
    kernel::Property<&TCreateForestModel::GetSkupinaPropertyName, &TCreateForestModel::SetSkupinaPropertyName>(
        "SkupinaPropertyName"),
    kernel::Property<&TCreateForestModel::GetKatastrPropertyName, &TCreateForestModel::SetKatastrPropertyName>(
        "KatastrPropertyName"),
    kernel::Property<&TCreateForestModel::GetSkupinaParcelPropertyName,
                     &TCreateForestModel::SetSkupinaParcelPropertyName>("SkupinaParcelPropertyName"),
    kernel::Property<&TCreateForestModel::GetUseAttributes, &TCreateForestModel::SetUseAttributes>("UseAttributes"),
    kernel::Property<&TCreateForestModel::GetCreateByLinesAndPoints, &TCreateForestModel::SetCreateByLinesAndPoints>(
        "CreateByLinesAndPoints"),
    kernel::Property<&TCreateForestModel::GetSKPByComment, &TCreateForestModel::SetSKPByComment>("SKPByComment"),
};

constexpr kernel::PropInfo kCreateSimpleHighLevelForestModelProperties[] = {
    kernel::Property<&TCreateSimpleHighLevelForestModel::GetDilecGroup,
                     &TCreateSimpleHighLevelForestModel::SetDilecGroup>("DilecGroup"),
    kernel::Property<&TCreateSimpleHighLevelForestModel::GetLHCGroup, &TCreateSimpleHighLevelForestModel::SetLHCGroup>(
        "LHCGroup"),
    kernel::Property<&TCreateSimpleHighLevelForestModel::GetOddeleniGroup,
                     &TCreateSimpleHighLevelForestModel::SetOddeleniGroup>("OddeleniGroup"),
};

// Begins with a colon because the tool's comment is put in front of it.
const char* const kLinesMissing = ": Vrstva linií chybí nebo je prázdná!";

bool IsAsciiLetter(char c)
{
    // Compares bytes instead of asking the C library, whose answer depends on the locale. An
    // accented first letter is therefore no letter here, and UnitFor replaces such a
    // sub-compartment by the stand.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

TAreaElement* AsArea(TGeometry* geometry)
{
    // Null for a missing geometry and for one that is no area; ApplyUnitTransfer then still
    // remembers the texts but writes no area property.
    return geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement*>(geometry) : nullptr;
}

std::string Coordinate(double value)
{
    // A number of more than 31 characters is cut by snprintf, not written past the buffer;
    // 1234.567 gives 1234.57.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateForestModel, TCreateModelFromLayer, kCreateForestModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateSimpleHighLevelForestModel, TCreateForestModel,
                            kCreateSimpleHighLevelForestModelProperties);

Tgis_ForestModel* TCreateForestModel::GetForestModel() const
{
    // The class is asked at each call because Output may hold an element of another kind; the
    // answer is then null, which the callers test.
    TElement* output = GetOutput();
    return output && output->Is<Tgis_ForestModel>() ? static_cast<Tgis_ForestModel*>(output) : nullptr;
}

void TCreateForestModel::SetForestModel(Tgis_ForestModel* model)
{
    SetOutput(model);
}

bool TCreateForestModel::ReadKey(TElement& source, const std::string& name, std::int32_t& value)
{
    // The label carries the property name and the unit keys, so a refused value can be found in
    // the layer. KeysText must keep reading through ReadProperty: going through ReadKey, the two
    // would call each other without end.
    return ReadWholeNumber(source, name, name + " (" + KeysText(source) + ")", value);
}

// --- Keys and units ---

Tgis_ForestUnit* TCreateForestModel::UnitFor(TElement& source, std::int32_t group, bool lowerStand)
{
    Tgis_ForestModel* model = GetForestModel();
    // The stand group wins when both group numbers are equal. An element of neither group leaves
    // before its keys are read, so it cannot count as a refused value.
    const bool standGroup = group == m_skupinaGroup;
    if (!model || (!standGroup && group != m_porostGroup))
        return nullptr;
    std::int32_t lhc = 0, ls = 0, oddeleni = 0;
    // The numbers are read before anything is created, so a refused one leaves no half-made branch
    // in the tree.
    if (!ReadKey(source, m_lhcName, lhc) || !ReadKey(source, m_lsName, ls) ||
        !ReadKey(source, m_oddeleniName, oddeleni))
        return nullptr;
    ls = std::max<std::int32_t>(1, ls);
    std::string dilec = ReadProperty(source, m_dilecName);
    std::string porost = ReadProperty(source, m_porostName);
    // The empty stand is replaced first, since the sub-compartment may be made from it: both empty
    // give stand "a" in sub-compartment "A".
    if (porost.empty())
        porost = "a";
    // Stand "b1" with sub-compartment "3" gives sub-compartment "B1"; with "C2" the
    // sub-compartment stays "C2".
    if (dilec.empty() || !IsAsciiLetter(dilec.front()))
        dilec = kernel::UpperCase(porost);
    if (lowerStand)
        porost = kernel::LowerCase(porost);
    // Goes from the top down: a call takes only its own key, and the level above is the model's
    // current unit, left there by the call before. In another order the unit would be filed under
    // the branch of the previous element.
    model->FindOrCreateLHC(lhc);
    model->FindOrCreateLS(ls);
    model->FindOrCreateOddeleni(oddeleni);
    model->FindOrCreateDilec(dilec);
    Tgis_Porost* stand = model->FindOrCreatePorost(porost);
    // An element of the stand kind ends here; for a stand group the stand just found serves as the
    // parent.
    if (!standGroup)
        return stand;
    return model->FindOrCreateSkupina(ReadProperty(source, m_skupinaName));
}

// Works on the model's current units, so it belongs after UnitFor and AddGeometry for the same
// unit. A FindOrCreate call for another element in between would grow the wrong branch.
void TCreateForestModel::GrowExtents(Tgis_ForestUnit& unit)
{
    Tgis_ForestModel* model = GetForestModel();
    if (!model)
        return;
    // UpdateRect's growth for a rectangle entity, without asking the unit's class at run time for every level.
    const TRectangle* extent = unit.GetRect();
    // The stand is an ancestor only of a stand group; when the unit is a stand, its own rectangle
    // is the one being spread.
    if (unit.Is<Tgis_PorostniSkupina>())
        if (Tgis_Porost* stand = model->GetActualPorost())
            stand->GetRect()->UpdateByRectangle(extent);
    TRectEntity* above[] = {model->GetActualDilec(), model->GetActualOddeleni(), model->GetActualLS(),
                            model->GetActualLHC(), model};
    for (TRectEntity* entity : above)
        if (entity)
            entity->GetRect()->UpdateByRectangle(extent);
}

// Shows the texts as ReadProperty gives them, before UnitFor's replacements: an empty stand
// appears empty, not as "a".
std::string TCreateForestModel::KeysText(TElement& source)
{
    return "LHC " + ReadProperty(source, m_lhcName) + ", LS " + ReadProperty(source, m_lsName) + ", ODD " +
           ReadProperty(source, m_oddeleniName) + ", DIL " + ReadProperty(source, m_dilecName) + ", POR " +
           ReadProperty(source, m_porostName) + ", SKP " + ReadProperty(source, m_skupinaName);
}

// --- Transfer ---

void TCreateForestModel::ApplyUnitTransfer(TElement& source, Tgis_ForestUnit& unit, TGeometry* geometry,
                                           ParcelTexts& texts)
{
    // Precondition: there is a transfer model. Both callers ask GetNoTransferModel first.
    TStringListElement* model = GetTransferModel();
    TAreaElement* area = AsArea(geometry);
    for (int i = 0; i < model->Count(); ++i)
    {
        const TStringElement* item = model->GetSElems(i);
        if (!item)
            continue;
        const std::string& name = item->GetName();
        const std::string& value = item->GetValue();
        try
        {
            // Here the value names the property on both sides: "DYNAMIC"="X" copies X into X,
            // while "A"="B" copies the source's A into the unit's B. The test comes first so that
            // DYNAMIC is not read as a property of the source.
            if (name == "DYNAMIC")
            {
                DynamicSet(unit);
                if (!WritesALink(unit, *item))
                    unit.SetPropertyStringByName(value, ReadProperty(source, value));
            }
            else if (value == "FIXEDAREA")
            {
                // Remembered before the area is written, so a text the area refuses still goes on
                // to the parcel group.
                texts.fixedArea = ReadProperty(source, name);
                // Through the property, which refuses a word instead of taking it for an area of 0.
                if (area)
                    area->SetPropertyStringByName("FixedArea", texts.fixedArea);
            }
            else if (value == "FIXEDAREAINDEX")
            {
                texts.fixedAreaIndex = ReadProperty(source, name);
                if (area)
                    area->SetPropertyStringByName("FixedAreaIndex", texts.fixedAreaIndex);
            }
            else if (value == "KATPAR_KOD")
                texts.katparKod = ReadProperty(source, name);
            else if (!WritesALink(unit, *item))
                unit.SetPropertyStringByName(value, ReadProperty(source, name));
        }
        catch (const std::exception&)
        {
            // A value the property does not take leaves it as it was; the transfer goes on.
        }
    }
}

// Several areas may carry the same keys and so share one unit: three areas of one stand come here
// three times, and IndexOf lets only the first add it.
void TCreateForestModel::AddToAreasLayer(Tgis_ForestUnit& unit)
{
    TEntity* layer = GetAreasLayer();
    if (layer && layer->IndexOf(&unit) < 0)
        AddTo(*layer, &unit);
}

// Runs after ApplyUnitTransfer, whose texts it hands to the group. Without a parcel model or one
// of the two key names it leaves before reading a key, so nothing can be refused.
void TCreateForestModel::LinkParcelGroup(TElement& source, Tgis_ForestUnit& unit, TGeometry* geometry,
                                         const ParcelTexts& texts, bool fill)
{
    Tgis_ParcelModel* parcels = m_parcelModel.Get();
    if (!parcels || m_katastrName.empty() || m_skupinaParcelName.empty())
        return;
    std::int32_t katastr = 0, skupina = 0;
    // A blank key reads 0 and ends here without a link, as a negative one does; neither is a
    // refused value, unlike a word.
    if (!ReadKey(source, m_katastrName, katastr) || !ReadKey(source, m_skupinaParcelName, skupina) || katastr < 1 ||
        skupina < 1)
        return;
    // Must come first, because the group is then looked up by its number alone, within the Katastr
    // made current here.
    parcels->FindOrCreateKatastr(katastr);
    Tgis_SkupinaParcel* group = parcels->FindOrCreateSkupinaParcel(skupina);
    if (!group)
        return;
    if (fill)
    {
        try
        {
            group->SetPropertyStringByName("AddVymera", texts.fixedArea);
            group->SetPropertyStringByName("KVAL_P", texts.fixedAreaIndex);
            group->SetPropertyStringByName("KATPAR_KOD", texts.katparKod);
        }
        catch (const std::exception&)
        {
            // A text that is no number leaves the group's value as it was.
        }
        // Stands outside the try, so the group takes the geometry even when one of the texts was
        // refused.
        group->AddGeometry(geometry);
    }
    // The link is set as a reference: a unit's parcel group is an element, never text from a layer.
    if (unit.Is<Tgis_PorostniSkupina>())
        static_cast<Tgis_PorostniSkupina&>(unit).SetSkupinaParcel(group);
    else if (unit.Is<Tgis_Porost>())
        static_cast<Tgis_Porost&>(unit).SetSkupinaParcel(group);
}

void TCreateForestModel::TransferData()
{
    // Starts as failed, so a return for a missing layer, model or collection needs no code of its
    // own.
    SetError(1);
    // The other mode sets Error itself, hence the plain return. It does not call TransferLines and
    // never fills the parcel groups.
    if (m_createByLinesAndPoints)
    {
        TransferByLinesAndPoints();
        return;
    }
    TRectEntity* work = GetWorkEntity();
    Tgis_ForestModel* model = GetForestModel();
    if (!work || work->ElementsCount() == 0 || !model)
        return;
    // A failure here ends the run before the walk creates a unit.
    if (!TransferLines())
        return;
    SetProgress(0);
    kernel::PumpMessages();
    TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    Tgis_ParcelModel* parcels = m_parcelModel.Get();
    // Decided once, before the walk: the first linked area puts an element into the parcel model,
    // and asking again at the second would find it no longer empty and stop the filling.
    const bool fillParcels = parcels && parcels->ElementsCount() == 0;
    // Held by a Ref so that the walk's condition can notice a model that has gone in the meantime;
    // the raw pointer would not show it.
    kernel::Ref<Tgis_ForestModel> forest(model);
    WalkWithProgress(
        *areas, [&] { return forest.Get() != nullptr; },
        [&](TElement& child) {
            if (!child.Is<TGeometryElement>())
                return;
            auto& element = static_cast<TGeometryElement&>(child);
            Tgis_ForestUnit* unit = UnitFor(element, element.GetGroup(), false);
            if (!unit)
                return;
            TGeometry* geometry = element.GetGeometry();
            // The geometry goes in before the extents grow, as GrowExtents spreads the unit's own
            // rectangle.
            unit->AddGeometry(geometry);
            GrowExtents(*unit);
            // Without a transfer model the unit is finished with its geometry and extents; in this
            // mode AreasLayer and the parcel group are reached only past this point.
            if (GetNoTransferModel())
                return;
            ParcelTexts texts;
            ApplyUnitTransfer(element, *unit, geometry, texts);
            AddToAreasLayer(*unit);
            LinkParcelGroup(element, *unit, geometry, texts, fillParcels);
        });
    if (Tgis_ForestModel* filled = forest.Get())
        filled->SetUpdateAll(true);
    SetError(0);
}

void TCreateForestModel::TransferByLinesAndPoints()
{
    SetError(1);
    TRectEntity* work = GetWorkEntity();
    Tgis_ForestModel* model = GetForestModel();
    if (!work || work->ElementsCount() == 0 || !model)
        return;
    TEntity* linesLayer = GetLinesLayer();
    // A missing layer and an empty one count alike. The run goes on after the box, so the points
    // still get their protocol lines, and the flag decides Error at the end.
    const bool noLines = !linesLayer || linesLayer->ElementsCount() == 0;
    if (noLines)
        platform::Notify().ShowInformation(GetComment() + kLinesMissing);
    SetProgress(0);
    kernel::PumpMessages();
    TEntity* points = WorkCollection("PNT", TPointCollection::StaticClass());
    if (!points)
        return;

    // The work objects of a previous run go: a run answers for its own areas only.
    for (kernel::Ref<TElement>* field : {&m_solved, &m_builtAreas, &m_areaTree})
        if (TElement* previous = field->Get())
        {
            *field = nullptr;
            // The Ref is cleared first, so the field does not name an element that is being freed.
            FreeElement(previous);
        }
    auto* solved = kernel::NewElement<TAreaCollection>();
    solved->SetName("SolvedA");
    AddElement(solved);
    m_solved = solved;

    TElement* built = nullptr;
    bool areasNotBuilt = false;
    if (linesLayer)
    {
        auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
        builder->SetInput(linesLayer);
        builder->DoIt();
        // A failed step has said why in its box; its Output is then the lines, never areas.
        areasNotBuilt = builder->GetError() != 0;
        built = areasNotBuilt ? nullptr : builder->GetOutput();
        // Only an output other than the input is adopted. What m_builtAreas holds is freed at the
        // start of the next run, and without this test that could be the lines layer itself.
        if (built && built != linesLayer)
        {
            AddElement(built);
            m_builtAreas = built;
        }
        else
            built = nullptr;
    }
    // Made even when no areas were built: the walk's condition asks for a tree, and an empty one
    // gives no hit, so the points are reported instead of passed over in silence.
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    AddElement(tree);
    m_areaTree = tree;
    if (built)
    {
        auto adder = kernel::MakeElement<TAddEntityToQTree>();
        adder->SetInput(built);
        adder->SetOutput(tree);
        adder->DoIt();
    }
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    // No margin around the point: one lying just outside an area is not drawn into it.
    finder->SetTolerance(0);

    // Holds the areas a point has hit, both to refuse a second point and to count the areas left
    // over after the walk.
    std::unordered_set<const TElement*> taken;
    // Sized once for one area per label point instead of grown step by step.
    taken.reserve(static_cast<std::size_t>(points->ElementsCount()));
    kernel::Ref<Tgis_ForestModel> forest(model);
    WalkWithProgress(
        *points, [&] { return forest.Get() && m_areaTree.Get(); },
        [&](TElement& child) {
            if (!child.Is<TGeometryElement>())
                return;
            auto& point = static_cast<TGeometryElement&>(child);
            const double x = point.GetRefX(), y = point.GetRefY();
            finder->SetX(x);
            finder->SetY(y);
            finder->SetInput(m_areaTree.Get());
            finder->DoIt();
            TElement* hit = finder->GetOutput();
            auto* area = hit && hit->Is<TAreaElement>() ? static_cast<TAreaElement*>(hit) : nullptr;
            if (!area)
            {
                Protocol(": popisný bod mimo plochy přeskočen (" + KeysText(point) + ") na " + Coordinate(x) + ", " +
                         Coordinate(y));
                return;
            }
            // insert answers false when the area is already there, so of two points in one area
            // the first names it and the second is only reported. The area is marked before its
            // unit is sought: a point whose group or keys give no unit has taken it too, and the
            // count below leaves it out.
            if (!taken.insert(area).second)
            {
                Protocol(": druhý popisný bod v ploše přeskočen (" + KeysText(point) + ") na " + Coordinate(x) + ", " +
                         Coordinate(y));
                return;
            }
            solved->AddElement(area);
            Tgis_ForestUnit* unit = UnitFor(point, point.GetGroup(), true);
            if (!unit)
                return;
            unit->AddGeometry(area);
            GrowExtents(*unit);
            // LinkParcelGroup gets fill as false in this mode and leaves the texts unread; they
            // are here because ApplyUnitTransfer needs a place to write them.
            ParcelTexts texts;
            if (!GetNoTransferModel())
                ApplyUnitTransfer(point, *unit, area, texts);
            AddToAreasLayer(*unit);
            LinkParcelGroup(point, *unit, area, texts, false);
        });
    // Skipped when no areas were adopted. With 5 built areas of which 3 were hit, the protocol
    // line says 2.
    if (auto* areas = dynamic_cast<TEntity*>(m_builtAreas.Get()))
    {
        int unnamed = 0;
        for (int k = 0; k < areas->ElementsCount(); ++k)
            if (!taken.count(areas->Get(k)))
                ++unnamed;
        if (unnamed > 0)
            Protocol(": plochy bez popisného bodu: " + std::to_string(unnamed));
    }
    if (Tgis_ForestModel* filled = forest.Get())
        filled->SetUpdateAll(true);
    // An empty lines layer still goes through the builder, so both flags can be set; the missing
    // lines then win. Skipped points alone do not make the run fail.
    SetError(noLines ? kNoLines : areasNotBuilt ? kAreasNotBuilt : 0);
}

// --- The upper levels ---

void TCreateSimpleHighLevelForestModel::TransferData()
{
    // This walk uses neither CreateByLinesAndPoints nor the transfer model, AreasLayer or the
    // parcel model; it shares the key reading and the Error order with the base class.
    SetError(1);
    TRectEntity* work = GetWorkEntity();
    Tgis_ForestModel* model = GetForestModel();
    if (!work || work->ElementsCount() == 0 || !model)
        return;
    SetProgress(0);
    kernel::PumpMessages();
    TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    kernel::Ref<Tgis_ForestModel> forest(model);
    WalkWithProgress(
        *areas, [&] { return forest.Get() != nullptr; },
        [&](TElement& child) {
            if (!child.Is<TGeometryElement>())
                return;
            auto& element = static_cast<TGeometryElement&>(child);
            const std::int32_t group = element.GetGroup();
            if (group != m_lhcGroup && group != m_oddeleniGroup && group != m_dilecGroup)
                return;
            Tgis_ForestModel& tree = *forest.Get();
            std::int32_t lhcKey = 0, lsKey = 0, oddeleniKey = 0;
            // An LHC area needs the LHC key alone: its LS and compartment are not read, so a word
            // there does not hold it back. The keys come before the first FindOrCreate, so a
            // refused one leaves no new unit behind.
            if (!ReadKey(element, GetLHCPropertyName(), lhcKey) ||
                (group != m_lhcGroup && (!ReadKey(element, GetLSPropertyName(), lsKey) ||
                                         !ReadKey(element, GetOddeleniPropertyName(), oddeleniKey))))
                return;
            Tgis_LHC* lhc = tree.FindOrCreateLHC(lhcKey);
            // The upper level is tested first, so when two kinds are given the same group number
            // the area goes to the higher one.
            if (group == m_lhcGroup)
            {
                if (lhc)
                    lhc->AddGeometry(element.GetGeometry());
                return;
            }
            // The result is not used, but the call is needed: it makes this LS the current one,
            // under which the compartment is then looked up.
            tree.FindOrCreateLS(std::max<std::int32_t>(1, lsKey));
            Tgis_Oddeleni* oddeleni = tree.FindOrCreateOddeleni(oddeleniKey);
            if (group == m_oddeleniGroup)
            {
                if (oddeleni)
                    oddeleni->AddGeometry(element.GetGeometry());
                return;
            }
            // No replacement by the stand as in UnitFor: "3" is asked for as "3", and an empty
            // text as empty.
            if (Tgis_Dilec* dilec = tree.FindOrCreateDilec(ReadProperty(element, GetDilecPropertyName())))
                dilec->AddGeometry(element.GetGeometry());
        });
    if (Tgis_ForestModel* filled = forest.Get())
        filled->SetUpdateAll(true);
    SetError(0);
}
