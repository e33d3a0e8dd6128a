/*
 * Finds what must change around one new line before it is saved into the network. DoIt gathers the
 * line's segments and the near ones from the tree into one list, and four joining passes then edit
 * that same list in turn, so each pass starts from what the previous one left. Between the passes,
 * segments without length are dropped, and the first child is checked before going on. The result
 * leaves as Output, or an exception becomes Error 1 and a failure text.
 */
#include "linenet/TLinComparator.h"

#include "kernel/ErrorSentence.h"
#include "linenet/JoiningPasses.h"
#include "linenet/TCreateLinesAbscEntity.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TProchazecObjektu.h"
#include "linenet/TQTreeTopLin.h"
#include "space/TPolyElement.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kLinComparatorProperties[] = {
    kernel::Property<&TLinComparator::GetQTree, &TLinComparator::SetQTree>("QTree"),
    kernel::Property<&TLinComparator::GetSnapDistance, &TLinComparator::SetSnapDistance>("SnapDistance"),
    kernel::Property<&TLinComparator::GetOnlyEnds, &TLinComparator::SetOnlyEnds>("OnlyEnds"),
    kernel::Property<&TLinComparator::GetSelfTest, &TLinComparator::SetSelfTest>("SelfTest"),
    kernel::Property<&TLinComparator::GetCompareOnlyDifferentSource, &TLinComparator::SetCompareOnlyDifferentSource>(
        "CompareOnlyDifferentSource"),
    kernel::Property<&TLinComparator::GetRefContainer, &TLinComparator::SetRefContainer>("RefContainer"),
};

/// Runs a pass tool over the list with the comparator's protocol settings.
template <class Pass, class Setup> void RunPass(const TProtocolTool& owner, TLinesAbscEntity& list, Setup setup)
{
    auto pass = kernel::MakeElement<Pass>();
    // The protocol settings and the list are in place before the pass's own setup runs, and all
    // three before DoIt.
    owner.PassProtocolTo(*pass);
    pass->SetInput(&list);
    setup(*pass);
    pass->DoIt();
}

/// The list is not empty and still begins with the new line.
bool StillNew(const TLinesAbscEntity& list, const TPolyLineElement* line)
{
    return list.ElementsCount() > 0 && list.GetLine(0) == line;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLinComparator, TProtocolTool, kLinComparatorProperties);

void TLinComparator::DoIt()
{
    SetError(0);
    m_failure.clear();
    TQTreeTopLin* tree = m_qTree.Get();
    TElement* input = GetInput();
    // Without a tree or a line there is nothing to compare: Error stays 0 and no Output is set
    // here.
    if (!tree || !linenet::IsPolyLine(input))
        return;
    auto* line = static_cast<TPolyLineElement*>(input);
    try
    {
        kernel::ElementPtr<TLinesAbscEntity> list =
            linenet::NearSegmentList(*line, *tree, m_snapDistance, m_compareOnlyDifferentSource, m_refContainer.Get());
        // The snap distance is the limit only here; the later removals use 0, so short segments
        // made by the passes stay.
        if (StillNew(*list, line) && !m_onlyEnds)
            linenet::DeleteZeroSegments(*list, m_snapDistance);
        if (StillNew(*list, line))
        {
            RunPass<TPoinPointJoiner>(*this, *list, [&](TPoinPointJoiner& pass) {
                pass.SetSnapDistance(m_snapDistance);
                pass.SetOnlyEnds(m_onlyEnds);
                pass.SetSelfTest(m_selfTest);
            });
            linenet::DeleteZeroSegments(*list, 0);
        }
        if (StillNew(*list, line))
        {
            RunPass<TNewPointOldAbscJoiner>(*this, *list, [&](TNewPointOldAbscJoiner& pass) {
                pass.SetSnapDistance(m_snapDistance);
                pass.SetDivideOldLine(true);
                pass.SetOnlyEnds(m_onlyEnds);
                pass.SetSelfTest(m_selfTest);
            });
            linenet::DeleteZeroSegments(*list, 0);
        }
        if (StillNew(*list, line))
        {
            RunPass<TNewAbscOldPointJoiner>(*this, *list, [&](TNewAbscOldPointJoiner& pass) {
                pass.SetSnapDistance(m_snapDistance);
                pass.SetSelfTest(m_selfTest);
            });
            linenet::DeleteZeroSegments(*list, 0);
            // Checked again because the removal just above may have taken the new line's last
            // segment.
            if (StillNew(*list, line))
                RunPass<TAbscAbscJoiner>(*this, *list, [&](TAbscAbscJoiner& pass) { pass.SetSelfTest(m_selfTest); });
        }
        // The list is handed over even when the passes were skipped, so the caller has to check
        // that it still begins with the new line, as TJoinLines::Process does.
        SetOutput(list.release());
    }
    catch (const std::exception& error)
    {
        // Without a list the caller would pass the line by as if nothing near it changed.
        SetError(1);
        // Stored before the protocol is written, so the text is kept even if writing raises out of
        // this handler.
        m_failure =
            "Chyba při komparaci linie č." + line->GetPropertyStringByName("Cislo") + ": " + kernel::SayError(error);
        AddToProtocol(m_failure);
    }
}
