#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>

class TMevraMessage;

/**
 * A collection of map objects of one kind with the drawing values they share: a colour number (system palette
 * index, or a packed colour when negative) and a symbol number, each with a flag telling whether the drawing uses
 * it. The values are plain stored properties; nothing here draws.
 *
 * When one of its map objects splits (message 64, Data = the copy around the new piece), the collection adopts
 * the copy. Only spatial, owner-aware data (a rectangle entity) is adopted: anything else the collection would
 * later free while others still hold it. Its component-stream record is the rectangle entity's.
 */
class TGeometryElementCollection : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryElementCollection)

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    bool GetUseColor() const { return m_useColor; }
    void SetUseColor(bool use) { m_useColor = use; }
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol) { m_symbol = symbol; }
    bool GetUseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool use) { m_useSymbol = use; }

    // --- Virtual slot added by the collection ---
    /// Adds the message's Data (the new map object) to the collection.
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

private:
    std::int32_t m_color = 0;
    std::int32_t m_symbol = 0;
    bool m_useColor = false;
    bool m_useSymbol = false;
};

/** A collection of point map objects. */
class TPointCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TPointCollection)
};

/** A collection of line map objects. */
class TPolyLineCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineCollection)
};

/** A collection of area map objects. */
class TAreaCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TAreaCollection)
};

/** A collection of text map objects. */
class TTextCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TTextCollection)
};
