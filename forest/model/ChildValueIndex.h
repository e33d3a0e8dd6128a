#pragma once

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
 * makes the index build itself again. A value written in place cannot be seen from the list, so the index answers
 * only while every child it holds reports each write of that property (`Reports`): the set passes such reports on
 * through Written, and the child's value is read again at the next look-up. A property some child does not report
 * is not indexed at all; Find then says it has no answer and the caller scans, as it does when a child cannot be
 * read.
 */
class ChildValueIndex
{
public:
    using MatchForm = std::string (*)(std::string_view);
    /// True when every write of the property of that child is reported to the sets that hold it.
    using Reports = bool (*)(const TElement& child, const std::string& property);

    ChildValueIndex(MatchForm matchForm, Reports reports) : m_matchForm(matchForm), m_reports(reports) {}

    /**
     * The last child whose property, in the match form, equals `key` (already in the match form); null when none
     * does; no answer when the property is not indexed. Reading a property may raise: the index of that property
     * is then dropped and the error passed on.
     */
    std::optional<TElement*> Find(const TEntity& entity, const std::string& property, const std::string& key);
    /// `child` was appended to the entity while its list had `versionBefore`.
    void Appended(const TEntity& entity, std::uint64_t versionBefore, const TElement* child);
    /// A child of the entity reports that it wrote a value of one of its properties.
    void Written(const TElement* child);
    /// Forgets every index.
    void Drop() { m_byProperty.clear(); }

private:
    struct Index
    {
        std::uint64_t version = 0;
        /// Children 0 .. entered − 1 are in the maps; the rest were appended since.
        int entered = 0;
        /// Some child does not report its writes of the property: the caller scans.
        bool unreported = false;
        /// The positions of the children by their value in the match form, ascending.
        std::unordered_map<std::string, std::vector<int>> positions;
        /// The key each entered position holds; none for a null child.
        std::vector<std::optional<std::string>> keyAt;
        /// Each entered child's position; −1 for a child the list holds more than once.
        std::unordered_map<const TElement*, int> positionOf;
        /// Children that reported a write since the last look-up.
        std::vector<const TElement*> written;
    };

    /// Brings the index up to the entity's present list and values.
    void Follow(const TEntity& entity, const std::string& property, Index& index);
    void Enter(const TEntity& entity, const std::string& property, Index& index);
    /// Moves a position from the key it held to the child's present one.
    void Rekey(const TEntity& entity, const std::string& property, Index& index, int position);

    MatchForm m_matchForm;
    Reports m_reports;
    std::unordered_map<std::string, Index> m_byProperty;
};

} // namespace forest
