#pragma once

#include "kernel/CzechCollation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TElement;
class TEntity;

namespace forest {

/**
 * The children of one entity by name, for the look-up that FindElementName answers: the first child whose name
 * equals the given one without regard to case. A forest unit's sets hold hundreds of thousands of elements and
 * are filled and walked by name, so a scan per look-up would make every fill quadratic.
 *
 * The index follows the entity's child-list version: any change of the list it was not told of makes it build
 * itself again at the next look-up. Renames do not change the list, so only children that tell their sets of a
 * new name (forest elements and property-colour entries held by the set, see TObecnyLesniPrvek::SetName and
 * TVlastnosti::SetName) are indexed; every other child is kept as a position and compared at each look-up.
 */
class ChildNameIndex
{
public:
    /// The first child named `name` (any case), or null.
    TElement* Find(const TEntity& entity, std::string_view name);
    /// `child` was appended to the entity while its list had `versionBefore`.
    void Appended(const TEntity& entity, std::uint64_t versionBefore, TElement* child);
    /// A watched child of the entity changed its name from `oldName`.
    void Renamed(const TEntity& entity, const TElement* child, const std::string& oldName);

private:
    void Rebuild(const TEntity& entity);
    void Enter(const TEntity& entity, TElement* child, int position);

    bool m_valid = false;
    std::uint64_t m_version = 0;
    /// No two watched children share a name: a rename can then be followed in place.
    bool m_unique = true;
    /// A child's place in the list and the child itself, so that a look-up need not read the list again.
    struct Place
    {
        int position;
        TElement* child;
    };
    std::unordered_map<std::string, Place, kernel::TextHash, kernel::TextEqual> m_first;
    /// Positions, in order, of the children whose renames nobody reports.
    std::vector<int> m_unwatched;
};

} // namespace forest
