#pragma once

#include "graphics/DrawingTools.h"
#include "outside/interpret/TRectInterpret.h"

#include <cstdint>

class TAreaElement;
class TEntity;
class TGeometry;
class TGeometryElement;
class TPlosneZnacky;
class TRectEntity;

/**
 * Draws area map objects by their colour and symbol numbers: symbols from 1000 up hatched with the hatch library
 * of the symbol folder (read once per drawing), smaller positive ones filled in the palette colour of their colour
 * number with a black outline, 0 and below not at all. Objects under three pixels across, or off the visible
 * rectangle, are left out; a multi-area is drawn part by part.
 *
 * An area collection met on the way sets the overrides (UseColor, Color, UseSymbol, Symbol) for every object drawn
 * after it, until the next collection. The interpret serves its own class of objects exactly (descendants have
 * interprets of their own); subclasses name that class and how an object gives its colour and symbol numbers.
 */
class TGeometryAreaElementInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryAreaElementInterpret)

    TGeometryAreaElementInterpret();
    ~TGeometryAreaElementInterpret() override;

    bool GetUseColor() const { return m_useColor; }
    void SetUseColor(bool use) { m_useColor = use; }
    bool GetUseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool use) { m_useSymbol = use; }
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol) { m_symbol = symbol; }

    /// The hatch library between Reset and Close; null otherwise.
    TPlosneZnacky* GetHatches() const { return m_hatches.get(); }
    /// Makes every hatch of the library, for a picker that shows them all; nothing outside a drawing.
    void LoadAllHatchSymbols();

    // --- Virtual slots added by the area interpret, in slot order ---
    /// The class of the objects drawn; TGeometryElement here.
    virtual const kernel::ElementClass& GetElementClass() const;
    /// The object's colour number; 10 here.
    virtual std::int32_t GetElementColor(TElement* element) const;
    /// The object's symbol number; 1 here.
    virtual std::int32_t GetElementSymbol(TElement* element) const;

    // --- Overrides ---
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// The base reset, then the hatch library read and given the device.
    void Reset(TDevice* device) override;
    /// The hatch library freed, then the base close.
    void Close() override;
    bool CanUniGoInside(TElement* element) override;

private:
    /// What QProcessBefore learnt of the object it let through, for the Process that the walk runs right after
    /// it: the device and the geometry are not looked up again, and the geometry is known to be in view.
    struct Admitted
    {
        const TElement* element = nullptr;
        TDevice* device = nullptr;
        TGeometry* geometry = nullptr;
    };

    /// Fetches the objects a few slots after `element` in the list walked into the processor's cache, each stage
    /// one object further down (the object, its geometry, the geometry's vertices), so that their memory is there
    /// when they are drawn.
    void LookAhead(const TElement* element);
    /// `inView`: the part was found in view already.
    void DrawPart(TDevice& device, TAreaElement& part, std::int32_t colorNumber, std::int32_t symbol, bool inView);

    kernel::ElementPtr<TPlosneZnacky> m_hatches;
    Admitted m_admitted;
    /// The collection whose children the walk hands over in order, and the slot expected next (see LookAhead):
    /// from the collection's QProcessBefore to the next collection's, Reset or Close; a drawing frees nothing of
    /// the model it walks.
    const TEntity* m_aheadList = nullptr;
    int m_aheadSlot = 0;
    std::int32_t m_color = 0;
    std::int32_t m_symbol = 0;
    bool m_useColor = false;
    bool m_useSymbol = false;
};

namespace mapdoc {

/// Whether an element of this size would show at least `pixels` across on the device (its larger side).
bool IsLargeEnough(const TDevice& device, const TRectEntity& extent, double pixels = 3.0);

} // namespace mapdoc
