#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <vector>

class TSpaceMatrix;
class TSpaces;
class TSpaceTree;

/**
 * The children of a matrix or a column as the look-ups by point read them: each child once seen as a rectangle
 * entity (null when it is none) and once as the member class (null when it is not one), with the lower bound along
 * the searched axis as it was last read. Bisections compare many children per look-up, and reading a child through
 * the child list, testing its class and reading its bound through its extent at every step costs more than the
 * comparison itself.
 *
 * The view is rebuilt whenever the child list's version has moved since it was taken. Extents can change in place
 * without the list knowing, so a search runs over the kept bounds and then compares the bound of every child it
 * visited with the child's own: while they agree, the bisection over the children themselves visits the same
 * children with the same outcomes and answers the same; when one differs, every bound is read again and the search
 * runs on them. A copy of the owner starts without a view.
 */
template <class Member> class ChildView
{
public:
    /// Reads the lower bound along the searched axis.
    using LowOf = double (*)(const TRectangle& rect);

    ChildView() = default;
    ChildView(const ChildView&) {}
    ChildView& operator=(const ChildView&) { return *this; }

    /// The member just before the first child that is a rectangle entity whose lower bound is not below `value`
    /// (children ordered by that bound, found by bisection); null when that is the first child or no member.
    Member* MemberBefore(const TEntity& owner, double value, LowOf lowOf) const;

private:
    struct Entry
    {
        double low;
        TRectEntity* rect;
        Member* member;
    };

    void Rebuild(const TEntity& owner, std::uint64_t version, LowOf lowOf) const;
    void ReadBounds(LowOf lowOf) const;
    /// The bisection over the kept bounds; each visited position is written to `visited` when given.
    int FirstNotBelow(double value, int* visited, int& steps) const;

    mutable std::vector<Entry> m_entries;
    mutable std::uint64_t m_version = 0;
    mutable bool m_built = false;
};

/**
 * A matrix's columns and the members of each column, kept in flat arrays for the look-up of the sub-space at a
 * point. Going from the tree to the matrix's view, to the column found and on to the column's own view costs a
 * wait on memory at each step when the spaces are many; here both bisections run on the kept bounds first, and
 * only then are the children they visited compared as the views compare them. The answer is given only when the
 * matrix's and the column's child lists have not moved since the copy was taken and every visited bound is unchanged:
 * then the look-up through the views visits the same children with the same outcomes. Otherwise the copy is dropped
 * (taken again on the next look-up) and the caller looks up through the views. A copy of the owner starts without one.
 */
class SpaceGrid
{
public:
    SpaceGrid() = default;
    SpaceGrid(const SpaceGrid&) {}
    SpaceGrid& operator=(const SpaceGrid&) { return *this; }

    /// The sub-space the matrix's FindColumnAtX and the column's FindSpaceAtY give at the point, in `space`;
    /// false when the copy cannot vouch for the answer. `ownerVersion` is the tree's child-list version, which
    /// moves whenever the matrix is replaced.
    bool Find(const TSpaceMatrix& matrix, std::uint64_t ownerVersion, double x, double y, TSpaceTree*& space) const;

private:
    struct Child
    {
        TRectEntity* rect; ///< null when the child is no rectangle entity
        TElement* item;    ///< the child as a column (among the columns) or a sub-space (among members), else null
    };
    /// A column's members among the children, and its child-list version when they were read.
    struct Column
    {
        std::uint64_t version;
        std::int32_t first;
        std::int32_t count;
        bool sorted; ///< the members' kept bounds are in order (see FirstNotBelow)
    };

    void Rebuild(const TSpaceMatrix& matrix, std::uint64_t ownerVersion, std::uint64_t matrixVersion) const;
    void Add(TElement* child, double (*lowOf)(const TRectangle&), bool (*isItem)(const TElement&)) const;
    /// The views' bisection over `count` kept bounds from `lows`; each visited position is written to `visited`.
    /// With `sorted` the bounds are known to be in order and no NaN, so that the children below the value are the
    /// first ones: they are counted, and the bisection's steps follow from the count without a jump on a bound.
    static int FirstNotBelow(const double* lows, int count, bool sorted, double value, int* visited, int& steps);
    /// Whether `count` kept bounds from `lows` are in order and none is NaN.
    static bool InOrder(const double* lows, int count);

    /// The lower bounds alone, so that a bisection reads few cache lines; a child that is no rectangle entity
    /// keeps −∞, which is below every value the grid is asked about.
    mutable std::vector<double> m_lows;
    mutable std::vector<Child> m_children; ///< the columns first, then the members of each column in turn
    mutable std::vector<Column> m_columns;
    mutable bool m_columnsSorted = false;
    mutable const TSpaceMatrix* m_matrix = nullptr;
    mutable std::uint64_t m_ownerVersion = 0;
    mutable std::uint64_t m_matrixVersion = 0;
    mutable bool m_built = false;
};

/**
 * An entity that files sub-spaces (map spaces) in a matrix of columns, so that the sub-space under a point is found
 * by two range tests. The matrix is created on first need and owned as a child of the tree; the tree's extent grows
 * by the matrix's with every filing.
 *
 * Both tests of a look-up are strict: a point exactly on the edge between two sub-spaces lies in neither.
 *
 * Component-stream record: the rectangle entity's, then the ID of the matrix, or −1 for a tree that has none yet
 * (making one while the record is written would name an element the stream does not hold).
 */
class TSpaceTree : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSpaceTree)

    // --- Virtual slots added by the tree, in slot order ---
    /// Files the space in the matrix, then grows the tree's extent by the matrix's.
    virtual void AddSpace(TSpaceTree* space);
    /// Frees every sub-space that has no sub-spaces of its own, last to first, and every column left empty.
    virtual void RemoveLeafSpaces();

    void Destroy() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    /// The matrix, created and added as a child when missing.
    TSpaceMatrix* GetMatrix();
    /// Frees the current matrix (unless it is the same) and takes `matrix` as a child; null leaves none.
    void SetMatrix(TSpaceMatrix* matrix);
    /// True once a matrix exists, so that streams write one only when the tree has it.
    bool HasMatrix() const;

    /// The sub-space whose column strictly contains x and whose own extent strictly contains y; null when none.
    TSpaceTree* FindSpaceAt(double x, double y);
    int ColumnCount();
    TSpaces* GetColumn(int index);
    /// True without a matrix or with an empty one.
    bool HasNoSubSpaces() const;

private:
    TSpaceMatrix* HeldMatrix() const;

    TSpaceMatrix* m_matrix = nullptr;
    /// The matrix last found among the children, and the child list's version then.
    mutable const TSpaceMatrix* m_matrixFound = nullptr;
    mutable std::uint64_t m_matrixFoundAt = 0;
    /// Kept here rather than in the matrix: the tree's own fields are read first, so the kept arrays are reached
    /// one step sooner.
    SpaceGrid m_grid;
};

/**
 * The columns of a tree, ordered from smaller to larger x. A space goes into the first column whose x range
 * strictly contains the centre of its extent; when none does, a new column is made with the space's extent and
 * inserted before the first column that begins east of that centre. The sheet series file sheets of equal width on
 * a regular grid, so each grid column becomes one column here.
 */
class TSpaceMatrix : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSpaceMatrix)

    // --- Virtual slot added by the matrix ---
    virtual void AddSpace(TSpaceTree* space);

    TSpaces* GetColumn(int index) const;
    /// The column with MinX < x < MaxX; null when none. The columns of a grid are disjoint and ordered, so they are
    /// searched by bisection.
    TSpaces* FindColumnAtX(double x) const;
    /// True without columns or when every column is empty.
    bool IsEmpty() const;

private:
    ChildView<TSpaces> m_columns;
};

/** One column of a matrix: its spaces ordered from smaller to larger y. */
class TSpaces : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSpaces)

    // --- Virtual slot added by the column ---
    /// Grows the column by the space's extent and inserts the space before the first member whose MinY is greater
    /// than the centre of the space's extent (appends it when there is none).
    virtual void AddSpace(TSpaceTree* space);

    TSpaceTree* GetSpace(int index) const;
    /// The member with MinY < y < MaxY; null when none. Members of a grid column are disjoint and ordered, so they
    /// are searched by bisection.
    TSpaceTree* FindSpaceAtY(double y) const;

private:
    ChildView<TSpaceTree> m_members;
};

/**
 * Descends `levels` levels from `tree`: the start is the tree itself when the point lies in its extent (bounds
 * included), and each step takes the current space's FindSpaceAt. Null as soon as a step finds nothing, and on
 * any error; with 0 levels the tree itself (or null).
 */
TSpaceTree* FindSpaceAtDepth(TSpaceTree* tree, int levels, double x, double y);
