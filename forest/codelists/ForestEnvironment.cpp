/*
 * Gathers the helpers through which the forest code meets its surroundings: paths, lock files,
 * Paradox folders, ini files, notices and SQL literals. Most stand alone, but folder names pass
 * through CestaNaDisku before the file system sees them, while DatabazeParadoxu keeps and hands on
 * the name as it was given. The SQL helpers return text ready to be placed in a statement and fall
 * back to the word "null" for most input they cannot accept. The only lasting state is that of a
 * DatabazeParadoxu object.
 */
#include "forest/codelists/ForestEnvironment.h"

#include "forest/codelists/ForestText.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/TMevraMessage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace forest {

namespace {

namespace fs = std::filesystem;

void PostProtocol(const std::string& text)
{
    auto* message = kernel::NewElement<TMevraTextMessage>(tm_Protocol, nullptr, nullptr, nullptr, false);
    message->SetMessageText(text);
    message->Post();
}

// Deletes the lock file unless a process holds it; answers false when it had to stay.
bool DeleteFreeLockFile(const std::string& path)
{
    // Opened without O_CREAT, so a file that vanished since the caller's check gives ENOENT, which
    // counts as deleted.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Deleted while our lock keeps others out, so no program takes it between the test and the deletion.
    const bool deleted = free && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return deleted;
}

std::string Month(int month)
{
    static const char* const kMonths[] = {"LED", "ÚNO", "BŘE", "DUB", "KVĚ", "ČER",
                                          "ČVC", "SRP", "ZÁŘ", "ŘÍJ", "LIS", "PRO"};
    // An out-of-range month gives an empty text, which DatumProSQL turns into "null".
    return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string();
}

bool AllDigits(std::string_view text)
{
    // An empty text is refused here, so a date such as "1..2003" raises the conversion error in
    // DatumProSQL.
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string CestaNaDisku(const std::string& path)
{
    // A path that begins with "/" is already this system's; "\" or a drive letter mark a stored one.
    if (!path.empty() && path.front() == '/')
        return path;
    return path.find('\\') != std::string::npos || platform::IsAbsoluteStoredPath(path) ? platform::ToLinuxPath(path)
                                                                                        : path;
}

std::string SouborVAdresari(const std::string& folder, std::string_view name)
{
    const std::string path = (fs::path(folder) / std::string(name)).string();
    // Without a match the composed path is returned as it is, so a caller can still use it to
    // create the file.
    if (const auto found = platform::FindCaseInsensitive(path))
        return *found;
    return path;
}

std::string AdresarCiselniku(const std::string& programFolder)
{
    return SouborVAdresari(programFolder, "ciselnik");
}

std::string AdresarCiselniku()
{
    return AdresarCiselniku(kernel::GetAbsolutePath(""));
}

void SmazZamkyParadoxu(const std::string& folder)
{
    // The trailing separator has to go before the sibling is derived: for "/d/LHC1/" parent_path
    // gives only "/d/LHC1", and "PHS" would be sought inside the folder instead of at "/d/PHS".
    fs::path data = CestaNaDisku(folder);
    if (!data.has_filename())
        data = data.parent_path(); // "…/LHC1/" names the folder LHC1 too
    std::vector<fs::path> folders = {data, data.parent_path() / "PHS"};
    folders.push_back(AdresarCiselniku());
    std::vector<std::string> kept;
    for (const fs::path& place : folders)
        for (const char* name : {"Pdoxusrs.lck", "Paradox.lck"})
        {
            const std::string path = (place / name).string();
            if (!platform::FileExists(path))
                continue;
            if (!DeleteFreeLockFile(path))
                kept.push_back(path);
        }
    if (kept.empty())
        return;
    std::string line = "Zámek Paradoxu drží jiný program, soubor zůstal:";
    for (const std::string& path : kept)
        line += " " + path;
    PostProtocol(line);
}

bool LzeZapisovatDoAdresare(const std::string& folder)
{
    try
    {
        const std::string path = (fs::path(CestaNaDisku(folder)) / "testZapi.pok").string();
        platform::IniFile ini(path);
        ini.WriteString("Test", "Zapis", "ano");
        return !platform::DeleteFile(path);
    }
    catch (const std::exception&)
    {
        // A failure while writing becomes an answer here and does not reach the caller as an
        // exception.
        return false;
    }
}

void DatabazeParadoxu::Pripoj()
{
    // Connecting opens nothing: it checks that the folder exists and sets a flag. When it throws,
    // the flag keeps its former value.
    if (!platform::DirectoryExists(CestaNaDisku(m_folder)))
        throw platform::db::DbError("Složka databáze neexistuje: " + m_folder);
    m_connected = true;
}

void DatabazeParadoxu::PripravTabulku(platform::db::Table& table, const std::string& tableName) const
{
    // The table receives the read-only state of this moment; the database keeps no list of its
    // tables, so a later SetJenProCteni does not reach those prepared before.
    table.SetDatabaseName(m_folder);
    table.SetTableName(tableName);
    table.SetReadOnly(m_readOnly);
}

void NastavDatabaziJenProCteni(DatabazeParadoxu& database)
{
    // Disconnecting before Pripoj means that a failed connection leaves the database disconnected
    // and read-only, not marked as connected from before.
    database.SetJenProCteni(true);
    database.Odpoj();
    database.SetJenProCteni(true);
    database.Pripoj();
}

bool JePrazdnaDataSet(const platform::db::Table* table)
{
    // The order matters: the pointer is tested before it is used, and a closed table is never
    // asked for its records.
    return !table || !table->Active() || table->IsEmpty();
}

void ZapisDoIni(const std::string& file, const std::string& section, const std::string& key, const std::string& value)
{
    platform::IniFile(file).WriteString(section, key, value);
}

std::string CtiZIni(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& defaultValue)
{
    return platform::IniFile(file).ReadString(section, key, defaultValue);
}

std::string JmenoPocitace()
{
    // The zeroed buffer and the size given as one less keep a terminating zero even when the name
    // is cut; a failed call answers an empty text.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

void NastavTextAObnov(const std::string& text, TextovyPrvek* control)
{
    if (control)
        control->NastavText(text);
    // Runs without a control too, so a long computation can pass null just to keep the program
    // answering.
    kernel::PumpMessages();
}

void Pipni32()
{
    for (int i = 0; i < 32; ++i)
        platform::Notify().Beep();
}

void Upozorni(const std::string& text)
{
    Pipni32();
    platform::Notify().ShowInformation(text);
}

std::string DatumProSQL(const std::string& date)
{
    // Parts are checked in a fixed order, month first: "x.y.2003" raises because of the month,
    // while "x.2.2003" gets past it and answers "null" for the day.
    const std::size_t firstDot = date.find('.');
    if (firstDot == std::string::npos)
        return "null";
    const std::size_t secondDot = date.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        return "null";
    std::string day = BezMezer(date.substr(0, firstDot));
    const std::string monthText = BezMezer(date.substr(firstDot + 1, secondDot - firstDot - 1));
    // Everything after the second dot is the year and is taken unchanged, so a blank or a third
    // dot in it leads to "null".
    const std::string year = date.substr(secondDot + 1);
    if (!AllDigits(monthText))
        throw platform::Exception("'" + monthText + "' is not a valid integer value");
    // More than two digits count as month 0, which has no name; "002" therefore gives "null", and
    // atoi never sees a number too long for it.
    const std::string month = Month(monthText.size() > 2 ? 0 : std::atoi(monthText.c_str()));
    if (month.empty())
        return "null";
    // Padding comes before the check, so "1" becomes "01" and passes, while "001" stays three
    // characters long and is refused.
    if (day.size() == 1)
        day = "0" + day;
    if (!AllDigits(day) || std::atoi(day.c_str()) < 1 || std::atoi(day.c_str()) > 31 || day.size() > 2 ||
        !AllDigits(year))
        return "null";
    return "'" + day + "-" + month + "-" + year + "'";
}

std::string ZdvojApostrofy(const std::string& text)
{
    std::string doubled;
    doubled.reserve(text.size());
    for (const char c : text)
    {
        // Turns a'b into a''b; the surrounding apostrophes of the literal are left to the caller.
        doubled += c;
        if (c == '\'')
            doubled += '\'';
    }
    return doubled;
}

std::string CarkaNaTeckuNeboNull(const std::string& text)
{
    if (text.empty())
        return "null";
    const std::string number = CarkaNaTecku(text);
    const std::string_view trimmed = platform::Trim(number, platform::kBlanks);
    if (trimmed.empty())
        return "null";
    char* end = nullptr;
    const std::string digits(trimmed);
    // Only the place where parsing stopped matters, not the value. "1.5.2" and "e5" consist of
    // allowed characters but are not read to their end, so the comparison of `end` below rejects
    // them.
    std::strtod(digits.c_str(), &end);
    // Only a plain decimal number may stand in a statement: no names, no hexadecimal, no "inf" or "nan".
    for (const char c : digits)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return "null";
    if (end != digits.c_str() + digits.size())
        return "null";
    // Returns the text as it was before trimming; the trimmed copy served only for the checks.
    return number;
}

} // namespace forest
