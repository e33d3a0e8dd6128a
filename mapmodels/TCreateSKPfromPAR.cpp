/*
 * Regroups parts in a fixed pipeline: check the inputs, load the reference areas into a search
 * tree, file each part under a text key, number and list the groups, then optionally move out
 * parts that do not count and draw the geometry. Control runs down from DoIt, and the steps share
 * two members: the reference tree, filled before the groups are built, and the split property
 * list, which BuildGroups sets before GroupingKey reads it. Group number 0 is reserved for parts
 * that do not count, so numbering steps over it. The geometry step relies on the final membership
 * of the parts and therefore comes last.
 */
#include "mapmodels/TCreateSKPfromPAR.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "kernel/ValueText.h"
#include "mapmodels/ParcelGroupGeometry.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TFindParcelyNoParZar.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

namespace {

using C = TCreateSKPfromPAR;

constexpr kernel::PropInfo kCreateSKPfromPARProperties[] = {
    kernel::Property<&C::GetARE_PAR, &C::SetARE_PAR>("ARE_PAR"),
    kernel::Property<&C::GetLIN_PAR, &C::SetLIN_PAR>("LIN_PAR"),
    kernel::Property<&C::GetARE_SKP, &C::SetARE_SKP>("ARE_SKP"),
    kernel::Property<&C::GetLIN_SKP, &C::SetLIN_SKP>("LIN_SKP"),
    kernel::Property<&C::GetParcelModel, &C::SetParcelModel>("ParcelModel"),
    kernel::Property<&C::GetFrameAreas, &C::SetFrameAreas>("FrameAreas"),
    kernel::Property<&C::GetComment, &C::SetComment>("Comment"),
    kernel::Property<&C::GetSKPColor, &C::SetSKPColor>("SKPColor"),
    kernel::Property<&C::GetSimpleKatparMode, &C::SetSimpleKatparMode>("SimpleKatparMode"),
    kernel::Property<&C::GetResetParZar, &C::SetResetParZar>("ResetParZar"),
    kernel::Property<&C::GetSolveParZar, &C::SetSolveParZar>("SolveParZar"),
    kernel::Property<&C::GetParzarByKATPAR_KOD13, &C::SetParzarByKATPAR_KOD13>("ParzarByKATPAR_KOD13"),
    kernel::Property<&C::GetUseKATPAR_KOD, &C::SetUseKATPAR_KOD>("UseKATPAR_KOD"),
    kernel::Property<&C::GetUseSuperID, &C::SetUseSuperID>("UseSuperID"),
    kernel::Property<&C::GetUsePUPFL, &C::SetUsePUPFL>("UsePUPFL"),
    kernel::Property<&C::GetUsePUPFLc, &C::SetUsePUPFLc>("UsePUPFLc"),
    kernel::Property<&C::GetByPropertyList, &C::SetByPropertyList>("ByPropertyList"),
    kernel::Property<&C::GetNumberByProperty, &C::SetNumberByProperty>("NumberByProperty"),
};

// Loops over parts or parcels report progress and let the message queue run once per this many
// elements, at 0, 50, 100 and so on.
constexpr int kPumpStep = 50;
// Parts with this KATPAR_KOD stop counting when ParzarByKATPAR_KOD13 is set and SolveParZar runs.
constexpr std::int32_t kKatparKodExcluded = 13;
constexpr const char* kRemovingGroups = "Rušení stávajících skupin";
constexpr const char* kRestructuring = "Změna struktury dle Parametru... ";
constexpr const char* kKeySeparator = "|";

// Calls the visitor for the elements of type T and passes over others; a null list visits nothing.
// The count is read again on each step, so a visitor must not remove the current element, or the
// one after it would be skipped.
template <class T, class Visit> void EachOf(TEntity* list, Visit visit)
{
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(list->Get(i)))
            visit(*element);
}

/// Every part of the area's parcels, parcel by parcel, pumping the queue every few parcels.
template <class Visit> void EachPartOf(Tgis_Katastr& area, TTool* progress, Visit visit)
{
    // A null progress tool turns off both the reporting and the pumping. An area without a parcel
    // list visits nothing.
    Tgis_KParcely* parcels = area.GetParcely();
    if (progress && parcels)
        progress->SetMaxProgress(parcels->GetLastIndex());
    for (int j = 0; parcels && j < parcels->ElementsCount(); ++j)
    {
        if (progress && j % kPumpStep == 0)
        {
            progress->SetProgress(j);
            kernel::PumpMessages();
        }
        auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(j));
        for (int k = 0; parcel && k < parcel->ElementsCount(); ++k)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(k)))
                visit(*part);
    }
}

std::string AreaProgress(const char* head, int index, const Tgis_ParcelModel& model, const Tgis_Katastr& area)
{
    return std::string(head) + "katastr " + std::to_string(index) + "/" + std::to_string(model.GetLastIndex()) + " č." +
           area.GetName();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateSKPfromPAR, TTool, kCreateSKPfromPARProperties);

void TCreateSKPfromPAR::DoIt()
{
    TEntity* arePar = nullptr;
    TEntity* areSkp = nullptr;
    TEntity* linSkp = nullptr;
    // Runs before StartProgress, so this return needs no EndProgress; the later ones do.
    if (!CheckParameters(arePar, areSkp, linSkp))
        return;
    Tgis_ParcelModel* model = GetParcelModel();
    StartProgress(m_comment, 0, 0);
    // Everything that can stop the run is checked before any layer or group is touched.
    const bool resetFirst = m_resetParZar && !arePar->NoElements();
    if (!CheckParts(*arePar))
        return EndProgress();
    if (model->NoElements())
    {
        platform::Notify().ShowError(m_comment +
                                     "\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!");
        return EndProgress();
    }
    // Frees the tree of the previous run, which is why it waits until the checks have passed.
    PrepareReferenceAreas();
    // Has to precede BuildGroups, because FileParts reads ParZar to choose between group 0 and a
    // keyed group. Parts marked as not counting earlier thus take part in the grouping again.
    if (resetFirst)
        EachOf<Tgis_ParcelaCast>(arePar, [](Tgis_ParcelaCast& part) { part.SetParZar(true); });
    BuildGroups(*model, *areSkp, *linSkp);
    // Works on finished groups: the parts it finds not to count are moved out of the groups they
    // were just filed in.
    if (m_solveParZar)
        SolveParZar(*model, *arePar);
    // Without LIN_PAR the run ends with groups that have members but no new geometry; the old
    // group lines are gone all the same, since BuildGroups clears them.
    if (auto* linPar = dynamic_cast<TEntity*>(GetLIN_PAR()))
        BuildGeometry(*model, *linPar, *areSkp, *linSkp);
    model->SetUpdateAll(true);
    EndProgress();
    platform::Notify().ShowInformation("Operace se podařila ...");
    PostMsg(tm_ModelChanged);
}

// Fills the three layer pointers even when it returns false, so the caller may use them just after
// true. If several inputs are missing, the last one tested gives the error number and the name in
// the box.
bool TCreateSKPfromPAR::CheckParameters(TEntity*& arePar, TEntity*& areSkp, TEntity*& linSkp)
{
    SetError(0);
    arePar = dynamic_cast<TEntity*>(GetARE_PAR());
    areSkp = dynamic_cast<TEntity*>(GetARE_SKP());
    linSkp = dynamic_cast<TEntity*>(GetLIN_SKP());
    const char* missing = nullptr;
    if (!arePar)
        SetError(1), missing = "ARE_PAR";
    if (!areSkp)
        SetError(2), missing = "ARE_SKP";
    if (!linSkp)
        SetError(3), missing = "LIN_SKP";
    if (!GetParcelModel())
        SetError(4), missing = "Model parcel";
    if (!missing)
        return true;
    platform::Notify().ShowError(mapmodels::MissingParameterText(m_comment, missing));
    return false;
}

void TCreateSKPfromPAR::PrepareReferenceAreas()
{
    // The tree is a child of this tool and outlives DoIt, so the one from the run before is freed
    // here, before the reference to it is dropped. This happens in simple mode too, which leaves
    // BuildGroups without a search.
    if (TRectEntityQTree* old = m_referenceTree.Get())
        FreeElement(old);
    m_referenceTree.Reset();
    if (m_simpleKatparMode)
        return;
    auto* frames = dynamic_cast<TEntity*>(GetFrameAreas());
    // Missing reference areas do not stop the run: with no tree, ReferencePiece gives each part
    // the same piece and the rest of the key alone separates the groups.
    if (!frames || frames->NoElements())
    {
        platform::Notify().ShowWarning("Nebyly nalezeny žádné referenční plochy (Revíry)\r\n"
                                       "skupiny budou tvořeny pouze na zákl. KATPAR_KOD a Katastru");
        return;
    }
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    AddElement(tree);
    m_referenceTree = tree;
    // The filler is a temporary and goes at the end of this method; the tree stays because it was
    // added to this tool as a child.
    auto filler = kernel::MakeElement<TAddEntityToQTree>();
    filler->SetNoProgress(true);
    filler->SetInput(frames);
    filler->SetOutput(tree);
    filler->DoIt();
}

bool TCreateSKPfromPAR::CheckParts(TEntity& arePar)
{
    if (arePar.NoElements())
    {
        platform::Notify().ShowError(m_comment + "\r\nNemohu v zadané vrstvě nalézt žádné parcely!");
        return false;
    }
    SetProgressText("Kontrola parcel");
    SetMaxProgress(arePar.GetLastIndex());
    // Counts parts without a cadastral area over the whole layer, since the verdict depends on the
    // total: 3 of 10 gives a warning and the run goes on, 10 of 10 stops it.
    int withoutArea = 0;
    for (int i = 0; i < arePar.ElementsCount(); ++i)
    {
        if (i % kPumpStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            // Pumped messages may change the layer, so the index is compared with the count again
            // before the element is fetched.
            if (i >= arePar.ElementsCount())
                break;
        }
        TElement* element = arePar.Get(i);
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(element);
        // A single element of another type refuses the whole layer. The null test in the message
        // lets an empty slot be reported as "nil" instead of being dereferenced.
        if (!part)
        {
            platform::Notify().ShowError(
                m_comment + "\r\nudajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu " +
                (element ? std::string(element->ClassName()) : std::string("nil")));
            return false;
        }
        if (!part->GetKatastr())
            ++withoutArea;
        // A group numbered by a part's property that holds no number kept the mark 1 of a group still to be
        // numbered: several groups of one cadastral area came out as group 1.
        std::int32_t number = 0;
        // Blank text, meaning nothing or just spaces and tabs, passes as "no number given". Other
        // text must convert, so "abc" stops the run here, before BuildGroups has freed anything.
        if (const std::string text =
                m_numberByProperty.empty() ? std::string() : part->GetPropertyStringByName(m_numberByProperty);
            text.find_first_not_of(" \t") != std::string::npos && !kernel::TryStrToLongInt(text, number))
        {
            SetError(kNumberNotRead);
            platform::Notify().ShowError(m_comment + "\r\nČást parcely " + part->GetName() + " má ve vlastnosti " +
                                         m_numberByProperty + " hodnotu \"" + text +
                                         "\", která není celé číslo - operace končí!");
            return false;
        }
    }
    if (withoutArea == 0)
        return true;
    if (withoutArea < arePar.ElementsCount())
    {
        platform::Notify().ShowWarning(m_comment + "\r\n" + std::to_string(withoutArea) + " z " +
                                       std::to_string(arePar.ElementsCount()) + " parcel nemá přiřazen katastr!");
        return true;
    }
    platform::Notify().ShowError(m_comment + "\r\nžádná z parcel nemá přiřazen katastr - operace končí!");
    return false;
}

// --- Group building ---

void TCreateSKPfromPAR::BuildGroups(Tgis_ParcelModel& model, TEntity& areSkp, TEntity& linSkp)
{
    SetProgress(0);
    SetProgressText(std::string(kRemovingGroups) + " Plochy ...");
    areSkp.FreeAll();
    SetProgressText(std::string(kRemovingGroups) + " Linie ...");
    linSkp.FreeAll();

    // Split once per run and kept in a member, because GroupingKey goes through the names for each
    // part that counts.
    m_keyProperties = kernel::SplitCommaText(m_byPropertyList);
    SetProgressText(kRestructuring);
    SetProgress(0);
    // One search object serves the whole run; it stays null when there is no tree, and
    // ReferencePiece tells the two cases apart by that.
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> search;
    if (TRectEntityQTree* tree = m_referenceTree.Get())
    {
        search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
        search->SetNoProgress(true);
        search->SetInput(tree);
    }
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model.Get(i));
        if (!area)
            continue;
        SetProgressText(AreaProgress(kRestructuring, i, model, *area));
        // Comes before the test for parcels, so an area without parcels also loses its old groups
        // instead of keeping outdated ones.
        if (Tgis_SkupinyParcel* groups = area->GetSkupinyParcel())
            groups->FreeAll();
        if (area->NoParcely())
            continue;
        // FileParts asks the model for groups without naming an area, so the current one has to be
        // set before it is called.
        model.SetActualKatastr(area);
        FileParts(model, *area, search.get());
        NumberAndList(*area, areSkp);
    }
    if (auto* layer = dynamic_cast<TRectEntity*>(&areSkp))
        layer->Update();
}

// Gives the first piece of the key. "nl" means that no reference areas are in use, "l" plus a name
// that the part's reference point hit one, and "l-1" that the point could not be found or hit
// none. Reference areas with equal names give equal pieces, so their parts can share a group.
std::string TCreateSKPfromPAR::ReferencePiece(const Tgis_ParcelaCast& part, TFindRectEntityInQTreeByXY* search) const
{
    if (!search)
        return "nl";
    double x = 0;
    double y = 0;
    TElement* found = nullptr;
    if (mapmodels::PartReferencePoint(part, x, y))
    {
        // The search keeps its point and result between calls, so both coordinates are set anew
        // before each DoIt.
        search->SetX(x);
        search->SetY(y);
        search->DoIt();
        found = search->GetOutput();
    }
    return found ? "l" + found->GetName() : "l-1";
}

// Appends the chosen attributes in a fixed order, with the owner last. With reference "l3",
// KATPAR_KOD 10, UsePUPFL on for a part where it is true, and owner 7, the key is "l3|10|1|v7". An
// empty value still adds its separator, so the pieces keep their positions. Changing the order or
// the text changes the comment under which groups are found.
std::string TCreateSKPfromPAR::GroupingKey(Tgis_ParcelaCast& part, const std::string& reference) const
{
    std::string key = reference;
    auto add = [&](const std::string& piece) { key += kKeySeparator + piece; };
    if (m_useKatparKod)
        add(part.GetPropertyStringByName("KATPAR_KOD"));
    if (m_useSuperId)
        add(part.GetPropertyStringByName("SuperID"));
    // UsePUPFLc takes precedence: when both flags are set, PUPFL adds nothing to the key.
    if (m_usePupflC)
        add(part.GetPUPFLc() ? "1" : "2");
    else if (m_usePupfl)
        add(part.GetPUPFL() ? "1" : "2");
    for (const std::string& name : m_keyProperties)
        add(part.GetPropertyStringByName(name));
    add("v" + part.GetPropertyStringByName("VLASTNIK"));
    return key;
}

void TCreateSKPfromPAR::FileParts(Tgis_ParcelModel& model, Tgis_Katastr& area, TFindRectEntityInQTreeByXY* search)
{
    EachPartOf(area, this, [&](Tgis_ParcelaCast& part) {
        const std::string reference = ReferencePiece(part, search);
        Tgis_SkupinaParcel* group = nullptr;
        // Parts that do not count skip the key altogether and share the area's group 0, whatever
        // their owner or reference area.
        if (!part.GetParZar())
        {
            group = model.FindOrCreateSkupinaParcel(0);
            group->SetComment("NPZ");
        }
        else
        {
            // The group list indexes its groups by comment, so each part finds its group directly.
            group = model.FindOrCreateSkupinaParcelByComment(GroupingKey(part, reference));
            // A mark for a group still to be numbered.
            group->SetCislo(1);
        }
        part.SetSkupinaParcel(group);
        // Each part overwrites the code, so the last one filed decides it. With UseKATPAR_KOD on,
        // the code is part of the key and the parts of a keyed group agree on it.
        group->SetKATPAR_KOD(part.GetKATPAR_KOD());
    });
}

void TCreateSKPfromPAR::NumberAndList(Tgis_Katastr& area, TEntity& areSkp)
{
    // Numbers start at 1 in each cadastral area and follow the order of its group list. Groups
    // numbered 0, 1, 1 after FileParts come out as 0, 1, 2.
    std::int32_t counter = 1;
    EachOf<Tgis_SkupinaParcel>(area.GetSkupinyParcel(), [&](Tgis_SkupinaParcel& group) {
        if (group.GetCislo() == 0)
            return;
        if (m_numberByProperty.empty())
        {
            group.SetCislo(counter++);
            return;
        }
        // The first part speaks for the whole group. If its property holds no number, the group
        // keeps the 1 set in FileParts.
        std::int32_t number = 0;
        if (Tgis_ParcelaCast* first = group.FirstParCast();
            first && kernel::TryStrToLongInt(first->GetPropertyStringByName(m_numberByProperty), number))
            group.SetCislo(number);
    });
    // A second pass over the whole list, so that group 0, which the numbering leaves early, is
    // coloured and listed too.
    EachOf<Tgis_SkupinaParcel>(area.GetSkupinyParcel(), [&](Tgis_SkupinaParcel& group) {
        group.SetBarva(m_skpColor);
        group.SetZnacka(1);
        areSkp.AddElement(&group);
    });
}

// --- Parts that do not count ---

void TCreateSKPfromPAR::SolveParZar(Tgis_ParcelModel& model, TEntity& arePar)
{
    SetProgress(0);
    SetProgressText("Solve parzar: plochy");
    {
        // The finder works on the part layer and is released at the end of this block, before the
        // next marking step.
        auto finder = kernel::MakeElement<TFindParcelyNoParZar>();
        finder->SetNoProgress(true);
        finder->SetInput(&arePar);
        finder->SetTest(true);
        finder->DoIt();
    }
    if (m_parzarByKatparKod13)
    {
        SetProgressText("Solve parzar: KATPAR_KOD 13");
        // Adds to the marks already set and never turns one back on, so a part excluded earlier
        // stays excluded whatever its code.
        EachOf<Tgis_ParcelaCast>(&arePar, [](Tgis_ParcelaCast& part) {
            if (part.GetKATPAR_KOD() == kKatparKodExcluded)
                part.SetParZar(false);
        });
    }
    SetProgress(0);
    SetMaxProgress(model.GetLastIndex());
    // Moves the parts after the marking is complete. The groups were numbered before this step and
    // are not numbered again here: if group 2 of 1, 2, 3 loses its parts, group 3 is still 3.
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model.Get(i));
        if (!area)
            continue;
        model.SetActualKatastr(area);
        SetProgressText(AreaProgress("PARZAR false do 0:", i, model, *area));
        SetProgress(i);
        kernel::PumpMessages();
        mapmodels::MoveNotCountingPartsToGroupZero(model, *area);
    }
}

// --- Geometry ---

void TCreateSKPfromPAR::BuildGeometry(Tgis_ParcelModel& model, TEntity& linPar, TEntity& areSkp, TEntity& linSkp)
{
    SetProgressText("Tvorba geometrického obrazu");
    SetMaxProgress(0);
    kernel::PumpMessages();
    // SolveParZar is passed on here and to HandOutAreas, so that the lines and the areas are made
    // by the same view of which parts count.
    mapmodels::CopyGroupBoundaryLines(*this, linPar, linSkp, m_solveParZar);
    mapmodels::BoundaryAreas built = mapmodels::AreasFromBoundaryLines(linSkp);
    model.SetUpdateAll(true);
    // No areas means there is nothing to hand out; the copied lines stay in the layer.
    if (!built.areas)
        return;
    mapmodels::HandOutAreas(model, *built.areas, m_solveParZar,
                            [&](Tgis_SkupinaParcel& group, Tgis_ParcelaCast* part, TPolyLineAreaElement& area) {
                                // The first area goes to the group itself. In the normal mode a
                                // later one finds geometry already there and is split off, so a
                                // group with three separate areas becomes three groups; in simple
                                // mode it keeps all three.
                                if (!m_simpleKatparMode && !group.GetNoGeometry())
                                    return SplitOffIsland(group, area, areSkp);
                                group.AddGeometry(&area);
                                if (part)
                                    group.SetKATPAR_KOD(part->GetKATPAR_KOD());
                            });
    model.SetUpdateAll(true);
}

void TCreateSKPfromPAR::SplitOffIsland(Tgis_SkupinaParcel& group, TPolyLineAreaElement& island, TEntity& areSkp)
{
    // A group outside a cadastral area has no list to take the new group, so nothing is split off.
    Tgis_Katastr* area = group.GetKatastr();
    if (!area)
        return;
    auto* split = kernel::NewElement<Tgis_SkupinaParcel>();
    area->SetNextSkupinaParcel(split);
    split->SetGeometry(&island);
    // The number is the length of the area's group list, read after SetNextSkupinaParcel has been
    // called. The remaining values are copied from the group the island came from, so both look
    // alike on the map.
    split->SetCislo(area->GetSkupinyParcel()->ElementsCount());
    split->SetKATPAR_KOD(group.GetKATPAR_KOD());
    split->SetBarva(group.GetBarva());
    split->SetZnacka(group.GetZnacka());
    split->SetComment(group.GetComment() + "+");
    areSkp.AddElement(split);

    // A part follows the island when its own reference point lies in it, tested with tolerance 0.
    // Parts without such a point stay in the old group.
    auto moveWhenInside = [&](Tgis_ParcelaCast& part) {
        double x = 0;
        double y = 0;
        if (mapmodels::PartReferencePoint(part, x, y) && island.IsHitByXY(x, y, 0))
            part.SetSkupinaParcel(split);
    };
    // Goes backwards, and checks the index against the list again, because moving parts to the
    // other group may shorten the list by more than one entry between two steps. Parts inside a
    // parcel are tested one by one, so a parcel can be divided between the groups.
    if (Tgis_Parcely* parcels = group.GetParcely())
        for (int i = parcels->GetLastIndex(); i >= 0; --i)
        {
            if (i > parcels->GetLastIndex())
                continue;
            auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
            for (int k = 0; parcel && k < parcel->ElementsCount(); ++k)
                if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(k)); part && !part->GetNoGeometry())
                    moveWhenInside(*part);
        }
    // Parts listed on their own, apart from whole parcels, get the same test with the same guard
    // against a shrinking list.
    if (Tgis_ParCasti* parts = group.GetParCasti())
        for (int i = parts->GetLastIndex(); i >= 0; --i)
        {
            if (i > parts->GetLastIndex())
                continue;
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parts->Get(i)))
                moveWhenInside(*part);
        }
}
