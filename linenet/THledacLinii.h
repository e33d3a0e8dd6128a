#pragma once

#include "linenet/TProchazecObjektu.h"

#include <cstdint>
#include <string>

class TEntity;
class TRectEntity;
class TIntegerListElement;
class TPolyLineElement;

namespace linenet {

/**
 * The search rectangle of the finders: minimum X, minimum Y, maximum X, maximum Y as given; all four exactly 0
 * means no rectangle, so every element qualifies.
 */
struct SearchRect
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    bool IsNone() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
    /// No rectangle, or the element's extent overlaps or touches it.
    bool Admits(const TRectEntity& element) const;
};

/**
 * The finders' result list: the tool's Output when one was set before the run, else a new list of the class that
 * the tool makes its Output and holds as a child (a caller that keeps the list adds it to an owner of its own
 * before freeing the tool).
 */
TEntity* ResultList(TTool& tool, const kernel::ElementClass& listClass);

/// Adds the line or area to the result list, growing the list's extent when it has one.
void AddToResult(TEntity& list, TRectEntity* element);

} // namespace linenet

/**
 * Collects the areas below the Input whose extent meets the search rectangle into a TAreaString (see
 * linenet::ResultList), each once; holes only with `IncludeHoles`. Nothing happens unless the Input is an entity.
 */
class THledacPloch : public TProchazecPlochGauge
{
public:
    QUORDA_ELEMENT_CLASS(THledacPloch)
public:
    void DoIt() override;
    void Process(TElement* element) override;

    void SetRect(double x1, double y1, double x2, double y2) { m_rect = {x1, y1, x2, y2}; }
    bool GetIncludeHoles() const { return m_includeHoles; }
    void SetIncludeHoles(bool value) { m_includeHoles = value; }

private:
    bool m_includeHoles = false;
    linenet::SearchRect m_rect;
    TEntity* m_result = nullptr;
};

/** Collects the lines below the Input whose extent meets the search rectangle into a TPolyLineString, each once. */
class THledacLinii : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(THledacLinii)
public:
    void DoIt() override;
    void Process(TElement* element) override;

    void SetRect(double x1, double y1, double x2, double y2) { m_rect = {x1, y1, x2, y2}; }

private:
    linenet::SearchRect m_rect;
    TEntity* m_result = nullptr;
};

/**
 * Collects, from the elements of the container class below the Input, the lines of each one's first
 * TPolyLineString child whose extent meets the search rectangle, each once.
 */
class THledacLiniiDleTridy : public TProchazecLiniiDleTridy
{
public:
    QUORDA_ELEMENT_CLASS(THledacLiniiDleTridy)
public:
    void DoIt() override;
    void Process(TElement* element) override;

    void SetRect(double x1, double y1, double x2, double y2) { m_rect = {x1, y1, x2, y2}; }

private:
    linenet::SearchRect m_rect;
    TEntity* m_result = nullptr;
};

/**
 * Loads the lines below the Input whose integer property "DRUH" is one of the kinds (`Druhy`: every integer in
 * the text; none means every line) into parameter 0, a TPolyLineString, each once.
 */
class TNacitacLinii : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(TNacitacLinii)
public:
    void Process(TElement* element) override;

    /// Replaces the kind list by the integers of the text (no list when it holds none).
    void SetDruhy(const std::string& text);
    bool JeMeziDruhy(TPolyLineElement* line);

private:
    TIntegerListElement* m_druhy = nullptr;
};
