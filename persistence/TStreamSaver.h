#pragma once

#include "persistence/TMevraSaver.h"
#include "platform/ComponentStream.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

/**
 * The writer of the object-model stream ("MEV0") to the file `FileName`. The bytes are gathered in memory and
 * the file is replaced as a whole at the end (a failed save leaves the old file as it was; EFCreateError when the
 * file cannot be written). References to elements whose records come later are filled in then.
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

private:
    struct LaterReference
    {
        std::uint64_t position;
        std::int32_t pendingNumber;
    };

    /// The bytes with every Later reference filled in.
    std::string FinishedBytes() const;

    std::ostringstream m_buffer;
    std::unique_ptr<platform::ComponentWriter> m_writer;
    std::vector<LaterReference> m_later;
};

/** The object-model stream writer under the name that scripts and the main tool create. */
class TSave : public TStreamSaver
{
public:
    QUORDA_ELEMENT_CLASS(TSave)
};
