/*
 * Converts positions between world coordinate systems and the model's internal values, and hands
 * out the system objects by identifier. One system negates all three values and the other passes
 * them through, so in both the way back undoes the way in. The library searches its children
 * before making a system, so repeated requests share one object.
 */
#include "graphics/TWCS.h"

#include "graphics/TCoordinate.h"

QUORDA_DEFINE_ELEMENT_CLASS(TWCS, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TGeographic_WCS, TWCS);
QUORDA_DEFINE_ELEMENT_CLASS(TJTSK, TGeographic_WCS);
QUORDA_DEFINE_ELEMENT_CLASS(TGauss_Kruger, TGeographic_WCS);
QUORDA_DEFINE_ELEMENT_CLASS(TWCSLibrary, TOwnerEntity);

// --- TWCS ---

std::uint8_t TWCS::GetID() const
{
    return m_wcsId;
}

void TWCS::SetID(std::uint8_t id)
{
    m_wcsId = id;
}

std::string TWCS::GetCoord1Name() const
{
    return m_coord1Name;
}

std::string TWCS::GetCoord2Name() const
{
    return m_coord2Name;
}

std::string TWCS::GetCoord3Name() const
{
    return m_coord3Name;
}

void TWCS::SetCoord1Name(const std::string& name)
{
    m_coord1Name = name;
}

void TWCS::SetCoord2Name(const std::string& name)
{
    m_coord2Name = name;
}

void TWCS::SetCoord3Name(const std::string& name)
{
    m_coord3Name = name;
}

// --- TJTSK ---

namespace {

// Changes the caller's object and returns the same pointer. Negation is its own inverse, so both
// Recalculate directions use it: (700, 1000, 250) becomes (−700, −1000, −250), and a second call
// restores it.
TCoordinate* Negate(TCoordinate* coordinate)
{
    if (coordinate)
    {
        coordinate->SetX(-coordinate->GetX());
        coordinate->SetY(-coordinate->GetY());
        coordinate->SetZ(-coordinate->GetZ());
    }
    return coordinate;
}

} // namespace

std::uint8_t TJTSK::GetID() const
{
    return 1;
}

std::string TJTSK::GetCoord1Name() const
{
    return "Y";
}

std::string TJTSK::GetCoord2Name() const
{
    return "X";
}

std::string TJTSK::GetCoord3Name() const
{
    return "Vyska";
}

void TJTSK::GiveICS(double x, double y, double z, double& ix, double& iy, double& iz) const
{
    // The inputs arrive by value, so a caller may pass the same variables as inputs and outputs.
    ix = -x;
    iy = -y;
    iz = -z;
}

void TJTSK::GiveWCSFromICS(double ix, double iy, double iz, double& x, double& y, double& z) const
{
    x = -ix;
    y = -iy;
    z = -iz;
}

TCoordinate* TJTSK::RecalculateToICS(TCoordinate* coordinate) const
{
    return Negate(coordinate);
}

TCoordinate* TJTSK::RecalculateFromICS(TCoordinate* coordinate) const
{
    return Negate(coordinate);
}

void TJTSK::GiveWGS84(double, double, double, double&, double&, double&) const
{
}

void TJTSK::GiveWCSFromWGS84(double, double, double, double&, double&, double&) const
{
}

// --- TGauss_Kruger ---

std::uint8_t TGauss_Kruger::GetID() const
{
    return 2;
}

std::string TGauss_Kruger::GetCoord1Name() const
{
    return "X";
}

std::string TGauss_Kruger::GetCoord2Name() const
{
    return "Y";
}

std::string TGauss_Kruger::GetCoord3Name() const
{
    return "Z";
}

void TGauss_Kruger::GiveICS(double x, double y, double z, double& ix, double& iy, double& iz) const
{
    ix = x;
    iy = y;
    iz = z;
}

void TGauss_Kruger::GiveWCSFromICS(double ix, double iy, double iz, double& x, double& y, double& z) const
{
    x = ix;
    y = iy;
    z = iz;
}

TCoordinate* TGauss_Kruger::RecalculateToICS(TCoordinate* coordinate) const
{
    // No copy is made: the result is the argument itself, so the two must not be freed separately.
    return coordinate;
}

TCoordinate* TGauss_Kruger::RecalculateFromICS(TCoordinate* coordinate) const
{
    return coordinate;
}

void TGauss_Kruger::GiveWGS84(double, double, double, double&, double&, double&) const
{
}

void TGauss_Kruger::GiveWCSFromWGS84(double, double, double, double&, double&, double&) const
{
}

// --- TWCSLibrary ---

TWCS* TWCSLibrary::GetWCSID(int id)
{
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        // The type test must precede the cast, as children may be of other kinds. GetID is virtual
        // here, so the concrete systems answer their constants. The comparison is done in int, so
        // 257 does not wrap round to match 1.
        if (child && child->Is<TWCS>() && static_cast<TWCS*>(child)->GetID() == id)
            return static_cast<TWCS*>(child);
    }
    TWCS* wcs = nullptr;
    if (id == 1)
        wcs = kernel::NewElement<TJTSK>();
    else if (id == 2)
        wcs = kernel::NewElement<TGauss_Kruger>();
    // Adding the new system as a child gives it an owner and lets the loop above find it on the
    // next request.
    if (wcs)
        AddElement(wcs);
    return wcs;
}
