#pragma once

#include "dunel/TDunelReader.h"

#include <cstdint>
#include <string>

class TDunelLineElement;
class TDunelPointElement;

/**
 * TN.LIN with the vertices of TN.CRD: the lines of a block, read as polylines, and the point symbols lines carry.
 * The node links of the records lead from line to line around the areas (OKVratDalsiLiniiVpravo).
 */
class TDunelLinReader : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelLinReader)

    using TDunelObjectReader::Create;
    void Create(const std::string& blockDirectory, const TWCS* system) override;
    // --- Virtual slot added by the line reader ---
    /// Opens the block's TN.CRD with the same system.
    virtual void OpenCoords();

    TDunelCoordReader* Coords() const { return m_coords.get(); }
    /// The raw record at `index`; EDunelFile past the end.
    TLin ReadDunelLin(std::int32_t index) { return RecordAt<TLin>(index); }
    /**
     * The line of the record at the current index, or null: deleted records, record 0, curves and circles and
     * records outside the rectangle limits give none; a registered line of the same number is given again (with
     * the colour and symbol overrides) when it passes the kind filter and the condition. A line whose vertex
     * range does not fit TN.CRD gives a protocol line and none. With a stored extent smaller than MinSize only
     * the first and the last vertex are read.
     */
    TDunelLineElement* ReadLin();
    /// ReadLin of the record at `index`.
    TDunelLineElement* ReadLinAt(std::int32_t index);
    /// The point symbol of the record at the current index (Symbol 1000 and above), not registered; or null.
    TDunelPointElement* ReadLineSymbol();
    /**
     * The next line around a node: walked forward (first to last vertex), the end node's link to the left
     * (offset 32), else the begin node's (offset 37). `flag` is the link's flag: the next line begins at the node
     * and is walked forward. False for no link, a number outside 1..records − 1 or a deleted next line.
     */
    bool OKVratDalsiLiniiVpravo(const TLin& line, bool forward, bool& flag, TLin& next,
                                std::int32_t* nextIndex = nullptr);
    /// The same with the two links exchanged.
    bool OKVratDalsiLiniiVlevo(const TLin& line, bool forward, bool& flag, TLin& next,
                               std::int32_t* nextIndex = nullptr);

    char GetObjectType() const override;
    void SetRecordSize() override;
    std::string GetFileName() const override;

private:
    bool FollowLink(const TDrziSeLink& link, bool& flag, TLin& next, std::int32_t* nextIndex);
    TDunelLineElement* LineOf(const TLin& record, std::int32_t index);

    kernel::ElementPtr<TDunelCoordReader> m_coords;
};

/** The lines of a block in the S-JTSK system. */
class TReadBlokLines : public TDunelLinReader
{
public:
    QUORDA_ELEMENT_CLASS(TReadBlokLines)

    using TDunelLinReader::Create;
    // --- Virtual slot added ---
    virtual void Create(const std::string& blockDirectory);

    /// The union of the stored extents of the records 1 and up that are neither deleted nor curves; the empty
    /// rectangle (minimum +1e30, maximum −1e30) without any.
    TDoubleRect GiveRectangle();
    TDunelLineElement* GetLine(std::int32_t index) { return ReadLinAt(index); }
};

namespace dunel {

/// Whether a line record is read as a polyline at all: not deleted, not a curve, not a circle.
bool IsPolylineRecord(const TLin& line);

} // namespace dunel
