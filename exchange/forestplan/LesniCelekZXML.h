#pragma once

#include "exchange/forestplan/LhcXmlTokenizer.h"
#include "kernel/TElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TLesniCelek;

namespace forest_sources {
class TOvr98;
class TableSetSaving;
} // namespace forest_sources

/**
 * The descriptive elements of a forest-plan XML turned into a forest unit: one builder per element, each taking
 * the element's attributes and the unit, and the preparing and finishing of a unit that is stored compartment by
 * compartment in a Rur98 table set (the unit keeps one compartment in memory; each is saved when the next ODD
 * begins).
 *
 * Each builder creates its object, names it, adds it to the set of the current parent (which makes it current) and
 * fills it through the published properties (forest::NactiVlastnostiZXML). A value refused or a failure
 * while filling is shown with the element's full designation and reading goes on with the object as filled so far;
 * the builder answers how many failures it showed, so that the reading as a whole answers an error.
 */
namespace forestplan {

/** One element as read: its tag and attributes; look-ups by name ignore case. */
class XmlElement
{
public:
    XmlElement(std::string tag, std::vector<XmlAttribute> attributes)
        : m_tag(std::move(tag)), m_attributes(std::move(attributes))
    {
    }

    const std::string& Tag() const { return m_tag; }
    const std::vector<XmlAttribute>& Attributes() const { return m_attributes; }
    bool Has(std::string_view name) const;
    /// The value of the first attribute of that name; empty when there is none.
    std::string Value(std::string_view name) const;
    /// The value as an integer; 0 when absent or no number (for codes whose 0 is the default look).
    std::int32_t Integer(std::string_view name) const;
    /// The value as a whole number of 32 bits (blanks around it, a sign); 0 when absent or blank. False for a value
    /// that is no such number, which a reader must not take for 0.
    bool WholeNumber(std::string_view name, std::int32_t& value) const;
    /// The value as a number with a decimal point or comma; 0 when absent or no number.
    double Number(std::string_view name) const;
    /// "name=value" items in file order.
    std::vector<std::string> Items() const;
    /// Renames the element and the attributes of name `from` (any case).
    void Rename(const std::string& tag, std::string_view from, const std::string& to);

private:
    std::string m_tag;
    std::vector<XmlAttribute> m_attributes;
};

/**
 * A forest unit prepared for reading with the Rur98 data module it is stored through. The module writes into
 * copies of the set's tables (`ukladani`): the set shows the unit read only when it is finished whole, and keeps
 * its previous unit when reading or saving fails or the unit is dropped unfinished.
 */
struct PripravenyCelek
{
    kernel::ElementPtr<TLesniCelek> celek;
    std::unique_ptr<forest_sources::TOvr98> modul;
    /// Freed before the module, which it points back at the set.
    std::unique_ptr<forest_sources::TableSetSaving> ukladani;

    PripravenyCelek();
    ~PripravenyCelek();
};

/**
 * A new forest unit for the Rur98 set in `folder` (asked for when empty), its compartments and the set's data
 * tables emptied (asking first when the set holds compartments); null when the folder holds no Rur98 set.
 * `programFolder` is where the data module finds the program's code lists.
 */
std::unique_ptr<PripravenyCelek> PripravLesniCelek(const std::string& folder, const std::string& programFolder);

/// Saves the current compartment (an empty one when there is none), the header, the cadastral names and the code
/// sets, and makes them the set's; the unit is freed by the caller. A save that fails (also one whose earlier
/// compartment failed) is reported and leaves the set as it was; false then.
bool UkonciLesniCelek(PripravenyCelek& unit);

// The builders, each answering the count of failures it showed; `modul` (may be null: nothing is saved) stores the
// header and the compartments.
int NactiLHCzXML(const XmlElement& element, TLesniCelek& unit, forest_sources::TOvr98* modul);
int NactiOddeleniZXML(const XmlElement& element, TLesniCelek& unit, forest_sources::TOvr98* modul);
int NactiDilecZXML(const XmlElement& element, TLesniCelek& unit);
int NactiPorostZXML(const XmlElement& element, TLesniCelek& unit);
int NactiKategoriiZXML(const XmlElement& element, TLesniCelek& unit);
int NactiSkupinuZXML(const XmlElement& element, TLesniCelek& unit);
int NactiBezlesiZXML(const XmlElement& element, TLesniCelek& unit);
int NactiJinyPozemekZXML(const XmlElement& element, TLesniCelek& unit);
int NactiOstatniZXML(const XmlElement& element, TLesniCelek& unit);
int NactiEtazZXML(const XmlElement& element, TLesniCelek& unit);
int NactiDrevinuZXML(const XmlElement& element, TLesniCelek& unit);
int NactiZalesneniZXML(const XmlElement& element, TLesniCelek& unit);
/// A damage record of the current species, named by POSKOZ_D.
int NactiPoskozeniZXML(const XmlElement& element, TLesniCelek& unit);
/// A unit of organisation level 1 or 2 (OU1, OU2: Kod, Popis) into the unit's code sets, where the set saves it; a
/// code the level already holds keeps its own text, and a row without a code is left out.
void NactiOrganizacniUrovenZXML(const XmlElement& element, TLesniCelek& unit, int level);
/// Writes the attribute's value into a property of `row` (its name stands in the message). A value the property
/// refuses (a number that is no number) is shown as the values of the unit's elements are and answers 1, so that the
/// reading fails as a whole instead of keeping a 0 the file never held; 0 otherwise, also without that property.
int NastavZXML(TElement& row, const std::string& property, const XmlElement& element, const std::string& attribute,
               const std::string& value);
/// A management set (HS) into the unit's code sets, where the set saves it, each attribute into the property the
/// plan's table names; a number the sets already hold keeps its own row, and a row without a number is left out.
/// Each value a property refuses is shown; answers how many were, so that the reading can fail as a whole.
int NactiHospodarskySouborZXML(const XmlElement& element, TLesniCelek& unit);
/// An MZD rule (MZD: CISLO_HS, MZD, DR_ZKR, LT_SLT) into the unit's code sets, one rule for each species and site
/// type the row joins with "$"; a rule the sets already hold for the management set, species and site type keeps
/// its own MZD, and a row without a management set or species is left out. Answers the values refused, as above.
int NactiMZDzXML(const XmlElement& element, TLesniCelek& unit);
/// A special-purpose forest (SCHU) into the unit's code sets in the same way, named by its code.
int NactiSCHUzXML(const XmlElement& element, TLesniCelek& unit);
/// A forest manager (OLH) into the unit's managers in the same way, named by its code: the managers no stand names
/// reach the set's table of them as well.
int NactiOLHzXML(const XmlElement& element, TLesniCelek& unit);

} // namespace forestplan
