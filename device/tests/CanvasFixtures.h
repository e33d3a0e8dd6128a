#pragma once

#include "device/Bitmap.h"
#include "device/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "graphics/TRectEntity.h"
#include "kernel/TElement.h"

#include <QImage>

#include <initializer_list>
#include <string>
#include <vector>

class TEntity;
class TCanvasDevice;

// Helpers of the tests that draw on images: the Qt application for texts, pictures of images as text, and rings
// and areas with holes as the geometry hands them to the devices.

namespace fixtures {

/// Creates the Qt application object once (on the offscreen platform unless the environment names another) and
/// frees it when the test program ends. Texts need it; shapes do not.
void EnsureGuiApplication();

/// The image as rows of text: '#' for a pixel of `ink`, '.' for white, '?' for any other colour.
std::vector<std::string> Picture(const QImage& image, graphics::Color ink = graphics::clBlack);

/// The pixels of `ink` in the image.
int CountPixels(const QImage& image, graphics::Color ink);

/// The smallest rectangle holding every pixel that is not white (Right and Bottom inclusive); Left > Right when
/// there is none.
TRect InkBounds(const QImage& image);

/// A ring entity of coordinates (the extent grows with them).
kernel::ElementPtr<TRectEntity> MakeRing(std::initializer_list<TDoubleCoord> points);
/// The same, added to `owner` as a child (the owner frees it).
TRectEntity* AddRing(TEntity& owner, std::initializer_list<TDoubleCoord> points);

} // namespace fixtures

/**
 * An area as the device sees it: its own children are the outer ring's coordinates, and its published "HOLES"
 * refers to an entity whose children are the hole rings. It owns the holes entity when one is set.
 */
class TTestArea : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTestArea)

    TEntity* GetHoles() const { return m_holes; }
    /// Takes the entity over (null: no holes).
    void SetHoles(TEntity* holes);
    /// A new empty holes entity, set as the holes.
    TEntity* MakeHoles();

private:
    TEntity* m_holes = nullptr;
};
