#pragma once

#include "kernel/Ref.h"
#include "kernel/TSortElements.h"
#include "kernel/TTechnology.h"
#include "kernel/TTool.h"

#include <cstdint>

class TEntity;
class TElement;

/**
 * Cleans a layer of lines in place so that they meet only at their ends: the Input's lines (and the lines of
 * `FixedLines`, which never move) are gathered by line finders and handed to a TJoinLines that snaps within
 * `SnapDistance` (0 or less stands for 0.01, which is then kept), never only between different sources. The
 * Output is the Input. A failure of the finders or of the joiner shows its message (once), leaves the Output unset
 * and answers Error 1.
 * Anything but a rectangle entity as Input is left alone.
 */
class TClearLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TClearLines)
public:
    void DoIt() override;

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }
    TEntity* GetFixedLines() const { return m_fixedLines.Get(); }
    void SetFixedLines(TEntity* lines) { m_fixedLines = lines; }
    bool GetOnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool value) { m_onlyEnds = value; }

    /// The distance a run snaps with; below or at zero it is this.
    static constexpr double kDefaultSnapDistance = 0.01;

private:
    double m_snapDistance = 0.0;
    bool m_selfTest = true;
    kernel::Ref<TEntity> m_fixedLines;
    bool m_onlyEnds = false;
};

/**
 * Walks cleaned lines (the Input, a rectangle entity) into areas: the end-point cell tree, its nodes linked,
 * dangling lines dropped, the faces walked, the holes given to the areas around them (TSubAreasLinear) and label
 * points placed (unless PlaceLabelPoints is off, for a caller that gives the areas label points of its own). The
 * Output is a new TAreaString of the areas that are no holes; the caller owns it. The cell tree of the last run
 * stays a child of the tool (replaced by the next run) since the lines' nodes live in it. A step that fails has said
 * so in its box: the run ends there without Output and answers that step's Error.
 */
class TAreasFromClearLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAreasFromClearLines)
public:
    void DoIt() override;

    /// The cell tree of the last run; null before one.
    TElement* GetLinesTree() const { return m_linesTree.Get(); }
    bool GetPlaceLabelPoints() const { return m_placeLabelPoints; }
    void SetPlaceLabelPoints(bool value) { m_placeLabelPoints = value; }

private:
    /// Names the step's tool and shows the step's text (an empty text keeps the previous one).
    /// Runs one step; false (and this tool's Error set) when the step failed.
    bool Step(TTool& tool, const char* text, TElement* input);
    /// The progress position after a step, while a display is open.
    void Reached(std::int32_t position);

    kernel::Ref<TElement> m_linesTree;
    bool m_placeLabelPoints = true;
};

/**
 * Gives every hole of the areas below the Input to the smallest area around it and answers the areas that are no
 * holes: the Output is a new TAreaString (the caller's) of all areas, holes included, sorted by ascending
 * |FixedArea|; each hole goes to the first later area that is no hole, whose extent holds the hole's, which
 * shares no line with it and which holds the hole's first vertex; then every FixedArea is reset to 0 and the
 * holes leave the list (a hole that found no area keeps no owner area).
 *
 * The candidate areas are found through a quad tree of their extents, so many islands do not each scan the list.
 */
class TSubAreasLinear : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSubAreasLinear)
public:
    void DoIt() override;
};

/** Orders areas by ascending absolute FixedArea. */
class TSortAreasByAbsWholeArea : public TSortElementsByFloat
{
public:
    QUORDA_ELEMENT_CLASS(TSortAreasByAbsWholeArea)
public:
    int CompareElements(TElement* a, TElement* b) override;
};

/**
 * Areas from a line layer in one call: a TClearLines (with SelfTest) and a TAreasFromClearLines in sequence. The
 * Input is the line layer, whose lines are cleaned in place; the Output is the area string (the caller's), or
 * nothing when the cleaning failed.
 */
class TCreateAreasFromLinesTool : public TSeqTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TCreateAreasFromLinesTool)
public:
    void Create() override;
};

namespace mapmodels {

/// The area tools by name, in their registration order.
void RegisterAreasFromLines();

} // namespace mapmodels
