#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/TInterpret.h"

#include <cstdint>
#include <string>
#include <vector>

class TPageProjection;

/**
 * A background map from a web map server (OGC WMS): the server's address without query, the WMS version and the
 * layers asked for, the largest tile in pixels (0 meaning 1000) and a scale range kept for the user (not consulted
 * when drawing).
 */
class Tgis_WMSLayer : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_WMSLayer)

    const std::string& GetURL() const { return m_url; }
    void SetURL(const std::string& url) { m_url = url; }
    const std::string& GetVersion() const { return m_version; }
    void SetVersion(const std::string& version) { m_version = version; }
    const std::string& GetLayers() const { return m_layers; }
    void SetLayers(const std::string& layers) { m_layers = layers; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetMaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(std::int32_t width) { m_maxWidth = width; }
    std::int32_t GetMaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(std::int32_t height) { m_maxHeight = height; }
    double GetMinScale() const { return m_minScale; }
    void SetMinScale(double scale) { m_minScale = scale; }
    double GetMaxScale() const { return m_maxScale; }
    void SetMaxScale(double scale) { m_maxScale = scale; }

private:
    std::string m_url;
    std::string m_version;
    std::string m_layers;
    std::string m_comment;
    std::int32_t m_maxWidth = 0;
    std::int32_t m_maxHeight = 0;
    double m_minScale = 0.0;
    double m_maxScale = 0.0;
};

namespace mapdoc {

/// One GetMap tile: its pixel rectangle on the page.
struct WmsTile
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// The largest tile side when the layer names none.
inline constexpr std::int32_t kDefaultWmsTileSide = 1000;

/**
 * The tiles of a pixel region, row by row and left to right within a row: the tile size starts as the region's
 * and is halved (the upper half, n div 2 + n mod 2) along its longer side (the height when both are equal) until
 * both fit the limits (0 meaning 1000); the last tile of a row or column is cut at the region's edge.
 */
std::vector<WmsTile> WmsTiles(const TRect& region, std::int32_t maxWidth, std::int32_t maxHeight);

/// The GetMap request for a tile whose model box is (minX, minY, maxX, maxY).
std::string WmsRequest(const Tgis_WMSLayer& layer, const TDoubleRect& box, std::int32_t width, std::int32_t height);

/// A number of the bounding box: plain decimal digits whatever the locale, a full stop for the decimal point.
std::string WmsNumber(double value);

/// Whether a layer name can name its tile file: a plain file name, no folder, drive or "..".
bool IsPlainFileName(const std::string& name);

/// The folder the tiles are stored in, ending with "/": the main tool's options' StoreDirectory, else "Store",
/// made absolute.
std::string WmsStoreDirectory();

} // namespace mapdoc

/**
 * Draws a WMS layer: asks the server for exactly the part of the device's page being drawn (its clip rectangle
 * when the page clips), split into tiles of at most the layer's tile size, stores each picture in the store
 * folder as the layer's name + ".jpg" and draws it: stretched into its tile on a printer, with its top left at the
 * tile's corner elsewhere. Status texts (message 47) tell the main tool how it goes; a failed download or a
 * picture that cannot be read ends the layer with a status text (tiles already drawn stay), nothing is raised.
 */
class Tgis_WMSLayerInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_WMSLayerInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

private:
    /// Downloads and draws one tile; false when the layer must stop.
    bool DrawTile(const Tgis_WMSLayer& layer, const mapdoc::WmsTile& tile, std::int32_t number,
                  const std::string& tileFile, bool printing);
    void Status(const std::string& text);
};
