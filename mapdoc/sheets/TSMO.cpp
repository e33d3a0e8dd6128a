/*
 * Turns lists of 1:50 000 sheets into a searchable index, answers sheet and name questions for a
 * model point, creates finer sheets where an entity lies, and draws the sheets. List lines pass
 * through AddSMO50ByLine into the matrix. Names from 1:25 000 down are worked out by Locate's
 * arithmetic inside the 1:50 000 sheet, so they need no finer sheet objects, while the object
 * look-ups search the tree. Create has to run before a list is loaded, because it fetches the
 * coordinate system that places the sheets. The drawing class at the end keeps no state of its own
 * here and works from each sheet's extent, class and name.
 */
#include "mapdoc/sheets/TSMO.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TWCS.h"
#include "graphics/TWCSWorld.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TWorld.h"
#include "kernel/TextFileLines.h"
#include "mapdoc/sheets/SheetListReader.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each entry ties a text name to a setter and offers no getter: assigning the property carries out
// the load or the creation at once.
constexpr kernel::PropInfo kSMOProperties[] = {
    kernel::WriteOnly<&TSMO::SetSMO50ByScript>("SMO50ByScript"),
    kernel::WriteOnly<&TSMO::SetAutoCreate50>("AutoCreate50"),
    kernel::WriteOnly<&TSMO::SetCreate10DetailByEntity>("Create10DetailByEntity"),
    kernel::WriteOnly<&TSMO::SetCreate5DetailByEntity>("Create5DetailByEntity"),
};

/// A whole number of metres: halves go to the even neighbour.
long long Nearest(double value)
{
    // nearbyint follows the current rounding mode, which is half-to-even unless the program
    // changes it. The result is an integer so that the callers' divisions drop the remainder and
    // yield a column, row or half.
    return static_cast<long long>(std::nearbyint(value));
}

std::string ColRow(int c, int r)
{
    return std::to_string(c) + "-" + std::to_string(r);
}

/// Writes a whole number at `out` and returns the end; the single digits of sheet columns and rows directly.
char* WriteNumber(char* out, int value)
{
    if (value >= 0 && value <= 9)
    {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    // Eleven characters hold the longest 32-bit value, -2147483648. The caller must provide that
    // room, and no terminating zero is written.
    return std::to_chars(out, out + 11, value).ptr;
}

/// Copies a text to `out` and returns the end. Abbreviations and separators have a few characters: those are
/// copied one by one, which costs less than a call of the library's copy.
char* WriteText(char* out, std::string_view text)
{
    // The cases fall through from the last character to the first, so a text of three characters
    // enters at case 3 and copies indexes 2, 1 and 0. An empty text returns `out` unchanged.
    switch (text.size())
    {
    case 4:
        out[3] = text[3];
        [[fallthrough]];
    case 3:
        out[2] = text[2];
        [[fallthrough]];
    case 2:
        out[1] = text[1];
        [[fallthrough]];
    case 1:
        out[0] = text[0];
        [[fallthrough]];
    case 0:
        return out + text.size();
    default:
        return std::copy(text.begin(), text.end(), out);
    }
}

/// `prefix`, `separator` and the column-row text "c-r" as one text: names are asked for point after point, and
/// joining the pieces as separate texts costs more than finding the sheet. A name that fits the buffer (every
/// abbreviation does) is written there and becomes the text in one copy.
std::string NameWithColRow(std::string_view prefix, std::string_view separator, int c, int r)
{
    constexpr std::size_t kNumbers = 2 * 11 + 1; // two numbers of at most 11 characters and the "-"
    char buffer[64];
    if (prefix.size() + separator.size() + kNumbers > sizeof buffer)
        return std::string(prefix) + std::string(separator) + ColRow(c, r);
    // The check above leaves prefix and separator at most 41 of the 64 characters, so the writers
    // below need no checks of their own. "ABCD", " ", 3 and 7 become "ABCD 3-7".
    char* out = WriteText(buffer, prefix);
    out = WriteText(out, separator);
    out = WriteNumber(out, c);
    *out++ = '-';
    out = WriteNumber(out, r);
    return std::string(buffer, out);
}

// Compares extents, not shapes: a slanting line touches every sheet that its bounding rectangle
// reaches.
bool Touches(const TRectEntity& sheet, const TRectEntity& entity)
{
    return sheet.IsOverRegion(entity.GetMinX(), entity.GetMinY(), entity.GetMaxX(), entity.GetMaxY());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSMO, TSMO_50, kSMOProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSMO_Interpret, TRectInterpret);

void TSMO::Create()
{
    TSMO_50::Create();
    // In a world of another class, or with no world, the cast gives null and `m_wcs` stays as it
    // was; AddSMO50ByLine works without a system too.
    if (auto* world = dynamic_cast<TWCSWorld*>(World))
        m_wcs = world->GetIDWCS(1);
}

TElement* TSMO::CreateEnvelope()
{
    return this;
}

TSMO_50* TSMO::CreateSMO50()
{
    return kernel::NewElement<TSMO_50>();
}

void TSMO::AddSMO50(TSMO_50* sheet)
{
    AddSpace(sheet);
}

// Goes through the virtual AddSMO50, so an override of that method governs this way of adding as
// well.
void TSMO::AppendSMO50(TSMO_50* sheet)
{
    AddSMO50(sheet);
}

// Without a coordinate system, a = 30 and b = 50 give y1 = 750 000 and x1 = 1 000 000, hence an
// extent from (-775 000, -1 020 000) to (-750 000, -1 000 000).
void TSMO::AddSMO50ByLine(int a, int b, const std::string& zkratka, const std::string& name)
{
    const double y1 = 25000.0 * a;
    const double x1 = 20000.0 * b;
    // The S-JTSK corners (Y, X) in model coordinates; without the world's system the model holds them negated.
    double mx1 = -y1, my1 = -x1, mx2 = -(y1 + 25000), my2 = -(x1 + 20000), z = 0;
    if (TWCS* wcs = m_wcs.Get())
    {
        wcs->GiveICS(y1, x1, 0, mx1, my1, z);
        wcs->GiveICS(y1 + 25000, x1 + 20000, 0, mx2, my2, z);
    }
    TSMO_50* sheet = CreateSMO50();
    // Negation swaps the order of the two corners and a coordinate system may do so as well, so
    // the smaller and larger values are picked here instead of being assumed.
    sheet->SetByDoubleRect({std::min(mx1, mx2), std::min(my1, my2), std::max(mx1, mx2), std::max(my1, my2)});
    sheet->SetName(name);
    sheet->SetZkratka(zkratka);
    AddSMO50(sheet);
}

void TSMO::LoadSMO50List(const std::string& fileName)
{
    // The whole text is read before any sheet is made, so a failure to read it leaves the index
    // unchanged.
    const std::string text = sheets::ReadSheetListText(fileName);
    std::vector<sheets::SheetListLine> lines;
    try
    {
        sheets::ParseSheetList(text, fileName, lines);
    }
    catch (const sheets::EBadSheetLine&)
    {
        // The sheets of the lines before the bad one are kept.
        for (const sheets::SheetListLine& line : lines)
            AddSMO50ByLine(line.a, line.b, line.zkratka, line.name);
        // Passed on after the good lines are filed, so the caller still learns of the bad line.
        // `lines` is declared outside the try block so that it outlives the failed parse.
        throw;
    }
    for (const sheets::SheetListLine& line : lines)
        AddSMO50ByLine(line.a, line.b, line.zkratka, line.name);
}

void TSMO::SetSMO50ByScript(const std::string& fileName)
{
    LoadSMO50List(fileName);
}

void TSMO::SetAutoCreate50(bool create)
{
    if (create)
        LoadSMO50List(kernel::GetAbsolutePath("MAPLSMO.TXT"));
}

// Columns are counted westwards from the east edge and rows southwards from the north edge. With
// the east edge at -750 000 and x = -753 800, 3 800 / 2 500 gives d = 1; with the north edge at -1
// 000 000 and y = -1 005 300, 5 300 / 2 000 gives f = 2. Outside every sheet `sheet` is null and
// the other fields stay zero, so callers test it first.
TSMO::Position TSMO::Locate(double x, double y)
{
    Position at;
    at.sheet = SMO50At(x, y);
    if (!at.sheet)
        return at;
    // One read of the extent for both edges: names are asked for point after point.
    const TRectangle* extent = at.sheet->GetRect();
    at.east = extent->GetMaxX();
    at.north = extent->GetMaxY();
    at.x = x;
    at.y = y;
    // A point less than half a metre inside the west or south edge rounds onto the edge; it still belongs to the
    // last column or row, not to a tenth that does not exist.
    at.d = static_cast<int>(std::min<long long>(Nearest(at.east - x) / 2500, 9));
    // A distance of 19 999.7 rounds to 20 000 and would give row 10; the cap keeps it at 9.
    at.f = static_cast<int>(std::min<long long>(Nearest(at.north - y) / 2000, 9));
    return at;
}

// Works on what is left after the 1:5 000 column and row are taken off, and numbers the quarters 1
// north-west, 2 north-east, 3 south-west, 4 south-east. For 3 800 west and 5 300 south of the
// corner, d = 1 and f = 2 leave 1 300 each way; h and m are both 1, so the quarter is 3.
int TSMO::Position::k() const
{
    const long long h = Nearest(east - 2500.0 * d - x) / 1250;
    const long long m = Nearest(north - 2000.0 * f - y) / 1000;
    // Tested against zero rather than one because h and m can reach 2: at 24 999.7 from the east
    // edge d is capped at 9, and the remaining 2 499.7 rounds to 2 500, which divided by 1 250 is
    // 2.
    return h != 0 ? (m == 0 ? 1 : 3) : (m == 0 ? 2 : 4);
}

int TSMO::Position::q() const
{
    return QuadrantOf(d, f);
}

TSMO_50* TSMO::SMO50At(double x, double y)
{
    // The element model's class test, not the language's cast: this runs once per name asked for.
    TSpaceTree* space = FindSpaceAt(x, y);
    return space && space->Is<TSMO_50>() ? static_cast<TSMO_50*>(space) : nullptr;
}

// The quarter is sought through the 1:5 000 column and row of the point, not by a search of the
// tree at a depth.
TSMO_25* TSMO::SMO25At(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? at.sheet->FindSMO25(at.d, at.f) : nullptr;
}

// Depth 2 counts from the index: the 1:50 000 sheets are the first level, the 1:10 000 sheets the
// second and the 1:5 000 sheets the third. Where the detail has not been created the answer is
// null, although SMO10NameAt still gives a name.
TSMO_10* TSMO::SMO10At(double x, double y)
{
    // The class test of the element model, as SMO50At: the language's cast across libraries compares type names.
    TSpaceTree* space = FindSpaceAtDepth(this, 2, x, y);
    return space && space->Is<TSMO_10>() ? static_cast<TSMO_10*>(space) : nullptr;
}

TSMO_5* TSMO::SMO5At(double x, double y)
{
    TSpaceTree* space = FindSpaceAtDepth(this, 3, x, y);
    return space && space->Is<TSMO_5>() ? static_cast<TSMO_5*>(space) : nullptr;
}

TSMO_2* TSMO::SMO2At(double, double)
{
    return nullptr;
}

std::string TSMO::SMO50NameAt(double x, double y)
{
    const TSMO_50* sheet = SMO50At(x, y);
    return sheet ? sheet->GetName() : std::string();
}

// The quarter number follows "25-" with no blank before it, as in "ABCD25-3", unlike the names of
// the larger scales.
std::string TSMO::SMO25NameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? at.sheet->GetZkratka() + "25-" + std::to_string(at.q()) : std::string();
}

// A 1:10 000 sheet covers two by two 1:5 000 sheets and bears the even column and row of the
// group: d = 3 and f = 7 give "ABCD 2-6", where SMO5NameAt gives "ABCD 3-7".
std::string TSMO::SMO10NameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? NameWithColRow(at.sheet->GetZkratka(), " ", at.evenD(), at.evenF()) : std::string();
}

std::string TSMO::SMO5NameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? NameWithColRow(at.sheet->GetZkratka(), " ", at.d, at.f) : std::string();
}

// The 1:5 000 name with the quarter after a slash, such as "ABCD 1-2 / 3".
std::string TSMO::SMO2NameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? at.sheet->GetZkratka() + " " + ColRow(at.d, at.f) + " / " + std::to_string(at.k())
                    : std::string();
}

std::string TSMO::SMO50FullNameAt(double x, double y)
{
    // A standard exception from the look-up or the name is answered like a missing sheet. The
    // other name look-ups let exceptions through.
    try
    {
        TSMO_50* sheet = SMO50At(x, y);
        return sheet ? sheet->GetFullName() : std::string(kNoSheet);
    }
    catch (const std::exception&)
    {
        return kNoSheet;
    }
}

// The full names of the finer scales keep the layout of the short ones, but put two blanks before
// the column and row where the short names have one.
std::string TSMO::SMO25FullNameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? at.sheet->GetFullName() + "25-" + std::to_string(at.q()) : std::string();
}

std::string TSMO::SMO10FullNameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? NameWithColRow(at.sheet->GetFullName(), "  ", at.evenD(), at.evenF()) : std::string();
}

std::string TSMO::SMO5FullNameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? NameWithColRow(at.sheet->GetFullName(), "  ", at.d, at.f) : std::string();
}

std::string TSMO::SMO2FullNameAt(double x, double y)
{
    const Position at = Locate(x, y);
    return at.sheet ? at.sheet->GetFullName() + "  " + ColRow(at.d, at.f) + " / " + std::to_string(at.k())
                    : std::string();
}

void TSMO::GetNamesAt(double x, double y, std::string& name50, std::string& quarter, std::string& name5,
                      std::string& name10, std::string& suffix2)
{
    name50 = name5 = name10 = suffix2 = " ";
    // One Locate serves all five texts, so they describe the same sheet and the same rounding of
    // the point.
    const Position at = Locate(x, y);
    if (!at.sheet)
        return;
    name50 = at.sheet->GetName();
    name5 = NameWithColRow(at.sheet->GetZkratka(), " ", at.d, at.f);
    name10 = NameWithColRow(at.sheet->GetZkratka(), " ", at.evenD(), at.evenF());
    suffix2 = " / " + std::to_string(at.k());
    quarter = std::to_string(at.q());
}

// Scales are compared exactly, so 5000.5 gets zeros. A 1:25 000 sheet is five 1:5 000 columns
// wide, so its edge runs through the middle of the 1:10 000 sheets of columns 4 and 5.
TSMO::SheetSize TSMO::SizeOf(double scale)
{
    if (scale == 2000)
        return {1250, 1000};
    if (scale == 5000)
        return {2500, 2000};
    if (scale == 10000)
        return {5000, 4000};
    if (scale == 25000)
        return {12500, 10000};
    if (scale == 50000)
        return {25000, 20000};
    return {};
}

// A null answer can mean an unsupported scale, a point outside the sheets or a sheet not created
// yet. At 1:2 000 it is null while NameAtScale still answers a name.
TMapSpace* TSMO::SheetAtScale(double scale, double x, double y)
{
    if (scale == 5000)
        return SMO5At(x, y);
    if (scale == 10000)
        return SMO10At(x, y);
    if (scale == 25000)
        return SMO25At(x, y);
    if (scale == 50000)
        return SMO50At(x, y);
    return nullptr;
}

std::string TSMO::NameAtScale(double scale, double x, double y, bool full)
{
    if (scale == 2000)
        return full ? SMO2FullNameAt(x, y) : SMO2NameAt(x, y);
    if (scale == 5000)
        return full ? SMO5FullNameAt(x, y) : SMO5NameAt(x, y);
    if (scale == 10000)
        return full ? SMO10FullNameAt(x, y) : SMO10NameAt(x, y);
    if (scale == 25000)
        return full ? SMO25FullNameAt(x, y) : SMO25NameAt(x, y);
    if (scale == 50000)
        return full ? SMO50FullNameAt(x, y) : SMO50NameAt(x, y);
    return {};
}

// Searches the index's own columns and does not descend into the sheets. Empty columns and spaces
// of another class are passed over, and null means that no abbreviation matched.
TSMO_50* TSMO::FindSMO50ByZkratka(const std::string& zkratka)
{
    if (HasNoSubSpaces())
        return nullptr;
    for (int c = 0; c < ColumnCount(); ++c)
        if (TSpaces* column = GetColumn(c))
            for (int s = 0; s < column->ElementsCount(); ++s)
                if (auto* sheet = dynamic_cast<TSMO_50*>(column->GetSpace(s)); sheet && sheet->GetZkratka() == zkratka)
                    return sheet;
    return nullptr;
}

void TSMO::SetCreate10DetailByEntity(TElement* entity)
{
    CreateDetailByEntity(entity, false);
}

void TSMO::SetCreate5DetailByEntity(TElement* entity)
{
    CreateDetailByEntity(entity, true);
}

// Works by creating the full detail of each touched 1:50 000 sheet and then freeing what the
// entity does not touch. The test covers each finer sheet found, also one left by an earlier call,
// and looks at this entity alone.
void TSMO::CreateDetailByEntity(TElement* element, bool down5)
{
    auto* entity = dynamic_cast<TRectEntity*>(element);
    if (!entity || HasNoSubSpaces())
        return;
    for (int c = 0; c < ColumnCount(); ++c)
    {
        // A column outside the entity's extent is skipped whole, which spares testing its sheets.
        TSpaces* column = GetColumn(c);
        if (!column || !Touches(*column, *entity))
            continue;
        for (int s = 0; s < column->ElementsCount(); ++s)
        {
            auto* sheet = dynamic_cast<TSMO_50*>(column->GetSpace(s));
            if (!sheet || !Touches(*sheet, *entity))
                continue;
            sheet->CreateDetail10();
            // The sheet is looked up afresh for each column and row, so no pointer to a freed
            // sheet is carried into the next pass.
            for (int dc = 9; dc >= 0; --dc)
                for (int dr = 9; dr >= 0; --dr)
                    if (TSMO_10* sheet10 = sheet->FindSMO10(dc, dr); sheet10 && !Touches(*sheet10, *entity))
                        kernel::Free(sheet10);
            if (!down5)
                continue;
            // Gathered after the pruning, so it holds surviving sheets. Steps of two visit the
            // even columns and rows that number the 1:10 000 sheets, 25 at most.
            std::vector<TSMO_10*> remaining;
            for (int dc = 0; dc <= 9; dc += 2)
                for (int dr = 0; dr <= 9; dr += 2)
                    if (TSMO_10* sheet10 = sheet->FindSMO10(dc, dr))
                        remaining.push_back(sheet10);
            for (TSMO_10* sheet10 : remaining)
            {
                sheet10->CreateDetail();
                // The four 1:5 000 sheets of a 1:10 000 sheet take its own column and row and the
                // next ones: sheet 4-6 holds columns 4 and 5, rows 6 and 7.
                for (int dc = sheet10->GetCol() + 1; dc >= sheet10->GetCol(); --dc)
                    for (int dr = sheet10->GetRow() + 1; dr >= sheet10->GetRow(); --dr)
                        if (TSMO_5* sheet5 = sheet10->FindSMO5(dc, dr); sheet5 && !Touches(*sheet5, *entity))
                            kernel::Free(sheet5);
            }
        }
    }
}

// --- TSMO_Interpret ---

namespace {

struct SeriesLook
{
    graphics::Color color;
    double labelBelow;
};

// These colours carry blue in the high byte and red in the low one, the reverse of the usual RGB
// notation.
constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kGreen = 0x008000;
constexpr graphics::Color kMaroon = 0x000080;

// The first matching class decides, from 1:50 000 downwards. An index is itself a 1:50 000 sheet
// and is drawn black; a sheet that matches none of the four gets the maroon 1:2 000 look.
SeriesLook LookOf(const TElement& sheet)
{
    if (sheet.Is<TSMO_50>())
        return {graphics::clBlack, 5000000};
    if (sheet.Is<TSMO_25>())
        return {kBlue, 2500000};
    if (sheet.Is<TSMO_10>())
        return {kRed, 1000000};
    if (sheet.Is<TSMO_5>())
        return {kGreen, 500000};
    return {kMaroon, 200000};
}

} // namespace

bool TSMO_Interpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TSMO_2::StaticClass());
}

// The null test comes first because the class is read from the element itself.
bool TSMO_Interpret::QProcessBefore(TElement* element)
{
    return element && IsItsClass(element->ClassType());
}

bool TSMO_Interpret::QGoInside(TElement*)
{
    return true;
}

bool TSMO_Interpret::CanUniGoInside(TElement*)
{
    return false;
}

void TSMO_Interpret::Process(TElement* element)
{
    auto* sheet = dynamic_cast<TSMO_2*>(element);
    TDevice* device = GetDevice();
    if (!sheet || !device || !device->GetProjection() || !IsInView(*sheet))
        return;
    const SeriesLook look = LookOf(*sheet);
    device->SetPen({look.color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    // A clear brush leaves the inside of the frame unpainted, so nested sheets and the map beneath
    // stay visible.
    device->SetBrush({look.color, graphics::BrushStyle::bsClear});
    device->Rectangle(sheet->GetMinX(), sheet->GetMinY(), sheet->GetMaxX(), sheet->GetMaxY());
    TPageProjection* projection = device->GetProjection();
    // The threshold itself is excluded: at exactly 1:5 000 000 a 1:50 000 sheet gets its frame but
    // no name.
    if (projection->GetScale() >= look.labelBelow)
        return;
    // Starts from a copy of the device's font, so attributes other than the name and height carry
    // over. The changed font stays set on the device afterwards.
    graphics::Font font = *device->GetFont();
    font.name = "Arial";
    // The label is a seventh of the sheet's height on the page, so it grows and shrinks with the
    // view.
    font.height = projection->GetPageLengthVert1(sheet->GetMaxY() - sheet->GetMinY()) / 7;
    device->SetFont(font);
    device->TextOut(sheet->GetMinX(), sheet->GetMaxY(), sheet->GetName());
}
