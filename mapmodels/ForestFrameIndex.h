#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Tgis_ForestModel;
class Tgis_ForestUnit;

namespace kernel {
struct ElementClass;
}

namespace mapmodels {

/**
 * The units a forest model selector can answer, filed once for a run of many points over a model whose units keep
 * their places (a tool that places thousands of areas in the model). The selector's walk goes down the model's tree
 * testing each level's extents, and a level whose units are the reference class is entered whole (its units may be
 * the ones being given geometry); for every point that costs a pass over the compartments, so placing a unit's
 * areas grew with the square of the unit.
 *
 * The index lists the units the walk can answer (the children of units whose items are of the frame class) in the
 * order the walk meets them and files them in a grid by their extents. A point costs the units of its cell, checked
 * in walk order with the tests the walk makes on the way down to each (the extents of the levels it filters, then
 * the unit's own hit), so the first that passes is the walk's answer, and its reference unit is the one the walk
 * passes through. Where the model's shape would make the walk's answer depend on more than that path (units of the
 * reference class at more than one depth, an answer below no reference unit, a level the walk would give up at),
 * no index is made and the selector walks.
 *
 * The index holds while the answerable units keep their extents and the tree its shape; the levels above may
 * change their extents, as these are tested when a point is asked.
 */
class ForestFrameIndex
{
public:
    struct Answer
    {
        Tgis_ForestUnit* frame = nullptr;
        Tgis_ForestUnit* reference = nullptr;
    };

    /// The index of the model for the classes; null when the walk must answer (see above).
    static std::unique_ptr<ForestFrameIndex> Build(Tgis_ForestModel& model, const kernel::ElementClass& frameClass,
                                                   const kernel::ElementClass* referenceClass);

    Answer Find(double x, double y) const;

    const Tgis_ForestModel* Model() const { return m_model; }
    const kernel::ElementClass* FrameClass() const { return m_frameClass; }
    const kernel::ElementClass* ReferenceClass() const { return m_referenceClass; }

private:
    struct Level
    {
        Tgis_ForestUnit* unit;
        int parent;        ///< index into m_levels; −1 at the top
        bool tested;       ///< the walk tests the unit's extent before it goes into it
        int reference;     ///< the reference unit the walk has last passed on its way here; −1 when none
    };
    struct Candidate
    {
        Tgis_ForestUnit* unit;
        int parent; ///< its level
    };

    bool Reachable(const Candidate& candidate, double x, double y) const;
    int Column(double x) const;
    int Row(double y) const;

    Tgis_ForestModel* m_model = nullptr;
    const kernel::ElementClass* m_frameClass = nullptr;
    const kernel::ElementClass* m_referenceClass = nullptr;
    std::vector<Level> m_levels;
    std::vector<Candidate> m_candidates; ///< in walk order
    double m_minX = 0, m_minY = 0, m_cellWidth = 1, m_cellHeight = 1;
    int m_columns = 0, m_rows = 0;
    std::vector<std::uint32_t> m_cellStart; ///< m_columns × m_rows + 1 offsets into m_cellItems
    std::vector<std::uint32_t> m_cellItems; ///< candidate numbers, ascending within a cell
    std::vector<std::uint32_t> m_large;     ///< candidates over too many cells to file in each, ascending
};

} // namespace mapmodels
