/*
 * Two tools that join lines where exactly two of them meet. TJoinSimpleLines passes its Input
 * straight to the join. TJoinDunelLines first gathers Input and reference lines into its own
 * collection, turns its properties into join rules, and then lets the join search that collection
 * for nodes. Both stop quietly when the Input holds no lines.
 */
#include "mapmodels/LineJoiners.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "mapmodels/TwoLineNodeJoin.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

// NextSwitch can be written but not read, because it has no value of its own: its text just turns
// on one of the flags listed above it.
constexpr kernel::PropInfo kJoinDunelLinesProperties[] = {
    kernel::Property<&TJoinDunelLines::GetRefLines, &TJoinDunelLines::SetRefLines>("RefLines"),
    kernel::Property<&TJoinDunelLines::GetJoinRefLines, &TJoinDunelLines::SetJoinRefLines>("JoinRefLines"),
    kernel::Property<&TJoinDunelLines::GetIgnorePresnost, &TJoinDunelLines::SetIgnorePresnost>("IgnorePresnost"),
    kernel::Property<&TJoinDunelLines::GetSameDirection, &TJoinDunelLines::SetSameDirection>("SameDirection"),
    kernel::WriteOnly<&TJoinDunelLines::SetNextSwitch>("NextSwitch"),
};

// Tells the user that joining failed for some unknown reason and that it will probably rain.
constexpr const char* kJoinFailed = "Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet";

/// The input as a rectangle entity with lines; null otherwise.
TRectEntity* LinesOf(TElement* input)
{
    // A null input fails the cast, so missing, unsuitable and empty inputs all end as null.
    auto* lines = dynamic_cast<TRectEntity*>(input);
    return lines && lines->ElementsCount() > 0 ? lines : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TJoinSimpleLines, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TJoinDunelLines, TTool, kJoinDunelLinesProperties);

void TJoinSimpleLines::DoIt()
{
    TRectEntity* lines = LinesOf(GetInput());
    if (!lines)
        return;
    StartProgress("Spojení linií...", 0, 0);
    kernel::PumpMessages();
    mapmodels::JoinPlainLinesAtTwoLineNodes(*lines, this);
}

void TJoinDunelLines::SetNextSwitch(const std::string& text)
{
    // Keeps front() off an empty string, where it is undefined.
    if (text.empty())
        return;
    const char first = text.front();
    // Switches turn flags on and never off; text with another first letter changes nothing.
    if (first == 'D' || first == 'd')
        m_sameDirection = true;
    else if (first == 'P' || first == 'p')
        m_ignorePresnost = true;
}

std::string TJoinDunelLines::NumberToPropertyName(int)
{
    // The position is ignored, so the parameters "D" and "P" set both flags in either order.
    return "NextSwitch";
}

void TJoinDunelLines::DoIt()
{
    TRectEntity* lines = LinesOf(GetInput());
    if (!lines)
        return;
    if (!m_collection)
    {
        m_collection = kernel::NewElement<TGeometryElementCollection>();
        AddElement(m_collection);
    }
    // Emptied at every run: lines kept from an earlier run would stand twice at every node, and no node would have
    // two branches any more. The lines stay with their layers.
    m_collection->FreeAll();
    for (int i = 0; i < lines->ElementsCount(); ++i)
        m_collection->AddAndUpdateRect(lines->Get(i));
    // Added after the Input, so that a line found in both is recognised as already in the
    // collection and does not count as two branches at its node.
    TEntity* refLines = m_refLines.Get();
    if (refLines)
        for (int i = 0; i < refLines->ElementsCount(); ++i)
            if (TElement* line = refLines->Get(i); !line->IsMyOwner(m_collection))
                m_collection->AddAndUpdateRect(line);
    StartProgress("Spojení T linií...", 0, 0);
    kernel::PumpMessages();

    mapmodels::TwoLineJoinRules rules;
    rules.ignorePresnost = m_ignorePresnost;
    rules.sameDirection = m_sameDirection;
    rules.keepReferencePoint = true;
    // An empty reference entity is passed as null, the same as none at all.
    rules.refLines = refLines && refLines->ElementsCount() > 0 ? refLines : nullptr;
    rules.joinRefLines = m_joinRefLines;
    // A negative answer means failure; zero and above pass without a message.
    if (mapmodels::JoinAtTwoLineNodes(*m_collection, *lines, rules, this) < 0)
        platform::Notify().ShowError(kJoinFailed);
}
