#pragma once

#include "kernel/TElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TCoordinate;

/**
 * A world coordinate system: converts positions given in it (files, devices) into the internal coordinate system
 * in which the model holds them, and back.
 *
 * `GetID` and `SetID` are the system's identifier (1 S-JTSK, 2 Gauss-Krüger), not the element's stream ID: they
 * hide TElement's on purpose, and code that means the stream ID reaches it through a TElement reference. The
 * concrete systems answer their constant identifier and coordinate names whatever the setters stored.
 *
 * The Recalculate operations convert a coordinate in place through its virtual accessors (X, Y, then Z; the Z
 * step has no effect on a plane coordinate) and answer the same coordinate; null is answered as null.
 */
class TWCS : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TWCS)

    // --- Virtual slots added by the coordinate system, in slot order ---
    virtual std::uint8_t GetID() const;
    virtual void SetID(std::uint8_t id);
    virtual std::string GetCoord1Name() const;
    virtual std::string GetCoord2Name() const;
    virtual std::string GetCoord3Name() const;
    virtual void SetCoord1Name(const std::string& name);
    virtual void SetCoord2Name(const std::string& name);
    virtual void SetCoord3Name(const std::string& name);
    /// The internal values of a position given in this system.
    virtual void GiveICS(double x, double y, double z, double& ix, double& iy, double& iz) const = 0;
    /// The position in this system of internal values.
    virtual void GiveWCSFromICS(double ix, double iy, double iz, double& x, double& y, double& z) const = 0;
    virtual TCoordinate* RecalculateToICS(TCoordinate* coordinate) const = 0;
    virtual TCoordinate* RecalculateFromICS(TCoordinate* coordinate) const = 0;

private:
    std::uint8_t m_wcsId = 0;
    std::string m_coord1Name;
    std::string m_coord2Name;
    std::string m_coord3Name;
};

/**
 * A coordinate system that can be related to WGS84. The relation itself is left to the converters of the
 * devices and GPS subsystem: the systems here leave the outputs as the caller had them.
 */
class TGeographic_WCS : public TWCS
{
public:
    QUORDA_ELEMENT_CLASS(TGeographic_WCS)

    // --- Virtual slots added, in slot order ---
    virtual void GiveWGS84(double x, double y, double z, double& latitude, double& longitude, double& height) const = 0;
    virtual void GiveWCSFromWGS84(double latitude, double longitude, double height, double& x, double& y,
                                  double& z) const = 0;
};

/**
 * S-JTSK, the system of the Czech and Slovak cadastre (ID 1; coordinates "Y", "X", "Vyska"). The model holds its
 * values negated, x = −Y and y = −X (and the height negated too), so the model's x grows to the east and y to
 * the north, both negative inside the system's area.
 */
class TJTSK : public TGeographic_WCS
{
public:
    QUORDA_ELEMENT_CLASS(TJTSK)

    std::uint8_t GetID() const override;
    std::string GetCoord1Name() const override;
    std::string GetCoord2Name() const override;
    std::string GetCoord3Name() const override;
    void GiveICS(double x, double y, double z, double& ix, double& iy, double& iz) const override;
    void GiveWCSFromICS(double ix, double iy, double iz, double& x, double& y, double& z) const override;
    TCoordinate* RecalculateToICS(TCoordinate* coordinate) const override;
    TCoordinate* RecalculateFromICS(TCoordinate* coordinate) const override;
    void GiveWGS84(double x, double y, double z, double& latitude, double& longitude, double& height) const override;
    void GiveWCSFromWGS84(double latitude, double longitude, double height, double& x, double& y,
                          double& z) const override;
};

/** Gauss-Krüger (ID 2; coordinates "X", "Y", "Z"), held in the model as it stands. */
class TGauss_Kruger : public TGeographic_WCS
{
public:
    QUORDA_ELEMENT_CLASS(TGauss_Kruger)

    std::uint8_t GetID() const override;
    std::string GetCoord1Name() const override;
    std::string GetCoord2Name() const override;
    std::string GetCoord3Name() const override;
    void GiveICS(double x, double y, double z, double& ix, double& iy, double& iz) const override;
    void GiveWCSFromICS(double ix, double iy, double iz, double& x, double& y, double& z) const override;
    TCoordinate* RecalculateToICS(TCoordinate* coordinate) const override;
    TCoordinate* RecalculateFromICS(TCoordinate* coordinate) const override;
    void GiveWGS84(double x, double y, double z, double& latitude, double& longitude, double& height) const override;
    void GiveWCSFromWGS84(double latitude, double longitude, double height, double& x, double& y,
                          double& z) const override;
};

/**
 * The coordinate systems of the program, one object per identifier, made on first request and owned as
 * children until the library is freed.
 */
class TWCSLibrary : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TWCSLibrary)

    /// The system with that identifier: the first child that answers it, else a new TJTSK for 1 or TGauss_Kruger
    /// for 2, added as a child. Null, and nothing added, for any other identifier.
    TWCS* GetWCSID(int id);
};
