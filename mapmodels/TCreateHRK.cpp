/*
 * Derives border lines from a source layer and adds to the target those it does not hold yet. DoIt
 * selects lines by frame class and sorts them into m_d, m_o and m_l, so that none is handled as
 * two kinds. Copies replaces the three collections by copies, Reset marks these, and m_a gathers
 * them for joining and for Transfer. Sorting has to come first, because it compares element
 * pointers and asks the original lines for their owner areas.
 */
#include "mapmodels/TCreateHRK.h"

#include "dunel/TDunelElement.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/LineCopy.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TCreateLHCGeometry.h"
#include "mapmodels/TwoLineNodeJoin.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <unordered_set>

namespace {

using H = TCreateHRK;

constexpr kernel::PropInfo kCreateHRKProperties[] = {
    kernel::Property<&H::GetLines_Source, &H::SetLines_Source>("Lines_Source"),
    kernel::Property<&H::GetLines_HRK, &H::SetLines_HRK>("Lines_HRK"),
    kernel::Property<&H::GetReferenceClassName, &H::SetReferenceClassName>("ReferenceClassName"),
    kernel::Property<&H::GetTolerance, &H::SetTolerance>("Tolerance"),
    kernel::Property<&H::GetComment, &H::SetComment>("Comment"),
};

// In the loops that use it, 120 elements report progress at 0, 50 and 100.
constexpr int kPumpEvery = 50;
/// Kinds, colours and symbols of the three kinds of border.
constexpr std::int32_t kCompartmentKind = 10592;
constexpr std::int32_t kSubCompartmentKind = 10602;
constexpr std::int32_t kBorderColour = 13;
constexpr std::int32_t kForestColour = 9;
constexpr std::int32_t kForestSymbol = 1;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateHRK, TTool, kCreateHRKProperties);

// The class is looked up here once; DoIt and OnForestEdge use the stored result, not the name.
void TCreateHRK::SetReferenceClassName(const std::string& name)
{
    m_referenceClassName = name;
    m_referenceClass = GetMevraClass(name);
}

// The collection becomes a child of the tool and stays until Copies or the next DoIt frees it.
TPolyLineCollection* TCreateHRK::NewCollection()
{
    auto* collection = kernel::NewElement<TPolyLineCollection>();
    AddElement(collection);
    return collection;
}

void TCreateHRK::Select(TEntity* input, TPolyLineCollection* output, const char* frameClass)
{
    auto select = kernel::MakeElement<TSelectForestBorderLines>();
    select->SetRefFrameClassName(m_referenceClassName);
    select->SetFrameClassName(frameClass);
    select->SetInput(input);
    select->SetOutput(output);
    select->DoIt();
}

// A line is on the edge when exactly one of its owner areas belongs to the reference class: 2 make
// it an inner border, 0 a line away from such areas. Needs m_referenceClass, which DoIt has
// tested.
bool TCreateHRK::OnForestEdge(TDunelLineElement& element) const
{
    auto* line = dynamic_cast<TPolyLineElement*>(element.GetGeometry());
    if (!line)
        return false;
    int sides = 0;
    for (int i = 0; i < line->GetOwnersCount(); ++i)
    {
        auto* area = dynamic_cast<TPolyLineAreaElement*>(line->GetOwnerEntity(i));
        // A hole stands for the area it is cut from. If another area of the class fills the hole,
        // the shared line counts 2 and is no edge; if nothing does, it counts 1 and is one.
        if (area && area->GetIsHole())
            area = dynamic_cast<TPolyLineAreaElement*>(area->GetHoleOwnerArea());
        if (area && area->FindOwnerClass(*m_referenceClass))
            ++sides;
    }
    return sides == 1;
}

// Frees the collection it is given and returns a new one, so the caller must store the result in
// place of the old. Elements without a line or without points are dropped.
TPolyLineCollection* TCreateHRK::Copies(TPolyLineCollection* lines)
{
    TPolyLineCollection* copies = NewCollection();
    for (int i = 0; i < lines->ElementsCount(); ++i)
    {
        SetProgress(i);
        auto* element = dynamic_cast<TDunelLineElement*>(lines->Get(i));
        auto* line = element ? dynamic_cast<TPolyLineElement*>(element->GetGeometry()) : nullptr;
        if (!line || line->GetCoordsCount() == 0)
            continue;
        auto* copy = dynamic_cast<TDunelLineElement*>(CreateElementCopy(element));
        if (!copy)
            continue;
        // Every copy runs from west to east; one whose ends lie on one meridian is turned round.
        const bool eastward = line->GetX(line->GetCoordsCount() - 1) > line->GetX(0);
        // From x 100 to 250 the order is kept; from 250 to 100, or in a closed line with 100 at
        // both ends, it is reversed.
        copy->SetGeometry(mapmodels::NewLineCopy(*line, !eastward));
        element->AfterCopy(copy);
        // Comes after SetGeometry, because the collection's rectangle grows by that of the copy.
        copies->AddAndUpdateRect(copy);
    }
    FreeElement(lines);
    return copies;
}

// Meant for copies: the same writes on the selected elements would change the lines of the source.
void TCreateHRK::Reset(TPolyLineCollection& lines, std::int32_t druh, std::int32_t barva, std::int32_t znacka)
{
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        if (i % kPumpEvery == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        if (auto* element = dynamic_cast<TDunelLineElement*>(lines.Get(i)))
        {
            element->SetDruh(druh);
            element->SetBarva(barva);
            element->SetZnacka(znacka);
            element->SetPresnost(1);
        }
    }
}

void TCreateHRK::DoIt()
{
    TEntity* source = m_source.Get();
    TEntity* target = m_target.Get();
    // Returns before StartProgress, so no progress is left open.
    if (!m_referenceClass || !source || !target)
        return;
    StartProgress(m_comment, 0, 0);
    for (kernel::Ref<TPolyLineCollection>* field : {&m_d, &m_o, &m_l, &m_a})
    {
        if (TPolyLineCollection* previous = field->Get())
            FreeElement(previous);
        *field = NewCollection();
    }

    SetProgressText("Hledání hranic dílců");
    Select(source, m_d.Get(), "Tgis_Dilec");
    SetProgressText("Hledání hranic oddělení");
    // Searches d instead of the source, so the lines of o are also elements of d; the pointer
    // comparison below relies on it.
    Select(m_d.Get(), m_o.Get(), "Tgis_Oddeleni");
    TPolyLineCollection& d = *m_d.Get();
    TPolyLineCollection& o = *m_o.Get();
    TPolyLineCollection& l = *m_l.Get();
    std::unordered_set<TElement*> compartmentBorders;
    for (int i = 0; i < o.ElementsCount(); ++i)
        compartmentBorders.insert(o.Get(i));
    SetMaxProgress(d.GetLastIndex());
    // Runs backwards, as a removal shifts only the elements behind it. With d = {p, q, r, s} and o
    // = {q, s}, d keeps {p, r}. The set was filled while o was whole, so lines that later move to
    // l have left d too.
    for (int i = d.GetLastIndex(); i >= 0; --i)
    {
        if (i % kPumpEvery == 0)
            SetProgress(i);
        if (compartmentBorders.contains(d.Get(i)))
            d.RemoveElement(d.Get(i));
    }
    SetProgressText("Hledání hranic lesa");
    SetMaxProgress(o.GetLastIndex());
    for (int i = o.GetLastIndex(); i >= 0; --i)
    {
        if (i % kPumpEvery == 0)
            SetProgress(i);
        auto* element = dynamic_cast<TDunelLineElement*>(o.Get(i));
        if (element && OnForestEdge(*element))
        {
            l.AddElement(element);
            o.RemoveElement(element);
        }
    }

    SetProgressText("Kopírování linií");
    // Copies frees its argument, so the references d, o and l must not be used from here on; the
    // steps below read the Refs again.
    m_d = Copies(m_d.Get());
    m_o = Copies(m_o.Get());
    m_l = Copies(m_l.Get());
    SetProgressText("Reset linií");
    Reset(*m_o.Get(), kCompartmentKind, kBorderColour, kCompartmentKind);
    Reset(*m_d.Get(), kSubCompartmentKind, kBorderColour, kSubCompartmentKind);
    Reset(*m_l.Get(), 0, kForestColour, kForestSymbol);
    SetProgressText("... skoro finiš");
    TPolyLineCollection& all = *m_a.Get();
    for (TPolyLineCollection* part : {m_o.Get(), m_d.Get(), m_l.Get()})
        for (int i = 0; i < part->ElementsCount(); ++i)
            all.AddAndUpdateRect(part->Get(i));
    SetProgressText("Jo .. ještě spojení linií");
    const mapmodels::TwoLineJoinRules eitherDirection;
    mapmodels::JoinAtTwoLineNodes(all, eitherDirection, this);
    mapmodels::JoinAtTwoLineNodes(*m_o.Get(), eitherDirection, this);
    SetProgressText("... a vítězný finiš");
    Transfer(all, *target);
    EndProgress();
}

// A line counts as present by its reference point within the tolerance; shape and kind are not
// compared. A search answers one element, hence two passes: a target line close to two new ones
// marks one of them, and the second pass finds the target line from the other.
void TCreateHRK::Transfer(TPolyLineCollection& all, TEntity& target)
{
    all.ResetAndUpdate();
    std::unordered_set<TElement*> present;
    auto search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    search->SetTolerance(m_tolerance);
    auto lookUp = [&](TRectEntityQTree& tree, TGeometryElement& at) {
        search->SetInput(&tree);
        search->SetX(at.GetRefX());
        search->SetY(at.GetRefY());
        search->DoIt();
        return search->GetOutput();
    };
    {
        kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(all, m_tolerance, "LEVEL QT"));
        SetMaxProgress(target.GetLastIndex());
        for (int i = 0; i < target.ElementsCount(); ++i)
        {
            SetProgress(i);
            if (auto* line = dynamic_cast<TDunelLineElement*>(target.Get(i)))
                if (TElement* hit = lookUp(*tree, *line))
                    present.insert(hit);
        }
        // The finder outlives the tree, which goes at the end of this block, so it must let go of
        // it first.
        search->SetInput(nullptr);
    }
    {
        kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(target, m_tolerance, "LEVEL QT1"));
        SetMaxProgress(all.GetLastIndex());
        for (int i = 0; i < all.ElementsCount(); ++i)
        {
            SetProgress(i);
            auto* line = dynamic_cast<TDunelLineElement*>(all.Get(i));
            if (line && !present.contains(line) && lookUp(*tree, *line))
                present.insert(line);
        }
        search->SetInput(nullptr);
    }
    // Adding waits for both passes, so new lines are compared with the target's earlier content
    // and not with each other. Going from the end keeps the index valid even if adding takes the
    // line out of all.
    for (int i = all.GetLastIndex(); i >= 0; --i)
    {
        SetProgress(i);
        if (!present.contains(all.Get(i)))
            target.AddElement(all.Get(i));
    }
    if (auto* collection = dynamic_cast<TGeometryElementCollection*>(&target))
        collection->ResetAndUpdate();
}
