/*
 * Changes an owner record that has two forms: up to three pointers in its own slots, or a counted
 * heap block from the fourth owner on. The mark in the last slot tells the forms apart, so it must
 * change together with the block pointer in the first slot. Insertion fetches the block only after
 * `Grow`, which may replace it. Removal gives a block up when it becomes empty, not when it
 * shrinks to three.
 */
#include "kernel/OwnerList.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>

namespace kernel {

// Copying the raw slots hands over a heap block together with its mark. The source ends up empty,
// so its destructor does not free that block too.
OwnerList::OwnerList(OwnerList&& other) noexcept
{
    for (int i = 0; i < kInline; ++i)
        m_slot[i] = std::exchange(other.m_slot[i], EmptySlot());
}

OwnerList& OwnerList::operator=(OwnerList&& other) noexcept
{
    if (this != &other)
    {
        // The old block must go first or it would leak. On a self-move this would destroy the very
        // owners to be taken, hence the check.
        Release();
        for (int i = 0; i < kInline; ++i)
            m_slot[i] = std::exchange(other.m_slot[i], EmptySlot());
    }
    return *this;
}

void OwnerList::Release()
{
    if (OnHeap())
        std::free(HeapBlock());
    // If the block mark stayed, the next release would free the same block again.
    std::fill(std::begin(m_slot), std::end(m_slot), EmptySlot());
}

OwnerList::Block* OwnerList::NewBlock(std::uint32_t capacity)
{
    void* memory = std::malloc(sizeof(Block) + sizeof(TEntity*) * capacity);
    if (!memory)
        throw std::bad_alloc();
    auto* block = static_cast<Block*>(memory);
    block->count = 0;
    block->capacity = capacity;
    return block;
}

TEntity** OwnerList::Data()
{
    return OnHeap() ? HeapBlock()->Items() : m_slot;
}

void OwnerList::Grow()
{
    if (OnHeap())
    {
        Block* block = HeapBlock();
        if (block->count < block->capacity)
            return;
        Block* larger = NewBlock(block->capacity * 2);
        std::copy(block->Items(), block->Items() + block->count, larger->Items());
        larger->count = block->count;
        std::free(block);
        m_slot[0] = reinterpret_cast<TEntity*>(larger);
        return;
    }
    // Only a full inline record grows.
    Block* block = NewBlock(2 * kInline);
    // The three pointers are copied out before slot 0 takes the block's address. The block then
    // has count 3 and capacity 6, and the seventh owner doubles it to 12.
    std::copy(std::begin(m_slot), std::end(m_slot), block->Items());
    block->count = kInline;
    std::fill(std::begin(m_slot), std::end(m_slot), EmptySlot());
    m_slot[0] = reinterpret_cast<TEntity*>(block);
    m_slot[kInline - 1] = BlockMark();
}

TEntity* OwnerList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items()[static_cast<std::size_t>(index)];
}

void OwnerList::Put(int index, TEntity* owner)
{
    const int count = Count();
    if (index <= 0 || index >= count)
    {
        Add(owner);
        return;
    }
    // Inline, the owners after the index move one slot on; a full record moves to a block first.
    if (!OnHeap() && count < kInline)
    {
        // Copied from the back because the ranges overlap: A, B with X put at 1 becomes A, X, B.
        std::copy_backward(m_slot + index, m_slot + count, m_slot + count + 1);
        m_slot[index] = owner;
        return;
    }
    Grow();
    Block* block = HeapBlock();
    TEntity** items = block->Items();
    std::copy_backward(items + index, items + block->count, items + block->count + 1);
    items[index] = owner;
    ++block->count;
}

void OwnerList::Remove(const TEntity* owner)
{
    const int count = Count();
    TEntity** items = Data();
    TEntity** found = std::find(items, items + count, owner);
    if (found == items + count)
        return;
    if (OnHeap())
    {
        std::copy(found + 1, items + count, found);
        if (--HeapBlock()->count == 0)
            Release();
        return;
    }
    // Inline: the owners after it move one slot back, and the last slot is marked empty.
    std::copy(found + 1, items + count, found);
    items[count - 1] = EmptySlot();
}

bool OwnerList::Contains(const TEntity* owner) const
{
    const std::span<TEntity* const> items = Items();
    return std::find(items.begin(), items.end(), owner) != items.end();
}

OwnerList OwnerList::TakeAll()
{
    return std::move(*this);
}

} // namespace kernel
