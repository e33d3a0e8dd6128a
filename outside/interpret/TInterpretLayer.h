#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

/**
 * A layer of an interpret container: the collections read from one layer script of a model, drawn together. Its
 * children are what the layer holds; it keeps where they came from (`Source`, the layer script's path text), the
 * layer's keyword (`LayerType`: "LIN", "ARE", "PNT", ...), how much of what lies below shows through it
 * (`Transparency`, percent) and its colour (`Color`, 0 for none).
 */
class TInterpretLayer : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretLayer)

    const std::string& GetSource() const { return m_source; }
    void SetSource(const std::string& source) { m_source = source; }
    const std::string& GetLayerType() const { return m_layerType; }
    void SetLayerType(const std::string& layerType) { m_layerType = layerType; }
    std::int32_t GetTransparency() const { return m_transparency; }
    void SetTransparency(std::int32_t transparency) { m_transparency = transparency; }
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }

private:
    std::string m_source;
    std::string m_layerType;
    std::int32_t m_transparency = 0;
    std::int32_t m_color = 0;
};
