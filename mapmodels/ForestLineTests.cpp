/*
 * Decides for one line geometry whether it bounds forest units or thematic areas, or belongs to
 * given Dunel layers. Each tool's DoIt sets Result to true first, so an input that is no poly
 * line, or one with nothing relevant on it, keeps true. The border tools collect at most two sides
 * through SideArea and compare what owns them; the layer and accuracy tools go over the Dunel
 * lines with ForEachDunelLine and stop at the first hit. Classes and value lists are made on first
 * need and then kept in the tool, so one tool can serve many lines.
 */
#include "mapmodels/ForestLineTests.h"

#include "dunel/TDunelElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/LayerNames.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/ThematicForestElements.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

namespace {

using B = TForestBorderTestTool;
using R = TSRFBorderTestTool;
using L = TPolyLineISFromLayerTool;
using P = TPresnostTestTool;

constexpr kernel::PropInfo kForestBorderTestProperties[] = {
    kernel::Property<&B::GetFrameClassName, &B::SetFrameClassName>("FrameClassName"),
    kernel::Property<&B::GetRefFrameClassName, &B::SetRefFrameClassName>("RefFrameClassName"),
    kernel::Property<&B::GetKUBorders, &B::SetKUBorders>("KURespect"),
};

constexpr kernel::PropInfo kSRFBorderTestProperties[] = {
    kernel::Property<&R::GetTEZ, &R::SetTEZ>("TEZ"),
};

constexpr kernel::PropInfo kLayerTestProperties[] = {
    kernel::Property<&L::GetLayers, &L::SetLayers>("Layers"),
};

constexpr kernel::PropInfo kPresnostTestProperties[] = {
    kernel::Property<&P::GetValues, &P::SetValues>("Values"),
    kernel::Property<&P::GetLayerName, &P::SetLayerName>("LayerName"),
};

/// The area a line's owner stands for: the area itself, or the area that holds it when it is a hole; none for an
/// owner that is no area built on lines.
TPolyLineAreaElement* SideArea(TEntity* owner)
{
    // The cast gives null for a null owner too. A hole whose holder is no area built on lines also
    // ends as null, and the border tools then pass over that owner.
    auto* area = dynamic_cast<TPolyLineAreaElement*>(owner);
    if (area && area->GetIsHole())
        return dynamic_cast<TPolyLineAreaElement*>(area->GetHoleOwnerArea());
    return area;
}

/// The Dunel lines that carry the line geometry, in its owner order.
template <class Visit> void ForEachDunelLine(TElement* input, Visit visit)
{
    // The visitor returns true to go on to the next Dunel line and false to stop. It is not called
    // at all when the input is null or no poly line, so the caller must have set its result
    // beforehand.
    auto* line = dynamic_cast<TPolyLineElement*>(input);
    if (!line)
        return;
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto* dunel = dynamic_cast<TDunelLineElement*>(line->GetOwnerEntity(i)))
            if (!visit(*dunel))
                return;
}

std::vector<std::string> CommaPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // The clamp to the text's size ends the loop: for "a, b" the second search finds no comma,
        // the piece runs to 4 and start becomes 5, past the size. Without it, npos + 1 would wrap
        // to 0 and the text would be read again from the front. Blank pieces are dropped, so
        // "a,,b" gives two names.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = platform::Trim(std::string_view(text).substr(start, comma - start), " ");
        if (!piece.empty())
            pieces.emplace_back(piece);
        start = comma + 1;
    }
    return pieces;
}

} // namespace

namespace mapmodels {

const kernel::ElementClass* ResolveUnitClass(const std::string& name, const kernel::ElementClass& fallback)
{
    // An empty name takes the fallback silently; only a name that was given and not found shows
    // the message. The result is never null, and it may point at the fallback itself, which must
    // therefore outlive the caller's use.
    const kernel::ElementClass* cls = name.empty() ? nullptr : GetMevraClass(name);
    if (!name.empty() && !cls)
        platform::Notify().ShowInformation("ForestBorderTestTool: UnknownClass - " + name);
    return cls ? cls : &fallback;
}

} // namespace mapmodels

QUORDA_DEFINE_ELEMENT_CLASS(TForestBorderTestTool, TBooleanTool, kForestBorderTestProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSRFBorderTestTool, TBooleanTool, kSRFBorderTestProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineISFromZAKTool, TBooleanTool);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineISFromLayerTool, TBooleanTool, kLayerTestProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPresnostTestTool, TBooleanTool, kPresnostTestProperties);

// --- Borders of forest units ---

void TForestBorderTestTool::ResolveClasses()
{
    // Only a null class is resolved, so a class set directly wins over its name. After the first
    // run a changed name has no effect until the class is set back to null.
    if (!m_frameClass)
        m_frameClass = mapmodels::ResolveUnitClass(m_frameClassName, Tgis_Porost::StaticClass());
    if (!m_refFrameClass)
        m_refFrameClass = mapmodels::ResolveUnitClass(m_refFrameClassName, Tgis_PorostniSkupina::StaticClass());
}

void TForestBorderTestTool::DoIt()
{
    SetResult(true);
    ResolveClasses();
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    if (!line)
        return;
    const bool refIsGroup = m_refFrameClass == &Tgis_PorostniSkupina::StaticClass();
    struct Side
    {
        TElement* unit = nullptr;
        std::int32_t ku = 0;
    };
    Side sides[2];
    int found = 0;
    // Only the first two owners that yield a unit count; owners that yield none use up no side.
    for (int i = 0; i < line->GetOwnersCount() && found < 2; ++i)
    {
        TPolyLineAreaElement* area = SideArea(line->GetOwnerEntity(i));
        if (!area)
            continue;
        TElement* unit = nullptr;
        // With a reference class other than the stand group, an area that belongs to a stand group
        // is left out, so only areas held without a group in between speak for the unit.
        if (refIsGroup)
            unit = area->FindOwnerClass(Tgis_PorostniSkupina::StaticClass());
        else if (!area->FindOwnerClass(Tgis_PorostniSkupina::StaticClass()))
            unit = area->FindOwnerClass(*m_refFrameClass);
        if (!unit)
            continue;
        Side side;
        // The cadastral number stays 0 when the switch is off or the reference unit is no stand
        // group, so such sides compare equal on it.
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(unit); group && m_kuBorders)
            side.ku = group->GetKU_KOD();
        // The unit compared is the one of the frame class: the reference unit itself when both
        // classes are the same, else the one found among its owners.
        side.unit = m_refFrameClass == m_frameClass ? unit : unit->FindClassInOwners(*m_frameClass);
        if (!side.unit)
            continue;
        sides[found++] = side;
    }
    if (found == 0)
        return;
    // Two groups of cadastral areas 10 and 20 in the same stand share their frame unit, so the
    // line is a border only with the switch on. A single side is a border in either case.
    if (found == 1 || sides[0].unit != sides[1].unit || (m_kuBorders && sides[0].ku != sides[1].ku))
        SetResult(false);
}

// --- Borders of hatching and felling areas ---

void TSRFBorderTestTool::DoIt()
{
    SetResult(true);
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    if (!line)
        return;
    // Both sides are sought by this one class, which is what makes the static casts below valid;
    // the choice here and the branch on the flag must stay in step.
    const kernel::ElementClass& areaClass = m_tez ? TTEZPlocha::StaticClass() : TSRFPlocha::StaticClass();
    TElement* sides[2] = {nullptr, nullptr};
    int found = 0;
    for (int i = 0; i < line->GetOwnersCount() && found < 2; ++i)
    {
        TPolyLineAreaElement* area = SideArea(line->GetOwnerEntity(i));
        if (TElement* owner = area ? area->FindOwnerClass(areaClass) : nullptr)
            sides[found++] = owner;
    }
    if (found == 0)
        return;
    // Stays false when only one side was found, so the edge of a lone area is a border. Two
    // separate areas with equal attributes count as alike, and the line between them is none.
    bool alike = false;
    if (found == 2)
    {
        if (m_tez)
        {
            auto* a = static_cast<TTEZPlocha*>(sides[0]);
            auto* b = static_cast<TTEZPlocha*>(sides[1]);
            alike = a->GetZpusob() == b->GetZpusob() && a->GetNalehavost() == b->GetNalehavost() &&
                    a->GetZnacka() == b->GetZnacka() && a->Get_Skupina() == b->Get_Skupina();
        }
        else
            alike = static_cast<TSRFPlocha*>(sides[0])->GetZnacka() == static_cast<TSRFPlocha*>(sides[1])->GetZnacka();
    }
    SetResult(alike);
}

// --- Lines of a layer ---

void TPolyLineISFromZAKTool::DoIt()
{
    SetResult(true);
    ForEachDunelLine(GetInput(), [this](TDunelLineElement& dunel) {
        if (!dunel.FindOwnerName(mapmodels::kZakLinesLayer))
            return true;
        SetResult(false);
        return false;
    });
}

TStringListElement* TPolyLineISFromLayerTool::Names()
{
    // The list becomes a child element of the tool when it is first needed; later calls return the
    // same one.
    if (!m_names.Get())
    {
        auto* names = kernel::NewElement<TStringListElement>();
        AddElement(names);
        m_names = names;
    }
    return m_names.Get();
}

std::string TPolyLineISFromLayerTool::GetLayers() const
{
    std::string text;
    // Reading makes no list: without one the text is empty. Names given as "a, b" and then "c"
    // read back as "a,b,c".
    for (int i = 0; m_names.Get() && i < m_names->Count(); ++i)
        text += (i ? "," : "") + m_names->GetString(i);
    return text;
}

void TPolyLineISFromLayerTool::SetLayers(const std::string& names)
{
    // An empty text yields no pieces, so assigning it neither clears the list nor creates one.
    for (const std::string& name : CommaPieces(names))
        Names()->AddString(name);
}

void TPolyLineISFromLayerTool::DoIt()
{
    SetResult(true);
    TStringListElement* names = Names();
    ForEachDunelLine(GetInput(), [&](TDunelLineElement& dunel) {
        for (int i = 0; i < dunel.GetOwnersCount(); ++i)
        {
            TEntity* layer = dunel.GetOwnerEntity(i);
            // A null owner fails the loop condition and is passed over. Returning false from
            // inside both loops ends the walk over the remaining Dunel lines as well.
            for (int k = 0; layer && k < names->Count(); ++k)
                if (kernel::SameText(layer->GetName(), names->GetString(k)))
                {
                    SetResult(false);
                    return false;
                }
        }
        return true;
    });
}

// --- Accuracy ---

TIntegerListElement* TPresnostTestTool::ValueList()
{
    if (!m_values.Get())
    {
        auto* values = kernel::NewElement<TIntegerListElement>();
        values->SetName("Values");
        AddElement(values);
        m_values = values;
    }
    return m_values.Get();
}

std::string TPresnostTestTool::GetValues() const
{
    std::string text;
    for (int i = 0; m_values.Get() && i < m_values->ElementsCount(); ++i)
        text += (i ? "," : "") + std::to_string(m_values->GetInteger(i));
    return text;
}

void TPresnostTestTool::SetValues(const std::string& values)
{
    // Splitting and reading the numbers is left to the list element, unlike the layer names, which
    // are split here.
    ValueList()->SetValuesString(values);
}

void TPresnostTestTool::DoIt()
{
    SetResult(true);
    TIntegerListElement* values = ValueList();
    ForEachDunelLine(GetInput(), [&](TDunelLineElement& dunel) {
        // Both conditions must hold for the same Dunel line: one in the layer with an unlisted
        // accuracy and another outside it with a listed one leave Result true.
        if (!dunel.FindOwnerName(m_layerName) || !values->ValueExists(dunel.GetPresnost()))
            return true;
        SetResult(false);
        return false;
    });
}
