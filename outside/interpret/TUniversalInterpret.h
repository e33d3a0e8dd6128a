#pragma once

#include "kernel/TElement.h"
#include "outside/interpret/TInterpret.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_set>
#include <vector>

class TInterpretScript;

/**
 * The interpret a window holds: it draws any model by its interpret script (owned). Each element of the walk is
 * served by the script's row for its class or its nearest ancestor: the row's interpret walks it by its own rules
 * (when its IsItsClass accepts the class), and the universal interpret enters the element itself only when it is
 * an entity and the interpret's CanUniGoInside allows; a row without an interpret only lets the walk in. An
 * element no row serves is neither drawn nor entered.
 *
 * Interpret layers: a switched-off layer is skipped; a layer with an interpret of its own draws what it holds with
 * it wherever it accepts the class (before the script); a layer with a transparency between 1 and 99 percent is
 * drawn between the device's TransparencyBegin and TransparencyEnd.
 *
 * Reset resets every interpret of the script on the device (a layer's interpret when the layer is met), Close
 * closes them. A redraw (34, 35) reports its end by posting code 3 to the interpret's owners, once per redraw, also
 * when the drawing was broken off or raised. With Tile the redraw goes through strips of a TTileDevice, with
 * TilePart through the grid of a TTransparentTileDevice limited to the extent of what is drawn; each tile is
 * prepared, drawn whole and copied to the device.
 *
 * A script replaced while a drawing runs (from a handler the drawing lets run) is kept until the drawing ends.
 */
class TUniversalInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TUniversalInterpret)

    void Destroy() override;

    void Reset(TDevice* device) override;
    void Close() override;
    void On_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled) override;

    TInterpretScript* GetScript() const { return m_script.get(); }
    /// Takes the script over (null for none); the previous one is freed.
    void SetScript(TInterpretScript* script);

    bool GetTile() const { return m_tile; }
    void SetTile(bool tile) { m_tile = tile; }
    bool GetTilePart() const { return m_tilePart; }
    void SetTilePart(bool tilePart) { m_tilePart = tilePart; }

protected:
    /// Serves the element by its row (see the class comment).
    void WalkOne(TElement* element) override;
    /// The tiled drawing when Tile or TilePart is set and there is a device, else the base drawing.
    void DrawOnce(TElement* start) override;

private:
    /// The element's class. ClassType is a call to a different function for every class, which the processor
    /// foresees poorly in a model of many classes mixed; its answer depends on the element's type alone, so it is
    /// kept by the type record, read from the object without a call.
    const kernel::ElementClass& ClassOf(const TElement& element)
    {
        const std::type_info* type = &typeid(element);
        const auto address = reinterpret_cast<std::uintptr_t>(type);
        TypeSlot& slot = m_classes[((address >> 4) ^ (address >> 12)) % m_classes.size()];
        if (slot.type != type)
        {
            slot.type = type;
            slot.cls = &element.ClassType();
        }
        return *slot.cls;
    }
    /// An element whose row has no interpret: entered, a layer with its own rules.
    void EnterContainer(TElement* element);
    /// Resets a layer's interpret once per drawing.
    void Prepare(TInterpret* interpret);
    void DrawInTiles(TElement* start);
    /// Posts code 3 to the owners after `draw`, whether it returns or raises.
    template <class Draw> void ReportingEnd(Draw draw);

    kernel::ElementPtr<TInterpretScript> m_script;
    std::vector<kernel::ElementPtr<TInterpretScript>> m_retiredScripts;
    bool m_tile = false;
    bool m_tilePart = false;
    std::vector<TInterpret*> m_layerInterprets; ///< the interprets of the layers being walked, innermost last
    std::unordered_set<const TInterpret*> m_prepared;
    std::vector<kernel::Ref<TInterpret>> m_preparedOrder;
    /// One kept class; a slot holds the last type that fell on it.
    struct TypeSlot
    {
        const std::type_info* type = nullptr;
        const kernel::ElementClass* cls = nullptr;
    };
    std::array<TypeSlot, 64> m_classes{};
};
