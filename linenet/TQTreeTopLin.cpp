/*
 * Builds quad trees over lines: one of whole lines, placed in the container, and one of their
 * single segments, answered as the Output. Both creating tools make the empty tree and give it an
 * owner and an extent before the inherited walk brings the lines to Process, which files them. The
 * processed mark on the lines decides what is filed, so a line that reaches Process already marked
 * is left out of the tree.
 */
#include "linenet/TQTreeTopLin.h"

#include "kernel/ErrorSentence.h"
#include "linenet/TTopLinAbscissa.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int kLinesPerLeaf = 128;
constexpr int kSegmentsPerLeaf = 32;

/// Marks the line processed; false when it was already (a line held by two containers is taken once).
bool FirstVisit(TPolyLineElement& line)
{
    if (line.GetIsDone())
        return false;
    line.SetIsDone(true);
    return true;
}

TElement* ContainerOf(TTool& tool)
{
    // Once the tool has parameters the Input is no longer considered: a null parameter 0 answers
    // null and does not fall back.
    return tool.GetNoParameters() ? tool.GetInput() : tool.GetParameter(0);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TQTreeTopLin, TRectEntityQTree);
QUORDA_DEFINE_ELEMENT_CLASS(TQTreeTopLinAbsc, TQTree);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateQTreeTopLin, TProchazecLiniiGauge);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateQTreeTopLinAbsc, TProchazecLiniiGauge);

// ---------------------------------------------------------------------------------------------------------------
// Trees

int TQTreeTopLin::MaxCountInCell() const
{
    return kLinesPerLeaf;
}

// The empty body replaces the inherited handler, so the message changes nothing in the tree and
// `handled` stays as the sender set it.
void TQTreeTopLin::on_tm_DivideGeometry(TMevraMessage*&, bool&)
{
}

int TQTreeTopLinAbsc::MaxCountInCell() const
{
    return kSegmentsPerLeaf;
}

bool TQTreeTopLinAbsc::GiveElementRectangle(const TElement* element, double& x1, double& y1, double& x2,
                                            double& y2) const
{
    // The ends come in the line's direction and are sorted for each axis: a segment from (10, 2)
    // to (4, 7) gives the box 4, 2, 10, 7. A level or upright segment gives a box without height
    // or width. When the answer is false the four outputs are untouched.
    if (!element || !element->Is<TTopLinAbscissa>())
        return false;
    const auto e = static_cast<const TTopLinAbscissa*>(element)->GetEnds();
    x1 = std::min(e.x1, e.x2);
    y1 = std::min(e.y1, e.y2);
    x2 = std::max(e.x1, e.x2);
    y2 = std::max(e.y1, e.y2);
    return true;
}

bool TQTreeTopLinAbsc::ElementIsOverRectangle(TElement* element, double x1, double y1, double x2, double y2) const
{
    return element && element->Is<TTopLinAbscissa>() &&
           static_cast<const TTopLinAbscissa*>(element)->IsOverRectangle(x1, y1, x2, y2, 0.0);
}

void TQTreeTopLinAbsc::on_tm_DivideGeometry(TMevraMessage*&, bool&)
{
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateQTreeTopLin

void TCreateQTreeTopLin::DoIt()
{
    TElement* container = ContainerOf(*this);
    if (!container || !container->Is<TEntity>())
        return;
    auto* tree = kernel::NewElement<TQTreeTopLin>();
    // Set before the walk, because QGoInside compares against it and Process files through it. The
    // tree is added to the container below, so the walk can meet it.
    m_tree = tree;
    m_container = static_cast<TEntity*>(container);
    if (container->Is<TRectEntity>())
        static_cast<TRectEntity*>(container)->AddAndUpdateRect(tree);
    else
        static_cast<TEntity*>(container)->AddElement(tree);
    if (TElement* input = GetInput(); input && input->Is<TRectEntity>())
    {
        const auto* extent = static_cast<const TRectEntity*>(input);
        tree->SetForRectangle(extent->GetMinX(), extent->GetMinY(), extent->GetMaxX(), extent->GetMaxY());
    }
    SetError(0);
    // An exception ends here as Error 1 and does not reach the caller, who therefore has to ask
    // GetError. The partly filled tree stays in the container.
    try
    {
        TProchazecLiniiGauge::DoIt();
    }
    catch (const std::exception& error)
    {
        // The tree holds only the lines filed before the failure: its user must not take it for whole.
        SetError(1);
        platform::Notify().ShowError(std::string("Chyba při vytváření QTree pro linie: ") + kernel::SayError(error));
    }
}

bool TCreateQTreeTopLin::QGoInside(TElement* element)
{
    // The tree under construction holds the lines already filed; entering it would file them again.
    return element != m_tree.Get() && TProchazecLiniiGauge::QGoInside(element);
}

void TCreateQTreeTopLin::Process(TElement* element)
{
    auto* line = static_cast<TPolyLineElement*>(element);
    if (!FirstVisit(*line))
        return;
    GaugeSet(++m_count);
    // The reference is read again for every line. When it is null, the line is marked and counted
    // but filed nowhere.
    if (TQTreeTopLin* tree = m_tree.Get())
        tree->Add(line);
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateQTreeTopLinAbsc

void TCreateQTreeTopLinAbsc::DoIt()
{
    TElement* source = ContainerOf(*this);
    if (!source || !source->Is<TEntity>())
        return;
    m_tree = kernel::NewElement<TQTreeTopLinAbsc>();
    AddElement(m_tree);
    // A source without a valid extent gives the root no size in advance; the tree then gets its
    // extent from the segments filed by Extend.
    if (source->Is<TRectEntity>())
    {
        const auto* extent = static_cast<const TRectEntity*>(source);
        if (extent->GetIsValid())
            m_tree->SetForRectangle(extent->GetMinX(), extent->GetMinY(), extent->GetMaxX(), extent->GetMaxY());
    }
    TProchazecLiniiGauge::DoIt();
    SetOutput(m_tree);
    // The pointer serves only during the run; afterwards the tree is reached through the Output,
    // and the caller may take it away.
    m_tree = nullptr;
}

void TCreateQTreeTopLinAbsc::Process(TElement* element)
{
    auto* line = static_cast<TPolyLineElement*>(element);
    // A line held by two containers (a layer and a line tree inside it) is cut into segments once.
    if (!FirstVisit(*line))
        return;
    GaugeSet(++m_count);
    // Segment i runs from vertex i to vertex i + 1, so 4 vertices give the segments 0, 1 and 2. A
    // line with one vertex or none gives no segment.
    for (int i = 0; i + 1 < line->GetCoordsCount(); ++i)
        m_tree->Extend(kernel::NewElement<TTopLinAbscissa>(line, i));
}
