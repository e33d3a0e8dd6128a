#pragma once

#include "dunel/DunelTextFile.h"
#include "dunel/TDunelReader.h"
#include "outside/symbol/TextTypes.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

class TDunelPointElement;
class TDunelTextElement;

/** TN.PNT: the points of a block. */
class TDunelPointReader : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointReader)

    /**
     * The point of the record at the current index, or null: deleted records, record 0 and points out of range
     * (a protocol line) give none; a registered point of the same number is given again when it passes the kind
     * filter and the condition; a new point is registered and freed again when it fails them.
     */
    TDunelPointElement* ReadPoint();

    char GetObjectType() const override;
    void SetRecordSize() override;
    std::string GetFileName() const override;
};

/**
 * TN.TBX with TN.TTX: the texts of a block. The two files are read in step, one TN.TTX line per record, deleted
 * records included. The lines are decoded from the block's code page, or from the program's default code page
 * when the block names none; the element keeps the code page its text was decoded from, so a writer encodes it
 * back the same way. A TN.TBX without TN.TTX cannot be read: creating the reader fails with EDunelFile.
 */
class TDunelTextReader : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelTextReader)

    using TDunelObjectReader::Create;
    void Create(const std::string& blockDirectory, const TWCS* system) override;

    /// The block's code page (none: the program's default decodes).
    void SetCodePage(TCodePage codePage) { m_codePage = codePage; }
    /// The code page the texts are decoded from.
    TCodePage DecodingCodePage() const;

    // --- Virtual slot added by the text reader ---
    /// Opens TN.TTX; false when the block has none.
    virtual bool OpenTTX();

    /**
     * The text of the record at the current index, or null (deleted texts). The record's own number is not
     * trusted: the text takes `expected`, and `expected` becomes −1 when the two differ. The kind filter is
     * applied here; the condition is the block reader's.
     */
    TDunelTextElement* ReadText(std::int32_t& expected);

    char GetObjectType() const override;
    void SetRecordSize() override;
    std::string GetFileName() const override;
    void Destroy() override;

private:
    TCodePage m_codePage = TCodePage::cpNone;
    std::unique_ptr<std::ifstream> m_ttx;
    std::unique_ptr<dunel::TextLineReader> m_lines;
};
