/*
 * Provides the common behaviour of map geometries: edit stamps, hit tests, the divide message and
 * the stream record, with variants for strings, points and texts. Stamps come from one
 * program-wide counter, so comparing two of them tells which change came later. A divide message
 * passes through HandleMessage to a handler that is empty in the base and collects the message's
 * element in a geometry string.
 */
#include "space/TGeometry.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "platform/ComponentStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr kernel::PropInfo kGeometryProperties[] = {
    kernel::Property<&TGeometry::GetIsDone, &TGeometry::SetIsDone>("IsDone"),
    kernel::Property<&TGeometry::GetAngle, &TGeometry::SetAngle>("Angle"),
    kernel::Property<&TGeometry::GetGIndex, &TGeometry::SetGIndex>("GIndex"),
};

constexpr kernel::PropInfo kTextElementProperties[] = {
    kernel::Property<&TTextElement::GetText, &TTextElement::SetText>("Text"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometry, TRectEntity, kGeometryProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryString, TGeometry);
QUORDA_DEFINE_ELEMENT_CLASS(TPointString, TGeometryString);
QUORDA_DEFINE_ELEMENT_CLASS(TTextString, TGeometryString);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineString, TGeometryString);
QUORDA_DEFINE_ELEMENT_CLASS(TAreaString, TGeometryString);
QUORDA_DEFINE_ELEMENT_CLASS(TPointElement, TGeometry);
QUORDA_DEFINE_ELEMENT_CLASS(TTextElement, TGeometry, kTextElementProperties);

std::uint64_t space::NextEditStamp()
{
    static std::atomic<std::uint64_t> sequence{0};
    // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough because
    // the counter guards no other data.
    return sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t space::LatestEditStamp(const TEntity& parts, std::uint64_t stamp)
{
    // A stamp of 5 with children at 3 and 9 gives 9. Removing the child at 9 would bring the
    // result back to 5, so a holder must renew its own stamp when its list changes.
    for (int i = 0; i < parts.ElementsCount(); ++i)
        if (const TElement* child = parts.Get(i); child && child->Is<TGeometry>())
            stamp = std::max(stamp, static_cast<const TGeometry*>(child)->GetEditStamp());
    return stamp;
}

// --- TGeometry ---

std::uint64_t TGeometry::GetEditStamp() const
{
    return m_editStamp;
}

void TGeometry::MarkEdited()
{
    m_editStamp = space::NextEditStamp();
}

void TGeometry::ExtentChanged()
{
    MarkEdited();
}

bool TGeometry::IsIsolatedFrom(const TGeometry* geometry) const
{
    if (!geometry)
        return true;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        const TElement* child = Get(i);
        // Looks at the direct children alone: one that counts the other geometry as its owner
        // makes the two connected.
        if (child && child->Is<TGeometry>() && child->IsMyOwner(geometry))
            return false;
    }
    return true;
}

void TGeometry::on_tm_DivideGeometry(TMevraMessage*&, bool&)
{
}

TGeometry* TGeometry::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    return IsHitByXY(x, y, tolerance) ? this : nullptr;
}

void TGeometry::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TRectEntity::HandleMessage(msg, handled);
    // The base runs first and receives both arguments by reference, so it may change them; hence
    // both are tested again.
    if (!handled && msg && msg->GetMessage() == tm_DivideGeometry)
        on_tm_DivideGeometry(msg, handled);
}

bool TGeometry::IsHit(const TCoordinate* coordinate, double tolerance)
{
    return coordinate && IsHitByXY(coordinate->GetX(), coordinate->GetY(), tolerance);
}

bool TGeometry::IsHitByXY(double x, double y, double tolerance)
{
    // The comparison is strict and ignores the tolerance's sign: at 0.5 a distance of 0.5 misses,
    // and at 0 even the exact point misses.
    return Distance(x, y, GetRefX(), GetRefY()) < std::fabs(tolerance);
}

void TGeometry::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TRectEntity::Load(reader, elements);
    m_angle = reader.ReadFloat();
    m_gIndex = reader.ReadInteger();
    // The stamp is not part of the values read here, so a loaded geometry gets a fresh one.
    MarkEdited();
}

void TGeometry::Save(kernel::ComponentWriter& writer)
{
    TRectEntity::Save(writer);
    writer.WriteFloat(m_angle);
    writer.WriteInteger(m_gIndex);
}

// --- TGeometryString ---

void TGeometryString::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    // The handled flag is left alone, so collecting the element does not mark the message as
    // consumed.
    if (msg)
        AddElement(msg->GetData());
}

// --- TPointElement ---

void TPointElement::SetMinX(double x)
{
    // The qualified call avoids calling this override again; the maximum then follows, so the
    // point's extent keeps zero width.
    TGeometry::SetMinX(x);
    SetMaxX(x);
}

void TPointElement::SetMinY(double y)
{
    TGeometry::SetMinY(y);
    SetMaxY(y);
}

// --- TTextElement ---

bool TTextElement::IsHitByXY(double x, double y, double)
{
    // The extent decides instead of the distance to the reference point, and the tolerance is
    // ignored.
    return PointIsInside(x, y);
}

void TTextElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TGeometry::Load(reader, elements);
    m_text = reader.ReadString();
    // Marked again because the text arrives after the base has already stamped the geometry.
    MarkEdited();
}

void TTextElement::Save(kernel::ComponentWriter& writer)
{
    TGeometry::Save(writer);
    writer.WriteString(m_text);
}
