/*
 * Makes a Rur98 table set on disk and, separately, invents the rows of a forest unit to put in it.
 * Rows gather in the builder by table name, and no file is made until Write, which creates the
 * folders, the ini file, the code lists and then the tables of the layout through WriteTable and
 * MakeParadoxTable. UnitGenerator walks from compartments down to species, handing each new row's
 * ID to its children as VAZBA. Its draws come from one random sequence, so their order is part of
 * the result: an added, removed or moved draw changes the values drawn after it.
 */
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/SiteClass.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;
using forest_sources::rur98::Database;
using forest_sources::rur98::TableLayout;
using platform::db::FieldDef;
using platform::db::FieldType;

void MakeParadoxTable(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<Rur98Row>& rows,
                      const std::vector<std::string>& key, const std::set<std::string>& left)
{
    platform::db::Table table;
    table.SetTableName(path);
    table.CreateTable(fields, key);
    // CreateTable has already made the file, so a table without rows is finished here and is never
    // opened.
    if (rows.empty())
        return;
    table.Open();
    for (const Rur98Row& row : rows)
    {
        table.Append();
        // Only the columns named in the row are set. Those in `left` must be passed over because
        // the table was made without them and has no such field to look up.
        for (const auto& [field, value] : row)
            if (left.count(field) == 0)
                table.FieldByName(field).SetAsString(value);
        table.Post();
    }
    table.Close();
}

namespace {

void MakeTable(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<Rur98Row>& rows = {},
               const std::vector<std::string>& key = {}, const std::set<std::string>& left = {})
{
    MakeParadoxTable(path, fields, rows, key, left);
}

FieldDef Text(const char* name, int size)
{
    return {name, FieldType::ftString, size};
}

FieldDef Whole(const char* name)
{
    return {name, FieldType::ftInteger};
}

/// The general code lists the data module opens: a code and its name, except the few linked by number and the
/// growth table, which is keyed by species, site class and ages as the program's is (a species is saved through
/// that key).
void WriteCodeLists(const std::string& folder)
{
    // RustTab is made below with its own columns, and names ending in "_2" get no file. The length
    // test comes first because size() - 2 would wrap round for a one-letter name and substr would
    // throw.
    for (const std::string& name : forest_sources::TOvr98::JmenaCiselniku())
        if (name != "RustTab" && (name.size() < 2 || name.substr(name.size() - 2) != "_2"))
            MakeTable(folder + "/" + name + ".DB", {Text("KOD", 10), Text("POPIS", 40)});
    // A Paradox primary key is made of the leading fields, so the four key columns must stay first
    // and in this order. The single row covers SM at site class 30 for ages 40 to 100; Z_HR_H and
    // CELKPROD stay empty in it.
    MakeTable(folder + "/RustTab.DB",
              {Text("DREVINA", 3), Whole("BONITA"), Whole("VEK_OD"), Whole("VEK_DO"),
               {"BEZNPRIR", FieldType::ftFloat}, {"Z_HR_H", FieldType::ftFloat}, {"CELKPROD", FieldType::ftFloat}},
              {{{"DREVINA", "SM"}, {"BONITA", "30"}, {"VEK_OD", "40"}, {"VEK_DO", "100"}, {"BEZNPRIR", "9"}}},
              {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
    MakeTable(folder + "/ZVL_STBzOchr.DB", {Text("KOD", 10), Text("POPIS", 40)});
    MakeTable(folder + "/TechnTyp.DB", {Text("KOD", 10), Text("POPIS", 40)});
    MakeTable(folder + "/9_6_WIN.DB", {Whole("identcis"), Text("POPIS", 40)});
    MakeTable(folder + "/KU.DB", {Whole("identcis"), Whole("KODOB"), Text("POPIS", 40)});
    MakeTable(folder + "/Obce.DB", {Whole("KODOB"), Text("POPIS", 40)});
}

} // namespace

Rur98SetBuilder::Rur98SetBuilder(std::string root, forest_sources::rur98::Layout layout)
    : m_root(std::move(root)), m_layout(layout)
{
}

// The path is built from the layout's own spelling of the name, not from the argument, so Write,
// WriteTable and outside callers agree on one file per table.
std::string Rur98SetBuilder::File(const std::string& table) const
{
    const TableLayout& layout = forest_sources::rur98::Table(table);
    switch (layout.database)
    {
    case Database::Data:
        return Data() + "/" + layout.name + ".DB";
    case Database::Phs:
        return Phs() + "/" + layout.name + ".DB";
    case Database::Ciselnik:
        break;
    }
    return Ciselnik() + "/" + layout.name + ".DB";
}

// The reference points into the table's vector, so it holds only until the next row is added to
// the same table, which may move the rows. The name is not checked here, and Write looks rows up
// by the layout's exact names, so rows under another spelling are not written.
Rur98Row& Rur98SetBuilder::Add(const std::string& table, Rur98Row row)
{
    std::vector<Rur98Row>& rows = m_rows[table];
    rows.push_back(std::move(row));
    return rows.back();
}

// The folders must exist before the ini file and the tables can be created in them. Collected rows
// are kept, so a later call writes them again together with those added since.
void Rur98SetBuilder::Write()
{
    for (const std::string& folder : {Data(), Phs(), Ciselnik(), Settings()})
        fs::create_directories(folder);
    // The value of DATA is itself "PATH=" and the folder, hence the two equals signs. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // tables are made.
    std::ofstream(Settings() + "/zoz.ini") << "[DATABASE]\r\nDATA=PATH=" << Data() << "\r\n";
    WriteCodeLists(Ciselnik());

    for (const TableLayout& table : forest_sources::rur98::Tables())
    {
        if (m_omitted.count(table.name) != 0)
        {
            // Removes the file an earlier Write may have left; fs::remove just returns false when
            // there is none.
            fs::remove(File(table.name));
            continue;
        }
        const auto it = m_rows.find(table.name);
        // The ID table is always computed from the other tables' rows, so rows a caller adds under
        // "ID" are not used. A table nobody added to is still made, only empty.
        WriteTable(table, table.name == "ID"   ? CounterRows()
                          : it == m_rows.end() ? std::vector<Rur98Row>{}
                                               : it->second);
    }
}

// A dropped column has to go from two places: from the field list, so the table lacks it, and into
// `left`, so values already collected for it are skipped instead of being set on a missing field.
// The key is passed on unchanged, so a column that is part of the key must not be dropped.
void Rur98SetBuilder::WriteTable(const TableLayout& table, const std::vector<Rur98Row>& rows) const
{
    std::vector<FieldDef> fields = forest_sources::rur98::Fields(table, m_layout, true);
    std::set<std::string> left;
    if (const auto dropped = m_dropped.find(table.name); dropped != m_dropped.end())
        for (const std::string& name : dropped->second)
        {
            // Find gives null for a column this layout does not have; then there is no colour
            // column to take along and only the name itself is left out.
            const forest_sources::rur98::Column* column = table.Find(name, m_layout);
            const std::string colour = column == nullptr ? std::string() : column->colour;
            left.insert(name);
            if (!colour.empty())
                left.insert(colour);
            std::erase_if(fields, [&](const FieldDef& field) {
                return field.name == name || (!colour.empty() && field.name == colour);
            });
        }
    MakeTable(File(table.name), fields, rows, table.key, left);
}

// IDs are compared as numbers, so 12 wins over 9, which a comparison of texts would reverse. An ID
// that is not a number makes std::stoll throw. Omitted tables keep their counter row, since only
// the collected rows are looked at.
std::vector<Rur98Row> Rur98SetBuilder::CounterRows() const
{
    std::vector<Rur98Row> rows;
    for (const TableLayout& table : forest_sources::rur98::Tables())
    {
        if (table.counter.empty())
            continue;
        // Stays 0 for a table with no rows or with rows that carry no ID, so each counter still
        // gets its row.
        long long highest = 0;
        if (const auto it = m_rows.find(table.name); it != m_rows.end())
            for (const Rur98Row& row : it->second)
                if (const auto id = row.find("ID"); id != row.end())
                    highest = std::max(highest, std::stoll(id->second));
        // The counter's name is cut to its first 8 characters, so a ten-letter name is stored
        // without its last two; shorter names pass whole.
        rows.push_back({{"Tabulka", table.counter.substr(0, 8)}, {"ID", std::to_string(highest)}});
    }
    return rows;
}

// For a generated unit this is the number of data rows only, because CodeTables adds its rows
// without counting them.
int Rur98UnitCounts::Total() const
{
    int total = 0;
    for (const auto& [table, count] : rows)
        total += count;
    return total;
}

namespace {

/// The generator of one unit: numbers rows per table and draws values from its seed.
class UnitGenerator
{
public:
    UnitGenerator(Rur98SetBuilder& builder, const Rur98UnitSize& size)
        : m_builder(builder), m_size(size), m_random(size.seed)
    {
    }

    Rur98UnitCounts Run()
    {
        // Checked before the first Add, so a refused size leaves the builder as it was. Storey
        // takes its species from a shuffled list of kSpecies without repeats and cannot supply
        // more than the list holds.
        if (m_size.speciesPerStorey > static_cast<int>(kSpecies.size()))
            throw std::invalid_argument("at most 8 species per storey");
        // A braced list is evaluated from left to right, so the draws happen in the order the
        // columns are written, and swapping two drawn columns changes both values. The fixed ID 1
        // is the parent that the compartments name below.
        m_builder.Add("LHC", {{"ID", "1"},
                              {"LHC_KOD", std::to_string(Between(100000, 999999))},
                              {"LHC_NAZ", "Generovany celek"},
                              {"LHP_OD", "2020"},
                              {"LHP_DO", "2029"},
                              {"Puv_Dat", "RUR 98"},
                              {"ETAT_TO", std::to_string(Between(1000, 9000))},
                              {"ETAT_TV", std::to_string(Between(100, 900))},
                              {"ETAT", std::to_string(Between(2000, 9999))},
                              {"ETAT_TVYB", "0"},
                              {"LHP_Z_OD", "2010"},
                              {"LHP_Z_DO", "2019"},
                              {"TEZ_PROC", "10"},
                              {"KU_DATUM", "01.01.2020"},
                              {"LHC_IND_TV", "1"},
                              {"LHC_IND_TO", "1"},
                              {"LHO", "N"}});
        // The header row does not pass through Row, which would number and count it, so its count
        // is set by hand.
        m_counts.rows["LHC"] = 1;
        const int subcompartments = std::max(1, m_size.compartments * m_size.subcompartmentsPerCompartment);
        int standsLeft = m_size.stands;
        int subcompartmentsLeft = subcompartments;
        for (int c = 1; c <= m_size.compartments; ++c)
        {
            const std::string odd = Row("ODDELENI", "1", {{"ODD", std::to_string(c)}});
            for (int d = 0; d < m_size.subcompartmentsPerCompartment; ++d)
            {
                const std::string dil = Row("DILEC", odd, {{"DIL", std::string(1, static_cast<char>('a' + d))}});
                // Rounds up, so the remaining stands are spread evenly with the larger shares
                // first. With 6 stands over 4 sub-compartments the shares are 2, 2, 1 and 1. The
                // divisor is at least 1 here, since it falls by one only after each
                // sub-compartment is served.
                const int stands = (standsLeft + subcompartmentsLeft - 1) / subcompartmentsLeft;
                // Shares never grow from one sub-compartment to the next, so the limit can only be
                // passed at the first one: 37 stands over 4 give 10 and throw, 36 give 9 and fit.
                // By then the header, one compartment and one sub-compartment are already in the
                // builder.
                if (stands > 9)
                    throw std::invalid_argument("at most 9 stands per sub-compartment");
                standsLeft -= stands;
                --subcompartmentsLeft;
                for (int s = 1; s <= stands; ++s)
                    Stand(dil, s);
            }
        }
        // Makes no draws, so its place in the run does not affect the generated values.
        CodeTables();
        return m_counts;
    }

private:
    // The error text in Run states this length, and the order of the codes decides which species a
    // given shuffle yields, so changing the list changes the units made from existing seeds.
    static constexpr std::array<const char*, 8> kSpecies = {"SM", "BO", "BK", "DB", "JD", "MD", "BR", "LP"};

    // Both ends are included. The standard fixes the numbers mt19937 produces but not how the
    // distribution maps them to a range, so a seed repeats its rows only with the same standard
    // library.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    /// An absolute site class the species can have: even and within its model kind's range (0 for kinds without
    /// one), as the stand grid accepts it. One draw per species whatever the kind, so the rows after it stay as
    /// the seed made them.
    int SiteClass(const std::string& code)
    {
        // Integer division drops the odd unit: 27 gives 13 and then 26, so the result is an even
        // number from 20 to 36.
        const int drawn = Between(20, 36) / 2 * 2;
        const int modelova = forest::IndexModeloveDreviny(code);
        if (modelova == forest::kModelovaDrevinaKR || modelova == forest::kNeznamaDrevina)
            return 0;
        const forest::RozsahBonit range = forest::RozsahAbsolutniBonity(modelova);
        // A draw outside the range becomes the bound itself, so the result is even only as long as
        // the bounds are.
        return std::clamp(drawn, range.dolni, range.horni);
    }
    // Gives 0.01 to 20.00 as five characters of to_string's six-decimal text: 1234 becomes 12.34,
    // and 725 becomes 7.250.
    std::string Area() { return std::to_string(Between(1, 2000) / 100.0).substr(0, 5); }
    std::string Text()
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz     ";
        std::string text;
        // One draw per character, so another textLength shifts all values drawn later. sizeof
        // counts the closing zero, so subtracting 2 gives the index of the last blank; the
        // repeated blanks make word gaps more frequent.
        for (int i = 0; i < m_size.textLength; ++i)
            text += letters[Between(0, static_cast<int>(sizeof letters) - 2)];
        return text;
    }

    /// Appends a row numbered in its table under `parent` and returns its ID.
    std::string Row(const std::string& table, const std::string& parent, Rur98Row row)
    {
        // A missing count starts at 0, so the first ID is 1. Numbers run through the whole table
        // and do not restart under each parent, which is what lets VAZBA alone identify the parent
        // row.
        const std::string id = std::to_string(++m_counts.rows[table]);
        row["ID"] = id;
        row["VAZBA"] = parent;
        m_builder.Add(table, std::move(row));
        return id;
    }

    /// The pieces of a text under `parent`, numbered 0, 1, ... in their ID column.
    void Pieces(const std::string& table, const std::string& parent)
    {
        const std::string text = Text();
        std::size_t start = 0;
        int piece = 0;
        // The body runs at least once, so an empty text still leaves one empty piece numbered 0. A
        // text of 300 characters gives pieces of 255 and 45, and one of exactly 510 gives two,
        // with no empty third.
        do
        {
            m_builder.Add(table, {{"ID", std::to_string(piece++)},
                                  {"VAZBA", parent},
                                  {"Poznamka", text.substr(start, forest_sources::rur98::kTextPieceLength)}});
            // Piece numbers restart at 0 under each parent, so these rows cannot use Row and are
            // counted here.
            ++m_counts.rows[table];
            start += forest_sources::rur98::kTextPieceLength;
        } while (start < text.size());
    }

    void Stand(const std::string& dil, int number)
    {
        // MAJ_KOD and OLH stay within 1 to 3 because CodeTables writes just those codes to MAJETKY
        // and OLH; a wider range would give stands codes without an entry.
        const std::string por = Row("POROST", dil,
                                    {{"POR", std::to_string(number)},
                                     {"MAJ_KOD", std::to_string(Between(1, 3))},
                                     {"MAJ_DRUH", "1"},
                                     {"LES_OBL", "10"},
                                     {"KAT_SPEC", "0"},
                                     {"OLH", std::to_string(Between(1, 3))}});
        Pieces("POR_POZN", por);
        static constexpr std::array<const char*, 3> categories = {"10a", "21b", "32a"};
        Row("PREKRYV", por, {{"KTG_STR", categories[static_cast<std::size_t>(Between(0, 2))]}});
        for (int l = 1; l <= m_size.landPerStand; ++l)
        {
            Row("BEZLESI", por, Land("BZL", l));
            Rur98Row other = Land("JP", l);
            other["DRUH_POZ"] = "1";
            Row("JINE_POZ", por, std::move(other));
            Row("OST_POZ", por, Land("OST", l));
        }
        for (int g = 1; g <= m_size.groupsPerStand; ++g)
            Group(por, g);
    }

    // The prefix makes the column names, so "BZL" fills BZL, BZL_P, BZL_P0, BZL_V and BZL_VYUZ.
    // The area is drawn once so that the three area columns agree.
    Rur98Row Land(const std::string& prefix, int number)
    {
        const std::string area = Area();
        return {{prefix, std::to_string(number)},
                {prefix + "_P", area},
                {prefix + "_P0", area},
                {prefix + "_V", area},
                {"KU_KOD", std::to_string(Between(600000, 799999))},
                {prefix + "_VYUZ", "cesta"}};
    }

    void Group(const std::string& por, int number)
    {
        static constexpr std::array<const char*, 4> sites = {"3K", "4S", "5B", "6O"};
        const std::string lt = sites[static_cast<std::size_t>(Between(0, 3))];
        // Drawn once and handed down to the storeys, so each storey's ETAZ_PP equals its group's
        // PSK_P.
        const std::string area = Area();
        const std::string ps = Row("PS", por,
                                   {{"PSK", std::to_string(number)},
                                    {"KU_KOD", std::to_string(Between(600000, 799999))},
                                    {"PRIB_VZD", std::to_string(Between(1, 20))},
                                    {"HOSP_TVAR", "V"},
                                    {"PSK_P", area},
                                    {"PSK_P0", area},
                                    {"PSK_V", area},
                                    {"LT", lt},
                                    {"SLT", lt.substr(0, 2)},
                                    {"LVS", std::to_string(Between(1, 8))}});
        Pieces("PS_POZN", ps);
        for (int e = 1; e <= m_size.storeysPerGroup; ++e)
            Storey(ps, e, area);
    }

    void Storey(const std::string& ps, int number, const std::string& area)
    {
        const bool rur2011 = m_builder.GetLayout() == forest_sources::rur98::Layout::Rur2011;
        // HS takes the values 11, 21 and so on to 91; CodeTables describes the first three of
        // them. The division is safe from zero because a storey is made only when storeysPerGroup
        // is at least 1.
        Rur98Row row = {{"ETAZ", std::to_string(number)},
                        {"HS", std::to_string(Between(1, 9) * 10 + 1)},
                        {"ETAZ_PP", area},
                        {"ETAZ_PS", std::to_string(100 / m_size.storeysPerGroup)},
                        {"OBMYTI", "110"},
                        {"OBN_DOBA", "30"},
                        {"VEK", std::to_string(Between(1, 150))},
                        {"Metoda_zjisteni_zasoby", "1"},
                        {"Rok_zjisteni_zasoby", std::to_string(Between(0, 20))},
                        {"HOSP_TV", "V"}};
        // The two layouts name this column differently, but both take exactly one draw, so a seed
        // gives the same values in either layout.
        row[rur2011 ? "ZAKM_ET" : "ZAKM"] = std::to_string(Between(5, 11));
        if (rur2011)
            row["PODIL_ET"] = std::to_string(100 / m_size.storeysPerGroup);
        const std::string etaz = Row("ETAZ", ps, std::move(row));

        // Storeys 2, 4 and so on get the additional proposals; a group with a single storey has
        // none of them.
        const bool felling = number % 2 == 0;
        std::vector<std::size_t> order(kSpecies.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Taking the first entries of a shuffled index list keeps a species from occurring twice
        // in one storey.
        std::shuffle(order.begin(), order.end(), m_random);
        int shareLeft = 100;
        for (int s = 0; s < m_size.speciesPerStorey; ++s)
        {
            const std::string code = kSpecies[order[static_cast<std::size_t>(s)]];
            // Each species takes half of what is left and the last takes the rest, so the shares
            // add up to 100: three species get 50, 25 and 25. Even eight get 50, 25, 12, 6, 3, 2,
            // 1 and 1, with none at zero.
            const int share = s + 1 == m_size.speciesPerStorey ? shareLeft : shareLeft / 2;
            shareLeft -= share;
            const std::string dr = Row("DREVINA", etaz,
                                       {{"DR_ZKR", code},
                                        {"ZAST", std::to_string(share)},
                                        {"TLOUSTKA", std::to_string(Between(8, 60))},
                                        {"VYSKA", std::to_string(Between(5, 35))},
                                        {"BON_A", std::to_string(SiteClass(code))},
                                        {"ZAS_TAB_HA", std::to_string(Between(50, 600))},
                                        {"DR_ZAS_HA", std::to_string(Between(50, 600))},
                                        {"DR_ZAS_CELK", std::to_string(Between(100, 9000))}});
            // Damage rows hang on the species row and carry no ID, so they go straight to the
            // builder and are counted by hand.
            m_builder.Add(
                "POSKOZ",
                {{"VAZBA", dr}, {"Druh_poskozeni", std::to_string(Between(1, 9))}, {"Stupen_poskozeni", "1"}});
            ++m_counts.rows["POSKOZ"];
            // Only the first species carries the storey's area and the others carry 0, so adding
            // up the rows of one kind gives the area once.
            Row("NAVRH", etaz,
                {{"N_Druh_vykonu", "11"},
                 {"N_Zkratka_Dreviny", code},
                 {"N_Plocha", s == 0 ? area : "0"},
                 {"N_Nalehavost", "2"},
                 {"Pocet_Zasahu", "1"},
                 {"N_Objem", std::to_string(Between(1, 200))}});
            if (felling)
                Row("NAVRH", etaz,
                    {{"N_Druh_vykonu", "10"},
                     {"N_Zkratka_Dreviny", code},
                     {"N_Plocha", s == 0 ? area : "0"},
                     {"N_Nalehavost", "1"},
                     {"N_Objem", std::to_string(Between(1, 200))}});
        }
        if (felling)
        {
            // These two kinds are written once per storey, not per species, so a felling storey
            // with three species has 3 + 3 + 2 = 8 proposals and another storey has 3.
            Row("NAVRH", etaz,
                {{"N_Druh_vykonu", "12"}, {"N_Zkratka_Dreviny", "000"}, {"N_Plocha", area}, {"Pocet_Zasahu", "1"}});
            Row("NAVRH", etaz,
                {{"N_Druh_vykonu", "1"},
                 {"N_Zkratka_Dreviny", kSpecies[order.front()]},
                 {"N_Plocha", "0.5"},
                 {"N_Procento", "100"}});
        }
    }

    // Supplies the entries that the generated rows refer to by code. The rows need neither ID nor
    // VAZBA, so they bypass Row.
    void CodeTables()
    {
        for (int i = 1; i <= 3; ++i)
        {
            const std::string code = std::to_string(i);
            m_builder.Add("OLH", {{"KOD", code}, {"POPIS", "Hajny " + code}});
            m_builder.Add("TAB_HS", {{"CISLO_HS", std::to_string(i * 10 + 1)}, {"NAZEV_HS", "Soubor " + code}});
            m_builder.Add("ORGUR1", {{"KOD", code}, {"POPIS", "Polesi " + code}});
            m_builder.Add("ORGUR2", {{"KOD", code}, {"POPIS", "Revir " + code}});
            m_builder.Add("MAJETKY", {{"MAJ_KOD", code}, {"MAJ_DRUH", "1"}, {"MAJ_NAZ", "Vlastnik " + code}});
            m_builder.Add("KATASTRY", {{"KOD", std::to_string(600000 + i)}, {"POPIS", "Katastr " + code}});
        }
        // Refers to management set 11, the first one written to TAB_HS above, and to 3K, one of
        // the site types Group draws from.
        m_builder.Add("MEL_DREV",
                      {{"Cislo_HS", "11"}, {"Mel_dr1", "BK"}, {"Mel_dr2", "JD"}, {"MZD", "1"}, {"LT", "3K"}});
        m_builder.Add("CisSCHU", {{"SCHU_KOD", "0"}, {"SCHU_NAZEV", "Není SCHU"}});
    }

    Rur98SetBuilder& m_builder;
    Rur98UnitSize m_size;
    std::mt19937 m_random;
    Rur98UnitCounts m_counts;
};

} // namespace

// Only collects rows; the caller still has to call Write. Numbering starts at 1 on each call, so
// the builder should hold no unit yet, or IDs would repeat and VAZBA would become ambiguous.
Rur98UnitCounts GenerateRur98Unit(Rur98SetBuilder& builder, const Rur98UnitSize& size)
{
    return UnitGenerator(builder, size).Run();
}

} // namespace testsupport
