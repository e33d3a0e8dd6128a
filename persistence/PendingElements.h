#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TElement;

namespace persistence {

/**
 * The elements a tree writer has numbered and that wait for their records, by number, each with the identifier its
 * record received (−1 until then). Numbering a large tree adds a million entries one by one: the list grows in
 * blocks that never move, so nothing already listed is copied again and no memory is touched twice, and the
 * identifier lies beside its element, where the record's writer looks anyway.
 */
class PendingElements
{
public:
    std::size_t Size() const { return m_size; }

    /// Appends the element without identifier; answers its number.
    std::size_t Add(TElement* element)
    {
        const std::size_t number = m_size;
        if ((number & kBlockMask) == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<Entry[]>(kBlockSize));
        m_blocks.back()[number & kBlockMask] = {element, -1};
        ++m_size;
        return number;
    }

    /// The element of that number; null outside the list.
    const TElement* At(std::size_t number) const
    {
        return number < m_size ? EntryAt(number).element : nullptr;
    }

    /// The identifier given to the element of that number; −1 outside the list or while it has none.
    std::int32_t Identifier(std::size_t number) const
    {
        return number < m_size ? EntryAt(number).identifier : -1;
    }

    /// Notes the identifier the element of that number (within the list) received.
    void SetIdentifier(std::size_t number, std::int32_t identifier) { EntryAt(number).identifier = identifier; }

    /// Empties the list and gives its memory back.
    void Clear()
    {
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_size = 0;
    }

private:
    struct Entry
    {
        TElement* element;
        std::int32_t identifier;
    };
    // 64 KiB a block: small lists stay small, and a million entries take a few hundred blocks.
    static constexpr std::size_t kBlockBits = 12;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;
    static constexpr std::size_t kBlockMask = kBlockSize - 1;

    Entry& EntryAt(std::size_t number) const { return m_blocks[number >> kBlockBits][number & kBlockMask]; }

    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace persistence
