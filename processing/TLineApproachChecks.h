#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckSpaceEntity.h"

#include <string>
#include <vector>

class TEntity;
class TGeometryElement;
class TRectEntityQTree;

/**
 * Places where lines come closer than `Tolerance` without being joined: a vertex near a vertex ("BB " d), a
 * vertex of the checked line near a segment of the other ("BL " d, at the vertex), a vertex of the other line near
 * a segment of the checked one ("LB " d, at the foot point), crossing segments ("LL", at the crossing). Each line of
 * `Lines` is compared with the lines of a tree ("QT") of `Lines`, or of `RefLines` with `TwoLayers`, whose extents
 * come within `Tolerance`; without `TwoLayers` every pair is compared from both sides, and each side's error
 * elements lie on its own line. Without `FullCheck` a pair stops at its first report.
 *
 * Lines that share an end point are joined there: the vertices of a line within `Tolerance` of such a shared end
 * (the end included) are left out of the vertex tests, unless `ENdsNeighborhood`; the shared end itself still
 * meets the other line's end, which is no fault unless `Ends` is set ("BB " 0). `SkipSamePoints` passes over
 * vertex pairs that coincide exactly.
 *
 * With `Old`, the older method snaps every vertex to the other lines (TPointLineSnapTool) and reports the vertices
 * that move, land on a line body, or, being inner vertices, land on another line's vertex; its messages are empty.
 *
 * A missing or empty layer shows "CheckLinApproaching - Lines !!!!" (or "- RefLines !!!!"; suppressed with
 * `SilentMode`) and ends the run with `Error` −1.
 *
 * The crossing test never fails: parallel segments simply do not cross, and the intersection raises nothing. So
 * no pair is reported as "ERR" and `ErrLines` stays as it was; the property is kept for the scripts that set it.
 */
class TCheck_LIN_Approaching : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_LIN_Approaching)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    std::string GetErrorMsg() override { return m_message; }

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetRefLines() const { return m_refLines.Get(); }
    void SetRefLines(TEntity* lines) { m_refLines = lines; }
    bool GetTwoLayers() const { return m_twoLayers; }
    void SetTwoLayers(bool value) { m_twoLayers = value; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    std::string GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetEnds() const { return m_ends; }
    void SetEnds(bool value) { m_ends = value; }
    bool GetENdsNeighborhood() const { return m_endsNeighborhood; }
    void SetENdsNeighborhood(bool value) { m_endsNeighborhood = value; }
    bool GetSkipSamePoints() const { return m_skipSamePoints; }
    void SetSkipSamePoints(bool value) { m_skipSamePoints = value; }
    bool GetOld() const { return m_old; }
    void SetOld(bool value) { m_old = value; }
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool value) { m_silentMode = value; }
    TEntity* GetErrLines() const { return m_errLines.Get(); }
    void SetErrLines(TEntity* lines) { m_errLines = lines; }

private:
    struct Vertex
    {
        double x;
        double y;
    };

    /// Whether the layer can be checked; otherwise shows the box (unless SilentMode) and sets Error −1.
    bool LayerReady(const TEntity* layer, const char* box);
    /// The tree of the layer's map objects, a child kept until the run ends.
    TRectEntityQTree* BuildTree(TEntity& layer);
    void RunPairMethod(TEntity& lines, TRectEntityQTree& tree);
    void RunSnapMethod(TEntity& lines, TRectEntityQTree& tree);
    /// The pair test of the Input's line (in m_a) against the line in m_b; false when it ended at a report.
    bool TestPair();
    /// Stores a failure and reports it; answers whether the pair test goes on.
    bool Report(double x, double y, std::string message);
    /// Marks the vertices near the shared ends of the two lines in `skipA`/`skipB`.
    void MarkEndNeighbourhoods();

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_refLines;
    kernel::Ref<TEntity> m_errLines;
    kernel::Ref<TElement> m_tree;
    std::string m_comment;
    std::string m_message;
    double m_tolerance = 0.0;
    bool m_twoLayers = false;
    bool m_ends = false;
    bool m_endsNeighborhood = false;
    bool m_skipSamePoints = false;
    bool m_old = false;
    bool m_silentMode = false;
    // Working vertices of the pair, reused from pair to pair.
    std::vector<Vertex> m_a;
    std::vector<Vertex> m_b;
    std::vector<char> m_skipA;
    std::vector<char> m_skipB;
    TGeometry* m_lineA = nullptr;
    TGeometry* m_lineB = nullptr;
};

/**
 * Nodes where neighbouring lines meet at too sharp an angle: the nodes of `Lines` (every node, by the node finder,
 * kept as a child until the next run), and at each node every pair of branches next to each other around it (the
 * last with the first): the angle between the two lines' second vertices seen from the node. One below `MinValue`
 * (radians; 0 stands for 0.1, which then stays) is reported at the node on the line of the pair's first branch,
 * named by the angle, so both lines of a sharp pair carry an error element. `MaxValue` plays no part.
 *
 * A missing or empty `Lines` shows a box and ends the run with `Error` −1; so does a network the node finder could
 * not build whole (the finder says why), with no error element reported or removed.
 */
class TCheck_LIN_NodeAngles : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_LIN_NodeAngles)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    /// "Úhel v uzlu 3,20°": the angle in degrees to two places.
    std::string ValueText() override;

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    std::string GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    /// The angle used when MinValue is 0.
    static constexpr double kDefaultMinAngle = 0.1;

private:
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TElement> m_nodes;
    kernel::Ref<TElement> m_working;
    std::string m_comment;
};
