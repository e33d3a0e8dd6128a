#pragma once

#include "graphics/TRectEntity.h"
#include "space/RectangleBands.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class TMevraMessage;

/**
 * One square cell of a quad tree, with integer corner and a power-of-two integer side. An inner cell's first four
 * children are the sub-cells lower-left, lower-right, upper-left, upper-right; a leaf's children are the indexed
 * elements, and the cell is one of their owners (emptying or freeing it frees the elements nobody else holds).
 *
 * An element goes down from a cell into every sub-cell it overlaps while the part of its rectangle inside the cell
 * is narrower and lower than a sub-cell's side; a larger one stays with the cell, after its sub-cells (GoesDown). So
 * an element lies in at most two cells a side, four in all, whatever the layout: small elements in every leaf they
 * overlap, as searches meet them once per such leaf (callers that need each element once skip repeats themselves),
 * and long lines, big areas and stacks of equal boxes once, in the cell that holds them. Walks take a cell's own
 * elements after its sub-cells.
 *
 * A leaf splits when it holds more than MaxCountInCell elements (a leaf of side 1 never splits); the root grows by
 * powers of two when Extend meets an element outside it (ExtendQuad raises platform::Exception "Chyba při
 * rozšiřování QTree" when the old square does not fit the new grid). The cell keeps its corner both as the extent's
 * MinX/MinY and in plain fields, and each cell keeps a compact copy of its own elements' rectangles so that
 * ForEachOverRectangle scans contiguous memory. The sub-cell pointers and the copy remember the child list's
 * version they were taken at: a change of the list by any path other than the tree's own filing (removal, freeing,
 * emptying, exchange) makes them be taken again before the next use. Searches never allocate.
 */
class TQTree : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TQTree)

    // --- Virtual slots added by the cell, in slot order ---
    /// The split threshold: MaxLeafCount when > 0, else the class default (the base has none: it never splits).
    virtual int MaxCountInCell() const;
    /// Adds the element as a child when it overlaps the cell; answers whether it did.
    virtual bool AddDirectlyEx(TElement* element);
    /// The element's rectangle; false when the element has none (it is then not indexed).
    virtual bool GiveElementRectangle(const TElement* element, double& x1, double& y1, double& x2, double& y2) const;
    /// Whether the element counts as over the rectangle in a walk.
    virtual bool ElementIsOverRectangle(TElement* element, double x1, double y1, double x2, double y2) const;
    /// Indexes the new piece of a division (the message's data) where it lies.
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void SetMinX(double x) override;
    void SetMinY(double y) override;
    void SetRect(TRectangle* rect) override;

    // --- Published ---
    std::int32_t GetLevel() const { return m_level; }
    void SetLevel(std::int32_t level) { m_level = level; }
    bool GetIsLeaf() const;
    double GetQXMin() const { return m_qx; }
    double GetQYMin() const { return m_qy; }
    void SetQXMin(double v);
    void SetQYMin(double v);
    std::int32_t GetQWidth() const { return m_qWidth; }
    void SetQWidth(std::int32_t w);
    std::int32_t GetQMinWidth() const { return m_qMinWidth; }
    void SetQMinWidth(std::int32_t w) { m_qMinWidth = w; }
    std::int32_t GetElements_Count() const;
    std::int32_t GetLeavesCount() const;
    std::int32_t GetMaxLeafCount() const { return m_maxLeafCount; }
    void SetMaxLeafCount(std::int32_t n) { m_maxLeafCount = n; }

    // --- Cell predicates (bounds inclusive unless stated) ---
    bool IsOverRectangle(double x1, double y1, double x2, double y2) const
    {
        const double side = m_qWidth;
        return m_qx <= x2 && m_qx + side >= x1 && m_qy <= y2 && m_qy + side >= y1;
    }
    bool RectangleIsIn(double x1, double y1, double x2, double y2) const;
    /// The left and bottom edges are excluded.
    bool XYIsIn(double x, double y) const;
    bool IsIn(std::int32_t x, std::int32_t y, std::int32_t w) const;
    bool IsOver(std::int32_t x, std::int32_t y, std::int32_t w) const;

    /// A leaf frees or detaches its elements; an inner cell empties its sub-cells; the cells stay.
    void Empty();
    /// The parent cell (null for the root) and this cell's position among its children.
    void GetPaterAndSelfIndex(TQTree*& parent, int& index) const;
    /// Sub-cell i (0..3) of an inner cell, else null.
    TQTree* SubCell(int i) const;
    /// The index of the cell's first own element among its children: 4 in an inner cell, 0 in a leaf.
    int FirstElementIndex() const { return Cells()[0] ? 4 : 0; }
    /// Whether an element with this rectangle, over the cell, goes down into the sub-cells it overlaps: the part of
    /// the rectangle inside the cell is narrower and lower than a sub-cell's side, so it overlaps at most two
    /// sub-cells a side (and, below them, stays in one cell a side from there on). Otherwise the cell keeps it.
    bool GoesDown(double x1, double y1, double x2, double y2) const
    {
        const double half = m_qWidth / 2;
        const double side = m_qWidth;
        return std::min(x2, m_qx + side) - std::max(x1, m_qx) < half &&
               std::min(y2, m_qy + side) - std::max(y1, m_qy) < half;
    }

    // --- Adding ---
    /// Files the element where its rectangle lies, without growing the root.
    void Add(TElement* element);
    /// Grows the root to cover the element's rectangle (or sets it on an empty tree), then files it.
    void Extend(TElement* element);
    /**
     * Extend of each element in turn, done at once for a known set. The root takes the square those Extends
     * would give it; then, from the root down, a cell over more than MaxCountInCell of the rectangles (and of side
     * above 1) gets its four sub-cells, files those rectangles that do not go down itself and hands each sub-cell
     * the others over it, and a leaf files its elements through AddDirectlyEx in the given order. No element is
     * moved from cell to cell, and every window query answers with the same elements as after the Extends (a cell
     * may split where the Extends would wait for one more element). A tree that already holds something takes
     * the elements by Extend, one by one.
     */
    void ExtendAll(std::span<TElement* const> elements);
    void SetForRectangle(double x1, double y1, double x2, double y2);
    void AddRectElement(TElement* element, double x1, double y1, double x2, double y2);
    void AddDirectly(TElement* element);
    void MakeNewQTreeAndMove();
    void CreateSubQTrees(TQTree*& ll, TQTree*& lr, TQTree*& ul, TQTree*& ur);
    void ExtendQuad(double x1, double y1, double x2, double y2);

    // --- Queries ---
    bool HasLeafOverRectangle(double x1, double y1, double x2, double y2) const;
    bool HasElementOverRectangle(double x1, double y1, double x2, double y2) const;
    /// The leaf that holds the point by the XYIsIn rule (the first child in order); null outside the root.
    TQTree* FindLeafByXY(double x, double y);
    /// The cells from this one down to FindLeafByXY's leaf, this one first, written to `path` up to `capacity` of
    /// them; answers how many the whole path has (0 outside the root). A cell's side halves from level to level,
    /// so 33 cells hold any path.
    int PathToLeafByXY(double x, double y, TQTree** path, int capacity);

    /**
     * Calls visit(element) for every element of every cell overlapping the rectangle whose filed rectangle
     * overlaps it too (inclusive): the walk's answer in the same order, element repeats included, without a
     * virtual call or an allocation per element. visit returns false to stop. Rectangles are those the elements
     * had when filed.
     */
    template <class Visit> void ForEachOverRectangle(double x1, double y1, double x2, double y2, Visit&& visit)
    {
        if (IsOverRectangle(x1, y1, x2, y2))
            SearchOver(x1, y1, x2, y2, visit);
    }

    /**
     * Calls visit(element) for the cell's own elements (a leaf's elements, those an inner cell keeps after its
     * sub-cells) whose filed rectangle overlaps the rectangle (inclusive), in child order, from the cell's compact
     * copy of the rectangles: the sub-cells are not searched. visit returns false to stop; the answer is false then.
     */
    template <class Visit> bool ForEachOwnOverRectangle(double x1, double y1, double x2, double y2, Visit&& visit)
    {
        const std::vector<Filed>& own = FiledElements();
        int first = 0, last = 0;
        if (own.size() >= kBandedOwnCount)
            if (const space::RectangleBands* bands = OwnBands(); bands && bands->BandsOf(x1, y1, x2, y2, first, last))
                return VisitBandedOver(own, *bands, first, last, x1, y1, x2, y2, visit);
        return VisitFiledOver(own.data(), own.data() + own.size(), x1, y1, x2, y2, visit);
    }

protected:
    /// Files the element as a child of this leaf with the rectangle it was filed under.
    void AppendFiled(TElement* element, double x1, double y1, double x2, double y2);
    void Destroy() override;

private:
    friend class TQTreeWalker;

    /// The walker's step among a cell's own elements: from child `index` on (not below FirstElementIndex), the
    /// first child that is not a cell and is over the rectangle by ElementIsOverRectangle; `index` ends past it (or
    /// at the end, answering null).
    TElement* NextChildOverRectangle(int& index, double x1, double y1, double x2, double y2);

    struct Filed
    {
        double x1, y1, x2, y2;
        TElement* element;
    };
    /// The rectangle copy of the cell's own elements, rebuilt when stale.
    const std::vector<Filed>& FiledElements();
    /// Files the rectangles in this cell in the given order as AddDirectlyEx does (the bulk build's filing of a
    /// leaf, and of the elements an inner cell keeps); the rectangles up to `aheadEnd` are fetched ahead.
    void FileHere(std::span<const Filed> items, const Filed* aheadEnd);
    void AddSubCells(TQTree* ll, TQTree* lr, TQTree* ul, TQTree* ur);
    /// The square of the root after growing it as Extend does for the rectangle (the cells are not touched).
    void GrowSquare(double x1, double y1, double x2, double y2);
    /// The buffers of one bulk filing, one per depth of the cells being split (defined with FileAll).
    struct BulkBuffers;
    /// The bulk filing of ExtendAll below this cell, at `depth` below the root: `items` are the rectangles over the
    /// cell in the given order. The cell's parts are written to the buffer of its depth, which its sub-cells leave
    /// alone.
    void FileAll(std::span<const Filed> items, BulkBuffers& buffers, std::size_t depth);
    /// The step of FileAll for a large cell once it knows which of its sub-cells `cells` each rectangle is over
    /// (in the buffers) and how many each sub-cell takes.
    void FileGatheredParts(std::span<const Filed> items, TQTree* const (&cells)[4], const std::size_t (&counts)[4],
                           BulkBuffers& buffers, std::size_t depth);
    void SyncCorner();
    /// The sub-cells (all null for a leaf), taken again when the child list changed since they were taken.
    TQTree* const* Cells() const
    {
        if (m_syncedVersion != ChildListVersion())
            Resync();
        return m_sub;
    }
    std::span<TQTree* const, 4> SubCells() const { return std::span<TQTree* const, 4>(Cells(), 4); }
    /// The sub-cells are the four children when they are cells (their squares copied); the rectangle copy is
    /// stale.
    void Resync() const;
    /// IsOverRectangle of each sub-cell, from the copy of their squares (the sub-cells are current): bit i for
    /// sub-cell i. The comparisons are made without a branch, two sub-cells at a time with SSE2 (the same
    /// comparisons: false for NaN alike).
    unsigned SubCellsOver(double x1, double y1, double x2, double y2) const
    {
        const SubSquares& q = m_subSquares;
#if defined(__SSE2__)
        const __m128d wx1 = _mm_set1_pd(x1), wy1 = _mm_set1_pd(y1), wx2 = _mm_set1_pd(x2), wy2 = _mm_set1_pd(y2);
        unsigned mask = 0;
        for (int h = 0; h < 4; h += 2)
        {
            const __m128d x = _mm_loadu_pd(&q.x[h]), y = _mm_loadu_pd(&q.y[h]), side = _mm_loadu_pd(&q.side[h]);
            const __m128d columns = _mm_and_pd(_mm_cmple_pd(x, wx2), _mm_cmpge_pd(_mm_add_pd(x, side), wx1));
            const __m128d rows = _mm_and_pd(_mm_cmple_pd(y, wy2), _mm_cmpge_pd(_mm_add_pd(y, side), wy1));
            mask |= static_cast<unsigned>(_mm_movemask_pd(_mm_and_pd(columns, rows))) << h;
        }
        return mask;
#else
        unsigned mask = 0;
        for (int i = 0; i < 4; ++i)
            mask |= unsigned((q.x[i] <= x2) & (q.x[i] + q.side[i] >= x1) & (q.y[i] <= y2) & (q.y[i] + q.side[i] >= y1))
                    << i;
        return mask;
#endif
    }
    /// After this cell's square changed: the parent's copy of it is taken again.
    void SquareChanged();

    /// What an inner cell keeps of a sub-cell that is a leaf: its child list and its rectangle copy as they were
    /// at `version` of that list. While the list keeps that version the copy is unchanged, so a search reads it
    /// from here without touching the leaf; `list` null means not known. `inner` marks a sub-cell found inner: a
    /// search opens it as a cell without asking again (opening a cell reads its current state, so a stale mark only
    /// costs the shortcut); `list` is then its child list, which a search fetches ahead and compares the cell's
    /// synced version with when it opens the cell.
    struct LeafCopy
    {
        const TSuperList* list = nullptr;
        std::uint64_t version = 0;
        const Filed* begin = nullptr;
        std::uint32_t count = 0;
        bool inner = false;
    };
    /// The copy of sub-cell i (the sub-cells are current) when it is a leaf, taken again when stale; false for an
    /// inner sub-cell.
    bool SubLeafCopy(int i, const Filed*& begin, const Filed*& end) const
    {
        const LeafCopy& c = m_subLeaf[i];
        if (c.inner)
            return false;
        if (c.list && c.list->Version() == c.version)
        {
            begin = c.begin;
            end = c.begin + c.count;
            return true;
        }
        return TakeSubLeafCopy(i, begin, end);
    }
    bool TakeSubLeafCopy(int i, const Filed*& begin, const Filed*& end) const;
    /// The sub-cell holding the point by the XYIsIn rule, first in child order, from the copy of their squares
    /// (the sub-cells are not touched); null for a leaf or when none holds it.
    TQTree* SubCellHolding(double x, double y) const;

    /// From how many own elements a cell's small windows go through bands of their rectangles.
    static constexpr std::size_t kBandedOwnCount = 64;
    /// The bands of the cell's rectangle copy (current: FiledElements was just asked), made again when the child
    /// list changed since they were made; null when the copy is not worth banding.
    const space::RectangleBands* OwnBands();
    /// VisitFiledOver for the copies `own` lists in bands first .. last (at most two), in order, each once.
    template <class Visit>
    static bool VisitBandedOver(const std::vector<Filed>& own, const space::RectangleBands& bands, int first, int last,
                                double x1, double y1, double x2, double y2, Visit& visit);

    /// What a search has still to visit: a cell to open (`sub` -1, with its child list when known), leaf sub-cell
    /// `sub` of `cell` whose rectangle copy is still to be taken from the cell, or (cell null) a leaf's rectangle
    /// copy.
    struct Pending
    {
        TQTree* cell;
        const TSuperList* list;
        const Filed* begin;
        const Filed* end;
        int sub;
    };
    /// Opens a cell of a search: writes its sub-cells over the rectangle to `out` in child order (the inner ones
    /// to open, the leaves with their copies still to take) and then the copy of its own elements when it has any,
    /// or only its own copy when it is a leaf; answers how many (at most kOpened). What a later step reads of them
    /// is fetched now.
    static constexpr int kOpened = 5;
    static int OpenForSearch(const Pending& next, double x1, double y1, double x2, double y2, Pending* out);
    /// A leaf sub-cell's copy from its parent, taken again when stale; a sub-cell found inner meanwhile comes back
    /// as a cell to open.
    static Pending TakeLeafForSearch(const Pending& next);
    /// Calls visit for the copies in [begin, end) over the rectangle, in order; false when visit stopped.
    template <class Visit>
    static bool VisitFiledOver(const Filed* begin, const Filed* end, double x1, double y1, double x2, double y2,
                               Visit& visit);
    /// ForEachOverRectangle below this cell, which is over the rectangle; false when visit stopped the search.
    template <class Visit> bool SearchOver(double x1, double y1, double x2, double y2, Visit& visit);
    /// The search of the entries left, last first (`top` of them in `stack`, which holds (kOpened - 1) * 34 more),
    /// depth first.
    template <class Visit>
    [[gnu::noinline]] static bool SearchDepthFirst(Pending* stack, int top, double x1, double y1, double x2, double y2,
                                                   Visit& visit);

    double m_qx = 0;
    double m_qy = 0;
    std::int32_t m_level = 0;
    std::int32_t m_qWidth = 0;
    std::int32_t m_qMinWidth = 0;
    std::int32_t m_maxLeafCount = 0;
    /// The sub-cells' squares, coordinate by coordinate.
    struct SubSquares
    {
        double x[4], y[4], side[4];
    };
    // What opening an inner cell reads, together.
    mutable std::uint64_t m_syncedVersion = 0; ///< the child-list version m_sub and m_filed follow
    mutable SubSquares m_subSquares = {};
    mutable TQTree* m_sub[4] = {nullptr, nullptr, nullptr, nullptr};
    mutable LeafCopy m_subLeaf[4] = {};
    mutable bool m_filedValid = true;
    bool m_destroying = false;
    std::vector<Filed> m_filed;
    /// The bands of m_filed for a cell that keeps many elements of its own, made at the first small window that
    /// asks, with the child-list version and the copy's size they were made for (a failed try is remembered too).
    std::unique_ptr<space::RectangleBands> m_ownBands;
    std::uint64_t m_ownBandsVersion = 0;
    static constexpr std::size_t kNoBandsYet = ~std::size_t{0}; ///< no copy has this size: the bands are made again
    std::size_t m_ownBandsSize = kNoBandsYet;
};

/** The quad tree of rectangle entities (default split threshold 64); other elements are not indexed. */
class TRectEntityQTree : public TQTree
{
public:
    QUORDA_ELEMENT_CLASS(TRectEntityQTree)

    int MaxCountInCell() const override;
    /// A rectangle entity whose refined region test (IsOverRegionEx) holds against the cell.
    bool AddDirectlyEx(TElement* element) override;
    bool GiveElementRectangle(const TElement* element, double& x1, double& y1, double& x2, double& y2) const override;
    /// Extend for a rectangle entity; anything else is ignored.
    void SetNextRectEntity(TElement* element);
};

/**
 * A walk over the elements of a tree near a rectangle grown by a tolerance. Each element is returned once per
 * leaf that holds it and overlaps the grown rectangle. Walks start at the root (a walk climbs above its starting
 * cell when that cell has a parent). The walker holds no memory of its own.
 */
class TQTreeWalker
{
public:
    virtual ~TQTreeWalker() = default;
    /// Whether the walk descends into the cell: the cell overlaps the grown rectangle.
    virtual bool QGoInside(const TQTree* cell) const;

    TElement* GetFirstElementForRectangle(TQTree* tree, double x1, double y1, double x2, double y2, double tolerance);
    TElement* GetNextElement();
    void Step();

    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    double Tolerance() const { return m_tolerance; }

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    double m_tolerance = 0;
    TQTree* m_cell = nullptr;
    int m_index = 0;
};

inline int TQTree::OpenForSearch(const Pending& next, double x1, double y1, double x2, double y2, Pending* out)
{
    TQTree* const cell = next.cell;
    // A cell's child list, once made, stays its own while the cell lives: with the list known, the version is
    // compared without reading the cell's list pointer first (Cells() otherwise).
    TQTree* const* const sub = next.list && cell->m_syncedVersion == next.list->Version() ? cell->m_sub : cell->Cells();
    const std::vector<Filed>& own = cell->m_filedValid ? cell->m_filed : cell->FiledElements();
    if (!sub[0])
    {
        out[0] = {nullptr, nullptr, own.data(), own.data() + own.size(), 0};
        return 1;
    }
    // The squares of the sub-cells are read from the copy in this cell, so a sub-cell the rectangle misses is not
    // touched.
    int count = 0;
    for (unsigned rest = cell->SubCellsOver(x1, y1, x2, y2); rest != 0; rest &= rest - 1)
    {
        const int i = std::countr_zero(rest);
        const LeafCopy& copy = cell->m_subLeaf[i];
        if (copy.inner)
        {
            // The cell's fields a search reads, and its child list, whose version is read first.
            const TQTree* below = sub[i];
            if (copy.list)
                __builtin_prefetch(copy.list);
            else
                __builtin_prefetch(below);
            const auto* line = reinterpret_cast<const char*>(&below->m_syncedVersion);
            const auto* last = reinterpret_cast<const char*>(&below->m_filed + 1);
            for (; line < last; line += 64)
                __builtin_prefetch(line);
            __builtin_prefetch(last - 1);
            out[count++] = {sub[i], copy.list, nullptr, nullptr, -1};
        }
        else
        {
            // The leaf's list, whose version tells whether the copy is current, and the copy's first 512 bytes
            // together. Not the whole copy: for the few leaves of a window that would be more lines than can be
            // on their way at once, and the fetch instructions would wait; the scan's steady run through the rest
            // is fetched ahead by the processor itself.
            if (copy.list)
            {
                __builtin_prefetch(copy.list);
                const auto* line = reinterpret_cast<const char*>(copy.begin);
                const auto* last = std::min(reinterpret_cast<const char*>(copy.begin + copy.count), line + 512);
                for (; line < last; line += 64)
                    __builtin_prefetch(line);
            }
            out[count++] = {cell, nullptr, nullptr, nullptr, i};
        }
    }
    // The elements the cell keeps itself come after its sub-cells, as in the walk.
    if (!own.empty())
        out[count++] = {nullptr, nullptr, own.data(), own.data() + own.size(), 0};
    return count;
}

inline TQTree::Pending TQTree::TakeLeafForSearch(const Pending& next)
{
    const Filed *first = nullptr, *last = nullptr;
    if (next.cell->SubLeafCopy(next.sub, first, last))
        return {nullptr, nullptr, first, last, 0};
    return {next.cell->m_sub[next.sub], next.cell->m_subLeaf[next.sub].list, nullptr, nullptr, -1};
}

template <class Visit>
bool TQTree::VisitFiledOver(const Filed* begin, const Filed* end, double x1, double y1, double x2, double y2,
                            Visit& visit)
{
    // Whether a rectangle is over the window is hard to foresee, so the scan decides it without a branch: the four
    // comparisons are combined, and every element is written to a short list whose end moves on only for a hit.
    // visit is then called for the hits in order. With SSE2 the lower corner is compared with the window's upper
    // one, and the upper corner with its lower one, two at a time (the same comparisons: false for NaN alike).
#if defined(__SSE2__)
    const __m128d windowUpper = _mm_set_pd(y2, x2), windowLower = _mm_set_pd(y1, x1);
#endif
    constexpr std::ptrdiff_t kChunk = 64;
    TElement* hits[kChunk];
    while (begin != end)
    {
        const Filed* const chunkEnd = end - begin > kChunk ? begin + kChunk : end;
        int count = 0;
        for (const Filed* f = begin; f != chunkEnd; ++f)
        {
#if defined(__SSE2__)
            const __m128d lowerOver = _mm_cmple_pd(_mm_loadu_pd(&f->x1), windowUpper);
            const __m128d upperOver = _mm_cmpge_pd(_mm_loadu_pd(&f->x2), windowLower);
            const bool over = _mm_movemask_pd(_mm_and_pd(lowerOver, upperOver)) == 3;
#else
            const bool over = (f->x1 <= x2) & (f->x2 >= x1) & (f->y1 <= y2) & (f->y2 >= y1);
#endif
            hits[count] = f->element;
            count += over;
        }
        begin = chunkEnd;
        for (int k = 0; k < count; ++k)
            if (!visit(hits[k]))
                return false;
    }
    return true;
}

template <class Visit>
bool TQTree::VisitBandedOver(const std::vector<Filed>& own, const space::RectangleBands& bands, int first, int last,
                             double x1, double y1, double x2, double y2, Visit& visit)
{
    // The two bands' lists are ascending: merged, a position listed by both is taken once, and the copies come in
    // the order a scan meets them. The comparisons are the scan's.
    const std::span<const std::uint32_t> a = bands.Band(first);
    const std::span<const std::uint32_t> b = first == last ? std::span<const std::uint32_t>() : bands.Band(last);
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        std::uint32_t position;
        if (j == b.size() || (i < a.size() && a[i] < b[j]))
            position = a[i++];
        else if (i == a.size() || b[j] < a[i])
            position = b[j++];
        else
        {
            position = a[i++];
            ++j;
        }
        const Filed& f = own[position];
        if ((f.x1 <= x2) & (f.x2 >= x1) & (f.y1 <= y2) & (f.y2 >= y1))
            if (!visit(f.element))
                return false;
    }
    return true;
}

template <class Visit> bool TQTree::SearchOver(double x1, double y1, double x2, double y2, Visit& visit)
{
    // The cells are opened level by level: each step opens every cell of the level, so the fetches one cell starts
    // run while the others of its level are opened. The leaves are scanned in visiting order once no cell is left.
    // A window over more leaves than a level holds goes on depth first from where the levels stopped.
    constexpr int kLevel = 32;
    Pending levels[2][kLevel];
    Pending* level = levels[0];
    int count = 1;
    level[0] = {this, nullptr, nullptr, nullptr, -1};
    for (bool unopened = true; unopened;)
    {
        Pending* const next = level == levels[0] ? levels[1] : levels[0];
        unopened = false;
        int made = 0, k = 0;
        for (; k < count && made + kOpened <= kLevel; ++k)
        {
            const Pending& entry = level[k];
            if (!entry.cell || entry.sub >= 0)
                next[made++] = entry;
            else
            {
                const int opened = OpenForSearch(entry, x1, y1, x2, y2, next + made);
                for (int j = made; j < made + opened; ++j)
                    unopened |= next[j].cell && next[j].sub < 0;
                made += opened;
            }
        }
        if (k < count)
        {
            // The level is full: what the step made and what it did not reach go on, in order.
            Pending stack[2 * kLevel + (kOpened - 1) * 34];
            int top = 0;
            for (int j = count; j-- > k;)
                stack[top++] = level[j];
            for (int j = made; j-- > 0;)
                stack[top++] = next[j];
            return SearchDepthFirst(stack, top, x1, y1, x2, y2, visit);
        }
        level = next;
        count = made;
    }
    // A leaf's copy is checked against its list only now, so the list fetched when its parent was opened comes
    // while the other cells are opened and together with the copy. A leaf that has become an inner cell since it
    // was last seen is searched on its own here, which visits its elements in the same place.
    for (int k = 0; k < count; ++k)
    {
        const Pending leaf = level[k].cell ? TakeLeafForSearch(level[k]) : level[k];
        if (leaf.cell ? !leaf.cell->SearchOver(x1, y1, x2, y2, visit)
                      : !VisitFiledOver(leaf.begin, leaf.end, x1, y1, x2, y2, visit))
            return false;
    }
    return true;
}

template <class Visit>
bool TQTree::SearchDepthFirst(Pending* stack, int top, double x1, double y1, double x2, double y2, Visit& visit)
{
    // Cells are opened until a batch of copies is gathered in visiting order, then the batch is scanned.
    constexpr int kBatch = 16;
    Pending batch[kBatch];
    while (top > 0)
    {
        int gathered = 0;
        while (top > 0 && gathered < kBatch)
        {
            Pending entry = stack[--top];
            if (entry.cell && entry.sub >= 0)
                entry = TakeLeafForSearch(entry);
            if (!entry.cell)
            {
                batch[gathered++] = entry;
                continue;
            }
            Pending below[kOpened];
            for (int j = OpenForSearch(entry, x1, y1, x2, y2, below); j-- > 0;)
                stack[top++] = below[j];
        }
        for (int b = 0; b < gathered; ++b)
            if (!VisitFiledOver(batch[b].begin, batch[b].end, x1, y1, x2, y2, visit))
                return false;
    }
    return true;
}
