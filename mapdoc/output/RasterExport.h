#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TBitmapDevice;
class TUniversalInterpret;

/**
 * What both export tools share: the interpret that draws (borrowed for the export, its device given back on every
 * path), the rectangle to export and whether it comes from the input model or from the interpret's device.
 *
 * The export rectangle: with ByModel and a rectangle entity as the input, its extent (exactly with ExactSize,
 * else 10 model units larger on every side); ByModel with any other input is switched off, and without ByModel
 * the rectangle is what the interpret's device shows. ByDevice is the negation of ByModel, read and written.
 */
class TExportTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportTool)

    /// `Error` after an export whose drawing or file failed (its box shown).
    static constexpr std::int32_t kExportFailed = 1;
    /// `Error` after an export written without objects its drawing could not draw (said in a box).
    static constexpr std::int32_t kExportIncomplete = 3;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    TUniversalInterpret* GetInterpret() const;
    void SetInterpret(TUniversalInterpret* interpret);
    TBitmapDevice* GetDevice() const;
    void SetDevice(TBitmapDevice* device);
    bool GetByModel() const { return m_byModel; }
    void SetByModel(bool byModel) { m_byModel = byModel; }
    bool GetByDevice() const { return !m_byModel; }
    void SetByDevice(bool byDevice) { m_byModel = !byDevice; }
    bool GetExactSize() const { return m_exactSize; }
    void SetExactSize(bool exact) { m_exactSize = exact; }

    /// The rectangle to export, as the class comment says; `device` is the interpret's own device.
    TDoubleRect ExportRect(class TDevice* device);

protected:
    /// Answers kExportIncomplete, with its box, when `undrawn` objects were left out of an export that did not fail.
    void SayIfIncomplete(std::int32_t undrawn);

private:
    std::string m_fileName;
    kernel::Ref<TUniversalInterpret> m_interpret;
    kernel::Ref<TBitmapDevice> m_device;
    bool m_byModel = false;
    bool m_exactSize = false;
};

/**
 * "Export rastru": renders the export rectangle into a georeferenced raster file of the pixel size asked for,
 * through a TDunelRaster_Device drawn in tiles. An error is shown as "Err BMP: " and its text, no raster file
 * is left behind then and `Error` is kExportFailed. MaxBlack 0 means 239.
 */
class TRasTest : public TExportTool
{
public:
    QUORDA_ELEMENT_CLASS(TRasTest)

    void DoIt() override;

    std::int32_t GetAlign() const { return m_align; }
    void SetAlign(std::int32_t align) { m_align = align; }
    std::int32_t GetRows() const { return m_rows; }
    void SetRows(std::int32_t rows) { m_rows = rows; }
    double GetPixelSizeH() const { return m_pixelSizeH; }
    void SetPixelSizeH(double size) { m_pixelSizeH = size; }
    double GetPixelSizeV() const { return m_pixelSizeV; }
    void SetPixelSizeV(double size) { m_pixelSizeV = size; }
    double GetMaxSize() const { return m_maxSize; }
    void SetMaxSize(double size) { m_maxSize = size; }
    bool GetUseMaxSize() const { return m_useMaxSize; }
    void SetUseMaxSize(bool use) { m_useMaxSize = use; }
    std::int32_t GetRastyp() const { return m_rastyp; }
    void SetRastyp(std::int32_t type) { m_rastyp = type; }
    std::int32_t GetCompress() const { return m_compress; }
    void SetCompress(std::int32_t code) { m_compress = code; }
    std::int32_t GetMaxBlack() const { return m_maxBlack; }
    void SetMaxBlack(std::int32_t value);
    bool GetMaxBlackForAll() const { return m_maxBlackForAll; }
    void SetMaxBlackForAll(bool value) { m_maxBlackForAll = value; }

private:
    std::int32_t m_align = 0;
    std::int32_t m_rows = 0;
    double m_pixelSizeH = 0.0;
    double m_pixelSizeV = 0.0;
    double m_maxSize = 0.0;
    bool m_useMaxSize = false;
    std::int32_t m_rastyp = 0;
    std::int32_t m_compress = 0;
    std::int32_t m_maxBlack = 0;
    bool m_maxBlackForAll = false;
};

/**
 * "Export obrázku": renders the export rectangle into a picture of BMWidth × BMHeight pixels, saved as JPEG when
 * BMFormat is "jpg" in any case and as BMP otherwise (the file name's extension is not consulted). A drawing error
 * is shown as "Err BMP: " and its text and answers kExportFailed; the picture is saved all the same.
 */
class TExportToBitmap : public TExportTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportToBitmap)

    void DoIt() override;

    std::int32_t GetCompressionQuality() const { return m_quality; }
    /// Values above 100 are stored as 100.
    void SetCompressionQuality(std::int32_t quality);
    const std::string& GetBMFormat() const { return m_format; }
    void SetBMFormat(const std::string& format) { m_format = format; }
    std::int32_t GetBMWidth() const { return m_width; }
    void SetBMWidth(std::int32_t width) { m_width = width; }
    std::int32_t GetBMHeight() const { return m_height; }
    void SetBMHeight(std::int32_t height) { m_height = height; }

private:
    std::int32_t m_quality = 0;
    std::string m_format;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
