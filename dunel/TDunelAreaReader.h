#pragma once

#include "dunel/TDunelLinReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

class TAreaElement;
class TDunelAreaElement;
class TPolyLineAreaElement;

/**
 * TN.ARE with an inner line reader of the same block: areas walked out of their boundary lines by the node links.
 * The inner line reader has no filter, limits, condition, event or overrides of its own.
 *
 * Every walk ends after 10000 lines, and a ring never takes more vertices than twice TN.CRD holds, so a file
 * whose links circle cannot hold the reader.
 */
class TDunelAreaBoundaryReader : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelAreaBoundaryReader)

    using TDunelObjectReader::Create;
    void Create(const std::string& blockDirectory, const TWCS* system) override;
    // --- Virtual slot added by the boundary reader ---
    /// The area of the record at the current index as one boundary ring: regular records other than record 0
    /// within the rectangle limits; else null.
    virtual TDunelAreaElement* ReadArea();

    TDunelLinReader* Lines() const { return m_lines.get(); }
    /// The raw record at `index`; EDunelFile past the end.
    TPlocha RecordOfArea(std::int32_t index) { return RecordAt<TPlocha>(index); }

    /**
     * A line of the area's boundary: the line LineNo when it names the area, else (with a beep) the first line in
     * record order that does. `areaOnLeft` tells on which side of it the area lies.
     */
    bool VratLiniiPlochy(const TPlocha& area, TLin& line, std::int32_t& lineIndex, bool& areaOnLeft);
    /// The area as one plain ring of the boundary's vertices, passed through the kind filter; null when the walk
    /// fails.
    TDunelAreaElement* ReadBoundary(const TPlocha& area);
    /// The same ring without the kind filter and the event.
    TDunelAreaElement* BoundaryArea(const TPlocha& area);

    char GetObjectType() const override;
    void SetRecordSize() override;
    std::string GetFileName() const override;

protected:
    /// The area element of a record with its attributes, around `geometry`.
    TDunelAreaElement* NewAreaElement(const TPlocha& area, TAreaElement* geometry);

private:
    /// The first line (in record order) naming each area, built on first need.
    const std::unordered_map<std::int32_t, std::int32_t>& FirstLineIndex();

    kernel::ElementPtr<TDunelLinReader> m_lines;
    std::optional<std::unordered_map<std::int32_t, std::int32_t>> m_firstLine;
};

/** The areas of a block in the S-JTSK system. */
class TDunelAreaInfoReader : public TDunelAreaBoundaryReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelAreaInfoReader)

    using TDunelAreaBoundaryReader::Create;
    virtual void Create(const std::string& blockDirectory);

    TPlocha ReadTPlocha(std::int32_t index) { return RecordOfArea(index); }
};

/**
 * The areas of a block built from the block's registered line geometries: each boundary line is one piece of the
 * area, shared with the line element; islands become holes of their father areas.
 */
class TDunelAreaReader : public TDunelAreaBoundaryReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelAreaReader)

    /// The area of the record at the current index, built from lines and passed through the kind filter; a
    /// failure gives the protocol line "Chyba čtení plochy" and null.
    TDunelAreaElement* ReadArea() override;
    // --- Virtual slot added by the area reader ---
    /// The boundary reader's ReadArea: one ring.
    virtual TDunelAreaElement* ReadAreaBoundary();

    /// The area built from its boundary lines (no filter, no event); null when its lines cannot be walked.
    TDunelAreaElement* ReadAreaWithLines(const TPlocha& area);
    /// True for a number of 0 or less, one that names no record, or an irregular record.
    bool OuterArea(std::int32_t number);
    /// The hole that the island `area` makes in its father; null when none can be walked.
    TPolyLineAreaElement* ReadAreaAsHole(const TPlocha& area);

private:
    /// The pieces of a walk from `start` into `geometry`; false (after the walk's messages) when it fails.
    bool CollectPieces(const TPlocha& area, const TLin& start, std::int32_t startIndex, bool startForward,
                       TPolyLineAreaElement* geometry, bool hole);
};

namespace dunel {

/// The most lines one boundary walk follows.
inline constexpr int kMaxWalkSteps = 10000;

} // namespace dunel
