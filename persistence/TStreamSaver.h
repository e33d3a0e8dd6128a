#pragma once

#include "kernel/TextFileLines.h"
#include "persistence/TMevraSaver.h"
#include "platform/AtomicFile.h"
#include "platform/ComponentStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

/**
 * The writer of the object-model stream ("MEV0") to the file `FileName`. Finished bytes go to a new file beside it
 * as the walk goes on, and that file replaces the old one at the end (a failed save leaves the old file as it was;
 * EFCreateError when the file cannot be written). A reference to an element whose record comes later holds the
 * bytes after it in memory until that record is written.
 *
 * Texts go out in Windows-1250; a text that Windows-1250 cannot hold is written as a UTF-8 text value instead of
 * losing its characters (the reader takes both).
 */
class TStreamSaver : public TMevraSaver
{
public:
    QUORDA_ELEMENT_CLASS(TStreamSaver)

    void DoIt() override;

    void WriteHeader() override;
    void WriteClassRecord() override;
    void WriteElementHead() override;
    /// Begin of list, the values, end of list.
    void WritePropertyValues() override;
    void WriteChildren(bool hasChildren) override;
    void WriteIntegerValue(std::int32_t value) override;
    void WriteCharValue(char32_t value) override;
    void WriteFloatValue(double value) override;
    void WriteStringValue(const std::string& value) override;
    void WriteElementValue(TElement* element) override;

protected:
    /// The writer of the stream being made; valid during DoIt.
    platform::ComponentWriter& Writer() { return *m_writer; }
    /// Writes a text in Windows-1250, or as UTF-8 when Windows-1250 cannot hold it.
    void WriteText(const std::string& text);
    /// The text in Windows-1250 into m_encoded, in one pass; false when Windows-1250 cannot hold it.
    bool EncodeText(const std::string& text);

private:
    struct LaterReference
    {
        std::uint64_t position; ///< in the stream
        std::int32_t pendingNumber;
    };

    /// Hands the finished bytes of the buffer to the file (opened on first use): all of them with `all`, else
    /// those before the first reference still waiting for its element's record.
    void Flush(bool all);
    void FlushWhenFull();
    /// Two tagged integers (a property's index and its value, a record's class and identifier) in one piece.
    void WriteIntegerPair(std::int32_t first, std::int32_t second);
    /// The index of the property being written, as a tagged integer.
    void WriteIndex();
    /// A text of up to 255 UTF-8 bytes, converted straight into the buffer.
    void WriteShortText(const std::string& text);
    /// Hands bytes to the file, opening it on first use.
    void WriteOut(const std::string& bytes);
    void OpenFile();
    EFCreateError CreateError(const std::error_code& error) const;
    /// Drops the writer, the file unless committed, and the buffers.
    void Reset();

    std::string m_buffer;        ///< the bytes written and not yet handed to the file
    std::uint64_t m_flushed = 0; ///< stream position of the buffer's first byte
    std::string m_out;           ///< the bytes of one hand-over, references filled in
    std::string m_path;
    std::unique_ptr<platform::AtomicFile> m_file;
    std::unique_ptr<platform::ComponentWriter> m_writer;
    /// Writes texts already in Windows-1250 as they stand, to the same buffer (the stream position is therefore
    /// the buffer's, not either writer's).
    std::unique_ptr<platform::ComponentWriter> m_encodedWriter;
    /// The Windows-1250 byte of each code point below kDirectCodes, −1 where it has none.
    std::vector<std::int16_t> m_byteOf;
    std::string m_encoded; ///< the last text encoded
    std::vector<LaterReference> m_later;
    std::size_t m_laterDone = 0; ///< references before this one are in the file
};

/** The object-model stream writer under the name that scripts and the main tool create. */
class TSave : public TStreamSaver
{
public:
    QUORDA_ELEMENT_CLASS(TSave)
};
