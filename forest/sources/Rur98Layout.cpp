/*
 * Builds, on first use, one constant description of the tables and columns of a Rur98 set, and
 * answers look-ups against it. MakeTables writes the tables down with the small builder Col, then
 * lets the plan's attribute table rename the properties still equal to their column names. Tables
 * keeps the result for the rest of the program, and Table, ColumnOfRow and CounterNames walk it,
 * so the pointers and references they hand out stay valid. Fields turns one layout into field
 * definitions for creating a table. The functions on plan rows go the other way: they start from
 * the plan's attributes and pick those with a column in the set.
 */
#include "forest/sources/Rur98Layout.h"

#include "forest/model/PlanAttributes.h"
#include "forest/sources/TOvr98.h"
#include "platform/Text.h"

#include <cctype>
#include <set>
#include <stdexcept>
#include <utility>

namespace forest_sources::rur98 {

namespace {

using platform::db::FieldDef;
using platform::db::FieldType;

/// A column under construction: the name is also its property until said otherwise, or until the plan's table
/// names the property the column holds (see `PropertiesFromThePlansTable`).
class Col
{
public:
    // The name is copied first because the last statement moves it into the property; moving it
    // earlier would leave one of the two empty. Name and property start out equal, which later
    // marks the property as not yet decided.
    Col(std::string name, ColumnKind kind, int width = 0)
    {
        m_column.name = name;
        m_column.kind = kind;
        m_column.width = width;
        m_column.property = std::move(name);
    }

    // The setters work only on temporaries and return a reference to that same temporary, so a
    // chain must end in the expression that starts it, where the conversion to Column picks it up.
    // An empty property means the column is no property of its own. Saying the column's exact name
    // equals saying nothing, since PropertiesFromThePlansTable compares the two.
    Col&& Prop(std::string property) &&
    {
        m_column.property = std::move(property);
        return std::move(*this);
    }
    Col&& Optional() &&
    {
        m_column.optional = true;
        return std::move(*this);
    }
    // Replaces the whole mask instead of adding to it: Use(kWrite) takes reading away from the
    // default kReadWrite.
    Col&& Use(unsigned use) &&
    {
        m_column.use = use;
        return std::move(*this);
    }
    // Also marks the column optional, whatever the setting of the edition says, so a gated column
    // may be missing even when its edition is on.
    Col&& Gated(Edition edition) &&
    {
        m_column.edition = edition;
        m_column.optional = true;
        return std::move(*this);
    }
    /// The colour column named by the column's name and "_br", or by `colour`.
    Col&& Br(std::string colour = {}) &&
    {
        // An empty argument means the default, so Br("") on LVS gives "LVS_br". Areal relies on
        // this when its caller passes no colour name.
        m_column.colour = colour.empty() ? m_column.name + "_br" : std::move(colour);
        return std::move(*this);
    }
    Col&& In(InLayouts layouts) &&
    {
        m_column.layouts = layouts;
        return std::move(*this);
    }
    // Implicit, so that braced lists of Col expressions can fill a vector of Column. It moves the
    // content out, so a Col is spent after one conversion.
    operator Column() && { return std::move(m_column); }

private:
    Column m_column;
};

// Numbers keep the width 0, and Fields passes no width for them.
Col I(std::string name)
{
    return {std::move(name), ColumnKind::Integer};
}
Col R(std::string name)
{
    return {std::move(name), ColumnKind::Real};
}
// The width counts characters and matters only when Fields describes a table to be made.
Col T(std::string name, int width)
{
    return {std::move(name), ColumnKind::Text, width};
}

// Equal to kCodes at present, but used for names and descriptions, while kCodes serves the
// protection codes and CISLO_TEL; a change to one leaves the other's columns as they are.
constexpr int kGeneral = 40;
constexpr int kCodes = 40;

// ID comes first and the link to the parent second. The note tables depend on that order, because
// they clear the property of the front column and mean ID.
std::vector<Column> Linkage(const char* parentName = "VAZBA")
{
    return {I("ID").Prop("RId"), I(parentName).Prop("Vazba")};
}

// Takes its list by value so that the elements can be moved on. The order of appending is kept,
// and it becomes the order of the fields in a table made from the layout.
void Append(std::vector<Column>& to, std::vector<Column> more)
{
    for (Column& column : more)
        to.push_back(std::move(column));
}

/// The areal columns of groups, non-forest land, other land and other areas. `siteRead` and `siteWritten` say
/// whether the site columns LT, SLT and PLT are read and written in that table, `lvsWritten` whether LVS is
/// written (it is read in all four).
std::vector<Column> Areal(bool siteRead, bool siteWritten, bool lvsWritten, const std::string& lvsColour)
{
    // The mask combines the two flags: read and write give 1 | 2 = 3, written only gives 2 as for
    // JINE_POZ, and neither gives 0 as for OST_POZ.
    const unsigned site = (siteRead ? unsigned{kRead} : 0u) | (siteWritten ? unsigned{kWrite} : 0u);
    std::vector<Column> columns = {
        I("LVS").Optional().Use(lvsWritten ? kReadWrite : kRead).Br(lvsColour),
    };
    // With a mask of 0 the three site columns are left out altogether instead of being listed with
    // no use, so Find("LT") on OST_POZ returns null and Fields makes no such field.
    if (site != 0)
        Append(columns, {
                            T("LT", 10).Optional().Use(site).Br(),
                            T("SLT", 10).Optional().Use(site).Br(),
                            T("PLT", 10).Optional().Use(site).Br(),
                        });
    Append(columns, {
                        T("EVL_KOD", kCodes).Optional().Br(),
                        T("NPP_KOD", kCodes).Optional().Br(),
                        T("NPR_KOD", kCodes).Optional().Br(),
                        I("PO_KOD").Optional().Br(),
                        I("CHKO_KOD").Optional().Br(),
                        I("CHKO_Z_KOD").Optional().Br(),
                        I("NP_KOD").Optional().Br(),
                        I("NP_Z_KOD").Optional().Br(),
                        I("PP_KOD").Optional().Br(),
                        I("PR_KOD").Optional().Br(),
                        I("SCHU_KOD").Optional().Br(),
                        T("MNG_REZIM", 10).Optional().Br(),
                    });
    return columns;
}

/// The columns `BEZLESI`, `JINE_POZ` and `OST_POZ` share, with the table's own prefix ("BZL", "JP", "OST").
std::vector<Column> Land(const std::string& prefix, const std::string& numberProperty)
{
    // With the prefix "BZL" the columns become BZL, BZL_P0, BZL_P, BZL_V and BZL_VYUZ beside the
    // common ones. MAJ_KOD and MAJ_DRUH are written but not read, and their empty property keeps
    // the plan's table from giving them one. Callers pass the prefix as the number's property too,
    // which leaves that column open to the plan's name.
    return {
        I(prefix).Prop(numberProperty).Br(),
        T("MAJ_KOD", 10).Prop("").Use(kWrite).Br(),
        I("MAJ_DRUH").Prop("").Use(kWrite).Br(),
        I("KU_KOD").Br(),
        I("LES_URAD").Br(),
        R(prefix + "_P0").Prop(prefix + "_P0").Br(),
        R(prefix + "_P").Br(),
        R(prefix + "_V").Prop(prefix + "_V").Br(),
        I("KVAL_P").Br(),
        I("POT_VLAST").Br(),
        T(prefix + "_VYUZ", kGeneral).Br(),
        T("SKUPPARC", 20).Br(),
        T("INV_CIS", 20).Br("INV_CIS_BR"),
    };
}

/// True the first time a colour column is named (letter case ignored): two columns may share one.
bool IsNewColour(std::set<std::string>& seen, std::string colour)
{
    // Works on its own copy, so the spelling in the layout stays untouched; "LVS_br" and "LVS_BR"
    // both become "LVS_BR" and count as one. The cast to unsigned char is needed because toupper
    // is undefined for negative char values.
    for (char& c : colour)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return seen.insert(std::move(colour)).second;
}

/// The property of the plan's attribute kept in the column; empty when the plan's table names none.
std::string PlansProperty(const std::string& table, const std::string& column)
{
    // The key is table and column joined by a dot, such as "DREVINA.DR_ZAS_CELK". Several
    // attributes may share a column; the first one with a property decides, and rows without one
    // are passed over.
    for (const forest::plan::PlanAttribute* row : forest::plan::FindByRur98(table + "." + column))
        if (!row->property.empty())
            return row->property;
    return {};
}

/// The property of every column still named as its column takes the property the plan's table gives the
/// column, so that the names of the model and of the set are paired in one place. A property said here stays: a
/// column the loader and saver treat by hand says "none", and the further species of an MZD rule name the first's.
void PropertiesFromThePlansTable(std::vector<TableLayout>& tables)
{
    // The comparison is exact, including letter case. A column KOD with the property "Kod" is
    // therefore taken as decided and left alone, as is one with an empty property. When the plan
    // has no property for a column, the column's own name stays as its property.
    for (TableLayout& table : tables)
        for (Column& column : table.columns)
            if (column.property == column.name)
                if (std::string property = PlansProperty(table.name, column.name); !property.empty())
                    column.property = std::move(property);
}

std::vector<TableLayout> MakeTables()
{
    // The order of the pushes is part of the result: a table must come after its parent, and
    // CounterNames returns the counters in the same order. Each layout is filled by position:
    // name, database, parent, counter, detail order, key, columns.
    std::vector<TableLayout> tables;

    // The root of the data tree, hence no parent, counter or detail order. LHC_KOD_ID and
    // LHP_NEZDAR are only written, so a value found there on reading is not used.
    tables.push_back({"LHC",
                      Database::Data,
                      "",
                      "",
                      "",
                      {},
                      {
                          I("ID").Prop("RId"),
                          I("LHC_KOD"),
                          I("LHC_KOD_ID").Use(kWrite),
                          T("LHC_NAZ", kGeneral),
                          T("LHP_OD", 10),
                          T("LHP_DO", 10),
                          T("Puv_Dat", 10),
                          I("ETAT_TO"),
                          I("ETAT_TV"),
                          I("ETAT"),
                          I("ETAT_TVYB"),
                          T("LHP_Z_OD", 10),
                          T("LHP_Z_DO", 10),
                          T("LHP_Z_RUR", 10),
                          T("LHP_RUR", 10),
                          I("TEZ_PROC"),
                          I("NOR_PAS"),
                          I("LHC_PN_PRO"),
                          I("LHC_IND"),
                          I("LHC_MAX"),
                          T("LHP_LIC", 20).Optional(),
                          T("LHP_Z_LIC", 20).Optional(),
                          I("LHP_NEZDAR").Use(kWrite),
                          R("MVYCH_DO40").Optional(),
                          T("KU_DATUM", 10),
                          I("LHC_IND_TV"),
                          I("LHC_IND_TO"),
                          T("LHO", 1).Optional(),
                      }});

    // The usual shape of a counted child table: the parent's name, a counter, rows ordered by
    // VAZBA, no key, and the two link columns first.
    TableLayout oddeleni{"ODDELENI", Database::Data, "LHC", "ODDELENI", "VAZBA", {}, Linkage()};
    oddeleni.columns.push_back(I("ODD").Br());
    tables.push_back(std::move(oddeleni));

    TableLayout dilec{"DILEC", Database::Data, "ODDELENI", "DILEC", "VAZBA", {}, Linkage()};
    dilec.columns.push_back(T("DIL", 2).Br());
    tables.push_back(std::move(dilec));

    TableLayout porost{"POROST", Database::Data, "DILEC", "POROST", "VAZBA", {}, Linkage()};
    // KATEGORIE is written but never read, and the three ORG_UROVEN columns are used both ways
    // without a property of their own. ZVL_STATUS needs its colour spelled out, because the
    // default would give "ZVL_STATUS_br" and not "ZVL_STATUT_br".
    Append(porost.columns, {
                               T("POR", 1).Br(),
                               T("MAJ_KOD", 10).Br(),
                               I("MAJ_DRUH").Br(),
                               I("KATEGORIE").Prop("").Use(kWrite).Br(),
                               T("PAS_OHR", 10).Br(),
                               T("LES_OBL", 10).Br(),
                               T("LES_PODOBL", 10).Br(),
                               I("KAT_SPEC").Br(),
                               T("ZVL_STATUS", 10).Br("ZVL_STATUT_br"),
                               I("ORG_UROVEN1").Prop("").Br(),
                               I("ORG_UROVEN2").Prop("").Br(),
                               I("ORG_UROVEN3").Prop("").Br(),
                               T("SDR_POR", 10).Br(),
                               T("DRUH_POZ", 10).Br(),
                               T("OLH", 10).Br(),
                               T("Vyb_Les", 10).Gated(Edition::Vyberu),
                               I("BezPrir").Gated(Edition::Vyberu),
                               T("ZONACE", 10).Gated(Edition::Zonace),
                               I("CISLO_ZONY").Gated(Edition::Zonace),
                           });
    tables.push_back(std::move(porost));

    TableLayout porPozn{"POR_POZN", Database::Data, "POROST", "POR_POZN", "VAZBA", {}, Linkage()};
    // The front column is ID from Linkage. Its property is cleared here, so unlike in the other
    // linked tables the row's number is not carried to RId.
    porPozn.columns.front().property = "";
    porPozn.columns.push_back(T("Poznamka", static_cast<int>(kTextPieceLength)).Br());
    tables.push_back(std::move(porPozn));

    TableLayout prekryv{"PREKRYV", Database::Data, "POROST", "PREKRYV", "VAZBA", {}, Linkage()};
    prekryv.columns.push_back(T("KTG_STR", 4).Br());
    tables.push_back(std::move(prekryv));

    // The data module makes ZvlSt itself with real link columns and this key.
    TableLayout zvlSt{"ZvlSt", Database::Data, "POROST", "ZVL_STATUT", "VAZBA", {"VAZBA", "ID"}, {}};
    // Does not use Linkage, which would give integer columns with ID first. Here both links are
    // real, and VAZBA precedes ID to match the key, whose fields lead the table. The counter is
    // ZVL_STATUT, which differs from the table's name.
    Append(zvlSt.columns, {
                              R("VAZBA").Prop("Vazba"),
                              R("ID").Prop("RId"),
                              T("ZVL_STATUT", 4).Br("ZVL_STATUT_BR"),
                              I("IZVL_STAT").Prop("").Use(kWrite).Optional(),
                          });
    tables.push_back(std::move(zvlSt));

    TableLayout ps{"PS", Database::Data, "POROST", "PS", "VAZBA", {}, Linkage()};
    // The gated columns follow three different settings: TypManag is accepted with either of two,
    // its neighbours with PolozkyLokalit or PolozkyZonace alone. All of them are optional through
    // Gated.
    Append(ps.columns, {
                           T("PSK", 3).Br(),
                           I("LES_URAD").Br(),
                           I("KU_KOD").Br(),
                           I("PRIB_VZD").Br(),
                           I("CIL_HS").Optional().Br(),
                           T("HOSP_TVAR", 2).Br(),
                           T("TER_TYP", 10).Br(),
                           T("Terenni_skupina", 10).Br(),
                           I("Uzivatel").Br(),
                           I("HOSP_ZP").Br(),
                           R("PSK_P").Br(),
                           R("PSK_P0").Br(),
                           R("PSK_V").Br(),
                           I("KVAL_P").Br(),
                           I("POT_VLAST").Br(),
                           T("SKUPPARC", 20).Br(),
                           T("DAN", 10).Br(),
                           T("TXTNEPIS", kGeneral).Br(),
                           I("PocCasti"),
                           T("StareOzn", 10).Optional().Br(),
                           T("CISLO_TEL", kCodes).Optional(),
                           T("Face", 10).Gated(Edition::Lokalit),
                           T("BotanLok", 10).Gated(Edition::Lokalit),
                           T("ZoolLok", 10).Gated(Edition::Lokalit),
                           T("StupPrir", 10).Gated(Edition::Lokalit),
                           T("TypManag", 10).Gated(Edition::LokalitOrTypManag),
                           T("PrirStan", 10).Gated(Edition::Zonace),
                           T("Biotop", 10).Gated(Edition::Zonace),
                           T("RSO", 10).Gated(Edition::Zonace),
                           T("Revize", 10).Gated(Edition::Zonace),
                           T("Prioritni", 10).Gated(Edition::Zonace),
                           T("StupPriroz", 10).Gated(Edition::Zonace),
                           T("KodLokDruh", 10).Gated(Edition::Zonace),
                           I("Rok_Sum").Gated(Edition::Zonace),
                       });
    // The group table both reads and writes the site columns and LVS, so the mask for LT, SLT and
    // PLT is 3.
    Append(ps.columns, Areal(true, true, true, "LVS_br"));
    tables.push_back(std::move(ps));

    TableLayout psPozn{"PS_POZN", Database::Data, "PS", "PS_POZN", "VAZBA", {}, Linkage()};
    psPozn.columns.front().property = "";
    psPozn.columns.push_back(T("Poznamka", static_cast<int>(kTextPieceLength)).Br());
    tables.push_back(std::move(psPozn));

    TableLayout etaz{"ETAZ", Database::Data, "PS", "ETAZ", "VAZBA", {}, Linkage()};
    // PODIL_ET, ZAKM_ET and EtVedle exist only in the 2011 layout and ZAKM only in the older one.
    // A look-up of ZAKM must pass Layout::Pre2011, since Find assumes 2011 by default and would
    // return null.
    Append(etaz.columns, {
                             T("ETAZ", 3).Br(),
                             I("HS").Br(),
                             R("ETAZ_PP").Br(),
                             R("ETAZ_PS").Br(),
                             I("PODIL_ET").Br().In(InLayouts::Only2011),
                             I("OBMYTI").Br(),
                             I("OBN_DOBA").Br(),
                             I("POC_OBNOVY").Br(),
                             I("PROC_HS").Use(kWrite).Br(),
                             I("VEK").Br(),
                             I("ZAKM_ET").Br().In(InLayouts::Only2011),
                             I("ZAKM").Br().In(InLayouts::OnlyPre2011),
                             I("Metoda_zjisteni_zasoby").Br(),
                             I("KVAL_HS").Br(),
                             I("Rok_zjisteni_zasoby").Br(),
                             T("MZD", 10).Br(),
                             T("HOSP_TV", 2).Br(),
                             T("EtVedle", 1).Br().In(InLayouts::Only2011),
                             T("TO_ZPUSOB", 10).Br(),
                             R("TBH_P").Optional().Br(),
                             I("ProcentoTBH").Optional().Br(),
                             T("STR_VRS", 10).Gated(Edition::Zonace),
                         });
    tables.push_back(std::move(etaz));

    // Proposal rows of every kind share the table; which columns a kind uses is the loader's and saver's matter.
    TableLayout navrh{"NAVRH", Database::Data, "ETAZ", "NAVRH", "Vazba;N_Druh_vykonu;ID", {}, Linkage()};
    // Apart from the link columns the properties are empty, so the plan's names are not put on
    // these columns; a column's meaning depends on the kind of the row. The detail order sorts the
    // rows of one storey by kind and then by ID.
    Append(navrh.columns, {
                              I("N_Druh_vykonu").Prop("").Br("N_Druh_Vykonu_br"),
                              T("N_Zkratka_Dreviny", 3).Prop("").Br("N_Zkratka_dreviny_br"),
                              R("N_Plocha").Prop("").Br(),
                              T("N_Nalehavost", 2).Prop("").Br(),
                              I("N_Procento").Prop("").Br().Optional(),
                              I("N_ObjemHa").Prop("").Br().Optional(),
                              I("N_Objem").Prop("").Br(),
                              I("Pocet_Zasahu").Prop("").Br(),
                              T("Duvod", 2).Prop("").Br(),
                              T("ZpZadTV", 10).Prop(""),
                              T("STAV_ZPRAC", 2).Prop("").Optional(),
                          });
    tables.push_back(std::move(navrh));

    TableLayout drevina{"DREVINA", Database::Data, "ETAZ", "DREVINA", "VAZBA", {}, Linkage()};
    // METODA_ZJISTENI_PRIRUSTU, DR_CBP, ZPZADZAS, STAV_ZPRAC and the gated columns have no colour
    // column, so Fields lists them alone even when colours are asked for.
    Append(drevina.columns, {
                                T("DR_ZKR", 3).Br(),
                                I("ZAST").Br(),
                                I("TLOUSTKA").Br(),
                                I("VYSKA").Br(),
                                I("BON_A").Br(),
                                I("ZAS_TAB_HA").Br(),
                                I("DR_ZAS_HA").Br(),
                                I("DR_ZAS_CELK").Br(),
                                I("POCET_KMENU").Br(),
                                R("VYCETNI_ZAKLADNA").Br(),
                                T("GEN_KLAS", 2).Br(),
                                T("VYB_STR", 2).Br(),
                                T("PUVOD_DR", 2).Br(),
                                T("IMISE", 3).Br(),
                                I("PROC_SOUS").Br(),
                                T("DR_KVAL", 2).Br(),
                                I("BON_R").Br(),
                                R("Vi").Br(),
                                I("METODA_ZJISTENI_PRIRUSTU"),
                                I("DR_CBP"),
                                R("PLOCHA_DREVINY").Br(),
                                T("ZPZADZAS", 2),
                                I("GEN_PUVOD").Br(),
                                T("GEN_PUVOD_OBLAST", 10).Br(),
                                I("RS_KLON").Br(),
                                I("POC_JEHL").Br(),
                                T("STAV_ZPRAC", 2),
                                I("TVyb").Gated(Edition::Vyberu),
                                I("TL8_16").Gated(Edition::Vyberu),
                                I("TL16_24").Gated(Edition::Vyberu),
                                I("TL24_36").Gated(Edition::Vyberu),
                                I("TL36_52").Gated(Edition::Vyberu),
                                I("TL52_72").Gated(Edition::Vyberu),
                                I("TL72_plus").Gated(Edition::Vyberu),
                            });
    tables.push_back(std::move(drevina));

    // Damage rows take no number from the counter; the key keeps one row per damage kind of a species.
    tables.push_back({"POSKOZ",
                      Database::Data,
                      "DREVINA",
                      "",
                      "VAZBA",
                      {"VAZBA", "Druh_poskozeni"},
                      {
                          I("VAZBA").Prop("Vazba"),
                          I("Druh_poskozeni").Br(),
                          I("Stupen_poskozeni").Br(),
                      }});

    TableLayout bezlesi{"BEZLESI", Database::Data, "POROST", "BEZLESI", "VAZBA", {}, Linkage()};
    Append(bezlesi.columns, Land("BZL", "BZL"));
    Append(bezlesi.columns, {
                                T("BZL_DRUH", 10).Br(),
                                T("CISLO_TEL", kCodes).Optional(),
                            });
    Append(bezlesi.columns, Areal(true, true, true, "LVS_br"));
    tables.push_back(std::move(bezlesi));

    TableLayout jine{"JINE_POZ", Database::Data, "POROST", "JINE_POZ", "VAZBA", {}, Linkage()};
    Append(jine.columns, Land("JP", "JP"));
    Append(jine.columns, {
                             T("JP_DRUH", 10).Br(),
                             T("JP_PUPFL", 10).Br(),
                             T("DRUH_POZ", 10).Br(),
                             T("CISLO_TEL", kCodes).Optional(),
                         });
    // The site columns get the mask 2 here: they are filled on saving, but what stands in them is
    // not read back. LVS is used both ways.
    Append(jine.columns, Areal(false, true, true, "LVS_BR"));
    tables.push_back(std::move(jine));

    TableLayout ostatni{"OST_POZ", Database::Data, "POROST", "OST_POZ", "VAZBA", {}, Linkage()};
    Append(ostatni.columns, Land("OST", "OST"));
    Append(ostatni.columns, {
                                T("DRUH_POZ", 10).Br(),
                                T("VYUZITI", kGeneral).Br(),
                                T("CISLO_TEL", kCodes).Optional(),
                            });
    // The site columns are absent and LVS is only read; the empty colour name falls back to
    // "LVS_br".
    Append(ostatni.columns, Areal(false, false, false, ""));
    tables.push_back(std::move(ostatni));

    // A table named ID that also has a column ID: Table("ID") finds this layout, Find("ID") a
    // column. The key on Tabulka allows one row per name, and neither column feeds the model.
    tables.push_back({"ID",
                      Database::Data,
                      "",
                      "",
                      "",
                      {"Tabulka"},
                      {
                          T("Tabulka", 8).Prop(""),
                          R("ID").Prop(""),
                      }});

    // Code tables of the plan.
    tables.push_back({"TAB_HS",
                      Database::Phs,
                      "",
                      "",
                      "",
                      {},
                      {
                          I("CISLO_HS"),
                          T("NAZEV_HS", kGeneral),
                          I("OBMYTI"),
                          I("OBN_DOBA"),
                          I("POD_MEL_DR"),
                          T("ODVOZ_TEZ", 10),
                          T("SEST_DTO", 2).Optional(),
                      }});
    tables.push_back({"OLH",
                      Database::Phs,
                      "",
                      "",
                      "",
                      {},
                      {
                          T("KOD", 10),
                          T("POPIS", kGeneral),
                          T("CIS_LIC", 12).Optional(),
                          T("ICO_RC", 12).Prop("KOD").Optional(),
                          T("OKR_URAD", 4).Optional(),
                      }});
    // MAJ_DRUH is text here but an integer in POROST and in the land tables, so a value compared
    // between them must be converted.
    tables.push_back({"MAJETKY",
                      Database::Phs,
                      "",
                      "",
                      "",
                      {"MAJ_KOD"},
                      {
                          T("MAJ_KOD", 10),
                          T("MAJ_DRUH", 2),
                          T("MAJ_NAZ", kGeneral),
                      }});
    // Four tables of one shape. The properties "Kod" and "Popis" differ from the column names only
    // in letter case, which is enough to keep the plan's table from replacing them.
    for (const char* name : {"KATASTRY", "ORGUR1", "ORGUR2", "ORGUR3"})
        tables.push_back({name,
                          Database::Phs,
                          "",
                          "",
                          "",
                          {},
                          {
                              T("KOD", 10).Prop("Kod"),
                              T("POPIS", kGeneral).Prop("Popis"),
                          }});
    TableLayout melDrev{"MEL_DREV", Database::Phs, "", "", "", {}, {R("Cislo_HS")}};
    // Makes Mel_dr1 to Mel_dr10, all with the property DR_ZKR. The property therefore does not
    // tell these columns apart; only the name does.
    for (int i = 1; i <= 10; ++i)
        melDrev.columns.push_back(T("Mel_dr" + std::to_string(i), 3).Prop("DR_ZKR"));
    // LT is 80 characters wide here, against 10 in the areal tables, so a value from this column
    // may not fit there.
    Append(melDrev.columns, {I("MZD"), T("LT", 80)});
    tables.push_back(std::move(melDrev));
    tables.push_back({"CisSCHU",
                      Database::Phs,
                      "",
                      "",
                      "",
                      {},
                      {
                          I("SCHU_KOD"),
                          T("SCHU_NAZEV", kGeneral),
                          T("SCHU_SML", kGeneral),
                          T("SCHU_POPIS", 80),
                      }});
    TableLayout probir{"probir",
                       Database::Phs,
                       "",
                       "",
                       "",
                       {},
                       {
                           T("DREVINA", 3).Prop("Drevina"),
                           T("PODMINKA", kGeneral).Prop("Podminka"),
                       }};
    for (int i = 1; i <= 19; ++i)
    {
        // Makes ProcTV1 to ProcTV19, of which 17, 18 and 19 may be missing. The column is a named
        // variable here, so std::move is needed before both the setter and the conversion, which
        // accept only temporaries.
        Col column = I("ProcTV" + std::to_string(i));
        probir.columns.push_back(i > 16 ? std::move(column).Optional() : std::move(column));
    }
    tables.push_back(std::move(probir));

    // The only table kept in the Ciselnik database; the code tables before it belong to Phs.
    tables.push_back({"KatasCel",
                      Database::Ciselnik,
                      "",
                      "",
                      "",
                      {"Kod"},
                      {
                          T("Kod", 10),
                          T("POPIS", kGeneral).Prop("Popis"),
                      }});
    // Must come after the last push: a table added below this call would keep its bare column
    // names as properties.
    PropertiesFromThePlansTable(tables);
    return tables;
}

} // namespace

// Returns the first column that matches the name and exists in the layout. The pointer leads into
// this object's own vector, so it lives as long as the layout and is lost when columns are added;
// for the shared tables that is the whole run.
const Column* TableLayout::Find(std::string_view column, Layout layout) const
{
    for (const Column& candidate : columns)
        if (platform::SameAsciiText(candidate.name, column) && InLayout(candidate, layout))
            return &candidate;
    return nullptr;
}

const std::vector<TableLayout>& Tables()
{
    // Built at the first call and then shared, with the initialisation guarded by the language
    // against concurrent first calls. The plan's attributes are consulted only then. If building
    // throws, nothing is kept and the next call tries again.
    static const std::vector<TableLayout> tables = MakeTables();
    return tables;
}

const TableLayout& Table(std::string_view name)
{
    for (const TableLayout& table : Tables())
        if (platform::SameAsciiText(table.name, name))
            return table;
    // An unknown name is an error here, while ColumnOfRow answers it with null; use that one for
    // names that may lie outside the set.
    throw std::out_of_range("No Rur98 table " + std::string(name));
}

// Reads the settings afresh on each call, so a changed setting takes effect at the next question.
// This tells nothing about whether the column is present in a given file.
bool EditionOn(Edition edition, const TOvr98& modul)
{
    switch (edition)
    {
    case Edition::Always:
        return true;
    case Edition::Zonace:
        return modul.PolozkyZonace;
    case Edition::Vyberu:
        return modul.PolozkyVyberu;
    case Edition::Lokalit:
        return modul.PolozkyLokalit;
    case Edition::LokalitOrTypManag:
        return modul.PolozkyLokalit || modul.PolozkaTypManag;
    }
    // A value outside the enumeration counts as switched off, whereas InLayout lets an unknown
    // value through. A new edition needs its own case above or its columns stay unused.
    return false;
}

bool InLayout(const Column& column, Layout layout)
{
    switch (column.layouts)
    {
    case InLayouts::Both:
        return true;
    case InLayouts::Only2011:
        return layout == Layout::Rur2011;
    case InLayouts::OnlyPre2011:
        return layout == Layout::Pre2011;
    }
    return true;
}

std::vector<FieldDef> Fields(const TableLayout& table, Layout layout, bool withColours)
{
    std::vector<FieldDef> fields;
    // Colour names already listed, so a shared one is not defined twice. Ordinary column names are
    // not entered, so a colour is checked only against other colours.
    std::set<std::string> colours;
    for (const Column& column : table.columns)
    {
        // Skipping comes before the colour is looked at, so an absent column brings no colour
        // either: ETAZ in the older layout gets ZAKM and ZAKM_br but neither PODIL_ET nor
        // PODIL_ET_br. Optional, gated and write-only columns are all listed, since only the
        // layout is tested.
        if (!InLayout(column, layout))
            continue;
        switch (column.kind)
        {
        case ColumnKind::Integer:
            fields.push_back({column.name, FieldType::ftInteger});
            break;
        case ColumnKind::Real:
            fields.push_back({column.name, FieldType::ftFloat});
            break;
        case ColumnKind::Text:
            fields.push_back({column.name, FieldType::ftString, column.width});
            break;
        }
        // IsNewColour must stay last in the condition: it records the name as it tests it, and an
        // empty name has to be stopped before that.
        if (withColours && !column.colour.empty() && IsNewColour(colours, column.colour))
            fields.push_back({column.colour, FieldType::ftSmallint});
    }
    return fields;
}

std::string ColumnOfProperty(forest::plan::ElementKind kind, std::string_view property)
{
    // A missing row and a row without a Rur98 column end the same way, with the property returned
    // unchanged, so the caller cannot tell from the result whether the plan knew it. Only the
    // column part is returned, without the table.
    const forest::plan::PlanAttribute* row = forest::plan::FindByProperty(kind, property);
    return row != nullptr && !row->rur98.empty() ? std::string(forest::plan::ColumnOf(row->rur98))
                                                 : std::string(property);
}

// Keeps the order of AttributesOf, which UnitHeaderRows needs for its split. Both names are
// non-empty in the rows returned, so callers can take them apart without testing. The pointers
// refer to the plan's own rows.
std::vector<const forest::plan::PlanAttribute*> RowsWithColumn(forest::plan::ElementKind kind)
{
    std::vector<const forest::plan::PlanAttribute*> rows;
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
        if (!row->rur98.empty() && !row->property.empty())
            rows.push_back(row);
    return rows;
}

// Walks the tables itself instead of calling Table, which would throw for a table outside the set.
// The column is sought in the 2011 layout, so a row naming ETAZ.ZAKM gives null.
const Column* ColumnOfRow(const forest::plan::PlanAttribute& row)
{
    for (const TableLayout& table : Tables())
        if (platform::SameAsciiText(table.name, forest::plan::TableOf(row.rur98)))
            return table.Find(forest::plan::ColumnOf(row.rur98));
    return nullptr;
}

HeaderRows UnitHeaderRows()
{
    HeaderRows rows;
    // The first of the header's numbers; the columns after it came with later editions of the set.
    const forest::plan::PlanAttribute* first = forest::plan::FindByProperty(forest::plan::ElementKind::Unit, "ETAT_TO");
    // Turns true at the ETAT_TO row and stays so, which puts that row and all after it into the
    // second list: rows X, ETAT_TO, Y give always {X} and later {ETAT_TO, Y}. If ETAT_TO is not
    // among the rows, everything lands in always.
    bool later = false;
    for (const forest::plan::PlanAttribute* row : RowsWithColumn(forest::plan::ElementKind::Unit))
    {
        // Compares addresses, not names, which works as long as both look-ups return pointers to
        // the same stored rows.
        later = later || row == first;
        (later ? rows.later : rows.always).push_back(row);
    }
    return rows;
}

std::vector<const forest::plan::PlanAttribute*> SpeciesProposalRows(bool felling)
{
    const std::string_view own = forest::plan::Rur98Table(forest::plan::ElementKind::Species);
    // The mark is matched with letter case, either with an underscore at the start of the property
    // or bare at its end.
    const std::string mark = felling ? "TO" : "TV";
    std::vector<const forest::plan::PlanAttribute*> rows;
    for (const forest::plan::PlanAttribute* row : RowsWithColumn(forest::plan::ElementKind::Species))
    {
        const std::string& property = row->property;
        // For the mark "TV", "DR_TV" matches by its end (length 5, compared from position 3) and
        // "TV_STAV_ZPRAC" would match by its start. A property that is just "TV" matches neither
        // way. The length test also keeps the subtraction from wrapping below zero for short
        // names.
        const bool names = property.rfind(mark + "_", 0) == 0 ||
                           (property.size() > mark.size() &&
                            property.compare(property.size() - mark.size(), mark.size(), mark) == 0);
        // The name alone is not enough: a row kept in the species' own table is a value of the
        // species itself, even if its property carries the mark, and is left out.
        if (names && !platform::SameAsciiText(forest::plan::TableOf(row->rur98), own))
            rows.push_back(row);
    }
    return rows;
}

// Returns counter names, not table names, so ZvlSt appears as "ZVL_STATUT". LHC, POSKOZ, the table
// ID and the code tables have no counter and are passed over; a new table joins the list by being
// given one in MakeTables.
std::vector<std::string> CounterNames()
{
    std::vector<std::string> names;
    for (const TableLayout& table : Tables())
        if (!table.counter.empty())
            names.push_back(table.counter);
    return names;
}

} // namespace forest_sources::rur98
