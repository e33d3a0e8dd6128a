#include "mapdoc/sheets/TSpaceTree.h"

#include "graphics/TRectangle.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

namespace {

constexpr kernel::PropInfo kSpaceTreeProperties[] = {
    kernel::Property<&TSpaceTree::GetMatrix, &TSpaceTree::SetMatrix>("Matrix").StoredIf<&TSpaceTree::HasMatrix>(),
};

/// The element as a T when it is one. The class chain of the element model is walked instead of the language's
/// cast: look-ups by point cast at every step of a bisection, and this is several times cheaper.
template <class T> T* As(TElement* element)
{
    return element && element->Is<T>() ? static_cast<T*>(element) : nullptr;
}

double LowX(const TRectangle& rect)
{
    return rect.GetMinX();
}

double LowY(const TRectangle& rect)
{
    return rect.GetMinY();
}

/// The same bits: a bound that became NaN, or whose zero changed sign, is read again too.
bool SameBound(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// Kept bounds in order are counted, rather than bisected, from this many on.
constexpr int kCountedFrom = 8;

} // namespace

// --- ChildView ---

template <class Member> void ChildView<Member>::Rebuild(const TEntity& owner, std::uint64_t version, LowOf lowOf) const
{
    m_entries.clear();
    const int count = owner.ElementsCount();
    m_entries.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        TElement* child = owner.Get(i);
        m_entries.push_back({0.0, child && child->Is<TRectEntity>() ? static_cast<TRectEntity*>(child) : nullptr,
                             child && child->Is<Member>() ? static_cast<Member*>(child) : nullptr});
    }
    ReadBounds(lowOf);
    m_version = version;
    m_built = true;
}

template <class Member> void ChildView<Member>::ReadBounds(LowOf lowOf) const
{
    for (Entry& entry : m_entries)
        entry.low = entry.rect ? lowOf(*entry.rect->GetRect()) : 0.0;
}

template <class Member> int ChildView<Member>::FirstNotBelow(double value, int* visited, int& steps) const
{
    int low = 0;
    int high = static_cast<int>(m_entries.size());
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (visited)
            visited[steps++] = middle;
        const Entry& entry = m_entries[middle];
        // A selection rather than a jump: the kept bounds are at hand, and on points spread at random a jump would
        // be mispredicted about every other step.
        const bool below = !entry.rect || entry.low < value;
        low = below ? middle + 1 : low;
        high = below ? high : middle;
    }
    return low;
}

template <class Member> Member* ChildView<Member>::MemberBefore(const TEntity& owner, double value, LowOf lowOf) const
{
    const std::uint64_t version = owner.ChildListVersion();
    if (!m_built || m_version != version)
        Rebuild(owner, version, lowOf);
    // A bisection over n entries visits at most 32 of them while n fits an int.
    int visited[32];
    int steps = 0;
    int after = FirstNotBelow(value, visited, steps);
    for (int i = 0; i < steps; ++i)
    {
        const Entry& entry = m_entries[visited[i]];
        if (entry.rect && !SameBound(lowOf(*entry.rect->GetRect()), entry.low))
        {
            ReadBounds(lowOf);
            after = FirstNotBelow(value, nullptr, steps);
            break;
        }
    }
    return after == 0 ? nullptr : m_entries[after - 1].member;
}

template class ChildView<TSpaces>;
template class ChildView<TSpaceTree>;

// --- SpaceGrid ---

void SpaceGrid::Add(TElement* child, double (*lowOf)(const TRectangle&), bool (*isItem)(const TElement&)) const
{
    auto* rect = child && child->Is<TRectEntity>() ? static_cast<TRectEntity*>(child) : nullptr;
    m_lows.push_back(rect ? lowOf(*rect->GetRect()) : -std::numeric_limits<double>::infinity());
    m_children.push_back({rect, child && isItem(*child) ? child : nullptr});
}

void SpaceGrid::Rebuild(const TSpaceMatrix& matrix, std::uint64_t ownerVersion, std::uint64_t matrixVersion) const
{
    m_built = false;
    m_lows.clear();
    m_children.clear();
    m_columns.clear();
    const int columns = matrix.ElementsCount();
    for (int c = 0; c < columns; ++c)
        Add(matrix.Get(c), LowX, [](const TElement& e) { return e.Is<TSpaces>(); });
    for (int c = 0; c < columns; ++c)
    {
        const auto* column = static_cast<const TSpaces*>(m_children[c].item);
        const int members = column ? column->ElementsCount() : 0;
        const auto first = static_cast<std::int32_t>(m_lows.size());
        for (int m = 0; m < members; ++m)
            Add(column->Get(m), LowY, [](const TElement& e) { return e.Is<TSpaceTree>(); });
        m_columns.push_back({column ? column->ChildListVersion() : 0, first, static_cast<std::int32_t>(members),
                             InOrder(m_lows.data() + first, members)});
    }
    m_columnsSorted = InOrder(m_lows.data(), columns);
    m_matrix = &matrix;
    m_ownerVersion = ownerVersion;
    m_matrixVersion = matrixVersion;
    m_built = true;
}

bool SpaceGrid::InOrder(const double* lows, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::isnan(lows[i]) || (i > 0 && lows[i] < lows[i - 1]))
            return false;
    return true;
}

inline int SpaceGrid::FirstNotBelow(const double* lows, int count, bool sorted, double value, int* visited, int& steps)
{
    int low = 0;
    int high = count;
    // A few bounds are bisected as they are: the jumps over them are cheap, and the bisection may go on while a
    // bound is still being fetched, where counting would wait for all of them.
    if (!sorted || count < kCountedFrom)
    {
        while (low < high)
        {
            const int middle = low + (high - low) / 2;
            visited[steps++] = middle;
            const bool below = lows[middle] < value;
            low = below ? middle + 1 : low;
            high = below ? high : middle;
        }
        return low;
    }
    // Bounds in order are below the value up to the first that is not, so the count of those below is where the
    // bisection ends, and each of its steps compares a position with that count. On points spread at random the
    // bisection's jumps are mispredicted about every other step; counting and masks have none.
    int after = 0;
    for (int i = 0; i < count; ++i)
        after += lows[i] < value ? 1 : 0;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        visited[steps++] = middle;
        const int below = -static_cast<int>(middle < after);
        low = (below & (middle + 1)) | (~below & low);
        high = (below & high) | (~below & middle);
    }
    return after;
}

bool SpaceGrid::Find(const TSpaceMatrix& matrix, std::uint64_t ownerVersion, double x, double y,
                     TSpaceTree*& space) const
{
    // A child that is no rectangle entity counts as below any value; its kept −∞ does so only above −∞ (NaN
    // included, below nothing), so such points are left to the views.
    constexpr double kLowest = -std::numeric_limits<double>::infinity();
    if (!(x > kLowest && y > kLowest))
        return false;
    const std::uint64_t matrixVersion = matrix.ChildListVersion();
    if (!m_built || m_matrix != &matrix || m_ownerVersion != ownerVersion || m_matrixVersion != matrixVersion)
        Rebuild(matrix, ownerVersion, matrixVersion);
    const double* lows = m_lows.data();
    const Child* children = m_children.data();

    // Both bisections on the kept bounds first; the members are read only while their column's list is unchanged.
    int columnsVisited[32];
    int columnSteps = 0;
    const int columnAfter =
        FirstNotBelow(lows, static_cast<int>(m_columns.size()), m_columnsSorted, x, columnsVisited, columnSteps);
    const Child* column = columnAfter > 0 ? &children[columnAfter - 1] : nullptr;
    const auto* spaces = column ? static_cast<const TSpaces*>(column->item) : nullptr;
    int first = 0;
    int membersVisited[32];
    int memberSteps = 0;
    int memberAfter = 0;
    if (spaces)
    {
        const Column& members = m_columns[static_cast<std::size_t>(columnAfter - 1)];
        if (spaces->ChildListVersion() != members.version)
        {
            m_built = false;
            return false;
        }
        first = members.first;
        memberAfter = FirstNotBelow(lows + first, members.count, members.sorted, y, membersVisited, memberSteps);
    }
    const Child* member = memberAfter > 0 ? &children[first + memberAfter - 1] : nullptr;

    // Every child a bisection visited (from `offset` on) still has the kept bound; false, and the copy dropped,
    // otherwise. A bisection that ends after a position has visited it, so the extent of the child found (at
    // `found`, -1 for none) is among those read here and is handed back.
    const auto visitedUnchanged = [&](const int* visited, int steps, int offset, int found,
                                      double (*lowOf)(const TRectangle&), const TRectangle*& foundRect) {
        for (int i = 0; i < steps; ++i)
        {
            const int at = offset + visited[i];
            if (!children[at].rect)
                continue;
            const TRectangle* rect = children[at].rect->GetRect();
            if (!SameBound(lowOf(*rect), lows[at]))
            {
                m_built = false;
                return false;
            }
            foundRect = visited[i] == found ? rect : foundRect;
        }
        return true;
    };

    // The column, as the matrix's view finds it.
    const TRectangle* columnRect = nullptr;
    if (!visitedUnchanged(columnsVisited, columnSteps, 0, columnAfter - 1, LowX, columnRect))
        return false;
    space = nullptr;
    if (!spaces)
        return true;
    if (!(columnRect->GetMinX() < x && x < columnRect->GetMaxX()))
        return true;

    // The member, as the column's view finds it.
    const TRectangle* foundRect = nullptr;
    if (!visitedUnchanged(membersVisited, memberSteps, first, memberAfter - 1, LowY, foundRect))
        return false;
    if (!member || !member->item)
        return true;
    if (foundRect->GetMinY() < y && y < foundRect->GetMaxY())
        space = static_cast<TSpaceTree*>(member->item);
    return true;
}

QUORDA_DEFINE_ELEMENT_CLASS(TSpaces, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TSpaceMatrix, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TSpaceTree, TRectEntity, kSpaceTreeProperties);

// --- TSpaces ---

void TSpaces::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    GetRect()->UpdateByRectangle(space->GetRect());
    const double centerY = space->GetCenterY();
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        auto* member = dynamic_cast<TRectEntity*>(Get(i));
        if (member && member->GetMinY() > centerY)
        {
            InsertElement(i, space);
            return;
        }
    }
    AddElement(space);
}

TSpaceTree* TSpaces::GetSpace(int index) const
{
    return As<TSpaceTree>(Get(index));
}

TSpaceTree* TSpaces::FindSpaceAtY(double y) const
{
    TSpaceTree* space = m_members.MemberBefore(*this, y, LowY);
    if (!space)
        return nullptr;
    const TRectangle* rect = space->GetRect();
    return rect->GetMinY() < y && y < rect->GetMaxY() ? space : nullptr;
}

// --- TSpaceMatrix ---

void TSpaceMatrix::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    const double centerX = space->GetCenterX();
    TSpaces* column = FindColumnAtX(centerX);
    if (!column)
    {
        column = kernel::NewElement<TSpaces>();
        column->GetRect()->Assign(space->GetRect());
        int before = ElementsCount();
        for (int i = 0; i < ElementsCount(); ++i)
            if (auto* other = GetColumn(i); other && other->GetMinX() > centerX)
            {
                before = i;
                break;
            }
        InsertElement(before, column);
    }
    column->AddSpace(space);
    GetRect()->UpdateByRectangle(column->GetRect());
}

TSpaces* TSpaceMatrix::GetColumn(int index) const
{
    return As<TSpaces>(Get(index));
}

TSpaces* TSpaceMatrix::FindColumnAtX(double x) const
{
    TSpaces* column = m_columns.MemberBefore(*this, x, LowX);
    if (!column)
        return nullptr;
    const TRectangle* rect = column->GetRect();
    return rect->GetMinX() < x && x < rect->GetMaxX() ? column : nullptr;
}

bool TSpaceMatrix::IsEmpty() const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TSpaces* column = GetColumn(i); column && column->ElementsCount() > 0)
            return false;
    return true;
}

// --- TSpaceTree ---

void TSpaceTree::Destroy()
{
    m_matrix = nullptr;
    TRectEntity::Destroy();
}

TSpaceMatrix* TSpaceTree::GetMatrix()
{
    m_matrix = HeldMatrix();
    if (!m_matrix)
    {
        m_matrix = kernel::NewElement<TSpaceMatrix>();
        AddElement(m_matrix);
    }
    return m_matrix;
}

void TSpaceTree::SetMatrix(TSpaceMatrix* matrix)
{
    if (matrix == m_matrix)
        return;
    if (m_matrix && IndexOf(m_matrix) >= 0)
        FreeElement(m_matrix);
    m_matrix = matrix;
    if (m_matrix && IndexOf(m_matrix) < 0)
        AddElement(m_matrix);
}

TSpaceMatrix* TSpaceTree::HeldMatrix() const
{
    // A matrix freed elsewhere has left the children: it is forgotten rather than answered dangling. Leaving
    // changes the list's version, so the children are searched only when the version moved since the last find.
    if (!m_matrix)
        return nullptr;
    const std::uint64_t version = ChildListVersion();
    if (m_matrixFound == m_matrix && m_matrixFoundAt == version)
        return m_matrix;
    if (IndexOf(m_matrix) < 0)
        return nullptr;
    m_matrixFound = m_matrix;
    m_matrixFoundAt = version;
    return m_matrix;
}

bool TSpaceTree::HasMatrix() const
{
    return HeldMatrix() != nullptr;
}

void TSpaceTree::AddSpace(TSpaceTree* space)
{
    TSpaceMatrix* matrix = GetMatrix();
    matrix->AddSpace(space);
    GetRect()->UpdateByRectangle(matrix->GetRect());
}

void TSpaceTree::RemoveLeafSpaces()
{
    if (HasNoSubSpaces())
        return;
    TSpaceMatrix* matrix = GetMatrix();
    for (int c = matrix->ElementsCount() - 1; c >= 0; --c)
    {
        TSpaces* column = matrix->GetColumn(c);
        if (!column)
            continue;
        for (int s = column->ElementsCount() - 1; s >= 0; --s)
            if (TSpaceTree* space = column->GetSpace(s); space && space->HasNoSubSpaces())
                column->FreeElement(space);
        if (column->ElementsCount() == 0)
            matrix->FreeElement(column);
    }
}

TSpaceTree* TSpaceTree::FindSpaceAt(double x, double y)
{
    // HeldMatrix's answer while the child list is as it was when the matrix was last found, without the call.
    const std::uint64_t version = ChildListVersion();
    TSpaceMatrix* matrix =
        m_matrix && m_matrixFound == m_matrix && m_matrixFoundAt == version ? m_matrix : HeldMatrix();
    if (!matrix)
        return nullptr;
    TSpaceTree* space = nullptr;
    if (m_grid.Find(*matrix, version, x, y, space))
        return space;
    TSpaces* column = matrix->FindColumnAtX(x);
    return column ? column->FindSpaceAtY(y) : nullptr;
}

int TSpaceTree::ColumnCount()
{
    return GetMatrix()->ElementsCount();
}

TSpaces* TSpaceTree::GetColumn(int index)
{
    return GetMatrix()->GetColumn(index);
}

bool TSpaceTree::HasNoSubSpaces() const
{
    const TSpaceMatrix* matrix = HeldMatrix();
    return !matrix || matrix->IsEmpty();
}

void TSpaceTree::Save(kernel::ComponentWriter& writer)
{
    TRectEntity::Save(writer);
    // A matrix made now would not be among the elements the stream has written (the children come first), so a
    // tree without one names none.
    SaveElement(HeldMatrix(), writer);
}

void TSpaceTree::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TRectEntity::Load(reader, elements);
    TSpaceMatrix* matrix = kernel::LoadElementOf<TSpaceMatrix>(reader, elements);
    if (!matrix)
    {
        m_matrix = nullptr;
        return;
    }
    if (m_matrix && m_matrix != matrix && IndexOf(m_matrix) >= 0)
        FreeElement(m_matrix);
    m_matrix = matrix;
}

TSpaceTree* FindSpaceAtDepth(TSpaceTree* tree, int levels, double x, double y)
{
    try
    {
        if (!tree || !tree->PointIsInside(x, y))
            return nullptr;
        TSpaceTree* current = tree;
        for (int level = 0; level < levels && current; ++level)
            current = current->FindSpaceAt(x, y);
        return current;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
