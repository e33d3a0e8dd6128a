#pragma once

#include <cstdint>
#include <span>

class TEntity;

namespace kernel {

/**
 * The owner record of an owner-aware element: every entity that holds it, in the order they took it, once per
 * slot they hold it in (an entity holding the element twice is recorded twice). The record never owns.
 *
 * Most elements have one to three owners (their layer, and perhaps a quad-tree leaf or two beside it), so the first
 * three are kept in the record itself and only a longer record takes memory of its own: as many words as the
 * std::vector the record once was, and no allocation for the common cases. Inline, the slots hold the owners in order
 * with a value no pointer takes marking the empty ones; a longer record keeps its block in the first slot and that
 * block's mark in the last.
 */
class OwnerList
{
public:
    OwnerList() = default;
    OwnerList(const OwnerList&) = delete;
    OwnerList& operator=(const OwnerList&) = delete;
    OwnerList(OwnerList&& other) noexcept;
    OwnerList& operator=(OwnerList&& other) noexcept;
    ~OwnerList() { Release(); }

    int Count() const;
    /// The owner at `index`; null outside the list.
    TEntity* Get(int index) const;
    /// Index 0 (or any index outside the list) appends; any other index inserts before that position.
    void Put(int index, TEntity* owner);
    void Add(TEntity* owner);
    /// Removes the first occurrence.
    void Remove(const TEntity* owner);
    bool Contains(const TEntity* owner) const;
    std::span<TEntity* const> Items() const;
    /// Empties the record and answers what it held, so a dying element can detach from each owner without the
    /// owners' call-backs touching the record being walked.
    OwnerList TakeAll();

private:
    /// The head of a record past the inline slots: its size and its room; the owners follow it.
    struct Block
    {
        std::uint32_t count;
        std::uint32_t capacity;
        TEntity** Items() { return reinterpret_cast<TEntity**>(this + 1); }
    };

    static TEntity* Mark(std::uintptr_t value) { return reinterpret_cast<TEntity*>(value); }
    static TEntity* EmptySlot() { return Mark(1); }
    static TEntity* BlockMark() { return Mark(2); }

    static constexpr int kInline = 3;

    bool OnHeap() const { return m_slot[kInline - 1] == BlockMark(); }
    Block* HeapBlock() const { return reinterpret_cast<Block*>(m_slot[0]); }
    TEntity** Data();
    static Block* NewBlock(std::uint32_t capacity);
    /// Room for one more owner, moving the record to a (larger) block when needed.
    void Grow();
    void Release();

    TEntity* m_slot[kInline] = {EmptySlot(), EmptySlot(), EmptySlot()};
};

inline int OwnerList::Count() const
{
    if (OnHeap())
        return static_cast<int>(HeapBlock()->count);
    int count = 0;
    while (count < kInline && m_slot[count] != EmptySlot())
        ++count;
    return count;
}

inline std::span<TEntity* const> OwnerList::Items() const
{
    if (OnHeap())
        return {HeapBlock()->Items(), HeapBlock()->count};
    return {m_slot, static_cast<std::size_t>(Count())};
}

inline void OwnerList::Add(TEntity* owner)
{
    if (!OnHeap())
        for (TEntity*& slot : m_slot)
            if (slot == EmptySlot())
            {
                slot = owner;
                return;
            }
    Grow();
    Block* block = HeapBlock();
    block->Items()[block->count++] = owner;
}

} // namespace kernel
