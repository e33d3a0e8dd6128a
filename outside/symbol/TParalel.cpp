/*
 * Builds a line parallel to the input chain: the vertices are copied into a plain list of
 * coordinates, symbol::ParallelLine computes the shifted points, and these become a new polyline
 * set as the output. Error and output are reset first, so a failed run leaves no earlier result
 * behind.
 */
#include "outside/symbol/TParalel.h"

#include "kernel/PropInfo.h"
#include "outside/symbol/ParallelLine.h"
#include "space/TPolyElement.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kParalelProperties[] = {
    kernel::Property<&TParalel::GetDistance, &TParalel::SetDistance>("Distance"),
    kernel::Property<&TParalel::GetSide, &TParalel::SetSide>("Side"),
    kernel::Property<&TParalel::GetArcStep, &TParalel::SetArcStep>("ArcStep"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TParalel, TTool, kParalelProperties);

void TParalel::DoIt()
{
    TTool::DoIt();
    SetError(0);
    SetOutput(nullptr);
    // An unset input ends here too, because dynamic_cast of null gives null.
    auto* chain = dynamic_cast<TPolyElement*>(GetInput());
    if (!chain)
    {
        SetError(NoLine);
        return;
    }
    std::vector<TDoubleCoord> line;
    space::VertexReader vertices(*chain);
    line.reserve(static_cast<std::size_t>(vertices.Count()));
    for (int i = 0; i < vertices.Count(); ++i)
        if (const T2DCoordinate* vertex = vertices.At(i))
            line.push_back(space::VertexValue(vertex));

    const symbol::ParallelLine parallel(m_distance, m_side, m_arcStep);
    // This error does not end the run; the polyline is still built and set.
    if (!parallel.Valid())
        SetError(BadNumbers);
    auto* output = kernel::NewElement<TPolyLineElement>();
    for (const TDoubleCoord& point : parallel.Compute(line))
        output->AddXY(point.X, point.Y);
    output->RecalculateRect();
    SetOutput(output);
}

TPolyLineElement* TParalel::GetParallel() const
{
    return dynamic_cast<TPolyLineElement*>(GetOutput());
}
