/*
 * Files lines under both their end points in a new cell tree, from which nodes can then be
 * gathered. The two readers share the helpers and differ in the walk: one takes the lines the
 * inherited walk brings, the other opens the first line list of each element it is given. Each
 * gives the tree an owner before walking and sets it as the Output only when the walk has ended
 * without an exception.
 */
#include "linenet/TReadLinesIntoQTree.h"

#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TSpaceLineBegEndCell.h"

#include <exception>
#include <string>
#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TReadLinesIntoQTree, TProchazecLiniiGauge);
QUORDA_DEFINE_ELEMENT_CLASS(TReadLinesIntoQTreeDleTridy, TProchazecLiniiDleTridy);

namespace linenet {

TRectEntity* ExtentSource(TTool& tool)
{
    TElement* source = tool.GetNoParameters() ? tool.GetInput() : tool.GetParameter(0);
    return source && source->Is<TRectEntity>() ? static_cast<TRectEntity*>(source) : nullptr;
}

TSpaceLineBegEndCell* NewEndPointTree(const std::string& name, const TRectEntity& source)
{
    auto* tree = kernel::NewElement<TSpaceLineBegEndCell>();
    tree->SetName(name);
    tree->SetByDoubleRect(TDoubleRect{source.GetMinX(), source.GetMinY(), source.GetMaxX(), source.GetMaxY()});
    return tree;
}

bool FileBothEnds(TSpaceLineBegEndCell& tree, TPolyLineElement& line)
{
    if (line.GetIsDone())
        return false;
    tree.AddLine(&line, true);
    tree.AddLine(&line, false);
    // Marked only when both ends are in, so an exception from AddLine leaves the line unmarked.
    line.SetIsDone(true);
    return true;
}

} // namespace linenet

namespace {

/// The walk over the lines broke off: the tree, missing lines, would make every search of their nodes miss them, so
/// it goes and the reader answers an error; `filed` lines had been filed.
void FailedWalk(TTool& reader, TSpaceLineBegEndCell* tree, TEntity& owner, std::int32_t filed)
{
    // `owner` must be the entity the tree was added to: the tool itself for one reader, the extent
    // source for the other.
    owner.FreeElement(tree);
    reader.SetOutput(nullptr);
    reader.SetError(1);
    platform::Notify().ShowError("Linie se nepodařilo zařadit do stromu koncových bodů (zařazeno " +
                                 std::to_string(filed) + "): síť linií nevznikla.");
}

} // namespace

void TReadLinesIntoQTree::DoIt()
{
    SetError(0);
    TRectEntity* source = linenet::ExtentSource(*this);
    if (!source || !source->GetIsValid())
        return;
    m_cell = linenet::NewEndPointTree("QTREE", *source);
    AddElement(m_cell);
    GaugeSetModulo(10);
    try
    {
        TProchazecLiniiGauge::DoIt();
    }
    catch (const std::exception&)
    {
        // The member is emptied before the tree is freed, so the tool keeps no pointer to a dead
        // tree.
        FailedWalk(*this, std::exchange(m_cell, nullptr), *this, m_count);
        return;
    }
    SetOutput(m_cell);
    m_cell = nullptr;
}

void TReadLinesIntoQTree::Process(TElement* element)
{
    // The gauge gets the number of lines met before this one, since the count goes up afterwards.
    if (linenet::FileBothEnds(*m_cell, *static_cast<TPolyLineElement*>(element)))
        GaugeSet(m_count);
    ++m_count;
}

void TReadLinesIntoQTreeDleTridy::DoIt()
{
    SetError(0);
    TRectEntity* source = linenet::ExtentSource(*this);
    if (!source)
        return;
    m_cell = linenet::NewEndPointTree("QTREE " + GetContainerClassAsString(), *source);
    // The source holds the tree, not the tool, so the tree stays when the tool goes.
    source->AddElement(m_cell);
    try
    {
        TProchazecLiniiDleTridy::DoIt();
    }
    catch (const std::exception&)
    {
        FailedWalk(*this, std::exchange(m_cell, nullptr), *source, m_count);
        return;
    }
    SetOutput(m_cell);
    m_cell = nullptr;
}

void TReadLinesIntoQTreeDleTridy::Process(TElement* element)
{
    auto* container = dynamic_cast<TEntity*>(element);
    auto* lines = container ? container->FindElementClass<TPolyLineString>() : nullptr;
    if (!lines)
        return;
    // Only direct children of the list are read; a list nested inside it is not opened here.
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (TElement* child = lines->Get(i); linenet::IsPolyLine(child))
        {
            if (linenet::FileBothEnds(*m_cell, *static_cast<TPolyLineElement*>(child)))
                GaugeSet(m_count);
            ++m_count;
        }
}
