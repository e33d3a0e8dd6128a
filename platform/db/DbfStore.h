#pragma once

#include "platform/TextCodec.h"
#include "platform/db/RecordStore.h"
#include "platform/db/TableFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

namespace dbf {

struct RawField
{
    std::string name; ///< UTF-8
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; ///< within the record, after the deletion flag
};

/** What the header of a dBase file says, checked against the file's size. */
struct Header
{
    std::uint8_t version = 0;
    std::int64_t recordCount = 0;
    int headerSize = 0;
    int recordSize = 0;
    std::uint8_t languageDriver = 0;
    std::vector<RawField> fields;
    /// The language byte names no code page (none, "ANSI" 0x57 or a byte not known) and every field name and text
    /// is well-formed UTF-8 with at least one character beyond ASCII: a UTF-8 table whose .cpg was lost.
    bool undeclaredUtf8 = false;
    /// The code page a .cpg file beside the table names: it says more than the language byte.
    std::optional<platform::CodePage> companion;

    /// The code page of the .cpg beside the table, else of the language byte; UTF-8 for a table whose byte names
    /// none and whose texts are UTF-8; else Windows-1250 for none and bytes not known.
    platform::CodePage TextCodePage() const;
    /// Whether the language byte names a code page of its own.
    bool DeclaresCodePage() const;
};

/// Reads and checks a dBase header held in `file`; a broken header or a record count larger than the file
/// raises `CorruptTable` naming `path`. When the header names no code page, the names and texts of the whole
/// table decide whether it is UTF-8 (`Header::undeclaredUtf8`). `companion` is the code page a .cpg beside the table
/// names, which decides instead. The field names are decoded in the language byte's code page whatever decides.
Header ParseHeader(std::span<const std::uint8_t> file, const std::string& path,
                   std::optional<platform::CodePage> companion = std::nullopt);

/// The code page a .cpg file names ("UTF-8", "1252", "CP1250", "ISO-8859-1", "ANSI 1251", any case); nothing
/// for a name this layer does not know.
std::optional<platform::CodePage> CodePageOfCpg(std::string_view text);

/// The language-driver byte this layer writes: Windows-1250 (Eastern European Windows).
constexpr std::uint8_t kWindows1250Driver = 0xC8;

} // namespace dbf

/**
 * An open dBase III/IV file (types C, N, F, D, L and M with a .DBT memo file). The file is read and checked at
 * opening; each change is written into it at once. Records keep their numbers: deleting only sets the record's
 * deletion flag. Texts are converted from and to the code page of the table: the one a .cpg file beside it names,
 * else the one of the language-driver byte; a byte that names none (0, "ANSI" 0x57, bytes not known) leaves it to
 * the texts: UTF-8 when every name and text is UTF-8 with some character beyond ASCII, else ISO-8859-1 for 0x57
 * and Windows-1250 for the rest. A text holding a
 * character the code page lacks raises UnencodableText unless lossy writing is on (RecordStore::SetLossyText).
 */
class DbfStore : public RecordStore
{
public:
    ~DbfStore() override;

    bool KeepsDeletedRecords() const override { return true; }
    std::size_t Count() const override { return m_count; }
    RowId RowAt(std::size_t position) const override { return static_cast<RowId>(position); }
    std::size_t PositionOf(RowId row) const override { return row; }
    bool IsDeleted(RowId row) const override;
    bool IsLive(RowId row) const override { return row < m_count; }

    Value Read(RowId row, int field) const override;
    int CompareWithKey(RowId row, int field, const Value& key) const override;
    int CompareRows(RowId a, RowId b, int field) const override;

    RowId Insert(const std::vector<Value>& values) override;
    void Update(RowId row, const std::vector<Value>& values, const std::vector<bool>& changed) override;
    void Remove(RowId row) override;
    void RemoveAll() override;
    void WriteIndexes() override {}
    void SyncToDisk() override;
    std::vector<std::string> DataFiles() const override
    {
        if (m_memoFd < 0)
            return {m_path};
        return {m_path, m_memoPath};
    }

    /// The number cells of the live records holding text that is no number (they read as blank), in record order;
    /// at most `keep` of them listed. Tables other programs wrote can hold such cells; this one never writes them.
    NumbersNotRead FindNumbersNotRead(std::size_t keep = 5) const;
    /// The text of the cell when it is a number cell that holds no number (it reads as blank); nothing otherwise.
    std::optional<std::string> NumberNotReadAt(RowId row, int field) const;
    /// Clears the deletion flag of a record.
    void Undelete(RowId row);
    const dbf::Header& Header() const { return m_header; }
    platform::CodePage TextCodePage() const override { return m_codePage; }

    static std::unique_ptr<DbfStore> Open(const std::string& path, bool exclusive);

private:
    DbfStore(std::string path, std::vector<FieldDef> fields, dbf::Header header, bool writable);

    const std::uint8_t* Record(RowId row) const;
    std::uint8_t* Record(RowId row);
    void EncodeInto(std::uint8_t* record, const std::vector<Value>& values, const std::vector<bool>* changed);
    std::string ReadMemo(std::int64_t block) const;
    std::int64_t WriteMemo(const std::string& bytes);
    void WriteHeaderCount();
    void WriteAt(int fd, std::uint64_t offset, const void* data, std::size_t size, const std::string& path);

    dbf::Header m_header;
    platform::CodePage m_codePage;
    FileBytes m_data; ///< the records, one after the other
    std::size_t m_count = 0;
    int m_fd = -1;
    std::string m_memoPath;
    int m_memoFd = -1;
    mutable bool m_memoLoaded = false;
    mutable FileBytes m_memo;
};

std::unique_ptr<RecordStore> OpenDbfStore(const std::string& path, bool exclusive);

/// Creates an empty dBase table at `path` (and its .DBT when a field is a memo), replacing files there.
void CreateDbfTable(const std::string& path, const std::vector<FieldDef>& fields);

} // namespace platform::db
