/*
 * Measures, compares and grows axis-parallel rectangles held as four limits, through free
 * functions that keep no state. Growth starts from the inverted box of IniOpObdelnik and passes
 * points or whole rectangles through AktualizaceOpObdelnika. Overlap of real rectangles comes down
 * to one interval test per axis. Functions taking a TObdelnik use its limits as stored, while
 * those taking loose corners sort them first.
 */
#include "graphics/RectangleRecords.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this a coordinate is a "no value" marker, not a position.
constexpr double kNoCoordinate = 1e19;

// The first test fails when interval 1 ends below interval 2, the second when it starts above. A
// gap up to the tolerance still counts: 0 to 10 and 10.5 to 20 overlap at 0.5, since 10 + 0.5 >=
// 10.5.
bool IntervalsOverlap(double min1, double max1, double min2, double max2, double tolerance)
{
    return max1 + tolerance >= min2 && max2 + tolerance >= min1;
}

bool FieldsWithin(const TObdelnik& r1, const TObdelnik& r2, double tolerance)
{
    return std::fabs(r1.MaxY - r2.MaxY) <= tolerance && std::fabs(r1.MaxX - r2.MaxX) <= tolerance &&
           std::fabs(r1.MinY - r2.MinY) <= tolerance && std::fabs(r1.MinX - r2.MinX) <= tolerance;
}

bool SameFields(const TObdelnik& r1, const TObdelnik& r2)
{
    return r1.MaxY == r2.MaxY && r1.MaxX == r2.MaxX && r1.MinY == r2.MinY && r1.MinX == r2.MinX;
}

} // namespace

// Integer rectangles

bool PrekryvOO(const TIntObdelnik& r1, const TIntObdelnik& r2)
{
    return r1.MinY <= r2.MaxY && r1.MaxY >= r2.MinY && r1.MinX <= r2.MaxX && r1.MaxX >= r2.MinX;
}

bool BodVIObdelniku(const TPoint& p, const TIntObdelnik& r)
{
    return XYVObdelniku(p.X, p.Y, r);
}

bool XYVObdelniku(std::int32_t x, std::int32_t y, const TIntObdelnik& r)
{
    return r.MinX <= x && x <= r.MaxX && r.MinY <= y && y <= r.MaxY;
}

// Real rectangles

Real48 VyskaObdelniku(const TObdelnik& r)
{
    return r.MaxY - r.MinY;
}

Real48 SirkaObdelniku(const TObdelnik& r)
{
    return r.MaxX - r.MinX;
}

void VratStred(const TObdelnik& r, TSour& s)
{
    s.Y = (r.MinY + r.MaxY) / 2.0;
    s.X = (r.MinX + r.MaxX) / 2.0;
}

void IniOpObdelnik(TObdelnik& r)
{
    // With maxima below minima, the first point added sets both limits of an axis: adding 5 turns
    // -1e20 and 1e20 into 5 and 5.
    r = {-1e20, -1e20, 1e20, 1e20};
}

void NastavMaxObdelnik(TObdelnik& r)
{
    r = {9999999, 9999999, -9999999, -9999999};
}

bool JeToMaxObdelnik(const TObdelnik& r)
{
    return SameFields(r, {9999999, 9999999, -9999999, -9999999});
}

void NastavObdelnikCSFR(TObdelnik& r)
{
    r = ObdelnikInM;
}

bool NastavenObdelnikCSFR(const TObdelnik& r)
{
    return SameFields(r, ObdelnikInM);
}

bool DobryObdelnik(const TObdelnik& r)
{
    return r.MaxY - r.MinY > 0.01 && r.MaxX - r.MinX > 0.01;
}

bool BodovyObdelnik(const TObdelnik& r)
{
    // One short side is enough, so a box 100 wide and 0.005 high qualifies. The last two tests
    // keep out inverted boxes, which fail DobryObdelnik too.
    return !DobryObdelnik(r) && r.MaxY >= r.MinY && r.MaxX >= r.MinX;
}

void ZvetsiObdelnikDoStran(TObdelnik& r, Real48 d)
{
    // A negative d shrinks the box and can invert it: limits 0 and 3 with d = -2 become 2 and 1.
    r.MaxY += d;
    r.MaxX += d;
    r.MinY -= d;
    r.MinX -= d;
}

void AktualizaceOpObdelnika(Real48 first, Real48 second, TObdelnik& r)
{
    // Each axis is tested separately, so a point with one marker coordinate still grows the other
    // axis. Without the test, a marker of 1e20 would stretch the box out to it.
    if (std::fabs(first) < kNoCoordinate)
    {
        r.MinY = std::min<double>(r.MinY, first);
        r.MaxY = std::max<double>(r.MaxY, first);
    }
    if (std::fabs(second) < kNoCoordinate)
    {
        r.MinX = std::min<double>(r.MinX, second);
        r.MaxX = std::max<double>(r.MaxX, second);
    }
}

void AktualizaceObdelnikemOpObdelnika(const TObdelnik& r1, TObdelnik& r2)
{
    // Two opposite corners carry all four limits. An r1 fresh from IniOpObdelnik leaves r2
    // unchanged, because its limits are skipped as markers.
    AktualizaceOpObdelnika(r1.MinY, r1.MaxX, r2);
    AktualizaceOpObdelnika(r1.MaxY, r1.MinX, r2);
}

bool BodVObdelniku(const TSour& p, const TObdelnik& r, Real48 tolerance)
{
    return r.MinY - tolerance <= p.Y && p.Y <= r.MaxY + tolerance && r.MinX - tolerance <= p.X &&
           p.X <= r.MaxX + tolerance;
}

bool BodYXVObdelniku(Real48 first, Real48 second, const TObdelnik& r, Real48 tolerance)
{
    return BodVObdelniku(TSour{first, second}, r, tolerance);
}

bool BodVObdelnikuSouradnicemi(const TSour& p, const TSour& c1, const TSour& c2, Real48 tolerance)
{
    const TObdelnik box{std::max(c1.Y, c2.Y), std::max(c1.X, c2.X), std::min(c1.Y, c2.Y), std::min(c1.X, c2.X)};
    return BodVObdelniku(p, box, tolerance);
}

bool PrekryvObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance)
{
    return IntervalsOverlap(r1.MinY, r1.MaxY, r2.MinY, r2.MaxY, tolerance) &&
           IntervalsOverlap(r1.MinX, r1.MaxX, r2.MinX, r2.MaxX, tolerance);
}

bool RectanglesOverlay(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double tolerance)
{
    return IntervalsOverlap(std::min(x1, x2), std::max(x1, x2), std::min(x3, x4), std::max(x3, x4), tolerance) &&
           IntervalsOverlap(std::min(y1, y2), std::max(y1, y2), std::min(y3, y4), std::max(y3, y4), tolerance);
}

bool PrekryvObdelnikuSouradnicemi(const TDoubleCoord& a1, const TDoubleCoord& a2, const TDoubleCoord& b1,
                                  const TDoubleCoord& b2, double tolerance)
{
    return RectanglesOverlay(a1.X, a1.Y, a2.X, a2.Y, b1.X, b1.Y, b2.X, b2.Y, tolerance);
}

bool ObdelnikUvnitrObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance)
{
    // Here the tolerance tightens the test: within limits 0 and 10, a tolerance of 1 admits only 1
    // to 9. At 0, equal rectangles count as inside.
    return r1.MinY - tolerance >= r2.MinY && r1.MinX - tolerance >= r2.MinX && r1.MaxY + tolerance <= r2.MaxY &&
           r1.MaxX + tolerance <= r2.MaxX;
}

bool ShodneObdelniky(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance)
{
    // The added 0.0001 lets small differences pass even at tolerance 0, where
    // ObdelnikRovnaSeObdelniku demands equal fields.
    return FieldsWithin(r1, r2, tolerance + 0.0001);
}

bool ObdelnikRovnaSeObdelniku(const TObdelnik& r1, const TObdelnik& r2, Real48 tolerance)
{
    return FieldsWithin(r1, r2, tolerance);
}
