#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * Removes the Dunel line objects of a layer (the Input entity) that share their geometry with an earlier object of
 * the same layer (of several, the one with the lowest index stays; an object of another layer sharing it is no
 * duplicate), then makes the layer list every object once, in the order of its first occurrence. Unless
 * `WithoutPrompt` a box gives both counts.
 */
class TFreeDuplicateGeometryLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFreeDuplicateGeometryLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    bool GetWithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool value) { m_withoutPrompt = value; }

private:
    /// Lists every object of the layer once; answers how many extra listings went.
    int ListEachOnce(TEntity& layer);

    bool m_withoutPrompt = false;
};

/**
 * Removes the areas of an area layer (the Input entity) that duplicate another: first the parts of a multi-part
 * area that lie inside an earlier part of it (their label point inside the part), then, walking the layer forward
 * (or backward with `down`), each object whose label point lies inside the current object's area. A duplicate goes
 * only when both agree in every property named by `Params` (a comma list; empty: any two agree); otherwise it is
 * counted as not solvable automatically and stays. A multi-part candidate only some of whose parts lie inside is
 * never removed. Candidates come from a quad tree of the layer ("LEVEL QT" while the run lasts). Unless
 * `WithoutPrompt` a box gives the counts; `Unsolvable` keeps the duplicates left for a silent caller to say. A
 * layer whose first object has no area geometry is refused with `Error` 1 (and a box unless `WithoutPrompt`).
 */
class TFreeDuplicateGeometryAreas : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFreeDuplicateGeometryAreas)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    bool GetDown() const { return m_down; }
    void SetDown(bool value) { m_down = value; }
    bool GetWithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool value) { m_withoutPrompt = value; }
    const std::string& GetParams() const { return m_params; }
    void SetParams(const std::string& value) { m_params = value; }
    /// The duplicates of the last run that differ in `Params` and stay.
    std::int32_t GetUnsolvable() const { return m_unsolvable; }

private:
    bool m_down = false;
    bool m_withoutPrompt = false;
    std::string m_params;
    std::int32_t m_unsolvable = 0;
};

/**
 * Removes the points or texts of a layer (the Input entity) whose reference point lies closer than `Tolerance`
 * (0 or less becomes 1.0, which stays) to that of an earlier object, when both agree in `Params` (as for areas);
 * the earliest of a cluster stays and an object already marked is never the base of a further comparison. Unless
 * `WithoutPrompt` a box gives the counts; `Unsolvable` keeps the duplicates left. A layer whose first object is no
 * point or text is refused with `Error` 1 (and a box unless `WithoutPrompt`).
 */
class TFreeDuplicateGeometryPoints : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFreeDuplicateGeometryPoints)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    bool GetWithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool value) { m_withoutPrompt = value; }
    const std::string& GetParams() const { return m_params; }
    void SetParams(const std::string& value) { m_params = value; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    /// The duplicates of the last run that differ in `Params` and stay.
    std::int32_t GetUnsolvable() const { return m_unsolvable; }

    /// The tolerance a run takes when none is set.
    static constexpr double kDefaultTolerance = 1.0;

private:
    bool m_withoutPrompt = false;
    std::string m_params;
    double m_tolerance = 0.0;
    std::int32_t m_unsolvable = 0;
};
