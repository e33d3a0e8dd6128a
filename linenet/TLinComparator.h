#pragma once

#include "kernel/Ref.h"
#include "linenet/TProtocolTool.h"

#include <string>

class TQTreeTopLin;

/**
 * Compares one new line (the Input) with the lines of QTree within SnapDistance: it makes the segment list of the
 * new line and the old segments near it, removes the new line's short segments (unless OnlyEnds), and runs the
 * four joining passes with the removal of zero-length segments between them. Output := the list, owned by the
 * caller (the line checks ask it IsChanged; the joining saves it). When the new line loses all its segments the
 * passes do not run: the list would otherwise treat an old line as the new one. A failure leaves no Output, answers
 * Error 1 and keeps its text ("Chyba při komparaci linie č." with the line's "Cislo" and the reason) in Failure for
 * the caller to say; with a protocol the text is written there too (a protocol that cannot be written raises, as
 * in every step of the joining).
 */
class TLinComparator : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TLinComparator)
public:
    void DoIt() override;

    TQTreeTopLin* GetQTree() const { return m_qTree.Get(); }
    void SetQTree(TQTreeTopLin* tree) { m_qTree = tree; }
    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    bool GetOnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool value) { m_onlyEnds = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }
    bool GetCompareOnlyDifferentSource() const { return m_compareOnlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool value) { m_compareOnlyDifferentSource = value; }
    TElement* GetRefContainer() const { return m_refContainer.Get(); }
    void SetRefContainer(TElement* element) { m_refContainer = element; }
    /// Why the last run failed; empty after a run that did not.
    const std::string& GetFailure() const { return m_failure; }

private:
    kernel::Ref<TQTreeTopLin> m_qTree;
    double m_snapDistance = 0;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
    bool m_compareOnlyDifferentSource = false;
    kernel::Ref<TElement> m_refContainer;
    std::string m_failure;
};
