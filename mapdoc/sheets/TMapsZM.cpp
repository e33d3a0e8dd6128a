/*
 * Works out the corners, names and drawing of a nested system of map sheets, from 1:200 000 down
 * to 1:10 000, starting from a fixed table of grid points. TMapsZM holds one selected sheet per
 * level, and each setter cuts its corners out of those of a coarser level, so selection has to run
 * from coarse to fine. TInterpretZM walks the whole system through these same setters, using the
 * element's selection as its working state. TZMSpace keeps a TMapsZM as a child and takes its
 * scale and angle from it.
 */
#include "mapdoc/sheets/TMapsZM.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/TRectangle.h"
#include "kernel/LoadingScope.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// `Map200` to `Map10` are listed from coarse to fine; setters applied in this order find the level
// they depend on already set. `MapName` is put together from these numbers and the scale, so it is
// not stored.
constexpr kernel::PropInfo kMapsZMProperties[] = {
    kernel::Property<&TMapsZM::GetColor, &TMapsZM::SetColor>("Color"),
    kernel::Property<&TMapsZM::GetPenWidth, &TMapsZM::SetPenWidth>("PenWidth"),
    kernel::Property<&TMapsZM::GetPenStyle, &TMapsZM::SetPenStyle>("PenStyle"),
    kernel::Property<&TMapsZM::GetScale, &TMapsZM::SetScale>("Scale").Default(200000),
    kernel::Property<&TMapsZM::GetMap200, &TMapsZM::SetMap200>("Map200"),
    kernel::Property<&TMapsZM::GetMap100, &TMapsZM::SetMap100>("Map100"),
    kernel::Property<&TMapsZM::GetMap50, &TMapsZM::SetMap50>("Map50"),
    kernel::Property<&TMapsZM::GetMap25, &TMapsZM::SetMap25>("Map25"),
    kernel::Property<&TMapsZM::GetMap10, &TMapsZM::SetMap10>("Map10"),
    kernel::ReadOnly<&TMapsZM::GetZMCenterX>("ZMCenterX"),
    kernel::ReadOnly<&TMapsZM::GetZMCenterY>("ZMCenterY"),
    kernel::ReadOnly<&TMapsZM::GetAngle>("Angle"),
    kernel::Property<&TMapsZM::GetMapName, &TMapsZM::SetMapName>("MapName").NotStored(),
};

constexpr kernel::PropInfo kZMSpaceProperties[] = {
    kernel::Property<&TZMSpace::GetAngle, &TZMSpace::SetAngle>("Angle").NotStored(),
    kernel::ReadOnly<&TZMSpace::GetRAngle>("RAngle"),
};

/// A grid point of the 1:200 000 sheets in S-JTSK (X, Y) metres; its index is 10 × row + column.
struct GridPoint
{
    int index;
    double x;
    double y;
};

// Holds the four points n, n + 1, n + 10 and n + 11 for each sheet that IsValidMap200 accepts. A
// new sheet number needs all four here: sheet 31, for example, would need point 41, which is
// absent.
constexpr GridPoint kGrid[] = {
    {1, 909652.431, 898025.984},   {2, 924005.96, 805128.319},    {3, 936890.985, 712015.612},
    {4, 948304.295, 618711.076},   {5, 958243.045, 525237.972},   {11, 984669.564, 910223.928},
    {12, 999206.329, 816140.335},  {13, 1012255.843, 721838.956}, {14, 1023814.856, 627343.298},
    {15, 1033880.484, 532676.92},  {16, 1042450.217, 437863.421}, {21, 1059686.696, 922421.873},
    {22, 1074406.698, 827152.352}, {23, 1087620.702, 731662.299}, {24, 1099325.417, 635975.52},
    {25, 1109517.92, 540115.869},  {26, 1118195.676, 444107.241}, {27, 1125356.52, 347973.572},
    {31, 1134703.829, 934619.816}, {32, 1149607.067, 838164.368}, {33, 1162985.561, 741485.642},
    {34, 1174835.977, 644607.742}, {35, 1185155.36, 547554.817},  {36, 1193941.137, 450351.061},
    {37, 1201191.119, 353020.707}, {42, 1224807.436, 849176.384}, {43, 1238350.418, 751308.986},
    {44, 1250346.538, 653239.964}, {45, 1260792.797, 554993.765}, {46, 1269686.596, 456594.881},
};

/// The model point of a grid point (x = −Y, y = −X).
TDoubleCoord ModelPoint(int index)
{
    // An index outside the table gives (0, 0) and no error, so callers check the sheet number
    // first.
    TDoubleCoord point;
    TMapsZM::GridPointOf(index, point);
    return point;
}

TDoubleCoord Mid(const TDoubleCoord& a, const TDoubleCoord& b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

/// The point at fraction t of the way from a to b.
TDoubleCoord Along(const TDoubleCoord& a, const TDoubleCoord& b, double t)
{
    return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

/// A whole decimal number (an optional sign, digits only); false for anything else.
bool ToInteger(std::string_view text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a minus but no plus, so a leading plus is stepped over here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [last, error] = std::from_chars(begin, end, value);
    // Requiring `last == end` rejects trailing characters such as in "1a"; an empty text and a
    // number too large for int fail as well.
    return begin != end && error == std::errc() && last == end;
}

std::string TwoDigits(int value)
{
    const std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapsZM, TRectEntity, kMapsZMProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretZM, TInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TZMSpace, TMapSpace, kZMSpaceProperties);

// --- TMapsZM ---

void TMapsZM::Create()
{
    TRectEntity::Create();
    // The rectangle is fed from the whole layout, independent of any selected sheet; 35 is the
    // highest valid number.
    for (int n = 1; n <= 35; ++n)
        if (IsValidMap200(n))
            for (const TDoubleCoord& corner : CornersOf200(n))
                GetRect()->UpdateByXY(corner.X, corner.Y);
}

bool TMapsZM::GridPointOf(int index, TDoubleCoord& point)
{
    for (const GridPoint& grid : kGrid)
        if (grid.index == index)
        {
            // S-JTSK X grows to the south and Y to the west, so swapping and negating them gives x
            // to the east and y to the north. Point 1 becomes (-898025.984, -909652.431).
            point = {-grid.y, -grid.x};
            return true;
        }
    point = {};
    return false;
}

bool TMapsZM::IsValidMap200(int n)
{
    return (n >= 1 && n <= 4) || (n >= 11 && n <= 15) || (n >= 21 && n <= 26) || (n >= 32 && n <= 35);
}

TMapsZM::Corners TMapsZM::CornersOf200(int n)
{
    if (!IsValidMap200(n))
        return {};
    // The corners run row by row, not around the outline: north-west, north-east, south-west,
    // south-east. Sheet 12 takes points 12, 13, 22 and 23. Quarter, FifthDivision, GetAngle and
    // DrawSheet all rely on this order.
    return {ModelPoint(n), ModelPoint(n + 1), ModelPoint(n + 10), ModelPoint(n + 11)};
}

TMapsZM::Corners TMapsZM::Quarter(const Corners& sheet, int q)
{
    const TDoubleCoord top = Mid(sheet[0], sheet[1]);
    const TDoubleCoord right = Mid(sheet[1], sheet[3]);
    const TDoubleCoord bottom = Mid(sheet[2], sheet[3]);
    const TDoubleCoord left = Mid(sheet[0], sheet[2]);
    // The middle of the two edge midpoints is the mean of all four corners. The quarters share
    // these computed points, so neighbours meet without a gap.
    const TDoubleCoord centre = Mid(top, bottom);
    switch (q)
    {
    case 1:
        return {sheet[0], top, left, centre};
    case 2:
        return {top, sheet[1], centre, right};
    case 3:
        return {left, centre, sheet[2], bottom};
    case 4:
        return {centre, right, bottom, sheet[3]};
    // Any other number returns the sheet undivided; the setters check for 1 to 4 before calling.
    default:
        return sheet;
    }
}

// Cuts a sheet into 5 by 5 parts numbered row by row from the north-west; `a` has to be 1 to 25.
// Points are interpolated along the north and south edges first and then between them, so the
// sheet need not be a true rectangle.
TMapsZM::Corners TMapsZM::FifthDivision(const Corners& sheet, int a)
{
    // Column `i` and row `j` both count from 1. Part 7 gives i = 2, j = 2; part 10 has remainder
    // 0, which stands for column 5, and (10 - 1) / 5 + 1 keeps it in row 2.
    const int i = a % 5 == 0 ? 5 : a % 5;
    const int j = (a - 1) / 5 + 1;
    const TDoubleCoord top = Along(sheet[0], sheet[1], (i - 1) / 5.0);
    const TDoubleCoord topNext = Along(sheet[0], sheet[1], i / 5.0);
    const TDoubleCoord bottom = Along(sheet[2], sheet[3], (i - 1) / 5.0);
    const TDoubleCoord bottomNext = Along(sheet[2], sheet[3], i / 5.0);
    return {Along(top, bottom, (j - 1) / 5.0), Along(topNext, bottomNext, (j - 1) / 5.0), Along(top, bottom, j / 5.0),
            Along(topNext, bottomNext, j / 5.0)};
}

// An invalid number clears the selection. The finer levels are not touched: their numbers and
// corners still belong to the earlier sheet until they are set again.
void TMapsZM::SetMap200(std::int32_t n)
{
    m_map200 = 0;
    if (!IsValidMap200(n))
        return;
    m_map200 = n;
    m_corners200 = CornersOf200(n);
}

// Needs a valid `Map200`, whose corners it quarters. Any number outside 1 to 4 clears the level,
// which is how Process uses it with 0.
void TMapsZM::SetMap100(std::int32_t q)
{
    m_map100 = 0;
    if (IsValidMap200(m_map200) && q >= 1 && q <= 4)
    {
        m_map100 = q;
        m_corners100 = Quarter(m_corners200, q);
    }
}

void TMapsZM::SetMap50(std::int32_t q)
{
    m_map50 = 0;
    if (m_map100 >= 1 && m_map100 <= 4 && q >= 1 && q <= 4)
    {
        m_map50 = q;
        m_corners50 = Quarter(m_corners100, q);
    }
}

void TMapsZM::SetMap25(std::int32_t q)
{
    m_map25 = 0;
    if (m_map50 >= 1 && m_map50 <= 4 && q >= 1 && q <= 4)
    {
        m_map25 = q;
        m_corners25 = Quarter(m_corners50, q);
    }
}

// Divides the 1:50 000 sheet directly, so it depends on `Map50` and not on `Map25`.
void TMapsZM::SetMap10(std::int32_t a)
{
    m_map10 = 0;
    if (m_map50 >= 1 && m_map50 <= 4 && a >= 1 && a <= 25)
    {
        m_map10 = a;
        m_corners10 = FifthDivision(m_corners50, a);
    }
}

const TMapsZM::Corners& TMapsZM::CurrentCorners() const
{
    switch (m_scale)
    {
    case 10000:
        return m_corners10;
    case 25000:
        return m_corners25;
    case 100000:
        return m_corners100;
    case 200000:
        return m_corners200;
    // 1:50 000 and any scale not listed above use the 1:50 000 corners.
    default:
        return m_corners50;
    }
}

double TMapsZM::GetZMCenterX() const
{
    const Corners& c = CurrentCorners();
    return (c[0].X + c[1].X + c[2].X + c[3].X) / 4;
}

double TMapsZM::GetZMCenterY() const
{
    const Corners& c = CurrentCorners();
    return (c[0].Y + c[1].Y + c[2].Y + c[3].Y) / 4;
}

double TMapsZM::GetAngle() const
{
    const Corners& c = CurrentCorners();
    // The direction of the south edge, from the south-west corner to the south-east one.
    return ATan2M(c[3].X - c[2].X, c[3].Y - c[2].Y);
}

std::string TMapsZM::GetMapName() const
{
    if (!IsValidMap200(m_map200))
        return {};
    // With 12, 3, 4 selected the name grows with the scale: "12" at 200 000, "12-3" at 100 000,
    // "12-34" at 50 000. At 25 000 quarter 1 gives "12-341", and at 10 000 part 5 gives
    // "12-34-05".
    std::string name = TwoDigits(m_map200);
    if (m_scale < 200000)
        name += "-" + std::to_string(m_map100);
    if (m_scale < 100000)
        name += std::to_string(m_map50);
    if (m_scale == 25000)
        name += std::to_string(m_map25);
    else if (m_scale == 10000)
        name += "-" + TwoDigits(m_map10);
    return name;
}

void TMapsZM::SetMapName(const std::string& name)
{
    // Only the full 1:10 000 form is read, so the scale is fixed before the pieces are parsed.
    m_scale = 10000;
    const std::string_view text(name);
    auto part = [&text](std::size_t from, std::size_t count) {
        // substr throws when the start lies beyond the end; the test turns a missing piece into an
        // empty text, which ToInteger rejects.
        return from < text.size() ? text.substr(from, count) : std::string_view();
    };
    struct Step
    {
        std::size_t from;
        std::size_t count;
        void (TMapsZM::*set)(std::int32_t);
    };
    // "12-34-05" splits into 12, 3, 4 and 05; the characters at positions 2 and 5 are skipped
    // unchecked. The steps go from coarse to fine because each setter tests the level above it.
    const Step steps[] = {{0, 2, &TMapsZM::SetMap200},
                          {3, 1, &TMapsZM::SetMap100},
                          {4, 1, &TMapsZM::SetMap50},
                          {6, 2, &TMapsZM::SetMap10}};
    for (const Step& step : steps)
    {
        int value = 0;
        if (!ToInteger(part(step.from, step.count), value))
        {
            // Levels set before the unreadable piece keep their new values. A readable number out
            // of range shows no message; its setter leaves that level at 0.
            platform::Notify().ShowInformation("Špatné jméno mapy ZM: " + name);
            return;
        }
        (this->*step.set)(value);
    }
}

// --- TInterpretZM ---

bool TInterpretZM::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TMapsZM::StaticClass());
}

bool TInterpretZM::QProcessBefore(TElement* element)
{
    // Compares the class itself, so an instance of a derived class is turned down here although
    // IsItsClass accepts its class.
    return element && &element->ClassType() == &TMapsZM::StaticClass();
}

void TInterpretZM::DoIt()
{
    TDevice* device = GetDevice();
    // The visible model area is fetched once per run and shared by all IsVisible calls made during
    // it.
    m_visible = device && device->GetProjection() ? device->GetProjection()->GetModelView() : TDoubleRect{};
    TInterpret::DoIt();
    m_visible = {};
}

bool TInterpretZM::IsVisible(const TMapsZM::Corners& corners) const
{
    // Compares the box around the sheet with the view. A slanted sheet may pass although only its
    // box reaches into the view, but one that does reach into it is not lost; touching edges count
    // as visible.
    double minX = corners[0].X, maxX = corners[0].X, minY = corners[0].Y, maxY = corners[0].Y;
    for (const TDoubleCoord& corner : corners)
    {
        minX = std::min(minX, corner.X);
        maxX = std::max(maxX, corner.X);
        minY = std::min(minY, corner.Y);
        maxY = std::max(maxY, corner.Y);
    }
    return minX <= m_visible.MaxX && m_visible.MinX <= maxX && minY <= m_visible.MaxY && m_visible.MinY <= maxY;
}

void TInterpretZM::DrawSheet(const TMapsZM::Corners& corners)
{
    TDevice* device = GetDevice();
    // Corners 0, 1, 3, 2 follow the outline; plain index order would draw the diagonals.
    device->MoveTo(corners[0].X, corners[0].Y);
    device->LineTo(corners[1].X, corners[1].Y);
    device->LineTo(corners[3].X, corners[3].Y);
    device->LineTo(corners[2].X, corners[2].Y);
    device->LineTo(corners[0].X, corners[0].Y);
}

// Draws from coarse to fine, selecting each sheet through the element's own setters, so the
// selection it held before is overwritten. Parts lie within their parent's box, so a sheet out of
// view is skipped together with everything below it.
void TInterpretZM::Process(TElement* element)
{
    auto* maps = dynamic_cast<TMapsZM*>(element);
    TDevice* device = GetDevice();
    if (!maps || !device || !device->GetProjection())
        return;
    const double s = device->GetProjection()->GetScale();
    // Each level is drawn only up to 40 times its own scale: 200 000 up to 8 000 000, 100 000
    // below 4 000 000, 50 000 below 2 000 000, 25 000 below 1 000 000 and 10 000 below 400 000.
    // This keeps a distant view from filling up with lines.
    if (s > 8000000)
        return;
    graphics::Pen pen = *device->GetPen();
    pen.style = maps->GetPenStyle();
    pen.color = maps->GetColor();
    pen.mode = graphics::PenMode::pmCopy;
    device->SetPen(pen);
    device->SetPenWidth(maps->GetPenWidth());
    maps->SetMap100(0);
    maps->SetMap50(0);
    maps->SetMap25(0);
    maps->SetMap10(0);
    const int scale = maps->GetScale();
    for (int n = 1; n <= 35; ++n)
    {
        if (!TMapsZM::IsValidMap200(n))
            continue;
        maps->SetMap200(n);
        if (!IsVisible(maps->Corners200()))
            continue;
        DrawSheet(maps->Corners200());
        // Two limits apply: the element's `Scale` names the finest level wanted, and the view
        // scale `s` decides whether that level is shown yet.
        if (scale <= 100000 && s < 4000000)
            for (int q = 1; q <= 4; ++q)
            {
                maps->SetMap100(q);
                if (!IsVisible(maps->Corners100()))
                    continue;
                DrawSheet(maps->Corners100());
                if (scale > 50000 || s >= 2000000)
                    continue;
                for (int q50 = 1; q50 <= 4; ++q50)
                {
                    maps->SetMap50(q50);
                    if (!IsVisible(maps->Corners50()))
                        continue;
                    DrawSheet(maps->Corners50());
                    // Tested for equality, as the 25 000 quarters and the 10 000 parts are
                    // alternative divisions of the same 1:50 000 sheet.
                    if (scale == 25000 && s < 1000000)
                        for (int q25 = 1; q25 <= 4; ++q25)
                        {
                            maps->SetMap25(q25);
                            if (IsVisible(maps->Corners25()))
                                DrawSheet(maps->Corners25());
                        }
                    if (scale == 10000 && s < 400000)
                        for (int a = 1; a <= 25; ++a)
                        {
                            maps->SetMap10(a);
                            if (IsVisible(maps->Corners10()))
                                DrawSheet(maps->Corners10());
                        }
                }
            }
        // The 1:100 000 corners still belong to the sheet just finished, so the level is cleared
        // before the next one is selected.
        maps->SetMap100(0);
    }
}

// --- TZMSpace ---

TMapsZM* TZMSpace::GetMapsZM()
{
    // The remembered sheet system counts only while it is still a child of this space; otherwise
    // it is looked up by name again or created. Even reading the scale or angle can therefore add
    // the child.
    if (TMapsZM* maps = m_maps.Get(); maps && IndexOf(maps) >= 0)
        return maps;
    // The cast gives null if the element is not a TMapsZM, so callers test the result.
    auto* maps = dynamic_cast<TMapsZM*>(FindOrCreateElementName(TMapsZM::StaticClass(), "ZM"));
    m_maps = maps;
    return maps;
}

double TZMSpace::GetScale()
{
    TMapsZM* maps = GetMapsZM();
    return maps ? maps->GetScale() : 0.0;
}

void TZMSpace::SetScale(double scale)
{
    // While a stream is read the sheet system child brings its own scale; making one now would give the space a
    // second child named "ZM" when the stream's child follows.
    if (kernel::IsLoadingModel())
        return;
    const double whole = std::nearbyint(scale);
    // Written as a negated comparison because a comparison with NaN is false, which lets one test
    // catch it along with values too large for the cast below.
    if (!(std::fabs(whole) <= 2147483647.0)) // no 32-bit scale: a NaN or a value out of range is not taken
        return;
    if (TMapsZM* maps = GetMapsZM())
        maps->SetScale(static_cast<std::int32_t>(whole));
}

double TZMSpace::GetAngle()
{
    TMapsZM* maps = GetMapsZM();
    return maps ? maps->GetAngle() : 0.0;
}

double TZMSpace::GetRAngle()
{
    // The same angle with the opposite sign; 0 when there is no sheet system.
    return -GetAngle();
}
