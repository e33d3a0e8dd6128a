#pragma once

#include "kernel/CzechCollation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TElement;
class TEntity;

namespace forest {

/**
 * The children of one set by the value of a property, for the look-up by key (TLesniMnozina's
 * PrvekPodleHodnotyProperty): the last child, in list order, whose value in the match form equals the key. A code
 * set that grows with the unit (the cadastral areas met while a plan is read) is asked once per record, so a scan
 * per look-up made the whole reading quadratic.
 *
 * One index per property name, each made at its first look-up. It follows the child list: a child the set appends
 * is entered at the next look-up (its value is often written after it was added), any other change of the list
 * makes the index build itself again. A value written in place is not seen, so every answer is read again from the
 * child before it is given, and the set drops the indexes when one of its children reports a new name (forest
 * elements keep their designation in both). When the index cannot answer for sure, Find says so and the caller
 * scans.
 */
class ChildValueIndex
{
public:
    using MatchForm = std::string (*)(std::string_view);

    explicit ChildValueIndex(MatchForm matchForm) : m_matchForm(matchForm) {}

    /**
     * The last child whose property, in the match form, equals `key` (already in the match form); null when none
     * does; no answer when a child read from the index no longer holds the key (the indexes are then dropped).
     * Reading a property may raise: the index of that property is then dropped and the error passed on.
     */
    std::optional<TElement*> Find(const TEntity& entity, const std::string& property, const std::string& key);
    /// `child` was appended to the entity while its list had `versionBefore`.
    void Appended(const TEntity& entity, std::uint64_t versionBefore, const TElement* child);
    /// Forgets every index: a child's value may have changed.
    void Drop() { m_byProperty.clear(); }

private:
    struct Index
    {
        std::uint64_t version = 0;
        /// Children 0 .. entered − 1 are in `positions`; the rest were appended since.
        int entered = 0;
        /// The positions of the children by their value in the match form, in list order.
        std::unordered_map<std::string, std::vector<int>> positions;
    };

    /// Brings the index up to the entity's present list.
    void Follow(const TEntity& entity, const std::string& property, Index& index);

    MatchForm m_matchForm;
    std::unordered_map<std::string, Index> m_byProperty;
};

} // namespace forest
