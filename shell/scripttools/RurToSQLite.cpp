#include "shell/scripttools/RurToSQLite.h"

#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Session.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using platform::db::FieldType;

namespace {

constexpr kernel::PropInfo kRurToSQLiteProperties[] = {
    kernel::Property<&TRurToSQLite::GetRurDirectory, &TRurToSQLite::SetRurDirectory>("RurDirectory"),
    kernel::Property<&TRurToSQLite::GetFileName, &TRurToSQLite::SetFileName>("FileName"),
};

/// Rows between two pumps of the message queue: often enough for a live window, rare enough to cost nothing.
constexpr int kRowsPerPump = 256;

/// Raised when the tool was freed while the queue was pumped: nothing of it may be touched any more.
struct ToolFreed
{
};

/// A name in grave accents, an accent inside doubled, so no name can end the quoting.
std::string QuotedName(const std::string& name)
{
    std::string quoted = "`";
    for (char c : name)
    {
        quoted += c;
        if (c == '`')
            quoted += '`';
    }
    return quoted + "`";
}

/// The column type text of a field class: currency counts as a float field, autoincrement as an integer field.
std::string ColumnType(const platform::db::FieldDef& field)
{
    const std::string size = field.size > 0 ? "(" + std::to_string(field.size) + ")" : std::string();
    switch (field.type)
    {
    case FieldType::ftString:
        return " VARCHAR(" + std::to_string(field.size) + ")";
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
        return " INT" + size;
    case FieldType::ftSmallint:
        return " SMALLINT" + size;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
        return " FLOAT";
    case FieldType::ftDateTime:
    case FieldType::ftDate:
        return " VARCHAR(15)";
    case FieldType::ftTime:
        return " VARCHAR(30)";
    default:
        return {};
    }
}

/// The column a field becomes: ZAKM_ET is stored as ZAKM.
std::string ColumnName(const std::string& fieldName)
{
    return kernel::SameText(fieldName, "ZAKM_ET") ? "ZAKM" : fieldName;
}

/// The stored text of a field's value: its display text with the decimal point of floats, without blanks and
/// NULs in the stand and stand-level keys, and with apostrophes for double quotes.
std::string StoredText(platform::db::Field& field, const std::string& tableName)
{
    std::string text = field.IsNull() ? std::string() : field.DisplayText();
    const platform::db::FieldDef& def = field.Def();
    if (def.type == FieldType::ftFloat || def.type == FieldType::ftCurrency)
    {
        if (const std::size_t comma = text.find(','); comma != std::string::npos)
            text[comma] = '.';
    }
    if ((tableName == "ps" && def.name == "PSK") || (tableName == "etaz" && def.name == "ETAZ"))
        std::erase_if(text, [](char c) { return c == ' ' || c == '\0'; });
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

/// The direct entries of a folder, by name; none for a missing folder or an empty name.
std::vector<fs::directory_entry> FolderEntries(const std::string& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

/// The folder PHS beside the table-set folder, its name in any case; empty when there is none.
std::string SiblingPhsFolder(const std::string& rurDirectory)
{
    fs::path folder(rurDirectory);
    if (!folder.has_filename())
        folder = folder.parent_path();
    for (const fs::directory_entry& entry : FolderEntries(folder.parent_path().string()))
    {
        std::error_code error;
        if (entry.is_directory(error) && kernel::SameText(entry.path().filename().string(), "PHS"))
            return entry.path().string() + "/";
    }
    return {};
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRurToSQLite, TResultTool, kRurToSQLiteProperties);

std::string TRurToSQLite::NumberToPropertyName(int number)
{
    if (number == 0)
        return "RurDirectory";
    if (number == 1)
        return "FileName";
    return {};
}

void TRurToSQLite::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    std::error_code error;
    if (!fs::is_directory(m_rurDirectory, error))
    {
        SetResult("1");
        platform::Notify().ShowInformation("Složka taxu neexistuje!");
        return;
    }
    if (m_rurDirectory.back() != '/' && m_rurDirectory.back() != '\\')
        m_rurDirectory += '/';
    try
    {
        const kernel::Alive alive(this);
        StartProgress("Paradox ToSQLite " + m_rurDirectory, 0, 0);
        SetProgressText("Čtení složky ...");
        kernel::PumpMessages();
        if (!alive)
            return;
        const std::string phs = SiblingPhsFolder(m_rurDirectory);
        SetMaxProgress(static_cast<std::int32_t>(FolderEntries(m_rurDirectory).size() + FolderEntries(phs).size()));
        int counter = 0;
        bool exported = ExportFolder(m_rurDirectory, "RUR", "", counter);
        exported = ExportFolder(phs, "PHS", "phs_", counter) && exported;
        if (!exported)
        {
            SetResult("2");
            SetError(2);
        }
        EndProgress();
    }
    catch (const ToolFreed&)
    {
        // The tool went while the queue was pumped; its database work was rolled back.
    }
}

bool TRurToSQLite::ExportFolder(const std::string& folder, const std::string& label, const std::string& prefix,
                                int& counter)
{
    const std::vector<fs::directory_entry> entries = FolderEntries(folder);
    if (entries.empty())
        return true;
    try
    {
        platform::db::SqlConnection database(m_fileName, platform::db::SqlConnection::Mode::Create);
        for (const fs::directory_entry& entry : entries)
        {
            SetProgress(++counter);
            std::error_code error;
            const std::string file = entry.path().filename().string();
            if (entry.is_directory(error) || !kernel::SameText(entry.path().extension().string(), ".DB"))
                continue;
            SetProgressText(label + " " + file);
            ExportTable(database, folder, file, prefix + kernel::LowerCase(entry.path().stem().string()));
        }
        return true;
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError(std::string(kernel::SayError(failure)) + "::: ");
        return false;
    }
}

void TRurToSQLite::ExportTable(platform::db::SqlConnection& database, const std::string& folder,
                               const std::string& file, const std::string& tableName)
{
    const kernel::Alive alive(this);
    kernel::PumpMessages();
    if (!alive)
        throw ToolFreed();

    platform::db::Session session;
    if (const std::string& password = platform::db::Settings().tableSetPassword; !password.empty())
        session.AddPassword(password);
    platform::db::Table table(session);
    table.SetDatabaseName(folder);
    table.SetTableName(file);
    table.SetTableType(platform::db::TableType::ttParadox);
    table.SetReadOnly(true);
    table.Open();

    database.Begin();
    try
    {
        std::string create = "CREATE TABLE IF NOT EXISTS " + QuotedName(tableName) + " (";
        std::string insert = "INSERT INTO " + QuotedName(tableName) + " VALUES(";
        for (int i = 0; i < table.FieldCount(); ++i)
        {
            const platform::db::FieldDef& def = table.Fields(i).Def();
            create += (i ? ", " : "") + QuotedName(ColumnName(def.name)) + " " + ColumnType(def) + " NOT NULL";
            insert += i ? ",?" : "?";
        }
        database.Execute(create + ");");
        platform::db::SqlStatement statement = database.Prepare(insert + ");");
        int rows = 0;
        for (table.First(); !table.Eof(); table.Next())
        {
            for (int i = 0; i < table.FieldCount(); ++i)
                statement.BindText(i + 1, StoredText(table.Fields(i), tableName));
            statement.Step();
            statement.Reset();
            if (++rows % kRowsPerPump == 0)
            {
                kernel::PumpMessages();
                if (!alive)
                    throw ToolFreed();
            }
        }
        database.Commit();
    }
    catch (...)
    {
        try
        {
            database.Rollback();
        }
        catch (const std::exception&)
        {
            // The failure that got here is the one to report.
        }
        throw;
    }
}
