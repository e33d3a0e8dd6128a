#pragma once

#include "kernel/TRecursor.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <memory>

class TAnalArea;
class TAnalDevice;
class TAreaElement;
class TPolygonList;

namespace linenet {
class PlainRings;
}

/**
 * Places the label point (the reference point) of one area, the Input, inside it. The area's rings are converted
 * into the pixels of a square page fitted to its extent, and the label goes to the middle of the widest inside
 * span of the row halfway up (TAnalArea). A point that does not fall inside the area is tried again on finer
 * pages (500, 1000, 5000 and 10000 pixels); then a horizontal ray across the outer ring gives the middle of its
 * first span; any error puts the point at the centre of the extent.
 *
 * The device, the polygon list and the analysis area are children of the placer, made when first asked for and
 * kept for the next area: a placer run over many areas builds them once.
 */
class TAreaPointPlacer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAreaPointPlacer)
public:
    TAreaPointPlacer();
    /// The page sizes tried in turn.
    static constexpr std::int32_t kPageSizes[] = {500, 1000, 5000, 10000};

    void DoIt() override;

    /// The Input when it is an area, else null.
    TAreaElement* GetArea() const;
    TAnalDevice* GetDevice();
    TPolygonList* GetPolygonList();
    TAnalArea* GetAnalArea();
    /// Each frees the held object and holds the given one (null holds none until the next Get).
    void SetDevice(TAnalDevice* device);
    void SetPolygonList(TPolygonList* list);
    void SetAnalArea(TAnalArea* analArea);

    /// Fits the area's extent into a page of size × size pixels. Errors are ignored: the device keeps whatever
    /// projection it had.
    void CreateDevice(std::int32_t size);
    /// Appends the outer ring and then every hole that has elements, in page pixels. An outer ring that gives no
    /// points raises std::runtime_error.
    void CreatePolygonList();
    void FreePolygonList();
    /// Places the label point; an error puts it at the centre of the extent.
    void SetPolygonPoint();

protected:
    ~TAreaPointPlacer() override;

private:
    /// Puts the point by the ray across the outer ring, after every page failed; reports a point that still lies
    /// outside.
    void PlaceByRay(TAreaElement& area);
    template <class Ring> void PlaceByRay(TAreaElement& area, const Ring& ring);
    linenet::PlainRings& Rings();

    TAnalDevice* m_device = nullptr;       ///< a child
    TPolygonList* m_polygonList = nullptr; ///< a child
    TAnalArea* m_analArea = nullptr;       ///< a child
    /// The rings of the area being placed as plain coordinates, kept with their memory for the next area.
    std::unique_ptr<linenet::PlainRings> m_rings;
    /// Set while SetPolygonPoint runs: the rings are gathered for every page size (CreatePolygonList called
    /// alone gathers them itself).
    bool m_ringsGathered = false;
};

/**
 * Places the label points of every simple area (TAreaElement that is not a TMultiAreaElement) below the Input,
 * entering every entity (so the parts of a multi-area get theirs), with one TAreaPointPlacer. The errors of single
 * areas are ignored; `ProcessAreaCount` counts the areas processed.
 */
class TMultiAreaPointPlacer : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TMultiAreaPointPlacer)
public:
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    TAreaPointPlacer* GetPointPlacer();
    /// Frees the held placer and holds the given one.
    void SetPointPlacer(TAreaPointPlacer* placer);
    std::int32_t GetProcessAreaCount() const { return m_processAreaCount; }
    void SetProcessAreaCount(std::int32_t count) { m_processAreaCount = count; }

private:
    std::int32_t m_processAreaCount = 0;
    TAreaPointPlacer* m_pointPlacer = nullptr; ///< a child
};
