#pragma once

#include "forest/model/PlanAttributes.h"
#include "platform/db/PgConnection.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TElement;
class TLesniMnozina;

/**
 * Rows of the client/server databases written into the forest model: a row's columns go into the elements'
 * published properties by name (their setters normalise), and elements are found or created by designation.
 */
namespace forest_sources::server_rows {

/// How a column is read before it is written.
enum class Druh
{
    Text,   ///< as the server gives it
    Cele,   ///< an integer
    Realne, ///< a real, rounded to 6 decimals
    Cislo   ///< the integer formed by the digits of the text ("1a2" → 12, "2 a" → 2); blank is 0, no digit an error
};

/// A column of a server table and the model property it fills.
struct Sloupec
{
    const char* sloupec;
    const char* vlastnost;
    Druh druh = Druh::Text;
};

std::string CeleOznaceni(TElement& element);

/// The column of the current row in the model's text form of that kind (a Cislo without a digit gives "0": Vypln
/// checks it first).
std::string Hodnota(const platform::db::PgResult& radek, const char* sloupec, Druh druh);

/// The column of the current row read as Druh::Cislo for the element; a text without a digit raises
/// platform::db::DbError naming the column, the value and the element.
std::int32_t Cislice(TElement& element, const platform::db::PgResult& radek, const char* sloupec);

/// Writes the row's columns into the element; a null leaves the model's value and a column the table lacks is
/// passed over. A value the model refuses is reported as "Chyba při načítání " with the element, and the rest of
/// the row is still written. A Cislo column without a digit raises platform::db::DbError (Cislice) before the row's
/// later columns are written: the caller's compartment is not read.
void Vypln(TElement& element, const platform::db::PgResult& radek, std::initializer_list<Sloupec> sloupce);
void Vypln(TElement& element, const platform::db::PgResult& radek, const std::vector<Sloupec>& sloupce);

/// The columns of the server's table `tabulka` that fill a kind's properties, as the table of the plan's
/// attributes names them and in its order: a real is read rounded, a whole number as `cele`, a text as it is.
std::vector<Sloupec> SloupceDruhu(forest::plan::ElementKind kind, std::string_view tabulka, Druh cele = Druh::Text);

/// The server's column of a kind's property ("OR_UR1_KOD"); empty when the server does not keep it.
std::string SloupecVlastnosti(forest::plan::ElementKind kind, std::string_view vlastnost);

/// Leaves out the columns of the properties the reader fills in its own way.
void Bez(std::vector<Sloupec>& sloupce, std::initializer_list<std::string_view> vlastnosti);

/// Writes the column of the property `vlastnost` into the model's property `jinam` instead.
void Zapisuj(std::vector<Sloupec>& sloupce, std::string_view vlastnost, const char* jinam);

/// Selects the element of that designation in the set, creating it when absent; null without a set.
TElement* NovyNeboAktualni(TLesniMnozina* set, const std::string& oznaceni);

} // namespace forest_sources::server_rows
