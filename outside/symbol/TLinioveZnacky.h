#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"

#include <map>
#include <memory>
#include <string>

class TDevice;
class TPolyElement;

namespace symbol {
struct LineSymbol;
}

/**
 * One line symbol: a pen width, dashes and marks repeated along the line (SymbolLibraryFiles.h), in millimetres of
 * paper. Drawn on its library's device; the region and the no-rectangle switch come from the library.
 */
class TLiniovaZnacka : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TLiniovaZnacka)

    void Assign(const symbol::LineSymbol* symbol, TDevice* device);
    bool GetNoRect() const { return m_noRect; }
    void SetNoRect(bool noRect) { m_noRect = noRect; }
    void SetRegion(const TDoubleRect& region) { m_region = region; }

    /// Draws the polyline with the symbol in `color`; nothing without a device or for a line entirely outside the
    /// region (unless NoRect).
    void ZobrazLinii(TPolyElement* line, graphics::Color color);

private:
    const symbol::LineSymbol* m_symbol = nullptr;
    kernel::Ref<TDevice> m_device;
    TDoubleRect m_region;
    bool m_noRect = false;
};

/** The line-symbol library (linzn.txt): symbols by code, each kept as one TLiniovaZnacka. */
class TLinioveZnacky : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TLinioveZnacky)

    // Out of line: the symbols' type is complete only in the source file.
    TLinioveZnacky();
    ~TLinioveZnacky() override;

    /// Loads the library; false (and no symbols) when the file cannot be read.
    bool LoadFromFile(const std::string& path);
    void SetDevice(TDevice* device);
    void SetRegion(const TDoubleRect& region) { m_region = region; }
    /// The symbol of that code, owned by the library; null when there is none.
    TLiniovaZnacka* FindSymbol(int code);

private:
    std::shared_ptr<const std::map<int, symbol::LineSymbol>> m_symbols;
    std::map<int, kernel::ElementPtr<TLiniovaZnacka>> m_found;
    kernel::Ref<TDevice> m_device;
    TDoubleRect m_region;
};
