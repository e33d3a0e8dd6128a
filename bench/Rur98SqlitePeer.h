#pragma once

// SQLite as the peer of the steps that write a Rur98 set: the rows of a set's data tables, decoded by pxlib before
// the clock starts, written into a new SQLite file in one transaction through a prepared insert per table. A store
// that does the same work as ours (a value per field, a row per record, a file made whole on disk) at the speed of a
// library built for it.

#include "bench/PxlibPeer.h"
#include "forest/sources/Rur98Layout.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

/// One value of a source record as SQLite binds it.
struct SqliteValue
{
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text
    } kind = Kind::Null;
    long integer = 0;
    double real = 0;
    std::string text;
};

/// A data table of the set as pxlib reads it: its field names and the values of every record.
struct DecodedTable
{
    std::string name;
    std::vector<std::string> fields;
    std::vector<std::vector<SqliteValue>> rows;
};

/// Whether pxlib hands the field's value as bytes of its own allocation.
inline bool HoldsBytes(int type)
{
    return type == pxfAlpha || type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfBytes;
}

inline SqliteValue Decode(const pxval_t& value)
{
    SqliteValue decoded;
    if (value.isnull)
        return decoded;
    if (HoldsBytes(value.type))
    {
        decoded.kind = SqliteValue::Kind::Text;
        if (value.value.str.val)
            decoded.text.assign(value.value.str.val, static_cast<std::size_t>(value.value.str.len));
        return decoded;
    }
    if (value.type == pxfNumber || value.type == pxfCurrency || value.type == pxfTime || value.type == pxfTimestamp)
    {
        decoded.kind = SqliteValue::Kind::Real;
        decoded.real = value.value.dval;
        return decoded;
    }
    decoded.kind = SqliteValue::Kind::Integer;
    decoded.integer = value.value.lval;
    return decoded;
}

/// Every data table of the set decoded by pxlib into values.
inline std::vector<DecodedTable> DecodeTables(const testsupport::Rur98SetBuilder& builder)
{
    namespace rur98 = forest_sources::rur98;
    std::vector<DecodedTable> tables;
    for (const rur98::TableLayout& layout : rur98::Tables())
    {
        if (layout.database != rur98::Database::Data)
            continue;
        pxdoc_t* doc = NewPxlibDocument();
        if (PX_open_file(doc, builder.File(layout.name).c_str()) < 0)
        {
            PX_delete(doc);
            continue;
        }
        DecodedTable& table = tables.emplace_back();
        table.name = layout.name;
        const int fieldCount = PX_get_num_fields(doc);
        for (int i = 0; i < fieldCount; ++i)
            table.fields.emplace_back(PX_get_field(doc, i)->px_fname);
        for (int r = 0; r < PX_get_num_records(doc); ++r)
        {
            pxval_t** values = PX_retrieve_record(doc, r);
            if (!values)
                continue;
            std::vector<SqliteValue>& row = table.rows.emplace_back();
            for (int i = 0; i < fieldCount; ++i)
            {
                row.push_back(Decode(*values[i]));
                if (HoldsBytes(values[i]->type))
                    std::free(values[i]->value.str.val);
                std::free(values[i]);
            }
            std::free(values);
        }
        PX_close(doc);
        PX_delete(doc);
    }
    return tables;
}

/// The rows of `tables` written into a new SQLite file `file` in one transaction; the rows written, -1 when the
/// transaction did not commit.
inline int WriteIntoSqlite(const std::vector<DecodedTable>& tables, const std::string& file)
{
    int written = 0;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const DecodedTable& table : tables)
    {
        std::string create = "CREATE TABLE \"" + table.name + "\" (";
        std::string insert = "INSERT INTO \"" + table.name + "\" VALUES (";
        for (std::size_t i = 0; i < table.fields.size(); ++i)
        {
            create += (i ? ", \"" : "\"") + table.fields[i] + "\"";
            insert += i ? ", ?" : "?";
        }
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr);
        for (const std::vector<SqliteValue>& row : table.rows)
        {
            for (std::size_t i = 0; i < row.size(); ++i)
            {
                const int column = static_cast<int>(i) + 1;
                const SqliteValue& value = row[i];
                switch (value.kind)
                {
                case SqliteValue::Kind::Null:
                    sqlite3_bind_null(statement, column);
                    break;
                case SqliteValue::Kind::Integer:
                    sqlite3_bind_int64(statement, column, value.integer);
                    break;
                case SqliteValue::Kind::Real:
                    sqlite3_bind_double(statement, column, value.real);
                    break;
                case SqliteValue::Kind::Text:
                    sqlite3_bind_text(statement, column, value.text.data(), static_cast<int>(value.text.size()),
                                      SQLITE_STATIC);
                    break;
                }
            }
            written += sqlite3_step(statement) == SQLITE_DONE ? 1 : 0;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return committed ? written : -1;
}

} // namespace bench
