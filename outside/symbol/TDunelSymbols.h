#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"

#include <map>
#include <memory>
#include <string>

class TDevice;
class TGeometry;

namespace symbol {
struct PointSymbol;
struct MmPoint;

/// Posts one protocol line for a skipped library line.
void ReportLibraryLine(TElement& sender, const std::string& path, int lineNumber);
/// Model metres per millimetre of paper on the device; 0 without a device, page or resolution.
double ModelPerMillimetre(TDevice& device);
} // namespace symbol

/**
 * The point-symbol library (Fonty.txt, format in SymbolLibraryFiles.h): symbols by code, drawn on a device at a
 * point, turned by an angle, in the colour of the device's pen. Sizes are millimetres of paper, so a symbol keeps
 * its size on the page at any scale. The device is a reference, not owned.
 */
class TDunelSymbols : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelSymbols)

    /// Loads the library; false (and no symbols) when the file cannot be read.
    bool LoadFromFile(const std::string& path);
    void SetDevice(TDevice* device);
    TDevice* GetDevice() const { return m_device.Get(); }

    bool HasSymbol(int code) const;
    /// The symbol at the geometry's reference point, turned by its Angle, in the pen's colour.
    void InterpretSymbol(TGeometry* geometry, int code);
    /// The symbol at (x, y), turned by `angle` (radians, counter-clockwise), in `color`; editors draw it in XOR
    /// as feedback through `mode`.
    void PaintSymbol(double x, double y, double angle, int code, graphics::Color color,
                     graphics::PenMode mode = graphics::PenMode::pmCopy);
    /// The model rectangle the symbol covers at the geometry's reference point (unturned); the point itself when
    /// the library has no such symbol or no device.
    TDoubleRect OpsanyObdelnik(TGeometry* geometry, int code);

private:
    void Paint(const symbol::PointSymbol& symbol, double x, double y, double angle, graphics::Color color,
               graphics::PenMode mode);

    std::shared_ptr<const std::map<int, symbol::PointSymbol>> m_symbols;
    kernel::Ref<TDevice> m_device;
};
