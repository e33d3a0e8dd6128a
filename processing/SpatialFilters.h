#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TEntity;

/**
 * Selects the map objects of the Input layer that lie in or meet the areas of `Areas`: an area object meets another
 * area (part by part), a line crosses or enters the area, a point or text has its reference point inside (in the
 * outer ring, in no hole, not on the border). With `StrictlyInside` lines and areas count only by their reference
 * point (for a multi-part area, the reference point of any part). Each object is added once to the Output (the
 * given entity, or a new one that the caller disposes of) and stays in its layer.
 *
 * The filter areas are filed in a quad tree ("Filter QT", a child of the tool until the next run) and looked up
 * through a grid of the extents the tree files (through the tree itself where they would fill a grid too many times
 * over), so each object is compared only with the areas whose extent overlaps its own, each of them once.
 */
class TSelectGeometryElementsByAreas : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectGeometryElementsByAreas)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetStrictlyInside() const { return m_strictlyInside; }
    void SetStrictlyInside(bool value) { m_strictlyInside = value; }

private:
    kernel::Ref<TEntity> m_areas;
    std::string m_comment;
    bool m_strictlyInside = false;
};

/**
 * Selects the objects of the Input layer whose extent overlaps or touches a rectangle: the extent of `RectElement`
 * when it is set (the bounds then keep it after the run), else `MinX`, `MinY`, `MaxX`, `MaxY`. All four bounds 0
 * select nothing, as a rectangle nobody set.
 */
class TSelectGeometryElementsByRect : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectGeometryElementsByRect)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    TElement* GetRectElement() const { return m_rectElement.Get(); }
    void SetRectElement(TElement* element) { m_rectElement = element; }
    double GetMinX() const { return m_minX; }
    void SetMinX(double value) { m_minX = value; }
    double GetMinY() const { return m_minY; }
    void SetMinY(double value) { m_minY = value; }
    double GetMaxX() const { return m_maxX; }
    void SetMaxX(double value) { m_maxX = value; }
    double GetMaxY() const { return m_maxY; }
    void SetMaxY(double value) { m_maxY = value; }

private:
    std::string m_comment;
    kernel::Ref<TElement> m_rectElement;
    double m_minX = 0;
    double m_minY = 0;
    double m_maxX = 0;
    double m_maxY = 0;
};
