#pragma once

#include "dunel/TDunelReader.h"
#include "outside/symbol/TextTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TAreaCollection;
class TDunelAreaElement;
class TDunelAreaReader;
class TDunelBlokInfoReader;
class TDunelObjectReader;
class TGeometryElement;
class TGeometryElementCollection;
class TPointCollection;
class TPolyLineCollection;
class TRectEntity;
class TTextCollection;

/**
 * Reads a whole block into layers: one collection of Dunel elements per object type, each element registered in
 * the block's register, so a second read gives the same elements back. The block's system and code page come
 * from its INFO.TXT. The reader's kind filter, MinSize, rectangle limits, condition, event and overrides are
 * handed to the object reader of each kind.
 *
 * A collection is named by its layer type and the block directory ("PNT /data/B1"); the block-layer tools read
 * the two back from the name (dunel::CollectionLayerType, dunel::CollectionBlockName).
 *
 * Failures never stop a read: they become protocol lines, and a kind that fails halfway gives what it read.
 */
class TDunelBlokReader : public TDunelReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelBlokReader)

    using TDunelReader::Create;
    // --- Virtual slot added by the block reader ---
    virtual void Create(const std::string& blockDirectory);

    TCodePage GetCodePage() const { return m_codePage; }
    bool GetReadAreaAsBoundary() const { return m_readAreaAsBoundary; }
    void SetReadAreaAsBoundary(bool value) { m_readAreaAsBoundary = value; }
    TDunelBlokInfoReader* InfoReader() const { return m_info; }

    TPointCollection* ReadPoints();
    TPolyLineCollection* ReadLines();
    TPointCollection* ReadLineSymbols();
    TAreaCollection* ReadAreas();
    TTextCollection* ReadTexts();
    /// A rectangle entity "BLOK: " + BlockName holding the area, line, point and text collections.
    TRectEntity* ReadBlock();

    /// Hands the filter, MinSize, rectangle limits, condition and event to `reader`, and the overrides set.
    void SetReader(TDunelObjectReader& reader);
    void SetObjectString(TGeometryElementCollection& collection, const std::string& layerType);
    /// True without limits or geometry; a point must lie within the limits, a line or area overlap them.
    bool OKRectLimitsOf(TGeometryElement& element) const;
    /// The area of record `index` with its father resolved: an island gets its hole in the father. Added to
    /// `collection` when it passes; null when it cannot be read or does not pass.
    TDunelAreaElement* DejPlochuSPodPlochou(TAreaCollection& collection, std::int32_t index);

    void Destroy() override;

private:
    struct ChainLink;

    /// Reads one kind with a new object reader of class `Reader` into a new collection: `step` reads one record
    /// into it. Failures become the kind's protocol lines.
    template <class Reader, class Collection, class Step>
    Collection* ReadKind(const char* layerType, const char* openFailed, const char* readFailed, bool allSettings,
                         std::int32_t firstIndex, Step step);

    /// An area of the record at `index` (registered, or read anew), or null.
    bool ResolveAreaAlone(std::int32_t index, ChainLink& link);
    TDunelAreaElement* FinishArea(TAreaCollection& collection, ChainLink& link);
    void AddOnce(TGeometryElementCollection& collection, TGeometryElement* element);
    void ReportReadFailure(const std::string& text);
    /// Says, one box per attribute table of the objects read, the number cells that hold no number (the objects
    /// read them as blank), and makes the reading answer an error.
    void ReportNumbersNotRead(const TGeometryElementCollection& collection);

    TDunelBlokInfoReader* m_info = nullptr; ///< owned
    TCodePage m_codePage = TCodePage::cpNone;
    bool m_readAreaAsBoundary = false;
    TDunelAreaReader* m_areaReader = nullptr; ///< while areas are read
    std::unordered_map<std::int32_t, TDunelAreaElement*> m_resolvedAreas;
    std::unordered_set<const TElement*> m_inCollection;
};

/**
 * The raster of an image file, as an element of the outside raster package (class TRaster), loaded from the file
 * and made active; null when the file does not exist, when no raster class is registered, or when the raster
 * refuses the file.
 */
TElement* ReadDunelRaster(const std::string& filePath);

namespace dunel {

/// The layer type a block collection was named with; empty for a name without one.
std::string CollectionLayerType(const TElement& collection);
/// The block directory a block collection was named with.
std::string CollectionBlockName(const TElement& collection);

} // namespace dunel
