#pragma once

#include "linenet/TProtocolTool.h"

/*
 * The four joining passes over a segment list (TLinesAbscEntity, the Input). Each takes the new line's segments in
 * turn (C) and compares them with the segments after them: without SelfTest the old lines' segments, with it the
 * rest of the new line as well. Only the new line's vertices move; old lines only receive vertices. Lists above
 * 1000 segments show progress under the pass's name.
 */

/**
 * Point to point: each vertex of the new line (the first vertex of every segment, and the last vertex) moves onto
 * the nearest old vertex within SnapDistance (inclusive; the first found wins a tie) and is fixed there. With
 * OnlyEnds only the two end points are tested; with SelfTest the new line's own later vertices are tried first,
 * without fixing.
 */
class TPoinPointJoiner : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TPoinPointJoiner)
public:
    void DoIt() override;

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    bool GetOnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool value) { m_onlyEnds = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }

private:
    double m_snapDistance = 0;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
};

/**
 * New point to old segment: a vertex of the new line that is not fixed moves onto the body of an old segment it
 * lies strictly closer than SnapDistance to and is fixed; with DivideOldLine the old segment gets a vertex there
 * (a new part, IsNew, which the segment pass takes back unless it becomes a cut).
 */
class TNewPointOldAbscJoiner : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TNewPointOldAbscJoiner)
public:
    void DoIt() override;

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    bool GetDivideOldLine() const { return m_divideOldLine; }
    void SetDivideOldLine(bool value) { m_divideOldLine = value; }
    bool GetOnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool value) { m_onlyEnds = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }

private:
    double m_snapDistance = 0;
    bool m_divideOldLine = false;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
};

/**
 * New segment to old point: old vertices lying on a new segment (strictly within SnapDistance, not nearer to one
 * of its ends than to the segment) become vertices of it, in order along it, each a cut point.
 */
class TNewAbscOldPointJoiner : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TNewAbscOldPointJoiner)
public:
    void DoIt() override;

    double GetSnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double value) { m_snapDistance = value; }
    bool GetSelfTest() const { return m_selfTest; }
    void SetSelfTest(bool value) { m_selfTest = value; }

private:
    double m_snapDistance = 0;
    bool m_selfTest = false;
};

/**
 * Segment to segment, on exact coordinates: a new segment equal to an old one is marked IsDeleted (it lies on
 * NewAbscissa, Swap when that runs the other way) and the old line is cut where the run begins and ends; shared
 * vertices become cut points; crossing segments both get a vertex at the crossing, a cut point. Afterwards the
 * vertices inserted by the earlier passes that did not become cut points are taken back.
 */
class TAbscAbscJoiner : public TProtocolTool
{
public:
    QUORDA_ELEMENT_CLASS(TAbscAbscJoiner)
public:
    void DoIt() override;

    /// Set by the comparator, not published.
    void SetSelfTest(bool value) { m_selfTest = value; }

private:
    bool m_selfTest = false;
};
