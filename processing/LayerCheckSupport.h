#pragma once

#include "kernel/Ref.h"

#include <string>

class TAreaElement;
class TElement;
class TEntity;
class TGeometry;
class TGeometryElement;
class TTool;

namespace processing {

/// The value `Error` takes when a layer check cannot run because a layer it needs is missing or empty: no failure
/// code of a check uses it, so a script reading `Error` never takes an unchecked layer for a clean one.
constexpr int kLayerMissing = -1;

/// How often a walk over a layer moves the progress position and lets the application handle pending messages.
constexpr int kLayerPumpEvery = 50;

/// The element as an entity; null for null and for anything else.
TEntity* AsEntity(TElement* element);
/// Whether the entity exists and holds at least one element.
bool HasElements(const TEntity* entity);

/// Shows a message box with the warning; layer checks name a missing layer this way.
void ShowLayerBox(const std::string& text);
/// Ends a layer check's run for a missing layer: the box (unless `box` is empty) and `Error` −1.
void StopForMissingLayer(TTool& check, const std::string& box);

/**
 * Paces a check's walk over a layer: at every kLayerPumpEvery-th index (and the first) the progress position moves
 * and pending messages are handled. Step answers false when a handler freed the tool meanwhile: the walk must end
 * at once, touching nothing of the tool.
 */
class LayerWalkPacer
{
public:
    explicit LayerWalkPacer(TTool& tool);
    bool Step(int index);
    /// Moves the position at every call, not only every kLayerPumpEvery-th (walks over few, slow objects).
    bool StepEvery(int index);

private:
    TTool& m_tool;
    kernel::Alive m_alive;
};

/// The map object of `layer` that holds the area: the area itself a child of the object, or a part of a multi-part
/// area that the object holds; with `holeToOwner`, a hole stands for the area that owns it. Null when none.
TGeometryElement* MapObjectOfArea(TAreaElement* area, const TEntity& layer, bool holeToOwner);

/// The map object among the owners of the geometry that `layer` holds; null when none.
TGeometryElement* LayerObjectHolding(const TGeometry& geometry, const TEntity& layer);

/// Frees the child of `owner` that `slot` refers to (when it still exists) and clears the slot: the working
/// elements a layer check replaces at each run go before their successors come.
void FreeWorkingChild(TEntity& owner, kernel::Ref<TElement>& slot);

/// A new working map object (the Input a check reports through, its geometry set to each faulty place), a child of
/// `owner` kept in `slot` in place of the previous one, named `name`.
TGeometryElement* NewWorkingObject(TEntity& owner, kernel::Ref<TElement>& slot, const std::string& name = {});

} // namespace processing
