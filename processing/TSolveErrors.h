#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TDunelDruhCollection;
class TEntity;
class TPolyLineElement;

/**
 * The base of the repairs: a script tool that removes one kind of fault, one faulty object (or one collection of
 * error elements) at a time, usually driven by a script over a check's `Errors`. It adds nothing to the tool; it
 * names the family. Not registered itself.
 */
class TSolveErrors : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSolveErrors)
};

namespace processing {

/// After the vertices of a line moved or went: every area pieced from the line takes its extent from its vertices
/// again, and one whose label point now lies outside it gets a new one inside (as the node editor does after a
/// move), so the areas stay findable and their labels stay on them.
void AreasFollowLine(TPolyLineElement& line);

/// Frees every error element among the owners of the geometry, the last owner first.
void FreeErrorElementsOn(TElement& geometry);

} // namespace processing

/**
 * Removes vertices of a line (the Input, a polyline geometry) that lie within `Tolerance` of the next vertex: from
 * the second-to-last vertex down to vertex 1 each such vertex goes, then vertex 1 when it lies within the tolerance
 * of vertex 0 and more than two vertices are left; the first and the last vertex always stay. A line of fewer
 * than three vertices, or one of a Dunel line object of `RefLines`, is left alone (with `ShowMessages`, a message
 * says why). With `KillErrorElements` the error elements on the line go too. The areas pieced from the line follow
 * it.
 */
class TSolveCriticalLinePointDistances : public TSolveErrors
{
public:
    QUORDA_ELEMENT_CLASS(TSolveCriticalLinePointDistances)

    void DoIt() override;

    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    TEntity* GetRefLines() const;
    void SetRefLines(TEntity* lines);
    bool GetKillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool value) { m_killErrorElements = value; }
    bool GetShowMessages() const { return m_showMessages; }
    void SetShowMessages(bool value) { m_showMessages = value; }

private:
    double m_tolerance = 0.0;
    kernel::Ref<TEntity> m_refLines;
    bool m_killErrorElements = false;
    bool m_showMessages = false;
};

/**
 * Removes a line of zero length: the Input is an error element on a line or the line itself. A line of fewer than
 * two vertices or of length exactly 0 is freed (its map object is left without geometry); with
 * `KillErrorElements`, an error element given as Input goes too. Any other line stays; with `ShowMessages` a
 * message says that only zero lines can be removed.
 */
class TSolveZeroLine : public TSolveErrors
{
public:
    QUORDA_ELEMENT_CLASS(TSolveZeroLine)

    void DoIt() override;

    bool GetKillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool value) { m_killErrorElements = value; }
    bool GetShowMessages() const { return m_showMessages; }
    void SetShowMessages(bool value) { m_showMessages = value; }

private:
    bool m_killErrorElements = false;
    bool m_showMessages = false;
};

/**
 * Gives Dunel objects the kind their colour and symbol stand for. The Input is a collection of error elements; for
 * each, from the last to the first, the map object of `Layer` that holds the element's geometry is looked up in
 * `Druhy`: when exactly one kind has the object's "Barva" and "Znacka", the object's "Druh" becomes that kind's
 * code and the error element is freed; no match, two matches, or an entry that is no kind before the decision
 * leave the object as it was. The progress display counts the corrected and the remaining objects.
 * `ByDruh` and `KillErrorElements` are accepted for scripts but play no part: a corrected object's error element
 * always goes.
 */
class TSolveDruhBarvaZnacka : public TSolveErrors
{
public:
    QUORDA_ELEMENT_CLASS(TSolveDruhBarvaZnacka)

    void DoIt() override;

    TDunelDruhCollection* GetDruhy() const;
    void SetDruhy(TDunelDruhCollection* druhy);
    TEntity* GetLayer() const;
    void SetLayer(TEntity* layer);
    bool GetByDruh() const { return m_byDruh; }
    void SetByDruh(bool value) { m_byDruh = value; }
    bool GetKillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool value) { m_killErrorElements = value; }

private:
    /// Corrects the object of one error element; true when it did (the error element is then freed).
    bool Correct(TElement* child);

    kernel::Ref<TDunelDruhCollection> m_druhy;
    kernel::Ref<TEntity> m_layer;
    bool m_byDruh = false;
    bool m_killErrorElements = false;
};
