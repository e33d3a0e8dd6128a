#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TElement.h"
#include "kernel/TSuperList.h"

#include <cstddef>
#include <cstdint>

/**
 * The abstract plane coordinate: a value in model units (metres; the model keeps S-JTSK negated) with the tag of
 * its coordinate system, `CS` (a byte this package only stores, streams and copies). X, Y and Z are read and
 * written through virtual operations, so coordinate systems convert any coordinate in place; here they read −1
 * and writing does nothing.
 *
 * Component-stream record: the element's, then CS as an integer; a stored CS outside 0..255 is refused with
 * EBadStream. Setting CS keeps the low byte, as a byte property does.
 */
class TCoordinate : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TCoordinate)

    std::int32_t GetCS() const { return m_cs; }
    void SetCS(std::int32_t cs) { m_cs = static_cast<std::uint8_t>(cs); }

    // --- Virtual slots added by the coordinate, in slot order ---
    virtual double GetX() const;
    virtual double GetY() const;
    virtual double GetZ() const;
    virtual void SetX(double x);
    virtual void SetY(double y);
    virtual void SetZ(double z);
    /// A new coordinate of the same class (through its virtual constructor) with X, Y, Z and CS copied. The caller
    /// owns it.
    virtual TCoordinate* CreateDuplicate() const;
    /// The point as a rectangle (X, Y, X, Y).
    virtual TDoubleRect GetRegion() const;

    // --- Overrides ---
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;
    /// A plain-constructed coordinate of the same class with X, Y and Z copied (not CS).
    TElement* CreateEnvelope() override;

private:
    std::uint8_t m_cs = 0;
};

/**
 * The plane coordinate: X and Y as two doubles (0 at first); Z reads −1 and writing it does nothing. Vertices of
 * every line and area are these, so the class stays at two doubles and a byte over the element (40 bytes) and its
 * accessors are final: templates over coordinate objects (graphics/PlaneGeometry.h) read them without a virtual
 * call. Instances come from a per-size free-list pool (graphics/ElementPool.h).
 *
 * Component-stream record: the coordinate's, then X and Y as 16 raw bytes (two little-endian IEEE doubles).
 */
class T2DCoordinate : public TCoordinate
{
public:
    QUORDA_ELEMENT_CLASS(T2DCoordinate)

    using TCoordinate::Create;
    /// Construction with the point (kernel::NewElement<T2DCoordinate>(x, y)); inline, as lines and areas are
    /// built of these by the million.
    void Create(double x, double y)
    {
        TCoordinate::Create();
        m_x = x;
        m_y = y;
    }

    double GetX() const final { return m_x; }
    double GetY() const final { return m_y; }
    void SetX(double x) final { m_x = x; }
    void SetY(double y) final { m_y = y; }

    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    double m_x = 0.0;
    double m_y = 0.0;
};

/**
 * A coordinate with height: the plane coordinate and Z as a double.
 *
 * Component-stream record: the plane coordinate's, then Z as an extended float.
 */
class T3DCoordinate : public T2DCoordinate
{
public:
    QUORDA_ELEMENT_CLASS(T3DCoordinate)

    using T2DCoordinate::Create;
    void Create(double x, double y, double z);

    double GetZ() const override { return m_z; }
    void SetZ(double z) override { m_z = z; }

    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    double m_z = 0.0;
};

/** A plain list of coordinates; it owns nothing. */
class TCoordinateList : public TSuperList
{
};
