/*
 * Gives coordinates their class registration, copying and streaming. The base class answers −1 for
 * X, Y and Z and drops writes, so code here can pass all three through the virtual accessors and
 * each class keeps what it has storage for. Load and Save chain to the parent first at every
 * level, which makes the record grow from element to CS to X and Y to Z. Both sides must keep that
 * same order.
 */
#include "graphics/TCoordinate.h"

#include "graphics/ElementPool.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "platform/ComponentStream.h"
#include "platform/ErrorKind.h"

#include <new>
#include <string>

namespace {

// X and Y go through the virtual accessors, so every coordinate class publishes its own values.
constexpr kernel::PropInfo kCoordinateProperties[] = {
    kernel::Property<&TCoordinate::GetCS, &TCoordinate::SetCS>("CS"),
    kernel::Property<&TCoordinate::GetX, &TCoordinate::SetX>("X"),
    kernel::Property<&TCoordinate::GetY, &TCoordinate::SetY>("Y"),
};

// Z is published from the 3D class down, because on a plane coordinate it would read −1 and ignore
// writes.
constexpr kernel::PropInfo k3DCoordinateProperties[] = {
    kernel::Property<&TCoordinate::GetZ, &TCoordinate::SetZ>("Z"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCoordinate, TElement, kCoordinateProperties);
QUORDA_DEFINE_ELEMENT_CLASS(T2DCoordinate, TCoordinate);
QUORDA_DEFINE_ELEMENT_CLASS(T3DCoordinate, T2DCoordinate, k3DCoordinateProperties);

// Vertices are the most numerous objects: the element's 16 bytes, the system tag and two doubles.
static_assert(sizeof(T2DCoordinate) == 40);

// --- TCoordinate ---

double TCoordinate::GetX() const
{
    return -1.0;
}

double TCoordinate::GetY() const
{
    return -1.0;
}

double TCoordinate::GetZ() const
{
    return -1.0;
}

void TCoordinate::SetX(double)
{
}

void TCoordinate::SetY(double)
{
}

void TCoordinate::SetZ(double)
{
}

TCoordinate* TCoordinate::CreateDuplicate() const
{
    // Created from the runtime class, so a T3DCoordinate duplicates as one and its Z survives the
    // virtual setters below. On a plane coordinate, SetZ receives −1 and drops it.
    auto* duplicate = static_cast<TCoordinate*>(ClassType().CreateInstance());
    if (!duplicate)
        return nullptr;
    duplicate->SetX(GetX());
    duplicate->SetY(GetY());
    duplicate->SetZ(GetZ());
    duplicate->m_cs = m_cs;
    return duplicate;
}

TDoubleRect TCoordinate::GetRegion() const
{
    const double x = GetX();
    const double y = GetY();
    return {x, y, x, y};
}

void TCoordinate::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TElement::Load(reader, elements);
    // Taken before the read, so the error names the byte where the value starts, not the one after
    // it.
    const std::uint64_t at = reader.Position();
    const std::int32_t cs = reader.ReadInteger();
    // Checked before narrowing: 256 would otherwise become 0 without notice. On a throw m_cs keeps
    // its old value, though the element's part is already loaded.
    if (cs < 0 || cs > 255)
        throw platform::Named<EBadStream>(platform::ErrorKind::Damaged, {},
                                          "Range check error: the coordinate system " + std::to_string(cs) +
                                              " is outside 0..255 (at byte " + std::to_string(at) + ")");
    m_cs = static_cast<std::uint8_t>(cs);
}

void TCoordinate::Save(kernel::ComponentWriter& writer)
{
    TElement::Save(writer);
    writer.WriteInteger(m_cs);
}

TElement* TCoordinate::CreateEnvelope()
{
    auto* envelope = static_cast<TCoordinate*>(TElement::CreateEnvelope());
    if (envelope)
    {
        envelope->SetX(GetX());
        envelope->SetY(GetY());
        envelope->SetZ(GetZ());
    }
    return envelope;
}

// --- T2DCoordinate ---

// The 3D coordinate is larger and takes the ordinary allocator.
QUORDA_DEFINE_POOLED_ALLOCATION(T2DCoordinate)

void T2DCoordinate::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TCoordinate::Load(reader, elements);
    m_x = kernel::ReadRawDouble(reader);
    m_y = kernel::ReadRawDouble(reader);
}

void T2DCoordinate::Save(kernel::ComponentWriter& writer)
{
    TCoordinate::Save(writer);
    kernel::WriteRawDouble(writer, m_x);
    kernel::WriteRawDouble(writer, m_y);
}

// --- T3DCoordinate ---

void T3DCoordinate::Create(double x, double y, double z)
{
    T2DCoordinate::Create(x, y);
    m_z = z;
}

void T3DCoordinate::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    T2DCoordinate::Load(reader, elements);
    // Z uses the stream's float format, not the raw doubles of X and Y, so it must pair with
    // WriteFloat in Save.
    m_z = reader.ReadFloat();
}

void T3DCoordinate::Save(kernel::ComponentWriter& writer)
{
    T2DCoordinate::Save(writer);
    writer.WriteFloat(m_z);
}
