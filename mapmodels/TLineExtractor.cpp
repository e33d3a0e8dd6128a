/*
 * Walks the element tree below Input, gathers the polylines it meets and then gives them, or
 * copies of them, to the Output. DoIt starts the base class's walk, which puts its questions to
 * QGoInside and QProcessBefore and hands accepted lines to Process. Process collects them in a
 * work entity that lasts for one run, and HandOver fills the Output only after the walk, so the
 * Output's list does not grow while the tree is being read. The three callbacks share KindOf,
 * whose memo DoIt clears at the start.
 */
#include "mapmodels/TLineExtractor.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/ElementKinds.h"
#include "mapmodels/LineCopy.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <utility>

namespace {

constexpr kernel::PropInfo kLineExtractorProperties[] = {
    kernel::Property<&TLineExtractor::GetCopyLines, &TLineExtractor::SetCopyLines>("CopyLines"),
    kernel::Property<&TLineExtractor::GetNoDuplicates, &TLineExtractor::SetNoDuplicates>("NoDuplicates"),
    kernel::Property<&TLineExtractor::GetMaxLevel, &TLineExtractor::SetMaxLevel>("MaxLevel"),
};

/// The kinds of element the walk tells apart (TLineExtractor::KindOf).
constexpr std::uint8_t kEntity = 1;
// Separate bits, because one element can be of several kinds: an entity that is also a polyline
// gives 1 | 2 = 3, and is then collected but not entered.
constexpr std::uint8_t kLine = 2;
constexpr std::uint8_t kArea = 4;
constexpr std::uint8_t kMultiArea = 8;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLineExtractor, TRecursor, kLineExtractorProperties);

void TLineExtractor::SetOutput(TElement* output)
{
    // Setting the held output again must not release it first, as that could free the very element
    // being set.
    if (output == m_heldOutput)
        return;
    ReleaseOutput();
    TRecursor::SetOutput(output);
    // Only elements that keep a list of their owners can be shared with the tool; any other keeps its one owner.
    if (output && (dynamic_cast<TOwnerEntity*>(output) || dynamic_cast<TOwnerElement*>(output)))
    {
        output->AddOwner(this);
        m_heldOutput = output;
    }
}

void TLineExtractor::ReleaseOutput()
{
    TElement* held = m_heldOutput;
    // Both fields are cleared before the early return below, so a held output that is already gone
    // is forgotten too.
    const bool made = std::exchange(m_madeOutput, false);
    m_heldOutput = nullptr;
    // The base's reference turns null once the output is gone; one freed elsewhere is not touched.
    if (!held || GetOutput() != held)
        return;
    TRecursor::SetOutput(nullptr);
    held->RemoveOwner(this);
    // An output the caller gave stays the caller's, even when nothing else holds it.
    if (made && held->NoOwners())
        kernel::Free(held);
}

void TLineExtractor::Destroy()
{
    ReleaseOutput();
    if (m_work)
        kernel::Free(std::exchange(m_work, nullptr));
    TRecursor::Destroy();
}

void TLineExtractor::DoIt()
{
    if (!GetOutput())
    {
        SetOutput(kernel::NewElement<TOwnerEntity>());
        // Has to follow SetOutput, because the ReleaseOutput inside it resets this flag.
        m_madeOutput = true;
    }
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
    {
        PostTextMsg(tm_Protocol, "ERROR: LineExtractor expected TEntity at output!");
        return;
    }
    // Still set here only when an earlier run did not reach its end.
    if (m_work)
        kernel::Free(m_work);
    m_work = kernel::NewElement<TOwnerEntity>();
    m_inHoles = false;
    m_kinds = {}; // types are only remembered within one walk
    TRecursor::DoIt();
    HandOver(*m_work);
    // The lines stay with their other owners; only the work entity's hold on them ends.
    kernel::Free(std::exchange(m_work, nullptr));
}

void TLineExtractor::HandOver(TOwnerEntity& collected)
{
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
        return;
    if (!m_copyLines)
    {
        output->AddAllFrom(&collected);
        return;
    }
    for (int i = 0; i < collected.ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TPolyLineElement*>(collected.Get(i));
        if (TPolyLineElement* copy = line ? mapmodels::NewLineCopy(*line) : nullptr)
            output->AddElement(copy);
    }
}

std::uint8_t TLineExtractor::KindOf(const TElement* element)
{
    if (!element)
        return 0;
    // The answer is kept for the run-time type, so the function may ask only about the class and
    // not about the contents of this one element.
    return m_kinds.Of(*element, [](const TElement& e) {
        return static_cast<std::uint8_t>((dynamic_cast<const TEntity*>(&e) ? kEntity : 0) |
                                         (dynamic_cast<const TPolyLineElement*>(&e) ? kLine : 0) |
                                         (dynamic_cast<const TAreaElement*>(&e) ? kArea : 0) |
                                         (dynamic_cast<const TMultiAreaElement*>(&e) ? kMultiArea : 0));
    });
}

bool TLineExtractor::QGoInside(TElement* element)
{
    // With MaxLevel 2 the Input (depth 1) is entered but its children are not, and an area stopped
    // here does not get its holes walked either. Inside holes the limit is off.
    if (!m_inHoles && m_maxLevel > 0 && GetLevel() >= m_maxLevel)
        return false;
    const std::uint8_t kind = KindOf(element);
    const bool enter = (kind & kEntity) && !(kind & kLine);
    if ((kind & kArea) && !(kind & kMultiArea))
    {
        auto* area = mapmodels::AsElement<TAreaElement>(element);
        if (area->GetHoles())
        {
            m_inHoles = true;
            GoInside(area->GetHoles());
            m_inHoles = false;
        }
    }
    return enter;
}

bool TLineExtractor::QProcessBefore(TElement* element)
{
    return (KindOf(element) & kLine) != 0;
}

void TLineExtractor::Process(TElement* element)
{
    auto* line = (KindOf(element) & kLine) ? mapmodels::AsElement<TPolyLineElement>(element) : nullptr;
    if (!line || !m_work)
        return;
    // A line already collected in this run has m_work among its owners. Lines that the Output
    // holds from earlier runs are not compared.
    if (m_noDuplicates && line->IsMyOwner(m_work))
        return;
    m_work->AddElement(line);
}
