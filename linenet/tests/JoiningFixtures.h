#pragma once

#include "NetworkFixtures.h"
#include "linenet/TCreateLinesAbscEntity.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TQTreeTopLin.h"
#include "linenet/TTopLinAbscissa.h"

#include <set>

namespace fixtures {

/**
 * A numbered line whose vertex reads by segment (one vertex, or the two of a segment) fail while armed, to make a
 * joining step fail in the middle. Reads of a whole line of three or more vertices (extent, length, filing) still
 * work.
 */
class TFaultyLine : public TKindLine
{
public:
    QUORDA_ELEMENT_CLASS(TFaultyLine)
public:
    bool armed = false;
    T2DCoordinate* GetCoordElement(int index) const override;
    int GetCoordElements(int from, int count, T2DCoordinate** out) const override;
};

/// A line layer with a line tree of the old lines (filed by File), as the joining keeps them.
struct Joining : Layer
{
    kernel::ElementPtr<TQTreeTopLin> tree = kernel::MakeElement<TQTreeTopLin>();

    Joining() { tree->SetForRectangle(-128, -128, 128, 128); }

    TPolyLineElement* Old(const Coords& points)
    {
        TPolyLineElement* line = Line(points);
        tree->Add(line);
        return line;
    }

    /// The segment list of the new line and the old segments within the tolerance of it, before any pass.
    kernel::ElementPtr<TLinesAbscEntity> ListOf(TPolyLineElement* newLine, double tolerance)
    {
        return linenet::NearSegmentList(*newLine, *tree, tolerance);
    }
};

/// The distinct elements of a tree.
inline std::set<TElement*> Filed(TQTree& tree)
{
    std::set<TElement*> filed;
    tree.ForEachOverRectangle(-1e9, -1e9, 1e9, 1e9, [&](TElement* element) {
        filed.insert(element);
        return true;
    });
    return filed;
}

/// Runs a pass over the list after `setup` configured it.
template <class Pass, class Setup> void Run(TLinesAbscEntity& list, Setup setup)
{
    auto pass = kernel::MakeElement<Pass>();
    pass->SetInput(&list);
    setup(*pass);
    pass->DoIt();
}

/// The line and Index of every segment of the list.
inline std::vector<std::pair<TPolyLineElement*, int>> Layout(const TLinesAbscEntity& list)
{
    std::vector<std::pair<TPolyLineElement*, int>> layout;
    for (int i = 0; i < list.ElementsCount(); ++i)
        layout.emplace_back(list.GetLine(i), list.GetIndex(i));
    return layout;
}

} // namespace fixtures
