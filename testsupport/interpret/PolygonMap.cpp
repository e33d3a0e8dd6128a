/*
 * Makes a map of square polygons and the script that paints them. The map is a plain rectangle
 * entity holding TProbePolygon children, each with its corner points as children of its own. The
 * script pairs TProbePolygon with a TPolygonInterpret and registers the plain rectangle entity
 * without one, so the filling applies to the squares and not to the map around them.
 */
#include "testsupport/interpret/PolygonMap.h"

#include "device/TDevice.h"
#include "graphics/TCoordinate.h"
#include "outside/interpret/TInterpretScript.h"

QUORDA_DEFINE_ELEMENT_CLASS(TProbePolygon, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TPolygonInterpret, TInterpret);

bool TPolygonInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TProbePolygon::StaticClass());
}

// Checks the object itself, which is what lets Process cast without a check of its own.
bool TPolygonInterpret::QProcessBefore(TElement* element)
{
    return dynamic_cast<TProbePolygon*>(element) != nullptr;
}

void TPolygonInterpret::Process(TElement* element)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    device->SetBrush(graphics::Brush{fill, graphics::BrushStyle::bsSolid});
    device->Polygon(static_cast<TEntity*>(element));
}

namespace testsupport {

TInterpretScript* NewPolygonScript()
{
    auto* script = kernel::NewElement<TInterpretScript>();
    script->SetNewClass(TRectEntity::StaticClass());
    script->SetNewClassAndInterpret(TProbePolygon::StaticClass(), kernel::NewElement<TPolygonInterpret>());
    return script;
}

kernel::ElementPtr<TRectEntity> NewPolygonMap(int columns, int rows, double cell, double x, double y)
{
    auto map = kernel::MakeElement<TRectEntity>();
    map->SetName("polygony");
    // With a cell of 10 a square is 8 wide and 2 remain as gap: column 0 covers x to x + 8 and
    // column 1 starts at x + 10.
    const double side = cell * 0.8;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            auto* polygon = kernel::NewElement<TProbePolygon>();
            const double left = x + column * cell;
            const double bottom = y + row * cell;
            // Five points for four corners: the first is repeated so that the ring is closed.
            const double corners[][2] = {{left, bottom},
                                         {left + side, bottom},
                                         {left + side, bottom + side},
                                         {left, bottom + side},
                                         {left, bottom}};
            for (const auto& corner : corners)
            {
                auto* point = kernel::NewElement<T2DCoordinate>();
                point->SetX(corner[0]);
                point->SetY(corner[1]);
                polygon->AddAndUpdateRect(point);
            }
            map->AddAndUpdateRect(polygon);
        }
    // Zero or negative `columns` or `rows` leave the map without squares.
    return map;
}

} // namespace testsupport
