#pragma once

#include "NetworkFixtures.h"
#include "linenet/TCreateLinesAbscEntity.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TQTreeTopLin.h"
#include "linenet/TTopLinAbscissa.h"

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
        auto create = kernel::MakeElement<TCreateLinesAbscEntity>();
        create->SetInput(newLine);
        create->DoIt();
        kernel::ElementPtr<TLinesAbscEntity> list(static_cast<TLinesAbscEntity*>(create->GetOutput()));
        auto makeTree = kernel::MakeElement<TCreateLinQTreeAbsc>();
        makeTree->SetInput(list.get());
        makeTree->DoIt();
        kernel::ElementPtr<TElement> segments(makeTree->GetOutput());
        auto add = kernel::MakeElement<TAddLinesIntoLinesAbscEntity>();
        add->SetInput(tree.get());
        add->SetLinesAbsc(list.get());
        add->SetQTreeAbsc(static_cast<TQTreeTopLinAbsc*>(segments.get()));
        add->SetTolerance(tolerance);
        add->DoIt();
        return list;
    }
};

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
