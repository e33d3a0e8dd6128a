/*
 * Holds one table that ties the attributes of a forest plan's model to their names in the file and
 * database formats, to their code lists, and to what a trip through the XML does to their values.
 * MakeRows writes the table with the Row builder, which fills in the default tables from kKinds.
 * PlanAttributes builds it on first use and keeps it unchanged for the rest of the run. The
 * finders scan that one table and hand out pointers into it, so callers share its rows and must
 * not free them. ColumnOf and TableOf take the "TABLE.Column" names apart again.
 */
#include "forest/model/PlanAttributes.h"

#include <cctype>
#include <map>
#include <utility>

namespace forest::plan {

namespace {

using K = ElementKind;
using C = RoundTripChange;

// One element kind with its own name, its XML element and its default table in each table-based
// format. An empty string says that the kind has no element or table there. Kinds may share a
// table: the server keeps compartments, sub-compartments and stands in POROST, so a table name
// alone does not lead back to one kind.
struct KindNames
{
    ElementKind kind;
    const char* name;
    const char* xml;
    const char* rur98;
    const char* rur97;
    const char* server;
};

// The tables a kind's rows are kept in when a row names only a column.
constexpr KindNames kKinds[] = {
    {K::Unit, "Unit", "LHC", "LHC", "LHC", "LHC"},
    {K::Compartment, "Compartment", "ODD", "ODDELENI", "ODDELENI", "POROST"},
    {K::SubCompartment, "SubCompartment", "DIL", "DILEC", "DILEC", "POROST"},
    {K::Stand, "Stand", "POR", "POROST", "POROST", "POROST"},
    {K::Category, "Category", "KAT", "PREKRYV", "PREKRYV", "PREKRYV"},
    {K::SpecialStatus, "SpecialStatus", "", "ZvlSt", "", ""},
    {K::StandGroup, "StandGroup", "PSK", "PS", "PS", "POROST_SKUP"},
    {K::Storey, "Storey", "ETZ", "ETAZ", "ETAZ", "ETAZ"},
    {K::Afforestation, "Afforestation", "ZAL", "NAVRH", "NAVRH", "DREV_ZALES"},
    {K::Species, "Species", "DRV", "DREVINA", "DREVINA", "DREVINA"},
    {K::Damage, "Damage", "POS", "POSKOZ", "POSKOZ", "SKODY"},
    {K::NonForest, "NonForest", "BZL", "BEZLESI", "BEZLESI", "BEZLESI"},
    {K::OtherLand, "OtherLand", "JP", "JINE_POZ", "JINE_POZ", "JINE_POZ"},
    {K::OtherArea, "OtherArea", "OP", "OST_POZ", "OST_POZ", ""},
    {K::Manager, "Manager", "OLH", "OLH", "", ""},
    {K::Owner, "Owner", "", "MAJETKY", "", ""},
    {K::ManagementSet, "ManagementSet", "HS", "TAB_HS", "", ""},
    {K::OrganisationLevel1, "OrganisationLevel1", "OU1", "ORGUR1", "", ""},
    {K::OrganisationLevel2, "OrganisationLevel2", "OU2", "ORGUR2", "", ""},
    {K::ProtectedForest, "ProtectedForest", "SCHU", "CisSCHU", "", ""},
    {K::MzdRule, "MzdRule", "MZD", "MEL_DREV", "", ""},
};

// A linear search over the kinds, used both while the rows are built and by the public name
// getters. A new ElementKind needs an entry in kKinds before rows are written for it, because the
// names of those rows are put together from the entry found here.
const KindNames& Names(ElementKind kind)
{
    for (const KindNames& names : kKinds)
        if (names.kind == kind)
            return names;
    // A kind without an entry gets the names of the first one, the forest unit, so the order of
    // kKinds matters at its head. The reference returned is valid in either case and callers do
    // not test it.
    return kKinds[0];
}

/// The formats a row names an attribute in by its property's own name.
enum Formats : unsigned
{
    // The values are single bits, so that a row can combine them with | and leave one out with &
    // ~: kAll & ~kR98 is 31 less 1, which names the attribute in the other four formats. The older
    // plan's items have no bit, since they are given through Lhp alone.
    kR98 = 1,
    kR97 = 2,
    kFst = 4,
    kXml = 8,
    kSrv = 16,
    /// The formats that carry the plan's descriptive data as the XML names it.
    kCommon = kR98 | kFst | kXml,
    // This list and the tests in Row::Name must agree: a new format needs its bit here and a
    // branch there, or its rows stay without a name in it.
    kAll = kR98 | kR97 | kFst | kXml | kSrv
};

/// "TABLE.Column" from a column of the kind's table, a name holding a dot as it is, empty for empty.
std::string Qualified(const char* table, std::string column)
{
    // Three cases keep the name as it is. An empty name means "not in this format" and must not
    // turn into "ETAZ."; a dotted name such as "NAVRH.N_Plocha" points into another table than the
    // kind's own; and a kind without a table in the format has nothing to put in front.
    if (column.empty() || column.find('.') != std::string::npos || *table == '\0')
        return column;
    // For a storey, "VEK" becomes "ETAZ.VEK" here. The finder by Rur98 column compares this full
    // form.
    return std::string(table) + "." + column;
}

// Builds one PlanAttribute in a single expression. The setters can be called on a temporary only
// and pass it on as an rvalue, so a chain such as Row(...).R98(...).Codes(...) works on one object
// to its end, where the conversion moves the finished row out. A later setter replaces what an
// earlier one or the constructor wrote, which is how a row takes the property's name in most
// formats and a different one in a single format.
class Row
{
public:
    // `formats` lists the formats that use the property's own name. With the default 0 the row
    // starts without names and the setters give them one by one. An empty `property` marks a
    // column or XML attribute that the model has no property for; such a row gets its names from
    // Named, R98 or Xml.
    Row(ElementKind kind, std::string property, ValueType type, unsigned formats = 0)
    {
        // The kind has to be set before Name runs, because Name looks up the default tables by it.
        m_row.kind = kind;
        m_row.property = std::move(property);
        m_row.type = type;
        // Takes the name from the member, as the parameter has been moved from by now.
        Name(formats, m_row.property);
    }

    /// Names the attribute `name` in each format of `formats`.
    Row&& Named(unsigned formats, const std::string& name) &&
    {
        // Used where several formats agree on a name that differs from the property: the storey's
        // MZDs is "MZD" in four formats. Formats outside the mask keep the names they had.
        Name(formats, name);
        return std::move(*this);
    }
    Row&& R98(std::string column) &&
    {
        // An undotted column gets the kind's own Rur98 table. On a storey, "ZAKM_ET" becomes
        // "ETAZ.ZAKM_ET", while "NAVRH.N_Plocha" stays as written, since the proposals lie in a
        // table of their own.
        m_row.rur98 = Qualified(Names(m_row.kind).rur98, std::move(column));
        return std::move(*this);
    }
    Row&& R97(std::string column) &&
    {
        // Looked up apart from the Rur98 table, as the two may differ: a special status has the
        // table ZvlSt in Rur98 and none in Rur97.
        m_row.rur97 = Qualified(Names(m_row.kind).rur97, std::move(column));
        return std::move(*this);
    }
    Row&& Lhp(std::string item) &&
    {
        // Stored as written, without a table in front. It may hold several items with blanks
        // between them, such as "D10 D31", so a reader of this field has to split it.
        m_row.lhp160 = std::move(item);
        return std::move(*this);
    }
    Row&& Fst(std::string column) &&
    {
        // A bare column name: this format gets no table prefix, so the kind is needed to tell
        // equal names apart.
        m_row.fst = std::move(column);
        return std::move(*this);
    }
    Row&& Xml(std::string attribute) &&
    {
        // A bare attribute name. The element it belongs to comes from the kind, through
        // XmlElement.
        m_row.xml = std::move(attribute);
        return std::move(*this);
    }
    Row&& Srv(std::string column) &&
    {
        // An empty column clears a server name given earlier and stays empty, whatever the table.
        m_row.server = Qualified(Names(m_row.kind).server, std::move(column));
        return std::move(*this);
    }
    Row&& Codes(std::string list) &&
    {
        m_row.codeList = std::move(list);
        return std::move(*this);
    }
    Row&& Changes(RoundTripChange change, std::string why) &&
    {
        // The kind of change and its explanation are set together, so that a row does not carry
        // one without the other. Passing None with an empty text states that the value survives,
        // which lets one expression serve kinds that differ.
        m_row.change = change;
        m_row.why = std::move(why);
        return std::move(*this);
    }
    // Lets a chain stand directly in a list of PlanAttribute. It moves the row out, so the builder
    // is spent afterwards.
    operator PlanAttribute() && { return std::move(m_row); }

private:
    void Name(unsigned formats, const std::string& name)
    {
        // The table formats get the qualified name and the other two the bare one. With bits kR98
        // and kXml, a storey's "VEK" is stored as "ETAZ.VEK" and "VEK". Fields whose bit is
        // missing are left alone, so the constructor and Named can both write into one row.
        const KindNames& names = Names(m_row.kind);
        if (formats & kR98)
            m_row.rur98 = Qualified(names.rur98, name);
        if (formats & kR97)
            m_row.rur97 = Qualified(names.rur97, name);
        if (formats & kFst)
            m_row.fst = name;
        if (formats & kXml)
            m_row.xml = name;
        if (formats & kSrv)
            m_row.server = Qualified(names.server, name);
    }

    PlanAttribute m_row;
};

constexpr ValueType I = ValueType::Integer;
constexpr ValueType R = ValueType::Real;
constexpr ValueType T = ValueType::Text;
constexpr ValueType L = ValueType::Lines;

// These texts serve as the explanation of many rows. kIntegerZero goes with ZeroForEmpty, and
// kNoXml and kNoRur98 go with Lost; a row with a special reason has its own text.
const char* const kIntegerZero = "written from an integer property, which reads 0 for nothing";
const char* const kNoXml = "the XML has no place for it";
const char* const kNoRur98 = "a Rur98 set has no place for it";

// Adds the rows at the end in their given order. `more` is taken by value so that its rows can be
// moved out. Growing the vector may move the rows already in it, so no pointer to a row may be
// kept while the table is being built.
void Append(std::vector<PlanAttribute>& to, std::vector<PlanAttribute> more)
{
    for (PlanAttribute& row : more)
        to.push_back(std::move(row));
}

/// The site and protection columns a Rur98 set keeps with stand groups and land outside them. Only the stand group
/// carries the site types and the protected areas' codes into the XML.
std::vector<PlanAttribute> Areal(ElementKind kind, bool site)
{
    const bool group = kind == K::StandGroup;
    // The XML bit is present for stand groups alone. Added to kR98, it gives "PS.LT" and the XML
    // attribute "LT" for a group, but just "BEZLESI.LT" for non-forest land, and the change
    // recorded for the row follows the same test.
    const unsigned xml = group ? kXml : 0u;
    // The vegetation zone is lost for stand groups too; only the explanation differs, because a
    // group does have an XML element that could have carried it.
    std::vector<PlanAttribute> rows = {
        Row(kind, "LVS", I, kR98).Changes(C::Lost, group ? "the XML's stand group has no forest vegetation zone"
                                                         : kNoXml),
    };
    // Other areas are called with `site` false and get no site type rows, so a search for LT under
    // that kind finds nothing.
    if (site)
        Append(rows, {
                         Row(kind, "LT", T, kR98 | xml).Codes("CIS_LT").Changes(group ? C::None : C::Lost,
                                                                                 group ? "" : kNoXml),
                         Row(kind, "SLT", T, kR98 | xml).Codes("Cis_SLT").Changes(group ? C::None : C::Lost,
                                                                                  group ? "" : kNoXml),
                         Row(kind, "PLT", T, kR98).Changes(C::Lost, kNoXml),
                     });
    // These three codes are texts and reach the XML from a stand group. The codes in the next loop
    // are integers and are lost for every kind, so moving a code between the two lists changes
    // both its type and what is said about its round trip.
    for (const char* code : {"EVL_KOD", "NPP_KOD", "NPR_KOD"})
        rows.push_back(Row(kind, code, T, kR98 | xml).Changes(group ? C::None : C::Lost, group ? "" : kNoXml));
    for (const char* code : {"PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD", "PP_KOD", "PR_KOD"})
        rows.push_back(Row(kind, code, I, kR98).Changes(C::Lost, kNoXml));
    // Kept out of the loop above because it has a code list, CisSCHU, which the other protection
    // codes are not given.
    rows.push_back(Row(kind, "SCHU_KOD", I, kR98).Codes("CisSCHU").Changes(C::Lost, kNoXml));
    rows.push_back(Row(kind, "MNG_REZIM", T, kR98).Changes(C::Lost, kNoXml));
    return rows;
}

/// The columns non-forest land, other land and other areas share, with the kind's prefix ("BZL", "JP", "OST") and
/// the XML element's own ("BZL", "JP", "OP").
std::vector<PlanAttribute> Land(ElementKind kind, const std::string& prefix, const std::string& xml,
                                const std::string& suffix)
{
    // For other areas the prefix is "OST" and the XML name "OP": the property Plocha is then
    // "OST_POZ.OST_P" in Rur98 and "OP_P" in the XML, while non-forest land has "BEZLESI.BZL_P"
    // and "BZL_P". Other areas have no server table, so their server names are passed as empty; a
    // plain "OST_P" would be stored without a table and look like a real column. The suffix
    // completes the properties of the owner and telephone columns that do not begin with the
    // prefix, such as MAJ_KOD_BZL.
    const char* const owner = "the owner of the land is the owning stand's";
    const char* const noCadastre = "the XML has no cadastral territory for land outside stand groups";
    return {
        Row(kind, prefix, I, kR98 | kR97 | (kind == K::OtherArea ? 0u : unsigned{kFst})).Xml(xml).Srv(kind == K::OtherArea ? "" : prefix),
        Row(kind, "MAJ_KOD_" + suffix, T).R98("MAJ_KOD").Codes("MAJETKY").Changes(C::OwnerOfTheStand, owner),
        Row(kind, "MAJ_DRUH_" + suffix, I).R98("MAJ_DRUH").Codes("DRUH_VLA").Changes(C::OwnerOfTheStand, owner),
        Row(kind, "KU_KOD", I, kR98 | kR97)
            .Srv(kind == K::OtherArea ? "" : "KU_KOD")
            .Codes("KATASTRY")
            .Changes(C::Lost, noCadastre),
        Row(kind, "LLES_URAD", I)
            .R98("LES_URAD")
            .R97("LES_URAD")
            .Srv(kind == K::OtherLand ? "LES_URAD" : "")
            .Codes("CIS_LDU").Changes(C::ZeroForEmpty,
                                                                                            kIntegerZero),
        Row(kind, prefix + "_P0", R, kR98 | kR97 | (kind == K::OtherArea ? 0u : unsigned{kFst})).Xml(xml + "_P0").Srv(kind == K::OtherArea ? "" : prefix + "_P0"),
        Row(kind, "Plocha", R).R98(prefix + "_P").R97(prefix + "_P").Fst(kind == K::OtherArea ? "" : prefix + "_P").Xml(xml + "_P").Srv(
            kind == K::OtherArea ? "" : prefix + "_P"),
        Row(kind, prefix + "_V", R, kR98 | kR97 | (kind == K::OtherArea ? 0u : unsigned{kFst})).Xml(xml + "_V").Srv(kind == K::OtherArea ? "" : prefix + "_V"),
        Row(kind, "KVAL_P", I, kR98).R97("KVAL_P").Srv(kind == K::OtherArea ? "" : "KVAL_P").Codes("KVAL_P").Changes(C::ZeroForEmpty, kIntegerZero),
        Row(kind, "POT_VLAST", I, kR98).R97("POT_VLAST").Codes("POT_VLA").Changes(C::ZeroForEmpty, kIntegerZero),
        Row(kind, prefix + "_VYUZ", T, kR98 | kR97)
            .Fst(kind == K::OtherArea ? "" : prefix + "_VYUZ")
            .Xml(kind == K::OtherArea ? "" : xml + "_VYUZ")
            .Srv(kind == K::OtherArea ? "" : prefix + "_VYUZ")
            .Changes(kind == K::OtherArea ? C::Lost : C::None,
                     kind == K::OtherArea ? "the XML has no use for other areas" : ""),
        Row(kind, "SKUPPARC", T, kR98).R97("SKUPPARC").Changes(C::Lost, kNoXml),
        Row(kind, "INV_CIS", T, kR98).Changes(C::Lost, kNoXml),
        Row(kind, "CISLO_TEL_Lom", I).R98("CISLO_TEL").Changes(C::Lost, kNoXml),
    };
}

// Writes the whole table once. The order of the rows carries meaning: AttributesOf returns them in
// it, and the finders that return one row take the first match, so a second row of a kind with the
// same property or XML name would be hidden behind the earlier one. Rows that several kinds share
// come from Areal and Land, which are called once per kind.
std::vector<PlanAttribute> MakeRows()
{
    // The list is copied into the vector, and the loops and Append calls below extend it. A row
    // with an empty property, such as the unit's LHC_LIC, records a name that exists in a format
    // but has no counterpart in the model; it can be found by its column or XML name but not by
    // property.
    std::vector<PlanAttribute> rows = {
        // The forest unit's header. From the felling cut on, the rows keep the order a Rur98 set's saver writes
        // their columns in: it stops at the first column an older set lacks, so the order decides what such a set
        // gets.
        Row(K::Unit, "LHC_KOD", I, kAll).Lhp("D2 D3 D4 D5"),
        Row(K::Unit, "LHC_NAZ", T, kAll).Lhp("SEZLHC00.LHC_NAZ"),
        Row(K::Unit, "LHP_OD", T, kAll).Lhp("SEZLHC00.LHP_OD"),
        Row(K::Unit, "LHP_DO", T, kAll).Lhp("SEZLHC00.LHP_DO"),
        Row(K::Unit, "PUVOD_DAT", T)
            .R98("Puv_Dat")
            .R97("Puv_Dat")
            .Changes(C::Lost, "the XML's header does not carry it"),
        Row(K::Unit, "ETAT_TO", I, kAll)
            .Changes(C::FellingCutWithThinningIndex, "the felling cut goes out plus the thinning index and less the "
                                                     "general index; the reader adds the general index back, but the "
                                                     "XML's header has no place for the thinning index"),
        Row(K::Unit, "ETAT_TV", I, kR98 | kR97 | kFst | kXml)
            .Srv("ETAT_TC")
            .Changes(C::ThinningCutNetOfIndex, "the thinning cut goes out less the thinning index, which the XML's "
                                               "header has no place for"),
        Row(K::Unit, "ETAT", I, kCommon),
        Row(K::Unit, "ETAT_TVYB", I, kCommon),
        Row(K::Unit, "LHP_Z_OD", T, kCommon),
        Row(K::Unit, "LHP_Z_DO", T, kCommon),
        Row(K::Unit, "LHP_Z_RUR", T, kCommon),
        Row(K::Unit, "LHP_RUR", T, kCommon),
        Row(K::Unit, "TEZ_PROC", I, kCommon),
        Row(K::Unit, "NOR_PAS", I, kCommon).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Unit, "LHC_PN_PRO", I, kCommon).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Unit, "LHC_IND", I, kCommon).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Unit, "LHC_MAX", I, kCommon).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Unit, "LHP_LIC", T, kR98)
            .Changes(C::Lost, "the XML's header names a licence LHC_LIC the model keeps "
                              "no value for"),
        Row(K::Unit, "", T, kFst | kXml)
            .Named(kFst | kXml, "LHC_LIC")
            .Changes(C::Lost, "the model keeps no value of it: a Rur98 set has no place for it"),
        Row(K::Unit, "LHP_Z_LIC", T, kCommon),
        Row(K::Unit, "LHP_NEZDAR", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Unit, "MVYCH_DO40", R, kCommon).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Unit, "VYCH_DO40", R, kXml).Changes(C::Lost, kNoRur98),
        Row(K::Unit, "KU_DATUM", T, kR98).Changes(C::Lost, "the XML's header does not carry it"),
        Row(K::Unit, "LHC_IND_TO", I, kR98).Changes(C::Lost, "the XML's header does not carry it"),
        Row(K::Unit, "LHC_IND_TV", I, kR98).Changes(C::Lost, "the XML's header does not carry it"),
        Row(K::Unit, "LHC_KOD_ID", I, kR98 | kSrv).Changes(C::Lost, kNoXml),
        Row(K::Unit, "LHO", T, kR98).Changes(C::Lost, "the XML's header does not carry it"),

        Row(K::Compartment, "ODD", I, kR98 | kFst | kXml | kSrv).Lhp("D7"),
        Row(K::SubCompartment, "DIL", T, kR98 | kFst | kXml | kSrv).Lhp("D8"),

        // Stands.
        Row(K::Stand, "POR", T, kAll),
        Row(K::Stand, "SDR_POR", T, kR98 | kR97 | kFst | kXml).Codes("SDR_POR"),
        Row(K::Stand, "MAJ_KOD", T, kAll).Lhp("D10 D31").Codes("MAJETKY"),
        Row(K::Stand, "MAJ_NAZ", T, kFst | kXml)
            .Changes(C::Rewritten, "an owner keeps one name, the first stand naming it gives it, and every stand of "
                                   "the owner leaves with that name"),
        Row(K::Stand, "MAJ_DRUH", I, kR98 | kR97 | kFst | kXml).Lhp("D10").Codes("DRUH_VLA"),
        Row(K::Stand, "ORG_UROVEN1", I, kR98)
            .Xml("ORG_UROVEN")
            .Fst("ORG_UROVEN")
            .Srv("OR_UR1_KOD")
            .Lhp("D6")
            .Codes("ORGUR1"),
        Row(K::Stand, "ORG_UROVEN2", I, kR98).Srv("OR_UR2_KOD").Lhp("D64").Codes("ORGUR2").Changes(C::Lost, kNoXml),
        Row(K::Stand, "ORG_UROVEN3", I, kR98).Srv("OR_UR3_KOD").Codes("ORGUR3").Changes(C::Lost, kNoXml),
        Row(K::Stand, "KAT_SPEC", I, kR98 | kR97 | kFst | kXml),
        Row(K::Stand, "PAS_OHR", T, kAll)
            .Lhp("D14")
            .Codes("CIS_PAOH")
            .Changes(C::ZoneDForNone, "a stand without a protection zone goes into the XML with the zone \"D\""),
        Row(K::Stand, "LES_OBL", T, kAll).Codes("CIS_LEOB"),
        Row(K::Stand, "LES_PODOBL", T, kR98 | kXml),
        Row(K::Stand, "ZVL_STATUT", T, kFst | kXml).R98("ZVL_STATUS").R97("ZVL_STATUS").Codes("ZVL_STAT"),
        Row(K::Stand, "OLH_98", T).R98("OLH").R97("OLH").Fst("OLH").Xml("OLH").Srv("OLH").Codes("OLH"),
        Row(K::Stand, "DRUH_POZ", T, kR98 | kR97).Codes("DRUH_POZ").Changes(C::Lost, kNoXml),
        Row(K::Stand, "Vyb_Les", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::Stand, "BezPrir", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Stand, "ZONACE", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::Stand, "CISLO_ZONY", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Stand, "POR_TEXT", L, kFst | kXml | kSrv).R98("POR_POZN.Poznamka").Lhp("TLH"),
        Row(K::Stand, "KATEG_ST", T, kSrv).Lhp("D9"),
        Row(K::Stand, "DRUH_UZIV_ST", I, kSrv).Lhp("D10"),
        Row(K::Stand, "TER_SK_POR_ST", T, kSrv).Lhp("D13"),
        Row(K::Stand, "HIST_ROZD", T, kSrv),
        Row(K::Stand, "HIST_LHC", T, kSrv),
        Row(K::Stand, "HIST_LHPOD", T, kSrv),

        Row(K::Category, "KATEGORIE", T, kFst | kXml | kSrv).R98("KTG_STR").Lhp("D9").Codes("KATEGORI"),
        // Written from the stand's categories (their set's KATEGORIEint), read by no one.
        Row(K::Category, "", I)
            .R98("POROST.KATEGORIE")
            .Changes(C::Rewritten, "the stand's column holds its first category as a number, written from the "
                                   "categories"),
        Row(K::SpecialStatus, "ZVL_STATUT", T, kR98).Codes("ZVL_STAT").Changes(C::Lost, kNoXml),

        // Stand groups.
        Row(K::StandGroup, "PSK", T, kAll)
            .Lhp("D16")
            .Changes(C::DesignationBetweenBlanks, "designations of one character are stored between two blanks"),
        Row(K::StandGroup, "", T)
            .Xml("PSK_ZNACKA")
            .Changes(C::Rewritten, "the writer computes the symbol from the group's storeys"),
        Row(K::StandGroup, "LLES_URAD", I)
            .Named(kAll & ~kR98, "LES_URAD")
            .R98("LES_URAD")
            .Codes("CIS_LDU")
            .Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::StandGroup, "KU_KOD", I, kR98 | kR97 | kFst | kXml).Srv("PS_V_KU.KU_KOD").Codes("KATASTRY"),
        Row(K::StandGroup, "PRIB_VZD", I, kAll).Lhp("D60"),
        Row(K::StandGroup, "CIL_HS", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "HOSP_TVAR", T, kR98 | kR97)
            .Changes(C::Lost, "the XML's stand group has no management form"),
        Row(K::StandGroup, "TER_TYP", T, kAll)
            .Lhp("D38")
            .Codes("CIS_TETY")
            .Changes(C::EmptyForZero, "the terrain type is written as its digits, empty when it has none; a "
                                      "set's \"0\" is no terrain type and comes back empty"),
        Row(K::StandGroup, "Terenni_skupina", T, kR98 | kR97).Lhp("D13").Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "Uzivatel", I, kR98 | kR97).Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "HOSP_ZP", I, kR98 | kR97 | kFst | kXml)
            .Codes("ZPUSOB")
            .Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::StandGroup, "Plocha", R).Named(kAll & ~kR98, "PSK_P").R98("PSK_P").Lhp("D17"),
        Row(K::StandGroup, "PSK_P0", R, kAll).Lhp("D17"),
        Row(K::StandGroup, "PSK_V", R, kAll).Lhp("D17"),
        Row(K::StandGroup, "KVAL_P", I, kAll).Codes("KVAL_P").Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::StandGroup, "POT_VLAST", I, kR98 | kR97)
            .Fst("KAT_PAR_KOD")
            .Xml("KAT_PAR_KOD")
            .Codes("POT_VLA")
            .Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::StandGroup, "SKUPPARC", T, kR98 | kR97).Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "DAN", T, kR98 | kR97 | kFst | kXml).Codes("CIS_DAN"),
        Row(K::StandGroup, "TxtNepis", T).R98("TXTNEPIS").Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "PocetCasti", I).R98("PocCasti").Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "StareOzn", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "CISLO_TEL_XML", I).R98("CISLO_TEL").Changes(C::Lost, kNoXml),
        Row(K::StandGroup, "PSK_TEXT", L, kFst | kXml | kSrv).R98("PS_POZN.Poznamka"),
    };
    // Each name is both the property and the Rur98 column, so "Face" gives "PS.Face". StupPrir and
    // StupPriroz are two separate columns, not a repeated entry.
    for (const char* gated : {"Face", "BotanLok", "ZoolLok", "StupPrir", "TypManag", "Biotop", "RSO", "Revize",
                              "Prioritni", "StupPriroz", "KodLokDruh"})
        rows.push_back(Row(K::StandGroup, gated, T, kR98).Changes(C::Lost, kNoXml));
    // Stands outside the loop because property and column differ: KodPrirStan is kept in
    // "PS.PrirStan".
    rows.push_back(Row(K::StandGroup, "KodPrirStan", T).R98("PrirStan").Changes(C::Lost, kNoXml));
    rows.push_back(Row(K::StandGroup, "Rok_Sum", I, kR98).Changes(C::Lost, kNoXml));
    // Has to come before the loop below, which looks for the LT and SLT rows that this call adds.
    Append(rows, Areal(K::StandGroup, true));
    // The old plan's and the server's site types come with the group.
    for (PlanAttribute& row : rows)
        if (row.kind == K::StandGroup && (row.property == "LT" || row.property == "SLT"))
        {
            // These fields are written directly and not through Row, so nothing puts the table in
            // front and it is spelled out here. For LT the result is "PS.LT", "LT" and
            // "POROST_SKUP.LT". Both properties point to the same old item, D21, so that item does
            // not tell them apart. The Rur98 and XML names set by Areal stay as they are.
            row.rur97 = "PS." + row.property;
            row.lhp160 = "D21";
            row.fst = row.property;
            row.server = "POROST_SKUP." + row.property;
        }

    // Explains the change for the urgency of thinning and felling. The urgency PRO_NAL has the
    // same Rur98 column and code list but no recorded change.
    const char* const urgency = "the XML carries the urgency of thinning and felling as 0 or 1";
    // Shared by the four species volumes: the stock per hectare, the whole stock, and the volumes
    // DR_TV and DR_TO.
    const char* const volume = "volumes go into the XML under bark and back over bark, rounded";
    // Proposals sit on storeys and species in the model but in a table of their own in the sets,
    // so their columns are written with the table. Several properties then share one column:
    // PRO_P, TV_P and TO_P are all "NAVRH.N_Plocha", and the column alone does not say which is
    // meant. Rur97 separates part of them by table: DR_TV is in "NAVRH.N_Objem" and DR_TO in
    // "TEZOB.N_Objem". Afforestation has NAVRH as its default table, so its columns need no
    // prefix.
    Append(rows, {
        // Storeys, with the proposals the model keeps on them.
        Row(K::Storey, "ETAZ", T, kAll)
            .Lhp("D16")
            .Changes(C::DesignationBetweenBlanks, "designations of one character are stored between two blanks"),
        Row(K::Storey, "HS", I, kAll).Lhp("D19 D59").Codes("TAB_HS"),
        Row(K::Storey, "ETAZ_PP", R, kAll).Lhp("D17"),
        Row(K::Storey, "ETAZ_PS", R, kAll).Lhp("D17"),
        Row(K::Storey, "PODIL_ET", I, kR98).Changes(C::WholeGroupShare, "the XML has no storey share; a storey read "
                                                                        "gets the whole group"),
        Row(K::Storey, "OBMYTI", I, kAll).Lhp("D20"),
        Row(K::Storey, "OBN_DOBA", I, kAll).Lhp("D20"),
        Row(K::Storey, "POC_OBNOVY", I, kR98 | kR97 | kFst | kXml).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Storey, "PROC_HS", I, kR98 | kFst).Changes(C::Rewritten, "the felling percentage is computed from "
                                                                       "the storey"),
        Row(K::Storey, "VEK", I, kAll).Lhp("D18"),
        Row(K::Storey, "ZAKM", I, kR97 | kFst | kXml | kSrv).R98("ZAKM_ET").Lhp("D22"),
        Row(K::Storey, "M_Z_ZASOBY", I, kFst | kXml)
            .R98("Metoda_zjisteni_zasoby")
            .R97("Metoda_zjisteni_zasoby")
            .Lhp("D62")
            .Codes("CIS_ZJZ"),
        Row(K::Storey, "KVAL_HS", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Storey, "Rok_zjisteni_zasoby", I, kR98 | kR97).Changes(C::Lost, "the XML has no year of the stock "
                                                                               "survey"),
        Row(K::Storey, "MZDs", T)
            .Named(kR98 | kR97 | kFst | kXml, "MZD")
            .Changes(C::ZeroForEmpty, "a storey that must have an MZD goes into the XML with \"0\" when it has none"),
        Row(K::Storey, "HOSP_TV", T, kAll).Codes("TVAR"),
        Row(K::Storey, "EtVedle", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::Storey, "TO_ZPUSOB", T, kCommon).Codes("ZP_TEZBY"),
        Row(K::Storey, "TBH_P", R, kR98).Changes(C::Lost, kNoXml),
        Row(K::Storey, "ProcentoTBH", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Storey, "STR_VRS", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::Storey, "M_TEZ_PROC", I, kFst | kXml)
            .Changes(C::Rewritten, "a Rur98 set has no place for it: the felling percentage is computed from the "
                                   "storey"),
        Row(K::Storey, "ODVOZ_TEZ", T, kFst | kXml)
            .Changes(C::Rewritten, "a Rur98 set has no place for it: the storey takes its management set's"),
        Row(K::Storey, "PRO_P", R, kFst | kXml | kSrv).Lhp("D47").R98("NAVRH.N_Plocha"),
        Row(K::Storey, "PRO_NAL", T, kFst | kXml | kSrv).Lhp("D46").R98("NAVRH.N_Nalehavost").Codes("CIS_NALE"),
        Row(K::Storey, "PRO_POC", I, kFst | kXml | kSrv).Lhp("D46").R98("NAVRH.Pocet_Zasahu"),
        Row(K::Storey, "TV_P", R, kFst | kXml | kSrv).Lhp("D42").R98("NAVRH.N_Plocha"),
        Row(K::Storey, "TV_NAL", T, kFst | kXml | kSrv)
            .Lhp("D46")
            .R98("NAVRH.N_Nalehavost")
            .Codes("CIS_NALE")
            .Changes(C::UrgencyZeroOrOne, urgency),
        Row(K::Storey, "TV_POC", I, kFst | kXml | kSrv).Lhp("D46").R98("NAVRH.Pocet_Zasahu"),
        Row(K::Storey, "TO_P", R, kFst | kXml | kSrv).Lhp("D39").R98("NAVRH.N_Plocha"),
        Row(K::Storey, "TO_NAL", T, kFst | kXml | kSrv).Lhp("D46")
            .R98("NAVRH.N_Nalehavost")
            .Codes("CIS_NALE")
            .Changes(C::UrgencyZeroOrOne, urgency),
        Row(K::Storey, "TO_DUVOD", T, kFst | kXml | kSrv).R98("NAVRH.Duvod").Codes("DUV_TEZB"),
        Row(K::Storey, "TVYB_P", R, kFst | kXml | kSrv).Changes(C::Lost, kNoRur98),
        Row(K::Storey, "TVYB_NAL", T, kFst | kXml | kSrv).Codes("CIS_NALE").Changes(C::Lost, kNoRur98),
        Row(K::Storey, "ZP_TEZ_ST", I, kSrv).Lhp("D37"),
        Row(K::Storey, "TER_TYP_ST", I, kSrv).Lhp("D38"),
        Row(K::Storey, "NALEH_ST", I, kSrv).Lhp("D46"),

        // Afforestation rows: the Rur98 set keeps them among the proposals.
        Row(K::Afforestation, "ZAL_DR", T, kFst | kSrv)
            .Lhp("D48 D51 D54")
            .R98("N_Zkratka_Dreviny")
            .R97("N_Zkratka_dreviny")
            .Xml("DR_ZAL")
            .Codes("CIS_DREV"),
        Row(K::Afforestation, "ZAL_DRUH", I, kFst | kXml | kSrv)
            .Lhp("D49 D52 D55")
            .R98("N_Druh_vykonu")
            .R97("N_Druh_Vykonu")
            .Codes("DRUH_ZAL"),
        Row(K::Afforestation, "ZAL_P", R, kFst | kXml | kSrv).Lhp("D50 D53 D56").R98("N_Plocha").R97("N_Plocha"),
        Row(K::Afforestation, "ZAL_DR_P", I, kFst | kSrv)
            .R98("N_Procento")
            .R97("N_Procento")
            .Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Afforestation, "ZpZadZal", T).R98("ZpZadTV").R97("ZpZadTV").Changes(C::ZeroForEmpty, kIntegerZero),

        // Species.
        Row(K::Species, "DR_ZKR", T, kAll).Lhp("D23").Codes("CIS_DREV"),
        Row(K::Species, "DR_KOD", I, kFst | kXml)
            .Changes(C::Rewritten, "the species' number is the one of its abbreviation in the code list"),
        Row(K::Species, "ZAST", I, kAll).Lhp("D24"),
        Row(K::Species, "TLOUSTKA", I, kAll).Lhp("D27"),
        Row(K::Species, "VYSKA", I, kAll).Lhp("D26"),
        Row(K::Species, "BON_A", I, kAll).Lhp("D28"),
        Row(K::Species, "ZAS_TAB_HA", I, kR98 | kR97)
            .Lhp("D30")
            .Fst("DR_ZAS_TAB")
            .Xml("DR_ZAS_TAB")
            .Changes(C::RecomputedFromGrowthTable, "the table volume is computed again from the growth table of the "
                                                   "target"),
        Row(K::Species, "DR_ZAS_HA", I, kAll).Lhp("D32 D17").Changes(C::BarkVolumeRounded, volume),
        Row(K::Species, "DR_ZAS_CEL", I, kFst | kXml | kSrv)
            .Lhp("D32")
            .R98("DR_ZAS_CELK")
            .R97("DR_ZAS_CELK")
            .Changes(C::BarkVolumeRounded, volume),
        Row(K::Species, "POCET_KMENU", I, kR98 | kR97)
            .Changes(C::RecomputedFromGrowthTable, "the XML has no stem count: the target computes it from the growth "
                                                   "model"),
        Row(K::Species, "VYCETNI_ZAKLADNA", R, kR98 | kR97)
            .Changes(C::WholeFromGrowthTable, "the XML has no basal area: the reader computes it from the stocking, "
                                              "the share and the growth table, a whole number of square metres"),
        Row(K::Species, "GEN_KLAS", T, kAll).Lhp("D28").Codes("GEN_KLAS").Changes(C::DerivedWhereEmpty, "the genetic class is "
                                                                                             "derived where none is "
                                                                                             "stored"),
        Row(K::Species, "VYB_STR", T, kAll).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Species, "DR_PUVOD", T, kFst | kXml | kSrv).R98("PUVOD_DR").R97("PUVOD_DR").Codes("PUVOD_DR"),
        Row(K::Species, "IMISE", T, kAll).Lhp("D61").Codes("IMISE").Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Species, "PROC_SOUS", I, kR98 | kR97 | kFst | kXml)
            .Srv("OBJ_SOUSI")
            .Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::Species, "DR_KVAL", T, kAll).Lhp("D45"),
        Row(K::Species, "BON_R", I, kAll)
            .Changes(C::DerivedWhereEmpty, "the relative yield class is derived from the growth table where none "
                                           "is stated"),
        Row(K::Species, "Vi", R, kR98 | kR97).Changes(C::Lost, kNoXml),
        Row(K::Species, "METODA_ZJISTENI_PRIRUSTU", I, kR98 | kR97).Changes(C::Lost, kNoXml),
        Row(K::Species, "DR_CBP", I, kR98 | kR97)
            .Changes(C::WholeFromGrowthTable, "the XML has no current increment: the target reads the growth "
                                              "table's, a whole number, and the saver writes what it reads"),
        Row(K::Species, "PLOCHA_DREVINY", R, kR98 | kR97 | kXml)
            .Lhp("D25")
            .Changes(C::SpeciesAreaFromShare, "the saver writes a species' area as the storey's area split by the "
                                              "species' shares, a stored area too: the areas of a storey then add "
                                              "up to the storey's"),
        Row(K::Species, "ZPZADZAS", T, kR98 | kR97).Changes(C::Lost, kNoXml),
        Row(K::Species, "GEN_PUVOD", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Species, "GEN_PUVOD_OBLAST", T, kR98).Changes(C::Lost, kNoXml),
        Row(K::Species, "RS_KLON", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Species, "POC_JEHL", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Species, "DR_STAV_ZPRAC", T).R98("STAV_ZPRAC").Changes(C::Lost, kNoXml),
        Row(K::Species, "TV_STAV_ZPRAC", T).R98("NAVRH.STAV_ZPRAC").Changes(C::Lost, kNoXml),
        Row(K::Species, "TO_STAV_ZPRAC", T).R98("NAVRH.STAV_ZPRAC").Changes(C::Lost, kNoXml),
        Row(K::Species, "HMOT", I, kFst | kXml)
            .Changes(C::Rewritten, "a Rur98 set has no place for it: the mean stem volume is computed from the "
                                   "growth table"),
        Row(K::Species, "DR_TV", I, kFst | kXml | kSrv)
            .Lhp("D44")
            .R98("NAVRH.N_Objem")
            .R97("NAVRH.N_Objem")
            .Changes(C::BarkVolumeRounded, volume),
        Row(K::Species, "DR_TO", I, kFst | kXml | kSrv)
            .Lhp("D40")
            .R98("NAVRH.N_Objem")
            .R97("TEZOB.N_Objem")
            .Changes(C::BarkVolumeRounded, volume),
        Row(K::Species, "DR_TVYB", I, kFst | kXml).Changes(C::Lost, kNoRur98),
        Row(K::Species, "N_ProcentoTV", I).Lhp("D43").R98("NAVRH.N_Procento").R97("NAVRH.N_Procento").Changes(C::ZeroForEmpty,
                                                                                                 kIntegerZero),
        Row(K::Species, "N_ObjemHaTV", I).R98("NAVRH.N_ObjemHa").R97("NAVRH.N_ObjemHa").Changes(C::ZeroForEmpty,
                                                                                              kIntegerZero),
        Row(K::Species, "ZpZadTV", T).R98("NAVRH.ZpZadTV").R97("NAVRH.ZpZadTV").Changes(C::ZeroForEmpty,
                                                                                      kIntegerZero),
        Row(K::Species, "ZpZadTO", T).R98("NAVRH.ZpZadTV").R97("TEZOB.ZpZadTV").Changes(C::ZeroForEmpty,
                                                                                      kIntegerZero),

        Row(K::Species, "TVyb", I, kR98).Changes(C::Lost, kNoXml),
        Row(K::Damage, "POSKOZ_D", I, kFst | kXml | kSrv)
            .Lhp("D33 D35")
            .R98("Druh_poskozeni")
            .R97("Druh_poskozeni")
            .Codes("CISPOSK1"),
        Row(K::Damage, "POSKOZ_R", I, kFst | kXml | kSrv)
            .Lhp("D34 D36")
            .R98("Stupen_poskozeni")
            .R97("Stupen_poskozeni")
            .Changes(C::DamageInTenths, "the XML carries the damage extent in tenths (at least one)"),
        Row(K::Damage, "POSKOZ_ST", I, kSrv).Lhp("D33 D35"),
    });

    // Each name is both property and column, as in "DREVINA.TL8_16". No other format names these
    // integers, so they end with the Rur98 set.
    for (const char* diameters : {"TL8_16", "TL16_24", "TL24_36", "TL36_52", "TL52_72", "TL72_plus"})
        rows.push_back(Row(K::Species, diameters, I, kR98).Changes(C::Lost, kNoXml));

    // Land outside the stand groups.
    Append(rows, Land(K::NonForest, "BZL", "BZL", "BZL"));
    // Rur97 calls this column Vyuziti, giving "BEZLESI.Vyuziti". It is a different column from the
    // "BEZLESI.BZL_VYUZ" that Land has already added for the use of the land.
    rows.push_back(Row(K::NonForest, "BZL_DRUH", T, kR98 | kFst | kXml | kSrv).R97("Vyuziti").Codes("CIS_BEZL"));
    Append(rows, Areal(K::NonForest, true));
    Append(rows, Land(K::OtherLand, "JP", "JP", "JP"));
    // DRUH_POZ is named in all five formats for other land and survives the XML, whereas the row
    // of the same name for other areas below is marked as lost.
    Append(rows, {
                     Row(K::OtherLand, "JP_DRUH", T, kR98 | kFst | kXml | kSrv).R97("Vyuziti").Codes("Cis_jine"),
                     Row(K::OtherLand, "JP_PUPFL", T, kR98 | kR97 | kFst | kXml),
                     Row(K::OtherLand, "DRUH_POZ", T, kAll).Codes("DRUH_POZ"),
                 });
    Append(rows, Areal(K::OtherLand, true));
    // The one call where the model's prefix and the XML's differ. The properties begin with "OST",
    // so a search by property has to use "OST" and a search by XML attribute "OP".
    Append(rows, Land(K::OtherArea, "OST", "OP", "OST"));
    Append(rows, {
                     Row(K::OtherArea, "DRUH_POZ", T, kR98 | kR97).Codes("DRUH_POZ").Changes(C::Lost, kNoXml),
                     Row(K::OtherArea, "VYUZITI", T, kR98).R97("Vyuziti").Changes(C::Lost, kNoXml),
                 });
    // Without the site types this adds 13 rows, against 16 for the kinds called with true.
    Append(rows, Areal(K::OtherArea, false));

    // The code sets a unit carries.
    const char* const byStands = "the stands naming the owner carry it: POR's MAJ_KOD, MAJ_NAZ and MAJ_DRUH";
    // Used for what is known of a manager beyond the code: name, licence number and office have no
    // attribute in the XML and are lost, while the code itself comes back.
    const char* const byCode = "the file carries a manager's code alone, in its OLH element and the stands naming "
                               "it";
    // The kinds from here on have no Rur97 or server table, so their rows name neither. The
    // owner's properties are those of the owner record's text fields, which is why MAJ_DRUH_C is a
    // text here although the stand's MAJ_DRUH is an integer. A rule's DR_ZKR names just the first
    // species column, Mel_dr1, and so stands for the whole run of species columns in the set's
    // row.
    Append(rows, {
        Row(K::Manager, "KOD", T, kR98).Xml("OLH"),
        Row(K::Manager, "JMENO", T).R98("POPIS").Changes(C::Lost, byCode),
        Row(K::Manager, "CIS_LIC", T, kR98).Changes(C::Lost, byCode),
        Row(K::Manager, "", T, kR98).Named(kR98, "ICO_RC").Changes(C::Lost, "the saver keeps the manager's code "
                                                                          "here and a row number in KOD"),
        Row(K::Manager, "OKR_URAD", T, kR98).Changes(C::Lost, byCode),

        // The XML has no owner element: the stands that name an owner carry its code, name and kind.
        Row(K::Owner, "MAJ_KOD_C", T).R98("MAJ_KOD").Fst("MAJ_KOD").Changes(C::CarriedByStands, byStands),
        Row(K::Owner, "MAJ_DRUH_C", T).R98("MAJ_DRUH").Fst("MAJ_DRUH").Changes(C::CarriedByStands, byStands),
        Row(K::Owner, "MAJ_NAZ_C", T).R98("MAJ_NAZ").Fst("MAJ_NAZ").Changes(C::CarriedByStands, byStands),

        // The unit's management sets: a set's TAB_HS or the exchange files' Cis_051, unless the plan folder has a
        // file of its own of them. They leave as the XML's HS rows and come back into TAB_HS.
        Row(K::ManagementSet, "CISLO_HS", I, kR98 | kXml),
        Row(K::ManagementSet, "NAZEV_HS", T, kR98 | kXml),
        Row(K::ManagementSet, "HOSP_ZP", I, kXml).Codes("ZPUSOB").Changes(C::Lost, kNoRur98),
        Row(K::ManagementSet, "OBMYTI", I, kR98 | kXml).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::ManagementSet, "OBN_DOBA", I, kR98 | kXml).Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::ManagementSet, "MZD", I, kXml).R98("POD_MEL_DR").Changes(C::ZeroForEmpty, kIntegerZero),
        Row(K::ManagementSet, "POC_PROR", I, kXml).Changes(C::Lost, kNoRur98),
        Row(K::ManagementSet, "POC_PROB", I, kXml).Changes(C::Lost, kNoRur98),
        Row(K::ManagementSet, "POC_MYTKLID", I, kXml).Changes(C::Lost, kNoRur98),
        Row(K::ManagementSet, "ODVOZ_TEZ", T, kR98 | kXml),
        Row(K::ManagementSet, "JdeDoSestavDTO", T).R98("SEST_DTO").Changes(C::Lost, kNoXml),

        Row(K::OrganisationLevel1, "Kod", T, kXml).R98("KOD"),
        Row(K::OrganisationLevel1, "Popis", T, kXml).R98("POPIS"),
        Row(K::OrganisationLevel2, "Kod", T, kXml).R98("KOD"),
        Row(K::OrganisationLevel2, "Popis", T, kXml).R98("POPIS"),

        Row(K::ProtectedForest, "SCHU_KOD", I, kR98 | kXml),
        Row(K::ProtectedForest, "SCHU_NAZEV", T, kR98 | kXml),
        Row(K::ProtectedForest, "SCHU_SML", T, kR98 | kXml),
        Row(K::ProtectedForest, "SCHU_POPIS", T, kR98 | kXml),

        // The file's rows are the rules expanded by species; the set keeps up to ten species in one row.
        Row(K::MzdRule, "CISLO_HS", I, kXml).R98("Cislo_HS"),
        Row(K::MzdRule, "DR_ZKR", T, kXml).R98("Mel_dr1").Codes("CIS_DREV"),
        Row(K::MzdRule, "MZD", I, kR98 | kXml),
        Row(K::MzdRule, "LT_SLT", T, kXml).R98("LT"),
    });
    return rows;
}

// Compares without regard to case, because the formats spell the same column differently, such as
// "N_Druh_vykonu" and "N_Druh_Vykonu". The comparison goes byte by byte with the C library's
// current locale, which suits names made of plain letters, digits and underscores.
bool SameText(std::string_view a, std::string_view b)
{
    // Makes the loop safe to index both texts with one counter, and settles most comparisons
    // without looking at a letter.
    if (a.size() != b.size())
        return false;
    // The cast matters: toupper is defined for values of unsigned char, and a plain char may be
    // negative for bytes from 128 up.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// The one place that owns the rows. Everything that hands out a row goes through here, so pointers
// obtained from different finders can be compared to see whether they mean the same attribute.
const std::vector<PlanAttribute>& PlanAttributes()
{
    // Runs MakeRows on the first call; the language lets one thread do so while others wait. The
    // vector is const, so it does not grow later and the addresses of its rows stay valid until
    // the program ends.
    static const std::vector<PlanAttribute> rows = MakeRows();
    return rows;
}

// Empty for special statuses and owners, which have no element of their own, so test the result
// before writing an element. The view points at a string literal and does not expire.
std::string_view XmlElement(ElementKind kind)
{
    return Names(kind).xml;
}

// The table used for a column given without one. A kind's rows may still lie elsewhere: the
// stand's text is in "POR_POZN.Poznamka", so take the table of a given attribute from its rur98
// name with TableOf.
std::string_view Rur98Table(ElementKind kind)
{
    return Names(kind).rur98;
}

// Empty for special statuses and for the code sets from managers to MZD rules.
std::string_view Rur97Table(ElementKind kind)
{
    return Names(kind).rur97;
}

// Empty for the kinds without a Rur97 table and for other areas as well. As with Rur98, a row may
// point to another table, such as "PS_V_KU.KU_KOD" for a stand group.
std::string_view ServerTable(ElementKind kind)
{
    return Names(kind).server;
}

// The enumerator's own spelling, which tells the kinds apart where table names repeat.
std::string_view KindName(ElementKind kind)
{
    return Names(kind).name;
}

// Returns the rows in table order, which for the forest unit is the column order described at its
// header rows. The vector belongs to the caller, the rows it points to do not. Rows without a
// property are included, so check `property` before using it to reach the model.
std::vector<const PlanAttribute*> AttributesOf(ElementKind kind)
{
    std::vector<const PlanAttribute*> rows;
    for (const PlanAttribute& row : PlanAttributes())
        if (row.kind == kind)
            rows.push_back(&row);
    return rows;
}

const PlanAttribute* FindByProperty(ElementKind kind, std::string_view property)
{
    // Rows with an empty property are passed over, or a search for "" would return the first
    // nameless column of the kind. Case does not matter, and the result is null when the kind has
    // no such property.
    for (const PlanAttribute& row : PlanAttributes())
        if (row.kind == kind && !row.property.empty() && SameText(row.property, property))
            return &row;
    return nullptr;
}

// Returns a list because one column can serve several properties: "navrh.n_plocha" gives PRO_P,
// TV_P and TO_P of the storey and ZAL_P of the afforestation. The kind is no part of the search,
// so the caller has to choose by it. The argument needs its table; a bare "N_Plocha" finds
// nothing.
std::vector<const PlanAttribute*> FindByRur98(std::string_view tableDotColumn)
{
    std::vector<const PlanAttribute*> rows;
    for (const PlanAttribute& row : PlanAttributes())
        if (SameText(row.rur98, tableDotColumn))
            rows.push_back(&row);
    return rows;
}

// Compares with regard to case, as XML names do, unlike the searches by property and column. The
// kind is needed because attributes repeat between elements: MZD occurs on storeys, management
// sets and MZD rules. Null when the element has no such attribute.
const PlanAttribute* FindByXml(ElementKind kind, std::string_view attribute)
{
    for (const PlanAttribute& row : PlanAttributes())
        if (row.kind == kind && !row.xml.empty() && row.xml == attribute)
            return &row;
    return nullptr;
}

std::optional<ElementKind> KindOfXmlElement(std::string_view element)
{
    // Needed because kinds without an XML element hold an empty name in kKinds; without this test
    // an empty element name would come back as a special status.
    if (element.empty())
        return std::nullopt;
    // Returns the first kind whose element name is equal, case included. The names that are filled
    // in differ from one another, so the order of the kinds does not affect the result.
    for (const KindNames& names : kKinds)
        if (element == names.xml)
            return names.kind;
    return std::nullopt;
}

// Gives the row of the attribute that identifies an element of the kind, so that a reader can take
// the name its own format uses from that row. For other areas this is the property OST, which the
// XML calls "OP" and Rur98 "OST_POZ.OST".
const PlanAttribute* DesignationOf(ElementKind kind)
{
    // The property of each kind that tells its elements apart; the formats name it each in their own way.
    struct Designation
    {
        ElementKind kind;
        const char* property;
    };
    // The names are properties and not columns or XML attributes, and each has to exist in the
    // rows of its kind. A changed property name in MakeRows must be changed here as well, since
    // nothing checks the two against each other at compile time.
    static constexpr Designation kDesignations[] = {
        {K::Unit, "LHC_KOD"},
        {K::Compartment, "ODD"},
        {K::SubCompartment, "DIL"},
        {K::Stand, "POR"},
        {K::Category, "KATEGORIE"},
        {K::SpecialStatus, "ZVL_STATUT"},
        {K::StandGroup, "PSK"},
        {K::Storey, "ETAZ"},
        {K::Afforestation, "ZAL_DR"},
        {K::Species, "DR_ZKR"},
        {K::Damage, "POSKOZ_D"},
        {K::NonForest, "BZL"},
        {K::OtherLand, "JP"},
        {K::OtherArea, "OST"},
        {K::Manager, "KOD"},
        {K::Owner, "MAJ_KOD_C"},
        {K::ManagementSet, "CISLO_HS"},
        {K::OrganisationLevel1, "Kod"},
        {K::OrganisationLevel2, "Kod"},
        {K::ProtectedForest, "SCHU_KOD"},
        {K::MzdRule, "CISLO_HS"},
    };
    // Found once: the readers ask for every element they read.
    static const std::map<ElementKind, const PlanAttribute*> rows = [] {
        // The first call also builds the attribute table if no one has asked for it yet. The
        // pointers kept here lead into that table, which does not change afterwards. A property
        // that is not found is stored as null, so the caller sees the same answer as for a kind
        // that is not listed.
        std::map<ElementKind, const PlanAttribute*> found;
        for (const Designation& designation : kDesignations)
            found[designation.kind] = FindByProperty(designation.kind, designation.property);
        return found;
    }();
    // The map is const, so it is searched with find; a kind that is not listed adds no entry and
    // gives null.
    const auto row = rows.find(kind);
    return row == rows.end() ? nullptr : row->second;
}

// Turns "NAVRH.N_Plocha" into "N_Plocha", and gives a name without a dot back whole. The result is
// a view into the argument, so the text passed in must outlive it; do not pass a temporary string
// and keep the result.
std::string_view ColumnOf(std::string_view tableDotColumn)
{
    const std::size_t dot = tableDotColumn.find('.');
    return dot == std::string_view::npos ? tableDotColumn : tableDotColumn.substr(dot + 1);
}

// The counterpart of ColumnOf: "NAVRH.N_Plocha" gives "NAVRH". A name without a dot gives an empty
// view, which tells the caller that no table was stated. This result too points into the argument.
std::string_view TableOf(std::string_view tableDotColumn)
{
    // Both functions split at the first dot, so the table and the column they return for one name
    // fit together.
    const std::size_t dot = tableDotColumn.find('.');
    return dot == std::string_view::npos ? std::string_view() : tableDotColumn.substr(0, dot);
}

} // namespace forest::plan
