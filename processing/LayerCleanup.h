#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TEntity;

/**
 * Destroys the map objects of a layer (the Input entity) that have no geometry: they disappear from every entity
 * that holds them. The walk goes from the last child down; anything else stays. No progress, no message.
 */
class TFreeNoGeometryElements : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFreeNoGeometryElements)

    void DoIt() override;
};

/**
 * Takes the map objects without geometry out of the layer (the Input entity) only: another entity that holds one
 * keeps it alive.
 */
class TRemoveNoGeometryElements : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRemoveNoGeometryElements)

    void DoIt() override;
};

/** A script's holder of the layer a geometric check runs on; it has no action of its own. */
class TGeometryCheckTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryCheckTool)

    TEntity* GetLayer() const { return m_layer.Get(); }
    void SetLayer(TEntity* layer) { m_layer = layer; }

private:
    kernel::Ref<TEntity> m_layer;
};

/**
 * Removes the lines of a layer (the Input entity) that bound nothing: a line of at most one vertex (or part), two
 * vertices equal within 1e-8 on each axis, or three or more of length exactly 0, with its map object; map objects
 * without geometry go too. A bare polyline child is judged the same way. Objects of any other geometry are never
 * touched. A line shared with areas disappears from all of them.
 *
 * The walk runs from the last child down so that removing one disturbs no index still to come; layers of more than
 * 100 children show progress, and the application handles pending messages every 50 children. `Result` is the
 * number removed; unless `WithoutPrompt` a box says it. A line that cannot be read ends the walk with a box naming
 * the number removed so far and Error 1.
 */
class TClearNoValidLines : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TClearNoValidLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    bool GetWithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool value) { m_withoutPrompt = value; }

    /// Two end vertices closer than this on both axes make a line of two vertices a point.
    static constexpr double kCoincidence = 1e-8;

private:
    bool m_withoutPrompt = false;
    std::int32_t m_removed = 0;
};

/**
 * After cadastral data were loaded: destroys the parcels of `AreasEntity` whose colour number `Barva` is
 * `AreaColor`, then the Dunel line objects of `LinesEntity` whose geometry no longer bounds any area (no area among
 * the owners up its owner chain). Children of other classes are skipped; a line object without geometry is left to
 * the removers of objects without geometry. Nothing happens unless both entities are set and the area entity has
 * children.
 */
class TTestTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TTestTool)

    void DoIt() override;

    TEntity* GetAreasEntity() const { return m_areas.Get(); }
    void SetAreasEntity(TEntity* entity) { m_areas = entity; }
    TEntity* GetLinesEntity() const { return m_lines.Get(); }
    void SetLinesEntity(TEntity* entity) { m_lines = entity; }
    std::int32_t GetAreaColor() const { return m_areaColor; }
    void SetAreaColor(std::int32_t color) { m_areaColor = color; }

private:
    /// False when the walk had to stop (the tool or a layer went while messages were handled).
    bool RemoveParcels(TEntity& areas);
    void RemoveLines(TEntity& lines);

    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TEntity> m_lines;
    std::int32_t m_areaColor = 0;
};
