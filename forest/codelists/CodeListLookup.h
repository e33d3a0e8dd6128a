#pragma once

#include <string>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * Look-ups of codes in code lists and per-stand tables. None raises for a missing code: a name look-up answers a
 * marker text, the others neutral values, so an element's property always has something to show. Each routine
 * leaves its table where the search ended: on the found record, on the first record, or with its last range.
 */
namespace forest {

/// The text of `resultField` in the first record whose `keyField` equals `key`. Otherwise a text holding "*":
/// "*zz1*" and the key without a table, "*zz2*" and the key when no record has it, the step reached, "*zz3*" and
/// the key when reading fails ("i2*zz3*" for a result field the table lacks). Opening the table may raise.
void HodnotaZTabulky(platform::db::Table* dataSet, std::string_view keyField, std::string_view key,
                     std::string_view resultField, bool caseSensitive, std::string& result);

/// Whether a record's `fieldName` equals `text`; `valueIfEmpty` for an empty text; false without a table.
bool JeHodnotaVTabulce(platform::db::Table* dataSet, std::string_view fieldName, std::string_view text,
                       bool caseSensitive, bool valueIfEmpty);

/// Two digits and an optional letter as a number: "01A" gives 11, "12" gives 120, "12C" gives 123.
int KodNaCislo(std::string_view code);

/// The natural forest type of forest type `lt` in a forest region and sub-region; empty when none is found.
void NajdiPLT(std::string_view lt, std::string_view region, std::string_view subRegion, std::string& plt,
              platform::db::Table& table);

/// The categories of a stand from a per-stand table, joined with "/"; "10" when it has none.
void KategorieZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                              platform::db::Table& table);
/// The notes of a stand, each followed by ";".
void PoznamkyZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                             platform::db::Table& table);
/// The level-2 organisation units of a stand, joined with "/".
void OrgUrovenZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                              platform::db::Table& table);

} // namespace forest
