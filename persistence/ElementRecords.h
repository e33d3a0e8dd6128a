#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TElement;
class TEntity;

namespace persistence {

/**
 * The elements a model loader created, in the order it created them, with what became of each. Both object-model
 * loaders (the stream and the XML file) keep their bookkeeping here, so they take their result, hand what they read
 * to a container and free what nothing claimed by one set of rules.
 *
 * An element is claimed when it is held (a child of an element read, of the loader's Input or of the container
 * entity), when it is the result, or when a property of another surviving element refers to it (the loader cannot
 * tell whether a property owns what it holds, so such an element is left to its holder; a TPointerElement, which
 * never owns, does not claim what it refers to). Everything else is freed when the load ends without a container
 * entity.
 */
class ElementRecords
{
public:
    enum Flag : std::uint8_t
    {
        kComplete = 1,         ///< the element's record has been read to its end
        kHeld = 2,             ///< a child of an entity
        kTaken = 4,            ///< held, and records no owners: it must get no second holder
        kReferenced = 8,       ///< the value of a property of an element read
        kOutput = 16,          ///< the load's result
        kReferencedAgain = 32, ///< referenced more than once: the count beyond the first is kept aside
    };

    /// Appends an element (null for a record that created none); answers its position.
    std::size_t Add(TElement* element)
    {
        m_elements.push_back(element);
        m_flags.push_back(0);
        return m_elements.size() - 1;
    }
    std::size_t Size() const { return m_elements.size(); }
    /// The element at the position; null outside the records or where none was created or it was freed.
    TElement* At(std::size_t position) const { return position < m_elements.size() ? m_elements[position] : nullptr; }
    bool Has(std::size_t position, std::uint8_t flags) const
    {
        return position < m_flags.size() && (m_flags[position] & flags) != 0;
    }
    void Mark(std::size_t position, std::uint8_t flags)
    {
        if (position < m_flags.size())
            m_flags[position] |= flags;
    }
    /// The element at the position became a child of an entity.
    void NoteHeld(std::size_t position);
    /// A property of the element at `holder` (a position) now refers to the element at `value`.
    void NoteReference(std::size_t value, std::size_t holder);
    /// Forgets the last reference from the element at `holder` to `value` (a value that was not set after all);
    /// the element stays marked as referenced while another reference to it remains.
    void DropReference(const TElement* value, std::size_t holder);
    /// Forgets the element at the position and frees it (an end marker); the caller has taken it out of lists.
    void FreeAt(std::size_t position);

    /// Adds every element not taken to the entity (an element that records no owners and is held already would
    /// otherwise have two holders that both free it).
    void HandTo(TEntity& target);
    /// Frees every element nothing claimed, and then those only properties of freed elements referred to. An
    /// element below an unclaimed one that is the result, or the value of a property of an element that lives on
    /// outside it, is first taken out of its holder's subtree (whole), so it stays while the holder goes.
    void FreeUnclaimed();
    /// Frees everything read (a load that failed) and forgets it.
    void DiscardAll() noexcept;
    void Clear();

private:
    /// A reference with the checked handles of both ends, taken when it was noted.
    /// Positions are kept in 32 bits: a model of 2^32 elements would not fit in memory, and a large model keeps
    /// one of these per pointer while it loads.
    struct Reference
    {
        std::uint32_t value;
        std::uint32_t holder;
        std::int32_t valueHandle;
        std::int32_t holderHandle;
    };

    /// An element that refers to another: its position and checked handle.
    struct Holder
    {
        std::size_t position;
        std::int32_t handle;
    };

    /// Who refers to what, gathered once for FreeUnclaimed.
    struct Claims
    {
        std::vector<std::vector<Holder>> holders; ///< by value position: the elements that refer to it
        std::unordered_map<const TElement*, std::size_t> positions;
    };

    /// Whether the element at the position, whose handle was taken while it lived, still lives (it may have died
    /// with a holder that owned it).
    bool Alive(std::size_t position, std::int32_t handle) const;
    /// Whether the holder lives and its reference keeps what it refers to alive.
    bool KeepsAlive(const Holder& holder) const;
    /// Whether FreeUnclaimed has anything to decide: an element nothing claimed, or one only references claim.
    bool AnyUnclaimed() const;
    Claims GatherClaims() const;
    /// Takes out of the subtree of the element at `root` (about to be freed) what must outlive it, each with its
    /// own subtree: the result, and values referred to by living elements that do not go with it.
    void LetGoOfWhatOutlives(std::size_t root, const Claims& claims);

    std::vector<TElement*> m_elements;
    std::vector<std::uint8_t> m_flags;
    std::vector<Reference> m_references;
    /// How many references each referenced element has had noted, by position (DropReference takes one back);
    /// grown to the records when a reference is noted.
    /// How many more times than once an element is referenced, for those referenced more than once (most
    /// elements are referenced once or never, so a count per element would cost a large load memory for nothing).
    std::unordered_map<std::size_t, std::uint32_t> m_moreReferences;
};

} // namespace persistence
