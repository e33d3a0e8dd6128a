#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckSpaceEntity.h"

#include <cstdint>
#include <string>

class TEntity;
class TIntegerPropertyFilter;
class TPolyLineElement;
class TQTreeTopLin;
class TRectEntityQTree;

/// The failure codes of the checks that compare an object with the objects met before it: the base plus State.
enum TNeighbourCheckFailure : std::int32_t
{
    chk_PolyLineOverlay = 5020, ///< + State: 1 the line changes when joined to the earlier ones, 2 it vanishes
                                ///< into another line, 3 nothing of it is left
    chk_PolyLineNotCompared = 5029, ///< the line could not be compared with the earlier ones: the check did not run
    chk_PointDistance = 6020,   ///< + 1: a point too close to another point, to a line, or (InTolerance) on none
};

/**
 * Whether a line overlaps the lines checked before it: the line is compared, within `Tolerance`, with the lines of
 * the check's tree by the line comparator, then joins the tree. State 3 when nothing of the line is left, 2 when
 * the comparison no longer begins with the line, 1 when joining would add or delete a segment, else 0 (passed).
 * A fault is reported at the line's reference point. So the first line always passes, and of two lines sharing a
 * stretch the later one is reported. A comparison that fails says so in one error box naming the line and its
 * place, marks nothing and answers `Error` chk_PolyLineNotCompared with HasFailedToRun, so a run over a layer stops
 * with that error instead of passing the line, or taking it for an overlay, on a comparison never made. Checks called one by one keep comparing with everything before; a run over a
 * layer (TCheckAndCreateErrorElements, through PrepareRun) starts afresh, so a kept check run again over the same
 * layer does not take every line for a copy of itself.
 *
 * The comparator snaps and cuts what it compares; the check hands it copies, so the checked layer stays exactly
 * as it was. The tree holds those copies, grows over a run and is never emptied: create a fresh check for a fresh
 * run. The check owns the tree and frees it with itself.
 */
class TCheckPolyLineOverlay : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPolyLineOverlay)

    TCheckPolyLineOverlay();
    ~TCheckPolyLineOverlay() override;

    /// chk_PolyLineOverlay + State; chk_PolyLineNotCompared after a comparison that failed.
    std::int32_t GetFailureCode() override;
    /// " sour:" position text while Error is above 0.
    std::string GetErrorMsg() override;
    /// "Překryv linií": what the fault is (its value is only its kind).
    std::string ValueText() override;
    bool Test() override;
    /// One place is looked at: every test sees the whole line.
    bool TestedWhole(bool) override { return true; }
    /// A run over a layer starts with an empty tree.
    void PrepareRun() override;

    /// The tree of the lines checked so far; null before the first line.
    TQTreeTopLin* GetQTree() const;
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }

private:
    /// Says why the line could not be compared and makes the test a failure to run.
    bool ComparisonFailed(TPolyLineElement& line, const std::string& failure);

    kernel::ElementPtr<TQTreeTopLin> m_tree;
    double m_tolerance = 0.0;
    /// The last test could not compare its line.
    bool m_notCompared = false;
};

/**
 * Points (point and text geometries) closer than `Tolerance` to a point checked before them, measured between
 * the reference points: the later point of a close pair fails with 6021 at its position. The tree of the points
 * checked so far grows over the tests and is emptied when a run over a layer begins; the check owns it.
 */
class TCheckPointPointDistance : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPointPointDistance)

    TCheckPointPointDistance();
    ~TCheckPointPointDistance() override;

    /// chk_PointDistance + State.
    std::int32_t GetFailureCode() override;
    /// " sour:" position text while Error is above 0.
    std::string GetErrorMsg() override;
    /// "Vzdálenost 0,05 m": the distance between the two points to two places.
    std::string ValueText() override;
    bool Test() override;
    bool TestedWhole(bool) override { return true; }
    /// A run over a layer starts with an empty tree.
    void PrepareRun() override;

    TRectEntityQTree* GetQTree() const;
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }

private:
    kernel::ElementPtr<TRectEntityQTree> m_tree;
    double m_tolerance = 0.0;
};

/**
 * Dunel points against lines: without `InTolerance` a point that a line accepts within `Tolerance` (a vertex or
 * the segment near it) fails; with it, a point that no line accepts fails; both with 6021 at the point.
 *
 * The lines are the Dunel line objects of `Lines`, or, without it, those of the line collections of the map's line
 * layer: the point's collection, its interpret layer and that layer's container lead to the first interpret layer
 * of type "LIN" there, else the last interpret layer. A point without that way, or with an empty layer, passes.
 * The lines are read into the check's tree at the first point, and again in each run over a layer; the check owns
 * the tree.
 *
 * With a value list (`PropertyName`, `ValuesString`, `Exclude`, forwarded to a TIntegerPropertyFilter child made
 * when one of them is first written; reading them before gives the empty list), only the points the filter passes
 * are checked.
 */
class TCheckPointLineDistance : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPointLineDistance)

    TCheckPointLineDistance();
    ~TCheckPointLineDistance() override;

    /// chk_PointDistance + State.
    std::int32_t GetFailureCode() override;
    /// " sour:" position text while Error is above 0.
    std::string GetErrorMsg() override;
    /// "Vzdálenost od linie 0,05 m": the distance to two places.
    std::string ValueText() override;
    bool Test() override;
    bool TestedWhole(bool) override { return true; }
    /// A run over a layer reads the lines again.
    void PrepareRun() override;

    TQTreeTopLin* GetQTree() const;
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    bool GetInTolerance() const { return m_inTolerance; }
    void SetInTolerance(bool value) { m_inTolerance = value; }
    TEntity* GetLines() const;
    void SetLines(TEntity* lines);
    std::string GetPropertyName();
    void SetPropertyName(const std::string& name);
    std::string GetValuesString();
    void SetValuesString(const std::string& values);
    bool GetExclude();
    void SetExclude(bool exclude);

private:
    TIntegerPropertyFilter* Filter();
    /// The tree of the lines, built at the first point; null when there are no lines to compare with.
    TQTreeTopLin* LinesTree(TElement* point);

    kernel::ElementPtr<TQTreeTopLin> m_tree;
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TIntegerPropertyFilter> m_filter;
    double m_tolerance = 0.0;
    bool m_inTolerance = false;
    bool m_treeTried = false;
};
