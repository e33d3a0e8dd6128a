/*
 * Publishes the properties of the two element classes to the kernel and supplies the behaviour
 * their header leaves open. A point gets its defaults in Create and converts between its name and
 * its number. The table finds its points among children of mixed classes through Point, and its
 * active count is worked out from them on each call instead of being stored.
 */
#include "devices/TTransformationTable.h"

#include "kernel/PropInfo.h"

#include <charconv>

namespace {

constexpr kernel::PropInfo kIDBodProperties[] = {
    kernel::Property<&TIDBod::GetCislo, &TIDBod::SetCislo>("Cislo"),
    kernel::Property<&TIDBod::GetzX, &TIDBod::SetzX>("zX"),
    kernel::Property<&TIDBod::GetzY, &TIDBod::SetzY>("zY"),
    kernel::Property<&TIDBod::GetzZ, &TIDBod::SetzZ>("zZ"),
    kernel::Property<&TIDBod::GetcX, &TIDBod::SetcX>("cX"),
    kernel::Property<&TIDBod::GetcY, &TIDBod::SetcY>("cY"),
    kernel::Property<&TIDBod::GetcZ, &TIDBod::SetcZ>("cZ"),
    kernel::Property<&TIDBod::GetOdchX, &TIDBod::SetOdchX>("OdchX"),
    kernel::Property<&TIDBod::GetOdchY, &TIDBod::SetOdchY>("OdchY"),
    kernel::Property<&TIDBod::GetOdchZ, &TIDBod::SetOdchZ>("OdchZ"),
    // A weight of 0 must survive a save: the constructor gives 1.
    kernel::Property<&TIDBod::GetVaha, &TIDBod::SetVaha>("Vaha").StoresZero(),
    kernel::Property<&TIDBod::GetComment, &TIDBod::SetComment>("Comment"),
    kernel::Property<&TIDBod::GetActive, &TIDBod::SetActive>("Active").Default(1),
};

// ActivePointsCount has no setter because it is derived from the children.
constexpr kernel::PropInfo kTransformationTableProperties[] = {
    kernel::Property<&TTransformationTable::GetTransformationName, &TTransformationTable::SetTransformationName>(
        "TransformationName"),
    kernel::ReadOnly<&TTransformationTable::GetActivePointsCount>("ActivePointsCount"),
    kernel::Property<&TTransformationTable::GetmX, &TTransformationTable::SetmX>("mX"),
    kernel::Property<&TTransformationTable::GetmY, &TTransformationTable::SetmY>("mY"),
    kernel::Property<&TTransformationTable::GetmZ, &TTransformationTable::SetmZ>("mZ"),
    kernel::Property<&TTransformationTable::GetmP, &TTransformationTable::SetmP>("mP"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TIDBod, TOwnerElement, kIDBodProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTransformationTable, TOwnerEntity, kTransformationTableProperties);

void TIDBod::Create()
{
    TOwnerElement::Create();
    // The member initialisers leave the weight at 0 and the point inactive, so these values exist
    // only once Create has run.
    m_vaha = 1.0L;
    m_active = true;
}

std::string TIDBod::GetName() const
{
    return std::to_string(m_cislo);
}

void TIDBod::SetName(const std::string& name)
{
    std::int32_t number = 0;
    const char* end = name.data() + name.size();
    // The whole text must be consumed: "12" gives 12 and "-3" gives -3, but "12a", " 12" and a
    // number too large for 32 bits all give 0.
    const auto [next, error] = std::from_chars(name.data(), end, number);
    m_cislo = error == std::errc() && next == end ? number : 0;
}

std::int32_t TTransformationTable::GetActivePointsCount() const
{
    std::int32_t count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TIDBod* point = Point(i); point && point->GetActive())
            ++count;
    return count;
}

TIDBod* TTransformationTable::Point(int index) const
{
    TElement* child = Get(index);
    // The class is checked before the cast, since a child may be of another class.
    return child && child->Is<TIDBod>() ? static_cast<TIDBod*>(child) : nullptr;
}
