#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "outside/interpret/TInterpret.h"

#include <cstdint>
#include <string>

/**
 * A layer of an interpret container: the collections read from one layer script of a model, drawn together. Its
 * children are what the layer holds; it keeps where they came from (`Source`, the layer script's path text), the
 * layer's kind text (`LayerType`: "LIN" for lines, "ARE", "PNT", ...), how much of what lies below shows through
 * it (`Transparency`, percent) and its colour (`Color`, 0 for none, drawn in when `UseColor`).
 *
 * A layer may have an interpret of its own (SetInterpret, or SetInterpretName by class name): the universal
 * interpret then draws what the layer holds with it wherever it accepts the class, before the script. The layer
 * owns an interpret that had no owner when it was given (one it created by name always); one that has owners is
 * only referred to. SetUseColor and SetColor pass the value on to the interpret's properties of those names when
 * it publishes them. A switched-off layer is not drawn at all; `AsText` marks a text layer.
 */
class TInterpretLayer : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretLayer)

    void Destroy() override;

    // --- Virtual slots added by the layer, in slot order ---
    /// Takes the interpret (null for none); the previous one is freed when the layer owned it.
    virtual void SetInterpret(TInterpret* interpret);
    virtual void SetAsText(bool asText);

    TInterpret* GetInterpret() const { return m_interpret.Get(); }
    /// Creates the interpret by its registered class name and takes it; an empty name, a name not registered or
    /// a class that is no interpret leaves the layer without one.
    void SetInterpretName(const std::string& className);
    /// The interpret's class name; empty without one.
    std::string GetInterpretName() const;
    /// The class name of what the layer draws: the first element inside its first child (the layer's data), or
    /// that child's own class when it holds nothing; empty for an empty layer.
    std::string GetLayClassName() const;

    bool GetAsText() const { return m_asText; }
    bool GetSwitchedOff() const { return m_switchedOff; }
    void SetSwitchedOff(bool value) { m_switchedOff = value; }
    bool GetUseColor() const { return m_useColor; }
    void SetUseColor(bool value);
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color);

    const std::string& GetSource() const { return m_source; }
    void SetSource(const std::string& source) { m_source = source; }
    const std::string& GetLayerType() const { return m_layerType; }
    void SetLayerType(const std::string& layerType) { m_layerType = layerType; }
    std::int32_t GetTransparency() const { return m_transparency; }
    void SetTransparency(std::int32_t transparency) { m_transparency = transparency; }

private:
    void DropInterpret();

    std::string m_source;
    std::string m_layerType;
    std::int32_t m_transparency = 0;
    std::int32_t m_color = 0;
    bool m_useColor = false;
    bool m_asText = false;
    bool m_switchedOff = false;
    kernel::Ref<TInterpret> m_interpret;
    bool m_ownsInterpret = false;
};
