#pragma once

#include <optional>
#include <string>

/**
 * Table sets shipped under the program's root (the demo's Rur98 set and its plan folder "PHS"): the root is only
 * read, so such a set is opened from the user's copy of it, where upgrades, repairs and saves go. A set elsewhere is
 * the user's own and is used where it lies.
 */
namespace forest {

/// The user's copy of a shipped table set: its folder, and whether this opening made it.
struct KopieSady
{
    std::string slozka;
    bool nova = false;
};

/**
 * For a folder of Paradox tables ("*.DB") inside the root: the user's copy (kernel::UserCopyPath), made now when
 * it is missing together with the copy of the plan folder "PHS" beside it, which a set's tables reach through the
 * copy's own sibling. Nothing for any other folder, and for one whose copy cannot be made (a box says why, and the
 * folder is then read where it lies).
 */
std::optional<KopieSady> KopieSadyZKorene(const std::string& folder);

} // namespace forest
