/*
 * Collects table rows in memory and turns them into a folder of Paradox tables with its code lists
 * and settings file. Add only stores rows under a table name; nothing reaches the disk until
 * Write, which makes the code lists first, then zoz.ini pointing at the data folder, then the
 * tables. GenerateRur97Unit fills a builder with a small linked unit and leaves the call to Write
 * to its caller.
 */
#include "testsupport/forest/Rur97SetBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace fs = std::filesystem;
using platform::db::FieldDef;
using platform::db::FieldType;

namespace {

/// The header's columns the reader takes (the module declares none for it).
const std::vector<FieldDef>& HeaderFields()
{
    static const std::vector<FieldDef> fields = {
        {"LHC_KOD", FieldType::ftInteger}, {"LHC_NAZ", FieldType::ftString, 40}, {"LHP_OD", FieldType::ftString, 10},
        {"LHP_DO", FieldType::ftString, 10}, {"ETAT_TO", FieldType::ftInteger}, {"ETAT_TV", FieldType::ftInteger},
        {"Puv_Dat", FieldType::ftString, 10}};
    return fields;
}

// Turns a file name such as "LHC.DB" into "LHC", the key under which rows and dropped columns are
// looked up. A name without a dot comes back whole.
std::string BezPripony(const std::string& file)
{
    return file.substr(0, file.find('.'));
}

} // namespace

// Members are initialised in the order of their declaration, so m_root must be declared before
// m_codes to copy the path before it is moved away.
Rur97SetBuilder::Rur97SetBuilder(std::string root) : m_root(root), m_codes(std::move(root)) {}

// The returned reference allows further changes to the stored row, but only until the next Add to
// the same table, which may move the rows. The name is given without its extension; rows under a
// name that matches no table are not written.
Rur98Row& Rur97SetBuilder::Add(const std::string& table, Rur98Row row)
{
    std::vector<Rur98Row>& rows = m_rows[table];
    rows.push_back(std::move(row));
    return rows.back();
}

void Rur97SetBuilder::Write()
{
    m_codes.Write();
    // The same list is needed under a second name. Overwriting lets Write run again on the same
    // root.
    fs::copy_file(m_codes.Ciselnik() + "/CIS_NALEKomb.DB", m_codes.Ciselnik() + "/CIS_NALE.DB",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(Data());
    {
        std::ofstream zoz(Settings() + "/zoz.ini", std::ios::trunc);
        zoz << "[DATABASE]\r\nDATA=PATH=" << Data() << "\r\n";
        // An empty manager leaves the key out altogether instead of writing it without a value.
        if (!manager.empty())
            zoz << "MANAGER=" << manager << "\r\n";
    }
    // This is a copy, so adding the header table does not touch the declared list.
    auto tables = forest_sources::TOvr::DeklarovaneSloupce();
    tables.emplace_back("LHC.DB", HeaderFields());
    for (const auto& [file, declared] : tables)
    {
        const std::string name = BezPripony(file);
        std::vector<FieldDef> fields = declared;
        std::set<std::string> left;
        if (const auto dropped = m_dropped.find(name); dropped != m_dropped.end())
        {
            left = dropped->second;
            // Dropped columns leave the table's definition, and their names are also handed to
            // MakeParadoxTable because the stored rows may still fill them. Names are compared
            // exactly, including case.
            std::erase_if(fields, [&](const FieldDef& field) { return left.count(field.name) != 0; });
        }
        const auto rows = m_rows.find(name);
        // A table without rows is still created, empty, so the folder holds a file for every
        // declared table.
        MakeParadoxTable(Data() + "/" + file, fields, rows == m_rows.end() ? std::vector<Rur98Row>{} : rows->second,
                         {}, left);
    }
}

// Rows are linked by number: VAZBA holds the ID of the parent row. One full chain runs from
// compartment 1 through 11, 21, 31 and 41 to species 51, while the other branches stop early or
// carry few columns to cover sparse data.
void GenerateRur97Unit(Rur97SetBuilder& b)
{
    b.Add("LHC", {{"LHC_KOD", "123456"},
                  {"LHC_NAZ", "Lesy Hůrka"},
                  {"LHP_OD", "1.1.1997"},
                  {"LHP_DO", "31.12.2006"},
                  {"ETAT_TO", "1000"},
                  {"ETAT_TV", "500"},
                  {"Puv_Dat", "0"}});
    b.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "0"}, {"ODD", "1"}});
    // Compartment 2 gets no DILEC rows; only the other-land and other-area rows at the end hang on
    // it directly.
    b.Add("ODDELENI", {{"ID", "2"}, {"VAZBA", "0"}, {"ODD", "2"}});
    b.Add("DILEC", {{"ID", "11"}, {"VAZBA", "1"}, {"DIL", "A"}});
    b.Add("DILEC", {{"ID", "12"}, {"VAZBA", "1"}, {"DIL", "B"}});
    b.Add("POROST", {{"ID", "21"}, {"VAZBA", "11"}, {"POR", "1"}, {"MAJ_KOD", "7"}, {"ORG_UROVEN1", "3"},
                     {"ORG_UROVEN2", "5"}, {"LES_OBL", "10"}, {"OLH", "1"}});
    // Stand 22 has no groups, just the two BEZLESI rows below.
    b.Add("POROST", {{"ID", "22"}, {"VAZBA", "11"}, {"POR", "2"}});
    b.Add("POROST", {{"ID", "23"}, {"VAZBA", "12"}, {"POR", "1"}});
    b.Add("POR_POZN", {{"ID", "24"}, {"VAZBA", "21"}, {"POZNAMKA", "Porost u cesty"}});
    b.Add("PREKRYV", {{"ID", "25"}, {"VAZBA", "21"}, {"Ktg_str", "10a"}});
    b.Add("PS", {{"ID", "31"}, {"VAZBA", "21"}, {"PSK", "1"}, {"LT", "4B"}, {"SLT", "B"}, {"PSK_P", "2.5"},
                 {"KU_KOD", "612345"}});
    b.Add("PS", {{"ID", "32"}, {"VAZBA", "23"}, {"PSK", "1"}, {"PSK_P", "1.25"}});
    b.Add("PS_POZN", {{"ID", "33"}, {"Vazba", "31"}, {"Poznamka", "Skupina u potoka"}});
    b.Add("ETAZ", {{"ID", "41"}, {"VAZBA", "31"}, {"ETAZ", "1"}, {"VEK", "80"}, {"ZAKM", "9"}, {"ETAZ_PP", "2.5"},
                   {"HS", "25"}});
    // A storey of age 0 without species rows; its single proposal, 64, is the only row that refers
    // to it.
    b.Add("ETAZ", {{"ID", "42"}, {"VAZBA", "32"}, {"ETAZ", "0"}, {"VEK", "0"}, {"ETAZ_PP", "1.25"}});
    b.Add("DREVINA", {{"ID", "51"}, {"VAZBA", "41"}, {"DR_ZKR", "SM"}, {"ZAST", "7"}, {"VYSKA", "27"},
                      {"TLOUSTKA", "32"}, {"BON_R", "2"}});
    // The two species of storey 41 share it as 7 and 3, which makes 10.
    b.Add("DREVINA", {{"ID", "52"}, {"VAZBA", "41"}, {"DR_ZKR", "BK"}, {"ZAST", "3"}});
    b.Add("POSKOZ", {{"Vazba", "51"}, {"Druh_poskozeni", "3"}, {"Stupen_poskozeni", "2"}});
    b.Add("NAVRH", {{"ID", "61"}, {"Vazba", "41"}, {"N_Druh_vykonu", "11"}, {"N_Zkratka_dreviny", "SM"},
                    {"N_Objem", "40"}, {"N_Plocha", "2.5"}, {"N_Nalehavost", "2"}, {"N_Procento", "10"},
                    {"Pocet_Zasahu", "1"}});
    // Rows 62 and 63 have the same kind, 10, on the same storey but different species, with
    // volumes 120 and 30.
    b.Add("NAVRH", {{"ID", "62"}, {"Vazba", "41"}, {"N_Druh_vykonu", "10"}, {"N_Zkratka_dreviny", "SM"},
                    {"N_Objem", "120"}, {"N_Plocha", "0.8"}, {"N_Nalehavost", "1"}, {"Duvod", "3"}});
    b.Add("NAVRH", {{"ID", "63"}, {"Vazba", "41"}, {"N_Druh_vykonu", "10"}, {"N_Zkratka_dreviny", "BK"},
                    {"N_Objem", "30"}});
    b.Add("NAVRH", {{"ID", "64"}, {"Vazba", "42"}, {"N_Druh_vykonu", "1"}, {"N_Zkratka_dreviny", "DB"},
                    {"N_Plocha", "0.5"}, {"N_Procento", "100"}});
    b.Add("BEZLESI", {{"ID", "81"}, {"VAZBA", "22"}, {"BZL", "5"}, {"BZL_P", "0.3"}, {"Vyuziti", "C"}});
    // Repeats stand 22 and number 5 of the row before, so only the ID, the area and the missing
    // Vyuziti tell them apart.
    b.Add("BEZLESI", {{"ID", "82"}, {"VAZBA", "22"}, {"BZL", "5"}, {"BZL_P", "0.1"}});
    b.Add("JINE_POZ", {{"ID", "91"}, {"VAZBA", "2"}, {"JP", "1"}, {"JP_P", "0.7"}, {"Kategorie", "10a/32"}});
    b.Add("OST_POZ", {{"ID", "92"}, {"VAZBA", "2"}, {"OST", "3"}, {"OST_P", "0.2"}});
}

} // namespace testsupport
