#pragma once

#include "dunel/DunelErrors.h"
#include "dunel/DunelFileWriter.h"
#include "dunel/TDunelLinReader.h"
#include "dunel/TDunelObjectReaders.h"
#include "dunel/TDunelReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDunelAreaElement;
class TDunelLineElement;
class TDunelPointElement;
class TDunelTextElement;
class TPolyElement;

namespace dunel {

/**
 * The file a writer writes (see BlockFileWriter): a file that cannot be opened leaves the writer without one,
 * and every later write fails with the reason.
 */
class WriterFile
{
public:
    void Open(const std::string& path, std::size_t recordSize, bool create);
    bool IsOpen() const { return m_file != nullptr; }
    /// The open file; EDunelFile with the reason it could not be opened.
    BlockFileWriter& File();
    std::int32_t Count() const;
    /// Puts the written file in place; nothing without one.
    void Commit();
    /// Drops what was written; the block's file stays as it was.
    void Discard() { m_file.reset(); }

private:
    std::unique_ptr<BlockFileWriter> m_file;
    std::string m_failure;
};

/// The state a writer of a run keeps about coordinates that could not be stored: only the first failure of a
/// run shows its boxes.
struct ConversionFailures
{
    bool shown = false;
};

} // namespace dunel

/**
 * TN.CRD written: vertices appended as file pairs through the block's system. Nothing reaches the block's file
 * before Commit.
 */
class TDunelCoordWriter : public TDunelCoordReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelCoordWriter)

    using TDunelCoordReader::Create;
    /// With `create` the file is written anew, else its records are kept and written over.
    virtual void Create(const std::string& blockDirectory, bool create, const TWCS* system);

    /**
     * The coordinate as a file pair. A coordinate that cannot be stored (Real48 holds no such value) fails with
     * EDunelFile; the first failure of the writer's run also shows the error and the coordinate in two boxes.
     */
    TSour GetDunelSour(const TDoubleCoord& coordinate);
    /// Writes the pair at the current index and moves on.
    void WriteCoord(const TDoubleCoord& coordinate);
    /// Appends the pair; answers its index.
    std::int32_t AddCoord(const TDoubleCoord& coordinate);
    /// Appends pairs already converted; answers the index of the first.
    std::int32_t AddPairs(const std::vector<TSour>& pairs);
    void Commit() { m_file.Commit(); }
    void Discard() { m_file.Discard(); }
    /// Shares the failure state of the line writer that owns this one.
    void ShareFailures(std::shared_ptr<dunel::ConversionFailures> failures) { m_failures = std::move(failures); }

    std::int32_t GetSize() const override { return m_file.Count(); }
    void OpenStream() override;

private:
    bool m_create = true;
    dunel::WriterFile m_file;
    std::shared_ptr<dunel::ConversionFailures> m_failures = std::make_shared<dunel::ConversionFailures>();
};

/**
 * TN.LIN written with its vertices in TN.CRD. A directory that does not exist is made, with its parents, and
 * given an empty block first.
 *
 * Druh, when above 0, is the kind written for every line by WriteLin2 and WriteLinCisla; NoTopology marks the
 * lines of WriteLin2 as written without nodes. A line is written whole or not at all: its vertices and its
 * record are all converted before anything is written, so a coordinate that cannot be stored skips the line.
 */
class TDunelLinWriter : public TDunelLinReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelLinWriter)

    using TDunelLinReader::Create;
    virtual void Create(const std::string& blockDirectory, bool create, const TWCS* system);

    std::int32_t GetDruh() const { return m_druh; }
    /// ERangeError outside −32768..32767.
    void SetDruh(std::int32_t druh);
    bool GetNoTopology() const { return m_noTopology; }
    void SetNoTopology(bool value) { m_noTopology = value; }
    TDunelCoordWriter* CoordWriter() const { return m_coordWriter.get(); }

    /// Appends the vertices to TN.CRD; `first` and `last` are the indices of the first and the last one.
    void WriteLinCoords(const TPolyElement& polyline, std::int32_t& first, std::int32_t& last);
    /// The record at the element's ID with its links and area numbers; nothing without a poly geometry.
    void WriteLin2(TDunelLineElement* line);
    /// The same with the given area numbers and no flags.
    void WriteLinCisla(TDunelLineElement* line, std::int32_t leftArea, std::int32_t rightArea);
    /// The record at the element's Cislo, from the template's links, extent and unused bytes.
    void WriteLinLin(TDunelLineElement* line, const TLin& templateRecord);
    /// WriteLinLin with no links.
    void WriteLin(TDunelLineElement* line);
    /// WriteLinLin with the given links.
    void WriteLinSVazbami(TDunelLineElement* line, const TDrziSe& links);
    /// Puts TN.CRD and then TN.LIN in place.
    void Commit();

    std::int32_t GetSize() const override { return m_file.Count(); }
    void OpenStream() override;
    void OpenCoords() override;
    void Destroy() override;

private:
    /// The record of a line from its element (Cislo, kind, flags and links are the caller's).
    TLin RecordOf(TDunelLineElement& line, const TPolyElement& polyline, std::vector<TSour>& pairs);
    void Put(std::int32_t index, TLin record, const std::vector<TSour>& pairs);

    std::int16_t m_druh = 0;
    bool m_noTopology = false;
    bool m_create = true;
    dunel::WriterFile m_file;
    kernel::ElementPtr<TDunelCoordWriter> m_coordWriter;
};

/**
 * The base of the area and point writers: the directory is made with its parents when it does not exist (no
 * empty block is written). Druh is published for scripts and not consulted.
 */
class TDunelObjectWriter : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelObjectWriter)

    using TDunelObjectReader::Create;
    virtual void Create(const std::string& blockDirectory, bool create, const TWCS* system);

    std::int32_t GetDruh() const { return m_druh; }
    void SetDruh(std::int32_t druh);
    void Commit() { m_file.Commit(); }

    std::int32_t GetSize() const override { return m_file.Count(); }
    void OpenStream() override;

protected:
    /// The pair of a coordinate; EDunelFile when it cannot be stored.
    TSour PairOf(const TDoubleCoord& coordinate, dunel::CoordinateField field) const;
    template <class Record> void Put(std::int32_t index, const Record& record)
    {
        if (index < 0)
            throw EDunelFile("Objekt s číslem " + std::to_string(index) + " nelze zapsat.");
        m_file.File().WriteAt(static_cast<std::size_t>(index), dunel::RecordFormat<Record>::Encode(record));
    }

private:
    std::int16_t m_druh = 0;
    bool m_create = true;
    dunel::WriterFile m_file;
};

/** TN.ARE written: one record per area at its Cislo. */
class TDunelAreaWriter : public TDunelObjectWriter
{
public:
    QUORDA_ELEMENT_CLASS(TDunelAreaWriter)

    /**
     * The record of the area at its Cislo with the given boundary line. The area value is that of the outer ring
     * as a clockwise ring: an area drawn anticlockwise is written with its positive value, so the readers keep it.
     * Nothing for an area without an area geometry.
     */
    void WriteArea(TDunelAreaElement* area, std::int32_t lineNo);

    char GetObjectType() const override { return 'P'; }
    void SetRecordSize() override;
    std::string GetFileName() const override;
};

/**
 * TN.PNT written: one record per point at its ID. The numbers skipped are written as deleted points: a zero
 * record would read back as a point at (0, 0).
 */
class TDunelPointWriter : public TDunelObjectWriter
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointWriter)

    /// The record of the point at its ID; nothing without a geometry.
    void WritePoint(TDunelPointElement* point);

    char GetObjectType() const override { return 'B'; }
    void SetRecordSize() override;
    std::string GetFileName() const override;
};

/**
 * TN.TBX and TN.TTX written anew, in step: one record and one line per text, appended.
 *
 * The strings are encoded into CodePage when the caller set one (the block's, as INFO.TXT names it), else into
 * each text's own code page, Windows-1250 for a text without one. A character the code page lacks is written as
 * "?"; Commit reports how many there were in one protocol line.
 */
class TDunelTextWriter : public TDunelTextReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelTextWriter)

    using TDunelTextReader::Create;
    /// Makes the directory and an empty block when it does not exist; TN.TBX and TN.TTX are always written anew.
    void Create(const std::string& blockDirectory, const TWCS* system) override;

    void SetWriteCodePage(TCodePage codePage) { m_codePage = codePage; }
    /// A record and a line for the text; with none, the deleted dummy and "MEVRA 2002".
    void WriteText(TDunelTextElement* text);
    /// Characters written as "?" so far.
    std::int32_t Unencodable() const { return m_unencodable; }
    /// Puts TN.TBX and TN.TTX in place; a protocol line counts the characters the code page lacked.
    void Commit();

    std::int32_t GetSize() const override { return m_file.Count(); }
    void OpenStream() override;
    bool OpenTTX() override;

private:
    std::optional<TCodePage> m_codePage;
    std::int32_t m_unencodable = 0;
    dunel::WriterFile m_file;
    dunel::WriterFile m_ttx;
};
