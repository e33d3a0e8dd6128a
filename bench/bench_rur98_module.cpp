// The Rur98 data module on an up-to-date table set whose storey, tree and proposal tables hold 100,000 rows each:
// creating the module (settings, code lists, data tables, the structure checks that find nothing to do) beside
// opening the same data tables and reading their records with pxlib. Then one column added to a 100,000-row
// table the way the module adds it (a copy in the per-user data folder, changed and put back with its index)
// beside pxlib reading the table and writing a copy of it with one more field.
#include "bench/PeerRatio.h"
#include "bench/PxlibPeer.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableCopies.h"
#include "platform/db/Table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

// Row count of each of the three large tables. Both pxlib benchmarks check against it, one for the
// three tables together and one for DREVINA.DB alone.
constexpr int kRows = 100'000;
/// Our opening reads and checks every record, as pxlib's reading does, and also the field lists of all tables.
constexpr double kCreateGoal = 8.0;
/// Our copy route copies the file out and back beside rewriting it.
constexpr double kColumnGoal = 6.0;
// Our side and the pxlib side of a comparison report under the same constant, so the text of a
// pair is changed in one place.
const char* const kCreateCase = "module created on 3 x 100,000 rows";
const char* const kColumnCase = "one column added to 100,000 rows";

// One column for WriteWithPxlib. The length counts bytes in the record and must be 4 for pxfLong
// and 8 for pxfNumber, because the writer puts values of those fixed sizes and then moves on by
// this length. For text it is the column's width.
struct PxField
{
    const char* name;
    char type;
    int length;
};

/// Writes an unkeyed table of `rows` records with pxlib: integers count up, texts read "t<row>".
void WriteWithPxlib(const std::string& path, const std::vector<PxField>& layout, int rows)
{
    pxdoc_t* doc = bench::NewPxlibDocument();
    // The array and the names come from the C heap because the pxlib document keeps them as its
    // own field list; nothing in this function frees them.
    auto* fields = static_cast<pxfield_t*>(std::calloc(layout.size(), sizeof(pxfield_t)));
    int size = 0;
    for (std::size_t i = 0; i < layout.size(); ++i)
    {
        fields[i].px_fname = strdup(layout[i].name);
        fields[i].px_ftype = layout[i].type;
        fields[i].px_flen = layout[i].length;
        size += layout[i].length;
    }
    FILE* file = std::fopen(path.c_str(), "w+b");
    PX_create_fp(doc, fields, static_cast<int>(layout.size()), file, pxfFileTypNonIndexDB);
    // pxlib is handed a stream it did not open itself. This flag makes it close the stream with
    // the document, so PX_delete below also finishes the file and no fclose is needed.
    doc->px_stream->close = px_true;
    std::vector<char> record(static_cast<std::size_t>(size));
    for (int r = 0; r < rows; ++r)
    {
        // The one buffer serves all rows, so it is cleared to keep bytes of the previous row out
        // of the next.
        std::memset(record.data(), 0, record.size());
        int offset = 0;
        for (const PxField& field : layout)
        {
            // Whole numbers start at 1, so ID and VAZBA are equal in each row: row 0 holds 1 in
            // both. Real numbers grow by halves from zero, so row 3 holds 1.5.
            if (field.type == pxfLong)
                PX_put_data_long(doc, record.data() + offset, 4, r + 1);
            else if (field.type == pxfNumber)
                PX_put_data_double(doc, record.data() + offset, 8, r * 0.5);
            else
            {
                // From row 100 on the text is longer than a three-byte column ("t100" has four
                // characters); the field length passed along limits what goes into the record.
                const std::string text = "t" + std::to_string(r);
                PX_put_data_alpha(doc, record.data() + offset, field.length, const_cast<char*>(text.c_str()));
            }
            offset += field.length;
        }
        PX_put_record(doc, record.data());
    }
    PX_delete(doc);
}

// Creates an empty table through our own layer. Without a key argument the table is unkeyed; in
// this set POSKOZ.DB and ID.DB are the ones made with a key.
void MakeTable(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<std::string>& key = {})
{
    Table table;
    table.SetTableName(path);
    table.CreateTable(fields, key);
}

/// A table set in a folder of its own, brought up to date once, as the module finds it on every later opening.
class TableSet
{
public:
    // The folder carries the process id, so concurrent runs do not share it, and a leftover under
    // the same id is removed first. XDG_DATA_HOME has to point into this folder before the module
    // opens or a table is copied out, so that the per-user copies land here and disappear with the
    // set instead of going to the user's own data folder.
    TableSet() : m_root(fs::temp_directory_path() / ("quorda-bench-rur98-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_root);
        fs::create_directories(Data());
        fs::create_directories(m_root / "PHS");
        fs::create_directories(m_root / "program/CISELNIK");
        fs::create_directories(m_root / "nastaveni");
        ::setenv("XDG_DATA_HOME", (m_root / "kopie").c_str(), 1);
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the module reads them. The path must be the folder DataFile() builds on, or the
        // module would open other tables than the ones made here.
        std::ofstream(m_root / "nastaveni/zoz.ini") << "[DATABASE]\r\nDATA=PATH=" << Data().string() << "\r\n";

        const FieldDef id{"ID", FieldType::ftInteger};
        const FieldDef vazba{"VAZBA", FieldType::ftInteger};
        const auto text = [](const char* name, int size) { return FieldDef{name, FieldType::ftString, size}; };
        const auto whole = [](const char* name) { return FieldDef{name, FieldType::ftInteger}; };
        const auto real = [](const char* name) { return FieldDef{name, FieldType::ftFloat}; };
        // The small tables are made with a few columns each and stay empty here. ZvlSt.DB is not
        // made at all, yet the pxlib benchmark reads it and aborts on a table it cannot open, so
        // that benchmark relies on the module's first opening below to add it.
        MakeTable(DataFile("LHC.DB"), {id, whole("LHC_KOD")});
        MakeTable(DataFile("ODDELENI.DB"), {id, vazba, whole("ODD")});
        MakeTable(DataFile("DILEC.DB"), {id, vazba, text("DIL", 2)});
        MakeTable(DataFile("POROST.DB"), {id, vazba, text("POR", 1)});
        for (const char* file : {"POR_POZN.DB", "PS_POZN.DB"})
            MakeTable(DataFile(file), {id, vazba, text("Poznamka", 255)});
        MakeTable(DataFile("PREKRYV.DB"), {id, vazba, text("KTG_STR", 4)});
        MakeTable(DataFile("PS.DB"), {id, vazba, text("PSK", 3), real("PSK_P")});
        MakeTable(DataFile("POSKOZ.DB"), {vazba, whole("Druh_poskozeni"), whole("Stupen_poskozeni")},
                  {"VAZBA", "Druh_poskozeni"});
        MakeTable(DataFile("BEZLESI.DB"), {id, vazba, whole("BZL"), text("BZL_VYUZ", 70)});
        MakeTable(DataFile("JINE_POZ.DB"), {id, vazba, whole("JP"), text("JP_VYUZ", 70)});
        MakeTable(DataFile("OST_POZ.DB"), {id, vazba, whole("OST"), text("OST_VYUZ", 70)});
        MakeTable(DataFile("ID.DB"), {text("Tabulka", 8), real("ID")}, {"Tabulka"});
        WriteWithPxlib(DataFile("ETAZ.DB"),
                       {{"ID", pxfLong, 4},
                        {"VAZBA", pxfLong, 4},
                        {"ETAZ", pxfAlpha, 3},
                        {"ETAZ_PP", pxfNumber, 8},
                        {"VEK", pxfLong, 4},
                        {"EKOL_HOD", pxfAlpha, 3}},
                       kRows);
        // This is also the table that the two column benchmarks work on, so its row count is the
        // one the pxlib copy is checked against.
        WriteWithPxlib(DataFile("DREVINA.DB"),
                       {{"ID", pxfLong, 4}, {"VAZBA", pxfLong, 4}, {"DR_ZKR", pxfAlpha, 3}, {"ZAST", pxfLong, 4}},
                       kRows);
        WriteWithPxlib(DataFile("NAVRH.DB"),
                       {{"ID", pxfLong, 4},
                        {"VAZBA", pxfLong, 4},
                        {"N_Druh_vykonu", pxfLong, 4},
                        {"N_Zkratka_Dreviny", pxfAlpha, 3},
                        {"N_Plocha", pxfNumber, 8}},
                       kRows);

        const std::string phs = (m_root / "PHS").string() + "/";
        MakeTable(phs + "TAB_HS.DB", {whole("CISLO_HS"), text("NAZEV_HS", 30)});
        MakeTable(phs + "OLH.DB", {text("KOD", 4), text("POPIS", 30)});
        MakeTable(phs + "MAJETKY.DB", {text("MAJ_KOD", 10), text("MAJ_DRUH", 2)});
        MakeTable(phs + "KATASTRY.DB", {text("KOD", 10), text("POPIS", 40)});
        for (const char* file : {"ORGUR1.DB", "ORGUR2.DB"})
            MakeTable(phs + file, {whole("KOD"), text("POPIS", 20)});
        MakeTable(phs + "MEL_DREV.DB", {real("Cislo_HS"), whole("MZD")});
        const std::string codes = (m_root / "program/CISELNIK").string() + "/";
        // Code lists whose names end in "_2" get no table. The length test comes first because for
        // a one-letter name size() - 2 would wrap round to a huge position and substr would throw.
        for (const std::string& name : forest_sources::TOvr98::JmenaCiselniku())
            if (name.size() < 2 || name.substr(name.size() - 2) != "_2")
                MakeTable(codes + name + ".DB", {text("KOD", 10), text("POPIS", 40)});
        MakeTable(codes + "ZVL_STBzOchr.DB", {text("KOD", 10), text("POPIS", 40)});

        // The first opening brings the set up to date; the benchmark measures the openings after it.
        forest_sources::TOvr98 module(Location());
        // The module is local to the constructor, so it is destroyed before a benchmark opens the
        // same tables.
        module.FormCreate();
    }
    ~TableSet() { fs::remove_all(m_root); }

    fs::path Data() const { return m_root / "lhc1"; }
    std::string DataFile(const char* name) const { return (Data() / name).string(); }
    // The settings folder comes first and the program folder second; both are plain strings, so
    // swapping them would still compile.
    forest_sources::UmisteniProgramu Location() const
    {
        return {(m_root / "nastaveni").string(), (m_root / "program").string()};
    }

private:
    fs::path m_root;
};

// The set is built on the first call, by whichever benchmark runs first, and is removed at process
// exit. The benchmarks call this before their timed part, so building is not measured. They all
// share the one set, so a change to a table stays for those that run later.
TableSet& Set()
{
    static TableSet set;
    return set;
}

void BM_CreateModule(benchmark::State& state)
{
    TableSet& set = Set();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // The module lives inside the timed part, so its destruction is measured with its
        // creation, and each run starts from closed tables.
        forest_sources::TOvr98 module(set.Location());
        module.FormCreate();
        // A module that left the table without fields would look very fast; the run stops instead
        // of reporting such a time.
        if (module.TB_DR.FieldCount() == 0)
            std::abort();
    });
    bench::PeerRatios::Instance().Ours(kCreateCase, state, ns, kCreateGoal);
}
BENCHMARK(BM_CreateModule)->Unit(benchmark::kMillisecond);

/// Opens a table with pxlib and reads every record; the number of records read.
int ReadWithPxlib(const std::string& path, const std::string& copyPath = {})
{
    pxdoc_t* doc = bench::NewPxlibDocument();
    // A table that cannot be opened ends the run, since skipping it would make the pxlib side look
    // faster than it is.
    if (PX_open_file(doc, path.c_str()) < 0)
        std::abort();
    const int count = PX_get_num_records(doc);
    const int fieldCount = PX_get_num_fields(doc);
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    pxdoc_t* copy = nullptr;
    std::vector<char> copied;
    // With a copy path the records are also written to a second table that has one more
    // whole-number field at the end. One extra slot is allocated for that field.
    if (!copyPath.empty())
    {
        copy = bench::NewPxlibDocument();
        auto* fields =
            static_cast<pxfield_t*>(std::calloc(static_cast<std::size_t>(fieldCount) + 1, sizeof(pxfield_t)));
        for (int i = 0; i < fieldCount; ++i)
        {
            const pxfield_t* field = PX_get_field(doc, i);
            // The names are duplicated because the two documents are deleted separately and each
            // needs names of its own.
            fields[i].px_fname = strdup(field->px_fname);
            fields[i].px_ftype = field->px_ftype;
            fields[i].px_flen = field->px_flen;
        }
        fields[fieldCount].px_fname = strdup("NOVA");
        fields[fieldCount].px_ftype = pxfLong;
        fields[fieldCount].px_flen = 4;
        FILE* file = std::fopen(copyPath.c_str(), "w+b");
        PX_create_fp(copy, fields, fieldCount + 1, file, pxfFileTypNonIndexDB);
        copy->px_stream->close = px_true;
        // The new field is last, so a source record can be copied over the front of this buffer
        // unchanged, and the four bytes behind it stay zero, which Paradox reads as a blank. A
        // 15-byte record becomes 19 bytes with the new field at offset 15. Placing the field
        // anywhere else would shift the columns after it.
        copied.assign(record.size() + 4, 0);
    }
    for (int r = 0; r < count; ++r)
    {
        PX_get_record(doc, r, record.data());
        if (copy != nullptr)
        {
            std::memcpy(copied.data(), record.data(), record.size());
            PX_put_record(copy, copied.data());
        }
    }
    // Deleting the copy closes its file, so finishing the write falls within the caller's timing.
    if (copy != nullptr)
        PX_delete(copy);
    PX_close(doc);
    PX_delete(doc);
    return count;
}

void BM_PxlibOpenDataTables(benchmark::State& state)
{
    TableSet& set = Set();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        int records = 0;
        for (const char* file : {"LHC.DB", "ODDELENI.DB", "DILEC.DB", "POROST.DB", "POR_POZN.DB", "PREKRYV.DB",
                                 "ZvlSt.DB", "BEZLESI.DB", "JINE_POZ.DB", "OST_POZ.DB", "PS.DB", "PS_POZN.DB",
                                 "ETAZ.DB", "DREVINA.DB", "POSKOZ.DB", "NAVRH.DB", "ID.DB"})
            records += ReadWithPxlib(set.DataFile(file));
        // This is a lower bound, not an exact count, because the smaller tables may add rows of
        // their own to those of the three large ones.
        if (records < 3 * kRows)
            std::abort();
    });
    bench::PeerRatios::Instance().Peer(kCreateCase, state, ns);
}
BENCHMARK(BM_PxlibOpenDataTables)->Unit(benchmark::kMillisecond);

void BM_AddColumn(benchmark::State& state)
{
    TableSet& set = Set();
    const std::string path = set.DataFile("DREVINA.DB");
    // Each run puts its new column back into the shared table, so a repeated run must name its column anew.
    static int column = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::string copyPath;
        // Fills copyPath with the place of the copy. The three steps must keep this order: copy
        // out, change the copy, put it back.
        forest_sources::ZkopirujTabulkuKProgramu(path, copyPath);
        {
            // The inner block ends the life of the Table before the file is put back, so the copy
            // is no longer held open by then.
            Table copy;
            copy.SetTableName(copyPath);
            copy.AddFields({{"NOVA" + std::to_string(column++), FieldType::ftInteger}});
        }
        // Takes the path of the original, not that of the copy.
        forest_sources::VratTabulkuOdProgramu(path);
    });
    bench::PeerRatios::Instance().Ours(kColumnCase, state, ns, kColumnGoal);
}
// The count is fixed because each run leaves the shared table one column wider; a count chosen by
// the library would let it grow with the speed of the machine.
BENCHMARK(BM_AddColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PxlibCopyWithColumn(benchmark::State& state)
{
    TableSet& set = Set();
    // In registration order BM_AddColumn runs before this, so the table read here already carries
    // the columns it added. Their names end in a number and do not clash with the plain "NOVA" of
    // the copy.
    const std::string path = set.DataFile("DREVINA.DB");
    const std::string copyPath = path + ".kopie";
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        if (ReadWithPxlib(path, copyPath) != kRows)
            std::abort();
    });
    // Each run opens the copy with "w+b" and so overwrites the previous one; a single removal
    // after the timing is enough.
    fs::remove(copyPath);
    bench::PeerRatios::Instance().Peer(kColumnCase, state, ns);
}
BENCHMARK(BM_PxlibCopyWithColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
