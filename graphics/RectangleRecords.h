#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/Real48.h"

// Overlap, containment and growth of the geometry library's rectangle records. All comparisons are inclusive.

// Integer rectangles

/// The rectangles overlap or touch.
bool PrekryvOO(const TIntObdelnik& r1, const TIntObdelnik& r2);
bool BodVIObdelniku(const TPoint& p, const TIntObdelnik& r);
bool XYVObdelniku(std::int32_t x, std::int32_t y, const TIntObdelnik& r);

// Real rectangles

Real48 VyskaObdelniku(const TObdelnik& r);
Real48 SirkaObdelniku(const TObdelnik& r);
void VratStred(const TObdelnik& r, TSour& s);
/// Empty, ready to grow: maxima −1e20, minima +1e20.
void IniOpObdelnik(TObdelnik& r);
/// Maxima 9999999, minima −9999999.
void NastavMaxObdelnik(TObdelnik& r);
/// Exactly the values NastavMaxObdelnik sets.
bool JeToMaxObdelnik(const TObdelnik& r);
/// Sets the values of ObdelnikInM.
void NastavObdelnikCSFR(TObdelnik& r);
/// Exactly the values of ObdelnikInM.
bool NastavenObdelnikCSFR(const TObdelnik& r);
/// Both sides longer than 0.01.
bool DobryObdelnik(const TObdelnik& r);
/// Not DobryObdelnik, yet not inverted: a point or a line.
bool BodovyObdelnik(const TObdelnik& r);
/// Every side moved outward by d.
void ZvetsiObdelnikDoStran(TObdelnik& r, Real48 d);
/// Grows r to contain the point; a coordinate of magnitude 1e19 or more is ignored for its axis.
void AktualizaceOpObdelnika(Real48 first, Real48 second, TObdelnik& r);
/// Grows r2 by the corners of r1.
void AktualizaceObdelnikemOpObdelnika(const TObdelnik& r1, TObdelnik& r2);
bool BodVObdelniku(const TSour& p, const TObdelnik& r, Real48 tolerance);
bool BodYXVObdelniku(Real48 first, Real48 second, const TObdelnik& r, Real48 tolerance);
/// Against the box spanned by c1 and c2, corners in any order.
bool BodVObdelnikuSouradnicemi(const TSour& p, const TSour& c1, const TSour& c2, Real48 tolerance);
/// Each maximum plus the tolerance reaches the other rectangle's minimum, on both axes.
bool PrekryvObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance);
/// The boxes spanned by (x1, y1)–(x2, y2) and (x3, y3)–(x4, y4), corners in any order, overlap within the tolerance.
bool RectanglesOverlay(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double tolerance);
bool PrekryvObdelnikuSouradnicemi(const TDoubleCoord& a1, const TDoubleCoord& a2, const TDoubleCoord& b1,
                                  const TDoubleCoord& b2, double tolerance);
/// r1 lies inside r2 with a margin of the tolerance.
bool ObdelnikUvnitrObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance);
/// Every field differs by at most the tolerance plus 0.0001.
bool ShodneObdelniky(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance);
/// Every field differs by at most the tolerance.
bool ObdelnikRovnaSeObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance);

template <graphics::CoordinateObject A1, graphics::CoordinateObject A2>
bool CoordPrekryvObdelnikuSouradnicemi(const A1& a1, const A2& a2, const TDoubleCoord& b1, const TDoubleCoord& b2,
                                       double tolerance)
{
    return PrekryvObdelnikuSouradnicemi(graphics::ToDoubleCoord(a1), graphics::ToDoubleCoord(a2), b1, b2, tolerance);
}
