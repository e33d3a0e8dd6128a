#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/**
 * The 13 model tree kinds of the growth and volume model and the mapping of every tree abbreviation of the plan
 * data onto them. An abbreviation goes through a built-in alias table and a built-in table of 84 abbreviations;
 * the latter also gives every abbreviation its growth-table group. Pure functions over constant tables: safe from
 * any thread.
 *
 * Model kind indexes: 0 SM, 1 BO, 2 MD, 3 JD, 4 DB, 5 BK, 6 JS, 7 BR, 8 OL, 9 TP, 10 HB, 11 AK, 12 DG; 13 is the
 * class of shrubs (KR) and 14 an unrecognised abbreviation (XXX).
 */
namespace forest {

inline constexpr int kModelovaDrevinaKR = 13;
inline constexpr int kNeznamaDrevina = 14;
inline constexpr int kPocetModelovychDrevin = 13;

/// The model kind of an abbreviation (its first three characters, through the alias table); 14 when unknown.
int IndexModeloveDreviny(std::string_view zkratka);
/// The alias target of a text (letters a to z upper-cased, blanks removed); empty when the table has no entry.
std::string PrevodZkratky(std::string_view text);
/// The growth-table group 0 to 4 of the whole abbreviation, without the alias table; 4 when unknown.
int SkupinaDreviny(std::string_view zkratka);
/// The three-character name of a model kind index 0 to 14 ("SM ", "XXX"); "XXX" outside them.
std::string NazevModeloveDreviny(int index);
/// The model kind of a growth-table group: 0 → SM, 1 → BO, 2 → BK, 3 → DB, 4 (and anything else) → XXX.
int DrevinaSkupiny(int skupina);
/// True for the conifers SM, BO, MD, JD and DG.
bool JeJehlicnan(std::string_view zkratka);

/// A volume over bark converted to under bark (0.90909 for conifers, 0.86956 otherwise), rounded half to even.
std::int32_t BezKuryCele(std::int32_t objem, std::string_view zkratka);
/// The same without rounding.
double BezKury(std::string_view zkratka, double objem);
/// A volume under bark converted back to over bark, rounded half to even.
std::int32_t SKurouCele(std::int32_t objem, std::string_view zkratka);

/// The alias table as pairs, for checks of its contents.
struct AliasDreviny
{
    std::string_view zdroj;
    std::string_view cil;
};
inline constexpr int kPocetAliasu = 120;
const AliasDreviny* AliasyDrevin();

/// One row of the table of abbreviations: the abbreviation padded to three characters, its model kind, its group.
struct RadekDreviny
{
    std::string_view zkratka;
    int modelova = kNeznamaDrevina;
    int skupina = 4;
};
inline constexpr int kPocetRadkuDrevin = 84;
const RadekDreviny* TabulkaDrevin();

} // namespace forest
