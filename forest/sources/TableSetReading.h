#pragma once

#include <functional>
#include <string>
#include <string_view>

class TElement;
class TLesniMnozina;
class TPorost;
namespace platform::db {
class Table;
}

/**
 * What the readers of the Rur97 and Rur98 table sets share: values go into the model through the elements'
 * published properties by name, and the rows of a detail table become the elements of a set, a bad row reported
 * through the notifier and skipped.
 */
namespace forest_sources::cteni {

void Nastav(TElement& element, std::string_view property, const std::string& text);
std::string Cti(TElement& element, std::string_view property);
/// The column of the current row as text; as an integer written as text.
std::string Text(platform::db::Table& table, std::string_view column);
std::string Cislo(platform::db::Table& table, std::string_view column);
std::string CeleOznaceni(TElement& element);
/// Shown through the notifier.
void Zprava(const std::string& text);
/// The row's own number and the number of its parent row into `RId` and `Vazba`.
void Vazby(TElement& element, platform::db::Table& table);

/**
 * Every row of `table` becomes an element of `set` named by `jmeno` of the row. A row whose element cannot be made
 * (a repeated designation) is reported with the text `duplicita` gives for the name, and skipped; `vypln` fills the
 * element from the row, and a failure there is reported as `chyba` followed by the element's designation.
 */
void RadkyDoMnoziny(TLesniMnozina& set, platform::db::Table& table,
                    const std::function<std::string(platform::db::Table&)>& jmeno,
                    const std::function<std::string(const std::string&)>& duplicita,
                    const std::function<void(TElement&, const std::string&)>& vypln, const std::string& chyba);

/**
 * The non-forest land rows of `bzl` into the stand's set. Land numbered 0 is reported and skipped; land numbered
 * like an earlier row gets the next free letter (3, 3a, 3b ...). `vypln` fills the element from the row with its
 * number and its name; a failure there is reported with the element's designation.
 */
void Bezlesi(TPorost& porost, platform::db::Table& bzl,
             const std::function<void(TElement&, const std::string& cislo, const std::string& jmeno)>& vypln);

/// The number into `BZL`; its setter names the element by the number, so a lettered name is given back.
void OznacBezlesi(TElement& bezlesi, const std::string& cislo, const std::string& jmeno);

} // namespace forest_sources::cteni
