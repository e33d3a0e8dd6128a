#pragma once

#include <string>
#include <vector>

class TElement;
class TEntity;
class TLesniMnozina;
class TOwnerEntity;
class TStringListElement;

/**
 * Set files: a typed set kept in an object file of its own (the object-model stream, usually ".mev"), read with
 * the precedence of a newer companion file and written with numbered backups; and the small list functions the
 * forest unit uses on its source lists. The sharing lock of a set file is the set's PouzeCteni (TLesniMnozina).
 *
 * File names may be stored paths ("\" separators, a drive letter); they are translated for this system. The
 * companion of "HsPhs.mev" is "HsPhsnn.mev", its backups "HsPhs1.mev" (the newest), "HsPhs2.mev", …, and the lock
 * file of a set "HsPhs.UZI".
 */
namespace forest {

/// The name with `insert` put before the last "." of its file name (appended when the file name has none).
std::string VlozPredPriponu(const std::string& fileName, const std::string& insert);
/// The companion file of a set file.
std::string DoprovodnySoubor(const std::string& fileName);
/// The file name of backup `k` (1 the newest).
std::string ZalozniSoubor(const std::string& fileName, int k);
/// The lock file of a set file: the name before the last "." of its file name, then ".UZI".
std::string ZamykaciSoubor(const std::string& fileName);

/**
 * Reads a set file. A companion that is newer than the set file (or present without it) is read instead; one as
 * old or older is deleted. A root named "BaUKL" is a wrapper whose first child is the answer (the wrapper is
 * freed). Unreadable files show "Soubor "<file>" nejde načíst jako Mev.", a root that is no owner entity
 * "Soubor "<file>" neobsahuje TOwnerEntity."; a missing file gives nil, with "Soubor "<file>" neexistuje." when
 * `reportMissing`. The caller owns the answer.
 */
TOwnerEntity* NactiObjektovySoubor(const std::string& fileName, bool reportMissing);

/**
 * Writes the set to the file, keeping `backups` numbered backups. The new file is written whole under a
 * temporary name first; only then do the backups move one number up (the set file becoming backup 1, the oldest
 * overwritten) and the new file take the set file's name. A write that fails shows "Chyba při ukládání do bloku
 * "<file>"  č." with the stage reached (1 folder, 2 saver, 3 input, 4 and 6 pumping, 5 writing, 7 backups and
 * the new file put in place, 8 done) and leaves the set file and its backups as they were. The message queue is
 * pumped before, during and after the write; a set freed meanwhile is not written.
 */
void UlozObjektovySoubor(TElement* set, const std::string& fileName, int backups);

/// Adds the text unless the list holds it (texts compared without regard to case).
void PridejKdyzChybi(std::vector<std::string>& list, const std::string& text);
/// Pads the name on the left with blanks to 3 characters and adds "name=value" unless the list has an item of that
/// name (without regard to case).
void PridejHodnotu(std::vector<std::string>& list, const std::string& name, const std::string& value);
/// Renames every child of the directory element to its name in capitals, and so inside every child entity.
void NazvySouboruVelkymi(TEntity* directory);
/// A new list element of the texts in order, each item named by its text; nil for a nil list.
TStringListElement* SeznamNaPrvek(const std::vector<std::string>* list);

} // namespace forest
