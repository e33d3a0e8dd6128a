#pragma once

#include "kernel/TRecursor.h"
#include "mapmodels/ElementKinds.h"

#include <cstdint>

class TOwnerEntity;

/**
 * Collects the polylines that lie anywhere below its Input: the lines of layers and collections and the boundary
 * pieces of areas built of shared lines, the pieces of their holes included. A walk over the element tree that
 * takes polylines without entering them.
 *
 * `MaxLevel` limits the depth entered (0 or less: no limit; the Input has depth 1 and an element at depth d is
 * entered only when d < MaxLevel); the holes of an area are walked before its own children and to any depth.
 * `NoDuplicates` collects a line met twice once; `CopyLines` hands out copies (same class, stored properties and
 * vertices) instead of the model's own lines.
 *
 * The Output (a new entity when none is set) is held by the tool as one of its owners when it keeps a list of
 * owners, so an output the tool made goes with it (one the caller gave is only let go); lines are appended after what
 * the Output holds, so a second run adds to the first.
 */
class TLineExtractor : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TLineExtractor)
public:
    bool GetCopyLines() const { return m_copyLines; }
    void SetCopyLines(bool value) { m_copyLines = value; }
    bool GetNoDuplicates() const { return m_noDuplicates; }
    void SetNoDuplicates(bool value) { m_noDuplicates = value; }
    std::int32_t GetMaxLevel() const { return m_maxLevel; }
    void SetMaxLevel(std::int32_t value) { m_maxLevel = value; }

    // --- Overrides ---
    /// Holds the new output as one of its owners and lets the previous one go (freed when the tool made it and
    /// nobody else holds it).
    void SetOutput(TElement* output) override;
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    void Destroy() override;

private:
    void ReleaseOutput();
    void HandOver(TOwnerEntity& collected);
    /// Which of entity, polyline, area and multi-area the element is (bits; 0 for null), once per run-time type.
    std::uint8_t KindOf(const TElement* element);

    bool m_copyLines = false;
    bool m_noDuplicates = false;
    std::int32_t m_maxLevel = 0;
    /// The output this tool holds as an owner (the base keeps only a reference).
    TElement* m_heldOutput = nullptr;
    /// The held output is the one DoIt made, freed when the tool lets it go and nobody else holds it.
    bool m_madeOutput = false;
    TOwnerEntity* m_work = nullptr;
    bool m_inHoles = false;
    mapmodels::TypeMemo<std::uint8_t> m_kinds;
};
