/*
 * Keeps a mark tied to one vertex of a line while that line is cut in two. The division message
 * comes in through HandleMessage, and the handler either moves the mark to the new piece or
 * renumbers its index. SetLine and RemoveElement keep the held pointer in step with the child
 * ownership.
 */
#include "linenet/TSingularity.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kSingularityProperties[] = {
    kernel::Property<&TSingularity::GetY, &TSingularity::SetY>("Y"),
    kernel::Property<&TSingularity::GetX, &TSingularity::SetX>("X"),
    kernel::Property<&TSingularity::GetLine, &TSingularity::SetLine>("Line"),
    kernel::Property<&TSingularity::GetAngle, &TSingularity::SetAngle>("Angle"),
    kernel::Property<&TSingularity::GetCoordIndex, &TSingularity::SetCoordIndex>("CoordIndex"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSingularity, TRectEntity, kSingularityProperties);

void TSingularity::SetLine(TPolyLineElement* line)
{
    TElement* field = m_line;
    ExchangeFieldElement(field, line);
    m_line = static_cast<TPolyLineElement*>(field);
}

void TSingularity::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    TRectEntity::HandleMessage(msg, handled);
    if (!handled && msg && msg->GetMessage() == tm_DivideGeometry)
        on_tm_DivideGeometry(msg, handled);
}

void TSingularity::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    if (!msg || !m_line || msg->GetSender() != m_line)
        return;
    TElement* data = msg->GetData();
    if (!data || !data->Is<TPolyLineElement>())
        return;
    auto* piece = static_cast<TPolyLineElement*>(data);
    const std::int32_t last = piece->GetCoordsCount() - 1;
    // With a piece of 4 vertices last is 3: index 2 goes to the piece unchanged, index 3 stays and
    // becomes 0, index 5 becomes 2.
    if (m_coordIndex < last)
        SetLine(piece);
    else
        m_coordIndex -= last;
}

void TSingularity::RemoveElement(TElement* element)
{
    // Cleared before the base class handles the removal, so the plain pointer is not left pointing
    // at the removed line.
    if (element && element == m_line)
        m_line = nullptr;
    TRectEntity::RemoveElement(element);
}
