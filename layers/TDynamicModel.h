#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TModelScript;

/**
 * Model scripts, one per data folder (children named by the folder with its trailing separator), of which one
 * model at a time is built. While `Active` is set, asking for a child by index (`Get`) answers the model built from
 * that child's script instead of the script: the model is built by a `TModelByScriptCreator` when the index
 * changes and kept (`ActualModel`, owned) until the next switch, so asking again for the same index gives the same
 * model.
 *
 * A switch frees the previous model, then lets the attribute register release what only it still holds: the
 * dropped model's map objects leave it, while objects that other models or layers share stay registered with their
 * tables. The model is freed the same way when the dynamic model goes.
 */
class TDynamicModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDynamicModel)

    void Create() override;
    void Destroy() override;

    /// The built model while `Active`, the child script otherwise; null outside the children.
    TElement* Get(int index) const override;

    TElement* GetActualModel() const;
    /// Frees the current model (and releases the register), then keeps `model`.
    void SetActualModel(TElement* model);
    std::int32_t GetActualIndex() const { return m_actualIndex; }
    /// Builds the model of the child at `index` unless it is the current one.
    void SetActualIndex(std::int32_t index);
    bool GetActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    /// The child script named `folder` (compared without regard to case), created and appended when missing.
    TModelScript* FindOrAddScript(const std::string& folder);

private:
    kernel::Ref<TElement> m_actualModel;
    std::int32_t m_actualIndex = 0;
    bool m_active = false;
};
