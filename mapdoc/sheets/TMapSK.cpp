/*
 * Models a layout of map sheets numbered by quadrant, column and row, finds sheets in it and draws
 * them. A layout is a tree of quadrant groups, column groups and sheets, which SetNextMap builds
 * one sheet at a time. Before searching, the tree has to be sorted, since the search by numbers
 * turns them into positions, and updated, since the search by point narrows down by the extents of
 * the groups. A sheet carries two geometries: four real corners, used for hits and drawing, and a
 * nominal square in the grid, computed from its numbers. The searches share the actual map, which
 * serves as a shortcut for the next search and is what the interpret highlights.
 */
#include "mapdoc/sheets/TMapSK.h"

#include "device/TDevice.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "kernel/RomanNumeral.h"
#include "kernel/TSortElements.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The texts and the full name are not stored, as they express the same numbers as Quadrant,
// Column, Row and Section. The grid limits are read-only because they are computed from those
// numbers and the Klad_Code.
constexpr kernel::PropInfo kMapSKProperties[] = {
    kernel::Property<&TMap_SK::GetColumn, &TMap_SK::SetColumn>("Column"),
    kernel::Property<&TMap_SK::GetQuadrant, &TMap_SK::SetQuadrant>("Quadrant"),
    kernel::Property<&TMap_SK::GetSection, &TMap_SK::SetSection>("Section"),
    kernel::Property<&TMap_SK::GetRow, &TMap_SK::SetRow>("Row"),
    kernel::Property<&TMap_SK::GetY1, &TMap_SK::SetY1>("Y1"),
    kernel::Property<&TMap_SK::GetX4, &TMap_SK::SetX4>("X4"),
    kernel::Property<&TMap_SK::GetX1, &TMap_SK::SetX1>("X1"),
    kernel::Property<&TMap_SK::GetX3, &TMap_SK::SetX3>("X3"),
    kernel::Property<&TMap_SK::GetY2, &TMap_SK::SetY2>("Y2"),
    kernel::Property<&TMap_SK::GetY3, &TMap_SK::SetY3>("Y3"),
    kernel::Property<&TMap_SK::GetX2, &TMap_SK::SetX2>("X2"),
    kernel::Property<&TMap_SK::GetY4, &TMap_SK::SetY4>("Y4"),
    kernel::Property<&TMap_SK::GetKladCode, &TMap_SK::SetKladCode>("Klad_Code"),
    kernel::Property<&TMap_SK::GetQuadrantText, &TMap_SK::SetQuadrantText>("Quadrant_Text").NotStored(),
    kernel::Property<&TMap_SK::GetColumnText, &TMap_SK::SetColumnText>("Column_Text").NotStored(),
    kernel::Property<&TMap_SK::GetFullName, &TMap_SK::SetFullName>("FullName").NotStored(),
    kernel::ReadOnly<&TMap_SK::GetMinXSK>("MinX_SK"),
    kernel::ReadOnly<&TMap_SK::GetMinYSK>("MinY_SK"),
    kernel::ReadOnly<&TMap_SK::GetMaxXSK>("MaxX_SK"),
    kernel::ReadOnly<&TMap_SK::GetMaxYSK>("MaxY_SK"),
    kernel::WriteOnly<&TMap_SK::SetByGeometry>("ByGeometry"),
};

// The write-only properties act as commands: writing one runs the action of its setter. FindX and
// FindY must therefore be written before FindMapXY or FindMapXY_SK.
constexpr kernel::PropInfo kMapsSKProperties[] = {
    kernel::Property<&TMaps_SK::GetKladCode, &TMaps_SK::SetKladCode>("Klad_Code"),
    kernel::Property<&TMaps_SK::GetActualMap, &TMaps_SK::SetActualMap>("ActualMap").NotStored(),
    kernel::Property<&TMaps_SK::GetSections, &TMaps_SK::SetSections>("Sections"),
    kernel::Property<&TMaps_SK::GetFindX, &TMaps_SK::SetFindX>("FindX"),
    kernel::Property<&TMaps_SK::GetFindY, &TMaps_SK::SetFindY>("FindY"),
    kernel::WriteOnly<&TMaps_SK::SetUpdateAll>("UpdateAll"),
    kernel::WriteOnly<&TMaps_SK::SetSort>("Sort"),
    kernel::WriteOnly<&TMaps_SK::SetNextMap>("NextMap"),
    kernel::WriteOnly<&TMaps_SK::SetFindMapName>("FindMapName"),
    kernel::WriteOnly<&TMaps_SK::SetResetSections>("ResetSections"),
    kernel::WriteOnly<&TMaps_SK::SetFindMapXY>("FindMapXY"),
    kernel::WriteOnly<&TMaps_SK::SetFindMapXY_SK>("FindMapXY_SK"),
};

constexpr kernel::PropInfo kInterpretMapSKProperties[] = {
    kernel::Property<&TInterpretMap_SK::GetShowSections, &TInterpretMap_SK::SetShowSections>("ShowSections"),
    kernel::Property<&TInterpretMap_SK::GetNoSelect, &TInterpretMap_SK::SetNoSelect>("NoSelect"),
    kernel::Property<&TInterpretMap_SK::GetColor, &TInterpretMap_SK::SetColor>("Color"),
    kernel::Property<&TInterpretMap_SK::GetSectionsColor, &TInterpretMap_SK::SetSectionsColor>("SectionsColor"),
};

// The position plus 1 is the quadrant number. The quadrants run anticlockwise from the one where
// both grid coordinates are positive: "VS" is 1 and "VJ" is 4.
constexpr const char* kQuadrantTexts[] = {"VS", "ZS", "ZJ", "VJ"};
constexpr graphics::Color kRed = 0x0000FF;

/// The quadrant of a text's first two characters in upper case, 0 for none.
int QuadrantOfText(std::string_view text)
{
    if (text.size() < 2)
        return 0;
    // Since the rest of the text is ignored, a whole sheet name can be passed: "ZJ-IV-12" gives 3.
    for (int q = 0; q < 4; ++q)
        if (platform::SameAsciiText(text.substr(0, 2), kQuadrantTexts[q]))
            return q + 1;
    return 0;
}

int IntegerOr0(std::string_view text)
{
    int value = 0;
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12a", an empty text and a value too large for an int all
    // give 0, which callers cannot tell from a written 0.
    return error == std::errc() && last == text.data() + text.size() ? value : 0;
}

/// A name's parts: the tokens between "-", blanks around each removed, as far as the reading goes: it stops at
/// the first empty token and after a token that no "-" follows.
std::vector<std::string> NameTokens(std::string_view name, std::vector<bool>& followedByDash)
{
    // "ZS-XII-7-3" gives four tokens with the flags true, true, true, false, while "ZS--7" stops
    // after "ZS". Both vectors grow together, so an index valid in one is valid in the other.
    std::vector<std::string> tokens;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t dash = name.find('-', from);
        const std::string_view raw =
            dash == std::string_view::npos ? name.substr(from) : name.substr(from, dash - from);
        const std::string token(platform::Trim(raw, " "));
        if (token.empty())
            break;
        tokens.push_back(token);
        followedByDash.push_back(dash != std::string_view::npos);
        if (dash == std::string_view::npos)
            break;
        // After a closing "-" this equals the length of the name; substr still accepts that and
        // gives an empty token, which ends the loop.
        from = dash + 1;
    }
    return tokens;
}

TDoubleCoord Along(const TDoubleCoord& a, const TDoubleCoord& b, double t)
{
    // Gives `a` at t = 0 and `b` at t = 1.
    return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

TDoubleCoord Plus(const TDoubleCoord& a, const TDoubleCoord& from, const TDoubleCoord& to, double t)
{
    // Shifts `a` by the fraction t of the vector `from` to `to`, so a step measured on one edge
    // can start from another point.
    return {a.X + t * (to.X - from.X), a.Y + t * (to.Y - from.Y)};
}

/// The first i of 1 … parts for which the point lies strictly left of the line from i/parts of the way from
/// `fromStart` to `fromEnd` to i/parts of the way from `toStart` to `toEnd`; 0 when there is none.
int FirstLineWithPointLeft(int parts, const TDoubleCoord& fromStart, const TDoubleCoord& fromEnd,
                           const TDoubleCoord& toStart, const TDoubleCoord& toEnd, double x, double y)
{
    // Lines are tried in rising order, so the first hit is the strip that holds the point. With 4
    // parts and a point 0.6 of the way across, the lines at 0.25 and 0.5 fail and 0.75 succeeds,
    // giving 3. A point before the start edge also gives 1, so callers must know that it lies
    // inside.
    for (int i = 1; i <= parts; ++i)
    {
        const TDoubleCoord from = Along(fromStart, fromEnd, static_cast<double>(i) / parts);
        const TDoubleCoord to = Along(toStart, toEnd, static_cast<double>(i) / parts);
        if (JeVlevoOdPrimky(from.X, from.Y, to.X, to.Y, x, y))
            return i;
    }
    return 0;
}

TRectEntity* Member(const TEntity& entity, int position)
{
    // Callers pass differences of numbers, which may be negative or too large; both give null, as
    // does a child of another type.
    if (position < 0 || position >= entity.ElementsCount())
        return nullptr;
    return dynamic_cast<TRectEntity*>(entity.Get(position));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMap_SK, TRectEntity, kMapSKProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMaps_SK, TRectEntity, kMapsSKProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretMap_SK, TRectInterpret, kInterpretMapSKProperties);

// --- TMap_SK ---

std::string TMap_SK::GetName() const
{
    // The name has three parts whatever the numbers: quadrant 2, column 12, row 7 give "ZS-XII-7",
    // and a quadrant out of range shows as "?". The section is left to GetFullName, which would
    // add "-3" for section 3.
    return GetQuadrantText() + "-" + GetColumnText() + "-" + std::to_string(m_row);
}

void TMap_SK::SetName(const std::string& name)
{
    // Everything is cleared first, so parts missing from the name end as 0 instead of keeping the
    // former sheet's numbers.
    m_quadrant = m_column = m_row = m_section = 0;
    std::vector<bool> dashes;
    const std::vector<std::string> tokens = NameTokens(name, dashes);
    if (tokens.size() > 0)
        SetQuadrantText(tokens[0]);
    if (tokens.size() > 1)
        SetColumnText(tokens[1]);
    if (tokens.size() > 2)
        m_row = IntegerOr0(tokens[2]);
    if (tokens.size() > 3)
        m_section = IntegerOr0(tokens[3]);
}

std::string TMap_SK::GetQuadrantText() const
{
    return m_quadrant >= 1 && m_quadrant <= 4 ? kQuadrantTexts[m_quadrant - 1] : "?";
}

void TMap_SK::SetQuadrantText(const std::string& text)
{
    m_quadrant = QuadrantOfText(text);
}

std::string TMap_SK::GetColumnText() const
{
    const std::string numeral = kernel::IntegerToRome(m_column);
    return numeral.empty() ? "?" : numeral;
}

void TMap_SK::SetColumnText(const std::string& text)
{
    m_column = kernel::RomeToInteger(text);
}

std::string TMap_SK::GetFullName() const
{
    return m_section > 0 ? GetName() + "-" + std::to_string(m_section) : GetName();
}

TDoubleCoord TMap_SK::Corner(int n) const
{
    // Corner 1 is the north-west one and the numbers go clockwise: 2 north-east, 3 south-east, 4
    // south-west. The calculations with edges rely on this order.
    switch (n)
    {
    case 1:
        return {m_x1, m_y1};
    case 2:
        return {m_x2, m_y2};
    case 3:
        return {m_x3, m_y3};
    default:
        return {m_x4, m_y4};
    }
}

void TMap_SK::SetCorner(int n, const TDoubleCoord& point)
{
    switch (n)
    {
    case 1:
        m_x1 = point.X, m_y1 = point.Y;
        break;
    case 2:
        m_x2 = point.X, m_y2 = point.Y;
        break;
    case 3:
        m_x3 = point.X, m_y3 = point.Y;
        break;
    default:
        m_x4 = point.X, m_y4 = point.Y;
        break;
    }
}

int TMap_SK::BaseRow(int kladCode)
{
    // This is the row whose lower edge lies at grid Y = 0; any code other than 1 and 2 uses 45.
    return kladCode == 1 ? 33 : kladCode == 2 ? 32 : 45;
}

TDoubleCoord TMap_SK::GridXRange() const
{
    // East of the origin the columns count eastwards from 0, west of it westwards.
    if (m_quadrant == 1 || m_quadrant == 4)
        return {(m_column - 1) * kSide, m_column * kSide};
    if (m_quadrant == 2 || m_quadrant == 3)
        return {-m_column * kSide, -(m_column - 1) * kSide};
    return {};
}

double TMap_SK::GetMinXSK() const
{
    return GridXRange().X;
}

double TMap_SK::GetMaxXSK() const
{
    return GridXRange().Y;
}

double TMap_SK::GetMinYSK() const
{
    // Row numbers fall towards the north: with code 1, row 33 starts at 0 and row 30 at 3 sides.
    return (BaseRow(m_kladCode) - m_row) * kSide;
}

double TMap_SK::GetMaxYSK() const
{
    return GetMinYSK() + kSide;
}

void TMap_SK::Update()
{
    // Each corner supplies the one limit where it is the extreme: 4 the smallest X, 3 the smallest
    // Y, 2 the largest X, 1 the largest Y. The extent is stale after a corner changes until this
    // is called.
    SetByDoubleRect({m_x4, m_y3, m_x2, m_y1});
}

void TMap_SK::SetByGeometry(TElement* geometry)
{
    auto* points = dynamic_cast<TPolyElement*>(geometry);
    // Without vertices the former corners are kept.
    if (!points || points->GetCoordsCount() == 0)
        return;
    // Every vertex can win: starting values inside the plane would lose the corners of sheets that lie beyond
    // them (a lowest vertex above 0, a highest one below −5 000 000).
    constexpr double kFar = std::numeric_limits<double>::infinity();
    // Just the coordinate that each corner is compared by needs a start value; the first finite
    // vertex then fills all four corners.
    m_y1 = m_x2 = -kFar;
    m_y3 = m_x4 = kFar;
    for (int i = 0; i < points->GetCoordsCount(); ++i)
    {
        const TDoubleCoord vertex{points->GetX(i), points->GetY(i)};
        // Each corner is the extreme vertex in one direction: (1,10), (10,9), (9,0), (0,1) become
        // corners 1, 2, 3 and 4 in that order. The tests are strict, so among equal extremes the
        // first vertex read stays.
        if (vertex.Y > m_y1)
            SetCorner(1, vertex);
        if (vertex.X > m_x2)
            SetCorner(2, vertex);
        if (vertex.Y < m_y3)
            SetCorner(3, vertex);
        if (vertex.X < m_x4)
            SetCorner(4, vertex);
    }
    Update();
}

bool TMap_SK::IsHitByXY(double x, double y, double)
{
    // The corners are passed as the northern pair and then the southern pair, each from west to
    // east, which is not the ring order used for drawing. The tolerance has no effect.
    return InsideCorns(x, y, TXY{Corner(1), Corner(2), Corner(4), Corner(3)});
}

bool TMap_SK::IsHit(const TCoordinate* coordinate, double tolerance)
{
    return coordinate && IsHitByXY(coordinate->GetX(), coordinate->GetY(), tolerance);
}

bool TMap_SK::ContainsGridPoint(double x, double y) const
{
    // Tests the nominal square from the numbers, not the real corners. All edges count as inside,
    // so a point on a shared edge belongs to both neighbours.
    return GetMinXSK() <= x && x <= GetMaxXSK() && GetMinYSK() <= y && y <= GetMaxYSK();
}

int TMap_SK::ComputeSection(double x, double y)
{
    // Cleared first, so a point that falls in no strip leaves the sheet without a section.
    m_section = 0;
    const TDoubleCoord p1 = Corner(1), p2 = Corner(2), p3 = Corner(3), p4 = Corner(4);
    // Column lines run north across the sheet (left is west), row lines east (left is north).
    const int column = FirstLineWithPointLeft(4, p4, p3, p1, p2, x, y);
    const int row = column == 0 ? 0 : FirstLineWithPointLeft(5, p1, p4, p2, p3, x, y);
    if (row == 0)
        return 0;
    // Sections are numbered from west to east and then southwards, four to a row: column 3 in row
    // 2 is 3 + 4 * 1 = 7, and the range is 1 to 20. CreateSectionSheet reverses this formula.
    m_section = column + 4 * (row - 1);
    return m_section;
}

TMap_SK* TMap_SK::CreateSectionSheet(const TMap_SK& sheet, int a)
{
    if (a < 1 || a > 20)
        return nullptr;
    auto* section = kernel::NewElement<TMap_SK>();
    // The numbers are carried over through the name, which also clears the section, so the section
    // has to be set afterwards.
    section->SetName(sheet.GetName());
    section->m_section = a;
    // Reverses the numbering of ComputeSection with both counts from 0: a = 7 gives c = 2 and r =
    // 1, the third column of the second row.
    const int c = (a - 1) % 4;
    const int r = (a - 1) / 4;
    const TDoubleCoord p1 = sheet.Corner(1), p2 = sheet.Corner(2), p3 = sheet.Corner(3), p4 = sheet.Corner(4);
    // The column strip first, then the row within it.
    const TDoubleCoord q1 = Plus(p1, p1, p2, c / 4.0);
    const TDoubleCoord q2 = Plus(q1, p1, p2, 0.25);
    const TDoubleCoord q4 = Plus(p4, p4, p3, c / 4.0);
    const TDoubleCoord q3 = Plus(q4, p4, p3, 0.25);
    // Rows are measured along the two sides of the strip, so the piece follows a tilted sheet. For
    // a = 7 the strip covers 0.5 to 0.75 of the width, and the piece 0.2 to 0.4 of its height.
    const TDoubleCoord c1 = Plus(q1, q1, q4, r / 5.0);
    const TDoubleCoord c2 = Plus(q2, q2, q3, r / 5.0);
    section->SetCorner(1, c1);
    section->SetCorner(4, Plus(c1, q1, q4, 0.2));
    section->SetCorner(2, c2);
    section->SetCorner(3, Plus(c2, q2, q3, 0.2));
    section->Update();
    return section;
}

// --- TMaps_SK ---

namespace {

/// The child group of `owner` named `name` (without regard to case), created with that name when missing.
TRectEntity* GroupNamed(TEntity& owner, const std::string& name, int index)
{
    // The search ends at the first match, as the loop also tests `group`.
    TRectEntity* group = nullptr;
    for (int i = 0; i < owner.ElementsCount() && !group; ++i)
        if (auto* child = dynamic_cast<TRectEntity*>(owner.Get(i));
            child && platform::SameAsciiText(child->GetName(), name))
            group = child;
    if (!group)
    {
        group = kernel::NewElement<TRectEntity>();
        group->SetName(name);
        owner.AddElement(group);
    }
    // Written for found groups too; FindByNumbers and the sorting read the group's number from
    // here.
    group->SetIndex(index);
    return group;
}

void SortChildren(TEntity& entity, const char* property)
{
    // The sort key is a published property looked up by its name, so renaming that property breaks
    // the sorting.
    auto sorter = kernel::MakeElement<TSortElementsByInteger>();
    sorter->SetPropertyName(property);
    sorter->SetInput(&entity);
    sorter->DoIt();
}

/// Calls `visit` for every sheet with its column group and quadrant group.
template <class Visit> void ForEachSheet(TEntity& layout, Visit visit)
{
    // Follows the three levels of the layout; a child of an unexpected type is passed over at its
    // level.
    for (int q = 0; q < layout.ElementsCount(); ++q)
        if (auto* quadrant = dynamic_cast<TRectEntity*>(layout.Get(q)))
            for (int c = 0; c < quadrant->ElementsCount(); ++c)
                if (auto* column = dynamic_cast<TRectEntity*>(quadrant->Get(c)))
                    for (int s = 0; s < column->ElementsCount(); ++s)
                        if (auto* sheet = dynamic_cast<TMap_SK*>(column->Get(s)))
                            visit(*sheet);
}

} // namespace

void TMaps_SK::SetNextMap(TElement* element)
{
    auto* sheet = dynamic_cast<TMap_SK*>(element);
    if (!sheet)
        return;
    // Groups are created on demand, named by the texts and indexed by the numbers of the sheet, so
    // those must be set before the sheet is added. Neither order nor extents are refreshed here;
    // Sort and UpdateAll do that after the last sheet.
    TRectEntity* quadrant = GroupNamed(*this, sheet->GetQuadrantText(), sheet->GetQuadrant());
    TRectEntity* column = GroupNamed(*quadrant, sheet->GetColumnText(), sheet->GetColumn());
    column->AddElement(sheet);
    // Sheets take the layout's code, so their grid rows are counted from the same base row that
    // FindMapForXY_SK uses.
    sheet->SetKladCode(m_kladCode);
}

void TMaps_SK::SetSort(bool sort)
{
    if (!sort)
        return;
    // Groups are ordered by their index and sheets by their row, the same numbers that
    // FindByNumbers subtracts to get a position.
    SortChildren(*this, "Index");
    for (int q = 0; q < ElementsCount(); ++q)
        if (auto* quadrant = dynamic_cast<TRectEntity*>(Get(q)))
        {
            SortChildren(*quadrant, "Index");
            for (int c = 0; c < quadrant->ElementsCount(); ++c)
                if (auto* column = dynamic_cast<TRectEntity*>(quadrant->Get(c)))
                    SortChildren(*column, "Row");
        }
}

void TMaps_SK::SetUpdateAll(bool)
{
    // Works from the sheets upwards, so that each group is updated after its children and the
    // layout last. The value written does not matter: false updates as well.
    for (int q = 0; q < ElementsCount(); ++q)
    {
        auto* quadrant = dynamic_cast<TRectEntity*>(Get(q));
        if (!quadrant)
            continue;
        for (int c = 0; c < quadrant->ElementsCount(); ++c)
        {
            auto* column = dynamic_cast<TRectEntity*>(quadrant->Get(c));
            if (!column)
                continue;
            for (int s = 0; s < column->ElementsCount(); ++s)
                if (auto* sheet = dynamic_cast<TMap_SK*>(column->Get(s)))
                    sheet->Update();
            column->Update();
        }
        quadrant->Update();
    }
    Update();
}

void TMaps_SK::SetResetSections(bool reset)
{
    if (reset)
        ForEachSheet(*this, [](TMap_SK& sheet) { sheet.SetSection(0); });
}

void TMaps_SK::SetFindMapName(const std::string& name)
{
    FindByName(name);
}

void TMaps_SK::SetFindMapXY(bool find)
{
    if (find)
        FindAtPoint(m_findX, m_findY);
}

void TMaps_SK::SetFindMapXY_SK(bool find)
{
    if (find)
        FindMapForXY_SK(m_findX, m_findY);
}

TMap_SK* TMaps_SK::FindByNumbers(int quadrant, int column, int section, int row)
{
    // When the numbers already match the actual map, just its section is replaced and the groups
    // are not searched.
    if (TMap_SK* actual = m_actualMap.Get();
        actual && actual->GetQuadrant() == quadrant && actual->GetColumn() == column && actual->GetRow() == row)
    {
        actual->SetSection(section);
        return actual;
    }
    // Cleared before the search, so a failed one leaves no actual map behind.
    m_actualMap = nullptr;
    TRectEntity* first = Member(*this, 0);
    // The position is the difference from the first child's number: with columns 3, 4, 5, column 5
    // is at position 2. This needs sorted children whose numbers run without gaps, at all three
    // levels.
    TRectEntity* quadrantGroup = first ? Member(*this, quadrant - first->GetIndex()) : nullptr;
    if (!quadrantGroup)
        return nullptr;
    first = Member(*quadrantGroup, 0);
    TRectEntity* columnGroup = first ? Member(*quadrantGroup, column - first->GetIndex()) : nullptr;
    if (!columnGroup)
        return nullptr;
    auto* firstSheet = dynamic_cast<TMap_SK*>(Member(*columnGroup, 0));
    auto* sheet = firstSheet ? dynamic_cast<TMap_SK*>(Member(*columnGroup, row - firstSheet->GetRow())) : nullptr;
    if (!sheet)
        return nullptr;
    sheet->SetSection(section);
    m_actualMap = sheet;
    return sheet;
}

TMap_SK* TMaps_SK::FindByName(const std::string& name)
{
    // With the actual map cleared, a malformed name leaves none selected, and FindByNumbers goes
    // through the groups.
    m_actualMap = nullptr;
    std::vector<bool> dashes;
    const std::vector<std::string> tokens = NameTokens(name, dashes);
    // Quadrant, column and row are needed, each of the first two followed by "-"; the section is optional.
    if (tokens.size() < 3 || !dashes[0] || !dashes[1])
        return nullptr;
    const int quadrant = QuadrantOfText(name);
    const int column = kernel::RomeToInteger(tokens[1]);
    const int row = IntegerOr0(tokens[2]);
    // Without a fourth part the section becomes 0, which also clears one set on the sheet earlier.
    const int section = tokens.size() > 3 ? IntegerOr0(tokens[3]) : 0;
    return FindByNumbers(quadrant, column, section, row);
}

TMap_SK* TMaps_SK::FindAtPoint(double x, double y)
{
    // Neighbouring points often fall in the same sheet, so the last hit is tried before the tree
    // is searched.
    if (TMap_SK* actual = m_actualMap.Get(); actual && actual->IsHitByXY(x, y))
    {
        // With `Sections` off, the section number of the sheet stays as it was.
        if (m_sections)
            actual->ComputeSection(x, y);
        return actual;
    }
    m_actualMap = nullptr;
    // This extent and those of the groups just rule branches out quickly; they have to be current,
    // or sheets inside them are missed.
    if (!PointIsInside(x, y))
        return nullptr;
    for (int q = 0; q < ElementsCount(); ++q)
    {
        auto* quadrant = dynamic_cast<TRectEntity*>(Get(q));
        if (!quadrant || !quadrant->PointIsInside(x, y))
            continue;
        for (int c = 0; c < quadrant->ElementsCount(); ++c)
        {
            auto* column = dynamic_cast<TRectEntity*>(quadrant->Get(c));
            // Extents of tilted neighbours can overlap, so a column that contains the point may
            // still hold no sheet for it, and the search goes on with the next one. The real
            // corners decide.
            if (!column || !column->PointIsInside(x, y))
                continue;
            for (int s = 0; s < column->ElementsCount(); ++s)
                if (auto* sheet = dynamic_cast<TMap_SK*>(column->Get(s)); sheet && sheet->IsHitByXY(x, y))
                {
                    if (m_sections)
                        sheet->ComputeSection(x, y);
                    m_actualMap = sheet;
                    return sheet;
                }
        }
    }
    return nullptr;
}

TMap_SK* TMaps_SK::FindMapForXY_SK(double x, double y)
{
    // On this shortcut the section is left alone, while a search further down sets it to 0.
    if (TMap_SK* actual = m_actualMap.Get(); actual && actual->ContainsGridPoint(x, y))
        return actual;
    // A coordinate of exactly 0 counts as positive, so the origin belongs to quadrant 1.
    const int quadrant = x >= 0 ? (y >= 0 ? 1 : 4) : (y >= 0 ? 2 : 3);
    const double columns = std::trunc(std::fabs(x) / TMap_SK::kSide);
    const double rows = std::trunc(std::fabs(y) / TMap_SK::kSide);
    // A point far outside every layout has no sheet (and no column or row that fits an integer).
    if (!(columns < 1e6 && rows < 1e6))
    {
        // The negated test also brings NaN coordinates here, as comparisons with NaN are false,
        // and keeps them away from the integer casts below.
        m_actualMap = nullptr;
        return nullptr;
    }
    // Columns count from 1 on both sides of the origin: an x of 2.5 or -2.5 sides truncates to 2
    // and gives column 3.
    const int column = static_cast<int>(columns) + 1;
    const int row = TMap_SK::BaseRow(m_kladCode) - static_cast<int>(rows);
    return FindByNumbers(quadrant, column, 0, row);
}

// --- TInterpretMap_SK ---

bool TInterpretMap_SK::IsItsClass(const kernel::ElementClass& cls)
{
    // Compares the class objects themselves, so a class derived from either of these is not
    // accepted.
    return &cls == &TMaps_SK::StaticClass() || &cls == &TMap_SK::StaticClass();
}

bool TInterpretMap_SK::QProcessBefore(TElement* element)
{
    return element && IsItsClass(element->ClassType());
}

void TInterpretMap_SK::Process(TElement* element)
{
    TDevice* device = GetDevice();
    if (!device || !element)
        return;
    // The layout itself draws nothing but the highlight of its actual map; the outlines come from
    // the calls made for single sheets.
    if (auto* layout = dynamic_cast<TMaps_SK*>(element))
    {
        TMap_SK* actual = layout->GetActualMap();
        if (m_noSelect || !actual)
            return;
        auto area = kernel::MakeElement<TAreaElement>();
        // Corner 1 is repeated to close the ring.
        for (int n : {1, 2, 3, 4, 1})
            area->AddXY(actual->Corner(n).X, actual->Corner(n).Y);
        device->SetBrush({kRed, graphics::BrushStyle::bsSolid});
        // Works on a copy of the current pen and changes just the style, so the polygon is filled
        // without an outline.
        graphics::Pen pen = *device->GetPen();
        pen.style = graphics::PenStyle::psClear;
        device->SetPen(pen);
        device->Polygon(area.get());
        return;
    }
    auto* sheet = dynamic_cast<TMap_SK*>(element);
    if (!sheet || !IsInView(*sheet))
        return;
    const TDoubleCoord p1 = sheet->Corner(1), p2 = sheet->Corner(2), p3 = sheet->Corner(3), p4 = sheet->Corner(4);
    if (m_showSections)
    {
        device->SetPen({m_sectionsColor, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        // Three inner lines make the four columns, and the loop after it draws four lines for the
        // five rows. Both divide the edges as ComputeSection does, so the drawn cells match the
        // section numbers.
        for (int i = 1; i <= 3; ++i)
        {
            const TDoubleCoord from = Along(p1, p2, i / 4.0), to = Along(p4, p3, i / 4.0);
            device->MoveTo(from.X, from.Y);
            device->LineTo(to.X, to.Y);
        }
        for (int j = 1; j <= 4; ++j)
        {
            const TDoubleCoord from = Along(p1, p4, j / 5.0), to = Along(p2, p3, j / 5.0);
            device->MoveTo(from.X, from.Y);
            device->LineTo(to.X, to.Y);
        }
    }
    // The outline is drawn after the section lines, so its colour lies on top where they meet the
    // edge.
    device->SetPen({m_color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->MoveTo(p1.X, p1.Y);
    device->LineTo(p2.X, p2.Y);
    device->LineTo(p3.X, p3.Y);
    device->LineTo(p4.X, p4.Y);
    device->LineTo(p1.X, p1.Y);
}
