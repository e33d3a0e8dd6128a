#pragma once

#include "kernel/StreamErrors.h"
#include "persistence/TMevraLoader.h"
#include "platform/ComponentStream.h"
#include "platform/MappedFile.h"
#include "platform/StreamError.h"

#include <cstdint>
#include <memory>
#include <string>

/**
 * An object-model stream that breaks off or holds a broken value: the message is the file's name and the codec's
 * reason with its offset, as for any EBadStream; the parts are kept for a caller that says it in its own words.
 */
class EBrokenStream : public EBadStream
{
public:
    EBrokenStream(const std::string& fileName, const platform::StreamError& error, std::uint64_t size)
        : EBadStream(fileName + ": " + error.what()), m_reason(error.Reason()), m_position(error.Position()),
          m_size(size)
    {
    }

    const std::string& Reason() const { return m_reason; }
    /// Where the value at fault starts: the bytes before it were read.
    std::uint64_t Position() const { return m_position; }
    /// The size of the whole file.
    std::uint64_t Size() const { return m_size; }

private:
    std::string m_reason;
    std::uint64_t m_position;
    std::uint64_t m_size;
};

/**
 * The reader of element tree files: `FileName` names the file. An object-model stream ("MEV0") is read by the
 * steps of TMevraLoader; a component stream ("TPF0") is handed to TLoader (LoadComponentStream). A missing file,
 * an empty name or another signature raise EBadStream or EBadStreamName; a broken or truncated object-model
 * stream raises EBadStream with the byte position (nothing read is kept).
 *
 * The file is mapped into memory (or read whole where it cannot be mapped) and parsed in place; every count and
 * length it claims is checked against what it holds, class records and properties are bounded in number, and
 * nested record lists in depth.
 */
class TStreamLoader : public TMevraLoader
{
public:
    QUORDA_ELEMENT_CLASS(TStreamLoader)

    // --- Virtual slot added, after those of TMevraLoader ---
    /// Reads the file with a TLoader and takes its Output; ContainerEntity, when set, receives every element read.
    virtual void LoadComponentStream();

    // --- Overrides ---
    void DoIt() override;
    /// Progress with the bytes read, every 64 KiB (the message queue is pumped then).
    void RecordRead() override;
    std::int64_t GetSourceSize() override;
    /// The application tag, the version and the comment (read and ignored).
    void ReadHeader() override;
    /// The class name and number, BeginClass, then ReadClassProperties.
    void ReadClassRecord() override;
    void ReadRecords() override;
    void ReadPropertyValues() override;
    void ReadChildren() override;

    /// Looks at the class name of every record of a component stream before an element of it is made (see
    /// TLoader::SetClassCheck); without one every registered class is made.
    void SetComponentClassCheck(std::function<void(const std::string& className)> check)
    {
        m_componentClassCheck = std::move(check);
    }

protected:
    /// The reader of the stream; valid during DoIt.
    platform::ComponentReader& Reader() { return *m_reader; }
    /// The list of property names and kinds of a class record, each handed to AddClassProperty.
    void ReadClassProperties();
    /// One list of records, begin to end; the element of its last element record.
    TElement* ReadRecordList();

private:
    /// A value read: where it lies (in the reader's own storage, valid until the next value is read) or the
    /// record it refers to.
    struct Value
    {
        enum class State
        {
            Dropped,  ///< nothing to set
            Ready,    ///< `value` points to it
            Deferred, ///< a reference to `identifier`, a record still to come
        } state = State::Dropped;
        const kernel::PropValue* value = nullptr;
        std::int32_t identifier = -1;
    };

    /// Reads one value stored with kind `storedKind`, always to its end (nested record lists included).
    Value ReadValue(int storedKind, int index, bool wanted);
    Value ReadReference(int index, bool wanted);
    /// Keeps a value other than a text as the last one read.
    Value Ready(kernel::PropValue&& value);
    /// Reads a value whose kind is unknown or whose tag does not fit its kind.
    void SkipValue();
    void Close();

    platform::MappedFile m_file; ///< the file, parsed in place
    std::string m_bytes;         ///< the file read whole, where it cannot be mapped
    std::unique_ptr<platform::ComponentReader> m_reader;
    std::int64_t m_size = 0;
    std::uint64_t m_lastProgress = 0;
    std::function<void(const std::string& className)> m_componentClassCheck;
    /// The last value read other than a text.
    kernel::PropValue m_scalar;
    /// The last text read: always a text, so that its storage serves every text of the file.
    kernel::PropValue m_text{std::string()};
};

/** The element tree reader under the name that scripts and the main tool create. */
class TLoad : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TLoad)
};
