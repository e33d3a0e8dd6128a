#pragma once

#include "graphics/TCoordinate.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "shell/scripttools/ScriptToolText.h"

#include <string>

/**
 * The script tools for plane geometry: angles in radians as the plane geometry library measures them, model
 * coordinates, reals in `Result` as the kernel writes them. No tool raises for a missing or wrong input: `Output`
 * stays none and `Result` at its first value.
 */

/// `Result` becomes `aValue` (or a `TFloatElement` input's value, which then receives the result) brought into
/// 0 to 2π; 2π itself stays 2π.
class TAngle22PI : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TAngle22PI)

    double GetAValue() const { return m_aValue; }
    void SetAValue(double value) { m_aValue = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    double m_aValue = 0;
};

/// `Result` becomes the distance between (`X1`, `Y1`) and (`X2`, `Y2`).
class TDistance : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TDistance)

    double GetX1() const { return m_x1; }
    void SetX1(double value) { m_x1 = value; }
    double GetY1() const { return m_y1; }
    void SetY1(double value) { m_y1 = value; }
    double GetX2() const { return m_x2; }
    void SetX2(double value) { m_x2 = value; }
    double GetY2() const { return m_y2; }
    void SetY2(double value) { m_y2 = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;
};

/// `Result` becomes the direction from (`X1`, `Y1`) to (`X2`, `Y2`) as XYToPolar gives it.
class T_Angle : public TDistance
{
public:
    QUORDA_ELEMENT_CLASS(T_Angle)

    void DoIt() override;
};

/**
 * The settings of a tool that looks at a point (`X`, `Y`) with a `Tolerance`, numbered 0 to 2, above the tool
 * class `Base`. Not registered: each tool class names its own published properties.
 */
template <class Base> class ProbePointTool : public Base
{
public:
    double GetX() const { return m_x; }
    void SetX(double value) { m_x = value; }
    double GetY() const { return m_y; }
    void SetY(double value) { m_y = value; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }

    std::string NumberToPropertyName(int number) override
    {
        return scripttools::NameAtNumber(number, {"X", "Y", "Tolerance"});
    }

private:
    double m_x = 0;
    double m_y = 0;
    double m_tolerance = 0;
};

/// `Output` becomes the simple geometry of a `TGeometryElement` input hit at (`X`, `Y`) within `Tolerance`, or none.
class TGetSimpleGeometryByXY : public ProbePointTool<TTool>
{
public:
    QUORDA_ELEMENT_CLASS(TGetSimpleGeometryByXY)

    void DoIt() override;
};

/**
 * `Result` becomes the direction + π/2 of the first segment of a polyline (the input, or a map element's polyline
 * geometry) onto which (`X`, `Y`) projects at a distance below `Tolerance` (at least 0.001, stored); "0" when
 * there is none.
 */
class TLineAngleAtXY : public ProbePointTool<TResultTool>
{
public:
    QUORDA_ELEMENT_CLASS(TLineAngleAtXY)

    void DoIt() override;
};

/**
 * Reverses a polyline (the input, or a map element's polyline geometry): its vertices in the opposite order, the
 * piece flag inverted in every pieced area that holds it (so the areas keep their shape), the label placed anew.
 * `Result` "1" when a line was reversed, else "0".
 */
class TLineSwapDirection : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TLineSwapDirection)

    void DoIt() override;
};

/// `Output` becomes the plain area made from the pieces of a `TPolyLineAreaElement` input, or none. A running
/// script owns the area (freed with the run unless something holds it); a C++ caller owns it.
class TGetAreaElement : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGetAreaElement)

    void DoIt() override;
};

/**
 * Converts the WGS84 position (`Latitude`, `Longitude`, degrees) to the model plane: `Coord` receives the S-JTSK
 * pair negated (X = −Y, Y = −X), or (0, 0) outside latitude 40 to 60 and longitude 5 to 25. A `T2DCoordinate`
 * input is converted in place (its X is the latitude, its Y the longitude); without one and without `Coord` a new
 * coordinate becomes `Coord`, the running script's own. `Output` becomes `Coord`.
 */
class TWGS84toJTSK : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TWGS84toJTSK)

    double GetLatitude() const { return m_latitude; }
    void SetLatitude(double value) { m_latitude = value; }
    double GetLongitude() const { return m_longitude; }
    void SetLongitude(double value) { m_longitude = value; }
    T2DCoordinate* GetCoord() const { return m_coord.Get(); }
    void SetCoord(T2DCoordinate* coord) { m_coord = coord; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    double m_latitude = 0;
    double m_longitude = 0;
    kernel::Ref<T2DCoordinate> m_coord;
};

/**
 * Converts the model position (`X`, `Y`) to WGS84: `Coord` receives the latitude as X and the longitude as Y, in
 * degrees. `Coord` is a `T2DCoordinate` input (only written), or a new coordinate, the running script's own, when
 * none is set. `Output` becomes `Coord`.
 */
class TJTSKtoWGS84 : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJTSKtoWGS84)

    double GetX() const { return m_x; }
    void SetX(double value) { m_x = value; }
    double GetY() const { return m_y; }
    void SetY(double value) { m_y = value; }
    T2DCoordinate* GetCoord() const { return m_coord.Get(); }
    void SetCoord(T2DCoordinate* coord) { m_coord = coord; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    double m_x = 0;
    double m_y = 0;
    kernel::Ref<T2DCoordinate> m_coord;
};
