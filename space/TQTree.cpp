#include "space/TQTree.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/TRectangle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr kernel::PropInfo kQTreeProperties[] = {
    kernel::Property<&TQTree::GetLevel, &TQTree::SetLevel>("Level"),
    kernel::ReadOnly<&TQTree::GetIsLeaf>("IsLeaf"),
    kernel::Property<&TQTree::GetQXMin, &TQTree::SetQXMin>("QXMin"),
    kernel::Property<&TQTree::GetQYMin, &TQTree::SetQYMin>("QYMin"),
    kernel::Property<&TQTree::GetQWidth, &TQTree::SetQWidth>("QWidth"),
    kernel::Property<&TQTree::GetQMinWidth, &TQTree::SetQMinWidth>("QMinWidth"),
    kernel::ReadOnly<&TQTree::GetElements_Count>("Elements_Count"),
    kernel::ReadOnly<&TQTree::GetLeavesCount>("LeavesCount"),
    kernel::Property<&TQTree::GetMaxLeafCount, &TQTree::SetMaxLeafCount>("MaxLeafCount"),
};

constexpr kernel::PropInfo kRectEntityQTreeProperties[] = {
    kernel::WriteOnly<&TRectEntityQTree::SetNextRectEntity>("NextRectEntity"),
};

constexpr int kRectEntityDefaultCount = 64;
/// From how many rectangles on the bulk build gathers each sub-cell's part in turn instead of laying all four out.
constexpr std::size_t kGatheredPartsFrom = 2048;

std::int32_t Nearest(double v)
{
    return static_cast<std::int32_t>(std::lround(v));
}

/// The bulk build's mark on a plain rectangle entity of the rectangle-entity tree: the lowest bit of its address,
/// which an element's alignment leaves clear. Marked addresses live only in the build's own rectangle lists.
TElement* PlainMarked(TElement* element)
{
    return reinterpret_cast<TElement*>(reinterpret_cast<std::uintptr_t>(element) | 1u);
}

TElement* Unmarked(TElement* element)
{
    return reinterpret_cast<TElement*>(reinterpret_cast<std::uintptr_t>(element) & ~std::uintptr_t{1});
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TQTree, TRectEntity, kQTreeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRectEntityQTree, TQTree, kRectEntityQTreeProperties);

// ---------------------------------------------------------------------------------------------------------------
// Cell geometry

void TQTree::SyncCorner()
{
    m_qx = GetMinX();
    m_qy = GetMinY();
    SquareChanged();
}

void TQTree::SetMinX(double x)
{
    TRectEntity::SetMinX(x);
    m_qx = x;
    SquareChanged();
}

void TQTree::SetMinY(double y)
{
    TRectEntity::SetMinY(y);
    m_qy = y;
    SquareChanged();
}

void TQTree::SetRect(TRectangle* rect)
{
    TRectEntity::SetRect(rect);
    SyncCorner();
}

void TQTree::SetQXMin(double v)
{
    SetMinX(v);
}

void TQTree::SetQYMin(double v)
{
    SetMinY(v);
}

void TQTree::SetQWidth(std::int32_t w)
{
    m_qWidth = w;
    SquareChanged();
    SetMaxX(m_qx + w);
    SetMaxY(m_qy + w);
}

bool TQTree::RectangleIsIn(double x1, double y1, double x2, double y2) const
{
    const double side = m_qWidth;
    return m_qx <= x1 && m_qx + side >= x2 && m_qy <= y1 && m_qy + side >= y2;
}

bool TQTree::XYIsIn(double x, double y) const
{
    const double side = m_qWidth;
    return m_qx < x && x <= m_qx + side && m_qy < y && y <= m_qy + side;
}

bool TQTree::IsIn(std::int32_t x, std::int32_t y, std::int32_t w) const
{
    const double side = m_qWidth;
    return w <= m_qWidth && m_qx <= x && double(x) + w <= m_qx + side && m_qy <= y && double(y) + w <= m_qy + side;
}

bool TQTree::IsOver(std::int32_t x, std::int32_t y, std::int32_t w) const
{
    if (IsIn(x, y, w))
        return true;
    const double side = m_qWidth;
    return double(x) + w >= m_qx && x <= m_qx + side && double(y) + w >= m_qy && y <= m_qy + side;
}

bool TQTree::GetIsLeaf() const
{
    if (ElementsCount() == 0)
        return true;
    const TElement* first = Get(0);
    return first == nullptr || !first->Is<TQTree>();
}

TQTree* TQTree::SubCell(int i) const
{
    return (i >= 0 && i < 4) ? Cells()[i] : nullptr;
}

std::int32_t TQTree::GetElements_Count() const
{
    if (!Cells()[0])
        return ElementsCount();
    std::int32_t sum = ElementsCount() - 4;
    for (TQTree* sub : SubCells())
        sum += sub->GetElements_Count();
    return sum;
}

std::int32_t TQTree::GetLeavesCount() const
{
    if (!Cells()[0])
        return 1;
    std::int32_t sum = 0;
    for (TQTree* sub : SubCells())
        sum += sub->GetLeavesCount();
    return sum;
}

namespace {

/// A leaf of more children than this is emptied by its own FreeAll, which lets pending messages run first.
constexpr int kPumpAbove = 200;
/// The children of a tree lie scattered over the memory, one page here, one there. Fetching a line ahead waits for
/// its page's address to be found before the next instruction can finish, so fetches spread one per child hold the
/// work back; a batch of fetches issued together finds those addresses side by side. The emptying of leaves
/// handles children in batches of this many: while it handles one batch, the next batch's owner records are read
/// (a record longer than the element's own slots lies in a block of its own that only the element's lines point
/// to) and the batch after that has its children's first two lines fetched.
constexpr std::size_t kFreeBatch = 16;

/// The owner's last child leaves the list, then its owner record, and is freed when it might be freed before: the
/// step of TEntity::FreeAll, a failure shown as FreeAll shows it.
void FreeOrDetachLastChild(TQTree& owner, TSuperList& list)
{
    TElement* child = list.PopLast();
    if (!child)
        return;
    try
    {
        const bool mayFree = child->IsPossibleToFree();
        child->RemoveOwner(&owner);
        if (mayFree)
            kernel::Free(child);
    }
    catch (const std::exception& e)
    {
        platform::Notify().ShowInformation(owner.GetName() + " TEntity.FreeAll\r\n" + kernel::SayError(e));
    }
}

/// Where the allocator reads the size of the block following one of `bytes` bytes at `block` when that block is
/// freed (to see whether the neighbour is free too and the two can merge): worth fetching before the free, as the
/// neighbours of scattered blocks are as cold as the blocks.
const void* FollowingBlockHeader(const void* block, std::size_t bytes)
{
    const std::uintptr_t header = reinterpret_cast<std::uintptr_t>(block) + ((bytes + 23) & ~std::size_t{15}) - 8;
    return reinterpret_cast<const void*>(header);
}

/// A cell to be emptied of its own elements, with its child list (null when it never had one) and how many of the
/// first children stay (its sub-cells): the emptying reads the lists alone, so it need not visit the cells
/// themselves, which lie scattered as their children do.
struct ListedLeaf
{
    TQTree* cell;
    TSuperList* list;
    int keep = 0;
};

/**
 * Frees or detaches the own elements of each cell in turn (a leaf's children, an inner cell's children after its
 * sub-cells), each as TEntity::FreeAll does it (last child first; a child leaves the list, then its owner record,
 * and is freed when it might be freed before). A cell holds few elements, so the fetches ahead run on from one cell
 * into the next instead of starting cold in every cell. They read the lists as they are at that moment, so a child
 * a dying child took out of a later cell is never touched. The lists lie scattered too, each apart from its
 * storage: the lists a few places on are fetched one step at a time as well. A cell that had no list when the cells
 * were listed is asked again (`listOf` answers a cell's list, null when it has none) when its turn comes.
 */
template <class ListOf> void FreeLeafChildren(std::span<const ListedLeaf> leaves, ListOf listOf)
{
    // The children from `ahead` places after the next one to be handled in leaf `first` on (counting on into the
    // leaves after it), as many as fit in `out` or are left; answers how many.
    using Batch = std::span<const TElement*, kFreeBatch>;
    const auto childrenAhead = [leaves](std::size_t first, std::size_t ahead, Batch out) {
        std::size_t found = 0;
        for (std::size_t j = first; j < leaves.size() && found < out.size(); ++j)
        {
            const TSuperList* list = leaves[j].list;
            if (!list || list->Count() <= leaves[j].keep)
                continue;
            const auto total = static_cast<std::size_t>(list->Count());
            const auto count = total - static_cast<std::size_t>(leaves[j].keep);
            if (ahead < count)
            {
                const auto items = list->begin();
                for (; ahead < count && found < out.size(); ++ahead)
                    out[found++] = items[static_cast<std::ptrdiff_t>(total - 1 - ahead)];
            }
            ahead -= std::min(ahead, count);
        }
        return found;
    };
    const auto fetchLines = [](std::span<const TElement* const> children) {
        for (const TElement* child : children)
            if (child)
            {
                __builtin_prefetch(child, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(child) + 64, 1);
            }
    };
    // A call that only reads: the record's block comes into the cache before the child is handled.
    const auto readOwners = [](std::span<const TElement* const> children) {
        for (const TElement* child : children)
            if (child)
                child->GetOwnersCount();
    };
    std::array<const TElement*, kFreeBatch> batch{};
    fetchLines(std::span(batch.data(), childrenAhead(0, 0, batch)));
    fetchLines(std::span(batch.data(), childrenAhead(0, kFreeBatch, batch)));
    readOwners(std::span(batch.data(), childrenAhead(0, 0, batch)));
    // The list two places on, and the next one's storage: by the time the fetches of children reach a leaf, both
    // are at hand.
    const auto fetchLists = [leaves](std::size_t j) {
        if (j + 2 < leaves.size() && leaves[j + 2].list)
            __builtin_prefetch(leaves[j + 2].list);
        if (j + 1 < leaves.size())
            if (const TSuperList* list = leaves[j + 1].list; list && !list->Empty())
            {
                const auto* first = reinterpret_cast<const char*>(&*list->begin());
                const auto* end = reinterpret_cast<const char*>(&*(list->end() - 1)) + sizeof(TElement*);
                for (const char* line = first; line < end; line += 64)
                    __builtin_prefetch(line);
                __builtin_prefetch(end - 1);
            }
    };
    std::size_t handled = 0;
    for (std::size_t j = 0; j < leaves.size(); ++j)
    {
        fetchLists(j);
        TQTree* leaf = leaves[j].cell;
        TSuperList* list = leaves[j].list ? leaves[j].list : listOf(leaf);
        const int keep = leaves[j].keep;
        if (!list)
            continue;
        if (keep == 0 && list->Count() > kPumpAbove)
        {
            leaf->FreeAll();
            continue;
        }
        while (list->Count() > keep)
        {
            if (handled++ % kFreeBatch == 0)
            {
                fetchLines(std::span(batch.data(), childrenAhead(j, 2 * kFreeBatch, batch)));
                readOwners(std::span(batch.data(), childrenAhead(j, kFreeBatch, batch)));
            }
            FreeOrDetachLastChild(*leaf, *list);
        }
    }
}

} // namespace

void TQTree::Empty()
{
    const auto listOf = [](TQTree* leaf) { return leaf->HasList() ? &leaf->List() : nullptr; };
    if (!Cells()[0])
    {
        FreeAll();
        return;
    }
    // The cells in the order the emptying of each sub-cell in turn reaches them, an inner cell's own elements after
    // its sub-cells'.
    std::vector<ListedLeaf> leaves;
    struct Visit
    {
        TQTree* cell;
        bool subCellsDone;
    };
    std::vector<Visit> pending{{this, false}};
    while (!pending.empty())
    {
        const Visit next = pending.back();
        pending.pop_back();
        TQTree* const* sub = next.cell->Cells();
        if (!sub[0])
            leaves.push_back({next.cell, listOf(next.cell)});
        else if (next.subCellsDone)
        {
            if (next.cell->ElementsCount() > 4)
                leaves.push_back({next.cell, listOf(next.cell), 4});
        }
        else
        {
            pending.push_back({next.cell, true});
            for (int i = 3; i >= 0; --i)
                pending.push_back({sub[i], false});
        }
    }
    FreeLeafChildren(leaves, listOf);
}

void TQTree::GetPaterAndSelfIndex(TQTree*& parent, int& index) const
{
    // A sub-cell's first owner is normally its parent: when that owner is a cell, it is the one the owner search
    // by class would find first, and among its current sub-cells this cell's place is its index in the child list.
    // Anything else takes the general search.
    if (TEntity* first = GetOwnerEntity(0); first && first->Is<TQTree>())
    {
        parent = static_cast<TQTree*>(first);
        TQTree* const* sub = parent->Cells();
        for (int i = 0; i < 4 && sub[0]; ++i)
            if (sub[i] == this)
            {
                index = i;
                return;
            }
    }
    parent = static_cast<TQTree*>(FindOwnerClass(TQTree::StaticClass()));
    if (parent)
        index = parent->IndexOf(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Child-list bookkeeping: the sub-cell pointers and the leaf's rectangle copy follow the list's version.

void TQTree::Resync() const
{
    if (m_destroying)
        return;
    m_syncedVersion = ChildListVersion();
    m_filedValid = false;
    bool cells = ElementsCount() >= 4;
    for (int i = 0; cells && i < 4; ++i)
    {
        TElement* child = Get(i);
        cells = child && child->Is<TQTree>();
    }
    for (int i = 0; i < 4; ++i)
    {
        m_subLeaf[i] = {};
        m_sub[i] = cells ? static_cast<TQTree*>(Get(i)) : nullptr;
        if (m_sub[i])
        {
            m_subSquares.x[i] = m_sub[i]->m_qx;
            m_subSquares.y[i] = m_sub[i]->m_qy;
            m_subSquares.side[i] = m_sub[i]->m_qWidth;
        }
    }
}

bool TQTree::TakeSubLeafCopy(int i, const Filed*& begin, const Filed*& end) const
{
    TQTree* sub = m_sub[i];
    if (sub->Cells()[0])
    {
        m_subLeaf[i] = {};
        m_subLeaf[i].inner = true;
        m_subLeaf[i].list = &sub->List();
        return false;
    }
    const std::vector<Filed>& filed = sub->FiledElements();
    begin = filed.data();
    end = begin + filed.size();
    // A leaf that never had a child has no list to follow yet; it is asked again next time.
    m_subLeaf[i] = {};
    if (sub->HasList())
        m_subLeaf[i] = {&sub->List(), sub->ChildListVersion(), begin, static_cast<std::uint32_t>(end - begin)};
    return true;
}

void TQTree::SquareChanged()
{
    // Only a sub-cell has a parent cell; a cell being made has no owner yet.
    if (NoOwners())
        return;
    if (auto* parent = static_cast<TQTree*>(FindOwnerClass(TQTree::StaticClass())))
        parent->m_syncedVersion = ~std::uint64_t{0};
}

void TQTree::Destroy()
{
    // Freeing a root frees its own elements, last first, and then each sub-cell (its only owner), last first, so
    // that, depth first, every cell is emptied of its own elements before its sub-cells are freed. The cells are
    // emptied here in that same order first, and the cells go afterwards. Only for a root nobody holds any more
    // (one still held leaves its owners before its children go), and only when no cell is held by anyone besides
    // its parent (that cell would be only detached, its elements kept).
    if (m_level == 0 && NoOwners() && Cells()[0])
    {
        // The cells depth first, children in order, each after its parent: read backwards, each cell comes after
        // its sub-cells, the last sub-cell's first, which is the order the freeing reaches them.
        struct Placed
        {
            TQTree* cell;
            TQTree* parent;
        };
        std::vector<Placed> cells;
        std::vector<Placed> pending{{this, nullptr}};
        bool whole = true;
        while (whole && !pending.empty())
        {
            const Placed next = pending.back();
            pending.pop_back();
            TQTree* const* sub = next.cell->Cells();
            cells.push_back(next);
            for (int i = 3; i >= 0 && sub[0]; --i)
            {
                whole = whole && sub[i]->GetOwnersCount() == 1;
                pending.push_back({sub[i], next.cell});
            }
        }
        if (whole)
        {
            const auto listOf = [](TQTree* leaf) { return leaf->HasList() ? &leaf->List() : nullptr; };
            // The order of emptying is the cells' order with the sub-cells of each taken last first: a cell's own
            // elements go as soon as it is reached, before its sub-cells'.
            std::vector<ListedLeaf> leaves;
            std::vector<TQTree*> reached{this};
            while (!reached.empty())
            {
                TQTree* cell = reached.back();
                reached.pop_back();
                TQTree* const* sub = cell->Cells();
                if (!sub[0])
                    leaves.push_back({cell, cell->HasList() ? &cell->List() : nullptr});
                else
                {
                    if (cell->ElementsCount() > 4)
                        leaves.push_back({cell, &cell->List(), 4});
                    reached.insert(reached.end(), sub, sub + 4);
                }
            }
            FreeLeafChildren(leaves, listOf);
            // The cells then go as their parents' freeing takes them, a cell after its sub-cells; they lie
            // scattered as their children did, and are fetched ahead in batches the same way.
            std::reverse(cells.begin(), cells.end());
            cells.pop_back(); // this cell, freed by whoever frees it
            const auto fetchCells = [&cells](std::size_t from) {
                for (std::size_t k = from; k < std::min(cells.size(), from + kFreeBatch); ++k)
                    for (std::size_t at = 0; at < sizeof(TQTree); at += 64)
                        __builtin_prefetch(reinterpret_cast<const char*>(cells[k].cell) + at, 1);
            };
            const auto fetchCellParts = [&cells](std::size_t from) {
                for (std::size_t k = from; k < std::min(cells.size(), from + kFreeBatch); ++k)
                {
                    TQTree* cell = cells[k].cell;
                    cell->PrefetchExtent();
                    __builtin_prefetch(FollowingBlockHeader(cell, sizeof(TQTree)), 1);
                    if (cell->HasList())
                    {
                        __builtin_prefetch(&cell->List(), 1);
                        __builtin_prefetch(FollowingBlockHeader(&cell->List(), sizeof(TSuperList)), 1);
                    }
                    // The allocator's header of the rectangle copy, just before it, and the next block's.
                    if (const Filed* filed = cell->m_filed.data())
                    {
                        const std::uintptr_t header = reinterpret_cast<std::uintptr_t>(filed) - 16;
                        __builtin_prefetch(reinterpret_cast<const void*>(header), 1);
                        __builtin_prefetch(FollowingBlockHeader(filed, cell->m_filed.capacity() * sizeof(Filed)), 1);
                    }
                }
            };
            // What those parts point to in turn: the allocator's header of the list's storage, and the extent's
            // corners.
            const auto fetchCellDepths = [&cells](std::size_t from) {
                for (std::size_t k = from; k < std::min(cells.size(), from + kFreeBatch); ++k)
                {
                    TQTree* cell = cells[k].cell;
                    cell->PrefetchExtentCorners();
                    if (!cell->HasList())
                        continue;
                    const TSuperList& list = cell->List();
                    if (const TElement* const* items = std::to_address(list.begin()))
                    {
                        const std::uintptr_t header = reinterpret_cast<std::uintptr_t>(items) - 16;
                        __builtin_prefetch(reinterpret_cast<const void*>(header), 1);
                    }
                }
            };
            fetchCells(0);
            fetchCells(kFreeBatch);
            fetchCells(2 * kFreeBatch);
            fetchCellParts(0);
            fetchCellParts(kFreeBatch);
            fetchCellDepths(0);
            for (std::size_t k = 0; k < cells.size(); ++k)
            {
                if (k % kFreeBatch == 0)
                {
                    fetchCells(k + 3 * kFreeBatch);
                    fetchCellParts(k + 2 * kFreeBatch);
                    fetchCellDepths(k + kFreeBatch);
                }
                TQTree* parent = cells[k].parent;
                if (parent->ElementsCount() == 0)
                    continue;
                FreeOrDetachLastChild(*parent, parent->List());
            }
        }
    }
    m_destroying = true;
    m_filed.clear();
    m_filedValid = false;
    m_ownBands.reset();
    for (TQTree*& sub : m_sub)
        sub = nullptr;
    for (LeafCopy& copy : m_subLeaf)
        copy = {};
    TRectEntity::Destroy();
}

void TQTree::AppendFiled(TElement* element, double x1, double y1, double x2, double y2)
{
    const bool wasValid = m_filedValid && m_syncedVersion == ChildListVersion();
    TRectEntity::AddElement(element);
    // A fourth child that is a cell would turn the leaf into an inner cell: that case is left to Resync.
    if (wasValid && (ElementsCount() != 4 || !element->Is<TQTree>()))
    {
        m_filed.push_back({x1, y1, x2, y2, element});
        m_syncedVersion = ChildListVersion();
    }
}

const std::vector<TQTree::Filed>& TQTree::FiledElements()
{
    const int first = Cells()[0] ? 4 : 0;
    if (!m_filedValid)
    {
        // Taken again from the elements' current extents, perhaps under the same child-list version and count: the
        // bands of the old copy are made again.
        m_ownBandsSize = kNoBandsYet;
        m_filed.clear();
        const int n = ElementsCount();
        m_filed.reserve(n - first);
        for (int i = first; i < n; ++i)
        {
            TElement* e = Get(i);
            double x1, y1, x2, y2;
            if (e && GiveElementRectangle(e, x1, y1, x2, y2))
                m_filed.push_back({x1, y1, x2, y2, e});
        }
        m_filedValid = true;
    }
    return m_filed;
}

const space::RectangleBands* TQTree::OwnBands()
{
    const std::uint64_t version = ChildListVersion();
    if (!m_ownBands || m_ownBandsVersion != version || m_ownBandsSize != m_filed.size())
    {
        if (!m_ownBands)
            m_ownBands = std::make_unique<space::RectangleBands>();
        m_ownBands->Build(std::span<const Filed>(m_filed), m_qx, m_qy, m_qWidth);
        m_ownBandsVersion = version;
        m_ownBandsSize = m_filed.size();
    }
    return m_ownBands->Built() ? m_ownBands.get() : nullptr;
}

void TQTree::AddSubCells(TQTree* ll, TQTree* lr, TQTree* ul, TQTree* ur)
{
    TQTree* cells[4] = {ll, lr, ul, ur};
    for (TQTree* cell : cells)
        TRectEntity::AddElement(cell);
}

// ---------------------------------------------------------------------------------------------------------------
// Virtual slots

int TQTree::MaxCountInCell() const
{
    return m_maxLeafCount > 0 ? m_maxLeafCount : std::numeric_limits<int>::max();
}

bool TQTree::AddDirectlyEx(TElement* element)
{
    double x1, y1, x2, y2;
    if (!GiveElementRectangle(element, x1, y1, x2, y2) || !IsOverRectangle(x1, y1, x2, y2))
        return false;
    AppendFiled(element, x1, y1, x2, y2);
    return true;
}

bool TQTree::GiveElementRectangle(const TElement*, double&, double&, double&, double&) const
{
    return false;
}

bool TQTree::ElementIsOverRectangle(TElement* element, double x1, double y1, double x2, double y2) const
{
    return element && element->Is<TRectEntity>() &&
           static_cast<const TRectEntity*>(element)->IsOverRegion(x1, y1, x2, y2);
}

void TQTree::on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled)
{
    TElement* piece = msg ? msg->GetData() : nullptr;
    if (!piece || !piece->Is<TRectEntity>())
        return;
    const auto* rect = static_cast<const TRectEntity*>(piece);
    AddRectElement(piece, rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY());
    handled = true;
}

void TQTree::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    if (msg && msg->GetMessage() == tm_DivideGeometry)
    {
        on_tm_DivideGeometry(msg, handled);
        if (handled)
            return;
    }
    TRectEntity::HandleMessage(msg, handled);
}

// ---------------------------------------------------------------------------------------------------------------
// Adding

void TQTree::Add(TElement* element)
{
    double x1, y1, x2, y2;
    if (GiveElementRectangle(element, x1, y1, x2, y2))
        AddRectElement(element, x1, y1, x2, y2);
}

void TQTree::Extend(TElement* element)
{
    double x1, y1, x2, y2;
    if (!GiveElementRectangle(element, x1, y1, x2, y2))
        return;
    if (m_qWidth != 0)
        ExtendQuad(x1, y1, x2, y2);
    else
        SetForRectangle(x1, y1, x2, y2);
    AddRectElement(element, x1, y1, x2, y2);
}

struct TQTree::BulkBuffers
{
    /// The parts of the cell being split at each depth, one after another; a buffer only grows, so the cells of a
    /// depth reuse the memory their predecessor there took.
    struct Parts
    {
        std::unique_ptr<Filed[]> data;
        std::size_t capacity = 0;
    };
    std::vector<Parts> parts;
    /// Which sub-cells each rectangle of the cell being split is over (bit i: sub-cell i).
    std::vector<std::uint8_t> over;
    /// The end of the rectangles laid out in a row with the ones of the cell being filed: the sub-cells of one
    /// cell take their parts from one buffer in turn, so a leaf fetches the elements of the leaves after it ahead
    /// too instead of waiting for the first ones of each leaf.
    const Filed* aheadEnd = nullptr;

    Filed* PartsAt(std::size_t depth, std::size_t size)
    {
        if (parts.size() <= depth)
            parts.resize(depth + 1);
        Parts& level = parts[depth];
        if (level.capacity < size)
        {
            level.data = std::make_unique_for_overwrite<Filed[]>(size);
            level.capacity = size;
        }
        return level.data.get();
    }
};

void TQTree::ExtendAll(std::span<TElement* const> elements)
{
    if (m_level != 0 || ElementsCount() != 0)
    {
        for (TElement* element : elements)
            Extend(element);
        return;
    }
    std::vector<Filed> items;
    items.reserve(elements.size());
    // Whether an element is a plain rectangle entity in the rectangle-entity tree is read here, where the elements
    // are taken in their own order, and carried with it (see PlainMarked), so that filing it in a leaf later reaches
    // only its owner record.
    const bool rectEntityTree = &ClassType() == &TRectEntityQTree::StaticClass();
    for (TElement* element : elements)
    {
        double x1, y1, x2, y2;
        if (element && GiveElementRectangle(element, x1, y1, x2, y2))
        {
            GrowSquare(x1, y1, x2, y2);
            const bool plain = rectEntityTree && &element->ClassType() == &TRectEntity::StaticClass();
            items.push_back({x1, y1, x2, y2, plain ? PlainMarked(element) : element});
        }
    }
    BulkBuffers buffers;
    FileAll(items, buffers, 0);
}

void TQTree::GrowSquare(double x1, double y1, double x2, double y2)
{
    if (m_qWidth == 0)
    {
        SetForRectangle(x1, y1, x2, y2);
        return;
    }
    if (RectangleIsIn(x1, y1, x2, y2))
        return;
    const std::int32_t oldW = m_qWidth;
    std::int32_t newX = 0, sizeX = 0, newY = 0, sizeY = 0;
    VratNormRozsireni2D(Nearest(m_qx), oldW, x1, x2, newX, sizeX);
    VratNormRozsireni2D(Nearest(m_qy), oldW, y1, y2, newY, sizeY);
    SetQXMin(newX);
    SetQYMin(newY);
    SetQWidth(std::max(sizeX, sizeY));
}

void TQTree::FileHere(std::span<const Filed> items, const Filed* aheadEnd)
{
    m_filed.reserve(m_filed.size() + items.size());
    const std::size_t aheadCount = !items.empty() && aheadEnd && aheadEnd >= items.data() + items.size()
                                       ? static_cast<std::size_t>(aheadEnd - items.data())
                                       : items.size();
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        // The elements lie scattered in memory: the ones a few places on are fetched while this one is filed.
        if (k + 8 < aheadCount)
        {
            const char* ahead = reinterpret_cast<const char*>(Unmarked(items.data()[k + 8].element));
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 64, 1);
        }
        try
        {
            const Filed& f = items[k];
            TElement* element = Unmarked(f.element);
            if (element == f.element)
                AddDirectlyEx(element);
            else if (IsOverRectangle(f.x1, f.y1, f.x2, f.y2))
            {
                // A plain rectangle entity is over the cell exactly when its rectangle, taken a moment ago, is:
                // that is answered from the copy here. It is filed as AppendFiled files it (it is no cell, so it
                // never turns the leaf into an inner cell), and the calls that would look up its class are
                // made directly.
                const bool wasValid = m_filedValid && m_syncedVersion == ChildListVersion();
                static_cast<TRectEntity*>(element)->TRectEntity::AddOwner(this);
                List().Add(element);
                if (wasValid)
                {
                    m_filed.push_back({f.x1, f.y1, f.x2, f.y2, element});
                    m_syncedVersion = ChildListVersion();
                }
            }
        }
        catch (const std::exception&)
        {
            // One element's failure must not keep the others out, as when they are added one by one.
        }
    }
}

void TQTree::FileAll(std::span<const Filed> items, BulkBuffers& buffers, std::size_t depth)
{
    if (m_qWidth <= 1 || items.size() <= static_cast<std::size_t>(MaxCountInCell()))
    {
        FileHere(items, buffers.aheadEnd);
        return;
    }
    TQTree* cells[4];
    CreateSubQTrees(cells[0], cells[1], cells[2], cells[3]);
    AddSubCells(cells[0], cells[1], cells[2], cells[3]);
    // IsOverRectangle of the sub-cells, from their squares copied here: sub-cell i is the left or right column
    // by bit 0 and the lower or upper row by bit 1.
    const double left = cells[0]->m_qx, right = cells[1]->m_qx, lower = cells[0]->m_qy, upper = cells[2]->m_qy;
    const double side = cells[0]->m_qWidth;
    const double leftEnd = left + side, rightEnd = right + side, lowerEnd = lower + side, upperEnd = upper + side;
    // The rectangles travel down with the cells, in order: each level reads its part in a row instead of fetching
    // each rectangle from wherever it lies in the whole set.
    buffers.over.resize(std::max(buffers.over.size(), items.size()));
    std::uint8_t* over = buffers.over.data();
    std::size_t counts[4] = {};
    std::size_t kept = 0;
    // Whether a rectangle lies over a sub-cell is hard to foresee, so both passes decide without a branch on it:
    // the comparisons are combined as bits, and a rectangle over one sub-cell only (nearly all) is written where
    // its single bit points. One that does not go down is over none: the cell keeps it.
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        const Filed& f = items[k];
        const unsigned leftColumn = unsigned(left <= f.x2) & unsigned(leftEnd >= f.x1);
        const unsigned rightColumn = unsigned(right <= f.x2) & unsigned(rightEnd >= f.x1);
        const unsigned lowerRow = unsigned(lower <= f.y2) & unsigned(lowerEnd >= f.y1);
        const unsigned upperRow = unsigned(upper <= f.y2) & unsigned(upperEnd >= f.y1);
        const unsigned down = unsigned(GoesDown(f.x1, f.y1, f.x2, f.y2));
        kept += down ^ 1u;
        const unsigned mask = ((leftColumn & lowerRow) | (rightColumn & lowerRow) << 1 | (leftColumn & upperRow) << 2 |
                               (rightColumn & upperRow) << 3) &
                              (0u - down);
        over[k] = static_cast<std::uint8_t>(mask);
        counts[0] += mask & 1u;
        counts[1] += (mask >> 1) & 1u;
        counts[2] += (mask >> 2) & 1u;
        counts[3] += mask >> 3;
    }
    if (kept > 0)
    {
        // Filed here, after the sub-cells, in their order; the cell's copy starts with them.
        std::vector<Filed> own;
        own.reserve(kept);
        for (std::size_t k = 0; k < items.size(); ++k)
            if (!GoesDown(items[k].x1, items[k].y1, items[k].x2, items[k].y2))
                own.push_back(items[k]);
        Cells();
        m_filed.clear();
        m_filedValid = true;
        m_ownBandsSize = kNoBandsYet;
        FileHere(own, nullptr);
    }
    const std::size_t total = counts[0] + counts[1] + counts[2] + counts[3];
    for (int i = 0; i < 4; ++i)
        if (counts[i] == items.size() && total == items.size())
        {
            // Every rectangle is over this one sub-cell alone (a root grown past the data has whole levels of
            // such cells): its part is the cell's own list, handed down as it is instead of copied.
            for (int j = 0; j < 4; ++j)
            {
                buffers.aheadEnd = items.data() + items.size();
                cells[j]->FileAll(j == i ? items : std::span<const Filed>(), buffers, depth + 1);
            }
            return;
        }
    if (items.size() >= kGatheredPartsFrom && items.size() <= std::numeric_limits<std::uint32_t>::max())
    {
        FileGatheredParts(items, cells, counts, buffers, depth);
        return;
    }
    // Counted first, so that the parts are laid out once, one after another, in this depth's buffer.
    Filed* const parts = buffers.PartsAt(depth, total);
    Filed* next[4];
    next[0] = parts;
    for (int i = 1; i < 4; ++i)
        next[i] = next[i - 1] + counts[i - 1];
    const std::span<const Filed> part[4] = {{next[0], counts[0]}, {next[1], counts[1]}, {next[2], counts[2]},
                                            {next[3], counts[3]}};
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        const unsigned mask = over[k];
        // One bit set (without std::has_single_bit: without a popcount instruction that is a call).
        if (mask != 0 && (mask & (mask - 1)) == 0)
        {
            *next[std::countr_zero(mask)]++ = items[k];
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if ((mask >> i) & 1u)
                *next[i]++ = items[k];
    }
    for (int i = 0; i < 4; ++i)
    {
        buffers.aheadEnd = next[3];
        cells[i]->FileAll(part[i], buffers, depth + 1);
    }
}

void TQTree::FileGatheredParts(std::span<const Filed> items, TQTree* const (&cells)[4], const std::size_t (&counts)[4],
                               BulkBuffers& buffers, std::size_t depth)
{
    // The parts of a large cell, laid out together, would be another copy of nearly its whole list in memory
    // first touched here, at each of the first depths (the page faults cost more than the copying). The cell
    // notes where each part's rectangles are instead, and each sub-cell's part is gathered in turn into the
    // depth's buffer just before the sub-cell is filed; the parts hold the same rectangles in the same order as
    // when laid out together.
    const std::size_t total = counts[0] + counts[1] + counts[2] + counts[3];
    const auto positions = std::make_unique_for_overwrite<std::uint32_t[]>(total);
    std::uint32_t* next[4];
    next[0] = positions.get();
    for (int i = 1; i < 4; ++i)
        next[i] = next[i - 1] + counts[i - 1];
    const std::uint8_t* const over = buffers.over.data();
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        const unsigned mask = over[k];
        const auto position = static_cast<std::uint32_t>(k);
        if (mask != 0 && (mask & (mask - 1)) == 0)
        {
            *next[std::countr_zero(mask)]++ = position;
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if ((mask >> i) & 1u)
                *next[i]++ = position;
    }
    Filed* const part = buffers.PartsAt(depth, std::max({counts[0], counts[1], counts[2], counts[3]}));
    const std::uint32_t* from = positions.get();
    for (int i = 0; i < 4; ++i)
    {
        const std::size_t count = counts[i];
        for (std::size_t j = 0; j < count; ++j)
        {
            if (j + 16 < count)
                __builtin_prefetch(&items[from[j + 16]]);
            part[j] = items[from[j]];
        }
        from += count;
        buffers.aheadEnd = part + count;
        cells[i]->FileAll({part, count}, buffers, depth + 1);
    }
}

void TQTree::SetForRectangle(double x1, double y1, double x2, double y2)
{
    std::int32_t ox = 0, oy = 0, side = 0;
    VratNormCtverec(x1, y1, x2, y2, ox, oy, side);
    SetQXMin(ox);
    SetQYMin(oy);
    SetQWidth(side);
}

void TQTree::AddDirectly(TElement* element)
{
    AddDirectlyEx(element);
}

void TQTree::AddRectElement(TElement* element, double x1, double y1, double x2, double y2)
{
    if (!IsOverRectangle(x1, y1, x2, y2))
        return;
    if (!Cells()[0])
    {
        if (!AddDirectlyEx(element))
            return;
        if (m_qWidth > 1 && ElementsCount() > MaxCountInCell())
            MakeNewQTreeAndMove();
        return;
    }
    if (!GoesDown(x1, y1, x2, y2))
    {
        AddDirectlyEx(element);
        return;
    }
    for (TQTree* sub : SubCells())
    {
        try
        {
            sub->AddRectElement(element, x1, y1, x2, y2);
        }
        catch (const std::exception&)
        {
            // One sub-cell's failure must not keep the element out of the others.
        }
    }
}

void TQTree::CreateSubQTrees(TQTree*& ll, TQTree*& lr, TQTree*& ul, TQTree*& ur)
{
    const std::int32_t half = m_qWidth / 2;
    const double xs[4] = {m_qx, m_qx + half, m_qx, m_qx + half};
    const double ys[4] = {m_qy, m_qy, m_qy + half, m_qy + half};
    TQTree* made[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        auto* cell = static_cast<TQTree*>(ClassType().CreateInstance());
        cell->SetQXMin(xs[i]);
        cell->SetQYMin(ys[i]);
        cell->SetQWidth(half);
        cell->SetLevel(m_level + 1);
        cell->SetMaxLeafCount(m_maxLeafCount);
        made[i] = cell;
    }
    ll = made[0];
    lr = made[1];
    ul = made[2];
    ur = made[3];
}

void TQTree::MakeNewQTreeAndMove()
{
    TQTree *ll, *lr, *ul, *ur;
    CreateSubQTrees(ll, lr, ul, ur);
    const std::vector<Filed> filed = FiledElements();
    TQTree* cells[4] = {ll, lr, ul, ur};
    std::vector<TElement*> kept;
    for (const Filed& f : filed)
    {
        if (!GoesDown(f.x1, f.y1, f.x2, f.y2))
        {
            // An owner record more, so that emptying the list below leaves it in place.
            f.element->AddOwner(this);
            kept.push_back(f.element);
            continue;
        }
        for (TQTree* cell : cells)
        {
            // Same outcome as offering each element to every sub-cell's AddDirectlyEx, but the rectangle is
            // taken from the copy instead of being asked again.
            if (cell->IsOverRectangle(f.x1, f.y1, f.x2, f.y2))
                cell->AddDirectlyEx(f.element);
        }
    }
    // The sub-cells own the elements that went down now, so emptying the list only detaches them; the kept ones
    // come back after the sub-cells with the record they already have.
    TRectEntity::FreeAll();
    AddSubCells(ll, lr, ul, ur);
    for (TElement* element : kept)
        PlaceElement(-1, element, false);
}

void TQTree::ExtendQuad(double x1, double y1, double x2, double y2)
{
    if (RectangleIsIn(x1, y1, x2, y2))
        return;
    const std::int32_t oldX = Nearest(m_qx);
    const std::int32_t oldY = Nearest(m_qy);
    const std::int32_t oldW = m_qWidth;
    std::int32_t newX = 0, sizeX = 0, newY = 0, sizeY = 0;
    VratNormRozsireni2D(oldX, oldW, x1, x2, newX, sizeX);
    VratNormRozsireni2D(oldY, oldW, y1, y2, newY, sizeY);
    const std::int32_t w = std::max(sizeX, sizeY);
    if (!Cells()[0])
    {
        if (m_level != 0)
            return;
        SetQXMin(newX);
        SetQYMin(newY);
        SetQWidth(w);
        return;
    }
    TQTree* old[4] = {Cells()[0], Cells()[1], Cells()[2], Cells()[3]};
    // The elements the cell keeps itself stay with its old square, after the old sub-trees; their owner records
    // move with them.
    std::vector<TElement*> own;
    for (int i = 4; i < ElementsCount(); ++i)
        own.push_back(Get(i));
    const double oldQX = m_qx;
    const double oldQY = m_qy;
    for (TQTree* cell : old)
        TRectEntity::RemoveElement(cell);
    Clear();
    SetQXMin(newX);
    SetQYMin(newY);
    SetQWidth(w);
    TQTree* current = this;
    while (current->m_qWidth > oldW)
    {
        TQTree* made[4];
        current->CreateSubQTrees(made[0], made[1], made[2], made[3]);
        TQTree* next = nullptr;
        for (TQTree* cell : made)
            if (cell->IsIn(oldX, oldY, oldW))
            {
                next = cell;
                break;
            }
        if (!next)
        {
            for (TQTree* cell : made)
                kernel::Free(cell);
            // Undo the growth so that nothing filed is lost: the cells built so far (they hold no element) go, the
            // cell takes its old square back, set as it was, and its old sub-trees with it.
            HardFreeAll();
            TQTree::SetMinX(oldQX);
            TQTree::SetMinY(oldQY);
            SetQWidth(oldW);
            AddSubCells(old[0], old[1], old[2], old[3]);
            for (TElement* element : own)
                PlaceElement(-1, element, false);
            throw platform::Exception("Chyba při rozšiřování QTree");
        }
        current->AddSubCells(made[0], made[1], made[2], made[3]);
        current = next;
    }
    current->AddSubCells(old[0], old[1], old[2], old[3]);
    for (TElement* element : own)
    {
        current->PlaceElement(-1, element, true);
        if (element)
            element->RemoveOwner(this);
    }
    // The old sub-trees sit deeper now.
    struct Relevel
    {
        static void Run(TQTree* cell, std::int32_t level)
        {
            cell->SetLevel(level);
            if (cell->Cells()[0])
                for (TQTree* sub : cell->SubCells())
                    Run(sub, level + 1);
        }
    };
    for (TQTree* cell : old)
        Relevel::Run(cell, current->m_level + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

bool TQTree::HasLeafOverRectangle(double x1, double y1, double x2, double y2) const
{
    if (!Cells()[0])
        return IsOverRectangle(x1, y1, x2, y2);
    for (TQTree* sub : SubCells())
        if (sub->HasLeafOverRectangle(x1, y1, x2, y2))
            return true;
    return false;
}

bool TQTree::HasElementOverRectangle(double x1, double y1, double x2, double y2) const
{
    if (Cells()[0])
        for (TQTree* sub : SubCells())
            if (sub->HasElementOverRectangle(x1, y1, x2, y2))
                return true;
    if (!IsOverRectangle(x1, y1, x2, y2))
        return false;
    const int n = ElementsCount();
    for (int i = FirstElementIndex(); i < n; ++i)
        if (ElementIsOverRectangle(Get(i), x1, y1, x2, y2))
            return true;
    return false;
}

TQTree* TQTree::SubCellHolding(double x, double y) const
{
    TQTree* const* sub = Cells();
    if (!sub[0])
        return nullptr;
    const SubSquares& q = m_subSquares;
    for (int i = 0; i < 4; ++i)
        if (q.x[i] < x && x <= q.x[i] + q.side[i] && q.y[i] < y && y <= q.y[i] + q.side[i])
            return sub[i];
    return nullptr;
}

TQTree* TQTree::FindLeafByXY(double x, double y)
{
    if (!XYIsIn(x, y))
        return nullptr;
    TQTree* cell = this;
    while (cell && cell->Cells()[0])
        cell = cell->SubCellHolding(x, y);
    return cell;
}

int TQTree::PathToLeafByXY(double x, double y, TQTree** path, int capacity)
{
    if (!XYIsIn(x, y))
        return 0;
    int count = 0;
    TQTree* cell = this;
    while (cell)
    {
        if (count < capacity)
            path[count] = cell;
        ++count;
        if (!cell->Cells()[0])
            return count;
        cell = cell->SubCellHolding(x, y);
    }
    return 0; // an inner cell none of whose sub-cells holds the point: no leaf, as FindLeafByXY says
}

namespace {

// The walk reads each element's current extent through three dependent pointers (element, extent, corners), each
// a likely cache miss. The fetches run ahead in stages, each reading what the stage before fetched: the element so
// many places on, its extent fewer places on, the extent's corners fewer still.
constexpr std::size_t kFetchEntityAhead = 12;
constexpr std::size_t kFetchExtentAhead = 8;
constexpr std::size_t kFetchCornersAhead = 4;

} // namespace

TElement* TQTree::NextChildOverRectangle(int& index, double x1, double y1, double x2, double y2)
{
    // The rectangle-entity tree asks the base question (the element's current extent) and files every child it
    // holds, so when the copy is as long as the cell's own part of the list its elements are those children in
    // order, each a rectangle entity: the walk reads them there instead of asking the list and the class of each
    // child.
    const int first = FirstElementIndex();
    index = std::max(index, first);
    if (&ClassType() == &TRectEntityQTree::StaticClass())
        if (const std::vector<Filed>& filed = FiledElements();
            filed.size() == static_cast<std::size_t>(ElementsCount() - first))
        {
            const std::size_t n = filed.size();
            const auto entityAt = [&filed](std::size_t k) { return static_cast<TRectEntity*>(filed[k].element); };
            std::size_t i = static_cast<std::size_t>(index - first);
            if (i == 0)
            {
                // Entering the leaf: the stages start for its first elements.
                for (std::size_t k = 0; k < std::min(n, kFetchEntityAhead); ++k)
                    entityAt(k)->PrefetchEntity();
                for (std::size_t k = 0; k < std::min(n, kFetchExtentAhead); ++k)
                    entityAt(k)->PrefetchExtent();
                for (std::size_t k = 0; k < std::min(n, kFetchCornersAhead); ++k)
                    entityAt(k)->PrefetchExtentCorners();
            }
            while (i < n)
            {
                if (i + kFetchEntityAhead < n)
                    entityAt(i + kFetchEntityAhead)->PrefetchEntity();
                if (i + kFetchExtentAhead < n)
                    entityAt(i + kFetchExtentAhead)->PrefetchExtent();
                if (i + kFetchCornersAhead < n)
                    entityAt(i + kFetchCornersAhead)->PrefetchExtentCorners();
                TRectEntity* child = entityAt(i++);
                if (child->IsOverRegion(x1, y1, x2, y2) && !child->Is<TQTree>())
                {
                    index = first + static_cast<int>(i);
                    return child;
                }
            }
            index = first + static_cast<int>(i);
            return nullptr;
        }
    while (index < ElementsCount())
    {
        TElement* child = Get(index++);
        if (child && !child->Is<TQTree>() && ElementIsOverRectangle(child, x1, y1, x2, y2))
            return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// TRectEntityQTree

int TRectEntityQTree::MaxCountInCell() const
{
    return GetMaxLeafCount() > 0 ? GetMaxLeafCount() : kRectEntityDefaultCount;
}

bool TRectEntityQTree::AddDirectlyEx(TElement* element)
{
    if (!element || !element->Is<TRectEntity>())
        return false;
    auto* entity = static_cast<TRectEntity*>(element);
    const double side = GetQWidth();
    if (!entity->IsOverRegionEx(GetQXMin(), GetQYMin(), GetQXMin() + side, GetQYMin() + side))
        return false;
    // The extent asked for once, not once per bound.
    const TRectangle* rect = entity->GetRect();
    AppendFiled(element, rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY());
    return true;
}

bool TRectEntityQTree::GiveElementRectangle(const TElement* element, double& x1, double& y1, double& x2,
                                            double& y2) const
{
    if (!element || !element->Is<TRectEntity>())
        return false;
    const TRectangle* rect = static_cast<const TRectEntity*>(element)->GetRect();
    x1 = rect->GetMinX();
    y1 = rect->GetMinY();
    x2 = rect->GetMaxX();
    y2 = rect->GetMaxY();
    return true;
}

void TRectEntityQTree::SetNextRectEntity(TElement* element)
{
    if (element && element->Is<TRectEntity>())
        Extend(element);
}

// ---------------------------------------------------------------------------------------------------------------
// TQTreeWalker

bool TQTreeWalker::QGoInside(const TQTree* cell) const
{
    return cell->IsOverRectangle(m_x1 - m_tolerance, m_y1 - m_tolerance, m_x2 + m_tolerance, m_y2 + m_tolerance);
}

TElement* TQTreeWalker::GetFirstElementForRectangle(TQTree* tree, double x1, double y1, double x2, double y2,
                                                    double tolerance)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    m_tolerance = tolerance;
    m_cell = nullptr;
    m_index = 0;
    if (!tree || !QGoInside(tree))
        return nullptr;
    m_cell = tree;
    return GetNextElement();
}

TElement* TQTreeWalker::GetNextElement()
{
    const double x1 = m_x1 - m_tolerance, y1 = m_y1 - m_tolerance;
    const double x2 = m_x2 + m_tolerance, y2 = m_y2 + m_tolerance;
    while (m_cell)
    {
        // A cell's own elements (a leaf's children, an inner cell's after its sub-cells) are tried in a row; a Step
        // per child that fails would only move the index.
        if (!m_cell->Cells()[0] || m_index >= 4)
            if (TElement* child = m_cell->NextChildOverRectangle(m_index, x1, y1, x2, y2))
                return child;
        Step();
    }
    return nullptr;
}

void TQTreeWalker::Step()
{
    if (m_index >= m_cell->ElementsCount())
    {
        // Up to the parent, past this cell.
        TQTree* parent = nullptr;
        int index = 0;
        m_cell->GetPaterAndSelfIndex(parent, index);
        m_cell = parent;
        m_index = index + 1;
        return;
    }
    TQTree* const* sub = m_cell->Cells();
    TQTree* next = sub[0] && m_index >= 0 && m_index < 4 ? sub[m_index] : nullptr;
    if (next && QGoInside(next))
    {
        m_cell = next;
        m_index = 0;
        return;
    }
    ++m_index;
}
