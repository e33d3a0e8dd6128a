#pragma once

#include "dunel/DunelRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

namespace dunel {

/**
 * One block file written through a temporary file beside it: nothing touches the block's file until Commit,
 * which renames the finished temporary file over it. An export that fails half way (or a writer freed without
 * Commit) removes the temporary file and leaves the block's file as it was, so a good block is never replaced by
 * a half-written one. While a replacement of the whole block runs (DunelBlockReplacement.h), Commit hands the file
 * to it instead, and the file's present content is the one staged for it.
 *
 * Records are written by index: a write past the end fills the records skipped with zero bytes. Without the
 * create flag the file's present content is copied into the temporary file first and written over.
 */
class BlockFileWriter
{
public:
    /// EDunelFile when the temporary file cannot be made (a missing folder, no rights).
    BlockFileWriter(std::string path, std::size_t recordSize, bool create);
    ~BlockFileWriter();
    BlockFileWriter(const BlockFileWriter&) = delete;
    BlockFileWriter& operator=(const BlockFileWriter&) = delete;

    const std::string& Path() const { return m_path; }
    std::size_t RecordSize() const { return m_recordSize; }
    /// Whole records written so far (or copied from the file).
    std::size_t Count() const { return m_bytes / m_recordSize; }
    /// The record at `index`, one record of bytes; EDunelFile when the disk refuses it.
    void WriteAt(std::size_t index, std::span<const std::uint8_t> record);
    /// The bytes at the end of the file (a text line, or a record appended).
    void Append(std::span<const std::uint8_t> bytes);
    void Append(std::string_view bytes);
    /// Closes the temporary file and puts it in place of the block's file; EDunelFile when that fails (the
    /// block's file is then unchanged). Later writes fail.
    void Commit();
    bool Committed() const { return m_committed; }

private:
    void Write(std::uint64_t offset, const char* data, std::size_t size);

    std::string m_path;
    std::string m_tempPath;
    std::size_t m_recordSize;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_position = 0; ///< where the stream writes next
    std::fstream m_file;
    bool m_committed = false;
};

/**
 * Writes the six record files of an empty block into `directory` (made with all missing parents): record 0 of
 * TN.LIN, TN.ARE, TN.PNT and TN.TBX flagged deleted, one zero pair in TN.CRD and the dummy line of TN.TTX naming
 * the directory. INFO.TXT is left to the caller. EDunelFile when a file cannot be written.
 */
void CreateEmptyBlock(const std::string& directory);

/// The deleted text that stands as record 0 of TN.TBX: byte 11 is 1, every other byte zero.
std::array<std::uint8_t, kTbxRecordSize> DeletedTextRecord();

/// Makes the directory with all its missing parents; EDunelFile when that fails.
void MakeBlockDirectory(const std::string& directory);

} // namespace dunel
