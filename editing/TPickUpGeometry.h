#pragma once

#include "kernel/Ref.h"
#include "kernel/TRecursor.h"

#include <string>

class TGeometry;

/**
 * Finds the element under a position (X, Y; model units) in one entity tree, the tool's Input (a frame, a level):
 * a depth-first walk in child order that enters only the entities that can hold the wanted kind, tests each
 * candidate of that kind when it is met (before its children would be), and stops at the first hit. The hit is the
 * Output and sets Found; with none, or without an Input, Found is false and the Output none.
 *
 * Each class of the family says what it enters (Enters) and what it tests (IsCandidate); the hit is the
 * candidate's own IsHitByXY with Tolerance. The base enters every entity and tests nothing.
 */
class TPickUpGeometry : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TPickUpGeometry)

    // --- Virtual slots added by the pick-up tools, in slot order ---
    /// Whether the walk goes into this entity; true here.
    virtual bool Enters(const TElement& entity) const;
    /// Whether the element is a candidate; false here.
    virtual bool IsCandidate(const TElement& element) const;

    // --- Overrides ---
    /// Found, Multi, MultiElement and the Output cleared, then the walk.
    void DoIt() override;
    /// An entity the class enters, while nothing is found.
    bool QGoInside(TElement* element) override;
    /// A candidate, while nothing is found.
    bool QProcessBefore(TElement* element) override;
    /// The candidate's hit test; a hit becomes the Output.
    void Process(TElement* element) override;

    // --- Published accessors ---
    bool GetFound() const { return m_found; }
    void SetFound(bool found) { m_found = found; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    bool GetMulti() const { return m_multi; }
    void SetMulti(bool multi) { m_multi = multi; }
    TGeometry* GetMultiElement() const;
    void SetMultiElement(TGeometry* element);
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }

protected:
    /// The element's hit test at (X, Y) with Tolerance; false for an element without one.
    bool IsHit(TElement& element) const;
    /// Found, and `element` the Output.
    void Take(TElement* element);

private:
    bool m_found = false;
    double m_tolerance = 0.0;
    bool m_multi = false;
    kernel::Ref<TGeometry> m_multiElement;
    double m_y = 0.0;
    double m_x = 0.0;
};

/** Picks a point geometry (TPointElement) within Tolerance; does not enter lines, areas or their strings. */
class TPickUpPointElement : public TPickUpGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPickUpPointElement)

    bool Enters(const TElement& entity) const override;
    bool IsCandidate(const TElement& element) const override;
};

/** Picks a polyline within Tolerance; does not enter polylines, areas, area strings or point strings. */
class TPickUpPolyLineElement : public TPickUpGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPickUpPolyLineElement)

    bool Enters(const TElement& entity) const override;
    bool IsCandidate(const TElement& element) const override;
};

/**
 * Picks the area that holds the position (holes as the area defines them); does not enter areas, polylines,
 * polyline strings or point strings. A multi-area is tested part by part in order: the first part hit is the
 * Output, with Multi set and MultiElement the multi-area.
 */
class TPickUpAreaElement : public TPickUpGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPickUpAreaElement)

    bool Enters(const TElement& entity) const override;
    bool IsCandidate(const TElement& element) const override;
    void Process(TElement* element) override;
};

/**
 * Picks a map object (TGeometryElement) whose geometry is hit; with ElementClassName set, only map objects of
 * exactly that class (not of its subclasses) are candidates. Does not enter geometries.
 */
class TPickUpGeometryElement : public TPickUpGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPickUpGeometryElement)

    bool Enters(const TElement& entity) const override;
    bool IsCandidate(const TElement& element) const override;

    /// The name of the class looked for; empty when none is set.
    std::string GetElementClassName() const;
    /// Looks the class up by name in the class registry; a name that is not registered leaves no class.
    void SetElementClassName(const std::string& name);

private:
    const kernel::ElementClass* m_elementClass = nullptr;
};
