/*
 * Carries code lists between the tables of a Rur98 set and the code sets of a forest unit, in both
 * directions. Reading walks a table under a guard that restores its open state, makes one element
 * per row and sets its properties by name. Writing empties a table under exclusive access, appends
 * a row per element and opens the table shared again, so an empty set must never reach that step.
 * Management sets and protected forests take their columns from the plan's attribute table both
 * ways, while the other lists name theirs here. MZD rules are expanded after reading and collapsed
 * again before writing.
 */
#include "forest/sources/Rur98CodeLists.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TCiselMevra.h"
#include "forest/sources/TOvr98.h"
#include "kernel/ErrorSentence.h"
#include "kernel/LookupMarker.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <set>
#include <utility>
#include <vector>

namespace forest_sources {

namespace {

using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

/// Opens a table of the module for one reading and leaves it as it was found afterwards: the code-list store may
/// be reading the same table.
class Cteni
{
public:
    // The state before opening decides what the destructor does. Only open or closed is restored,
    // not the row: a table that was already open is left where the reading loop stopped.
    explicit Cteni(Table& table) : m_table(table), m_byloOtevreno(table.Active())
    {
        // A table that is already open is not opened again, but it is still rewound, since its
        // other reader may have left it on any row.
        if (!m_byloOtevreno)
            m_table.Open();
        m_table.First();
    }
    ~Cteni()
    {
        if (!m_byloOtevreno)
            m_table.Close();
    }
    // A copy would close the table a second time, possibly while the first guard's loop is still
    // reading.
    Cteni(const Cteni&) = delete;
    Cteni& operator=(const Cteni&) = delete;

private:
    Table& m_table;
    bool m_byloOtevreno;
};

// For columns that must exist: a missing one raises the table layer's error. Optional columns go
// through TextIfPresent or a FindField check first.
std::string Text(Table& table, const char* field)
{
    return table.FieldByName(field).AsString();
}

// Gives a numeric column as plain digits, so that a code such as 45 becomes "45" both in the
// element's name and in its property.
std::string Whole(Table& table, const char* field)
{
    return std::to_string(table.FieldByName(field).AsInteger());
}

std::string TextIfPresent(Table& table, const char* field)
{
    platform::db::Field* column = table.FindField(field);
    return column == nullptr ? std::string() : column->AsString();
}

// Only spaces are trimmed, so a text of spaces counts as blank just like an empty one.
bool Blank(std::string_view text)
{
    return platform::Trim(text, " ").empty();
}

/// A new element of the set named by `name`; the set's element class decides what it is.
TElement& NovyPrvek(TLesniMnozina& set, const std::string& name)
{
    // The set makes the element and keeps it as its current one, which is why it is fetched from
    // the set straight afterwards. Callers fill it through the reference and do not free it.
    set.SetNovyPrvekVzdy(name);
    TElement* element = set.GetAktualniPrvek();
    if (element == nullptr)
        throw std::runtime_error("The set " + set.GetName() + " made no element " + name);
    return *element;
}

void Nastav(TElement& element, const char* property, const std::string& value)
{
    element.SetPropertyStringByName(property, value);
}

/// A property of a code set's element as the table takes it: a look-up's marker (a name whose code its list
/// lacks) goes in as no value, never as the name.
std::string Vlastnost(TElement& element, const char* property)
{
    std::string value = element.GetPropertyStringByName(property);
    return kernel::IsLookupMarker(value) ? std::string() : value;
}

// Fills only an empty set, so managers that are already there are neither doubled nor changed.
void NactiOLH(TOLHMN& set, Table& table)
{
    if (set.ElementsCount() > 0)
        return;
    Cteni cteni(table);
    // The licence column goes by two names; CIS_LIC wins when both exist. With neither, the
    // pointer stays null and the licence property is not touched.
    const char* licence = table.FindField("CIS_LIC") ? "CIS_LIC" : table.FindField("OLH_LIC") ? "OLH_LIC" : nullptr;
    for (; !table.Eof(); table.Next())
    {
        // The saver keeps the manager's own code in ICO_RC and a row number in KOD.
        std::string kod = TextIfPresent(table, "ICO_RC");
        // A table without ICO_RC gives an empty text here and so falls back to KOD as well. With
        // ICO_RC "123" and KOD "0" the manager's code is "123"; with ICO_RC blank it is "0".
        if (Blank(kod))
            kod = Text(table, "KOD");
        TElement& olh = NovyPrvek(set, kod);
        Nastav(olh, "KOD", kod);
        Nastav(olh, "JMENO", Text(table, "POPIS"));
        if (licence != nullptr)
            Nastav(olh, "CIS_LIC", Text(table, licence));
        if (table.FindField("OKR_URAD") != nullptr)
            Nastav(olh, "OKR_URAD", Text(table, "OKR_URAD"));
    }
}

/// Sets every property the plan's table names a column of the table's current row for: whole numbers for integer
/// properties, the text as it is for the others.
void NactiPodlePopisu(TElement& prvek, Table& table, forest::plan::ElementKind kind)
{
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
    {
        // An attribute without a Rur98 column or without a property has nothing to copy.
        // UlozPodlePopisu skips by the same test, so the columns read and the columns rewritten
        // stay the same.
        if (row->rur98.empty() || row->property.empty())
            continue;
        const std::string column(forest::plan::ColumnOf(row->rur98));
        Nastav(prvek, row->property.c_str(),
               row->type == forest::plan::ValueType::Integer ? Whole(table, column.c_str())
                                                              : Text(table, column.c_str()));
    }
}

// The check for an empty set sits here, so both NactiCiselMevra_DB98 and
// NactiHospodarskeSoubory_DB98 may call this without testing the set themselves.
void NactiHS(TCisHsMN& set, Table& table)
{
    if (set.ElementsCount() > 0)
        return;
    Cteni cteni(table);
    if (table.FindField("SEST_DTO") == nullptr)
    {
        // The column is added while the table is closed, and the table is reopened and rewound
        // whether or not that worked. The guard noted the open state before this, so its
        // destructor still restores the right one.
        table.Close();
        try
        {
            table.AddFields({{"SEST_DTO", FieldType::ftString, 2}});
        }
        catch (const std::exception&)
        {
            // The read of SEST_DTO below reports the missing column.
        }
        table.Open();
        table.First();
    }
    for (; !table.Eof(); table.Next())
    {
        const std::string cislo = Whole(table, "CISLO_HS");
        NactiPodlePopisu(NovyPrvek(set, cislo), table, forest::plan::ElementKind::ManagementSet);
    }
}

/// The site types of an MZD row as "$"-joined codes, without a closing "X" of the list.
std::string VycistiLT(std::string_view lt)
{
    // Blanks are replaced first and commas second, so both separators end up as "$". For example
    // "3K 4K,X" becomes "3K$4K,X", then "3K$4K$X", and the cut below leaves "3K$4K". A text that
    // is only "X" has no "$" before it and stays.
    std::string result = NahradZnak(',', NahradMezery(lt, "$"), "$");
    if (result.size() >= 2 && result.compare(result.size() - 2, 2, "$X") == 0)
        result.resize(result.size() - 2);
    return result;
}

void NactiMZD(TMZDHospSoubMN& set, Table& table)
{
    {
        // The inner block ends the guard, so the table is back in its former state before Rozvin
        // works on the set.
        Cteni cteni(table);
        for (; !table.Eof(); table.Next())
        {
            const std::string cislo = Whole(table, "Cislo_HS");
            const std::string mzd = Whole(table, "MZD");
            // The element's name joins both numbers, for example "45 - 25", while the two
            // properties keep them apart for SbalMZD to group by.
            TElement& rule = NovyPrvek(set, cislo + " - " + mzd);
            Nastav(rule, "CISLO_HS", cislo);
            Nastav(rule, "MZD", mzd);
            // The first species starts the list without a separator and later ones are added only
            // when filled in. With "SM" in MEL_DR1, a blank MEL_DR2 and "BK" in MEL_DR3 the result
            // is "SM$BK".
            std::string dreviny = Text(table, "MEL_DR1");
            for (int i = 2; i <= 10; ++i)
            {
                const std::string drevina = Text(table, ("MEL_DR" + std::to_string(i)).c_str());
                if (!Blank(drevina))
                    dreviny += "$" + drevina;
            }
            Nastav(rule, "DR_ZKR", dreviny);
            Nastav(rule, "LT_SLT", VycistiLT(Text(table, "LT")));
        }
    }
    // Expansion runs once over the whole set, after the last row. Until then one element stands
    // for a whole table row with its joined species and site types.
    set.Rozvin();
}

/// The MZD rules as the set's table keeps them: the rules of one management set, MZD and site type in one row of
/// up to ten species, in the order the rules come, a row of more than ten species continued in the next.
std::vector<RadekMZD> SbalMZD(TMZDHospSoubMN& set)
{
    std::vector<RadekMZD> rows;
    // Maps each key of management set, MZD and site type to the indices of its rows. Indices are
    // kept rather than pointers because rows grows and may move its elements.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::size_t>> byKey;
    for (int i = 0; i < set.ElementsCount(); ++i)
    {
        TElement& rule = *set.Get(i);
        const std::string species(platform::Trim(Vlastnost(rule, "DR_ZKR"), " "));
        const std::string cislo = Vlastnost(rule, "CISLO_HS");
        const std::string mzd = Vlastnost(rule, "MZD");
        const std::string lt(platform::Trim(Vlastnost(rule, "LT_SLT"), " "));
        std::vector<std::size_t>& own = byKey[{cislo, mzd, lt}];
        // All rows of the key are searched, not just the last, so a species already placed in a
        // full row is not repeated in its continuation.
        const bool known = std::any_of(own.begin(), own.end(), [&](std::size_t at) {
            const std::vector<std::string>& held = rows[at].dreviny;
            return std::find(held.begin(), held.end(), species) != held.end();
        });
        if (known || species.empty())
            continue;
        // A row is opened only when a species needs it, so no row is ever without species. Twelve
        // different species under one key fill a first row with ten; the eleventh finds it full
        // and opens a second, which ends with two.
        if (own.empty() || rows[own.back()].dreviny.size() == kDrevinVRadkuMZD)
        {
            own.push_back(rows.size());
            rows.push_back({cislo, mzd, lt, {}});
        }
        rows[own.back()].dreviny.push_back(species);
    }
    return rows;
}

/// Reads the special-purpose forests; with `sNenim`, the row "Není SCHU" is added when the table has no code 0.
void NactiSCHU(TCisSCHUMN& set, Table& table, bool sNenim = true)
{
    {
        Cteni cteni(table);
        for (; !table.Eof(); table.Next())
        {
            const std::string kod = Whole(table, "SCHU_KOD");
            const std::string nazev = Text(table, "SCHU_NAZEV");
            NactiPodlePopisu(NovyPrvek(set, kod + " - " + nazev), table, forest::plan::ElementKind::ProtectedForest);
        }
    }
    // The test looks at the set, not the table, so an element with code 0 that was there before
    // the reading also keeps the extra row out.
    if (!sNenim || set.ExistujePrvek("SCHU_KOD", "0"))
        return;
    // The name follows the "code - name" pattern of the elements read above.
    TElement& zadne = NovyPrvek(set, "0 - Není SCHU");
    Nastav(zadne, "SCHU_KOD", "0");
    Nastav(zadne, "SCHU_NAZEV", "Není SCHU");
    Nastav(zadne, "SCHU_SML", "Není");
    Nastav(zadne, "SCHU_POPIS", "Plocha není součástí žádného smluvně chráněného území");
}

// Appends without looking at what the set already holds; a caller that must not add to a filled
// set checks that first, as NactiOrganizacniUrovne_DB98 does.
void NactiOrgUr(TOrgUrMN& set, Table& table)
{
    Cteni cteni(table);
    for (; !table.Eof(); table.Next())
    {
        const std::string kod = Text(table, "KOD");
        const std::string popis = Text(table, "POPIS");
        TElement& uroven = NovyPrvek(set, kod + " - " + popis);
        Nastav(uroven, "Kod", kod);
        Nastav(uroven, "Popis", popis);
    }
}

// The path comes from SouborVAdresari, which finds the file without regard to letter case, so the
// spelling given by the callers need not match the one on disk.
bool SouborExistuje(const std::string& folder, std::string_view file)
{
    return std::filesystem::exists(forest::SouborVAdresari(folder, file));
}

void NactiProbirky(TProbirkaPhsMN& set, Table& table)
{
    // Column names of the older table layout, in the order of the properties ProcTV1 to ProcTV19.
    // The order matters because the loop below pairs them by position.
    static const char* const kStare[] = {"Proc06_10", "Proc11_15", "Proc16_20", "Proc21_25", "Proc26_30",
                                         "Proc31_35", "Proc36_40", "Proc41_45", "Proc46_50", "Proc51_55",
                                         "Proc56_60", "Proc61_65", "Proc66_70", "Proc71_75", "Proc76_80",
                                         "Proc81_85", "Proc86_90", "Proc91_95", "Proc96_100"};
    Cteni cteni(table);
    // One column decides the layout for the whole table. For i = 3 the value comes from ProcTV3 in
    // the new layout and from Proc16_20 in the old one, and goes into property ProcTV3 either way.
    const bool nove = table.FindField("ProcTV1") != nullptr;
    for (; !table.Eof(); table.Next())
    {
        const std::string drevina = Text(table, "DREVINA");
        TElement& probirka = NovyPrvek(set, drevina);
        Nastav(probirka, "Drevina", drevina);
        Nastav(probirka, "Podminka", Text(table, "PODMINKA"));
        for (int i = 1; i <= 19; ++i)
        {
            const std::string sloupec = nove ? "ProcTV" + std::to_string(i) : kStare[i - 1];
            // The last three new columns came later; older new-style tables lack them.
            if (nove && i > 16 && table.FindField(sloupec) == nullptr)
                continue;
            Nastav(probirka, ("ProcTV" + std::to_string(i)).c_str(), Whole(table, sloupec.c_str()));
        }
    }
}

/// Empties a table and fills it again, exclusively; the table is shared again afterwards, also after a failure.
void Prepis(Table& table, const std::function<void(Table&)>& fill)
{
    // Shared by the normal and the failing path. The table is closed before the exclusive flag
    // changes, then opened so that the module's other users find it open.
    auto sdilene = [&table] {
        if (table.Active())
            table.Close();
        table.SetExclusive(false);
        table.Open();
    };
    try
    {
        table.Close();
        table.SetExclusive(true);
        table.Open();
        // From here on the old rows are gone. Whatever a fill needs from them has to be read
        // before Prepis is called, as UlozMajetky does with the owner kinds.
        table.EmptyTable();
        fill(table);
    }
    catch (...)
    {
        // An error inside a fill can leave an appended row that was never posted; it is dropped
        // before the table is closed.
        if (table.Active() && table.State() != platform::db::DataSetState::dsBrowse)
            table.Cancel();
        sdilene();
        throw;
    }
    sdilene();
}

/// Appends one row filled by `fill`, posts it and writes it to disk.
void PridejRadek(Table& table, const std::function<void()>& fill)
{
    // If the fill throws, the row stays pending. Cancelling it is left to the caller, either the
    // per-row handler in UlozPodlePopisu or the handler in Prepis.
    table.Append();
    fill();
    table.Post();
    table.FlushBuffers();
}

void Zapis(Table& table, const char* field, const std::string& value)
{
    table.FieldByName(field).SetAsString(value);
}

/// Rewrites a code table from its set, each column from the property the plan's table names for the column.
void UlozPodlePopisu(TLesniMnozina& set, Table& table, forest::plan::ElementKind kind)
{
    Prepis(table, [&set, kind](Table& t) {
        const std::vector<const forest::plan::PlanAttribute*> rows = forest::plan::AttributesOf(kind);
        for (int i = 0; i < set.ElementsCount(); ++i)
        {
            TElement& prvek = *set.Get(i);
            // The handler sits inside the loop so that one bad row does not reach Prepis and end
            // the rewrite. The other savers have no such handler: there the first failing row
            // stops the table.
            try
            {
                PridejRadek(t, [&] {
                    for (const forest::plan::PlanAttribute* row : rows)
                        if (!row->rur98.empty() && !row->property.empty())
                            Zapis(t, std::string(forest::plan::ColumnOf(row->rur98)).c_str(),
                                  Vlastnost(prvek, row->property.c_str()));
                });
            }
            catch (const std::exception&)
            {
                // A row that cannot be written is left out; the others still are.
                if (t.State() != platform::db::DataSetState::dsBrowse)
                    t.Cancel();
            }
        }
    });
}

void UlozMZD(TMZDHospSoubMN& set, Table& table)
{
    // The rules are collapsed before Prepis empties the table, so an error while collapsing leaves
    // the old rows in place.
    const std::vector<RadekMZD> rows = SbalMZD(set);
    Prepis(table, [&rows](Table& t) {
        for (const RadekMZD& row : rows)
            PridejRadek(t, [&] {
                Zapis(t, "Cislo_HS", row.cisloHs);
                // Species go into Mel_dr1 onwards. SbalMZD never puts more than kDrevinVRadkuMZD
                // into a row, so the highest column asked for is Mel_dr10; the constant and the
                // table's columns must change together.
                for (std::size_t i = 0; i < row.dreviny.size(); ++i)
                    Zapis(t, ("Mel_dr" + std::to_string(i + 1)).c_str(), row.dreviny[i]);
                Zapis(t, "MZD", row.mzd);
                // The reader takes blanks and commas for separators of site types: a joined one goes back with
                // commas.
                Zapis(t, "LT", NahradZnak('$', row.lt, ","));
            });
    });
}

void UlozHS(TCisHsMN& set, Table& table)
{
    UlozPodlePopisu(set, table, forest::plan::ElementKind::ManagementSet);
}

// With jenSKodem, elements without a code are left out, as for cadastral territories. Without it
// every element is written and a blank name is replaced by "-".
void UlozKodPopis(TLesniMnozina& set, Table& table, bool jenSKodem)
{
    Prepis(table, [&set, jenSKodem](Table& t) {
        for (int i = 0; i < set.ElementsCount(); ++i)
        {
            TElement& prvek = *set.Get(i);
            if (jenSKodem && Vlastnost(prvek, "Kod").empty())
                continue;
            // The dash is stored in the element itself, so the code set shows it after saving too.
            if (!jenSKodem && Blank(Vlastnost(prvek, "Popis")))
                Nastav(prvek, "Popis", "-");
            PridejRadek(t, [&] {
                Zapis(t, "KOD", Vlastnost(prvek, "Kod"));
                Zapis(t, "POPIS", Vlastnost(prvek, "Popis"));
            });
        }
    });
}

/// Adds the columns of the manager's own code, office and licence when the table lacks them. When they cannot be
/// added the table is open as before and the error says so: the managers' codes and licences would be lost.
void RozsirOLH(Table& table)
{
    // Only the columns that are really missing are collected, so a table that has them all is
    // neither closed nor altered.
    std::vector<FieldDef> chybi;
    for (const FieldDef& field :
         {FieldDef{"ICO_RC", FieldType::ftString, 12}, FieldDef{"OKR_URAD", FieldType::ftString, 4},
          FieldDef{"CIS_LIC", FieldType::ftString, 12}})
        if (table.FindField(field.name) == nullptr)
            chybi.push_back(field);
    if (chybi.empty())
        return;
    table.Close();
    std::string chyba;
    try
    {
        table.AddFields(chybi);
        platform::Notify().ShowInformation("Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC.");
    }
    catch (const std::exception& failure)
    {
        // The error is kept as text and raised only after the table is open again. The throw then
        // keeps UlozOLH from reaching Prepis, which would empty the table.
        chyba = kernel::SayError(failure);
    }
    table.SetExclusive(false);
    table.Open();
    if (!chyba.empty())
        throw platform::db::DbError("Nelze rozšířit tabulku OLH (" + chyba + ")");
}

void UlozOLH(TOLHMN& set, Table& table)
{
    // Must come before Prepis, because the fill writes ICO_RC, OKR_URAD and CIS_LIC for every row.
    RozsirOLH(table);
    Prepis(table, [&set](Table& t) {
        for (int i = 0; i < set.ElementsCount(); ++i)
        {
            TElement& olh = *set.Get(i);
            PridejRadek(t, [&] {
                // KOD gets the position in the set, counted from 0, and the manager's real code
                // goes to ICO_RC, where NactiOLH looks first.
                Zapis(t, "KOD", std::to_string(i));
                Zapis(t, "POPIS", Vlastnost(olh, "JMENO"));
                Zapis(t, "ICO_RC", Vlastnost(olh, "KOD"));
                Zapis(t, "OKR_URAD", Vlastnost(olh, "OKR_URAD"));
                Zapis(t, "CIS_LIC", Vlastnost(olh, "CIS_LIC"));
            });
        }
    });
}

/// The owner kinds the table holds, by owner code; none when it cannot be read.
std::map<std::string, std::string> DruhyMajetku(Table& table)
{
    std::map<std::string, std::string> druhy;
    try
    {
        // The table may be left open here, since Prepis closes it before the rewrite. Keys are
        // trimmed, and UlozMajetky trims the code it looks up in the same way.
        if (!table.Active())
            table.Open();
        for (table.First(); !table.Eof(); table.Next())
            druhy[std::string(platform::Trim(table.FieldByName("MAJ_KOD").AsString(), " "))] =
                table.FieldByName("MAJ_DRUH").AsString();
    }
    catch (const std::exception&)
    {
    }
    return druhy;
}

void UlozMajetky(TmajetkyMN& set, Table& table)
{
    // A unit whose source holds no owner kind (a server's) knows its owners without one: the kind the set had for
    // such an owner stays, never replaced by 0.
    const std::map<std::string, std::string> drivejsi = DruhyMajetku(table);
    Prepis(table, [&set, &drivejsi](Table& t) {
        std::set<std::string> zapsane;
        for (int i = 0; i < set.ElementsCount(); ++i)
        {
            TElement& majetek = *set.Get(i);
            const std::string kod = Vlastnost(majetek, "MAJ_KOD_C");
            // The first element with an owner code wins; later ones with the same code are not
            // written.
            if (!zapsane.insert(kod).second)
                continue;
            std::string druh = Vlastnost(majetek, "MAJ_DRUH_C");
            // An owner whose kind is empty or "0" gets the kind the table held before: with "3"
            // stored earlier, "0" becomes "3". An owner new to the table keeps what the element
            // says.
            if (const auto drive = drivejsi.find(std::string(platform::Trim(kod, " ")));
                (druh.empty() || druh == "0") && drive != drivejsi.end())
                druh = drive->second;
            PridejRadek(t, [&] {
                Zapis(t, "MAJ_KOD", kod);
                Zapis(t, "MAJ_DRUH", druh);
                Zapis(t, "MAJ_NAZ", Vlastnost(majetek, "MAJ_NAZ_C"));
            });
        }
    });
}

// Guards the savers: a null or empty set must not start a rewrite, because Prepis would empty the
// table and have nothing to put back.
bool MaPrvky(const TLesniMnozina* set)
{
    return set != nullptr && set->ElementsCount() > 0;
}

} // namespace

void NastavCiselnik_DB98(tciselnik& ciselnik, TOvr98& modul)
{
    // These tables are members of the module and are passed by address, so the module has to
    // outlive every look-up made through the code-list store.
    const std::pair<const char*, Table*> tabulkyModulu[] = {
        {"Tb_PorPO", &modul.Tb_PorPO},       {"Tb_PorPP", &modul.Tb_PorPP},       {"Tb_PorPR", &modul.Tb_PorPR},
        {"Tb_PorNPP", &modul.Tb_PorNPP},     {"Tb_PorNPR", &modul.Tb_PorNPR},     {"Tb_PorSCHU", &modul.Tb_PorSCHU},
        {"Tb_PorEVL", &modul.Tb_PorEVL},     {"Tb_PorNP", &modul.Tb_PorNP},       {"Tb_PorCHKO", &modul.Tb_PorCHKO},
        {"Tb_PorKtg", &modul.TB_PorKtg},     {"Tb_PorZvl", &modul.Tb_PorZvl},     {"Tb_HS", &modul.TB_HS},
        {"Tb_PorKtg1", &modul.TB_porKTG1},   {"Tb_PorZvlSt", &modul.Tb_porZvlSt}, {"tb_Majetky", &modul.TB_Majetky},
        {"tb_Katastry", &modul.TB_KATAStry}, {"tb_OLH", &modul.TB_OLH},           {"Tb_OrgUr1", &modul.TB_OrgUr1},
        {"Tb_OrgUr2", &modul.TB_OrgUr2},     {"Tb_OrgUr3", &modul.Tb_OrgUr3},     {"TB_Mel_Drev", &modul.TB_MEL_DREV},
    };
    for (const auto& [property, table] : tabulkyModulu)
        ciselnik.SetTable(property, table);

    // General lists have no member used here; the module hands each out by its table name, the
    // second text of the pair.
    const std::pair<const char*, const char*> obecne[] = {
        {"Tb_LT", "CIS_LT"},         {"Tb_SLT", "Cis_SLT"},       {"Tb_Ktg", "KATEGORI"},
        {"tb_PLT_LT", "PLT_LT"},     {"tb_nal", "CIS_NALEKomb"},  {"tb_tvar", "TVAR"},
        {"tb_HZ", "ZPUSOB"},         {"tb_ZJZ", "CIS_ZJZ"},       {"tb_ZVL_Stat", "ZVL_STAT"},
        {"tb_Druh_vla", "DRUH_VLA"}, {"Tb_PaOh", "CIS_PAOH"},     {"tb_LeOb98", "CIS_LEOB"},
        {"tb_LeOb99", "CISLOB99"},   {"tb_sdr_por", "SDR_POR"},   {"tb_Druh_poz", "DRUH_POZ"},
        {"tb_Pot_vla", "POT_VLA"},   {"tb_TeTy1", "CIS_TETY"},    {"tb_LDU", "CIS_LDU"},
        {"tb_Kval_P", "KVAL_P"},     {"tb_Duv_tezb", "DUV_TEZB"}, {"tb_Druh_Zal", "DRUH_ZAL"},
        {"tb_Dan", "CIS_DAN"},       {"tb_genKl", "GEN_KLAS"},    {"tb_imise98", "IMISE"},
        {"tb_imise99", "IMISE99"},   {"Tb_puvod", "PUVOD_DR"},    {"tb_posk", "CISPOSK1"},
        {"tb_DrevCis", "CIS_DREV"},  {"TB_Cis_Bezl", "CIS_BEZL"}, {"TB_Cis_Jine", "Cis_jine"},
        {"TB_Zp_TEZBY", "ZP_TEZBY"}, {"TB_ODVOZ_TEZ", "ODV_TEZ"}, {"Tb_RustTab", "RustTab"},
    };
    for (const auto& [property, name] : obecne)
        ciselnik.SetTable(property, &modul.Ciselnik(name));
}

void NactiCiselMevra_DB98(TCiselMevra& sady, TOvr98& modul)
{
    // Most sets are dereferenced directly and must exist in sady; only the management sets and the
    // park directives may be null. The required tables come first, and an error in one of them
    // ends the whole reading.
    NactiOLH(*sady.GetOLHMN(), modul.TB_OLH);
    // A plan folder without exported management sets leaves them nil (TCiselMevra::NactiPHS): nothing to fill.
    if (TCisHsMN* managementSets = sady.GetCisHs())
        NactiHS(*managementSets, modul.TB_HS);
    NactiMZD(*sady.GetMZDHospSoub(), modul.TB_MEL_DREV);
    NactiSCHU(*sady.GetCisSCHU(), modul.Tb_cisSchu);
    NactiOrgUr(*sady.GetOrgUr1(), modul.TB_OrgUr1);
    NactiOrgUr(*sady.GetOrgUr2(), modul.TB_OrgUr2);
    // The optional tables end their step silently on any failure.
    if (SouborExistuje(modul.AdresarPHS(), "ORGUR3.DB"))
    {
        // Elements are added row by row, so those read before a failure stay in the set.
        try
        {
            NactiOrgUr(*sady.GetOrgUr3(), modul.Tb_OrgUr3);
        }
        catch (const std::exception&)
        {
        }
    }
    if (SouborExistuje(modul.AdresarPHS(), "probir.DB"))
    {
        try
        {
            NactiProbirky(*sady.GetProbirkaPhs(), modul.Tb_probir);
        }
        catch (const std::exception&)
        {
        }
    }
    if (SouborExistuje(modul.AdresarPHS(), "ParkRSH.DB"))
        if (TParkRSHMN* smernice = sady.GetParkRSH())
            smernice->NactiZTabulky(modul.Tb_ParkRSH);
}

void NactiOrganizacniUrovne_DB98(TCiselMevra& sady, TOvr98& modul)
{
    // NactiOrgUr has no check for a filled set of its own, so it is made here, for each level
    // separately.
    if (!MaPrvky(sady.GetOrgUr1()))
        NactiOrgUr(*sady.GetOrgUr1(), modul.TB_OrgUr1);
    if (!MaPrvky(sady.GetOrgUr2()))
        NactiOrgUr(*sady.GetOrgUr2(), modul.TB_OrgUr2);
}

void NactiHospodarskeSoubory_DB98(TCiselMevra& sady, TOvr98& modul)
{
    if (TCisHsMN* managementSets = sady.GetCisHs())
        NactiHS(*managementSets, modul.TB_HS);
}

void NactiMZDBezDoplneni_DB98(TCiselMevra& sady, TOvr98& modul)
{
    // NactiMZD appends and then expands the whole set, so it is kept away from a set that already
    // holds rules.
    if (TMZDHospSoubMN* rules = sady.GetMZDHospSoub(); rules && !MaPrvky(rules))
        NactiMZD(*rules, modul.TB_MEL_DREV);
}

std::vector<RadekMZD> SbalMZD(TCiselMevra& sady)
{
    TMZDHospSoubMN* rules = sady.GetMZDHospSoub();
    // A missing set gives an empty result, the same as a set without rules.
    return rules ? SbalMZD(*rules) : std::vector<RadekMZD>();
}

void NactiSCHUBezDoplneni_DB98(TCiselMevra& sady, TOvr98& modul)
{
    // The false keeps out the added row with code 0, so the set holds just what the table does.
    if (!MaPrvky(sady.GetCisSCHU()))
        NactiSCHU(*sady.GetCisSCHU(), modul.Tb_cisSchu, false);
}

// UlozCiselMevra_DB98 does not write the protected forests; a caller that changed them has to call
// this as well.
void UlozSCHU_DB98(TCiselMevra& sady, TOvr98& modul)
{
    if (MaPrvky(sady.GetCisSCHU()))
        UlozPodlePopisu(*sady.GetCisSCHU(), modul.Tb_cisSchu, forest::plan::ElementKind::ProtectedForest);
}

void DoplnNazvyKatastru(TCiselMevra& sady, const std::string& adresarCiselniku)
{
    Table seznam;
    seznam.SetTableName(forest::SouborVAdresari(adresarCiselniku, "KatasCel.DB"));
    seznam.SetReadOnly(true);
    seznam.Open();
    // The search below goes by the code, so the index on Kod has to be chosen before the loop.
    seznam.SetIndexFieldNames("Kod");
    TKodPopisMN& katastry = *sady.GetKatastry();
    for (int i = 0; i < katastry.ElementsCount(); ++i)
    {
        TElement& katastr = *katastry.Get(i);
        const std::string kod(platform::Trim(Vlastnost(katastr, "Kod"), " "));
        // The nearest search can stop on a row with another code or at the end of the table, so
        // the code found is compared in full. If 600 is missing and the search stops on 601, the
        // territory gets "Není v seznamu." and not its neighbour's name.
        seznam.FindNearest({platform::db::Value(kod)});
        const bool nalezen = !seznam.Eof() && platform::Trim(Text(seznam, "Kod"), " ") == kod;
        Nastav(katastr, "Popis", nalezen ? Text(seznam, "POPIS") : "Není v seznamu.");
    }
}

void DoplnNazvyKatastru(TCiselMevra& sady)
{
    DoplnNazvyKatastru(sady, forest::AdresarCiselniku());
}

void UlozCiselMevra_DB98(TCiselMevra& sady, TOvr98& modul)
{
    // Each table is rewritten on its own and only for a filled set. An error leaves this function
    // at once, so the tables further down keep their old rows.
    if (MaPrvky(sady.GetCisHs()))
        UlozHS(*sady.GetCisHs(), modul.TB_HS);
    if (MaPrvky(sady.GetOrgUr1()))
        UlozKodPopis(*sady.GetOrgUr1(), modul.TB_OrgUr1, false);
    if (MaPrvky(sady.GetOrgUr2()))
        UlozKodPopis(*sady.GetOrgUr2(), modul.TB_OrgUr2, false);
    if (MaPrvky(sady.GetOrgUr3()))
        UlozKodPopis(*sady.GetOrgUr3(), modul.Tb_OrgUr3, false);
    if (MaPrvky(sady.GetKatastry()))
        UlozKodPopis(*sady.GetKatastry(), modul.TB_KATAStry, true);
    if (MaPrvky(sady.GetOLHMN()))
        UlozOLH(*sady.GetOLHMN(), modul.TB_OLH);
    if (MaPrvky(sady.GetMajetky()))
        UlozMajetky(*sady.GetMajetky(), modul.TB_Majetky);
    if (MaPrvky(sady.GetMZDHospSoub()))
        UlozMZD(*sady.GetMZDHospSoub(), modul.TB_MEL_DREV);
}

std::string NahradMezery(std::string_view text, std::string_view nahrada)
{
    // Trimming first means no replacement can stand at either end. A run of blanks is only
    // remembered and written once before the next character: "  1K   2K " with "$" gives "1K$2K".
    const std::string_view trimmed = platform::Trim(text, " ");
    std::string result;
    bool mezera = false;
    for (const char c : trimmed)
    {
        if (c == ' ')
        {
            mezera = true;
            continue;
        }
        if (mezera)
            result += nahrada;
        mezera = false;
        result += c;
    }
    return result;
}

// Works character by character and does not merge neighbours, unlike NahradMezery: two adjacent
// characters give two replacements. UlozMZD uses it to turn "1K$2K" into "1K,2K".
std::string NahradZnak(char znak, std::string_view text, std::string_view nahrada)
{
    std::string result;
    for (const char c : text)
    {
        if (c == znak)
            result += nahrada;
        else
            result += c;
    }
    return result;
}

} // namespace forest_sources
