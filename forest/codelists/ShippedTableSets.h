#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kernel {
class CopyLock;
}

/**
 * Table sets shipped under the program's root (the demo's Rur98 set and its plan folder "PHS"): the root is only
 * read, so such a set is opened from the user's copy of it, where upgrades, repairs and saves go. A set elsewhere is
 * the user's own and is used where it lies.
 */
namespace forest {

/// The user's copy of a shipped table set: its folder, and whether this opening made it. A set of the root without
/// a copy it can write (it could not be made, or it cannot be written) is refused: `odmitnuta`, with the reason
/// already said to the user, and no folder; such a set is never opened in the root instead.
///
/// `zamek` is the data folder's copy lock, still held: the caller keeps it until the copy's tables are brought to
/// the current structure, so that another program opening the set at the same time never reads them half
/// upgraded, nor upgrades them too.
struct KopieSady
{
    std::string slozka;
    bool nova = false;
    bool odmitnuta = false;
    std::shared_ptr<const kernel::CopyLock> zamek;
};

/**
 * For a folder of Paradox tables ("*.DB") inside the root: the user's copy (kernel::UserCopyPath), made now when
 * it is missing together with the copy of the plan folder "PHS" beside it, which a set's tables reach through the
 * copy's own sibling. The copies are made under the data folder's copy lock, whole or not at all, and the lock
 * is handed to the caller with the copy (KopieSady::zamek). A copy made from
 * a root folder that has changed since is offered to be made again (the user's copy kept aside; No by default).
 * Nothing for any other folder.
 */
std::optional<KopieSady> KopieSadyZKorene(const std::string& folder);

} // namespace forest
