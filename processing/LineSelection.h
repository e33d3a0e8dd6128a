#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TEntity;

namespace kernel {
struct ElementClass;
}

/**
 * Selects the line objects (Dunel lines) of `Lines` that border areas of `Areas`: an area counts when a map object
 * of `Areas` is the first map object up its owner chain; a hole stands for the area that owns it. Without `Outer` a
 * line is selected at the first such area; with it, only when all such areas are one area (the outer border of the
 * layer, or a border with something outside it). A missing or empty layer is said in a box prefixed by `Comment`.
 *
 * The Output is owned: setting another one frees the previous one, and a new entity is made at the first selected
 * line when none was set.
 */
class TSelectAreasBorders : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectAreasBorders)

    void DoIt() override;
    void SetOutput(TElement* output) override;

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    bool GetOuter() const { return m_outer; }
    void SetOuter(bool outer) { m_outer = outer; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_areas;
    bool m_outer = false;
    std::string m_comment;
};

/**
 * The area of `Layer` that a line (the Input geometry) borders: the first bordering area, in owner order, whose map
 * object `Layer` holds; a hole stands for its area. Output is that area geometry, or none.
 */
class TLineFindAreaForLayer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TLineFindAreaForLayer)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TEntity* GetLayer() const { return m_layer.Get(); }
    void SetLayer(TEntity* layer) { m_layer = layer; }

private:
    kernel::Ref<TEntity> m_layer;
};

/**
 * The line objects of the Input whose geometry is shared with a map object held by a layer named in `LayerName`
 * and by none named in `NotLayerName` (comma-separated lists; names compare exactly, case included). They go to the
 * given Output entity or to a new line collection that the caller disposes of.
 */
class TFindLinesForLayerName : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindLinesForLayerName)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& names) { m_layerName = names; }
    const std::string& GetNotLayerName() const { return m_notLayerName; }
    void SetNotLayerName(const std::string& names) { m_notLayerName = names; }

private:
    std::string m_layerName;
    std::string m_notLayerName;
};

/**
 * Pseudo-borders: line objects of the Input whose line borders two areas that belong to one reference object (of
 * class `RefAreaClassName`, held by `RefAreasLayer`), so the line divides nothing. Each run answers a new entity
 * that the caller disposes of.
 */
class TFindAreaPseudoBorders : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindAreaPseudoBorders)

    void DoIt() override;

    TEntity* GetRefAreasLayer() const { return m_refAreas.Get(); }
    void SetRefAreasLayer(TEntity* layer) { m_refAreas = layer; }
    const std::string& GetRefAreaClassName() const { return m_refClassName; }
    /// Also looks the class up; none when no registered class has the name.
    void SetRefAreaClassName(const std::string& name);

private:
    kernel::Ref<TEntity> m_refAreas;
    std::string m_refClassName;
    const kernel::ElementClass* m_refClass = nullptr;
};

/**
 * Moves the selected line objects (the Input entity) from `SourceLayer` to `DestinationLayer`, except those without
 * geometry and, with `RefAreasLayer`, those whose line borders a reference area (an object of `RefAreaClassName`,
 * any map object when no class is named, held by that layer): moving those would tear the areas' borders apart
 * between layers. What stays is counted in a box and stays in the Input, so the selection shows it afterwards.
 * A missing Input, source or destination layer is said in a box and answers Error 1, with nothing moved.
 */
class TSafeTransferLinesFromTo : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSafeTransferLinesFromTo)

    void DoIt() override;

    TEntity* GetSourceLayer() const { return m_source.Get(); }
    void SetSourceLayer(TEntity* layer) { m_source = layer; }
    TEntity* GetDestinationLayer() const { return m_destination.Get(); }
    void SetDestinationLayer(TEntity* layer) { m_destination = layer; }
    TEntity* GetRefAreasLayer() const { return m_refAreas.Get(); }
    void SetRefAreasLayer(TEntity* layer) { m_refAreas = layer; }
    const std::string& GetRefAreaClassName() const { return m_refClassName; }
    void SetRefAreaClassName(const std::string& name);

    /// How many lines the last run left where they were.
    int NotTransferred() const { return m_notTransferred; }

private:
    kernel::Ref<TEntity> m_source;
    kernel::Ref<TEntity> m_destination;
    kernel::Ref<TEntity> m_refAreas;
    std::string m_refClassName;
    const kernel::ElementClass* m_refClass = nullptr;
    int m_notTransferred = 0;
};
