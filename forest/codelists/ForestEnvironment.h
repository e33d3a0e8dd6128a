#pragma once

#include <string>
#include <string_view>

namespace platform::db {
class Table;
} // namespace platform::db

/**
 * The file, database and environment functions of the forest code: stale Paradox lock files, whether a folder
 * can be written, a table folder opened read-only, single ini values, the computer's name, status texts that
 * keep the program answering, warnings, and the literals the savers put into SQL statements.
 *
 * Folders may be given as stored paths ("\" separators, a drive letter); they are translated for this system.
 */
namespace forest {

/// A path as this system opens it: a stored path ("\" separators, a drive letter) translated, any other unchanged.
std::string CestaNaDisku(const std::string& path);
/// The file `name` in `folder` as it is on disk, letter case ignored (files come from systems that ignore it);
/// the plain path when there is none.
std::string SouborVAdresari(const std::string& folder, std::string_view name);
/// The code-list folder "ciselnik" of a program folder as it is on disk, letter case ignored: the shipped root
/// names it "CISELNIK", old data and the forest unit "ciselnik", and both must read the same tables.
std::string AdresarCiselniku(const std::string& programFolder);
/// The code-list folder of the program: the one of the root directory (the program's folder without one).
std::string AdresarCiselniku();

/**
 * Deletes the Paradox lock files "Pdoxusrs.lck" and "Paradox.lck" in the folder, in its sibling "PHS" and in
 * the program folder's "ciselnik", each only when it exists and no process holds it (an exclusive lock on it can
 * be taken at once): deleting a lock file that another program holds would let two programs write the same
 * tables. A file left in place is named in one protocol line.
 */
void SmazZamkyParadoxu(const std::string& folder);

/// Writes one value into the ini file "testZapi.pok" in the folder and deletes it again; false when anything fails.
bool LzeZapisovatDoAdresare(const std::string& folder);

/**
 * The database component of the old data modules: a folder of Paradox tables that its tables are opened from.
 * Connecting needs the folder to exist (platform::db::DbError otherwise); while the database is read-only every
 * table it prepares opens read-only.
 */
class DatabazeParadoxu
{
public:
    explicit DatabazeParadoxu(std::string folder = {}) : m_folder(std::move(folder)) {}

    const std::string& GetAdresar() const { return m_folder; }
    void SetAdresar(std::string folder) { m_folder = std::move(folder); }
    bool GetJenProCteni() const { return m_readOnly; }
    void SetJenProCteni(bool readOnly) { m_readOnly = readOnly; }
    bool GetPripojena() const { return m_connected; }
    void Pripoj();
    void Odpoj() { m_connected = false; }

    /// Points a closed table at this database's folder, read-only when the database is.
    void PripravTabulku(platform::db::Table& table, const std::string& tableName) const;

private:
    std::string m_folder;
    bool m_readOnly = false;
    bool m_connected = false;
};

/// Makes the database read-only and connects it again; a connection that fails raises.
void NastavDatabaziJenProCteni(DatabazeParadoxu& database);

/// True when the table is missing, not open or has no records.
bool JePrazdnaDataSet(const platform::db::Table* table);

/// Writes the value into the ini file (created when missing); raises platform::IniFileError when it cannot.
void ZapisDoIni(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
/// The value from the ini file, `defaultValue` when the file or the key is missing.
std::string CtiZIni(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& defaultValue);

/// The name of this computer (its host name).
std::string JmenoPocitace();

/** A control that shows a status text (a label or a status line of a window). */
class TextovyPrvek
{
public:
    virtual ~TextovyPrvek() = default;
    virtual void NastavText(const std::string& text) = 0;
};

/// Sets the control's text when there is one, then lets the program handle what is pending (handlers may run).
void NastavTextAObnov(const std::string& text, TextovyPrvek* control);

/// Sounds the beep 32 times.
void Pipni32();
/// Pipni32, then a message box with the text.
void Upozorni(const std::string& text);

/**
 * The SQL date literal of a date "d.m.yyyy": "'01-ÚNO-2003'" for "1.2.2003" (the Czech month abbreviations).
 * "null" for a text without two dots, a month outside 1 to 12, a day that is not 1 to 31 or a year that is not
 * digits, so no other text reaches a statement. A month part that is no number raises the conversion error.
 */
std::string DatumProSQL(const std::string& date);
/// Every apostrophe doubled, for an SQL string literal.
std::string ZdvojApostrofy(const std::string& text);
/// The text with ',' replaced by '.', when it then reads as a number; "null" for an empty text or one that does not.
std::string CarkaNaTeckuNeboNull(const std::string& text);

} // namespace forest
