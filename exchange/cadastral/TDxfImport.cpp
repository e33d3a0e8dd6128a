/*
 * Turns a DXF drawing, read forward as pairs of a code and a value, into Dunel lines, points and
 * texts in the entity held by `Lines`. DoIt resets the run's state and hands over one section at a
 * time: the header settles the code page that Decoded uses, BLOCKS fills block entities, ENTITIES
 * fills the layer. Both of these go through DispatchEntity, whose readers end in AddLine, AddPoint
 * or AddText, which add to m_target and charge the drawing's totals. An INSERT copies the elements
 * of a block already read, so a block must come earlier in the file. Readers push back the code 0
 * pair that ends them, SEQEND of a polyline excepted, so the caller's loop meets the next entity.
 */
#include "exchange/cadastral/TDxfImport.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/cadastral/DxfPairs.h"
#include "exchange/cadastral/DxfText.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/CodePage.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TextFileLines.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using D = TDxfImport;
constexpr kernel::PropInfo kDxfImportProperties[] = {
    kernel::Property<&D::GetFileName, &D::SetFileName>("FileName"),
    kernel::Property<&D::GetLines, &D::SetLines>("Lines"),
};

constexpr double kTurn = 2 * std::numbers::pi;

/// Kind and colour of the Dunel lines by their source.
struct LineStyle
{
    int druh;
    int barva;
};
constexpr LineStyle kLineStyle{1, 13};
constexpr LineStyle kPolylineStyle{1, 11};
constexpr LineStyle kArcStyle{2, 9};
constexpr LineStyle kCircleStyle{3, 8};
// Applies to lines copied from blocks, whatever style they had there; copied points and texts keep
// the kind and colour of their source.
constexpr LineStyle kInsertStyle{5, 11};
constexpr LineStyle kPointStyle{1, 13};
constexpr LineStyle kTextStyle{1, 13};

/// An angle in degrees as radians within one turn; whole turns go first, so no finite angle overflows.
double TurnOfDegrees(double degrees)
{
    // For example -90 gives 3π/2, 450 gives π/2, and 360 gives 0, which ReadArc has to undo for an
    // end angle. An infinite or NaN input gives NaN, so callers test the result or what they
    // compute from it.
    const double angle = std::fmod(degrees, 360.0) * std::numbers::pi / 180;
    return angle < 0 ? angle + kTurn : angle;
}

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The name is compared in upper case. An unknown or missing name falls to Windows-1250, the page
// DoIt sets before the header is read.
platform::CodePage CodePageOfDrawing(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "ANSI_1252")
        return platform::CodePage::Windows1252;
    if (name == "ANSI_1251")
        return platform::CodePage::Windows1251;
    if (name == "UTF-8" || name == "UTF8")
        return platform::CodePage::Utf8;
    return platform::CodePage::Windows1250;
}

// Answers true at the end of the file too, so the section loops also end in a file cut before its
// ENDSEC. DoIt tells the two cases apart afterwards by AtEnd.
bool EndOfSection(const cadastral::DxfPairReader& pairs)
{
    return pairs.AtEnd() || pairs.Is(0, "ENDSEC");
}

/// Raised where the import would pass a bound of the whole drawing; its text names the bound. The import stops
/// there and keeps what it read.
class ImportBoundReached : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDxfImport, TTool, kDxfImportProperties);

TDxfImport::TDxfImport() = default;
TDxfImport::~TDxfImport() = default;

// Created when first needed and kept as a child of this tool. It holds one rectangle entity per
// BLOCK, where ReadInsert looks blocks up by their decoded name.
TOwnerEntity* TDxfImport::GetBlocks()
{
    if (!m_blocks.Get())
    {
        auto* blocks = kernel::NewElement<TOwnerEntity>();
        blocks->SetName("BLOCKS");
        AddElement(blocks);
        m_blocks = blocks;
    }
    return m_blocks.Get();
}

// Holds no geometry: DispatchEntity puts in one empty entry for each distinct entity type it
// meets, in blocks as well as in the ENTITIES section.
TOwnerEntity* TDxfImport::GetEntities()
{
    if (!m_entities.Get())
    {
        auto* entities = kernel::NewElement<TOwnerEntity>();
        entities->SetName("ENTITIES");
        AddElement(entities);
        m_entities = entities;
    }
    return m_entities.Get();
}

// The result depends on m_codePage at the moment of the call, so a string decoded before the
// header has set the page is taken as Windows-1250. The answer is UTF-8 on both paths.
std::string TDxfImport::Decoded(const std::string& bytes) const
{
    // GDAL writes its drawings under ANSI_1252 but puts layer and block names (and any text it does not escape) in
    // UTF-8. Windows-1252 text almost never forms valid multi-byte UTF-8 (an accented letter would have to be
    // followed by a symbol of 0x80-0xBF each time), so such a value is taken as the UTF-8 it is. Windows-1250 is
    // not guessed at: its capitals and š, ž, ť do form UTF-8 ("VÝŠKA"), and GDAL never names that code page.
    if (m_codePage == platform::CodePage::Windows1252 &&
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
        kernel::IsValidUtf8(bytes))
        return bytes;
    return kernel::ConvertCodePage(bytes, m_codePage, platform::CodePage::Utf8);
}

// Leaves `Error` 1 when the run cannot start and 2 when a bound of the whole drawing stopped it.
// The checks that can fail at the start come before the old blocks are freed, so a run that cannot
// start leaves the results of the previous one in place.
void TDxfImport::DoIt()
{
    SetError(0);
    std::error_code failed;
    // The overload with an error code answers false for a path that cannot be examined instead of
    // throwing.
    if (m_fileName.empty() || !std::filesystem::is_regular_file(m_fileName, failed))
    {
        platform::Notify().ShowError("Soubor \"" + m_fileName + "\" neexistuje");
        SetError(1);
        return;
    }
    if (!m_lines.Get())
    {
        platform::Notify().ShowError("LINES není definováno!");
        SetError(1);
        return;
    }
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
    {
        platform::Notify().ShowError("Soubor \"" + m_fileName + "\" nelze otevřít");
        SetError(1);
        return;
    }
    // Each run reads its own drawing: blocks of an earlier file must not answer this one's insertions.
    GetBlocks()->FreeAll();
    GetEntities()->FreeAll();
    // The data is keyed by the block's pointer, so it has to go together with the blocks freed
    // above: a new block at a reused address would otherwise begin with the base point and counts
    // of an old one.
    m_blockData.clear();
    m_skipped.clear();
    m_badArcs = 0;
    m_refusedInserts = 0;
    m_outOfRange = 0;
    m_nestedVertices = 0;
    m_codePage = platform::CodePage::Windows1250;
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
    m_insertedVertices = 0;
    m_insertBoundReported = false;
    m_totalVertices = 0;
    m_totalTextBytes = 0;
    // A size that cannot be read counts as 0. The step is a fiftieth of the file but at least 1: a
    // file of 1,000,000 bytes moves the progress every 20,000 bytes. Progress takes 32-bit values,
    // so both the range and the position are capped at INT32_MAX.
    const auto size = std::filesystem::file_size(m_fileName, failed);
    const std::uint64_t fileSize = failed ? 0 : size;
    m_progressStep = std::max<std::uint64_t>(fileSize / 50, 1);
    m_lastProgress = 0;
    StartProgress("DXF Import: " + m_fileName, 0, static_cast<std::int32_t>(std::min<std::uint64_t>(fileSize, INT32_MAX)));

    cadastral::DxfPairReader pairs(in);
    kernel::Ref<TEntity> held(m_lines.Get());
    bool sectionCut = false;
    std::string stopped;
    // A bound passed deep inside an entity reader unwinds through all the readers to this place.
    // Elements already added to the layer stay there.
    try
    {
        while (pairs.Next() && held.Get())
            if (pairs.Is(0, "SECTION"))
            {
                ReadSection(pairs);
                // Every section reader stops at its ENDSEC; reaching the end of the file instead cut the section.
                sectionCut = sectionCut || pairs.AtEnd();
            }
    }
    catch (const ImportBoundReached& bound)
    {
        stopped = kernel::SayError(bound);
    }
    if (!stopped.empty())
    {
        const std::string where = " na řádku " + std::to_string(pairs.LineNumber());
        PostTextMsg(tm_Protocol, "Import zastaven" + where + ": " + stopped);
        platform::Notify().ShowWarning("Import výkresu " + m_fileName + " byl zastaven" + where + ": " + stopped +
                                       ". Prvky načtené do té doby zůstávají ve vrstvě.");
        // The drawing is not in the layer whole: the caller must not say it was read.
        SetError(2);
    }
    if (stopped.empty() && (pairs.EndedInPair() || sectionCut))
        PostTextMsg(tm_Protocol, "Výkres končí předčasně na řádku " + std::to_string(pairs.LineNumber()) +
                                     (pairs.EndedInPair() ? " uprostřed dvojice kódu a hodnoty" : " uprostřed sekce"));
    if (!m_skipped.empty())
    {
        std::string counts;
        // The names were counted as the raw bytes of the file, so they are decoded only here, when
        // the code page is settled.
        for (const auto& [name, count] : m_skipped)
            counts += (counts.empty() ? "" : ", ") + Decoded(name) + " " + std::to_string(count);
        PostTextMsg(tm_Protocol, "Nenačtené entity: " + counts);
    }
    // What the drawing holds and the layer does not get is said where the user sees it, not only in the protocol.
    std::string left;
    for (const auto& [name, count] : m_skipped)
        left += (left.empty() ? "" : ", ") + Decoded(name) + " " + std::to_string(count);
    if (m_badArcs > 0)
        left += (left.empty() ? "" : ", ") + std::string("oblouky a kružnice bez platného poloměru či úhlů ") +
                std::to_string(m_badArcs);
    if (m_refusedInserts > 0)
        left += (left.empty() ? "" : ", ") + std::string("vložení bloků nad mez ") + std::to_string(m_refusedInserts);
    if (m_outOfRange > 0)
        left += (left.empty() ? "" : ", ") + std::string("prvky vložených bloků mimo rozsah čísel ") +
                std::to_string(m_outOfRange);
    if (!left.empty())
        platform::Notify().ShowWarning("Z výkresu " + m_fileName + " nebylo načteno: " + left +
                                       ". Podrobnosti jsou v protokolu.");
    // Both are plain pointers that mean something only while a drawing is being read.
    m_target = nullptr;
    m_currentBlock = nullptr;
    EndProgress();
}

// The readers call this for nearly every pair, so it returns at once until another m_progressStep
// bytes have been read. Messages are pumped only then, which keeps the window alive without paying
// for it at each pair.
void TDxfImport::Progress(const cadastral::DxfPairReader& pairs)
{
    if (pairs.BytesRead() - m_lastProgress < m_progressStep)
        return;
    m_lastProgress = pairs.BytesRead();
    SetProgress(static_cast<std::int32_t>(std::min<std::uint64_t>(m_lastProgress, INT32_MAX)));
    kernel::PumpMessages();
}

// Entered on the pair 0 SECTION. The first code 2 names the section; its reader then runs up to
// ENDSEC or the end of the file, and the return leaves the outer loop in DoIt to find the next
// SECTION. Sections of other names are passed over pair by pair.
void TDxfImport::ReadSection(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        if (pairs.Code() != 2)
            continue;
        std::string name = pairs.Value();
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        PostTextMsg(tm_Protocol, "SECTION: " + Decoded(name));
        kernel::PumpMessages();
        if (name == "HEADER")
            ReadHeader(pairs);
        else if (name == "TABLES")
            ReadTables(pairs);
        else if (name == "ENTITIES")
            ReadEntities(pairs);
        else if (name == "BLOCKS")
            ReadBlocks(pairs);
        else
            while (pairs.Next() && !EndOfSection(pairs))
                Progress(pairs);
        return;
    }
}

// A code 9 pair names a variable and the pairs after it hold its value, so the last name is
// remembered until the next one comes.
void TDxfImport::ReadHeader(cadastral::DxfPairReader& pairs)
{
    std::string variable;
    // Makes the result independent of the order of the two variables: a version read first blocks
    // the code page that follows, and one read later overwrites it. With six characters and the
    // prefix AC fixed, comparing as text works like comparing numbers: AC1015 is below AC1021,
    // AC1027 above it.
    bool unicode = false;
    while (pairs.Next() && !EndOfSection(pairs))
    {
        if (pairs.Code() == 9)
            variable = pairs.Value();
        else if (variable == "$DWGCODEPAGE" && pairs.Code() == 3 && !unicode)
            m_codePage = CodePageOfDrawing(pairs.Value());
        else if (variable == "$ACADVER" && pairs.Code() == 1)
        {
            // Drawings of AutoCAD 2007 (AC1021) and later hold their texts in UTF-8, whatever code page they name.
            unicode = pairs.Value().size() == 6 && pairs.Value().compare(0, 2, "AC") == 0 && pairs.Value() >= "AC1021";
            if (unicode)
                m_codePage = platform::CodePage::Utf8;
        }
    }
}

void TDxfImport::ReadTables(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Is(0, "TABLE"))
            ReadTable(pairs);
    }
}

// The entries go only into the protocol; no line, point or text takes its colour or style from
// them.
void TDxfImport::ReadTable(cadastral::DxfPairReader& pairs)
{
    std::string table;
    std::string name;
    std::string colour;
    while (pairs.Next() && !pairs.Is(0, "ENDTAB"))
    {
        if (pairs.Is(0, "ENDSEC"))
        {
            // Put back so that the loop in ReadTables sees it and ends. Swallowed here, it would
            // let that loop run on into the sections that follow.
            pairs.Unread();
            return;
        }
        Progress(pairs);
        // The first code 2 names the table, and later ones name its entries, so nothing is read as
        // an entry before the table's name is known.
        if (table.empty())
        {
            if (pairs.Code() == 2)
            {
                table = pairs.Value();
                for (char& c : table)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                PostTextMsg(tm_Protocol, "   Table: " + Decoded(table));
            }
            continue;
        }
        if (table == "LAYER")
        {
            if (pairs.Is(0, "LAYER"))
                name.clear();
            else if (pairs.Code() == 2)
                name = pairs.Value();
            else if (pairs.Code() == 62)
                colour = pairs.Value();
            else if (pairs.Code() == 6)
                PostTextMsg(tm_Protocol, "      LAYER: " + Decoded(name) + " [" + Decoded(pairs.Value()) + "]" + colour);
        }
        else if (table == "LTYPE")
        {
            if (pairs.Is(0, "LTYPE"))
                name.clear();
            else if (pairs.Code() == 2)
                name = pairs.Value();
            else if (pairs.Code() == 3)
                PostTextMsg(tm_Protocol, "      LTYPE: " + Decoded(name) + " [" + Decoded(pairs.Value()) + "]");
        }
    }
}

// With no current block, CountInBlock does nothing and ReadInsert weighs insertions against the
// bound for the layer instead of the one for blocks.
void TDxfImport::ReadEntities(cadastral::DxfPairReader& pairs)
{
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Code() == 0)
            DispatchEntity(pairs);
    }
}

void TDxfImport::ReadBlocks(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Is(0, "BLOCK"))
            ReadBlock(pairs);
    }
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
}

// Collects one block, up to ENDBLK, in an entity of its own. The entity is listed among the blocks
// before its contents are read and gets its name from the leading pairs, so an INSERT of the block
// inside itself does find it, and ReadInsert can recognise it by its pointer.
void TDxfImport::ReadBlock(cadastral::DxfPairReader& pairs)
{
    auto* block = kernel::NewElement<TRectEntity>();
    GetBlocks()->AddElement(block);
    Block& data = m_blockData[block];
    m_target = block;
    m_currentBlock = block;
    // Name and base point are taken only from the pairs before the first entity. Pairs can reach
    // this loop later as well, such as those of a polyline's SEQEND, and must not change them.
    bool entityMet = false;
    while (pairs.Next() && !pairs.Is(0, "ENDBLK"))
    {
        if (pairs.Is(0, "ENDSEC"))
        {
            // ENDSEC inside a block means that its ENDBLK is missing. ReadBlocks needs the pair to
            // end its own loop, while the block keeps what was read.
            pairs.Unread();
            break;
        }
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            entityMet = true;
            DispatchEntity(pairs);
        }
        else if (!entityMet && pairs.Code() == 2)
            block->SetName(Decoded(pairs.Value()));
        else if (!entityMet && pairs.Code() == 10)
            data.baseX = pairs.Number();
        else if (!entityMet && pairs.Code() == 20)
            data.baseY = pairs.Number();
    }
    for (int i = 0; i < block->ElementsCount(); ++i)
        block->UpdateRect(block->Get(i));
    // ReadInsert does not read the base point from the entity but from m_blockData, so a change to
    // one has to be made in the other too.
    if (block->ElementsCount() > 0)
    {
        block->SetAbsRefX(data.baseX);
        block->SetAbsRefY(data.baseY);
    }
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
}

// Entered on a code 0 pair. Whichever branch runs, it takes the pairs of the entity, so the
// caller's next pair is again a code 0, or the rest of a SEQEND.
void TDxfImport::DispatchEntity(cadastral::DxfPairReader& pairs)
{
    const std::string name = pairs.Value();
    if (!GetEntities()->FindElementName(Decoded(name)))
    {
        auto* entry = kernel::NewElement<TOwnerEntity>();
        entry->SetName(Decoded(name));
        GetEntities()->AddElement(entry);
    }
    if (name == "LINE")
        ReadLine(pairs);
    else if (name == "POLYLINE")
        ReadPolyline(pairs);
    else if (name == "LWPOLYLINE")
        ReadLwPolyline(pairs);
    else if (name == "POINT")
        ReadPoint(pairs);
    else if (name == "TEXT")
        ReadText(pairs, false);
    else if (name == "MTEXT")
        ReadText(pairs, true);
    else if (name == "ARC")
        ReadArc(pairs, false);
    else if (name == "CIRCLE")
        ReadArc(pairs, true);
    else if (name == "INSERT")
        ReadInsert(pairs);
    else
    {
        // These names only mark structure, so they are not reported as content left out. A SEQEND
        // gets here after the attributes of an INSERT, for instance, since ReadPolyline takes its
        // own.
        if (name != "ENDSEC" && name != "ENDBLK" && name != "SEQEND" && name != "VERTEX" && name != "EOF")
            ++m_skipped[name];
        SkipEntity(pairs);
    }
}

// Without the push back, the next entity would be lost, as the caller's loop begins by moving on
// one pair.
void TDxfImport::SkipEntity(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            return;
        }
    }
}

// Keeps for each block the cost of one copy of it, so ReadInsert can weigh an insertion before
// making it. Copies made by insertions inside the block pass here too: if B inserts a block of 100
// vertices twice, B itself counts 200. Outside a block it does nothing.
void TDxfImport::CountInBlock(std::int64_t vertices, std::int64_t textBytes)
{
    if (m_currentBlock)
    {
        Block& block = m_blockData[m_currentBlock];
        block.vertices += vertices;
        block.textBytes += textBytes;
    }
}

// Compares with the room that is left instead of adding first, so a huge request cannot overflow
// the sum: with 5 vertices left, 5 pass and 6 throw. The difference cannot be negative, because
// the totals grow only through Spend, after this check.
void TDxfImport::CheckRoom(std::int64_t vertices, std::int64_t textBytes) const
{
    if (vertices > kMaxTotalVertices - m_totalVertices)
        throw ImportBoundReached("výkres by dal víc než " + std::to_string(kMaxTotalVertices) +
                                 " vrcholů, bodů a textů, mez celého importu");
    if (textBytes > kMaxTotalTextBytes - m_totalTextBytes)
        throw ImportBoundReached("texty výkresu by měly víc než " + std::to_string(kMaxTotalTextBytes) +
                                 " bajtů, mez celého importu");
}

// Both bounds are checked before either total changes, so a throw leaves the totals as they were.
void TDxfImport::Spend(std::int64_t vertices, std::int64_t textBytes)
{
    CheckRoom(vertices, textBytes);
    m_totalVertices += vertices;
    m_totalTextBytes += textBytes;
}

// Takes ownership of the polyline in every case: it ends up as the geometry of the new line or is
// freed when the drawing has no room for it.
void TDxfImport::AddLine(TPolyLineElement* polyline, int druh, int barva)
{
    // Nothing else owns the polyline until SetGeometry, so it has to be freed here before the
    // exception goes on to DoIt.
    try
    {
        Spend(polyline->GetCoordsCount(), 0);
    }
    catch (const ImportBoundReached&)
    {
        kernel::Free(polyline);
        throw;
    }
    polyline->RecalculateRect();
    polyline->CalculateLabelProps();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(druh);
    line->SetBarva(barva);
    line->SetZnacka(0);
    line->SetGeometry(polyline);
    m_target->AddElement(line);
    CountInBlock(polyline->GetCoordsCount());
}

// Costs one vertex, spent before anything is created, so a throw leaves no element behind. The
// position is stored as the minimum corner of the geometry, which is where ReadInsert reads it
// back.
void TDxfImport::AddPoint(double x, double y, int druh, int barva)
{
    Spend(1, 0);
    auto* dunel = kernel::NewElement<TDunelPointElement>();
    dunel->SetDruh(druh);
    dunel->SetBarva(barva);
    dunel->SetZnacka(0);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    dunel->SetGeometry(point);
    m_target->AddElement(dunel);
    CountInBlock(1);
}

// Costs one vertex plus the bytes of the decoded text, not its characters: "VÝŠKA" counts 7, as Ý
// and Š take two bytes each in UTF-8.
void TDxfImport::AddText(const Text& text, int druh, int barva)
{
    const auto textBytes = static_cast<std::int64_t>(text.text.size());
    Spend(1, textBytes);
    auto* dunel = kernel::NewElement<TDunelTextElement>();
    dunel->SetDruh(druh);
    dunel->SetBarva(barva);
    dunel->SetZnacka(0);
    dunel->SetDunelFont(5);
    auto* start = kernel::NewElement<T3DCoordinate>();
    start->SetX(text.x);
    start->SetY(text.y);
    start->SetZ(0);
    dunel->SetStartPoint(start);
    auto* geometry = kernel::NewElement<TTextElement>();
    geometry->SetText(text.text);
    // The rectangle is only the insertion point; the extent of the written text is not worked out
    // here.
    geometry->SetMinX(text.x);
    geometry->SetMinY(text.y);
    geometry->SetMaxX(text.x);
    geometry->SetMaxY(text.y);
    dunel->SetGeometry(geometry);
    // A number that is not finite is replaced by 0 for the height, 1 for the width coefficient and
    // 0 for the direction, so the text itself is kept.
    dunel->SetHeight(std::isfinite(text.height) ? text.height : 0);
    dunel->SetWidthCoef(std::isfinite(text.widthFactor) ? text.widthFactor : 1);
    dunel->SetDirection(std::isfinite(text.angle) ? text.angle : 0);
    dunel->SetTextMode(1);
    m_target->AddElement(dunel);
    CountInBlock(1, textBytes);
}

// A coordinate the file does not give stays 0. Only the codes matter, so the pairs may come in any
// order.
void TDxfImport::ReadLine(cadastral::DxfPairReader& pairs)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        switch (pairs.Code())
        {
        // A break would leave only the switch, and the loop would then read into the next entity.
        case 0: pairs.Unread(); goto done;
        case 10: x1 = pairs.Number(); break;
        case 20: y1 = pairs.Number(); break;
        case 11: x2 = pairs.Number(); break;
        case 21: y2 = pairs.Number(); break;
        default: break;
        }
    }
done:
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    polyline->AddXY(x1, y1);
    polyline->AddXY(x2, y2);
    AddLine(polyline, kLineStyle.druh, kLineStyle.barva);
}

namespace {

/// A polyline's vertex with the bulge of the segment that leaves it.
struct BulgedVertex
{
    double x = 0;
    double y = 0;
    double bulge = 0;
};

/**
 * The polyline through the vertices, each bulged segment as its arc at the drawings' arc step; a closed one ends
 * on its first vertex. Raises ImportBoundReached (keeping nothing) as soon as it would pass `room`
 * vertices: bulges multiply the vertices a few bytes of a file give.
 */
TPolyLineElement* PolylineOf(const std::vector<BulgedVertex>& vertices, bool closed, std::int64_t room)
{
    // The holder frees the polyline if the bound throws below; release at the end passes ownership
    // to the caller, which gives it to AddLine.
    auto polyline = kernel::MakeElement<TPolyLineElement>();
    const std::size_t count = vertices.size();
    // A closed polyline of a single vertex is treated as open, as closing it would only repeat
    // that vertex.
    const bool closing = closed && count > 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        polyline->AddXY(vertices[i].x, vertices[i].y);
        if (i + 1 == count && !closing)
            break;
        // The remainder leads the closing segment back to the start: with 4 vertices, the segment
        // after index 3 goes to index 0. An open polyline has left the loop before this.
        const BulgedVertex& next = vertices[(i + 1) % count];
        const auto arc =
            cadastral::BulgeVertices({vertices[i].x, vertices[i].y}, {next.x, next.y}, vertices[i].bulge);
        // The 1 stands for the vertex on which the segment ends. With room for 10, 4 vertices
        // placed and an arc of 6, the sum is 11 and the import stops before the arc is added.
        if (std::int64_t(polyline->GetCoordsCount()) + std::int64_t(arc.size()) + 1 > room)
            throw ImportBoundReached("výkres by dal víc než " + std::to_string(TDxfImport::kMaxTotalVertices) +
                                     " vrcholů, bodů a textů, mez celého importu");
        for (const auto& [x, y] : arc)
            polyline->AddXY(x, y);
    }
    if (closing)
        polyline->AddXY(vertices.front().x, vertices.front().y);
    return polyline.release();
}

} // namespace

// A POLYLINE is spread over several entities: its own pairs, then a VERTEX for each point, then
// SEQEND. This loop therefore runs on over code 0 pairs, where the other readers stop.
void TDxfImport::ReadPolyline(cadastral::DxfPairReader& pairs)
{
    std::int64_t flags = 0;
    std::vector<BulgedVertex> vertices;
    bool inVertex = false;
    BulgedVertex vertex;
    // A vertex is complete only when the next code 0 comes. The call after the loop stores a
    // vertex cut off by the end of the file; after a normal end the flag is already cleared, so
    // nothing is stored twice.
    auto endVertex = [&] {
        if (inVertex)
            vertices.push_back(vertex);
        inVertex = false;
    };
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            endVertex();
            if (pairs.Value() == "VERTEX")
            {
                inVertex = true;
                vertex = {};
                continue;
            }
            // Any other entity here means that SEQEND is missing; it is put back so that it gets
            // read in its turn.
            if (pairs.Value() != "SEQEND")
                pairs.Unread();
            // SEQEND's own pairs (handle, layer) pass with the next entity's skipping.
            break;
        }
        // Before the first VERTEX only the flags are taken. A code 70 inside a vertex belongs to
        // that vertex and must not change whether the polyline is closed, which is bit 1 of the
        // flags.
        if (!inVertex)
        {
            if (pairs.Code() == 70)
                flags = pairs.Integer();
        }
        else if (pairs.Code() == 10)
            vertex.x = pairs.Number();
        else if (pairs.Code() == 20)
            vertex.y = pairs.Number();
        else if (pairs.Code() == 42)
            vertex.bulge = pairs.Number();
    }
    endVertex();
    AddLine(PolylineOf(vertices, (flags & 1) != 0, kMaxTotalVertices - m_totalVertices),
            kPolylineStyle.druh, kPolylineStyle.barva);
}

void TDxfImport::ReadLwPolyline(cadastral::DxfPairReader& pairs)
{
    std::int64_t flags = 0;
    std::vector<BulgedVertex> vertices;
    // Each code 10 begins a vertex; its 20 and 42 follow it.
    while (pairs.Next())
    {
        Progress(pairs);
        switch (pairs.Code())
        {
        case 0: pairs.Unread(); goto done;
        case 70: flags = pairs.Integer(); break;
        // The y and the bulge start at 0 and are filled in by the pairs that follow. A 20 or 42
        // before the first 10 has no vertex to go to and is ignored.
        case 10: vertices.push_back({pairs.Number(), 0, 0}); break;
        case 20:
            if (!vertices.empty())
                vertices.back().y = pairs.Number();
            break;
        case 42:
            if (!vertices.empty())
                vertices.back().bulge = pairs.Number();
            break;
        default: break;
        }
    }
done:
    AddLine(PolylineOf(vertices, (flags & 1) != 0, kMaxTotalVertices - m_totalVertices),
            kPolylineStyle.druh, kPolylineStyle.barva);
}

void TDxfImport::ReadPoint(cadastral::DxfPairReader& pairs)
{
    double x = 0, y = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        if (pairs.Code() == 10)
            x = pairs.Number();
        else if (pairs.Code() == 20)
            y = pairs.Number();
    }
    AddPoint(x, y, kPointStyle.druh, kPointStyle.barva);
}

// Serves both TEXT and MTEXT, which give several codes different meanings. The values are gathered
// first and interpreted after the loop, because the meaning of the alignment point depends on
// codes 72 and 73, which may come later.
void TDxfImport::ReadText(cadastral::DxfPairReader& pairs, bool mtext)
{
    Text text;
    std::string chunks; // MTEXT's code 3 chunks come before its code 1 rest
    std::string last;
    double alignX = 0, alignY = 0, directionX = 0, directionY = 0;
    bool aligned = false, direction = false;
    int horizontal = 0, vertical = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        switch (pairs.Code())
        {
        case 1: last = pairs.Value(); break;
        case 3:
            // The length is tested before the append, so the gathered text can pass the limit by
            // one value at most; the chunks after that are dropped.
            if (mtext && chunks.size() < cadastral::DxfPairReader::kMaxLine * 64)
                chunks += pairs.Value();
            break;
        case 10: text.x = pairs.Number(); break;
        case 20: text.y = pairs.Number(); break;
        // For TEXT this is the alignment point, for MTEXT a direction vector. Both sets of
        // variables are filled, and the code after the loop uses the one that fits.
        case 11:
            aligned = true;
            directionX = alignX = pairs.Number();
            break;
        case 21:
            aligned = true;
            directionY = alignY = pairs.Number();
            break;
        case 40: text.height = pairs.Number(); break;
        case 41:
            // In MTEXT code 41 is the width of the text's box, not a factor.
            if (!mtext)
                text.widthFactor = pairs.Number();
            break;
        case 50:
            // Of an MTEXT's angle and its direction vector, the one that comes later in the file
            // holds: a 50 cancels an earlier vector, and an 11 or 21 after it sets the vector
            // again.
            text.angle = TurnOfDegrees(pairs.Number());
            direction = false;
            break;
        case 72: horizontal = static_cast<int>(pairs.Integer()); break;
        case 73: vertical = static_cast<int>(pairs.Integer()); break;
        default: break;
        }
        if (mtext && (pairs.Code() == 11 || pairs.Code() == 21))
            direction = true;
    }
    // A zero vector has no angle, so it leaves the one from code 50. The vector (0, -1), for
    // example, gives -90 degrees, stored as 3π/2.
    if (mtext)
    {
        // MTEXT's 11/21 is its direction; when given, it decides the angle.
        if (direction && (directionX != 0 || directionY != 0))
            text.angle = TurnOfDegrees(std::atan2(directionY, directionX) * 180 / std::numbers::pi);
        // The pieces are joined before decoding, so a character whose bytes are split between two
        // values is whole again.
        text.text = cadastral::MTextPlain(Decoded(chunks + last));
    }
    else
    {
        // A justified text hangs on its alignment point; aligned (3) and fitted (5) ones on the first.
        if (aligned && (horizontal != 0 || vertical != 0) && horizontal != 3 && horizontal != 5)
        {
            text.x = alignX;
            text.y = alignY;
        }
        text.text = cadastral::DxfTextPlain(Decoded(last));
    }
    AddText(text, kTextStyle.druh, kTextStyle.barva);
}

// Approximates an arc or a circle by a polyline. A radius that is not above 0, NaN included, and
// numbers out of range make no line; they leave a protocol line with the entity's handle and are
// counted in m_badArcs.
void TDxfImport::ReadArc(cadastral::DxfPairReader& pairs, bool circle)
{
    std::string handle = "nil";
    double cx = 0, cy = 0, r = 0, startDeg = 0, endDeg = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        switch (pairs.Code())
        {
        case 5: handle = pairs.Value(); break;
        case 10: cx = pairs.Number(); break;
        case 20: cy = pairs.Number(); break;
        case 40: r = pairs.Number(); break;
        case 50: startDeg = pairs.Number(); break;
        case 51: endDeg = pairs.Number(); break;
        default: break;
        }
    }
    // A negative radius gives the chord formula no step either: reported with the zero ones.
    if (!(r > 0))
    {
        PostTextMsg(tm_Protocol, std::string(circle ? "     CIR R=0 H:" : "     ARC R=0 H:") + Decoded(handle));
        ++m_badArcs;
        return;
    }
    double start = 0;
    double end = kTurn;
    if (!circle)
    {
        start = TurnOfDegrees(startDeg);
        end = TurnOfDegrees(endDeg);
        // Arcs run counterclockwise, so the end has to lie after the start. An end of 360 degrees
        // has been reduced to 0 and becomes a full turn again: 270 to 360 is a quarter. An end
        // below the start gets a turn more: 350 to 10 becomes 350 to 370, an arc of 20 degrees.
        if (end == 0)
            end = kTurn;
        if (end < start)
            end += kTurn;
    }
    const double step = cadastral::DxfArcStep(r, end - start);
    // Every vertex must be a finite number: a centre and radius near the largest double put it beyond.
    const bool finite = Finite({start, end, step, cx + r, cx - r, cy + r, cy - r}) && step > 0;
    if (!finite)
    {
        PostTextMsg(tm_Protocol, std::string(circle ? "     CIR mimo rozsah H:" : "     ARC mimo rozsah H:") +
                                     Decoded(handle));
        ++m_badArcs;
        return;
    }
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    // A span of 1.57 with a step of 0.4 gives 4 vertices, at 0, 0.4, 0.8 and 1.2 from the start,
    // and the end is added after the loop at its exact angle. The test against the end drops a
    // vertex that rounding would put on it or past it. On a circle the last vertex meets the first
    // within rounding.
    const int steps = static_cast<int>(std::ceil((end - start) / step));
    for (int i = 0; i < steps; ++i)
    {
        const double a = start + i * step;
        if (a >= end)
            break;
        polyline->AddXY(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    polyline->AddXY(cx + r * std::cos(end), cy + r * std::sin(end));
    const LineStyle style = circle ? kCircleStyle : kArcStyle;
    AddLine(polyline, style.druh, style.barva);
}

// Copies the elements of a block, scaled, turned and moved, into the layer or into the block being
// read. Nothing refers back to the source afterwards, so a block built from other blocks already
// holds their geometry and a copy never has to go deeper than one level.
void TDxfImport::ReadInsert(cadastral::DxfPairReader& pairs)
{
    std::string name;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        switch (pairs.Code())
        {
        case 2: name = Decoded(pairs.Value()); break;
        case 10: x = pairs.Number(); break;
        case 20: y = pairs.Number(); break;
        case 41: sx = pairs.Number(); break;
        case 42: sy = pairs.Number(); break;
        case 50: rotation = TurnOfDegrees(pairs.Number()); break;
        default: break;
        }
    }
    if (name.empty())
        return;
    auto* block = dynamic_cast<TRectEntity*>(GetBlocks()->FindElementName(name));
    if (!block)
        return;
    // The copies would be added to the same list the loop below walks through, so that list would
    // grow as fast as it is read.
    if (block == m_currentBlock)
    {
        PostTextMsg(tm_Protocol, "Blok " + name + " vkládá sám sebe: vložení vynecháno");
        ++m_refusedInserts;
        return;
    }
    const Block data = m_blockData[block];
    // The whole insertion is weighed before anything is copied: beyond a bound nothing more is spent.
    if (m_currentBlock)
    {
        if (data.depth + 1 > kMaxBlockDepth)
        {
            PostTextMsg(tm_Protocol, "Blok " + name + " je vnořen hlouběji než " + std::to_string(kMaxBlockDepth) +
                                         " úrovní: vložení vynecháno");
            ++m_refusedInserts;
            return;
        }
        // The sum runs over all blocks of the drawing, not just this one. Blocks that each insert
        // the previous one twice double at every level: 100 vertices become 102,400 after ten
        // levels.
        if (m_nestedVertices + data.vertices > kMaxBlockVertices)
        {
            PostTextMsg(tm_Protocol, "Blok " + m_currentBlock->GetName() + " by vložením bloku " + name +
                                         " překročil mez " + std::to_string(kMaxBlockVertices) +
                                         " vrcholů vložených do bloků: vložení vynecháno");
            ++m_refusedInserts;
            return;
        }
        Block& current = m_blockData[m_currentBlock];
        // Inserting a block of depth 2 makes this one at least 3 deep; the maximum keeps a greater
        // depth from an earlier insertion.
        current.depth = std::max(current.depth, data.depth + 1);
        m_nestedVertices += data.vertices;
    }
    else
    {
        // A refused insertion does not raise the sum, so a smaller one after it may still fit. The
        // protocol gets one line for the whole run, while each refusal is counted for the final
        // warning.
        if (m_insertedVertices + data.vertices > kMaxInsertedVertices)
        {
            if (!m_insertBoundReported)
                PostTextMsg(tm_Protocol, "Vložené bloky by daly víc než " + std::to_string(kMaxInsertedVertices) +
                                             " vrcholů: další vložení vynechána");
            m_insertBoundReported = true;
            ++m_refusedInserts;
            return;
        }
        m_insertedVertices += data.vertices;
    }
    // The whole insertion must fit in what the import may still make: one that does not stops the import before it
    // copies anything.
    CheckRoom(data.vertices, data.textBytes);
    const double cosR = std::cos(rotation);
    const double sinR = std::sin(rotation);
    // The order matters: the base point goes to zero, then the scales act along the block's own
    // axes, then come the rotation and the shift. With base (10, 0), scales 2, rotation 90 degrees
    // and insertion at (100, 50), the point (13, 0) becomes (6, 0), then (0, 6), then (100, 56).
    auto place = [&](double bx, double by) {
        bx = (bx - data.baseX) * sx;
        by = (by - data.baseY) * sy;
        return std::pair{x + bx * cosR - by * sinR, y + bx * sinR + by * cosR};
    };
    // Copies go through AddLine, AddPoint and AddText like elements read from the file, so they
    // are charged to the totals and counted in an open block. Arcs and circles became vertices
    // when they were read, so unequal scales need no special case.
    for (int i = 0; i < block->ElementsCount(); ++i)
    {
        auto* source = dynamic_cast<TGeometryElement*>(block->Get(i));
        TGeometry* geometry = source ? source->GetGeometry() : nullptr;
        if (auto* polyline = dynamic_cast<TPolyElement*>(geometry))
        {
            auto placed = kernel::MakeElement<TPolyLineElement>();
            bool finite = true;
            // Stops at the first vertex out of range; the unfinished polyline is then dropped
            // whole and freed by its holder, so no partial line reaches the layer.
            for (int v = 0; v < polyline->GetCoordsCount() && finite; ++v)
            {
                const auto [px, py] = place(polyline->GetX(v), polyline->GetY(v));
                finite = Finite({px, py});
                placed->AddXY(px, py);
            }
            // A scale or an insertion point near the largest double puts vertices beyond any number.
            if (!finite)
            {
                ++m_outOfRange;
                continue;
            }
            AddLine(placed.release(), kInsertStyle.druh, kInsertStyle.barva);
        }
        else if (auto* text = dynamic_cast<TDunelTextElement*>(source))
        {
            Text copy;
            copy.text = text->GetText();
            std::tie(copy.x, copy.y) = place(text->GetStartPoint()->GetX(), text->GetStartPoint()->GetY());
            if (!Finite({copy.x, copy.y}))
            {
                ++m_outOfRange;
                continue;
            }
            // The absolute values keep a mirrored insertion from giving a negative size. The width
            // coefficient is relative to the height, so it takes only the ratio of the scales:
            // with scales 3 and 2, a text of height 5 and coefficient 1 gets height 10 and
            // coefficient 1.5. A y scale of 0 leaves the coefficient alone instead of dividing by
            // it.
            copy.height = text->GetHeight() * std::fabs(sy);
            copy.widthFactor = sy != 0 ? text->GetWidthCoef() * std::fabs(sx / sy) : text->GetWidthCoef();
            // Both angles are in radians; the way through degrees serves to bring the sum back
            // within one turn: 3π/2 plus π is 450 degrees, which gives π/2.
            copy.angle = TurnOfDegrees((text->GetDirection() + rotation) * 180 / std::numbers::pi);
            AddText(copy, text->GetDruh(), text->GetBarva());
        }
        else if (auto* point = dynamic_cast<TDunelPointElement*>(source); point && geometry)
        {
            // The minimum corner is where AddPoint stored the position.
            const auto [px, py] = place(geometry->GetMinX(), geometry->GetMinY());
            if (!Finite({px, py}))
            {
                ++m_outOfRange;
                continue;
            }
            AddPoint(px, py, point->GetDruh(), point->GetBarva());
        }
    }
}
