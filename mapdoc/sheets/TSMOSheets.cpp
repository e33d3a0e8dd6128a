/*
 * Builds, names, finds and streams the nested map sheets of five scales. Each `GetOrCreate…`
 * method first searches the parent's matrix, then derives the child's rectangle from the parent's
 * own edges, stamps its column and row, and files it. The extent has to be set before filing,
 * because the matrix chooses the place by the sheet's centre, and later searches compare the
 * stamped `Col` and `Row`, not coordinates. Neighbour look-ups go through the `TSMO` index
 * instead, which is why they need the sheet to have one.
 */
#include "mapdoc/sheets/TSMOSheets.h"

#include "graphics/TRectangle.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "mapdoc/sheets/TSMO.h"

#include <string>

namespace {

constexpr kernel::PropInfo kSMO2Properties[] = {
    kernel::Property<&TSMO_2::GetCol, &TSMO_2::SetCol>("Col"),
    kernel::Property<&TSMO_2::GetRow, &TSMO_2::SetRow>("Row"),
};

// Nothing is stored behind these two: each read runs the getter, which builds another copy of the
// sheet with its detail.
constexpr kernel::PropInfo kSMO50Properties[] = {
    kernel::ReadOnly<&TSMO_50::GetSelfCopyWithDetail10>("SelfCopyWithDetail10"),
    kernel::ReadOnly<&TSMO_50::GetSelfCopyWithDetail25>("SelfCopyWithDetail25"),
};

std::string ColRow(int c, int r)
{
    return std::to_string(c) + "-" + std::to_string(r);
}

/// Sets a new sheet's extent, column, row and abbreviation.
void Place(TSMO_2& sheet, double minX, double minY, double maxX, double maxY, int c, int r, const std::string& zkratka)
{
    sheet.SetByDoubleRect({minX, minY, maxX, maxY});
    sheet.SetCol(c);
    sheet.SetRow(r);
    sheet.SetZkratka(zkratka);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSMO_2, TMapSpace, kSMO2Properties);
QUORDA_DEFINE_ELEMENT_CLASS(TSMO_5, TSMO_2);
QUORDA_DEFINE_ELEMENT_CLASS(TSMO_10, TSMO_5);
QUORDA_DEFINE_ELEMENT_CLASS(TSMO_25, TSMO_5);
QUORDA_DEFINE_ELEMENT_CLASS(TSMO_50, TSMO_10, kSMO50Properties);

// --- TSMO_2 ---

double TSMO_2::GetScale()
{
    return 2000;
}

// `GetScale()` is virtual, so this one body steps by the right sheet size for the larger sheets
// that inherit it. Positive dy is north and positive dx is east.
TMapSpace* TSMO_2::NeighbourAt(int dx, int dy)
{
    TSMO* index = GetSMO();
    if (!index)
        return nullptr;
    const TSMO::SheetSize size = TSMO::SizeOf(GetScale());
    return index->SheetAtScale(GetScale(), GetCenterX() + dx * size.width, GetCenterY() + dy * size.height);
}

std::string TSMO_2::NeighbourNameAt(int dx, int dy, bool full)
{
    TSMO* index = GetSMO();
    // Without an index, only the full name at 1:50 000 gets the `kNoSheet` text; short names and
    // the other scales give an empty string.
    if (!index)
        return full && GetScale() == 50000 ? TSMO::kNoSheet : std::string();
    const TSMO::SheetSize size = TSMO::SizeOf(GetScale());
    return index->NameAtScale(GetScale(), GetCenterX() + dx * size.width, GetCenterY() + dy * size.height, full);
}

TMapSpace* TSMO_2::GetTopMS()
{
    return NeighbourAt(0, 1);
}

TMapSpace* TSMO_2::GetBottomMS()
{
    return NeighbourAt(0, -1);
}

TMapSpace* TSMO_2::GetLeftMS()
{
    return NeighbourAt(-1, 0);
}

TMapSpace* TSMO_2::GetRightMS()
{
    return NeighbourAt(1, 0);
}

std::string TSMO_2::GetTopMSName()
{
    return NeighbourNameAt(0, 1, false);
}

std::string TSMO_2::GetBottomMSName()
{
    return NeighbourNameAt(0, -1, false);
}

std::string TSMO_2::GetLeftMSName()
{
    return NeighbourNameAt(-1, 0, false);
}

std::string TSMO_2::GetRightMSName()
{
    return NeighbourNameAt(1, 0, false);
}

std::string TSMO_2::GetTopMSFullName()
{
    return NeighbourNameAt(0, 1, true);
}

std::string TSMO_2::GetBottomMSFullName()
{
    return NeighbourNameAt(0, -1, true);
}

std::string TSMO_2::GetLeftMSFullName()
{
    return NeighbourNameAt(-1, 0, true);
}

std::string TSMO_2::GetRightMSFullName()
{
    return NeighbourNameAt(1, 0, true);
}

// Sheet 3 of the 1:5 000 sheet 7-3 reads "7-3 / 3".
std::string TSMO_2::GetColRowText()
{
    auto* parent = FindClassInOwners<TSMO_5>();
    return parent ? parent->GetColRowText() + " / " + std::to_string(GetCislo()) : std::string();
}

TSMO_2* TSMO_2::NewSheetCopy()
{
    auto* copy = dynamic_cast<TSMO_2*>(NewCopy());
    if (copy)
    {
        // These two fields belong to this class and are carried over here; `NewCopy` is asked only
        // for an object that is a `TSMO_2`, and the result is null otherwise.
        copy->m_col = m_col;
        copy->m_row = m_row;
    }
    return copy;
}

void TSMO_2::Save(kernel::ComponentWriter& writer)
{
    TMapSpace::Save(writer);
    writer.WriteRawInt32(m_col);
    writer.WriteRawInt32(m_row);
}

void TSMO_2::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    // The reads must mirror the order in `Save`: the map space's part, then `Col`, then `Row`.
    TMapSpace::Load(reader, elements);
    m_col = reader.ReadRawInt32();
    m_row = reader.ReadRawInt32();
}

// --- TSMO_5 ---

double TSMO_5::GetScale()
{
    return 5000;
}

TSMO_2* TSMO_5::CreateSMO2()
{
    return kernel::NewElement<TSMO_2>();
}

std::string TSMO_5::GetColRowText()
{
    return ColRow(GetCol(), GetRow());
}

TSMO_2* TSMO_5::FindInMatrix(int c, int r)
{
    // This test also keeps a search from changing the tree: `ColumnCount` and `GetColumn` go
    // through `GetMatrix`, which creates a matrix when there is none.
    if (HasNoSubSpaces())
        return nullptr;
    for (int i = 0; i < ColumnCount(); ++i)
    {
        TSpaces* column = GetColumn(i);
        if (!column || column->ElementsCount() == 0)
            continue;
        auto* first = dynamic_cast<TSMO_2*>(column->GetSpace(0));
        if (!first || first->GetCol() != c)
            continue;
        for (int s = 0; s < column->ElementsCount(); ++s)
            if (auto* sheet = dynamic_cast<TSMO_2*>(column->GetSpace(s));
                sheet && sheet->GetCol() == c && sheet->GetRow() == r)
                return sheet;
    }
    return nullptr;
}

TSMO_2* TSMO_5::FindSMO2(int c, int r)
{
    return FindInMatrix(c, r);
}

// Column 1 is the western half and row 1 the southern, so their north-east corner moves 1 250 m
// west or 1 000 m south of the parent's. For c = 1, r = 0 the sheet takes the north-west quarter
// and number 1.
TSMO_2* TSMO_5::GetOrCreateSMO2(int c, int r)
{
    if (TSMO_2* existing = FindSMO2(c, r))
        return existing;
    TSMO_2* sheet = CreateSMO2();
    const double maxX = c == 1 ? GetMaxX() - 1250 : GetMaxX();
    const double maxY = r == 1 ? GetMaxY() - 1000 : GetMaxY();
    Place(*sheet, maxX - 1250, maxY - 1000, maxX, maxY, c, r, GetZkratka());
    // 1 north-west, 2 north-east, 3 south-west, 4 south-east (columns count westwards).
    sheet->SetCislo(r == 0 ? (c == 1 ? 1 : 2) : (c == 1 ? 3 : 4));
    sheet->SetName(GetName() + " / " + std::to_string(sheet->GetCislo()));
    AddSpace(sheet);
    return sheet;
}

void TSMO_5::CreateDetail()
{
    GetOrCreateSMO2(0, 0);
    GetOrCreateSMO2(0, 1);
    GetOrCreateSMO2(1, 0);
    GetOrCreateSMO2(1, 1);
}

TMapSpace* TSMO_5::GetSelfCopyWithDetail()
{
    TSMO_2* copy = NewSheetCopy();
    if (!copy)
        return nullptr;
    copy->CreateDetail();
    // Blanked only after the detail exists, since `GetOrCreateSMO2` builds each child's name from
    // this sheet's name.
    copy->SetName(" ");
    return copy;
}

void TSMO_5::Save(kernel::ComponentWriter& writer)
{
    TSMO_2::Save(writer);
    writer.WriteRawInt32(GetCol());
    writer.WriteRawInt32(GetRow());
}

void TSMO_5::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    // The base has already read one pair; the second must be consumed as well or whatever follows
    // in the stream would be read 8 bytes too early. The second pair is the one that stays.
    TSMO_2::Load(reader, elements);
    SetCol(reader.ReadRawInt32());
    SetRow(reader.ReadRawInt32());
}

// --- TSMO_10 ---

double TSMO_10::GetScale()
{
    return 10000;
}

TSMO_5* TSMO_10::CreateSMO5()
{
    return kernel::NewElement<TSMO_5>();
}

TSMO_5* TSMO_10::FindSMO5(int c, int r)
{
    return dynamic_cast<TSMO_5*>(FindInMatrix(c, r));
}

// c and r count across the whole 1:50 000 sheet, so only their parity matters here: 7-2 is the
// north-west quarter of sheet 6-2, 6-3 its south-east one.
TSMO_5* TSMO_10::GetOrCreateSMO5(int c, int r)
{
    if (TSMO_5* existing = FindSMO5(c, r))
        return existing;
    TSMO_5* sheet = CreateSMO5();
    const double maxX = c % 2 != 0 ? GetMaxX() - 2500 : GetMaxX();
    const double maxY = r % 2 != 0 ? GetMaxY() - 2000 : GetMaxY();
    Place(*sheet, maxX - 2500, maxY - 2000, maxX, maxY, c, r, GetZkratka());
    sheet->SetName(GetZkratka() + " " + ColRow(c, r));
    AddSpace(sheet);
    return sheet;
}

// Starts from the sheet's own `Col` and `Row`, the north-east corner: sheet 6-2 gets 6-2, 6-3, 7-2
// and 7-3.
void TSMO_10::CreateDetail()
{
    for (int c = GetCol(); c <= GetCol() + 1; ++c)
        for (int r = GetRow(); r <= GetRow() + 1; ++r)
            GetOrCreateSMO5(c, r);
}

// --- TSMO_25 ---

double TSMO_25::GetScale()
{
    return 25000;
}

std::string TSMO_25::GetColRowText()
{
    return "25-" + std::to_string(GetCislo());
}

void TSMO_25::CollectSMO5()
{
    TSMO* index = GetSMO();
    if (!index)
        return;
    // The corner itself lies on the edge shared with neighbouring sheets; 10 m inside, the point
    // belongs to one sheet only.
    TSMO_50* sheet = index->SMO50At(GetMinX() + 10, GetMinY() + 10);
    if (!sheet)
        return;
    // Collected one 1:5 000 sheet at a time because the quarter's edge at 12 500 m cuts through
    // the middle 5 000 m wide sheets of 1:10 000. A quarter with `Col` 5 and `Row` 0 takes columns
    // 5 to 9 and rows 0 to 4. The `IndexOf` test keeps a repeated call from adding a sheet twice.
    for (int c = GetCol(); c <= GetCol() + 4; ++c)
        for (int r = GetRow(); r <= GetRow() + 4; ++r)
            if (TSMO_5* found = sheet->FindSMO5(c, r); found && IndexOf(found) < 0)
                AddElement(found);
}

TMapSpace* TSMO_25::GetSelfCopyWithDetail()
{
    auto* copy = dynamic_cast<TSMO_25*>(NewSheetCopy());
    if (!copy)
        return nullptr;
    if (TSMO* index = GetSMO())
        index->AddElement(copy);
    copy->CollectSMO5();
    copy->SetName(" ");
    return copy;
}

// --- TSMO_50 ---

double TSMO_50::GetScale()
{
    return 50000;
}

std::string TSMO_50::GetColRowText()
{
    return {};
}

TSMO_10* TSMO_50::CreateSMO10()
{
    return kernel::NewElement<TSMO_10>();
}

TSMO_25* TSMO_50::CreateSMO25()
{
    return kernel::NewElement<TSMO_25>();
}

TSMO_10* TSMO_50::FindSMO10(int c, int r)
{
    // Sheets of 1:10 000 carry even numbers, so the request is rounded down: 7, 3 looks for 6-2.
    return dynamic_cast<TSMO_10*>(FindInMatrix(c - c % 2, r - r % 2));
}

// Goes down two levels, as the matrix here holds 1:10 000 sheets. It hides the non-virtual method
// of `TSMO_10`, so a call through a `TSMO_10` pointer would search this matrix directly.
TSMO_5* TSMO_50::FindSMO5(int c, int r)
{
    TSMO_10* sheet = FindSMO10(c, r);
    return sheet ? sheet->FindSMO5(c, r) : nullptr;
}

TSMO_10* TSMO_50::GetOrCreateSMO10(int c, int r)
{
    if (TSMO_10* existing = FindSMO10(c, r))
        return existing;
    TSMO_10* sheet = CreateSMO10();
    // The integer division is intended: columns 6 and 7 both give 3, so the east edge lies 15 000
    // m west of the parent's.
    const double maxX = GetMaxX() - (c / 2) * 5000.0;
    const double maxY = GetMaxY() - (r / 2) * 4000.0;
    Place(*sheet, maxX - 5000, maxY - 4000, maxX, maxY, c, r, GetZkratka());
    sheet->SetName(GetZkratka() + " " + ColRow(c, r));
    AddSpace(sheet);
    return sheet;
}

// The 100 calls make 25 sheets: ascending order reaches the even pair of each block first, and the
// other three pairs then find that sheet.
void TSMO_50::CreateDetail10()
{
    for (int c = 0; c <= 9; ++c)
        for (int r = 0; r <= 9; ++r)
            GetOrCreateSMO10(c, r);
}

// The split falls between 4 and 5 because five columns of 2 500 m make half the width. For
// example, 7, 3 gives 1 and 7, 7 gives 3.
int TSMO_50::QuadrantOf(int c, int r)
{
    if (c > 4 && r < 5)
        return 1;
    if (c < 5 && r < 5)
        return 2;
    if (c < 5)
        return 4;
    return 3;
}

TSMO_25* TSMO_50::FindSMO25(int c, int r)
{
    const int quarter = QuadrantOf(c, r);
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* sheet = dynamic_cast<TSMO_25*>(Get(i)); sheet && sheet->GetCislo() == quarter)
            return sheet;
    return nullptr;
}

// Does not look for an existing quarter; `CreateDetail25` does that before calling. Quarter 3
// covers the south-west 12 500 m by 10 000 m with `Col` 5 and `Row` 5, the numbers of its
// north-east 1:5 000 sheet. The new quarter is not filled with 1:5 000 sheets here.
TSMO_25* TSMO_50::CreateSMO25Quarter(int q)
{
    if (q < 1 || q > 4)
        return nullptr;
    const double w = GetMinX();
    const double e = GetMaxX();
    const double s = GetMinY();
    const double n = GetMaxY();
    const bool west = q == 1 || q == 3;
    const bool north = q == 1 || q == 2;
    TSMO_25* quarter = CreateSMO25();
    Place(*quarter, west ? w : w + 12500, north ? s + 10000 : s, west ? w + 12500 : e, north ? n : s + 10000,
          west ? 5 : 0, north ? 0 : 5, GetZkratka());
    quarter->SetCislo(q);
    quarter->SetName(GetZkratka() + "25-" + std::to_string(q));
    if (ElementsCount() == 0)
        AddElement(quarter);
    else
        InsertElement(0, quarter);
    return quarter;
}

void TSMO_50::CreateDetail25()
{
    for (int q = 1; q <= 4; ++q)
    {
        bool present = false;
        for (int i = 0; i < ElementsCount() && !present; ++i)
            if (auto* sheet = dynamic_cast<TSMO_25*>(Get(i)); sheet && sheet->GetCislo() == q)
                present = true;
        if (!present)
            CreateSMO25Quarter(q);
    }
}

void TSMO_50::CreateDetail()
{
    CreateDetail10();
    CreateDetail25();
}

// Calling through the member pointer still dispatches virtually, so a derived class's override of
// the detail method is the one that runs on the copy.
TSMO_50* TSMO_50::CopyWith(void (TSMO_50::*detail)())
{
    auto* copy = dynamic_cast<TSMO_50*>(NewSheetCopy());
    if (!copy)
        return nullptr;
    (copy->*detail)();
    copy->SetName(" ");
    return copy;
}

TSMO_50* TSMO_50::GetSelfCopyWithDetail10()
{
    return CopyWith(&TSMO_50::CreateDetail10);
}

TSMO_50* TSMO_50::GetSelfCopyWithDetail25()
{
    return CopyWith(&TSMO_50::CreateDetail25);
}
