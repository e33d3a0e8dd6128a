/*
 * Reads a dBase table into memory as KindRow records. ReadKindTable first checks the table as a
 * whole, its fields and then its numbers, and only then walks the records, passing number columns
 * through Int32 and one text column through FirstCharacter. Standard exceptions and missing fields
 * leave as a platform::Exception whose text CannotRead builds around the path.
 */
#include "editing/KindTable.h"

#include "kernel/ErrorSentence.h"
#include "platform/Exception.h"
#include "platform/db/Table.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <exception>
#include <limits>

namespace editing {
namespace {

// Fields that must exist before any record is read; the first one absent in this order is the one
// reported.
constexpr const char* kFields[] = {"NAZEV", "KOD_OBJEKT", "DISP_BARVA", "DISP_ZNAC", "TYP_OBJEKT", "TRIDA", "REZERVA"};

std::string CannotRead(const std::string& path, const std::string& why)
{
    return "Druhy z Dunelu nelze načíst ze souboru " + path + ": " + why;
}

/// Numbers outside the 32-bit range are held at its ends rather than wrapped into another code.
std::int32_t Int32(const platform::db::Field& field)
{
    const std::int64_t value = field.AsInteger();
    // For example, 3000000000 becomes 2147483647, where a plain cast would give -1294967296.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

char32_t FirstCharacter(const std::string& text)
{
    if (text.empty())
        return 0;
    // Decoding to code points keeps a multi-byte letter whole: "Č" is two bytes in UTF-8 but gives
    // the single value 0x10C.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    return characters.isEmpty() ? 0 : static_cast<char32_t>(characters.front());
}

// Not derived from std::exception, so it cannot land in the general handler of ReadKindTable and
// reaches the one that names the field.
struct MissingField
{
    const char* name;
};

} // namespace

std::vector<KindRow> ReadKindTable(const std::string& path)
{
    std::vector<KindRow> rows;
    try
    {
        platform::db::Table table;
        table.SetTableType(platform::db::TableType::ttDBase);
        table.SetTableName(path);
        table.SetReadOnly(true);
        table.Open();
        for (const char* name : kFields)
            if (!table.FindField(name))
                throw MissingField{name};
        // A code or colour that is no number would read as 0, another kind's code or no colour, without a word.
        if (const platform::db::NumbersNotRead numbers = table.FindNumbersNotRead(); numbers.count > 0)
            throw platform::Exception("Druhy z Dunelu nelze načíst: " +
                                      platform::db::DescribeNumbersNotRead(table.FilePath(), numbers) + ".");
        // The references are taken once and read whichever record the table stands on, so the
        // values must be copied into a row before Next.
        platform::db::Field& nazev = table.FieldByName("NAZEV");
        platform::db::Field& kod = table.FieldByName("KOD_OBJEKT");
        platform::db::Field& barva = table.FieldByName("DISP_BARVA");
        platform::db::Field& znacka = table.FieldByName("DISP_ZNAC");
        platform::db::Field& typ = table.FieldByName("TYP_OBJEKT");
        platform::db::Field& trida = table.FieldByName("TRIDA");
        platform::db::Field& rezerva = table.FieldByName("REZERVA");
        for (table.First(); !table.Eof(); table.Next())
        {
            KindRow row;
            row.name = nazev.AsString();
            row.kod = Int32(kod);
            row.barva = Int32(barva);
            row.znacka = Int32(znacka);
            row.typ = FirstCharacter(typ.AsString());
            row.trida = trida.AsString();
            row.zaloha = Int32(rezerva);
            rows.push_back(std::move(row));
        }
        table.Close();
    }
    catch (const MissingField& missing)
    {
        throw platform::Exception(CannotRead(path, std::string("chybí pole ") + missing.name));
    }
    catch (const std::exception& error)
    {
        throw platform::Exception(CannotRead(path, kernel::SayError(error)));
    }
    return rows;
}

} // namespace editing
