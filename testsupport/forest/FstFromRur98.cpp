#include "testsupport/forest/FstFromRur98.h"

#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <filesystem>
#include <map>
#include <vector>

namespace testsupport {
namespace {

using Row = std::map<std::string, std::string>;

std::string Value(const Rur98Row& row, const std::string& field)
{
    const auto found = row.find(field);
    return found == row.end() ? std::string() : found->second;
}

/// The rows of a table by the ID of their parent, in table order.
std::multimap<std::string, const Rur98Row*> Children(Rur98SetBuilder& builder, const std::string& table)
{
    std::multimap<std::string, const Rur98Row*> children;
    for (const Rur98Row& row : builder.Rows(table))
        children.emplace(Value(row, "VAZBA"), &row);
    return children;
}

template <class Visit>
void EachChild(const std::multimap<std::string, const Rur98Row*>& children, const std::string& parent, Visit visit)
{
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it)
        visit(*it->second);
}

FstRow Columns(const std::vector<std::pair<std::string, const Rur98Row*>>& sources,
               const std::vector<std::string>& columns)
{
    FstRow row;
    for (const std::string& column : columns)
    {
        std::string value;
        for (const auto& [field, source] : sources)
            if (source && field == column)
                value = Value(*source, column);
        row.push_back(value);
    }
    return row;
}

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
    WriteBytes(folder + "/LHC.FST", FstDataBytes(lhcColumns, lhcRows));

    const auto dilce = Children(builder, "DILEC");
    const auto porosty = Children(builder, "POROST");
    const auto skupiny = Children(builder, "PS");
    const auto etaze = Children(builder, "ETAZ");
    const auto dreviny = Children(builder, "DREVINA");
    const auto bezlesi = Children(builder, "BEZLESI");
    const auto jine = Children(builder, "JINE_POZ");

    const std::vector<std::string> stand = {"ODD", "DIL", "POR", "MAJ_KOD", "MAJ_DRUH", "LES_OBL", "KAT_SPEC"};
    const std::vector<std::string> group = {"PSK", "PSK_P0", "PSK_V", "PSK_P", "KU_KOD", "PRIB_VZD", "LT", "SLT"};
    const std::vector<std::string> storey = {"ETAZ",     "ETAZ_PS", "ETAZ_PP", "HS",     "OBMYTI",
                                             "OBN_DOBA", "VEK",     "ZAKM",    "HOSP_TV"};
    const std::vector<std::string> species = {"DR_ZKR", "ZAST", "TLOUSTKA", "VYSKA", "BON_A"};
    std::vector<std::string> ppColumns = stand;
    for (const auto* part : {&group, &storey, &species})
        ppColumns.insert(ppColumns.end(), part->begin(), part->end());
    const std::vector<std::string> bzlColumns = {"ODD",    "DIL",   "POR",   "MAJ_KOD", "MAJ_DRUH", "BZL",
                                                 "BZL_P0", "BZL_V", "BZL_P", "KU_KOD",  "BZL_VYUZ"};
    const std::vector<std::string> jpColumns = {"ODD",  "DIL",  "POR",    "JP",      "JP_P0",
                                                "JP_V", "JP_P", "KU_KOD", "JP_VYUZ", "DRUH_POZ"};

    std::vector<FstRow> pp;
    std::vector<FstRow> bzl;
    std::vector<FstRow> jp;
    for (const Rur98Row& odd : builder.Rows("ODDELENI"))
        EachChild(dilce, Value(odd, "ID"), [&](const Rur98Row& dil) {
            EachChild(porosty, Value(dil, "ID"), [&](const Rur98Row& por) {
                // The stand's keys and owner, which every row of the stand repeats.
                const auto keys = [&](const Rur98Row* own, const std::string& kind) {
                    return std::vector<std::pair<std::string, const Rur98Row*>>{
                        {"ODD", &odd},      {"DIL", &dil},     {"POR", &por},      {"MAJ_KOD", &por},
                        {"MAJ_DRUH", &por}, {"LES_OBL", &por}, {"KAT_SPEC", &por}, {kind, own}};
                };
                EachChild(skupiny, Value(por, "ID"), [&](const Rur98Row& ps) {
                    EachChild(etaze, Value(ps, "ID"), [&](const Rur98Row& stored) {
                        // The newer table layout keeps the stocking as ZAKM_ET; the standard calls it ZAKM.
                        Rur98Row etaz = stored;
                        if (Value(etaz, "ZAKM").empty())
                            etaz["ZAKM"] = Value(etaz, "ZAKM_ET");
                        std::vector<std::pair<std::string, const Rur98Row*>> sources = keys(nullptr, "");
                        for (const std::string& column : group)
                            sources.emplace_back(column, &ps);
                        for (const std::string& column : storey)
                            sources.emplace_back(column, &etaz);
                        bool any = false;
                        EachChild(dreviny, Value(etaz, "ID"), [&](const Rur98Row& dr) {
                            auto withSpecies = sources;
                            for (const std::string& column : species)
                                withSpecies.emplace_back(column, &dr);
                            pp.push_back(Columns(withSpecies, ppColumns));
                            any = true;
                        });
                        if (!any)
                            pp.push_back(Columns(sources, ppColumns));
                    });
                });
                EachChild(bezlesi, Value(por, "ID"), [&](const Rur98Row& land) {
                    auto sources = keys(nullptr, "");
                    for (const std::string& column : bzlColumns)
                        if (column != "ODD" && column != "DIL" && column != "POR" && column.rfind("MAJ_", 0) != 0)
                            sources.emplace_back(column, &land);
                    bzl.push_back(Columns(sources, bzlColumns));
                });
                EachChild(jine, Value(por, "ID"), [&](const Rur98Row& land) {
                    std::vector<std::pair<std::string, const Rur98Row*>> sources = {
                        {"ODD", &odd}, {"DIL", &dil}, {"POR", &por}};
                    for (const std::string& column : jpColumns)
                        if (column != "ODD" && column != "DIL" && column != "POR")
                            sources.emplace_back(column, &land);
                    jp.push_back(Columns(sources, jpColumns));
                });
            });
        });
    WriteBytes(folder + "/PP.FST", FstDataBytes(ppColumns, pp));
    WriteBytes(folder + "/BZL.FST", FstDataBytes(bzlColumns, bzl));
    WriteBytes(folder + "/JP.FST", FstDataBytes(jpColumns, jp));
}

} // namespace testsupport
