#pragma once

#include "kernel/TElement.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * dBase attribute tables made from field definitions, and the definitions read from two kinds of template: a
 * ".CRT" text file (one field a line: name, type letter, width, decimals) and the header of an existing ".DBF"
 * table. A definition list is an entity whose `TFieldDefElement` children are the fields in order.
 *
 * Tables are written by the dBase layer of platform/db as C(n), N(n,d), L and D fields. A table is replaced only
 * once its successor is wholly written, so a template or definition that fails leaves the old table in place.
 */

/// One field of a dBase table: the element's name is the field name, kept in the case it was read in.
class TFieldDefElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TFieldDefElement)

    void SetField(const std::string& name, char32_t type, std::uint16_t size, std::uint16_t decimals);

    /// 'C' character, 'D' date, 'L' logical, 'N' numeric; a definition read from a dBase header keeps any letter.
    char32_t GetDbType() const { return m_type; }
    void SetDbType(char32_t type) { m_type = type; }
    std::uint16_t GetDbSize() const { return m_size; }
    void SetDbSize(std::uint16_t size) { m_size = size; }
    std::uint16_t GetDbDecimal() const { return m_decimals; }
    void SetDbDecimal(std::uint16_t decimals) { m_decimals = decimals; }
    bool GetSel() const { return m_sel; }
    void SetSel(bool sel) { m_sel = sel; }
    /// The column type in SQL words: "char(30)", "decimal(10,2)", "boolean", "date"; empty for other letters.
    std::string GetSQLType() const;

private:
    char32_t m_type = U'C';
    std::uint16_t m_size = 0;
    std::uint16_t m_decimals = 0;
    bool m_sel = false;
};

/// A definition list the caller owns.
using FieldDefinitions = kernel::ElementPtr<TOwnerEntity>;

/**
 * Creates the dBase table `path` ("\" separators translated; ".DBF" added to a name without extension) with the
 * fields of the `TFieldDefElement` children of `definitions`, replacing a table there. A field the table cannot
 * hold is refused with the box "Nemohu vytvořit tabulku " + path + the reason, and nothing is changed. Answers
 * whether the table was created.
 */
bool CreateTable(const std::string& path, TEntity* definitions);

/// The definitions of a ".CRT" file; `cisloWidth` is the width of the CISLO field added when the file names none.
/// No list for an empty path or an unreadable file; `ok` tells that a line gave a definition. A line that gives none
/// (no name, no known type letter, a width or decimals outside 0..65535) is said in a box and skipped.
FieldDefinitions NactiDefiniciZCRT(const std::string& path, bool& ok, std::uint16_t cisloWidth = 8);
/// The field descriptors of a dBase file's header; no list for a missing file, an empty one when it cannot be
/// read. `ok` tells that a descriptor was read.
FieldDefinitions NactiDefiniciZDBF(const std::string& path, bool& ok);
/// By the extension without regard to case: ".DBF" the header of a table, ".CRT" a text definition; else none.
/// The flag is kept for the callers and has no effect.
FieldDefinitions NactiDefiniciZeSouboru(const std::string& path, bool& ok, bool flag = false);

/// Creates `target` with the fields of the ".CRT" template (CISLO of width 6 added); `ok` tells it was created.
void VytvorDBDleCRT(const std::string& templatePath, const std::string& target, bool& ok);
/// Creates `target` with the fields of the dBase template; `ok` tells it was created.
void VytvorDBDleDBF(const std::string& templatePath, const std::string& target, bool& ok);
/// By the template's extension written exactly ".DBF" or ".CRT"; any other (lower case too) creates nothing.
void VytvorDBFDle(const std::string& templatePath, const std::string& target, bool& ok);

/// The error box of a definition that cannot be read.
void ShowDefinitionError(const std::string& text);

/// The header bytes' field descriptors as definitions (what `NactiDefiniciZDBF` reads from the file).
FieldDefinitions DefinitionsFromDbfHeader(const std::string& bytes);
