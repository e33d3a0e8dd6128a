#pragma once

class TLesniCelek;
class TOddeleni;

namespace forest_forms {

/**
 * Brings the compartment of that number of a forest unit into memory, read from the unit's source when another one
 * is there (the sources read their compartments one after another, so from the first until that one comes), and
 * makes it current (the compartment in memory stays current when the source has none of that number). What the compartment that leaves memory held and was not written to the source is lost: the
 * caller asks first. Answers the compartment, or null when the source has none of that number.
 */
TOddeleni* NactiOddeleni(TLesniCelek& celek, int cislo);

} // namespace forest_forms
