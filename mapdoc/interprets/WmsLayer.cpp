/*
 * Fetches map pictures from a web map server and draws them on the current device. Process takes
 * the pixel region to draw, cuts it up with WmsTiles and passes the tiles one at a time to
 * DrawTile. DrawTile turns the tile's pixels into a model box, downloads the picture for that box
 * into the layer's file in the store, reads it back and draws it. All tiles of a layer share that
 * file, so their order of download, read and draw must not be interleaved. The first tile that
 * fails ends the layer.
 */
#include "mapdoc/interprets/WmsLayer.h"

#include "device/FileImage.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/T_Page.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "platform/BusyCursor.h"
#include "platform/Http.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

namespace {

constexpr kernel::PropInfo kWmsLayerProperties[] = {
    kernel::Property<&Tgis_WMSLayer::GetURL, &Tgis_WMSLayer::SetURL>("URL"),
    kernel::Property<&Tgis_WMSLayer::GetVersion, &Tgis_WMSLayer::SetVersion>("Version"),
    kernel::Property<&Tgis_WMSLayer::GetLayers, &Tgis_WMSLayer::SetLayers>("Layers"),
    kernel::Property<&Tgis_WMSLayer::GetComment, &Tgis_WMSLayer::SetComment>("Comment"),
    kernel::Property<&Tgis_WMSLayer::GetMaxWidth, &Tgis_WMSLayer::SetMaxWidth>("MaxWidth"),
    kernel::Property<&Tgis_WMSLayer::GetMaxHeight, &Tgis_WMSLayer::SetMaxHeight>("MaxHeight"),
    kernel::Property<&Tgis_WMSLayer::GetMinScale, &Tgis_WMSLayer::SetMinScale>("MinScale"),
    kernel::Property<&Tgis_WMSLayer::GetMaxScale, &Tgis_WMSLayer::SetMaxScale>("MaxScale"),
};

/// What a tile's picture may take beyond three bytes a pixel: headers and tables of a JPEG.
constexpr std::int64_t kPictureMargin = 65536;

// Negative limits count as unset, just like 0, so the result is at least 1; the halving loop in
// WmsTiles relies on that to end.
std::int32_t TileLimit(std::int32_t limit)
{
    return limit > 0 ? limit : mapdoc::kDefaultWmsTileSide;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_WMSLayer, TOwnerEntity, kWmsLayerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_WMSLayerInterpret, TInterpret);

namespace mapdoc {

// With both limits 1000, a region of 2500 by 1200 is halved to 1250, then 625 wide, and last to
// 600 high: 4 columns and 2 rows of 625 by 600.
std::vector<WmsTile> WmsTiles(const TRect& region, std::int32_t maxWidth, std::int32_t maxHeight)
{
    const std::int32_t left = region.Left, top = region.Top, right = region.Right, bottom = region.Bottom;
    std::int32_t tw = right - left, th = bottom - top;
    std::int32_t columns = 1, rows = 1;
    maxWidth = TileLimit(maxWidth);
    maxHeight = TileLimit(maxHeight);
    // While a side exceeds its limit, the longer side is at least 2, so its upper half is smaller
    // and the loop ends.
    while (tw > maxWidth || th > maxHeight)
    {
        // The longer side is halved even when only the other one is too large: 1600 by 800 with
        // limits 2000 and 500 becomes 800 by 800, then 800 by 400.
        if (tw > th)
        {
            tw = tw / 2 + tw % 2;
            columns *= 2;
        }
        else
        {
            th = th / 2 + th % 2;
            rows *= 2;
        }
    }
    std::vector<WmsTile> tiles;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
        {
            WmsTile tile{tw * c + left, th * r + top, tw, th};
            // Upper halves can add up to more than the region: a width of 1001 gives two columns
            // of 501, and the second is cut to 500.
            tile.width = std::min(tile.width, right - tile.x);
            tile.height = std::min(tile.height, bottom - tile.y);
            // Halving by upper halves may leave a last tile wholly beyond a small region: nothing to ask for.
            if (tile.width > 0 && tile.height > 0)
                tiles.push_back(tile);
        }
    return tiles;
}

std::string WmsNumber(double value)
{
    // Fixed notation can need about 330 characters for a very small double, so 400 hold every
    // finite value and the conversion cannot run out of room.
    std::array<char, 400> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    std::string number(text.data(), result.ptr);
    for (char& c : number)
        if (c == ',')
            c = '.';
    return number;
}

std::string WmsRequest(const Tgis_WMSLayer& layer, const TDoubleRect& box, std::int32_t width, std::int32_t height)
{
    // Only the third character decides: "1.1.1" gives srs, "1.3.0" gives crs, and a version
    // shorter than three characters gives srs.
    const std::string& version = layer.GetVersion();
    // WMS 1.3 renamed the reference system parameter.
    const bool crs = version.size() > 2 && version[2] > '2' && version[2] <= '9';
    // The address goes in as it stands, while version and layers are encoded so that a space or
    // "&" in them cannot break the query. Empty styles ask the server for its default ones.
    return layer.GetURL() + "?service=wms&version=" + platform::PercentEncode(version) + "&request=Getmap" +
           "&layers=" + platform::PercentEncode(layer.GetLayers()) + "&styles=" + "&" + (crs ? "crs" : "srs") + "=" +
           "EPSG:102067" + "&bbox=" + WmsNumber(box.MinX) + "," + WmsNumber(box.MinY) + "," + WmsNumber(box.MaxX) +
           "," + WmsNumber(box.MaxY) + "&width=" + std::to_string(width) + "&height=" + std::to_string(height) +
           "&format=" + "image/jpeg";
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // A colon could name a drive, and an embedded NUL would end the path early in system calls
    // that take C strings.
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string WmsStoreDirectory()
{
    std::string folder = "Store";
    // "Store" remains the folder when there is no main tool, when it has no TOptions element or
    // when that element lacks the property.
    if (auto* mainTool = dynamic_cast<TEntity*>(kernel::GetMainTool()))
        if (TElement* options = mainTool->FindElementName("TOptions");
            options && options->HasPropertyByName("StoreDirectory"))
            folder = options->GetPropertyStringByName("StoreDirectory");
    std::string absolute = kernel::GetAbsolutePath(folder);
    // Process appends the file name directly, so the slash has to be there.
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    return absolute;
}

} // namespace mapdoc

bool Tgis_WMSLayerInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(Tgis_WMSLayer::StaticClass());
}

bool Tgis_WMSLayerInterpret::QGoInside(TElement*)
{
    return false;
}

void Tgis_WMSLayerInterpret::Status(const std::string& text)
{
    PostTextMsg(tm_StatusText, text);
    // Process keeps running after posting, so the messages are pumped here to let the text appear
    // meanwhile. Other waiting messages may be handled at this point too.
    kernel::PumpMessages();
}

void Tgis_WMSLayerInterpret::Process(TElement* element)
{
    auto* layer = dynamic_cast<Tgis_WMSLayer*>(element);
    TDevice* device = GetDevice();
    if (!layer || !device || !device->GetPage())
        return;
    const std::string name = layer->GetName();
    if (!mapdoc::IsPlainFileName(name))
    {
        // The name becomes a file name in the store: one that leads elsewhere is never written.
        Status("wms " + name + " - jméno vrstvy nelze použít jako jméno souboru!!");
        PostTextMsg(tm_Protocol, "WMS vrstva \"" + name + "\" se nekreslí: její jméno není prosté jméno souboru.");
        return;
    }
    const bool printing = device->Is<TPrintDevice>();
    const T_Page& page = *device->GetPage();
    const TRect region = page.GetClipOn() ? page.GetClipRegion() : page.GetPageRect();
    const std::vector<mapdoc::WmsTile> tiles = mapdoc::WmsTiles(region, layer->GetMaxWidth(), layer->GetMaxHeight());
    const std::string store = mapdoc::WmsStoreDirectory();
    std::error_code ignored;
    // An error is not reported here: without the folder no tile can be stored, and the first
    // DrawTile then ends the layer.
    std::filesystem::create_directories(store, ignored);
    const std::string tileFile = store + name + ".jpg";

    platform::BusyCursor busy;
    Status("wms " + name + " ...start ");
    // A drawing that is not printed and needs a single tile starts no progress display.
    const bool progress = printing || tiles.size() > 1;
    if (progress)
        StartProgress(std::string("WMS ") + (printing ? "Print: " : "Rendering: ") + name, 0,
                      static_cast<std::int32_t>(tiles.size()));
    std::int32_t number = 0;
    for (const mapdoc::WmsTile& tile : tiles)
    {
        ++number;
        if (progress)
            SetProgress(number);
        if (!DrawTile(*layer, tile, number, tileFile, printing))
        {
            // This way out must also close the progress begun above; DrawTile has already posted
            // the reason for the failure.
            if (progress)
                EndProgress();
            return;
        }
    }
    if (progress)
        EndProgress();
    Status("wms Done!!");
}

bool Tgis_WMSLayerInterpret::DrawTile(const Tgis_WMSLayer& layer, const mapdoc::WmsTile& tile, std::int32_t number,
                                      const std::string& tileFile, bool printing)
{
    TDevice* device = GetDevice();
    TPageProjection* projection = device->GetProjection();
    // Page Y grows downwards and model Y upwards, so the tile's lower pixel edge gives MinY and
    // its upper edge MaxY. The right edge is x + width, the next tile's x, so neighbouring boxes
    // meet without a gap.
    const TDoubleRect box{projection->GetModelX(tile.x), projection->GetModelY(tile.y + tile.height),
                          projection->GetModelX(tile.x + tile.width), projection->GetModelY(tile.y)};
    SetProgressText("Download ... tile " + std::to_string(number));
    // The cast comes first so that the product is computed in 64 bits; 30000 by 30000 pixels at 3
    // bytes would overflow 32. A tile of 1000 by 1000 may take 3065536 bytes.
    const std::int64_t largest = static_cast<std::int64_t>(tile.width) * tile.height * 3 + kPictureMargin;
    const platform::DownloadResult download =
        platform::Http().DownloadToFile(mapdoc::WmsRequest(layer, box, tile.width, tile.height), tileFile, largest);
    if (!download.ok)
    {
        Status("wms Chyba připojení!!");
        return false;
    }
    std::unique_ptr<device::FileImage> picture = device::FileImage::Read(tileFile);
    // A WMS server may answer a refused request with an XML text instead of a picture; such a file
    // can download well and is noticed only here.
    if (!picture)
    {
        Status("wms Soubor chybně uložen!!");
        return false;
    }
    SetProgressText("Rendering ...");
    // The two ways differ only when the server's picture is not of the requested size: the printer
    // scales all of it to the tile, other devices keep its own size.
    if (printing)
        device->StretchDrawDevice(tile.x, tile.y, tile.width, tile.height, 0, 0, picture->GetWidth(),
                                  picture->GetHeight(), picture.get());
    else
        device->DrawDevice(tile.x, tile.y, picture.get());
    SetProgressText("Done ...");
    return true;
}
