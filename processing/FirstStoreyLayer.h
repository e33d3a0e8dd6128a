#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TFindRectEntityInQTreeByXY;
class TGeometry;
class TRectEntityQTree;

/// One storey of a stand's name: its number and letters ("12a3" is storey 12 with the letter "a").
struct TEtazRec
{
    std::int32_t number = 0;
    std::string letters;

    bool operator==(const TEtazRec&) const = default;
};

namespace processing {

/// The storeys a stand's name lists, one per "/"-part (every part is kept); `baseValue` > 0 is taken off every
/// number that stays at 0 or above by it.
std::vector<TEtazRec> ParseStoreys(const std::string& name, std::int32_t baseValue);

} // namespace processing

/**
 * Builds the first-storey hatching: the stands of `DETLayer` whose name lists storey 1 ("VS 1"; those also listing
 * storey 2 in "VS 1/2") and the hatching areas of `SRFLayer` lying on them (all of them with `OtherSRFYellow`)
 * give their border lines, areas are built from copies of them, and each area gets a new hatching area (`Barva` 14)
 * in `Layer` when the lookup `Tab1` answers a symbol for the hatching area under it, or else for the stand under it
 * (a stand with `Znacka` 1 only when its `Barva` is 14); under a stand listing storey 2 the lookup `Tab2`, given
 * the new area, decides its symbol. A run that needs a lookup tool that is not set stops before any change with
 * the protocol line `Comment` + ": Tab1 chybí!" (or Tab2). Working collections, trees and areas stay children.
 */
class TCreate1VSLayer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreate1VSLayer)

    void DoIt() override;

    TEntity* GetLayer() const { return m_layer.Get(); }
    void SetLayer(TEntity* layer) { m_layer = layer; }
    TEntity* GetDETLayer() const { return m_detLayer.Get(); }
    void SetDETLayer(TEntity* layer) { m_detLayer = layer; }
    TEntity* GetSRFLayer() const { return m_srfLayer.Get(); }
    void SetSRFLayer(TEntity* layer) { m_srfLayer = layer; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    TResultTool* GetTab1() const { return m_tab1.Get(); }
    /// Frees the lookup held before and holds this one as a child.
    void SetTab1(TResultTool* tool) { Hold(m_tab1, tool); }
    TResultTool* GetTab2() const { return m_tab2.Get(); }
    void SetTab2(TResultTool* tool) { Hold(m_tab2, tool); }
    bool GetOtherSRFYellow() const { return m_otherSRFYellow; }
    void SetOtherSRFYellow(bool value) { m_otherSRFYellow = value; }
    std::int32_t GetBaseValue() const { return m_baseValue; }
    void SetBaseValue(std::int32_t value) { m_baseValue = value; }

    /// The colour number of first-storey hatching.
    static constexpr std::int32_t kYellow = 14;

private:
    void Hold(kernel::Ref<TResultTool>& field, TResultTool* tool);
    /// The lookup's answer for the element (its Result as an integer).
    static std::int32_t LookUp(TResultTool& table, TElement* element);
    /// False (after the protocol line) when a lookup the data need is not set.
    bool LookupsPresent(bool needsTab2);
    /// The new hatching area for a built area, or nothing when the lookups answer no symbol.
    void AddHatching(TElement* source, bool secondStorey, TGeometry* area);

    kernel::Ref<TEntity> m_layer;
    kernel::Ref<TEntity> m_detLayer;
    kernel::Ref<TEntity> m_srfLayer;
    std::string m_comment;
    kernel::Ref<TResultTool> m_tab1;
    kernel::Ref<TResultTool> m_tab2;
    bool m_otherSRFYellow = false;
    std::int32_t m_baseValue = 0;
};
