/*
 * Writes block files through a temporary file and builds the files of an empty block on top of
 * that. Both Append overloads and WriteAt end in one private Write, which tracks the file's size
 * and the stream's position; Commit then either renames the temporary file or hands it to the
 * running BlockReplacement. That replacement is looked up anew at construction, commit and
 * destruction, so it has to outlive the writers of its block for their files to be staged.
 */
#include "dunel/DunelFileWriter.h"

#include "dunel/DunelBlockReplacement.h"
#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "dunel/DunelRecords.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

/// The temporary file beside the block's file, named as every whole-file writer names its own, so that what a
/// killed export leaves is removed at the next start.
std::string TempPathOf(const std::string& path)
{
    return platform::TemporaryNameFor(path);
}

} // namespace

// A record size of 0 is raised to 1, because Count divides by it. With create set, or when there
// is no present file, the writer starts from an empty temporary file.
dunel::BlockFileWriter::BlockFileWriter(std::string path, std::size_t recordSize, bool create)
    : m_path(std::move(path)), m_tempPath(TempPathOf(m_path)), m_recordSize(recordSize < 1 ? 1 : recordSize)
{
    std::error_code error;
    // Within a replacement of the whole block the file's content so far is the one staged for it.
    const dunel::BlockReplacement* replacement = dunel::BlockReplacement::Of(m_path);
    const std::string current = replacement ? replacement->Current(m_path) : m_path;
    if (!create && std::filesystem::is_regular_file(current, error))
    {
        std::filesystem::copy_file(current, m_tempPath, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            throw platform::Named<EDunelFile>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                              m_path,
                                              "Soubor " + m_path + " nelze otevřít pro zápis: " + error.message());
        // Opening for both reading and writing without trunc keeps the copied bytes; out alone
        // would empty the file.
        m_file.open(m_tempPath, std::ios::binary | std::ios::in | std::ios::out);
        // The size counts the copied content, so Append continues after the last old byte.
        m_bytes = std::filesystem::file_size(m_tempPath, error);
        m_position = ~std::uint64_t{0}; // unknown: the first write seeks
    }
    else
        m_file.open(m_tempPath, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!m_file)
    {
        // Saved first, as removing the file may overwrite errno.
        const int reason = errno;
        std::filesystem::remove(m_tempPath, error);
        throw platform::Named<EDunelFile>(platform::KindOfErrno(reason, platform::ErrorKind::WriteFailed), m_path,
                                          "Soubor " + m_path + " nelze otevřít pro zápis: " + std::strerror(reason));
    }
}

// Does its work only when Commit was never reached, for example when an exception unwinds the
// export. Commit sets m_committed on its failure paths too, so a failed commit is not reported
// here a second time.
dunel::BlockFileWriter::~BlockFileWriter()
{
    if (m_committed)
        return;
    // A file of a block being replaced whole that was begun and not finished: the block must not be put in place
    // without it.
    if (BlockReplacement* replacement = BlockReplacement::Of(m_path))
        replacement->MarkIncomplete("soubor " + std::filesystem::path(m_path).filename().string() + " nebyl dopsán");
    m_file.close();
    std::error_code error;
    std::filesystem::remove(m_tempPath, error);
}

// Every write passes here, with the offset in bytes. With records of 10 bytes and 20 bytes
// written, a write at index 5 starts at 50: bytes 20 to 49 are filled with zeros first, then the
// record goes to 50 to 59 and the size becomes 60.
void dunel::BlockFileWriter::Write(std::uint64_t offset, const char* data, std::size_t size)
{
    if (m_committed || !m_file.is_open())
        throw EDunelFile("Soubor " + m_path + " je už zavřený.");
    // Cleared so that a failure below does not report an error number left by some earlier call.
    errno = 0;
    // A seek empties the stream's buffer: records written one after another are written without one.
    auto moveTo = [&](std::uint64_t position) {
        if (position != m_position)
            m_file.seekp(static_cast<std::streamoff>(position));
    };
    if (offset > m_bytes)
    {
        // Records skipped are zero bytes, written out rather than left to the file system's holes.
        const std::vector<char> zeros(static_cast<std::size_t>(offset - m_bytes), 0);
        moveTo(m_bytes);
        m_file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        m_position = offset;
    }
    moveTo(offset);
    m_file.write(data, static_cast<std::streamsize>(size));
    // The stream keeps no reason; the system's error number of the write that failed is it (a full disk).
    if (!m_file)
        throw platform::Named<EDunelFile>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), m_path,
                                          "Do souboru " + m_path + " nelze zapisovat: " + std::strerror(errno));
    // Updated only after a successful write, so the next consecutive record needs no seek.
    m_position = offset + size;
    // Rewriting an earlier record must not shrink the size, or the next Append would land inside
    // the file.
    m_bytes = std::max<std::uint64_t>(m_bytes, m_position);
}

// The length of the span is not compared with the record size: a longer record would run into the
// next one, so callers pass exactly one record.
void dunel::BlockFileWriter::WriteAt(std::size_t index, std::span<const std::uint8_t> record)
{
    Write(static_cast<std::uint64_t>(index) * m_recordSize, reinterpret_cast<const char*>(record.data()),
          record.size());
}

void dunel::BlockFileWriter::Append(std::span<const std::uint8_t> bytes)
{
    // Starts at the end of the content, not where the last write stopped, so an Append after a
    // WriteAt to an early record still extends the file.
    Write(m_bytes, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void dunel::BlockFileWriter::Append(std::string_view bytes)
{
    Write(m_bytes, bytes.data(), bytes.size());
}

void dunel::BlockFileWriter::Commit()
{
    // A second call does nothing, even after a first one that failed.
    if (m_committed)
        return;
    errno = 0;
    // Flushing pushes buffered bytes out now, so a full disk is noticed before the block's file is
    // replaced.
    m_file.flush();
    const bool written = static_cast<bool>(m_file);
    // Taken before close, which may change errno.
    const int reason = errno;
    m_file.close();
    std::error_code error;
    if (!written)
    {
        if (BlockReplacement* replacement = BlockReplacement::Of(m_path))
            replacement->MarkIncomplete("soubor " + std::filesystem::path(m_path).filename().string() +
                                        ": nelze do něj zapisovat");
        std::filesystem::remove(m_tempPath, error);
        // Set on failure as well: later writes are refused and the destructor has nothing left to
        // do.
        m_committed = true;
        throw platform::Named<EDunelFile>(platform::KindOfErrno(reason, platform::ErrorKind::WriteFailed), m_path,
                                          "Do souboru " + m_path + " nelze zapisovat: " + std::strerror(reason));
    }
    if (BlockReplacement* replacement = BlockReplacement::Of(m_path))
    {
        // The file waits for the rest of the block; the replacement puts them in place together.
        m_committed = true;
        // The temporary file passes to the replacement here; with m_committed already set, the
        // destructor will not delete it.
        replacement->Stage(m_tempPath, m_path);
        return;
    }
    // Both names lie in the same folder, so the rename swaps the file in without copying its
    // content.
    std::filesystem::rename(m_tempPath, m_path, error);
    m_committed = true;
    if (error)
    {
        std::filesystem::remove(m_tempPath, error);
        throw platform::Named<EDunelFile>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                          m_path, "Soubor " + m_path + " nelze nahradit: " + error.message());
    }
}

void dunel::MakeBlockDirectory(const std::string& directory)
{
    std::error_code error;
    if (std::filesystem::is_directory(directory, error))
        return;
    std::filesystem::create_directories(directory, error);
    if (error)
        throw platform::Named<EDunelFile>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                          directory,
                                          "Adresář bloku " + directory + " nelze vytvořit: " + error.message());
}

std::array<std::uint8_t, dunel::kTbxRecordSize> dunel::DeletedTextRecord()
{
    std::array<std::uint8_t, kTbxRecordSize> record{};
    record[11] = 1;
    return record;
}

// Each file is committed on its own, so a failure part way leaves the earlier ones in place,
// unless a replacement of the block runs and holds them all back.
void dunel::CreateEmptyBlock(const std::string& directory)
{
    MakeBlockDirectory(directory);
    auto write = [&](std::string_view name, std::size_t size, std::span<const std::uint8_t> bytes) {
        // An existing file keeps its name in whatever case, so a block with tn.crd does not get a
        // second TN.CRD beside it. The create flag drops its old content.
        BlockFileWriter file(FindBlockFile(directory, name).value_or(BlockFilePath(directory, name)), size, true);
        file.Append(bytes);
        file.Commit();
    };
    // An empty argument encodes one zero pair, so TN.CRD holds one record rather than none.
    write(kCrdFile, kCrdRecordSize, EncodeSour({}));
    TLin line;
    line.Atrib.Include(TLinAtribFlag::ZrusenaL);
    line.DrziSe = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    write(kLinFile, kLinRecordSize, EncodeLin(line));
    TPlocha area;
    area.Atrib.Include(TPlochAtribFlag::ZrusenaP);
    write(kAreFile, kAreRecordSize, EncodePlocha(area));
    TBodRecord point;
    point.Atrib.Include(TBodAtribFlag::ZrusenB);
    write(kPntFile, kPntRecordSize, EncodeBod(point));
    write(kTbxFile, kTbxRecordSize, DeletedTextRecord());
    // The whole line, directory name included, is converted from UTF-8 to Windows-1250 and ends in
    // CR LF.
    const std::string dummy =
        platform::FromUtf8("Mevra-export pro Dunel (2002) ... soubor textu pro blok " + directory + "\r\n",
                           platform::CodePage::Windows1250);
    // TN.TTX holds text lines rather than fixed records, hence a record size of 1.
    BlockFileWriter ttx(FindBlockFile(directory, kTtxFile).value_or(BlockFilePath(directory, kTtxFile)), 1, true);
    ttx.Append(dummy);
    ttx.Commit();
}
