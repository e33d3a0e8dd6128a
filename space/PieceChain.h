#pragma once

#include "graphics/GeometryTypes.h"
#include "space/RingEdgeIndex.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TMevraMessage;
class TRectangle;

namespace space {

/**
 * The piece machinery the pieced geometries (TMultiPolyLineElement, TPolyLineAreaElement) share: the orientation
 * flag of each piece and the numbering of the vertices over the pieces. The geometry holds it by value and passes
 * itself as `owner`; the pieces are the owner's children that are TPolyLineElement, piece i being child i.
 *
 * Flags: bit (i mod 8) of byte (i div 8), set when piece i is travelled from its first vertex to its last
 * (forward). A flag beyond the bytes reads clear; setting one (set or clear) grows the bytes with clear bits.
 *
 * Numbering: piece 0 in its direction without its last vertex, then piece 1 likewise, and so on: the last vertex
 * of every piece is taken to be the first of the next (for the last piece, the first of piece 0). A piece of
 * fewer than two vertices adds none. The outline, the order in which a plain area is made from the pieces, is
 * the first piece whole, then every further piece without its first vertex; it ends with the last vertex of the
 * last piece.
 *
 * The numbering is cached (per piece: where its vertices start, how many it has, its direction) and built on
 * first use, so reading every vertex costs one pass, not a search of the pieces per index. The cache remembers the
 * version of the owner's child list and of each piece's: a change of the owner's children by any path makes the
 * next read rebuild it, and each read checks that the piece it lands in still has its list version and vertex
 * count, so a piece edited without telling its owners costs a rebuild, never a stale pointer. The owner also
 * invalidates the cache when its flags change, and a piece that gains, loses or moves vertices tells its chain
 * owners. The edge index of the outline goes with the cache. A vertex moved by writing to the coordinate object
 * itself, not through its chain (TPolyElement::SetX, SetY), is not seen until the chain changes otherwise.
 */
class PieceChain
{
public:
    // --- Orientation flags ---
    bool GetOrigin(int index) const;
    /// Ignored for a negative index.
    void SetOrigin(int index, bool forward);
    /// Called after a piece was inserted at `index` into an owner that now has `childCount` children: the flags
    /// from `index` on move up one place, then flag `index` := `forward`. Ignored outside 0 .. childCount.
    void InsertOrigin(int index, bool forward, int childCount);
    /// Called before the piece at `index` leaves an owner of `childCount` children: the flags after it move down
    /// one place and the vacated last place is cleared.
    void RemoveOrigin(int index, int childCount);
    void ClearOrigins();
    bool HasOrigins() const { return !m_bits.empty(); }
    /// Two upper-case hexadecimal digits per byte, first byte first.
    std::string GetHex() const;
    /// Replaces the flags: the text read in pairs of hexadecimal digits (a trailing odd character is ignored; a
    /// character that is not a hexadecimal digit reads as 0).
    void SetHex(const std::string& text);

    // --- Vertex numbering ---
    void Invalidate();
    bool IsBuilt() const { return m_built; }
    int CoordsCount(const TEntity& owner) const;
    /// The vertex at numbered position `index`; null past the end or for a non-vertex.
    T2DCoordinate* CoordElement(const TEntity& owner, int index) const;
    /// The vertices at numbered positions from .. from + count − 1, a piece at a time (TPolyElement's block
    /// read); answers how many it copied.
    int CoordElements(const TEntity& owner, int from, int count, T2DCoordinate** out) const;
    /// Grows `rect` by every vertex of every piece (the ends the numbering shares included).
    void GrowRect(const TEntity& owner, TRectangle& rect) const;

    /**
     * The outline read as a ring by the plane-geometry templates (graphics/AnalyticGeometry.h), in place, a block
     * of vertices at a time, without allocating. Valid while the owner and its pieces do not change.
     */
    class OutlineRing
    {
    public:
        int Count() const { return m_reader.Count(); }
        TDoubleCoord At(int index) const { return VertexValue(m_reader.At(index)); }

    private:
        friend class PieceChain;
        OutlineRing(const PieceChain& chain, int count);
        VertexReader m_reader;
    };
    /// The outline after checking every piece against the cache.
    OutlineRing Outline(const TEntity& owner) const;
    /**
     * InsideTest against the outline. The first few tests after the chain last changed read the outline in place;
     * later ones go through an edge index of the outline (space::RingEdgeIndex), built at the first of them.
     */
    bool OutlineContains(const TEntity& owner, const TDoubleCoord& point) const;

    // --- Division ---
    /// Where a new piece goes when piece `Sender` of message 64 was divided: false unless Sender and Data are
    /// polylines and Sender is a piece. The new piece goes before the old one when the old one is travelled
    /// forward, else after it; its flag is the old one's, inverted when the old polyline's Angle is not 0.
    bool PlaceOfDivision(const TEntity& owner, const TMevraMessage* msg, int& index, bool& forward,
                         TPolyLineElement*& piece) const;

private:
    struct Piece
    {
        const TPolyLineElement* line;
        std::int32_t child; ///< the slot in the owner
        std::int32_t count; ///< the piece's vertex count when the cache was built
        std::int32_t first; ///< its first numbered position
        bool forward;
        bool plain;            ///< of class TPolyLineElement itself: its vertex count is its child count
        std::uint64_t version; ///< the piece's child-list version when the cache was built
    };

    static int Taken(const Piece& piece) { return piece.count > 1 ? piece.count - 1 : 0; }
    // Current, Verified and Unchanged run before every read, so they are defined here to be inlined.
    /// Built, and the owner's child list unchanged since.
    bool Current(const TEntity& owner) const { return m_built && owner.ChildListVersion() == m_ownerVersion; }
    /// Current and every piece in its slot with its vertex count.
    bool Verified(const TEntity& owner) const
    {
        if (!Current(owner))
            return false;
        for (const Piece& piece : m_pieces)
            if (!Unchanged(piece))
                return false;
        return true;
    }
    void Build(const TEntity& owner) const;
    /// The piece holding numbered position `index` (0 ≤ index < m_total); remembers it for the next look-up.
    const Piece& Find(int index) const;
    /// The piece's vertex list is unchanged since the build (its slot is the owner's version's business).
    static bool Unchanged(const Piece& piece)
    {
        // The count as well for a piece that may number its vertices otherwise (a pieced line numbers those of its
        // own pieces); a plain polyline's count follows its list.
        return piece.line->ChildListVersion() == piece.version &&
               (piece.plain || piece.line->GetCoordsCount() == piece.count);
    }
    /// Copies `count` vertices of a piece from its oriented position `start` (all present).
    static void ReadPiece(const Piece& piece, int start, int count, T2DCoordinate** out);
    /// The outline's vertices from position `from` on (the cache verified); answers how many it copied.
    int OutlineElements(int from, int count, T2DCoordinate** out) const;

    std::string m_bits;
    mutable RingEdgeIndex m_index;
    mutable int m_plainTests = 0; ///< outline tests since the last change, the index not yet built
    mutable bool m_indexed = false;
    mutable std::vector<Piece> m_pieces;
    mutable std::uint64_t m_ownerVersion = 0;
    mutable std::int32_t m_total = 0;
    mutable std::int32_t m_hint = 0;
    mutable bool m_built = false;
};

} // namespace space
