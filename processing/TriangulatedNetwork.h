#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TSortElements.h"
#include "kernel/TTool.h"
#include "space/TGeometry.h"

#include <cstdint>
#include <string>

class TEntity;
class TRectEntityQTree;

/**
 * A vertex of a triangulated network: a point with its height, the map object it came from (a reference, not owned)
 * and whether it is the first or last vertex of its contour line.
 */
class TPoint3DElement : public TPointElement
{
public:
    QUORDA_ELEMENT_CLASS(TPoint3DElement)

    double GetZ() const { return m_z; }
    void SetZ(double z) { m_z = z; }
    TElement* GetSource() const { return m_source.Get(); }
    void SetSource(TElement* source) { m_source = source; }
    bool GetLineEnd() const { return m_lineEnd; }
    void SetLineEnd(bool value) { m_lineEnd = value; }
    /// The vertex's place in the list of its network's vertices while the network is being built.
    std::uint32_t GetNumber() const { return m_number; }
    void SetNumber(std::uint32_t number) { m_number = number; }

private:
    double m_z = 0;
    kernel::Ref<TElement> m_source;
    bool m_lineEnd = false;
    std::uint32_t m_number = 0;
};

/**
 * An edge of a triangulated network: its two end vertices are its children (so its extent is their box and the
 * edge is among each vertex's owners), `Length` its horizontal length and `SO` whether it joins two vertices of
 * equal height.
 */
class TEdge3DElement : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TEdge3DElement)

    /// Takes the two vertices as children and measures the length.
    void Join(TPoint3DElement* a, TPoint3DElement* b);
    /// End vertex 0 or 1; null when the edge lost it.
    TPoint3DElement* Vertex(int index) const;
    bool HasVertex(const TElement* vertex) const { return vertex == m_ends[0] || vertex == m_ends[1]; }

    double GetLength() const { return m_length; }
    void SetLength(double length) { m_length = length; }
    bool GetSO() const { return m_sameOrigin; }
    void SetSO(bool value) { m_sameOrigin = value; }

private:
    TPoint3DElement* m_ends[2] = {nullptr, nullptr};
    double m_length = 0;
    bool m_sameOrigin = false;
};

/** Orders edges by `Length` (a longer edge is greater); used descending, so the longest edge comes first. */
class TSortEdges3D : public TSortElements
{
public:
    QUORDA_ELEMENT_CLASS(TSortEdges3D)

    int CompareElements(TElement* a, TElement* b) override;
};

/**
 * Builds the edge network of a triangulated irregular network from contour lines (`Lines`, height in the property
 * `Z_LIN`) and optional spot heights (`Points`, height in `Z_PNT`). Every contour vertex and spot height becomes a
 * vertex (a closed contour's last vertex is its first); contour segments are accepted edges from the start. Further
 * edges join vertices within the `Tolerance` square, shortest first, as long as they cross no accepted edge; edges
 * between two vertices of equal height (mostly along one contour) come last, except between two line ends closer
 * than twice `EdgeTolerance`. The accepted edges stay in the child "RealEdges" until the next run.
 *
 * Candidate edges are plain records until accepted; the crossing test asks a grid of the accepted edges along the
 * candidate, so each question covers the cells the candidate passes through. Heights are read as text (point or comma); an object whose height is
 * below `MinZ` (1 when 0), or no number, adds nothing. `UseRectFilter` takes only vertices inside the filter
 * rectangle; a contour leaving it is broken into separate chains.
 *
 * Error: 1 `Lines` missing or empty, 2 `Z_LIN` empty, 3 `Points` holds objects but `Z_PNT` is empty.
 */
class TCreate_TIN : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreate_TIN)

    void DoIt() override;

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetPoints() const { return m_points.Get(); }
    void SetPoints(TEntity* points) { m_points = points; }
    const std::string& GetZ_LIN() const { return m_zLine; }
    void SetZ_LIN(const std::string& name) { m_zLine = name; }
    const std::string& GetZ_PNT() const { return m_zPoint; }
    void SetZ_PNT(const std::string& name) { m_zPoint = name; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    double GetEdgeTolerance() const { return m_edgeTolerance; }
    void SetEdgeTolerance(double value) { m_edgeTolerance = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    double GetFilterMinX() const { return m_filterMinX; }
    void SetFilterMinX(double value) { m_filterMinX = value; }
    double GetFilterMinY() const { return m_filterMinY; }
    void SetFilterMinY(double value) { m_filterMinY = value; }
    double GetFilterMaxX() const { return m_filterMaxX; }
    void SetFilterMaxX(double value) { m_filterMaxX = value; }
    double GetFilterMaxY() const { return m_filterMaxY; }
    void SetFilterMaxY(double value) { m_filterMaxY = value; }
    bool GetUseRectFilter() const { return m_useRectFilter; }
    void SetUseRectFilter(bool value) { m_useRectFilter = value; }
    std::int32_t GetNVertexes() const { return m_nVertexes; }
    std::int32_t GetNEdges() const { return m_nEdges; }
    std::int32_t GetNSOEdges() const { return m_nSOEdges; }
    std::int32_t GetNRealEdges() const { return m_nRealEdges; }
    std::int32_t GetVertexesTime() const { return m_vertexesTime; }
    double GetMinZ() const { return m_minZ; }
    void SetMinZ(double value) { m_minZ = value; }

    /// The accepted edges of the last run; null before one.
    TRectEntity* RealEdges() const;

private:
    /// Frees the working children of the previous run and makes the sets of this one.
    void PrepareWorkingSets();
    TRectEntity* NewSet(const std::string& name);
    bool TakeLineVertices(TEntity& lines);
    bool TakePointVertices(TEntity& points);
    TPoint3DElement* NewVertex(double x, double y, double z, TElement* source, bool lineEnd);
    TEdge3DElement* NewEdge(TPoint3DElement* a, TPoint3DElement* b);
    bool InsideFilter(double x, double y) const;
    /// The working state of one run: its vertices by number, its candidate edges and the grid of accepted edges.
    struct Run;
    bool BuildCandidates(Run& run);
    /// Accepts the candidates that cross nothing, shortest first; false when the run had to stop.
    bool Select(Run& run, bool sameOrigin, const std::string& label);
    /// Whether the segment between the vertices crosses no accepted edge other than those it shares a vertex with.
    bool CrossesNothing(Run& run, std::uint32_t v, std::uint32_t w) const;

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_points;
    std::string m_zLine;
    std::string m_zPoint;
    double m_tolerance = 0;
    double m_edgeTolerance = 0;
    std::string m_comment;
    double m_filterMinX = 0;
    double m_filterMinY = 0;
    double m_filterMaxX = 0;
    double m_filterMaxY = 0;
    bool m_useRectFilter = false;
    std::int32_t m_nVertexes = 0;
    std::int32_t m_nEdges = 0;
    std::int32_t m_nSOEdges = 0;
    std::int32_t m_nRealEdges = 0;
    std::int32_t m_vertexesTime = 0;
    double m_minZ = 0;

    // The working children of a run (owned as children; the pointers are valid while the run lasts).
    TRectEntity* m_vertexes = nullptr;
    TRectEntity* m_edges = nullptr;
    TRectEntity* m_sameOriginEdges = nullptr;
    TRectEntity* m_realEdges = nullptr;
    TRectEntityQTree* m_vertexTree = nullptr;
};
