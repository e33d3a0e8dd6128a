#include "platform/db/PxlibBridge.h"

#include "platform/ErrorKind.h"
#include "platform/db/DbError.h"

// The library's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <unordered_set>

// Exported by the library and used by its own readers and writers, but missing from its public header.
extern "C" {
long px_passwd_checksum(const char* password);
void px_encrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
void px_decrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
void px_decrypt_mb_block(unsigned char* src, unsigned char* dest, unsigned long encryption, unsigned long blocksize);
}

namespace platform::db::pxlib {

namespace {

/// What a document's callbacks reach: the first error pxlib reported, and the memory it holds now. pxlib loses
/// some of its memory when creating a file fails half-way (a full disk); the document frees that at its end.
struct DocumentState
{
    std::string errors;
    std::unordered_set<void*> held;
};

DocumentState* StateOf(pxdoc_t* doc)
{
    return doc == nullptr ? nullptr : static_cast<DocumentState*>(doc->errorhandler_user_data);
}

// pxlib leaves some header fields of new files unset: zeroed memory keeps them 0.
void* Allocate(pxdoc_t* doc, std::size_t size, const char*)
{
    void* memory = std::calloc(1, size == 0 ? 1 : size);
    if (DocumentState* state = StateOf(doc); state && memory)
        state->held.insert(memory);
    return memory;
}

void* Reallocate(pxdoc_t* doc, void* memory, std::size_t size, const char*)
{
    void* moved = std::realloc(memory, size == 0 ? 1 : size);
    if (DocumentState* state = StateOf(doc); state && moved)
    {
        state->held.erase(memory);
        state->held.insert(moved);
    }
    return moved;
}

void Free(pxdoc_t* doc, void* memory)
{
    if (DocumentState* state = StateOf(doc))
        state->held.erase(memory);
    std::free(memory);
}

void CollectError(pxdoc_t*, int level, const char* message, void* data)
{
    if (level == PX_Warning || data == nullptr || message == nullptr)
        return;
    auto* state = static_cast<DocumentState*>(data);
    if (state->errors.empty())
        state->errors = message;
}

/** One pxlib document, deleted (and its file closed) when the scope ends. */
class Document
{
public:
    Document() : m_doc(PX_new3(CollectError, Allocate, Reallocate, Free, &m_state)) {}
    ~Document()
    {
        if (m_doc != nullptr)
            PX_delete(m_doc);
        // Only a document whose file could not be created is known to have lost memory; any other may have
        // handed its memory to another document, which frees it.
        if (m_createFailed)
            for (void* lost : m_state.held)
                std::free(lost);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    pxdoc_t* Get() const { return m_doc; }
    /// Raises the library's failure; the system's error number says why where a read or write of the file failed.
    [[noreturn]] void Fail(const std::string& what, const std::string& path,
                           platform::ErrorKind otherwise = platform::ErrorKind::WriteFailed) const
    {
        throw platform::Named<DbError>(platform::KindOfErrno(errno, otherwise), path,
                                       what + (m_state.errors.empty() ? "" : " (" + m_state.errors + ")") + ": " +
                                           path);
    }

    /// Creates the file through a stream this document owns and closes.
    void Create(const std::string& path, const std::vector<paradox::RawField>& fields, int type,
                platform::CodePage codePage)
    {
        FILE* file = std::fopen(path.c_str(), "w+b");
        if (file == nullptr)
            throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), path,
                                           "Cannot create table file (" + std::string(std::strerror(errno)) +
                                               "): " + path);
        auto* list = static_cast<pxfield_t*>(std::calloc(fields.size() == 0 ? 1 : fields.size(), sizeof(pxfield_t)));
        for (std::size_t i = 0; i < fields.size(); ++i)
        {
            const std::string name = platform::FromUtf8(fields[i].name, codePage);
            list[i].px_fname = static_cast<char*>(std::calloc(name.size() + 1, 1));
            std::memcpy(list[i].px_fname, name.data(), name.size());
            list[i].px_ftype = static_cast<char>(fields[i].type);
            list[i].px_flen = fields[i].length;
            list[i].px_fdc = fields[i].type == paradox::kBcd ? fields[i].sizeByte : 0;
        }
        if (PX_create_fp(m_doc, list, static_cast<int>(fields.size()), file, type) < 0)
        {
            if (m_doc->px_head == nullptr)
            {
                for (std::size_t i = 0; i < fields.size(); ++i)
                    std::free(list[i].px_fname);
                std::free(list);
            }
            std::fclose(file);
            m_createFailed = true;
            Fail("Cannot create table file", path);
        }
        // Let the document close the stream with itself, as it does for files it opened by name.
        m_doc->px_stream->close = px_true;
    }

private:
    DocumentState m_state;
    pxdoc_t* m_doc = nullptr;
    bool m_createFailed = false;
};

// pxlib reads passwords of any length into a fixed buffer; Paradox passwords are far shorter.
constexpr std::size_t kMaxPasswordLength = 255;

} // namespace

std::uint32_t PasswordChecksum(std::string_view password)
{
    const std::string copy(password.substr(0, kMaxPasswordLength));
    return static_cast<std::uint32_t>(px_passwd_checksum(copy.c_str()));
}

void DecryptDataBlock(std::uint8_t* block, std::size_t size, std::uint32_t key, int blockNumber)
{
    px_decrypt_db_block(block, block, key, size, static_cast<unsigned long>(blockNumber));
}

void EncryptDataBlock(std::uint8_t* block, std::size_t size, std::uint32_t key, int blockNumber)
{
    px_encrypt_db_block(block, block, key, size, static_cast<unsigned long>(blockNumber));
}

void DecryptMemoFile(std::uint8_t* data, std::size_t size, std::uint32_t key)
{
    const std::size_t whole = size / 256 * 256;
    if (whole > 0)
        px_decrypt_mb_block(data, data, key, whole);
}

void CreateTableFile(const std::string& path, const std::vector<paradox::RawField>& fields, int keyFieldCount,
                     int codePageNumber, const std::optional<std::string>& password, platform::CodePage codePage,
                     const std::string& tableName)
{
    // The library reports no reason; a write it failed leaves the system's, which nothing before may leave stale.
    errno = 0;
    Document doc;
    if (doc.Get() == nullptr)
        throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, path, "Cannot create table file: " + path);
    doc.Create(path, fields, keyFieldCount > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB, codePage);
    if (keyFieldCount > 0 && PX_set_value(doc.Get(), "numprimkeys", static_cast<float>(keyFieldCount)) < 0)
        doc.Fail("Cannot set the primary key", path);
    doc.Get()->px_head->px_doscodepage = codePageNumber;
    if (password && PX_set_parameter(doc.Get(), "password", password->substr(0, kMaxPasswordLength).c_str()) < 0)
        doc.Fail("Cannot protect table file", path);
    // Setting the name writes the header once more, with everything set above.
    std::string name = tableName.empty() ? path.substr(path.find_last_of('/') + 1) : tableName;
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name = platform::FromUtf8(name.substr(0, 78), codePage);
    if (PX_set_tablename(doc.Get(), name.c_str()) < 0)
        doc.Fail("Cannot write table header", path);
}

void WritePrimaryIndex(const std::string& dataPath, const std::string& indexPath,
                       const std::vector<paradox::RawField>& keyFields, platform::CodePage codePage)
{
    errno = 0;
    Document data;
    if (data.Get() == nullptr || PX_open_file(data.Get(), dataPath.c_str()) < 0)
        data.Fail("Cannot read table for its primary index", dataPath, platform::ErrorKind::ReadFailed);
    Document index;
    if (index.Get() == nullptr)
        throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, indexPath,
                                       "Cannot write primary index: " + indexPath);
    index.Create(indexPath, keyFields, pxfFileTypPrimIndex, codePage);
    if (PX_get_num_records(data.Get()) > 0 && PX_write_primary_index(data.Get(), index.Get()) < 0)
        index.Fail("Cannot write primary index", indexPath);
}

} // namespace platform::db::pxlib
