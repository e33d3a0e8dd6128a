#include "exchange/forestplan/ForestPlanDatabaseTools.h"

#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98CodeLists.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TWorld.h"
#include "platform/CancelRequest.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/db/Session.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

/// The folder the user named holds no plan data of a kind the program reads; a folder chosen in the dialog has no
/// name here.
std::string NoPlanData(const std::string& folder)
{
    return folder.empty() ? std::string("Ve zvolené složce nejsou data LHP.")
                          : "V adresáři \"" + folder + "\" nejsou data LHP.";
}

/// Finds the unit's source in `folder`; false (said in an error box) when a table of its set cannot be opened.
bool FindSource(TLesniCelek& unit, bool showNewFolderButton, const std::string& folder, const char* cannot)
{
    try
    {
        unit.UrciZdroj(showNewFolderButton, folder);
        return true;
    }
    catch (const std::exception& failure)
    {
        // A set whose tables are damaged, looped or missing is no source: the box says which file and why.
        platform::Notify().ShowError(std::string(cannot) + kernel::SayError(failure));
        return false;
    }
}

using C = TCreateLesniCelek;
constexpr kernel::PropInfo kCreateLesniCelekProperties[] = {
    kernel::Property<&C::GetDirectory, &C::SetDirectory>("Directory"),
    kernel::Property<&C::GetRW, &C::SetRW>("RW"),
};

using K = TConvertLesniCelek;
constexpr kernel::PropInfo kConvertLesniCelekProperties[] = {
    kernel::Property<&K::GetRURDirectory, &K::SetRURDirectory>("RURDirectory"),
    kernel::Property<&K::GetRUROutputDirectory, &K::SetRUROutputDirectory>("RUROutputDirectory"),
};

using D = TConvert_DB_to_DBF_InDirectory;
constexpr kernel::PropInfo kConvertDBToDBFProperties[] = {
    kernel::Property<&D::GetDirectory, &D::SetDirectory>("Directory"),
    kernel::Property<&D::GetOutDirectory, &D::SetOutDirectory>("OutDirectory"),
    kernel::Property<&D::GetComment, &D::SetComment>("Comment"),
};

std::string NameAt(int number, const char* first, const char* second)
{
    if (number == 0)
        return first;
    if (number == 1)
        return second;
    return {};
}

/// A new forest unit, held by the world's object model when there is one.
TLesniCelek* NewUnit()
{
    TLesniCelek* unit = kernel::NewElement<TLesniCelek>();
    if (World)
        World->AddElement(unit);
    return unit;
}

/// The forest unit's progress texts (compartments read and saved) shown as the tool's progress texts in the main
/// tool's progress monitor while the scope lasts; the unit forgets the control when it ends.
class UnitProgress : public forest::TextovyPrvek
{
public:
    UnitProgress(TTool& tool, TLesniCelek& unit) : m_tool(tool), m_unit(unit) { m_unit.SetPrvekPrubehu(this); }
    ~UnitProgress() override { m_unit.SetPrvekPrubehu(nullptr); }
    UnitProgress(const UnitProgress&) = delete;
    UnitProgress& operator=(const UnitProgress&) = delete;

    void NastavText(const std::string& text) override { m_tool.SetProgressText(text); }

private:
    TTool& m_tool;
    TLesniCelek& m_unit;
};

void FreeUnit(TLesniCelek* unit)
{
    if (World && World->IndexOf(unit) >= 0)
        World->FreeElement(unit);
    else
        kernel::Free(unit);
}

/// The folder as the disk has it, with links and "." and ".." resolved as far as it exists.
fs::path ResolvedFolder(const std::string& folder)
{
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::path(forest::CestaNaDisku(folder)), error);
    if (error)
        path = fs::path(forest::CestaNaDisku(folder)).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The first characters of a UTF-8 text that take at most `bytes` bytes of Windows-1250 (one byte a character).
std::string CutToCharacters(const std::string& text, std::size_t bytes)
{
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < text.size() && characters < bytes)
    {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++characters;
    }
    return text.substr(0, end);
}

std::size_t Characters(const std::string& text)
{
    return platform::FromUtf8(text, platform::CodePage::Windows1250).size();
}

constexpr std::size_t kDBaseNameBytes = 10;

bool IsParadoxTable(const fs::path& path)
{
    return Upper(path.extension().string()) == ".DB";
}

/// The dBase form of a Paradox field; nothing for the types a dBase table cannot hold.
std::optional<platform::db::FieldDef> DBaseField(const platform::db::FieldDef& source)
{
    using platform::db::FieldType;
    platform::db::FieldDef target;
    target.name = source.name;
    switch (source.type)
    {
    case FieldType::ftString:
        target.type = FieldType::ftString;
        target.size = std::clamp(source.size, 1, 254);
        return target;
    case FieldType::ftSmallint:
        target.type = FieldType::ftSmallint;
        target.size = 6;
        return target;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
        target.type = FieldType::ftInteger;
        target.size = 11;
        return target;
    case FieldType::ftLargeint:
        target.type = FieldType::ftLargeint;
        target.size = 20;
        return target;
    case FieldType::ftFloat:
        // A Paradox number declares no decimals: six keep what forest data record (areas, volumes, shares).
        target.type = FieldType::ftFloat;
        target.size = 20;
        target.precision = 6;
        return target;
    case FieldType::ftCurrency:
        target.type = FieldType::ftFloat;
        target.size = 20;
        target.precision = 2;
        return target;
    case FieldType::ftBCD:
        target.type = FieldType::ftFloat;
        target.size = 20;
        target.precision = std::clamp(source.precision, 0, 15);
        return target;
    case FieldType::ftDate:
        target.type = FieldType::ftDate;
        return target;
    case FieldType::ftBoolean:
        target.type = FieldType::ftBoolean;
        return target;
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
        target.type = FieldType::ftMemo;
        return target;
    default:
        return std::nullopt;
    }
}

} // namespace

namespace forestplan {

std::vector<std::string> DBaseFieldNames(const std::vector<std::string>& names)
{
    std::vector<std::string> result(names.size());
    std::set<std::string> taken;
    // Names that fit stay as they are, so they are reserved before any cut name is made.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Characters(names[i]) <= kDBaseNameBytes && taken.insert(Upper(names[i])).second)
            result[i] = names[i];
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (!result[i].empty())
            continue;
        std::string candidate = CutToCharacters(names[i], kDBaseNameBytes);
        for (int number = 1; !taken.insert(Upper(candidate)).second; ++number)
        {
            const std::string suffix = std::to_string(number);
            candidate = CutToCharacters(names[i], kDBaseNameBytes - suffix.size()) + suffix;
        }
        result[i] = candidate;
    }
    return result;
}

} // namespace forestplan

// --- TCreateLesniCelek ---

QUORDA_DEFINE_ELEMENT_CLASS(TCreateLesniCelek, TTool, kCreateLesniCelekProperties);

std::string TCreateLesniCelek::NumberToPropertyName(int number)
{
    return NameAt(number, "Directory", "RW");
}

void TCreateLesniCelek::DoIt()
{
    TTool::DoIt();
    SetError(fpd_OK);
    SetOutput(nullptr);
    TLesniCelek* unit = NewUnit();
    if (!FindSource(*unit, m_rw, m_directory, "Lesní celek nelze otevřít. "))
    {
        FreeUnit(unit);
        SetError(fpd_Failed);
        return;
    }
    if (unit->GetZdroj() == TLesniCelek::kNeznamy)
    {
        if (!unit->GetZdrojOdmitnut())
            platform::Notify().ShowInformation(NoPlanData(m_directory));
        FreeUnit(unit);
        return;
    }
    StartProgress("Načítání lesního celku", 0, 0);
    try
    {
        const UnitProgress progress(*this, *unit);
        unit->NactiCelek();
    }
    catch (const std::exception& failure)
    {
        // A server that fails in the middle of the first compartment, or a set whose tables cannot be opened, leaves
        // no unit of part of it: the message names the compartment or table and gives the reason.
        EndProgress();
        FreeUnit(unit);
        platform::Notify().ShowError(std::string("Lesní celek nelze otevřít. ") + kernel::SayError(failure));
        SetError(fpd_Failed);
        return;
    }
    EndProgress();
    // A server unit the user did not pick (a cancelled login or list) is no unit: nothing joins the world.
    if (unit->GetZdroj() == TLesniCelek::kServerLHP)
        if (auto* server = dynamic_cast<forest_sources::ServerSource*>(unit->ZdrojDruhu(TLesniCelek::kServerLHP));
            !server || !server->VybralCelek())
        {
            FreeUnit(unit);
            return;
        }
    TCiselMevra* codeSets = unit->GetCiselMevra();
    try
    {
        codeSets->NactiPHS(unit->GetPHSNazev(), false);
        // Only a Rur98 set has the plan's code tables; its module is the one the unit reads through.
        if (unit->GetZdroj() == TLesniCelek::kRur98)
            if (auto* rur98 = dynamic_cast<forest_sources::Rur98Source*>(unit->ZdrojDruhu(TLesniCelek::kRur98)))
                forest_sources::NactiCiselMevra_DB98(*codeSets, rur98->Modul());
    }
    catch (const std::exception& failure)
    {
        // A unit without its managers or management sets would save them away later.
        FreeUnit(unit);
        platform::Notify().ShowError(std::string("Lesní celek nelze otevřít. ") + kernel::SayError(failure));
        SetError(fpd_Failed);
        return;
    }
    if (TMZDHospSoubMN* rules = codeSets->GetMZDHospSoub())
        rules->Vyprazdni();
    forestplan::RozvinoutMZD() = true;
    SetOutput(unit);
}

// --- TConvertLesniCelek ---

QUORDA_DEFINE_ELEMENT_CLASS(TConvertLesniCelek, TTool, kConvertLesniCelekProperties);

std::string TConvertLesniCelek::NumberToPropertyName(int number)
{
    return NameAt(number, "RURDirectory", "RUROutputDirectory");
}

void TConvertLesniCelek::DoIt()
{
    TTool::DoIt();
    SetError(fpd_OK);
    // Emptying the target first would empty the source itself.
    if (ResolvedFolder(m_source) == ResolvedFolder(m_target))
    {
        platform::Notify().ShowInformation("Výstupní adresář \"" + m_target +
                                           "\" je zdrojový adresář, konverze se neprovede.");
        SetError(fpd_Failed);
        return;
    }
    TLesniCelek* unit = NewUnit();
    if (!FindSource(*unit, false, m_target, "Výstupní sadu nelze otevřít, konverze se neprovede. "))
    {
        FreeUnit(unit);
        SetError(fpd_Failed);
        return;
    }
    std::unique_ptr<forest::UnitSource> target;
    if (unit->GetZdroj() == TLesniCelek::kRur98)
        target = forest::Zdroje().VytvorZdroj(*unit, TLesniCelek::kRur98);
    auto* output = dynamic_cast<forest_sources::Rur98Source*>(target.get());
    if (!output)
    {
        platform::Notify().ShowInformation("V adresáři \"" + m_target + "\" nejsou tabulky Rur98.");
        SetError(fpd_Failed);
        FreeUnit(unit);
        return;
    }
    if (!FindSource(*unit, false, m_source, "Lesní celek nelze načíst, konverze se neprovede. "))
    {
        target.reset();
        FreeUnit(unit);
        SetError(fpd_Failed);
        return;
    }
    if (unit->GetZdroj() == TLesniCelek::kNeznamy)
    {
        if (!unit->GetZdrojOdmitnut())
            platform::Notify().ShowInformation(NoPlanData(m_source));
        FreeUnit(unit);
        return;
    }
    StartProgress("Konverze TAXu", 0, 0);
    try
    {
        const UnitProgress reading(*this, *unit);
        unit->NactiCelek();
    }
    catch (const std::exception& failure)
    {
        // The source fails on its first compartment (a server's rows, a file's value that is no number): the
        // target is not touched.
        EndProgress();
        target.reset();
        FreeUnit(unit);
        platform::Notify().ShowError(std::string("Lesní celek nelze načíst, konverze se neprovede. ") +
                                     kernel::SayError(failure));
        SetError(fpd_Failed);
        return;
    }
    {
        const UnitProgress progress(*this, *unit);
        const int count = static_cast<int>(unit->GetSeznamOddeleni().size());
        SetMaxProgress(count - 1);
        forest_sources::TOvr98& modul = output->Modul();
        try
        {
            // The target keeps its previous unit until the whole converted one is written.
            forest_sources::TableSetSaving ukladani(modul);
            modul.VymazZdroj(false);
            TLHC* header = unit->GetLHC();
            forest_sources::UlozLHC_DB98(*header, modul);
            for (int i = 0; i < count; ++i)
            {
                TOddeleni* compartment = header->AktualniOddeleniVzdy();
                if (!compartment)
                    break;
                SetProgress(i);
                SetProgressText("ODD: " + std::to_string(compartment->GetODD()));
                kernel::PumpMessages();
                // The user's Escape in the progress window: the copies are dropped and the target keeps its unit.
                if (platform::PollCancelRequest())
                    throw std::runtime_error("převod přerušil uživatel");
                forest_sources::UlozOddeleni_DB98(*compartment, modul);
                if (i + 1 < count)
                    unit->NactiDalsiOddeleni(false);
            }
            ukladani.Dokonci();
        }
        catch (const std::exception& failure)
        {
            platform::Notify().ShowInformation(forest_sources::ZpravaONeulozeni(modul.AdresarDat(), failure));
            SetError(fpd_Failed);
        }
    }
    EndProgress();
    target.reset();
    FreeUnit(unit);
}

// --- TConvert_DB_to_DBF_InDirectory ---

QUORDA_DEFINE_ELEMENT_CLASS(TConvert_DB_to_DBF_InDirectory, TTool, kConvertDBToDBFProperties);

std::string TConvert_DB_to_DBF_InDirectory::NumberToPropertyName(int number)
{
    return NameAt(number, "Directory", "OutDirectory");
}

void TConvert_DB_to_DBF_InDirectory::DoIt()
{
    TTool::DoIt();
    SetError(fpd_OK);
    const fs::path directory = forest::CestaNaDisku(m_directory);
    std::error_code error;
    if (m_directory.empty() || !fs::is_directory(directory, error))
    {
        SetError(fpd_Failed);
        return;
    }
    StartProgress(m_comment + " " + m_directory, 0, 0);
    const std::string outName = m_outDirectory.empty() ? std::string("DBF") : m_outDirectory;
    const fs::path outDirectory = kernel::GetAbsolutePath(directory.string(), outName);

    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.is_regular_file() && IsParadoxTable(entry.path()))
            tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    SetMaxProgress(static_cast<std::int32_t>(tables.size()));
    fs::create_directories(outDirectory);

    int left = static_cast<int>(tables.size());
    for (const fs::path& table : tables)
    {
        SetProgressText(table.filename().string());
        SetProgress(left--);
        kernel::PumpMessages();
        CopyTable(table.string(), (outDirectory / (table.filename().string() + "f")).string());
    }
    EndProgress();
}

void TConvert_DB_to_DBF_InDirectory::CopyTable(const std::string& sourcePath, const std::string& targetPath)
{
    platform::db::Session session;
    session.AddPassword(platform::db::Settings().tableSetPassword);
    session.AddPassword(platform::db::Settings().forestPlanPassword);
    platform::db::Table source(session);
    source.SetTableName(sourcePath);
    source.SetTableType(platform::db::TableType::ttParadox);
    source.SetReadOnly(true);
    source.Open();

    const std::string tableName = fs::path(sourcePath).filename().string();
    std::vector<platform::db::FieldDef> fields;
    std::vector<int> copied;
    std::vector<std::string> names;
    for (int i = 0; i < source.FieldCount(); ++i)
    {
        const std::optional<platform::db::FieldDef> field = DBaseField(source.FieldDefs()[i]);
        if (!field)
        {
            PostTextMsg(tm_Protocol, tableName + ": pole " + source.FieldDefs()[i].name +
                                         " nemá typ, který tabulka dBase pojme; vynecháno");
            continue;
        }
        fields.push_back(*field);
        copied.push_back(i);
        names.push_back(field->name);
    }
    const std::vector<std::string> dbaseNames = forestplan::DBaseFieldNames(names);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (dbaseNames[i] != fields[i].name)
        {
            PostTextMsg(tm_Protocol, tableName + ": pole " + fields[i].name + " přejmenováno na " + dbaseNames[i]);
            fields[i].name = dbaseNames[i];
        }

    platform::db::Table target(session);
    target.SetTableName(targetPath);
    target.SetTableType(platform::db::TableType::ttDBase);
    target.SetExclusive(true);
    target.CreateTable(fields);
    target.Open();
    target.EmptyTable();
    for (source.First(); !source.Eof(); source.Next())
    {
        target.Append();
        for (std::size_t i = 0; i < copied.size(); ++i)
            target.Fields(static_cast<int>(i)).SetValue(source.Fields(copied[i]).AsValue());
        target.Post();
    }
    target.Close();
    source.Close();
}
