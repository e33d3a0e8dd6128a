#include "forest/model/TLesniCelek.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/ShippedTableSets.h"
#include "forest/codelists/TLesniStringListElement.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/MapBlocks.h"
#include "forest/model/OldPlanSource.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/StandardFileSource.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr kernel::PropInfo kLesniCelekProperties[] = {
    kernel::Property<&TLesniCelek::GetLHC, &TLesniCelek::SetLHC>("LHC").NotStored(),
    kernel::ReadOnly<&TLesniCelek::GetCiselnik>("Ciselnik"),
    kernel::Property<&TLesniCelek::GetJakBylNacten, &TLesniCelek::SetJakBylNacten>("JakBylNacten"),
    kernel::Property<&TLesniCelek::GetadresarObecnychDatLHP, &TLesniCelek::SetadresarObecnychDatLHP>(
        "adresarObecnychDatLHP"),
    kernel::Property<&TLesniCelek::GetAdresarStandardu, &TLesniCelek::SetAdresarStandardu>("AdresarStandardu"),
    kernel::ReadOnly<&TLesniCelek::GetAdresarIshulu>("AdresarIshulu"),
    kernel::Property<&TLesniCelek::GetAdrStandardIniFile, &TLesniCelek::SetAdrStandardIniFile>("AdrStandardIniFile"),
    kernel::ReadOnly<&TLesniCelek::GetAdresarTabulky_TBSepMaj>("AdresarTabulky_TBSepMaj"),
    kernel::ReadOnly<&TLesniCelek::GetZdrojNazev>("ZdrojNazev"),
    kernel::ReadOnly<&TLesniCelek::GetPHSNazev>("PHSNazev"),
    kernel::ReadOnly<&TLesniCelek::GetTransforDleMajiteleMN>("TransforDleMajiteleMN"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamExportStandard>("SeznamExportStandard"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardPP_FST>("SeznamStandardPP_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardCPP_FST>("SeznamStandardCPP_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardCPJ_FST>("SeznamStandardCPJ_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardCPB_FST>("SeznamStandardCPB_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardBZL_FST>("SeznamStandardBZL_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardJP_FST>("SeznamStandardJP_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardOST_FST>("SeznamStandardOST_FST"),
    kernel::ReadOnly<&TLesniCelek::GetSeznamStandardLHC_FST>("SeznamStandardLHC_FST"),
    kernel::Property<&TLesniCelek::GetAdresarMapy, &TLesniCelek::SetAdresarMapy>("AdresarMapy"),
    kernel::ReadOnly<&TLesniCelek::GetstareOddeleni>("stareOddeleni"),
    kernel::ReadOnly<&TLesniCelek::GetKopieZKorene>("KopieZKorene"),
    kernel::ReadOnly<&TLesniCelek::GetKopieZKoreneNova>("KopieZKoreneNova"),
    kernel::ReadOnly<&TLesniCelek::GetOddeleniABlokMapyElem>("OddeleniABlokMapy"),
    kernel::ReadOnly<&TLesniCelek::GetOddDilPorSkABlokMapy>("OddDilPorSkABlokMapy"),
};

constexpr const char* kNevimJak = "Nevím jak byl načten lesní celek.";
constexpr const char* kNicSeNevybralo = "NicSeNevybralo";

std::string ZozIni()
{
    return kernel::WinDirStr() + "/zoz.ini";
}

void ZapisDatabazi(const std::string& key, const std::string& value)
{
    fs::create_directories(kernel::WinDirStr());
    forest::ZapisDoIni(ZozIni(), "DATABASE", key, value);
}

std::string Orez(const std::string& text)
{
    return std::string(platform::Trim(text, " \t\r\n"));
}

bool JenCislice(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The number before the dot of an old plan file's name ("123456.01V"); nothing for a name that does not count.
std::optional<std::string> CisloLHP160(const std::string& name)
{
    const auto dot = name.find('.');
    if (dot == std::string::npos || name.size() < dot + 2)
        return std::nullopt;
    const std::string lhc = name.substr(0, dot);
    const std::string version = name.substr(dot + 1, name.size() - dot - 2);
    if (!JenCislice(lhc) || !JenCislice(version))
        return std::nullopt;
    return lhc;
}

/// A file of the source folder as this system opens it.
std::string Soubor(const std::string& folder, const std::string& name)
{
    return forest::CestaNaDisku(folder) + "/" + name;
}

bool ExistujeSoubor(const std::string& folder, const std::string& name)
{
    return fs::exists(Soubor(folder, name));
}

std::string PrvniRadek(const std::string& path)
{
    // A catalogue the folder lacks (or that cannot be read) names no edition: the caller then takes the set for
    // the usual newer one rather than refusing a folder whose data files are all there.
    if (!platform::IsRegularFile(path))
        return {};
    std::ifstream in(path);
    if (!in)
        return {};
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLesniCelek, TObecnyLesniPrvek, kLesniCelekProperties);

void TLesniCelek::Create()
{
    TObecnyLesniPrvek::Create();
    SetZdroj(kNeznamy);
    m_barevnySloupec = true;
}

void TLesniCelek::Destroy()
{
    m_zdroje.clear();
    UvolniSadu();
    if (TTransforDleMajiteleMN* transformace = m_transformace.Get())
    {
        m_transformace = nullptr;
        kernel::Free(transformace);
    }
    TObecnyLesniPrvek::Destroy();
}

// --- Children created on first use ---

TLHC* TLesniCelek::GetLHC()
{
    if (!m_lhc)
    {
        auto* header = kernel::NewElement<TLHCMoje>();
        header->SetName("TLHC");
        AddElement(header);
        m_lhc = header;
    }
    return m_lhc.Get();
}

void TLesniCelek::SetLHC(TLHC* header)
{
    m_lhc = header;
}

tciselnik* TLesniCelek::GetCiselnik()
{
    if (!m_ciselnik)
    {
        auto* lists = kernel::NewElement<tciselnik>();
        AddElement(lists);
        m_ciselnik = lists;
    }
    return m_ciselnik.Get();
}

TCiselMevra* TLesniCelek::GetCiselMevra()
{
    if (!m_ciselMevra)
    {
        auto* sets = kernel::NewElement<TCiselMevra>();
        sets->SetName("CiselMevra");
        AddElement(sets);
        m_ciselMevra = sets;
        // The decision types come with the other code lists, from the folder the data sources were given. A table
        // that is missing or cannot be read has been said by the read; the unit goes on without its types, as the
        // sets are made on the first look at them, deep in whatever the user was doing.
        sets->NactiTypyRozhodnuti(forest::SouborVAdresari(forest::Zdroje().AdresarCiselniku(), "CisDokum.DB"));
    }
    return m_ciselMevra.Get();
}

TOwnerEntity* TLesniCelek::GetciselMevraOwnEnt()
{
    return GetCiselMevra();
}

TTransforDleMajiteleMN* TLesniCelek::GetTransforDleMajiteleMN()
{
    if (!m_transformace)
        m_transformace = kernel::NewElement<TTransforDleMajiteleMN>();
    return m_transformace.Get();
}

std::optional<std::string> TLesniCelek::IniSeznamu(bool report) const
{
    if (m_jakBylNacten == kRur97Paradox || m_jakBylNacten == kRur98Paradox)
        return m_adrStandardIniFile;
    if (report)
        platform::Notify().ShowInformation(kNevimJak);
    return std::nullopt;
}

TLesniStringListElement* TLesniCelek::GetSeznamExportStandard()
{
    if (m_seznamExport)
        return m_seznamExport.Get();
    if (!IniSeznamu(true))
        return nullptr;
    std::string ini = kernel::GetAbsolutePath("UnivExp.ini");
    if (!fs::exists(ini))
    {
        const std::string upper = kernel::UpperCase(m_adrStandardIniFile);
        if (upper.find("\\TRUMO.INI") != std::string::npos)
        {
            m_adrStandardIniFile = upper;
            ini = upper;
        }
        else
            ini = forest::SouborVAdresari(forest::CestaNaDisku(GetPHSNazev()), "PHS.INI");
    }
    TLesniStringListElement* list =
        forest::NactiSeznamZIni(forest::CestaNaDisku(ini), "PolozkyStandardu_ExportDoStandardu");
    list->SetName("SeznamExportStandard");
    AddElement(list);
    m_seznamExport = list;
    return list;
}

TLesniStringListElement* TLesniCelek::SeznamStandardu(int index, const char* kind, bool report)
{
    kernel::Ref<TLesniStringListElement>& slot = m_seznamyStandardu[static_cast<std::size_t>(index)];
    if (slot)
        return slot.Get();
    const std::optional<std::string> ini = IniSeznamu(report);
    if (!ini)
        return nullptr;
    TLesniStringListElement* list =
        forest::NactiSeznamZIni(forest::CestaNaDisku(*ini), std::string("PolozkyStandardu") + kind + "_FST");
    list->SetName(std::string("SeznamStandard") + kind + "_FST");
    AddElement(list);
    slot = list;
    return list;
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardPP_FST()
{
    return SeznamStandardu(0, "PP", true);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardCPP_FST()
{
    return SeznamStandardu(1, "CPP", false);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardCPJ_FST()
{
    return SeznamStandardu(2, "CPJ", false);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardCPB_FST()
{
    return SeznamStandardu(3, "CPB", false);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardBZL_FST()
{
    return SeznamStandardu(4, "BZL", false);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardJP_FST()
{
    return SeznamStandardu(5, "JP", true);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardOST_FST()
{
    return SeznamStandardu(6, "OST", true);
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardLHC_FST()
{
    return SeznamStandardu(7, "LHC", true);
}

// --- Data modules ---

forest::UnitSource* TLesniCelek::ZdrojDruhu(std::uint8_t kind)
{
    if (kind == kStandard2000)
        kind = kStandard98; // the two editions are read alike
    auto found = m_zdroje.find(kind);
    if (found != m_zdroje.end())
        return found->second.get();
    if (kind == kRur98)
        forest::Prepinace().rur98BezDotazuNaAdresar = true;
    // Old plan files and standard files are walked by the model itself, over the readers of their records.
    std::unique_ptr<forest::UnitSource> source;
    if (kind == kLHP160)
        source = std::make_unique<forest::Lhp160Source>(*this);
    else if (kind == kStandard97 || kind == kStandard98)
        source = std::make_unique<forest::StandardFilesSource>(*this, kind == kStandard98);
    else
        source = forest::Zdroje().VytvorZdroj(*this, kind);
    if (!source)
        return nullptr;
    if (kind == kRur97)
        m_jakBylNacten = kRur97Paradox;
    else if (kind == kRur98)
        m_jakBylNacten = kRur98Paradox;
    return m_zdroje.emplace(kind, std::move(source)).first->second.get();
}

std::string TLesniCelek::AdresarTabulek(std::string (forest::UnitSource::*folder)(), std::string none)
{
    // Reading the name creates the table-set module when the unit was read through one.
    const std::uint8_t kind = m_jakBylNacten == kRur97Paradox   ? kRur97
                              : m_jakBylNacten == kRur98Paradox ? kRur98
                                                                : kNeznamy;
    forest::UnitSource* source = kind == kNeznamy ? nullptr : ZdrojDruhu(kind);
    return source ? (source->*folder)() : none;
}

std::string TLesniCelek::GetZdrojNazev()
{
    return AdresarTabulek(&forest::UnitSource::AdresarDat, kBezZdroje);
}

std::string TLesniCelek::GetPHSNazev()
{
    return AdresarTabulek(&forest::UnitSource::AdresarPHS, {});
}

std::string TLesniCelek::GetAdresarIshulu() const
{
    const bool trumo = m_adrStandardIniFile.find("\\Trumo.INI") != std::string::npos;
    return m_adresarStandardu + (trumo ? "\\ISHULTrumo" : "\\ISHUL");
}

std::string TLesniCelek::GetAdresarTabulky_TBSepMaj()
{
    const std::uint8_t kind = TypZdroje();
    return kind == kRur97 || kind == kRur98 ? GetZdrojNazev() + "/TBSepMaj.DB" : std::string();
}

std::int32_t TLesniCelek::GetstareOddeleni()
{
    if (!m_lhc)
        return -1;
    const std::string text = forest::BezMezer(m_lhc->GetOddeleniMN()->GetJmenoStarehoPrvku());
    if (!JenCislice(text) || text.size() > 9)
        return -1;
    return std::stoi(text);
}

// --- Detection ---

namespace {

/// The table sets whose flock this program holds, with how many units share each: a flock belongs to one opening
/// of the folder, so a second unit of the same set in this program shares it instead of finding it taken.
struct ZamekSady
{
    int fd = -1;
    int jednotek = 0;
};

std::map<std::string, ZamekSady>& ZamceneSady()
{
    static std::map<std::string, ZamekSady> sady;
    return sady;
}

} // namespace

namespace {

/// The key of a set's folder in ZamceneSady: its full path on disk; empty when it cannot be made.
std::string KlicSady(const std::string& folder)
{
    std::error_code error;
    return fs::weakly_canonical(forest::CestaNaDisku(folder), error).string();
}

enum class Podil
{
    Vzat,        ///< the lock (or a share of it) is held
    JinyProgram, ///< another program holds it
    Nic          ///< the folder cannot be opened: nothing to hold
};

/// Takes a share of the set's flock for this program.
Podil VezmiPodil(const std::string& klic)
{
    if (auto held = ZamceneSady().find(klic); held != ZamceneSady().end())
    {
        ++held->second.jednotek;
        return Podil::Vzat;
    }
    const int fd = ::open(klic.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Podil::Nic;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        ZamceneSady()[klic] = {fd, 1};
        return Podil::Vzat;
    }
    const int why = errno;
    ::close(fd);
    return why == EWOULDBLOCK ? Podil::JinyProgram : Podil::Nic;
}

void PustPodil(const std::string& klic)
{
    if (auto held = ZamceneSady().find(klic); held != ZamceneSady().end() && --held->second.jednotek <= 0)
    {
        ::close(held->second.fd);
        ZamceneSady().erase(held);
    }
}

} // namespace

void TLesniCelek::ZamkniSadu(const std::string& folder)
{
    UvolniSadu();
    m_sadaJenProCteni = false;
    const std::string klic = KlicSady(folder);
    if (klic.empty())
        return;
    for (;;)
    {
        const Podil podil = VezmiPodil(klic);
        if (podil == Podil::Vzat)
            m_zamcenaSada = klic;
        if (podil != Podil::JinyProgram)
            return; // a folder that cannot be opened is said by the tables' layer
        if (platform::Notify().AskYesNo("Sadu tabulek lesního celku " + folder +
                                            " má otevřenou jiný program, který do ní může zapisovat. Přejete si ji "
                                            "otevřít jen pro čtení (Ano), nebo počkat, až ji uvolní, a zkusit to "
                                            "znovu (Ne)?",
                                        "Lesní celek", platform::Answer::Yes) != platform::Answer::No)
        {
            m_sadaJenProCteni = true;
            return;
        }
    }
}

void TLesniCelek::UvolniSadu()
{
    if (m_zamcenaSada.empty())
        return;
    PustPodil(m_zamcenaSada);
    m_zamcenaSada.clear();
}

bool TLesniCelek::GetSadaOtevrenaJinymCelkem() const
{
    if (m_zamcenaSada.empty())
        return false;
    const auto held = ZamceneSady().find(m_zamcenaSada);
    return held != ZamceneSady().end() && held->second.jednotek > 1;
}

forest::ZapisDoSady::~ZapisDoSady()
{
    if (!m_klic.empty())
        PustPodil(m_klic);
}

std::unique_ptr<forest::ZapisDoSady> forest::ZapisDoSady::Zamkni(const std::string& folder)
{
    const std::string klic = KlicSady(folder);
    auto zapis = std::unique_ptr<ZapisDoSady>(new ZapisDoSady());
    if (klic.empty())
        return zapis;
    switch (VezmiPodil(klic))
    {
    case Podil::Vzat:
        zapis->m_klic = klic;
        return zapis;
    case Podil::JinyProgram:
        return nullptr;
    case Podil::Nic:
        return zapis;
    }
    return zapis;
}

void TLesniCelek::UrciZdroj(bool showNewFolderButton, const std::string& folderArgument)
{
    std::string folder = folderArgument;
    if (folder.empty())
    {
        // The data sources dialog offers the recent sources and the "ALIAS" button of the server database.
        const std::string start = forest::CtiZIni(ZozIni(), "DATABASE", "DATA_OBECNE", "C:");
        folder = forest::Zdroje().VyberAdresar(showNewFolderButton, forest::CestaNaDisku(start), "Obecné hledání", 0,
                                               true, "*.*");
    }
    folder = Orez(folder);
    if (folder.size() > 1)
        kernel::RemoveBackSlash(folder);
    UvolniSadu();
    m_sadaJenProCteni = false;
    // The program's root is only read: a set shipped there is upgraded, repaired and saved in the user's copy.
    m_kopieZKorene.clear();
    m_kopieZKoreneNova = false;
    m_zdrojOdmitnut = false;
    // Held until the copy's tables have the current structure (below): another program opening the same set now
    // waits for it, then finds the copy whole and upgraded.
    std::shared_ptr<const kernel::CopyLock> zamekKopie;
    if (const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(folder))
    {
        if (kopie->odmitnuta)
        {
            m_zdrojOdmitnut = true;
            SetZdroj(kNeznamy);
            return;
        }
        folder = kopie->slozka;
        m_kopieZKorene = kopie->slozka;
        m_kopieZKoreneNova = kopie->nova;
        zamekKopie = kopie->zamek;
    }

    std::uint8_t kind = kNeznamy;
    if (folder == "ALIAS")
        kind = kServerLHP;
    if (folder.find("Trumo-Oracle") != std::string::npos)
        kind = kOracleTrumo;

    // Old plan files: one per version, the unit's code, a dot, the version and "V".
    const fs::path disk = forest::CestaNaDisku(folder);
    std::error_code error;
    if (folder != kNicSeNevybralo && fs::is_directory(disk, error))
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk, error))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::optional<std::string> first;
        for (const std::string& name : names)
        {
            if (name.empty() || (name.back() != 'V' && name.back() != 'v'))
                continue;
            const std::optional<std::string> lhc = CisloLHP160(name);
            if (!lhc)
                continue;
            if (!first)
            {
                first = lhc;
                GetLHC()->SetLHC_KOD(forest::TextNaCele(*lhc));
            }
            else if (*lhc != *first)
                platform::Notify().ShowInformation("V adresáři " + folder + "jsou data lhc č." + *first + " i lhc č." +
                                                   *lhc + ". Načítám pouze lhc č." + *first + " .");
            kind = kLHP160;
        }
    }

    if (ExistujeSoubor(folder, "PP.FST"))
    {
        // An empty file or no file at all (a pipe, a folder) holds no unit: read, it would give an empty one.
        const std::string stands = Soubor(folder, "PP.FST");
        std::error_code state;
        const bool regular = fs::is_regular_file(stands, state);
        if (!regular || fs::file_size(stands, state) == 0 || state)
        {
            platform::Notify().ShowInformation(
                "Soubor porostů \"" + stands + "\" " +
                (regular ? std::string("je prázdný") : std::string("není obyčejný soubor")) +
                ": lesní celek z něj nelze otevřít.");
            m_zdrojOdmitnut = true;
            SetZdroj(kNeznamy);
            return;
        }
        const std::vector<std::string> columns = forest::Zdroje().SloupceSouboruStandardu(Soubor(folder, "JP.FST"));
        if (std::find(columns.begin(), columns.end(), "POR") == columns.end())
            kind = kStandard97;
        else
            kind = Orez(PrvniRadek(Soubor(folder, "KATALOG.FST"))) == "2000" ? kStandard2000 : kStandard98;
        m_adresarStandardu = folder;
    }

    if (ExistujeSoubor(folder, "OST_POZ.DB"))
    {
        ZamkniSadu(folder);
        // The forest-plan tables are protected; their password is a setting of the data layer.
        const std::string& password = platform::db::Settings().forestPlanPassword;
        platform::db::DefaultSession().RemovePassword(password);
        platform::db::DefaultSession().AddPassword(password);
        forest::DatabazeParadoxu database(forest::CestaNaDisku(folder));
        // The lock files of a set another program holds are that program's.
        if (!m_sadaJenProCteni && forest::LzeZapisovatDoAdresare(folder))
        {
            forest::SmazZamkyParadoxu(folder);
            database.SetJenProCteni(true);
            database.Pripoj();
        }
        else
            forest::NastavDatabaziJenProCteni(database);
        {
            platform::db::Table lhc;
            database.PripravTabulku(lhc, "LHC.DB");
            lhc.Open();
            kind = lhc.FindField("LHC_PN_PRO") ? kRur98 : kRur97;
            lhc.First();
            if (platform::db::Field* code = lhc.FindField("LHC_KOD"); code && !lhc.Eof())
            {
                // The code names the unit from here on; read by its digits, a word was unit 0 and "12a" unit 12.
                const std::string text = code->AsString();
                std::int32_t value = 0;
                if (!forest::CeleZTextu(text, value))
                    throw platform::Exception("Tabulka LHC.DB sady " + folder +
                                              " má na řádku 1 ve sloupci LHC_KOD hodnotu \"" + text +
                                              "\", která není celé číslo.");
                GetLHC()->SetLHC_KOD(value);
            }
            lhc.Close();
        }
        {
            // A set whose storeys cannot be read is no source: the error goes to the caller here.
            platform::db::Table storeys;
            database.PripravTabulku(storeys, "ETAZ.DB");
            storeys.Open();
            storeys.Close();
        }
        forest::Prepinace().rur98BezDotazuNaAdresar = true;
        ZapisDatabazi("DATA", "PATH=" + folder);
        ZapisDatabazi("DATA_OBECNE", folder);
    }

    SetZdroj(kind);
    if (kind != kNeznamy)
    {
        ZapisDatabazi("DATA_OBECNE", folder);
        m_adresarObecnychDat = folder;
    }
    if (kind == kRur97 || kind == kRur98)
        ZapisDatabazi("DATA", "PATH=" + folder);
    if (zamekKopie && !m_sadaJenProCteni && (kind == kRur97 || kind == kRur98))
        UpravKopiiPodZamkem(kind);
}

void TLesniCelek::UpravKopiiPodZamkem(std::uint8_t kind)
{
    // Opening the set's module brings its tables to the current structure and makes the derived tables of the plan
    // folder; closed again, it leaves them whole for whoever opens the set next (this unit's reading, or another
    // program waiting for the lock). A set that fails here fails the same way in the reading, which says why.
    try
    {
        const std::unique_ptr<forest::UnitSource> upgrade = forest::Zdroje().VytvorZdroj(*this, kind);
    }
    catch (const std::exception&)
    {
    }
}

// --- Compartment list ---

const std::vector<std::string>& TLesniCelek::GetSeznamOddeleni()
{
    if (m_seznamOddeleni)
        return *m_seznamOddeleni;
    m_seznamOddeleni.emplace();
    const std::uint8_t kind = GetZdroj();
    switch (kind)
    {
    case kLHP160:
    case kStandard97:
    case kStandard98:
    case kStandard2000:
        // The readers of plan and standard files fill the list while they read.
        return *m_seznamOddeleni;
    case kRur97:
    case kRur98:
    case kServerLHP:
    case kOracleTrumo:
        break;
    default:
        platform::Notify().ShowInformation("Neumím načíst seznam oddělení.");
        return *m_seznamOddeleni;
    }
    forest::UnitSource* source = ZdrojDruhu(kind);
    if (!source)
        return *m_seznamOddeleni;
    // The server holds a compartment in variants, and its walk gives each variant as a compartment: the list keeps
    // an entry per variant, so that the list and the walk count the same compartments.
    const bool variants = kind == kServerLHP;
    for (const std::string& odd : source->SeznamOddeleni(*GetLHC()))
    {
        if (kind == kOracleTrumo && forest::TextNaCele(odd) == 0)
            continue;
        std::string padded = forest::DoplnZleva(Orez(odd), 3, U' ');
        if (variants)
        {
            m_seznamOddeleni->insert(std::upper_bound(m_seznamOddeleni->begin(), m_seznamOddeleni->end(), padded),
                                     std::move(padded));
            continue;
        }
        const auto at = std::lower_bound(m_seznamOddeleni->begin(), m_seznamOddeleni->end(), padded);
        if (at == m_seznamOddeleni->end() || *at != padded)
            m_seznamOddeleni->insert(at, std::move(padded));
    }
    return *m_seznamOddeleni;
}

void TLesniCelek::PridejDoSeznamuOddeleni(const std::string& padded)
{
    if (!m_seznamOddeleni)
        m_seznamOddeleni.emplace();
    const auto at = std::lower_bound(m_seznamOddeleni->begin(), m_seznamOddeleni->end(), padded);
    if (at == m_seznamOddeleni->end() || *at != padded)
        m_seznamOddeleni->insert(at, padded);
}

void TLesniCelek::ObnovSeznamOddeleni()
{
    m_seznamOddeleni.reset();
    GetSeznamOddeleni();
}

// --- Loading ---

void TLesniCelek::NactiCelek()
{
    if (GetZdroj() == kServerLHP)
    {
        // The server's list needs the unit the user picks there, so the pick comes first.
        forest::UnitSource* source = ZdrojDruhu(kServerLHP);
        if (!source || !source->Priprav(*GetLHC()))
            return;
        ObnovSeznamOddeleni();
        source->NactiHlavicku(*GetLHC());
        source->NaPrvniOddeleni();
        PrijmiOddeleni(source->NactiOddeleni());
        m_naPrvnimOddeleni = true;
        // The later compartments are read as a tool walks the unit: the opening says now which of them cannot be.
        const std::vector<std::string> necitelna = source->NecitelnaOddeleni();
        if (!necitelna.empty())
        {
            std::string text = "Lesní celek se otevřel, ale ";
            text += necitelna.size() == 1 ? "jedno jeho oddělení chybí: "
                                          : std::to_string(necitelna.size()) + " jeho oddělení chybí: ";
            for (std::size_t i = 0; i < necitelna.size(); ++i)
                text += (i > 0 ? " " : "") + necitelna[i] + ".";
            text += " Nástroje, které procházejí celý lesní celek, u takového oddělení skončí chybou.";
            platform::Notify().ShowWarning(text);
        }
        return;
    }
    ObnovSeznamOddeleni();
    NactiPrvniOddeleni();
}

void TLesniCelek::NactiPrvniOddeleni()
{
    const std::uint8_t kind = GetZdroj();
    if (kind == kRur97)
        NastavZdrojRur97();
    else if (kind == kRur98)
        NastavZdrojRur98();
    else if (kind == kLHP160)
        NastavZdrojLHP160();
    else if (kind != kStandard97 && kind != kStandard98 && kind != kStandard2000 && kind != kOracleTrumo)
        return;
    forest::UnitSource* source = ZdrojDruhu(kind);
    if (!source || !source->Priprav(*GetLHC()))
        return;
    if (kind != kRur97 && kind != kRur98)
        source->NactiHlavicku(*GetLHC());
    source->NaPrvniOddeleni();
    PrijmiOddeleni(source->NactiOddeleni());
    m_naPrvnimOddeleni = true;
}

void TLesniCelek::ZpetNaPrvniOddeleni()
{
    const std::uint8_t kind = GetZdroj();
    if (m_naPrvnimOddeleni || kind == kNeznamy)
        return;
    forest::UnitSource* source = ZdrojDruhu(kind);
    if (!source)
        return;
    // The writer that asks for this reads volumes under bark; the source's values go in as they are stored.
    forest::PrepocetBezKuryScope nadKurou(false);
    source->NaPrvniOddeleni();
    TOddeleni* compartment = source->JeKonec() ? nullptr : source->NactiOddeleni();
    if (!compartment)
        return;
    PrijmiOddeleni(compartment);
    TLesniMnozina::NastavPrvniAktualni(compartment);
    m_naPrvnimOddeleni = true;
}

void TLesniCelek::NactiDalsiOddeleni(bool showProgress)
{
    const std::uint8_t kind = GetZdroj();
    if (kind == kNeznamy)
        return;
    // Every source walks: a server or enterprise source reads its next compartment through the same query as the
    // first, so a walk that stayed on the first would lose the rest of the unit.
    forest::UnitSource* source = ZdrojDruhu(kind);
    if (!source)
        return;
    // A walk inside the forest-plan writer runs with volumes read under bark: the next compartment's values must
    // still go in as the source stores them, as the first compartment's did when the unit was loaded.
    forest::PrepocetBezKuryScope nadKurou(false);
    // Only the standard files show the progress of one compartment.
    auto* standard = dynamic_cast<forest::StandardFilesSource*>(source);
    TOddeleni* compartment = standard ? (standard->JeKonec() ? nullptr : standard->NactiDalsiOddeleni(showProgress))
                                      : source->NactiOddeleni();
    if (!compartment)
        return;
    PrijmiOddeleni(compartment);
    m_naPrvnimOddeleni = false;
    // Every set inside the new compartment starts at its first element.
    TLesniMnozina::NastavPrvniAktualni(compartment);
}

TLesniCelek* TLesniCelek::Vlastnik(TElement* element)
{
    // A compartment sits a few levels below its unit (set, header); the bound only stops a cycle of owners.
    for (int level = 0; element && level < 16; ++level)
    {
        if (auto* unit = dynamic_cast<TLesniCelek*>(element))
            return unit;
        element = element->GetOwnersCount() > 0 ? element->GetOwnerEntity(0) : nullptr;
    }
    return nullptr;
}

void TLesniCelek::PrijmiOddeleni(TOddeleni* compartment)
{
    if (compartment)
    {
        m_zapsanoNeulozeno = false;
        TOddeleniMN* set = GetLHC()->GetOddeleniMN();
        set->AddElement(compartment);
        set->SetAktualniPrvek(compartment);
    }
    ProvedTransformace();
}

void TLesniCelek::ProvedTransformace()
{
    if (!m_provadetTransformace || !m_lhc)
        return;
    if (TOddeleni* compartment = m_lhc->AktualniOddeleniVzdy())
        compartment->ProvedTransformaceDleMajitele(*GetTransforDleMajiteleMN());
}

bool TLesniCelek::JeKonecZdroje()
{
    const std::uint8_t kind = GetZdroj();
    if (kind == kNeznamy)
        return false;
    forest::UnitSource* source = ZdrojDruhu(kind);
    return source ? source->JeKonec() : false;
}

void TLesniCelek::NastavZdrojRur97()
{
    m_jakBylNacten = kRur97Paradox;
    if (forest::UnitSource* source = ZdrojDruhu(kRur97))
        source->NactiHlavicku(*GetLHC());
    m_adresarStandardu = GetZdrojNazev();
    GetLHC()->SmazVerze();
}

void TLesniCelek::NastavZdrojRur98()
{
    m_jakBylNacten = kRur98Paradox;
    // The module gives the header its edition switches and MZD fill mode with the header's data.
    if (forest::UnitSource* source = ZdrojDruhu(kRur98))
        source->NactiHlavicku(*GetLHC());
    m_adresarStandardu = GetZdrojNazev();
}

void TLesniCelek::NastavZdrojLHP160()
{
    m_jakBylNacten = kNacteniLHP160;
    GetLHC()->SmazVerze();
}
