// Bringing the tables of a Rur98 set to the current structure: missing columns are added (most data columns with
// their colour columns), three text columns widened, and missing per-stand tables created. A table that is up to
// date costs a look at its field list. Changes of the data tables are made on a copy of the table in the per-user
// data folder, which then replaces the table with its primary index in one step, so a failure leaves the table as
// it was.
#include "forest/sources/TOvr98.h"

#include "forest/sources/TableCopies.h"
#include "kernel/ShippedCopies.h"
#include "platform/ErrorKind.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace forest_sources {

using platform::db::DbError;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

namespace {

FieldDef Cele(const char* name)
{
    return {name, FieldType::ftInteger};
}
FieldDef Realne(const char* name)
{
    return {name, FieldType::ftFloat};
}
FieldDef Text(const char* name, int size)
{
    return {name, FieldType::ftString, size};
}

/// The columns a table lacks among `fields`; the table is open.
std::vector<FieldDef> Chybejici(Table& table, const std::vector<FieldDef>& fields)
{
    std::vector<FieldDef> missing;
    for (const FieldDef& field : fields)
        if (table.FindField(field.name) == nullptr)
            missing.push_back(field);
    return missing;
}

/// Columns added when a column is missing.
struct Skupina
{
    const char* podminka;
    std::vector<FieldDef> kolonky;
};

/// The nature-protection codes with their colour columns, preceded by PLT (and its colour) when asked for.
std::vector<FieldDef> KolonkyOchrany(bool sPLT)
{
    const char* kody[] = {"PO_KOD",  "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD",
                          "NPP_KOD", "NPR_KOD",  "PP_KOD",     "PR_KOD", "SCHU_KOD"};
    std::vector<FieldDef> fields;
    if (sPLT)
        fields.push_back(Text("PLT", 5));
    fields.push_back(Text("EVL_KOD", 25));
    for (const char* kod : kody)
    {
        const std::string name = kod;
        fields.push_back(name == "NPP_KOD" || name == "NPR_KOD" ? Text(kod, 25) : Cele(kod));
    }
    if (sPLT)
        fields.push_back(Cele("PLT_BR"));
    fields.push_back(Cele("EVL_KOD_BR"));
    for (const char* kod : kody)
        fields.push_back({std::string(kod) + "_BR", FieldType::ftInteger});
    return fields;
}

const Skupina kLVS{"LVS", {Cele("LVS"), Cele("LVS_BR")}};
const Skupina kLT{"LT", {Text("LT", 5), Cele("LT_BR")}};

/// The columns of `groups` whose condition column the open table lacks.
std::vector<FieldDef> ChybejiciZeSkupin(Table& table, const std::vector<Skupina>& groups)
{
    std::vector<FieldDef> fields;
    for (const Skupina& group : groups)
        if (table.FindField(group.podminka) == nullptr)
            for (const FieldDef& field : Chybejici(table, group.kolonky))
                fields.push_back(field);
    return fields;
}

void Zobraz(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

/// A table of the set with its columns, its primary index "ccc" and the file name its messages give.
struct Definice
{
    std::vector<FieldDef> kolonky;
    std::vector<std::string> klic;
    std::string jmeno;
};

Definice PorostniTabulka(const char* name, std::vector<FieldDef> codes)
{
    Definice definition{{Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Text("PSKBzlJP", 12), Cele("ID")},
                        {"ODDELENI", "DILEC", "POROST", "PSKBzlJp", "ID"},
                        std::string(name) + ".DB"};
    for (FieldDef& code : codes)
        definition.kolonky.push_back(std::move(code));
    definition.kolonky.push_back(Text("NAZEV", 30));
    definition.kolonky.push_back(Text("TEXT", 50));
    return definition;
}

Definice PorostniTabulkaBezSkupiny(const char* name, FieldDef code)
{
    return {{Cele("ODDELENI"), Text("DILEC", 1), Text("POROST", 1), Cele("ID"), std::move(code), Text("TEXT", 50)},
            {"ODDELENI", "DILEC", "POROST", "ID"},
            std::string(name) + ".DB"};
}

} // namespace

// --- Created tables ---

namespace {

/// The primary index beside a table file, found without regard to letter case; nothing when it is missing.
std::optional<std::filesystem::path> IndexTabulky(const std::string& tablePath)
{
    std::filesystem::path index = tablePath;
    index.replace_extension(".PX");
    if (const std::optional<std::string> found = platform::FindCaseInsensitive(index.string()))
        return std::filesystem::path(*found);
    return std::nullopt;
}

/**
 * Makes the table `name` with its primary index in `folder` whole or not at all: both files are made in a
 * staging folder of this process's own inside `folder` and renamed into place, the index first, so a table file
 * found in the set always has its index; a creation killed half-way leaves at most an index without its table,
 * which the next creation replaces.
 */
void VytvorNaostro(platform::db::Session& session, const std::string& folder, const Definice& definition)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path staging = kernel::OwnScratchFolder(folder, "nova-tabulka", error);
    if (error)
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), folder,
                                       "Nelze vytvořit tabulku \"" + definition.jmeno + "\" ve složce \"" + folder +
                                           "\": " + error.message());
    const auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };
    try
    {
        Table staged(session);
        staged.SetDatabaseName(staging.string());
        staged.SetTableName(definition.jmeno);
        staged.CreateTable(definition.kolonky, definition.klic);
        const fs::path table = staged.FilePath();
        const std::optional<fs::path> index = IndexTabulky(table.string());
        const fs::path target = fs::path(folder) / table.filename();
        if (index)
        {
            fs::path targetIndex = target;
            targetIndex.replace_extension(index->extension());
            fs::rename(*index, targetIndex, error);
            if (error)
                throw platform::Named<DbError>(
                    platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), targetIndex.string(),
                    "Nelze vytvořit tabulku \"" + definition.jmeno + "\": " + error.message());
        }
        fs::rename(table, target, error);
        if (error)
            throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                           target.string(),
                                           "Nelze vytvořit tabulku \"" + definition.jmeno + "\": " + error.message());
    }
    catch (...)
    {
        cleanUp();
        throw;
    }
    cleanUp();
}

} // namespace

namespace {

/// The layout of a table the opening creates when it is missing; nothing for any other table.
std::optional<Definice> DefiniceTabulky(TOvr98& module, const Table& table)
{
    const std::pair<const Table*, Definice> definitions[] = {
        {&module.Tb_PorPP, PorostniTabulka("PorPP", {Realne("PP_KOD")})},
        {&module.Tb_PorPR, PorostniTabulka("PorPR", {Realne("PR_KOD")})},
        {&module.Tb_PorNPR, PorostniTabulka("PorNPR", {Realne("NPR_KOD")})},
        {&module.Tb_PorNPP, PorostniTabulka("PorNPP", {Realne("NPP_KOD")})},
        {&module.Tb_PorEVL, PorostniTabulka("PorEVL", {Realne("EVL_KOD")})},
        {&module.Tb_PorSCHU, PorostniTabulka("PorSCHU", {Realne("SCHU_KOD")})},
        {&module.Tb_PorPO, PorostniTabulka("PorPO", {Realne("PO_KOD")})},
        {&module.Tb_PorCHKO, PorostniTabulka("PorCHKO", {Realne("CHKO_KOD"), Cele("CHKO_Z_KOD")})},
        {&module.Tb_PorNP, PorostniTabulka("PorNP", {Realne("NP_KOD"), Cele("NP_Z_KOD")})},
        {&module.Tb_PorZvl, PorostniTabulkaBezSkupiny("PorZvl", Realne("ZVL_KOD"))},
        {&module.TB_PorKtg, PorostniTabulkaBezSkupiny("PorKtg", Text("KTG", 4))},
        {&module.Tb_cisSchu,
         {{Realne("SCHU_KOD"), Text("SCHU_NAZEV", 50), Text("SCHU_SML", 50), Text("SCHU_POPIS", 255)},
          {"SCHU_KOD"},
          "CisSchu.DB"}},
        {&module.Tb_ZvlSt,
         {{Realne("VAZBA"), Realne("ID"), Text("ZVL_STATUT", 4), Cele("ZVL_STATUT_BR")}, {"VAZBA", "ID"}, "ZvlSt.DB"}},
    };
    for (const auto& [target, definition] : definitions)
        if (target == &table)
            return definition;
    return std::nullopt;
}

} // namespace

void TOvr98::VytvorTabulku(Table& table)
{
    const std::optional<Definice> definition = DefiniceTabulky(*this, table);
    if (!definition)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, table.FilePath(),
                                       "No layout to create " + table.TableName());
    const std::string folder = std::filesystem::path(table.FilePath()).parent_path().string();
    try
    {
        table.Close();
        VytvorNaostro(m_session, folder, *definition);
        table.Open();
    }
    catch (const std::exception& error)
    {
        // A table the opening needs and cannot make ends the opening: its caller says it once, with the cause (a
        // box for each table, and again at the next step, would bury it). A named error keeps its kind and names
        // the table in the set rather than the staging file it failed on.
        table.Close();
        const platform::NamedError named = platform::NameError(error);
        if (named.kind == platform::ErrorKind::Unnamed)
            throw DbError("Tabulku \"" + definition->jmeno + "\" ve složce \"" + folder +
                          "\" nelze vytvořit: " + error.what());
        const bool fileOfTheSet =
            !named.file.empty() && std::filesystem::path(named.file).parent_path() == std::filesystem::path(folder);
        throw platform::Named<DbError>(
            named.kind, fileOfTheSet ? named.file : (std::filesystem::path(folder) / definition->jmeno).string(),
            error.what());
    }
}

namespace {

/// A table the opening makes is never without its primary index: an empty one found so was left by a creation
/// that did not end. Its file is set aside (kept all the same) and the answer is true: the caller makes the table
/// again. A table with rows is somebody's data (a shipped code list may come without its index) and stays, as does
/// a file that cannot be read as a table.
bool OdlozBezIndexu(TOvr98& module, Table& table)
{
    // The code list of special-purpose forests comes with sets, with or without its index: it is no table of the
    // opening's own.
    if (!table.Exists() || &table == &module.Tb_cisSchu)
        return false;
    const std::string path = table.FilePath();
    const std::optional<Definice> definition = DefiniceTabulky(module, table);
    if (!definition || definition->klic.empty() || IndexTabulky(path))
        return false;
    try
    {
        table.Open();
        const bool empty = table.IsEmpty();
        table.Close();
        if (!empty)
            return false;
    }
    catch (const DbError&)
    {
        // A file that cannot be read as a table is never replaced: the opening says it cannot open it.
        table.Close();
        return false;
    }
    const std::string aside = path + ".bez-indexu";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
        return false;
    Zobraz("Tabulka \"" + path + "\" neměla primární index (její vytvoření nebylo dokončeno) a vytváří se znovu; " +
           "původní soubor je uschován jako \"" + aside + "\".");
    return true;
}

} // namespace

void TOvr98::OtevriNeboVytvor(Table& table)
{
    if (OdlozBezIndexu(*this, table) || !table.Exists())
    {
        VytvorTabulku(table);
        return;
    }
    try
    {
        table.Open();
    }
    catch (const DbError&)
    {
        // The table exists: it is never replaced by an empty one, whatever keeps it from opening.
        Zobraz("Nelze otevřít tabulku " + table.FilePath());
    }
}

// --- Routes ---

namespace {

/// The columns among `fields` that the table (opened when closed) lacks.
std::vector<FieldDef> ChybejiciVOtevrene(Table& table, const std::vector<FieldDef>& fields)
{
    if (!table.Active())
        table.Open();
    return Chybejici(table, fields);
}

} // namespace

void TOvr98::DoplnPrimo(Table& table, const std::vector<FieldDef>& fields)
{
    const std::vector<FieldDef> missing = ChybejiciVOtevrene(table, fields);
    if (missing.empty())
        return;
    table.Close();
    table.AddFields(missing);
    table.Open();
}

void TOvr98::PridejNaKopii(const std::string& copyPath, const std::vector<FieldDef>& fields)
{
    Table copy(m_session);
    copy.SetTableName(copyPath);
    copy.AddFields(fields);
}

void TOvr98::DoplnPresKopii(Table& table, const std::vector<FieldDef>& fields)
{
    const std::vector<FieldDef> missing = ChybejiciVOtevrene(table, fields);
    if (missing.empty())
        return;
    table.Close();
    const std::string path = table.FilePath();
    std::string copyPath;
    ZkopirujTabulkuKProgramu(path, copyPath);
    PridejNaKopii(copyPath, missing);
    VratTabulkuOdProgramu(path);
    table.Open();
}

void TOvr98::DoplnPrimoNeboPresKopii(Table& table, const std::vector<FieldDef>& fields)
{
    try
    {
        DoplnPrimo(table, fields);
    }
    catch (const DbError&)
    {
        DoplnPresKopii(table, fields);
    }
}

void TOvr98::RozsirNa70(Table& table, std::string_view field)
{
    if (!table.Active())
        table.Open();
    const platform::db::Field* column = table.FindField(field);
    if (column == nullptr || column->Size() >= 70)
        return;
    const std::string path = table.FilePath();
    try
    {
        table.Close();
        std::string copyPath;
        ZkopirujTabulkuKProgramu(path, copyPath);
        {
            Table copy(m_session);
            copy.SetTableName(copyPath);
            copy.WidenField(field, 70);
        }
        VratTabulkuOdProgramu(path);
    }
    catch (const std::exception&)
    {
        // The table stays as it was and is used with its narrower column.
    }
    table.Open();
}

// --- Data tables ---

void TOvr98::AktualizujTabulky()
{
    // Stand groups.
    TB_SK.Open();
    try
    {
        DoplnPrimo(TB_SK, {Text("CISLO_TEL", 80)});
    }
    catch (const DbError&)
    {
        TB_SK.Open();
    }
    DoplnPrimoNeboPresKopii(TB_SK, {Text("TXTNEPIS", 255)});
    DoplnPrimoNeboPresKopii(TB_SK, {Cele("TXTNEPIS_br")});
    DoplnPrimoNeboPresKopii(TB_SK, {Cele("PocCasti")});
    if (PolozkyZonace && TB_SK.FindField("MNG_REZIM") == nullptr)
        DoplnPresKopii(TB_SK, {Text("MNG_REZIM", 4), Cele("MNG_REZIM_br")});

    if (!AktualizujEtaz())
        return;

    if (PolozkaTypManag)
        DoplnPresKopii(TB_SK, {Text("TYPMANAG", 12)});
    if (PolozkyZonace && TB_ETAZ.FindField("STR_VRS") == nullptr)
    {
        TB_ETAZ.Close();
        const std::string path = TB_ETAZ.FilePath();
        std::string copyPath;
        ZkopirujTabulkuKProgramu(path, copyPath);
        PridejNaKopii(copyPath, {Text("STR_VRS", 3)});
        NaplnStrVrsNaKopii(copyPath);
        VratTabulkuOdProgramu(path);
        TB_ETAZ.Open();
        TB_Porost.Open();
        DoplnPresKopii(TB_Porost, {Text("ZONACE", 3), Cele("CISLO_ZONY")});
    }
    TB_DR.Open();
    if (TB_DR.FindField("GEN_PUVOD") == nullptr)
        DoplnPresKopii(TB_DR, {Cele("GEN_PUVOD"), Text("GEN_PUVOD_OBLAST", 10), Cele("RS_KLON"), Cele("GEN_PUVOD_br"),
                               Cele("GEN_PUVOD_OBLAST_br"), Cele("RS_KLON_br")});

    for (Table* table : {&TB_Pror, &TB_TEZOB, &TB_NAVRH, &TB_ZAL, &Tb_navrh1, &Tb_Poskoz, &TB_LHC})
        table->Open();
    if (TB_LHC.FindField("KU_DATUM") == nullptr)
        DoplnPresKopii(TB_LHC,
                       {Cele("LHC_KOD_ID"), {"KU_DATUM", FieldType::ftDate}, Cele("LHC_IND_TV"), Cele("LHC_IND_TO")});

    for (Table* table : {&TB_ODD, &TB_DL, &TB_Porost})
        table->Open();
    if (TB_Porost.FindField("LES_PODOBL") == nullptr)
        DoplnPresKopii(TB_Porost, {Text("LES_PODOBL", 4), Cele("LES_PODOBL_br")});

    for (Table* table : {&TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV1})
        table->Open();
    if (OdlozBezIndexu(*this, Tb_ZvlSt) || !Tb_ZvlSt.Exists())
        VytvorTabulku(Tb_ZvlSt);
    try
    {
        Tb_ZvlSt.Open();
        DoplnPrimo(Tb_ZvlSt, {Cele("IZVL_STAT")});
    }
    catch (const DbError&)
    {
        // Without the integer form of the status the table is still used.
        try
        {
            Tb_ZvlSt.Open();
        }
        catch (const DbError&)
        {
        }
    }

    Tb_BZL.Open();
    try
    {
        DoplnPrimo(TB_SK, {Text("CISLO_TEL", 80)});
    }
    catch (const DbError&)
    {
        TB_SK.Open();
    }
    AktualizujNeporostni(Tb_BZL, "BZL_VYUZ");
    if (PolozkyZonace)
        DoplnPresKopii(Tb_BZL, {Text("MNG_REZIM", 4), Cele("MNG_REZIM_br")});

    ObnovJinePozemky();
    AktualizujNeporostni(Tb_jine, "JP_VYUZ");
    if (PolozkyZonace)
        DoplnPresKopii(Tb_jine, {Text("MNG_REZIM", 4), Cele("MNG_REZIM_br")});

    Tb_OST.Open();
    AktualizujNeporostni(Tb_OST, "OST_VYUZ");

    TB_ID.Open();
    DoplnKolonkyOchrany();
}

void TOvr98::AktualizujNeporostni(Table& table, std::string_view vyuziti)
{
    if (!table.Active())
        table.Open();
    const std::vector<FieldDef> fields =
        ChybejiciZeSkupin(table, {{"CISLO_TEL", {Text("CISLO_TEL", 80)}},
                                  {"Vyuziti", {Text("Vyuziti", 2)}},
                                  {"INV_CIS", {Text("INV_CIS", 6), Cele("INV_CIS_br")}}});
    DoplnPresKopii(table, fields);
    RozsirNa70(table, vyuziti);
}

void TOvr98::ObnovJinePozemky()
{
    try
    {
        Tb_jine.Open();
        return;
    }
    catch (const DbError&)
    {
    }
    const std::string path = Tb_jine.FilePath();
    const auto addOnCopy = [&](const FieldDef& field, const std::string& message) {
        std::string copyPath;
        ZkopirujTabulkuKProgramu(path, copyPath);
        try
        {
            PridejNaKopii(copyPath, {field});
            Zobraz(message);
        }
        catch (const DbError&)
        {
            // The copy goes back unchanged.
        }
        VratTabulkuOdProgramu(path);
    };
    addOnCopy(Text("Vyuziti", 2), "V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy.");
    try
    {
        Tb_jine.Open();
        return;
    }
    catch (const DbError&)
    {
    }
    addOnCopy(Text("Kategorie", 14), "V tabulce jiné vyplňte kolonku Kategorie. Použijte program Opravy.");
    Tb_jine.Open();
}

void TOvr98::NaplnStrVrsNaKopii(const std::string& copyPath)
{
    Table copy(m_session);
    copy.SetTableName(copyPath);
    copy.Open();
    if (copy.FindField("EKOL_HOD") == nullptr)
        return;
    for (copy.First(); !copy.Eof(); copy.Next())
    {
        copy.Edit();
        copy.FieldByName("STR_VRS").SetAsString(copy.FieldByName("EKOL_HOD").AsString());
        copy.Post();
    }
    copy.Close();
}

// --- Storeys ---

namespace {

/// A storey upgrade that runs in named stages: a failure shows `prefix` and the stage's marker.
class Etapy
{
public:
    explicit Etapy(std::string prefix) : m_prefix(std::move(prefix)) {}
    void Znacka(std::string marker) { m_marker = std::move(marker); }
    void Hlas() const { Zobraz(m_prefix + m_marker); }

private:
    std::string m_prefix;
    std::string m_marker;
};

} // namespace

bool TOvr98::AktualizujEtaz()
{
    const std::string path = TB_ETAZ.FilePath();
    bool opened = false;
    try
    {
        TB_ETAZ.Open();
        opened = true;
    }
    catch (const DbError&)
    {
    }
    if (!opened)
    {
        Etapy stages("Nemohu otevřít tabulku ETAZ.DB. Chyba na ");
        try
        {
            std::string copyPath;
            ZkopirujTabulkuKProgramu(path, copyPath);
            stages.Znacka("BB5");
            PridejNaKopii(copyPath, {Cele("PROC_HS")});
            stages.Znacka("BB6");
            VratTabulkuOdProgramu(path);
            stages.Znacka("BB7");
            TB_ETAZ.Open();
        }
        catch (const std::exception&)
        {
            stages.Hlas();
            return false;
        }
    }
    DoplnKolonkyTBH();
    if (!TB_ETAZ.Active())
    {
        try
        {
            TB_ETAZ.AddFields({Cele("PROC_HS")});
            TB_ETAZ.Open();
        }
        catch (const std::exception&)
        {
            Zobraz("Nemohu otevřít k tabulku ETAZ.DB");
            return false;
        }
    }
    const std::pair<FieldDef, FieldDef> pairs[] = {{Cele("KVAL_HS"), Cele("KVAL_HS_BR")},
                                                   {Text("EtVedle", 1), Cele("EtVedle_BR")}};
    for (const auto& [column, colour] : pairs)
    {
        if (TB_ETAZ.FindField(column.name) != nullptr)
            continue;
        const std::vector<FieldDef> second = Chybejici(TB_ETAZ, {colour});
        Etapy stages("Nemohu otevřít tabulku ETAZ.DB chyba ");
        try
        {
            stages.Znacka("CC1");
            TB_ETAZ.Close();
            stages.Znacka("CC2");
            std::string copyPath;
            ZkopirujTabulkuKProgramu(path, copyPath);
            Table copy(m_session);
            copy.SetTableName(copyPath);
            stages.Znacka("\"" + column.name + "\" CC6");
            copy.AddFields({column});
            if (!second.empty())
            {
                stages.Znacka("CC10");
                copy.AddFields(second);
            }
            stages.Znacka("CC11");
            VratTabulkuOdProgramu(path);
            stages.Znacka("CC12");
            TB_ETAZ.Open();
        }
        catch (const std::exception&)
        {
            stages.Hlas();
            return false;
        }
    }
    return true;
}

void TOvr98::DoplnKolonkyTBH()
{
    if (!TB_ETAZ.Active())
        TB_ETAZ.Open();
    DoplnPresKopii(TB_ETAZ, {Realne("TBH_P"), Cele("TBH_P_br"), Cele("ProcentoTBH"), Cele("ProcentoTBH_br")});
}

void TOvr98::DoplnKolonkyOchrany()
{
    const Skupina groupE{"EVL_KOD", KolonkyOchrany(false)};
    const Skupina groupP{"PLT", KolonkyOchrany(true)};
    const std::pair<Table*, std::vector<Skupina>> tables[] = {
        {&TB_SK, {kLVS, groupP}},
        {&Tb_BZL, {kLVS, groupP, kLT, {"SLT", {Text("SLT", 3), Cele("SLT_BR")}}}},
        {&Tb_jine, {kLVS, groupE, kLT}},
        {&Tb_OST, {groupE}},
    };
    for (const auto& [table, groups] : tables)
    {
        if (!table->Active())
            table->Open();
        DoplnPresKopii(*table, ChybejiciZeSkupin(*table, groups));
    }
}

void TOvr98::DoplnProcHS()
{
    const bool wasOpen = TB_ETAZ.Active();
    if (!wasOpen)
        TB_ETAZ.Open();
    if (TB_ETAZ.FindField("PROC_HS") != nullptr)
    {
        if (!wasOpen)
            TB_ETAZ.Close();
        return;
    }
    std::optional<long long> row;
    if (wasOpen && !TB_ETAZ.IsEmpty())
        row = TB_ETAZ.FieldByName("ID").AsInteger();
    TB_ETAZ.Close();
    try
    {
        const std::string path = TB_ETAZ.FilePath();
        std::string copyPath;
        ZkopirujTabulkuKProgramu(path, copyPath);
        PridejNaKopii(copyPath, {Cele("PROC_HS")});
        VratTabulkuOdProgramu(path);
    }
    catch (const std::exception&)
    {
        Zobraz("Do tabulky etaz nelze přidat kolonku PROC_HS.");
    }
    if (!wasOpen)
        return;
    TB_ETAZ.Open();
    if (row)
    {
        TB_ETAZ.Locate("ID", {platform::db::Value(*row)});
        TB_ETAZ.Edit();
    }
}

} // namespace forest_sources
