#include "testsupport/forest/FstFromRur98.h"

#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

/// A row of an FST file by column name; columns it does not name are written empty.
using Values = std::map<std::string, std::string>;
/// The rows of a table by the ID of their parent, in table order.
using ChildRows = std::multimap<std::string, const Rur98Row*>;

/// The separator of multiple values inside one value, as the files' second header line gives it.
constexpr const char* kMultiple = ",";

std::string Value(const Rur98Row& row, const std::string& field)
{
    const auto found = row.find(field);
    return found == row.end() ? std::string() : found->second;
}

long long Number(const Rur98Row& row, const std::string& field)
{
    try
    {
        return std::stoll(Value(row, field));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

ChildRows Children(Rur98SetBuilder& builder, const std::string& table)
{
    ChildRows children;
    for (const Rur98Row& row : builder.Rows(table))
        children.emplace(Value(row, "VAZBA"), &row);
    return children;
}

std::vector<const Rur98Row*> ChildrenOf(const ChildRows& children, const std::string& parent)
{
    std::vector<const Rur98Row*> rows;
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it)
        rows.push_back(it->second);
    return rows;
}

/// The values of one column of the rows joined by the multiple-value separator.
std::string Joined(const std::vector<const Rur98Row*>& rows, const std::string& field)
{
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i)
        joined += (i ? kMultiple : "") + Value(*rows[i], field);
    return joined;
}

FstRow Columns(const Values& values, const std::vector<std::string>& columns)
{
    FstRow row;
    for (const std::string& column : columns)
    {
        const auto found = values.find(column);
        row.push_back(found == values.end() ? std::string() : found->second);
    }
    return row;
}

/// The stand-description text kept in pieces (POR_POZN, PS_POZN) under a parent, joined in their order.
std::string Text(const ChildRows& pieces, const std::string& parent)
{
    std::vector<const Rur98Row*> rows = ChildrenOf(pieces, parent);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Rur98Row* a, const Rur98Row* b) { return Number(*a, "ID") < Number(*b, "ID"); });
    std::string text;
    for (const Rur98Row* row : rows)
        text += Value(*row, "Poznamka");
    return text;
}

/// The extent of a damage in tens of percent, as the exchange files give it (0.5 and less is 1 there, 25 is 2).
std::string DamageInTens(const std::string& percent)
{
    long long tens = std::llrint(std::stod(percent.empty() ? "0" : percent) / 10.0);
    return std::to_string(std::max(tens, 1LL));
}

/**
 * The proposals (NAVRH) of one storey by kind of work, each kind in the order of its IDs, as the table set's
 * index Vazba;N_Druh_vykonu;ID gives them.
 */
class StoreyProposals
{
public:
    StoreyProposals(const ChildRows& proposals, const std::string& storey)
    {
        for (const Rur98Row* row : ChildrenOf(proposals, storey))
            m_byKind[Number(*row, "N_Druh_vykonu")].push_back(row);
        for (auto& [kind, rows] : m_byKind)
            std::stable_sort(rows.begin(), rows.end(),
                             [](const Rur98Row* a, const Rur98Row* b) { return Number(*a, "ID") < Number(*b, "ID"); });
    }

    /// The storey's columns of one kind of work from its first proposal: area, urgency and the count of
    /// interventions, or (felling) its reason.
    void Storey(Values& values, long long kind, const std::string& prefix, bool count) const
    {
        const auto found = m_byKind.find(kind);
        if (found == m_byKind.end() || found->second.empty())
            return;
        const Rur98Row& first = *found->second.front();
        values[prefix + "_P"] = Value(first, "N_Plocha");
        values[prefix + "_NAL"] = Value(first, "N_Nalehavost");
        if (count)
            values[prefix + "_POC"] = Value(first, "Pocet_Zasahu");
        else
            values[prefix + "_DUVOD"] = Value(first, "Duvod");
    }

    /// The afforestation of the storey (kinds 0 to 7), one part per species in every column.
    void Afforestation(Values& values) const
    {
        std::vector<const Rur98Row*> rows;
        for (const auto& [kind, kindRows] : m_byKind)
            if (kind >= 0 && kind <= 7)
                rows.insert(rows.end(), kindRows.begin(), kindRows.end());
        if (rows.empty())
            return;
        values["ZAL_DR"] = Joined(rows, "N_Zkratka_Dreviny");
        values["ZAL_DRUH"] = Joined(rows, "N_Druh_vykonu");
        values["ZAL_P"] = Joined(rows, "N_Plocha");
        values["ZAL_DR_P"] = Joined(rows, "N_Procento");
    }

    /// The volume of one kind of work proposed for the k-th species of that code in the storey; empty when the
    /// storey has no proposal of that kind, the first one of the code when the code has fewer.
    std::string Volume(long long kind, const std::string& code, int k) const
    {
        const auto found = m_byKind.find(kind);
        if (found == m_byKind.end())
            return {};
        std::vector<const Rur98Row*> ofCode;
        for (const Rur98Row* row : found->second)
            if (Value(*row, "N_Zkratka_Dreviny") == code)
                ofCode.push_back(row);
        if (ofCode.empty())
            return "0";
        return Value(*ofCode[static_cast<std::size_t>(k) < ofCode.size() ? static_cast<std::size_t>(k) : 0],
                     "N_Objem");
    }

private:
    std::map<long long, std::vector<const Rur98Row*>> m_byKind;
};

const std::vector<std::string> kStandColumns = {"ODD",      "DIL",     "POR", "MAJ_KOD", "MAJ_NAZ", "MAJ_DRUH",
                                                "KATEGORIE", "LES_OBL", "KAT_SPEC", "OLH", "POR_TEXT"};
const std::vector<std::string> kGroupColumns = {"PSK", "PSK_P0", "PSK_V", "PSK_P",   "KU_KOD",
                                                "PRIB_VZD", "LT", "SLT",   "PSK_TEXT"};
// The afforestation's species come before its other columns: they make the records the others fill.
const std::vector<std::string> kStoreyColumns = {
    "ETAZ",   "ETAZ_PS", "ETAZ_PP", "HS",    "OBMYTI", "OBN_DOBA", "VEK",      "ZAKM",   "M_Z_ZASOBY",
    "HOSP_TV", "PRO_P", "PRO_NAL", "PRO_POC", "TV_P", "TV_NAL",   "TV_POC", "TO_P",     "TO_NAL", "TO_DUVOD",
    "ZAL_DR", "ZAL_DRUH", "ZAL_P", "ZAL_DR_P"};
const std::vector<std::string> kSpeciesColumns = {"DR_ZKR",     "ZAST",      "TLOUSTKA",   "VYSKA",
                                                  "BON_A",      "DR_ZAS_TAB", "DR_ZAS_HA", "DR_ZAS_CEL",
                                                  "DR_TV",      "DR_TO",     "POSKOZ_D",   "POSKOZ_R"};

/// The units's rows of the three data files, walked compartment by compartment in the builder's order.
class StandardRows
{
public:
    explicit StandardRows(Rur98SetBuilder& builder)
        : m_builder(builder), m_dilce(Children(builder, "DILEC")), m_porosty(Children(builder, "POROST")),
          m_skupiny(Children(builder, "PS")), m_etaze(Children(builder, "ETAZ")),
          m_dreviny(Children(builder, "DREVINA")), m_navrhy(Children(builder, "NAVRH")),
          m_poskozeni(Children(builder, "POSKOZ")), m_kategorie(Children(builder, "PREKRYV")),
          m_textyPorostu(Children(builder, "POR_POZN")), m_textySkupin(Children(builder, "PS_POZN")),
          m_bezlesi(Children(builder, "BEZLESI")), m_jine(Children(builder, "JINE_POZ"))
    {
        for (const Rur98Row& owner : builder.Rows("MAJETKY"))
            m_vlastnici[Value(owner, "MAJ_KOD")] = Value(owner, "MAJ_NAZ");
    }

    void Walk()
    {
        for (const Rur98Row& odd : m_builder.Rows("ODDELENI"))
            for (const Rur98Row* dil : ChildrenOf(m_dilce, Value(odd, "ID")))
                for (const Rur98Row* por : ChildrenOf(m_porosty, Value(*dil, "ID")))
                    Stand(odd, *dil, *por);
    }

    std::vector<FstRow> pp;
    std::vector<FstRow> bzl;
    std::vector<FstRow> jp;

    static std::vector<std::string> PpColumns()
    {
        std::vector<std::string> columns = kStandColumns;
        for (const auto* part : {&kGroupColumns, &kStoreyColumns, &kSpeciesColumns})
            columns.insert(columns.end(), part->begin(), part->end());
        return columns;
    }
    inline static const std::vector<std::string> kBzlColumns = {
        "ODD", "DIL", "POR", "MAJ_KOD", "MAJ_DRUH", "BZL", "BZL_P0", "BZL_V", "BZL_P", "KU_KOD", "BZL_VYUZ"};
    inline static const std::vector<std::string> kJpColumns = {"ODD",  "DIL",  "POR",    "JP",      "JP_P0",
                                                               "JP_V", "JP_P", "KU_KOD", "JP_VYUZ", "DRUH_POZ"};

private:
    void Stand(const Rur98Row& odd, const Rur98Row& dil, const Rur98Row& por)
    {
        const std::string id = Value(por, "ID");
        // The stand's keys and owner, which every row of the stand repeats; the importer keeps the first row's
        // text and names the categories (one part each) again on every row, to the same result.
        Values stand = {{"ODD", Value(odd, "ODD")},           {"DIL", Value(dil, "DIL")},
                        {"POR", Value(por, "POR")},           {"MAJ_KOD", Value(por, "MAJ_KOD")},
                        {"MAJ_DRUH", Value(por, "MAJ_DRUH")}, {"LES_OBL", Value(por, "LES_OBL")},
                        {"KAT_SPEC", Value(por, "KAT_SPEC")}, {"OLH", Value(por, "OLH")},
                        {"POR_TEXT", Text(m_textyPorostu, id)}};
        if (const auto owner = m_vlastnici.find(Value(por, "MAJ_KOD")); owner != m_vlastnici.end())
            stand["MAJ_NAZ"] = owner->second;
        stand["KATEGORIE"] = Joined(ChildrenOf(m_kategorie, id), "KTG_STR");

        for (const Rur98Row* ps : ChildrenOf(m_skupiny, id))
        {
            Values group = stand;
            for (const std::string& column : kGroupColumns)
                if (column != "PSK_TEXT")
                    group[column] = Value(*ps, column);
            group["PSK_TEXT"] = Text(m_textySkupin, Value(*ps, "ID"));
            for (const Rur98Row* etaz : ChildrenOf(m_etaze, Value(*ps, "ID")))
                Storey(group, *etaz);
        }
        for (const Rur98Row* land : ChildrenOf(m_bezlesi, id))
        {
            Values values = {{"ODD", Value(odd, "ODD")},
                             {"DIL", Value(dil, "DIL")},
                             {"POR", Value(por, "POR")},
                             {"MAJ_KOD", Value(por, "MAJ_KOD")},
                             {"MAJ_DRUH", Value(por, "MAJ_DRUH")}};
            for (const std::string& column : kBzlColumns)
                if (!values.count(column))
                    values[column] = Value(*land, column);
            bzl.push_back(Columns(values, kBzlColumns));
        }
        for (const Rur98Row* land : ChildrenOf(m_jine, id))
        {
            Values values = {{"ODD", Value(odd, "ODD")}, {"DIL", Value(dil, "DIL")}, {"POR", Value(por, "POR")}};
            for (const std::string& column : kJpColumns)
                if (!values.count(column))
                    values[column] = Value(*land, column);
            jp.push_back(Columns(values, kJpColumns));
        }
    }

    void Storey(const Values& group, const Rur98Row& stored)
    {
        Values storey = group;
        for (const char* column : {"ETAZ", "ETAZ_PS", "ETAZ_PP", "HS", "OBMYTI", "OBN_DOBA", "VEK", "HOSP_TV"})
            storey[column] = Value(stored, column);
        // The newer table layout keeps the stocking as ZAKM_ET; the standard calls it ZAKM.
        storey["ZAKM"] = Value(stored, "ZAKM").empty() ? Value(stored, "ZAKM_ET") : Value(stored, "ZAKM");
        storey["M_Z_ZASOBY"] = Value(stored, "Metoda_zjisteni_zasoby");
        const StoreyProposals proposals(m_navrhy, Value(stored, "ID"));
        proposals.Storey(storey, 12, "PRO", true);
        proposals.Storey(storey, 11, "TV", true);
        proposals.Storey(storey, 10, "TO", false);
        // The afforestation is named again on every species row of the storey: the importer names the same
        // records again and spreads the same areas.
        proposals.Afforestation(storey);

        // One row per species; a storey without species has one row without DR_ZKR.
        std::map<std::string, int> seen;
        bool any = false;
        for (const Rur98Row* dr : ChildrenOf(m_dreviny, Value(stored, "ID")))
        {
            Values species = storey;
            const std::string code = Value(*dr, "DR_ZKR");
            const int k = seen[code]++;
            for (const char* column : {"DR_ZKR", "ZAST", "TLOUSTKA", "VYSKA", "BON_A", "DR_ZAS_HA"})
                species[column] = Value(*dr, column);
            species["DR_ZAS_TAB"] = Value(*dr, "ZAS_TAB_HA");
            species["DR_ZAS_CEL"] = Value(*dr, "DR_ZAS_CELK");
            species["DR_TV"] = proposals.Volume(11, code, k);
            species["DR_TO"] = proposals.Volume(10, code, k);
            // Damage of this species only: the columns act on the species the row names.
            std::vector<const Rur98Row*> damage;
            for (const Rur98Row* row : ChildrenOf(m_poskozeni, Value(*dr, "ID")))
                if (Number(*row, "Druh_poskozeni") != 0 || Number(*row, "Stupen_poskozeni") != 0)
                    damage.push_back(row);
            species["POSKOZ_D"] = Joined(damage, "Druh_poskozeni");
            std::string extents;
            for (std::size_t i = 0; i < damage.size(); ++i)
                extents += (i ? kMultiple : "") + DamageInTens(Value(*damage[i], "Stupen_poskozeni"));
            species["POSKOZ_R"] = extents;
            pp.push_back(Columns(species, PpColumns()));
            any = true;
        }
        if (!any)
            pp.push_back(Columns(storey, PpColumns()));
    }

    Rur98SetBuilder& m_builder;
    ChildRows m_dilce, m_porosty, m_skupiny, m_etaze, m_dreviny, m_navrhy, m_poskozeni, m_kategorie,
        m_textyPorostu, m_textySkupin, m_bezlesi, m_jine;
    std::map<std::string, std::string> m_vlastnici;
};

} // namespace

void WriteFstFolder(Rur98SetBuilder& builder, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    // The catalogue names the standard's version; only "2000" marks an edition apart.
    WriteBytes(folder + "/KATALOG.FST", "98\r\n");
    const std::vector<std::string> lhcColumns = {"LHC_KOD", "LHC_NAZ",   "LHP_OD",   "LHP_DO",   "ETAT_TV",
                                                 "ETAT_TO", "ETAT_TVYB", "LHP_Z_OD", "LHP_Z_DO", "TEZ_PROC"};
    std::vector<FstRow> lhcRows;
    for (const Rur98Row& lhc : builder.Rows("LHC"))
    {
        FstRow row;
        for (const std::string& column : lhcColumns)
            row.push_back(Value(lhc, column));
        lhcRows.push_back(row);
    }
    WriteBytes(folder + "/LHC.FST", FstDataBytes(lhcColumns, lhcRows, -1, ';', kMultiple[0]));

    // The owners, which give the stands their owners' names.
    const std::vector<std::string> ownerColumns = {"MAJ_KOD", "MAJ_DRUH", "MAJ_NAZ"};
    std::vector<FstRow> owners;
    for (const Rur98Row& owner : builder.Rows("MAJETKY"))
        owners.push_back({Value(owner, "MAJ_KOD"), Value(owner, "MAJ_DRUH"), Value(owner, "MAJ_NAZ")});
    if (!owners.empty())
        WriteBytes(folder + "/Maj.FST", FstDataBytes(ownerColumns, owners, -1, ';', kMultiple[0]));

    // The code lists the files carry: management sets, organisation levels 1 and 2, each with the columns its
    // table holds. The special-purpose forests (SCHU) have no file of their own.
    const std::pair<const char*, const char*> codeLists[] = {
        {"Cis_051.FST", "TAB_HS"}, {"Cis_052.FST", "ORGUR1"}, {"Cis_053.FST", "ORGUR2"}};
    for (const auto& [file, table] : codeLists)
    {
        std::vector<std::string> columns;
        for (const Rur98Row& row : builder.Rows(table))
            for (const auto& [column, value] : row)
                if (column != "ID" && std::find(columns.begin(), columns.end(), column) == columns.end())
                    columns.push_back(column);
        std::vector<FstRow> codes;
        for (const Rur98Row& row : builder.Rows(table))
            codes.push_back(Columns(row, columns));
        if (!codes.empty())
            WriteBytes(folder + "/" + file, FstCodeListBytes(table, columns, codes));
    }

    StandardRows rows(builder);
    rows.Walk();
    WriteBytes(folder + "/PP.FST", FstDataBytes(StandardRows::PpColumns(), rows.pp, -1, ';', kMultiple[0]));
    WriteBytes(folder + "/BZL.FST", FstDataBytes(StandardRows::kBzlColumns, rows.bzl, -1, ';', kMultiple[0]));
    WriteBytes(folder + "/JP.FST", FstDataBytes(StandardRows::kJpColumns, rows.jp, -1, ';', kMultiple[0]));
}

std::string WhatFstFilesCarry(const std::string& xml)
{
    std::string text = xml;
    text.erase(0, text.find("<LHC "));
    for (const char* attribute : {" ETAT=\"", " ETAT_TV=\"", " ETAT_TO=\""})
        if (const std::size_t at = text.find(attribute); at != std::string::npos)
            text.erase(at, text.find('"', at + std::strlen(attribute)) + 1 - at);
    // Whole elements the files have no place for, each with the line break after it. The managers (OLH) have a
    // code list of their own, which the folder written above does not hold.
    for (const char* element : {"OP", "SCHU", "OLH"})
    {
        const std::string open = std::string("<") + element + " ";
        const std::string close = std::string("</") + element + ">";
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at))
        {
            const std::size_t tagEnd = text.find('>', at);
            const std::size_t end = text[tagEnd - 1] == '/' ? tagEnd + 1 : text.find(close, at) + close.size();
            text.erase(at, text.find_first_not_of("\r\n", end) - at);
        }
    }
    return text;
}

} // namespace testsupport
