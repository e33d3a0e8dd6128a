/*
 * Walks the interior vertices of the lines in an input entity and records the sharp ones as marks
 * in an output entity. DoIt first settles the defaults and the output, then unwraps each element
 * to its line, measures the angle at the inner vertices and adds a mark where it is small enough.
 * The coordinates of the input are only read. New marks join whatever the output already holds,
 * since nothing here empties it.
 */
#include "mapmodels/TFindSingularities.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "linenet/TSingularity.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <numbers>

namespace {

constexpr kernel::PropInfo kFindSingularitiesProperties[] = {
    kernel::Property<&TFindSingularities::GetAngle, &TFindSingularities::SetAngle>("Angle"),
    kernel::Property<&TFindSingularities::GetNoBorderPoints, &TFindSingularities::SetNoBorderPoints>("NoBorderPoints"),
    kernel::Property<&TFindSingularities::GetBorderLength, &TFindSingularities::SetBorderLength>("BorderLength"),
};

constexpr double kDefaultAngle = 3 * std::numbers::pi / 4;
constexpr double kDefaultBorderLength = 10.0;
/// Progress is shown only for inputs above this many elements, and moved every kProgressStep of them.
constexpr int kProgressThreshold = 600;
constexpr int kProgressStep = 50;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindSingularities, TTool, kFindSingularitiesProperties);

void TFindSingularities::DoIt()
{
    SetError(0);
    // The default is written back to the field, so after such a run the Angle property reads 3π/4
    // instead of 0.
    if (m_angle == 0)
        m_angle = kDefaultAngle;
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
    {
        SetError(1);
        return;
    }
    if (m_noBorderPoints && m_borderLength == 0)
        m_borderLength = kDefaultBorderLength;
    if (!GetOutput())
    {
        // Held as a child, so a result nobody took goes with the tool.
        auto* made = kernel::NewElement<TRectEntity>();
        AddElement(made);
        SetOutput(made);
    }
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
        return;

    const int count = input->ElementsCount();
    const bool progress = count > kProgressThreshold;
    if (progress)
        StartProgress("Singularity", 0, count - 1);
    for (int i = 0; i < count; ++i)
    {
        // Messages are pumped every 50 elements even when the input is too small for progress to
        // be shown.
        if (i % kProgressStep == 0)
        {
            if (progress)
                SetProgress(i);
            kernel::PumpMessages();
        }
        TElement* element = input->Get(i);
        // A holder without a geometry leaves null here, and the cast below then skips the element.
        if (auto* holder = dynamic_cast<TGeometryElement*>(element))
            element = holder->GetGeometry();
        auto* line = dynamic_cast<TPolyLineElement*>(element);
        if (!line || line->GetCoordsCount() < 3)
            continue;
        const int last = line->GetCoordsCount() - 1;
        const TDoubleCoord first{line->GetX(0), line->GetY(0)};
        const TDoubleCoord end{line->GetX(last), line->GetY(last)};
        // Running from 1 to last - 1 guarantees a neighbour on both sides of the vertex.
        for (int v = 1; v < last; ++v)
        {
            const TDoubleCoord p{line->GetX(v - 1), line->GetY(v - 1)};
            const TDoubleCoord at{line->GetX(v), line->GetY(v)};
            const TDoubleCoord n{line->GetX(v + 1), line->GetY(v + 1)};
            if (m_noBorderPoints)
            {
                // With a limit of 10, a vertex 4 away from the start is skipped and one exactly 10
                // away is kept. In a line of three vertices the sole inner vertex faces both
                // tests, so one short side is enough to leave it out.
                if (v == 1 && std::hypot(at.X - first.X, at.Y - first.Y) < m_borderLength)
                    continue;
                if (v == last - 1 && std::hypot(at.X - end.X, at.Y - end.Y) < m_borderLength)
                    continue;
            }
            const double angle = Uhel2Usecek(p, at, n);
            // With the default of about 2.36, a right angle (1.57) gets a mark and a straight run
            // (3.14) does not; an angle equal to the limit is marked.
            if (angle > m_angle)
                continue;
            auto* mark = kernel::NewElement<TSingularity>();
            mark->SetLine(line);
            mark->SetCoordIndex(v);
            mark->SetX(at.X);
            mark->SetY(at.Y);
            mark->SetAngle(angle);
            mark->SetByDoubleRect({at.X - 1, at.Y - 1, at.X + 1, at.Y + 1});
            output->AddElement(mark);
        }
    }
    if (progress)
        EndProgress();
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->PUpdateNoReset(true);
}
