#include "forest/sources/TableSetSaving.h"

#include "forest/model/TLesniCelek.h"
#include "forest/sources/RowNumbering.h"
#include "forest/sources/TOvr98.h"
#include "kernel/ErrorSentence.h"
#include "platform/ErrorKind.h"
#include "platform/FileSetReplacement.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace forest_sources {

namespace fs = std::filesystem;
using platform::db::DbError;
using platform::db::Table;

namespace {

/// Working folders are named by this prefix and the process's number.
constexpr std::string_view kPrefix = ".ukladani-rur98.";
/// The file in a working folder that names its process: its number and its start time.
constexpr const char* kVlastnik = "~vlastnik";
/// The journal of a finished save.
constexpr const char* kDenik = "~denik";
/// The previous version wrote its journal in a format of its own: still finished when found.
constexpr std::string_view kHlavickaDeniku = "RUR98-ULOZENI 1";
constexpr std::string_view kKonecDeniku = "KONEC";

/// The working folders of the saves this process runs now; another process's are told by their owner file.
std::set<std::string>& BeziciUkladani()
{
    static std::set<std::string> folders;
    return folders;
}

/// When the process started, in clock ticks since boot (field 22 of /proc/<pid>/stat); empty when it is gone.
std::string StartProcesu(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    // The command name (field 2) stands in parentheses and may hold blanks and parentheses itself.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
        return {};
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return field;
    return {};
}

std::string Vlastnik()
{
    return std::to_string(::getpid()) + " " + StartProcesu(::getpid());
}

/// Whether the process that made a working folder still runs that save.
bool UkladaniBezi(const fs::path& folder)
{
    if (BeziciUkladani().count(folder.string()) != 0)
        return true;
    const std::string name = folder.filename().string();
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), &end, 10);
    if (end == name.c_str() + kPrefix.size() || *end != '\0' || pid <= 0)
        return false;
    if (pid == ::getpid())
        return false;
    const std::string start = StartProcesu(pid);
    if (start.empty())
        return false;
    std::ifstream owner(folder / kVlastnik);
    long ownerPid = 0;
    std::string ownerStart;
    // A folder whose owner file is not yet written belongs to a save that is just starting.
    if (!(owner >> ownerPid >> ownerStart))
        return true;
    return ownerPid == pid && ownerStart == start;
}

std::string Chyba(const std::error_code& error)
{
    return error.message();
}

/// Whether the file system of `folder` has less room left for the program than `needed` bytes.
bool MaloMista(const fs::path& folder, std::uintmax_t needed)
{
    struct statvfs info
    {
    };
    return ::statvfs(folder.c_str(), &info) == 0 &&
           static_cast<std::uintmax_t>(info.f_bavail) * static_cast<std::uintmax_t>(info.f_frsize) < needed;
}

/// A write into `folder` failed: a full disk is said in the user's words (some file systems report it as an
/// input/output error, so the room left decides too), any other failure by the system's text after `what`.
[[noreturn]] void ChybaZapisu(const std::string& what, const std::error_code& error, const fs::path& folder,
                              std::uintmax_t needed)
{
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT || MaloMista(folder, needed))
        throw DbError("na disku s adresářem " + folder.string() + " není dost místa");
    throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                   folder.string(), what + ": " + Chyba(error));
}

/// Puts a file's or folder's data on disk; a failure (a full disk reports here on some file systems) raises.
void NaDisk(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), path.string(),
                                       "Cannot open " + path.string() + ": " + std::strerror(errno));
    const int result = ::fsync(fd);
    const std::error_code error(errno, std::generic_category());
    ::close(fd);
    if (result != 0)
        ChybaZapisu("Cannot put " + path.string() + " on disk", error,
                    fs::is_directory(path) ? path : path.parent_path(), 1);
}

/// What tells one state of a file from another: device, inode, size and time of the last change.
struct Identita
{
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0;
    bool operator==(const Identita&) const = default;
};

std::optional<Identita> IdentitaSouboru(const fs::path& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Identita{info.st_dev, info.st_ino, info.st_size,
                    static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

/// The name of a file without its extension, folded for comparisons without regard to case.
std::string Kmen(const fs::path& file)
{
    return platform::FoldFileNameCase(file.stem().string());
}

using Krok = platform::FileSetReplacement::Step;

/// The step that puts the copy `name` of the working folder `pracovni` of `adresar` over the set's file, or that
/// removes the set's file.
Krok KrokSady(const std::string& adresar, const std::string& pracovni, const std::string& name, bool odstranit)
{
    return {odstranit ? std::string() : (fs::path(adresar) / pracovni / name).string(),
            (fs::path(adresar) / name).string()};
}

platform::FileSetReplacement Denik(const fs::path& pracovni)
{
    return platform::FileSetReplacement((pracovni / kDenik).string());
}

void ZapisDenik(const fs::path& pracovni, const std::vector<Krok>& kroky)
{
    try
    {
        Denik(pracovni).Commit(kroky);
    }
    catch (const platform::FileSetReplacementError& failure)
    {
        if (MaloMista(pracovni, 1))
            throw DbError("na disku s adresářem " + pracovni.parent_path().string() + " není dost místa");
        throw DbError(kernel::SayError(failure));
    }
}

fs::path Normalni(const fs::path& path)
{
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored);
    return (absolute.empty() ? path : absolute).lexically_normal();
}

/**
 * The moves of the journal in the working folder `pracovni` of the set of `adresarDat` and `adresarPHS`; nothing
 * when the journal is missing or incomplete (it is written whole or not at all), or names a file that is not a
 * table file of the set or its copy in the working folder of the same name.
 */
std::optional<std::vector<Krok>> CtiDenik(const fs::path& pracovni, const std::string& adresarDat,
                                          const std::string& adresarPHS)
{
    const std::string jmenoPracovniho = pracovni.filename().string();
    std::set<fs::path> adresare{Normalni(adresarDat)};
    if (!adresarPHS.empty())
        adresare.insert(Normalni(adresarPHS));
    auto patriSade = [&](const Krok& krok) {
        const fs::path to = Normalni(krok.to);
        if (adresare.count(to.parent_path()) == 0 || to.filename().empty() || to.filename().string().starts_with("."))
            return false;
        return krok.from.empty() || Normalni(krok.from) == to.parent_path() / jmenoPracovniho / to.filename();
    };
    if (auto kroky = Denik(pracovni).Read(patriSade))
        return kroky;
    // The journal of the previous version: a header line, then the kind, folder and file name of each step.
    std::ifstream in(pracovni / kDenik, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.starts_with(std::string(kHlavickaDeniku) + '\n'))
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = kHlavickaDeniku.size() + 1;
    while (start < text.size())
    {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            return std::nullopt;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.back() != kKonecDeniku || (parts.size() - 1) % 3 != 0)
        return std::nullopt;
    std::vector<Krok> kroky;
    for (std::size_t i = 0; i + 3 <= parts.size() - 1; i += 3)
    {
        if ((parts[i] != "P" && parts[i] != "S") || parts[i + 2].find('/') != std::string::npos)
            return std::nullopt;
        kroky.push_back(KrokSady(parts[i + 1], jmenoPracovniho, parts[i + 2], parts[i] == "S"));
        if (!patriSade(kroky.back()))
            return std::nullopt;
    }
    return kroky;
}

void OznamKrok(std::string_view step)
{
    if (const auto& hook = TableSetSaving::KrokProTesty())
        hook(step);
}

/**
 * Carries out the moves of a journal found in `pracovni` (the data folder's working folder): each copy still in
 * its working folder replaces the set's file, each removal removes the file when it is still there. Moves done
 * before a crash are not done again, so this may run any number of times. Then the working folders go.
 */
void ProvedDenik(const fs::path& pracovni, const std::vector<Krok>& kroky)
{
    try
    {
        Denik(pracovni).Carry(kroky, [](std::string_view what, const Krok& krok) {
            if (what == "přesun")
                OznamKrok("přesun " + fs::path(krok.to).filename().string());
        });
    }
    catch (const platform::FileSetReplacementError& failure)
    {
        throw DbError(kernel::SayError(failure));
    }
    // With the journal gone, what remains of the working folders is mere rubbish.
    std::error_code ignored;
    const std::string jmenoPracovniho = pracovni.filename().string();
    for (const Krok& krok : kroky)
        fs::remove_all(fs::path(krok.to).parent_path() / jmenoPracovniho, ignored);
    fs::remove_all(pracovni, ignored);
}

std::vector<fs::path> PracovniAdresare(const std::string& adresar)
{
    std::vector<fs::path> found;
    std::error_code error;
    if (adresar.empty() || !fs::is_directory(adresar, error))
        return found;
    for (const auto& entry : fs::directory_iterator(adresar, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kPrefix) && entry.is_directory(error))
            found.push_back(entry.path());
    }
    return found;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

struct TableSetSaving::Skupina
{
    std::string adresar;
    std::string pracovni;
    std::vector<Table*> tabulky;
    std::vector<bool> otevrene;
    /// The folded names (without extension) of the tables' files: every file of such a name belongs to the save.
    std::set<std::string> kmeny;
    /// The set's files of those tables when they were copied.
    std::map<std::string, Identita> puvodni;
};

std::function<void(std::string_view)>& TableSetSaving::KrokProTesty()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}

TableSetSaving::TableSetSaving(TOvr98& modul) : m_modul(modul)
{
    // One writer per set, whatever the road: a set opened only for reading (another program holds it) is never
    // written, and while this save runs no other program writes the set or takes this save for an interrupted one.
    if (modul.JenProCteni)
        throw TableSetSavingError("Sada Rur98 v adresáři \"" + modul.AdresarDat() +
                                  "\" je otevřena jen pro čtení (má ji otevřenou jiný program): nic se do ní "
                                  "nezapisuje, zůstala beze změny.");
    m_zapis = forest::ZapisDoSady::Zamkni(modul.AdresarDat());
    if (!m_zapis)
        throw TableSetSavingError("Sadu Rur98 v adresáři \"" + modul.AdresarDat() +
                                  "\" má otevřenou jiný program, který do ní může zapisovat: nic se do ní nezapsalo, "
                                  "zůstala beze změny. Zkuste to znovu, až ji uvolní.");
    const PrerusenaUkladani drive = DokonciPrerusenaUkladani(modul.AdresarDat(), modul.AdresarPHS());
    if (drive != PrerusenaUkladani::None)
        platform::Notify().ShowInformation(ZpravaOPrerusenemUkladani(drive, modul.AdresarDat()));
    const std::string jmeno = std::string(kPrefix) + std::to_string(::getpid());
    m_skupiny.push_back(
        {modul.AdresarDat(), (fs::path(modul.AdresarDat()) / jmeno).string(), modul.DatoveTabulky(), {}, {}, {}});
    std::error_code error;
    // A set without its PHS folder has no code tables to save.
    if (fs::is_directory(modul.AdresarPHS(), error))
    {
        const std::string pracovniPHS = (fs::path(modul.AdresarPHS()) / jmeno).string();
        m_skupiny.push_back({modul.AdresarPHS(), pracovniPHS, modul.UkladaneTabulkyPHS(), {}, {}, {}});
    }
    m_pracovniDat = m_skupiny[0].pracovni;
    if (BeziciUkladani().count(m_pracovniDat) != 0)
        throw TableSetSavingError("Do sady Rur98 v adresáři \"" + modul.AdresarDat() + "\" se už ukládá.");
    for (Skupina& skupina : m_skupiny)
        for (Table* table : skupina.tabulky)
        {
            skupina.otevrene.push_back(table->Active());
            skupina.kmeny.insert(Kmen(table->TableName()));
        }
    try
    {
        for (Skupina& skupina : m_skupiny)
        {
            BeziciUkladani().insert(skupina.pracovni);
            fs::remove_all(skupina.pracovni, error);
            fs::create_directory(skupina.pracovni, error);
            if (error)
                throw platform::Named<DbError>(
                    platform::KindOfErrno(error.value(), platform::ErrorKind::Failed), skupina.pracovni,
                    "Cannot make the working folder " + skupina.pracovni + ": " + Chyba(error));
            std::ofstream(fs::path(skupina.pracovni) / kVlastnik) << Vlastnik() << '\n';
        }
        Presmeruj(true);
        m_modul.ZacniVlastniCislovani();
        m_modul.Ukladani = this;
        // The copies are seen by nobody else: their rows, indexes and way to the disk wait for the end.
        m_modul.GetSession().SetWriteBehind(true);
        m_odlozene = std::make_unique<platform::db::DeferredFlushes>(m_modul.GetSession());
    }
    catch (const std::exception& failure)
    {
        Zrus();
        throw TableSetSavingError("Sadu Rur98 v adresáři \"" + modul.AdresarDat() + "\" nelze připravit k uložení: " +
                                  kernel::SayError(failure) + " Sada zůstala beze změny.");
    }
}

TableSetSaving::~TableSetSaving()
{
    if (!m_hotovo)
        Zrus();
}

void TableSetSaving::Selhalo(const std::string& duvod)
{
    if (m_selhani.empty())
        m_selhani = duvod.empty() ? std::string("chyba při zápisu") : duvod;
}

void TableSetSaving::Presmeruj(bool naKopie)
{
    for (Skupina& skupina : m_skupiny)
        for (Table* table : skupina.tabulky)
        {
            if (table->Active())
            {
                UlozPokudEdituje(*table);
                table->Close();
            }
        }
    for (Skupina& skupina : m_skupiny)
    {
        if (naKopie)
        {
            // Every file of the tables, each with all its companions (index, memo, value checks).
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(skupina.adresar, error))
            {
                if (!entry.is_regular_file() || skupina.kmeny.count(Kmen(entry.path().filename())) == 0)
                    continue;
                const std::string name = entry.path().filename().string();
                const auto identita = IdentitaSouboru(entry.path());
                if (!identita)
                    continue;
                skupina.puvodni[name] = *identita;
                fs::copy_file(entry.path(), fs::path(skupina.pracovni) / name, fs::copy_options::overwrite_existing,
                              error);
                if (error)
                    ChybaZapisu("Cannot copy " + entry.path().string(), error, skupina.pracovni,
                                std::max<std::uintmax_t>(1, static_cast<std::uintmax_t>(identita->size)));
            }
            if (error)
                throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::Failed),
                                               skupina.adresar,
                                               "Cannot read the folder " + skupina.adresar + ": " + Chyba(error));
        }
        for (Table* table : skupina.tabulky)
            table->SetDatabaseName(naKopie ? skupina.pracovni : skupina.adresar);
    }
    for (Skupina& skupina : m_skupiny)
        for (std::size_t i = 0; i < skupina.tabulky.size(); ++i)
            if (i < skupina.otevrene.size() && skupina.otevrene[i])
                skupina.tabulky[i]->Open();
}

void TableSetSaving::Zrus() noexcept
{
    m_modul.UkonciVlastniCislovani(false);
    m_odlozene.reset();
    try
    {
        m_modul.GetSession().SetWriteBehind(false);
    }
    catch (const std::exception&)
    {
        // What the copies could not take goes with them.
    }
    if (m_modul.Ukladani == this)
        m_modul.Ukladani = nullptr;
    for (Skupina& skupina : m_skupiny)
        for (Table* table : skupina.tabulky)
        {
            try
            {
                if (table->Active() && table->State() != platform::db::DataSetState::dsBrowse)
                    table->Cancel();
                table->Close();
            }
            catch (const std::exception&)
            {
                // A copy that cannot be closed cleanly is removed below all the same.
            }
            table->SetDatabaseName(skupina.adresar);
        }
    for (Skupina& skupina : m_skupiny)
    {
        std::error_code ignored;
        fs::remove_all(skupina.pracovni, ignored);
        BeziciUkladani().erase(skupina.pracovni);
    }
    for (Skupina& skupina : m_skupiny)
        for (std::size_t i = 0; i < skupina.tabulky.size(); ++i)
            if (i < skupina.otevrene.size() && skupina.otevrene[i])
            {
                try
                {
                    skupina.tabulky[i]->Open();
                }
                catch (const std::exception&)
                {
                    // The module goes on with the table closed, as after a failed opening.
                }
            }
    m_hotovo = true;
}

void TableSetSaving::Dokonci()
{
    if (m_hotovo)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, {}, "The save of the set has ended already");
    const std::string sada = m_modul.AdresarDat();
    std::vector<Krok> kroky;
    try
    {
        if (!m_selhani.empty())
            throw DbError(m_selhani);
        m_modul.UkonciVlastniCislovani(true);
        m_odlozene.reset();
        m_modul.GetSession().SetWriteBehind(false);
        for (Skupina& skupina : m_skupiny)
            for (Table* table : skupina.tabulky)
                if (table->Active())
                {
                    UlozPokudEdituje(*table);
                    table->FlushBuffers();
                    table->Close();
                }
        for (Skupina& skupina : m_skupiny)
        {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(skupina.pracovni, error))
            {
                const std::string name = entry.path().filename().string();
                if (!entry.is_regular_file() || skupina.kmeny.count(Kmen(entry.path().filename())) == 0)
                    continue;
                NaDisk(entry.path());
                // A copy that does not open as a whole table is not taken.
                if (platform::FoldFileNameCase(entry.path().extension().string()) == ".db")
                {
                    Table check(m_modul.GetSession());
                    check.SetTableName(entry.path().string());
                    check.SetReadOnly(true);
                    check.Open();
                    check.Close();
                }
                kroky.push_back(KrokSady(skupina.adresar, fs::path(skupina.pracovni).filename(), name, false));
            }
            if (error)
                throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::Failed),
                                               skupina.pracovni,
                                               "Cannot read the folder " + skupina.pracovni + ": " + Chyba(error));
            NaDisk(skupina.pracovni);
            // The set's own files of the tables that the copies no longer have (an index a table lost).
            for (const auto& [name, identita] : skupina.puvodni)
                if (!fs::exists(fs::path(skupina.pracovni) / name))
                    kroky.push_back(KrokSady(skupina.adresar, fs::path(skupina.pracovni).filename(), name, true));
            for (const auto& [name, identita] : skupina.puvodni)
                if (IdentitaSouboru(fs::path(skupina.adresar) / name) != identita)
                    throw DbError("tabulku " + name + " mezitím změnil jiný program.");
            for (const auto& entry : fs::directory_iterator(skupina.adresar, error))
                if (entry.is_regular_file() && skupina.kmeny.count(Kmen(entry.path().filename())) != 0 &&
                    skupina.puvodni.count(entry.path().filename().string()) == 0)
                    throw DbError("tabulku " + entry.path().filename().string() + " mezitím vytvořil jiný program.");
        }
        OznamKrok("kopie zapsány");
        ZapisDenik(m_pracovniDat, kroky);
    }
    catch (const std::exception& failure)
    {
        Zrus();
        throw TableSetSavingError(ZpravaONeulozeni(sada, failure));
    }
    OznamKrok("deník");
    m_modul.Ukladani = nullptr;
    try
    {
        ProvedDenik(m_pracovniDat, kroky);
    }
    catch (const std::exception& failure)
    {
        m_hotovo = true;
        for (Skupina& skupina : m_skupiny)
            BeziciUkladani().erase(skupina.pracovni);
        throw TableSetSavingError("Ukládání do sady Rur98 v adresáři \"" + sada + "\" se nepodařilo dokončit (" +
                                  kernel::SayError(failure) + "); dokončí se při příštím otevření sady.");
    }
    for (Skupina& skupina : m_skupiny)
        BeziciUkladani().erase(skupina.pracovni);
    m_hotovo = true;
    OznamKrok("hotovo");
    for (Skupina& skupina : m_skupiny)
        for (std::size_t i = 0; i < skupina.tabulky.size(); ++i)
        {
            skupina.tabulky[i]->SetDatabaseName(skupina.adresar);
            if (i < skupina.otevrene.size() && skupina.otevrene[i])
                skupina.tabulky[i]->Open();
        }
}

PrerusenaUkladani DokonciPrerusenaUkladani(const std::string& adresarDat, const std::string& adresarPHS)
{
    PrerusenaUkladani result = PrerusenaUkladani::None;
    // The data folder first: its journal also names the copies in PHS.
    for (const std::string& adresar : {adresarDat, adresarPHS})
        for (const fs::path& pracovni : PracovniAdresare(adresar))
        {
            if (UkladaniBezi(pracovni))
                continue;
            std::error_code ignored;
            if (const auto kroky = adresar == adresarDat ? CtiDenik(pracovni, adresarDat, adresarPHS) : std::nullopt)
            {
                ProvedDenik(pracovni, *kroky);
                result = PrerusenaUkladani::Finished;
                continue;
            }
            fs::remove_all(pracovni, ignored);
            if (result == PrerusenaUkladani::None)
                result = PrerusenaUkladani::Undone;
        }
    return result;
}

std::string ZpravaONeulozeni(const std::string& adresarDat, const std::exception& failure)
{
    if (dynamic_cast<const TableSetSavingError*>(&failure))
        return kernel::SayError(failure);
    std::string duvod = kernel::SayError(failure);
    if (!duvod.empty() && duvod.back() != '.')
        duvod += '.';
    return "Sadu Rur98 v adresáři \"" + adresarDat + "\" nelze uložit: " + duvod + " Sada zůstala beze změny.";
}

std::string ZpravaOPrerusenemUkladani(PrerusenaUkladani co, const std::string& adresarDat)
{
    switch (co)
    {
    case PrerusenaUkladani::Undone:
        return "Ukládání do sady Rur98 v adresáři \"" + adresarDat +
               "\" bylo přerušeno před zapsáním všech tabulek. Sada zůstala ve stavu před ukládáním.";
    case PrerusenaUkladani::Finished:
        return "Ukládání do sady Rur98 v adresáři \"" + adresarDat +
               "\" bylo přerušeno při výměně tabulek. Výměna byla dokončena, sada obsahuje uložený celek.";
    case PrerusenaUkladani::None:
    case PrerusenaUkladani::InUse:
        break;
    }
    return {};
}

} // namespace forest_sources
