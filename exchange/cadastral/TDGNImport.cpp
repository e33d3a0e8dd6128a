/*
 * Reads a MicroStation DGN drawing and turns its elements into Dunel lines, points and texts,
 * sorted into 64 level entities under one output entity. DoIt loads the whole file, walks its
 * elements in file order and passes them to ReadElement, which picks a reader by type number. The
 * type control block must come before the geometry, because it sets the units, the origin and the
 * 2D or 3D layout that the readers use for offsets and coordinates. Some results span several
 * elements: complex chains gather vertices in m_chain, and texts of a node gather in m_lastText
 * until FlushText. A bad element is reported and skipped, so an import can end with a partial
 * drawing and a non-zero error.
 */
#include "exchange/cadastral/TDGNImport.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/cadastral/CadastralArcs.h"
#include "exchange/cadastral/DgnElements.h"
#include "exchange/cadastral/TtmpText.h"
#include "graphics/TCoordinate.h"
#include "kernel/CodePage.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/FormatedText.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace {

using G = TDGNImport;

// Levels is the result of an import, so it is read-only and not stored. The other four are
// settings that the import reads.
constexpr kernel::PropInfo kDGNImportProperties[] = {
    kernel::Property<&G::GetFileName, &G::SetFileName>("FileName"),
    kernel::ReadOnly<&G::GetLevels>("Levels").NotStored(),
    kernel::Property<&G::GetAsTMPText, &G::SetAsTMPText>("AsTMPText"),
    kernel::Property<&G::GetTMPTextColor, &G::SetTMPTextColor>("TMPTextColor"),
    kernel::Property<&G::GetTextStyles, &G::SetTextStyles>("TextStyles"),
};

// An element's level is used directly as an index into m_levelEntities, so it has to lie in 0 to
// 63.
constexpr int kLevelCount = 64;
/// Coordinates beyond this are taken for garbage and set to 0.
constexpr double kFarCoordinate = 1e8;
/// The chord of an arc departs at most this much (master units) from it.
constexpr double kArcChordDeviation = 0.01;
/// Angles are stored in units of 1/360000 degree.
constexpr double kAngleUnit = std::numbers::pi / 180 / 360000;
constexpr double kTurn = 2 * std::numbers::pi;

/// The Dunel colour of a DGN colour index, in rows of 16.
constexpr std::array<std::uint8_t, 256> kColors = {
    15, 8, 2, 11, 14, 12, 6, 10, 13, 0,  11, 14, 9, 5, 0,  10, //
    15, 8, 2, 11, 14, 12, 6, 10, 15, 8,  9,  11, 14, 12, 6, 10, //
    15, 8, 2, 11, 14, 12, 6, 10, 15, 8,  9,  11, 14, 12, 6, 10, //
    0,  8, 2, 11, 14, 12, 6, 10, 0,  8,  9,  11, 14, 12, 6, 10, //
    0,  8, 2, 11, 14, 5,  6, 10, 0,  8,  9,  11, 14, 5,  6, 10, //
    0,  8, 2, 11, 14, 5,  6, 10, 0,  8,  9,  11, 14, 5,  6, 10, //
    0,  8, 2, 11, 14, 5,  6, 10, 0,  8,  9,  11, 14, 5,  6, 10, //
    7,  8, 2, 11, 14, 5,  6, 10, 7,  8,  9,  11, 14, 5,  6, 10, //
    7,  8, 2, 11, 14, 5,  6, 10, 7,  8,  9,  11, 14, 5,  6, 10, //
    7,  5, 2, 11, 14, 5,  6, 10, 7,  5,  9,  11, 14, 5,  6, 10, //
    13, 5, 2, 11, 14, 5,  6, 10, 13, 5,  9,  11, 14, 5,  6, 10, //
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, //
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, //
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, //
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, //
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  0,  0,  //
};

// The names serve messages. An unlisted type gives an empty string, which DoIt replaces by "typ"
// and the number when it lists the skipped elements.
const char* TypeName(int type)
{
    switch (type)
    {
    case 1: return "CELL_LIB_ELM";
    case 2: return "CELL_HEADER_ELM";
    case 3: return "LINE_ELM";
    case 4:
    case 6:
    case 11: return "LINE_STRING_ELM";
    case 12: return "COMPLEX_CHAIN_ELM";
    case 14: return "COMPLEX_SHAPE_ELM";
    case 7: return "TEXT_NODE_ELM";
    case 9: return "DGNFIL_HEADER_ELM";
    case 15: return "ELLIPSE_ELM";
    case 16: return "ARC_ELM";
    case 17: return "TEXT_ELM";
    case 34: return "SHAREDCELL_DEF_ELM";
    case 35: return "SHARED_CELL_ELM";
    case 66: return "MICROSTATION_ELM";
    default: return "";
    }
}

/// Dunel font and slant (degrees) of a MicroStation font.
struct DunelFont
{
    int font;
    double slant;
};

// Fonts not listed become upright font 5. Fonts 30 and 31 give the same font 5 and differ just in
// the slant of -15 or 15 degrees. Several source fonts share a Dunel font, so the source number
// cannot be recovered from the result.
DunelFont FontOf(int microstation)
{
    switch (microstation)
    {
    case 1:
    case 3:
    case 32: return {8, 0};
    case 2: return {4, 0};
    case 7: return {9, 0};
    case 23: return {8, 8};
    case 30: return {5, -15};
    case 31: return {5, 15};
    case 42: return {1, 0};
    case 43: return {6, 0};
    default: return {5, 0};
    }
}

// The divisor ReadText uses to turn a DGN height multiplier into a Dunel height. It takes the
// number FontOf returned, not the MicroStation font.
double HeightFactor(int dunelFont)
{
    switch (dunelFont)
    {
    case 1: return 53;
    case 4:
    case 8: return 20;
    case 6: return 25;
    case 9: return 40;
    default: return 6;
    }
}

/// An angle brought into one turn: a negative one gets one turn added, one above a turn loses whole turns.
double IntoTurn(double angle)
{
    if (angle < 0)
        angle += kTurn;
    // Exactly one turn stays as it is and does not become 0, so a full circle from 0 keeps its end
    // at 360 degrees.
    if (angle > kTurn)
        angle = std::fmod(angle, kTurn);
    return angle;
}

// The bytes of a text are taken as Windows-1250 and converted to UTF-8, so the result may be
// longer than the character count stored in the element.
std::string Characters(std::string_view bytes)
{
    return kernel::ConvertCodePage(bytes, platform::CodePage::Windows1250, platform::CodePage::Utf8);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDGNImport, TTool, kDGNImportProperties);

// Reading this property has a side effect: when there is no output yet, an empty entity named
// after the current file is created, added as a child and set as the output. DoIt relies on this
// to make a fresh one after freeing the old.
TRectEntity* TDGNImport::GetLevels()
{
    if (!m_levels.Get())
    {
        auto* levels = kernel::NewElement<TRectEntity>();
        levels->SetName(m_fileName);
        AddElement(levels);
        m_levels = levels;
        SetOutput(levels);
    }
    return m_levels.Get();
}

// Hands the result over to the caller, who owns it from then on. The tool's reference and output
// are cleared before the entity is detached, and the next GetLevels creates a new one. Returns
// null when there is nothing to take.
TRectEntity* TDGNImport::TakeLevels()
{
    TRectEntity* levels = m_levels.Get();
    if (!levels)
        return nullptr;
    m_levels.Reset();
    SetOutput(nullptr);
    RemoveElement(levels);
    return levels;
}

void TDGNImport::DoIt()
{
    // Everything gathered from a previous file is cleared first. With m_tcbRead left true, the
    // control block of the new file would be ignored and its coordinates scaled by the wrong
    // units.
    m_is3D = false;
    m_tcbRead = false;
    m_unitsPerMaster = 1;
    m_origin = {};
    m_lastText.Reset();
    m_lastTextLines.clear();
    m_lastTextGrown = false;
    m_farPoints.clear();
    m_ellipseLines.clear();
    m_chain = {};
    m_skipped.clear();
    SetError(0);
    if (m_fileName.empty())
        return;
    // The file is opened and read completely before the old levels are freed and before progress
    // starts. A file that cannot be read therefore throws with the previous result still in place.
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("Soubor " + m_fileName + " nelze otevřít");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw std::runtime_error("Soubor " + m_fileName + " nelze přečíst");
    const std::string file = content.str();

    if (TRectEntity* old = m_levels.Get())
    {
        // The reference is dropped first, so that GetLevels below sees no output and builds a new
        // one.
        m_levels.Reset();
        FreeElement(old);
    }
    TRectEntity* levels = GetLevels();
    m_levelEntities.clear();
    // All 64 levels are created up front, so that an element can be placed by its level number at
    // once. Those still empty at the end are removed again.
    for (int i = 0; i < kLevelCount; ++i)
    {
        auto* level = kernel::NewElement<TRectEntity>();
        level->SetName("Level " + std::to_string(i));
        levels->AddElement(level);
        m_levelEntities.emplace_back(level);
    }
    // Progress counts bytes in 32 bits, so sizes and positions above INT32_MAX are held at that
    // value.
    StartProgress("Import souboru " + m_fileName, 0, static_cast<std::int32_t>(std::min<std::size_t>(file.size(), INT32_MAX)));
    if (file.size() < cadastral::kDgnHeaderSize)
    {
        platform::Notify().ShowError("Soubor " + m_fileName + " není výkres DGN: je kratší než hlavička prvku");
        SetError(1);
    }
    cadastral::DgnElementWalker walker(file);
    cadastral::DgnElement element;
    // Pumping messages in the loop lets other code run, which may free the output entity. This
    // reference then becomes empty, and the loop and the closing steps check it before touching
    // the levels.
    kernel::Ref<TRectEntity> held(levels);
    while (walker.Next(element))
    {
        m_level = element.Level();
        SetProgress(static_cast<std::int32_t>(std::min<std::size_t>(element.Position(), INT32_MAX)));
        kernel::PumpMessages();
        if (!held.Get())
            break;
        // Deleted elements are passed over entirely: they neither end an open chain nor count
        // among its components.
        if (!element.Deleted())
        {
            // A chain ends with its last component, or earlier at the first element that is none.
            if (m_chain.open && !element.Complex())
                FinishChain();
            // Taken before ReadElement, because a chain header opens its chain inside that call
            // and must not be counted as its own first component.
            const bool component = m_chain.open && element.Complex();
            try
            {
                ReadElement(element);
            }
            catch (const std::exception&)
            {
                platform::Notify().ShowError(std::string("Chyba importu: ") + TypeName(element.Type()) + "   " +
                                             std::to_string(element.Position()));
                // The element is not in the levels: the drawing is not read whole, and the caller must hear it.
                SetError(2);
            }
            // A component counts even when it could not be read, so the count keeps in step with
            // the file. With 3 announced components the chain is finished right after the third.
            if (component && m_chain.open && --m_chain.remaining <= 0)
                FinishChain();
        }
        if (TRectEntity* level = m_levelEntities[static_cast<std::size_t>(m_level)].Get(); level && held.Get())
            held.Get()->UpdateRect(level);
    }
    // The file may end before the announced number of components has come; what was gathered still
    // becomes a line.
    if (m_chain.open && held.Get())
        FinishChain();
    // The last text has no following text to trigger the flush, so its collected lines are written
    // here.
    FlushText();
    // Levels without elements are freed, which empties their references in m_levelEntities. The
    // rest keep their names, so "Level 5" stays "Level 5" whatever was removed before it.
    if (TRectEntity* kept = held.Get())
        for (int i = kLevelCount - 1; i >= 0; --i)
            if (TRectEntity* level = m_levelEntities[static_cast<std::size_t>(i)].Get(); level && level->NoElements())
                kept->FreeElement(level);
    // The protocol gives the full number of affected elements but lists the positions of the first
    // 20 at most.
    if (!m_farPoints.empty())
    {
        std::string positions;
        for (std::size_t i = 0; i < m_farPoints.size() && i < 20; ++i)
            positions += (i ? ", " : "") + std::to_string(m_farPoints[i]);
        if (m_farPoints.size() > 20)
            positions += ", …";
        PostTextMsg(tm_Protocol, "Body dál než 10^8 od počátku nastaveny na (0, 0): " +
                                     std::to_string(m_farPoints.size()) + " prvků na pozicích " + positions);
    }
    if (!m_skipped.empty())
    {
        std::string counts;
        for (const auto& [type, count] : m_skipped)
        {
            const std::string name = TypeName(type);
            counts += (counts.empty() ? "" : ", ") + (name.empty() ? "typ " + std::to_string(type) : name) + " " +
                      std::to_string(count);
        }
        PostTextMsg(tm_Protocol, "Nenačtené prvky: " + counts);
        platform::Notify().ShowWarning("Z výkresu " + m_fileName + " nebyly načteny prvky: " + counts + ".");
    }
    EndProgress();
}

// Types known to draw nothing are passed over silently. Any other type without a reader is counted
// in m_skipped, which leads to a warning at the end but does not set the error.
void TDGNImport::ReadElement(const cadastral::DgnElement& element)
{
    switch (element.Type())
    {
    case 2: ReadCell(element); break;
    case 3: ReadLine(element); break;
    case 4:
    case 6:
    case 11: ReadLineString(element); break;
    case 7: ReadTextNode(element); break;
    case 9: ReadTypeControlBlock(element); break;
    case 12:
    case 14: StartChain(element); break;
    case 15: ReadEllipse(element); break;
    case 16: ReadArc(element); break;
    case 17: ReadText(element); break;
    // Elements that draw nothing: cell library, colour tables and other group data, digitizer setup, the type
    // control block, level symbology, views and other application data.
    case 0:
    case 1:
    case 5:
    case 8:
    case 10:
    case 66: break;
    default: ++m_skipped[element.Type()]; break;
    }
}

// The first control block counts and later ones are ignored. The units per master unit are the
// product of two stored integers: 100 and 10 give 1000, so a stored coordinate of 123456 becomes
// 123.456. A product of 0 falls back to 1, which keeps the later divisions valid. The origin is
// scaled by the same number, so it can be subtracted from coordinates that are already scaled.
void TDGNImport::ReadTypeControlBlock(const cadastral::DgnElement& element)
{
    if (m_tcbRead)
        return;
    m_tcbRead = true;
    m_is3D = (element.Byte(1214) & 0x40) != 0;
    const double units = static_cast<double>(element.Int32(1112)) * static_cast<double>(element.Int32(1116));
    m_unitsPerMaster = units != 0 && std::isfinite(units) ? std::fabs(units) : 1;
    m_origin = {element.Double(1240) / m_unitsPerMaster, element.Double(1248) / m_unitsPerMaster,
                element.Double(1256) / m_unitsPerMaster};
}

// The comparisons are negated so that NaN, for which every comparison is false, is caught along
// with values that are too large. The whole point becomes (0, 0, 0), not just the bad coordinate.
// An element with several far points is noted once, because its position is compared with the last
// one recorded.
TDGNImport::Point TDGNImport::Checked(Point point, const cadastral::DgnElement& element)
{
    if (!(std::fabs(point.x) <= kFarCoordinate) || !(std::fabs(point.y) <= kFarCoordinate))
    {
        if (m_farPoints.empty() || m_farPoints.back() != element.Position())
            m_farPoints.push_back(element.Position());
        return {};
    }
    return point;
}

// Reads 32-bit integers at byte offset "at", scales them to master units and then subtracts the
// origin. The third integer exists only in 3D files; in a 2D file the bytes after y already belong
// to the next field or vertex.
TDGNImport::Point TDGNImport::PointAt(const cadastral::DgnElement& element, std::size_t at)
{
    Point point{element.Int32(at) / m_unitsPerMaster, element.Int32(at + 4) / m_unitsPerMaster, 0};
    if (m_is3D)
        point.z = element.Int32(at + 8) / m_unitsPerMaster;
    point.x -= m_origin.x;
    point.y -= m_origin.y;
    point.z -= m_origin.z;
    return Checked(point, element);
}

// The low four bits of the symbology word give a line kind from 1 to 16, and the high byte of the
// colour word indexes kColors. A colour word of 0x0305 has the index 3, which is colour 11. The
// cast requires that callers pass a TDunelElement.
void TDGNImport::Attributes(TElement& dunel, const cadastral::DgnElement& element)
{
    auto& target = static_cast<TDunelElement&>(dunel);
    target.SetCislo(1);
    target.SetDruh((element.Word(32) & 0x0F) + 1);
    target.SetBarva(kColors[element.Word(34) >> 8]);
}

// Takes ownership of the element. If the level was freed during the import, the element is freed
// too.
void TDGNImport::AddToLevel(TElement* element)
{
    TRectEntity* level = m_levelEntities[static_cast<std::size_t>(m_level)].Get();
    if (!level)
    {
        kernel::Free(element);
        return;
    }
    level->AddAndUpdateRect(element);
}

// A cell becomes a single point at its origin that carries the cell's name, decoded from two
// Radix-50 words of three characters each.
void TDGNImport::ReadCell(const cadastral::DgnElement& element)
{
    const Point origin = PointAt(element, m_is3D ? 112 : 84);
    const std::string name = cadastral::Radix50(element.Word(38), element.Word(40));
    auto* cell = kernel::NewElement<TDunelPointElement>();
    Attributes(*cell, element);
    cell->SetPresnost(9);
    cell->SetZnacka(0);
    cell->SetName(name);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(origin.x);
    point->SetMinY(origin.y);
    cell->SetGeometry(point);
    AddToLevel(cell);
}

void TDGNImport::ReadLine(const cadastral::DgnElement& element)
{
    const std::size_t stride = m_is3D ? 12 : 8;
    // In 2D the points start at bytes 36 and 44, in 3D at 36 and 48.
    const Point first = PointAt(element, 36);
    const Point second = PointAt(element, 36 + stride);
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    polyline->AddXY(first.x, first.y);
    polyline->AddXY(second.x, second.y);
    AddLine(element, polyline, 9);
}

void TDGNImport::ReadLineString(const cadastral::DgnElement& element)
{
    const std::size_t stride = m_is3D ? 12 : 8;
    const std::size_t count = element.Word(36);
    // The whole vertex list must lie in the element before anything is made.
    element.Bytes(38, count * stride);
    // PointAt can throw inside the loop, so the polyline is held by an owning pointer until it is
    // released to AddLine.
    auto polyline = kernel::MakeElement<TPolyLineElement>();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Point vertex = PointAt(element, 38 + i * stride);
        polyline->AddXY(vertex.x, vertex.y);
    }
    AddLine(element, polyline.release(), 9);
}

// Approximates the arc by a polyline. The angles are first normalised so that start does not
// exceed end and the primary axis is the longer one, then vertices are computed in steps from
// start to end.
void TDGNImport::ReadArc(const cadastral::DgnElement& element)
{
    double start = element.Int32(36) * kAngleUnit;
    // The sweep is stored as a sign bit and a magnitude, not as a two's complement number. A
    // magnitude of 32400000 is 90 degrees, and with the top bit set it is -90 degrees.
    const auto rawSweep = static_cast<std::uint32_t>(element.Int32(40));
    double sweep = (rawSweep & 0x7FFFFFFF) * kAngleUnit;
    if (rawSweep & 0x80000000)
        sweep = -sweep;
    double primary = std::fabs(element.Double(44)) / m_unitsPerMaster;
    double secondary = std::fabs(element.Double(52)) / m_unitsPerMaster;
    double rotation = m_is3D ? 0.0 : element.Int32(60) * kAngleUnit;
    const std::size_t centreAt = m_is3D ? 76 : 64;
    Point centre{element.Double(centreAt) / m_unitsPerMaster, element.Double(centreAt + 8) / m_unitsPerMaster, 0};
    if (m_is3D)
        centre.z = element.Double(centreAt + 16) / m_unitsPerMaster;
    centre.x -= m_origin.x;
    centre.y -= m_origin.y;
    centre.z -= m_origin.z;
    centre = Checked(centre, element);
    if (!m_is3D && std::fabs(sweep) == kTurn)
        sweep = 0;
    double end = start + sweep;
    // A negative sweep is turned into a positive one by exchanging the ends. Start 30 with sweep
    // -90 gives -60 to 30 degrees; the steps below bring this to 300 and 30, and then to 300 and
    // 390.
    if (sweep < 0)
    {
        end = start;
        start = start - std::fabs(sweep);
    }
    // The step is derived from the primary axis, so the longer one must be there to keep the chord
    // deviation. Turning the ellipse by a quarter turn and moving the parameter back by a quarter
    // turn leaves the curve's points unchanged.
    if (secondary > primary)
    {
        std::swap(primary, secondary);
        rotation += std::numbers::pi / 2;
        start -= std::numbers::pi / 2;
        end -= std::numbers::pi / 2;
    }
    start = IntoTurn(start);
    end = IntoTurn(end);
    rotation = IntoTurn(rotation);
    if (end == 0)
        end = kTurn;
    if (end < start)
        end += kTurn;
    // The vertex loop below needs finite bounds. The exception is caught in DoIt, which reports
    // the element and goes on with the next.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(primary) || !std::isfinite(secondary))
        throw cadastral::DgnElementError("arc of no finite size");
    if (primary > kFarCoordinate)
    {
        if (m_farPoints.empty() || m_farPoints.back() != element.Position())
            m_farPoints.push_back(element.Position());
        return;
    }
    const double step = cadastral::ArcStep(primary, kArcChordDeviation);
    auto polyline = kernel::MakeElement<TPolyLineElement>();
    auto vertex = [&](double t) {
        const double x = primary * std::cos(t) * std::cos(rotation) - secondary * std::sin(t) * std::sin(rotation);
        const double y = primary * std::cos(t) * std::sin(rotation) + secondary * std::sin(t) * std::cos(rotation);
        polyline->AddXY(centre.x + x, centre.y + y);
    };
    // The loop stops short of the end and the last vertex is set exactly on it, so the final chord
    // may be shorter than the others.
    for (double t = start; t < end; t += step)
        vertex(t);
    vertex(end);
    AddLine(element, polyline.release(), 5);
}

// Works like ReadArc for a full turn, with its own byte offsets and no start or sweep angle. The
// axes are exchanged for the same reason, but no parameter shift is needed because the whole curve
// is drawn.
void TDGNImport::ReadEllipse(const cadastral::DgnElement& element)
{
    double primary = std::fabs(element.Double(36)) / m_unitsPerMaster;
    double secondary = std::fabs(element.Double(44)) / m_unitsPerMaster;
    double rotation = m_is3D ? 0.0 : element.Int32(52) * kAngleUnit;
    const std::size_t centreAt = m_is3D ? 68 : 56;
    Point centre{element.Double(centreAt) / m_unitsPerMaster, element.Double(centreAt + 8) / m_unitsPerMaster, 0};
    centre.x -= m_origin.x;
    centre.y -= m_origin.y;
    centre = Checked(centre, element);
    if (secondary > primary)
    {
        std::swap(primary, secondary);
        rotation += std::numbers::pi / 2;
    }
    if (!std::isfinite(primary) || !std::isfinite(secondary) || !std::isfinite(rotation))
        throw cadastral::DgnElementError("ellipse of no finite size");
    // An axis beyond the far bound puts the curve where points are taken for garbage: left out and named.
    if (primary > kFarCoordinate)
    {
        if (m_farPoints.empty() || m_farPoints.back() != element.Position())
            m_farPoints.push_back(element.Position());
        return;
    }
    const double step = cadastral::ArcStep(primary, kArcChordDeviation);
    // Rounding up keeps the steps no longer than the permitted one: a quotient of 12.4 gives 13
    // steps and 14 vertices. At least 3 steps are made, so even a tiny ellipse encloses an area.
    const int steps = std::max(3, static_cast<int>(std::ceil(kTurn / step)));
    auto polyline = kernel::MakeElement<TPolyLineElement>();
    // The whole turn in even steps; the last vertex is the first again, so the line is closed.
    for (int i = 0; i <= steps; ++i)
    {
        const double t = i == steps ? 0 : kTurn * i / steps;
        const double x = primary * std::cos(t) * std::cos(rotation) - secondary * std::sin(t) * std::sin(rotation);
        const double y = primary * std::cos(t) * std::sin(rotation) + secondary * std::sin(t) * std::cos(rotation);
        polyline->AddXY(centre.x + x, centre.y + y);
    }
    // An ellipse that went into a chain has no line of its own; AddLine returns null for it and
    // nothing is remembered.
    if (TElement* line = AddLine(element, polyline.release(), 5))
        m_ellipseLines.emplace_back(line);
}

// The common end of the line, line string, arc and ellipse readers; it takes ownership of the
// polyline. Inside an open chain the vertices are copied into the chain and the polyline is freed,
// otherwise it becomes the geometry of a new line. The result is null when no separate line
// remains.
TElement* TDGNImport::AddLine(const cadastral::DgnElement& element, TPolyLineElement* polyline, int presnost)
{
    if (JoinChain(element, *polyline))
    {
        kernel::Free(polyline);
        return nullptr;
    }
    polyline->RecalculateRect();
    auto* line = kernel::NewElement<TDunelLineElement>();
    Attributes(*line, element);
    line->SetPresnost(presnost);
    line->SetSymbol(0);
    line->SetGeometry(polyline);
    // Without its level the line is freed at once.
    const bool kept = m_levelEntities[static_cast<std::size_t>(m_level)].Get() != nullptr;
    AddToLevel(line);
    return kept ? line : nullptr;
}

// The level, line kind and colour of the finished line come from this header, and those of the
// components are not used. A type 14 chain is to be closed. With no components announced the chain
// is not opened, so the following elements are read as independent ones.
void TDGNImport::StartChain(const cadastral::DgnElement& element)
{
    if (m_chain.open)
        FinishChain();
    m_chain = {};
    m_chain.open = true;
    m_chain.closed = element.Type() == 14;
    m_chain.level = element.Level();
    m_chain.druh = (element.Word(32) & 0x0F) + 1;
    m_chain.barva = kColors[element.Word(34) >> 8];
    m_chain.remaining = element.Word(38);
    if (m_chain.remaining <= 0)
        m_chain.open = false;
}

// Returns false when the element does not belong to an open chain, and the caller then makes a
// line of its own. The shared vertex is recognised by exact equality: (0,0)-(5,0) followed by
// (5,0)-(5,5) gives three vertices, while a start that differs slightly is kept as an additional
// one.
bool TDGNImport::JoinChain(const cadastral::DgnElement& element, const TPolyLineElement& polyline)
{
    if (!m_chain.open || !element.Complex())
        return false;
    for (int i = 0; i < polyline.GetCoordsCount(); ++i)
    {
        const std::pair<double, double> vertex{polyline.GetX(i), polyline.GetY(i)};
        // Each component begins where the one before it ended: the shared vertex comes once.
        if (i == 0 && !m_chain.vertices.empty() && m_chain.vertices.back() == vertex)
            continue;
        m_chain.vertices.push_back(vertex);
    }
    return true;
}

void TDGNImport::FinishChain()
{
    // The chain is moved out and the member reset first, so no chain stays open even when too few
    // vertices make the method return early.
    Chain chain = std::move(m_chain);
    m_chain = {};
    if (chain.vertices.size() < 2)
        return;
    if (chain.closed && chain.vertices.front() != chain.vertices.back())
        chain.vertices.push_back(chain.vertices.front());
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : chain.vertices)
        polyline->AddXY(x, y);
    polyline->RecalculateRect();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetCislo(1);
    line->SetDruh(chain.druh);
    line->SetBarva(chain.barva);
    line->SetPresnost(9);
    line->SetSymbol(0);
    line->SetGeometry(polyline);
    // A chain is often finished when the next element has already set m_level. AddToLevel places
    // by m_level, so the chain's level is put in for that call and the current one restored
    // afterwards.
    const int level = m_level;
    m_level = chain.level;
    AddToLevel(line);
    m_level = level;
}

// Settings apply in rising priority: fixed defaults, then the paragraph style whose name is the
// font number (font 3 looks for a style named "3"), then a non-zero TMPTextColor, which overrides
// the colour of either.
TtmpText* TDGNImport::NewText(int font)
{
    auto* text = kernel::NewElement<TtmpText>();
    text->SetFontCode(font);
    text->SetFontName("Arial");
    text->SetFontStyle(0);
    text->SetTextColor(0);
    text->SetTextSize(0);
    if (TEntity* styles = m_textStyles.Get())
        if (auto* style = dynamic_cast<TParagraphStyle*>(styles->FindElementName(std::to_string(font))))
        {
            text->SetFontName(style->GetFontName());
            // The style's enumeration value becomes a bit: 0 gives 1 and 2 gives 4. Without a
            // style the mask stays 0.
            text->SetFontStyle(1 << static_cast<int>(style->GetFontStyle()));
            text->SetTextColor(style->GetTextColor());
            text->SetTextSize(style->GetTextSize());
        }
    if (m_tmpTextColor != 0)
        text->SetTextColor(m_tmpTextColor);
    return text;
}

// Entries 0, 1 and 3, 4 are the low and high x and y. The corners are sorted again because Checked
// may have replaced one by (0, 0): a high corner at (-700, -1000) with a low corner reset to zero
// gives the range -700 to 0 by -1000 to 0.
void TDGNImport::SetRange(TtmpText& text, const cadastral::DgnElement& element)
{
    Point low{element.Range(0) / m_unitsPerMaster - m_origin.x, element.Range(1) / m_unitsPerMaster - m_origin.y, 0};
    Point high{element.Range(3) / m_unitsPerMaster - m_origin.x, element.Range(4) / m_unitsPerMaster - m_origin.y, 0};
    low = Checked(low, element);
    high = Checked(high, element);
    text.SetMinX(std::min(low.x, high.x));
    text.SetMinY(std::min(low.y, high.y));
    text.SetMaxX(std::max(low.x, high.x));
    text.SetMaxY(std::max(low.y, high.y));
}

// With AsTMPText set, 2D texts become TtmpText elements and 3D texts are left out; otherwise a
// Dunel text is made in either case. The characters begin two bytes after their count.
void TDGNImport::ReadText(const cadastral::DgnElement& element)
{
    const std::size_t countAt = m_is3D ? 74 : 58;
    const std::string characters = Characters(element.Bytes(countAt + 2, element.Byte(countAt)));
    const int font = element.Byte(36);
    const std::int32_t lengthMultiplier = element.Int32(38);
    const std::int32_t heightMultiplier = element.Int32(42);
    if (m_asTmpText)
    {
        if (m_is3D)
            return;
        // A text inside a complex element is added as a further line to the last temporary text.
        // After a node with the lines "A" and "B" the result is "A\r\nB"; the node starts empty,
        // so no line break comes first.
        if (element.Complex() && m_lastText.Get())
        {
            if (!m_lastTextLines.empty())
                m_lastTextLines += "\r\n";
            m_lastTextLines += characters;
            m_lastTextGrown = true;
            return;
        }
        FlushText();
        const Point origin = PointAt(element, 50);
        TtmpText* text = NewText(font);
        text->SetText(characters);
        text->SetName(characters);
        SetRange(*text, element);
        text->SetAbsRefX(origin.x);
        text->SetAbsRefY(origin.y);
        text->SetTextAngle(element.Int32(46) * kAngleUnit);
        text->SetTextHeight(heightMultiplier * 6.0 / 1000000);
        AddToLevel(text);
        m_lastText = text;
        m_lastTextLines = characters;
        return;
    }
    const Point origin = PointAt(element, m_is3D ? 62 : 50);
    const DunelFont dunelFont = FontOf(font);
    auto* text = kernel::NewElement<TDunelTextElement>();
    Attributes(*text, element);
    text->SetDunelFont(dunelFont.font);
    text->SetSlope(dunelFont.slant);
    auto* start = kernel::NewElement<T3DCoordinate>();
    start->SetX(origin.x);
    start->SetY(origin.y);
    start->SetZ(origin.z);
    text->SetStartPoint(start);
    auto* geometry = kernel::NewElement<TTextElement>();
    geometry->SetText(characters);
    geometry->SetMinX(origin.x);
    geometry->SetMinY(origin.y);
    geometry->SetMaxX(origin.x);
    geometry->SetMaxY(origin.y);
    text->SetGeometry(geometry);
    // With units of 1000 and a multiplier of 2000000, font 5 (factor 6) gives 6 / 6 * 2000 / 1000
    // = 2, and a font with the factor 20 gives 0.6. The absolute value is taken because the
    // multiplier may be negative.
    text->SetHeight(std::fabs(6 / HeightFactor(dunelFont.font) * (heightMultiplier / 1000.0) / m_unitsPerMaster));
    // The width coefficient is the ratio of the length and height multipliers, or 0 when the
    // height is 0. Fonts 3 and 23 both map to Dunel font 8 but need different corrections, so the
    // test uses the MicroStation number.
    double widthCoef = heightMultiplier != 0 ? static_cast<double>(lengthMultiplier) / heightMultiplier : 0.0;
    if (font == 3)
        widthCoef *= 1.2;
    else if (font == 23)
        widthCoef *= 0.8;
    text->SetWidthCoef(widthCoef);
    text->SetDirection(m_is3D ? 0.0 : element.Int32(46) * kAngleUnit);
    text->SetTextMode(1);
    AddToLevel(text);
}

// Makes an empty temporary text that carries the node's position, angle, height and range; the
// complex texts that follow supply its lines. Outside this mode the node itself gives nothing, and
// its texts are read as separate elements.
void TDGNImport::ReadTextNode(const cadastral::DgnElement& element)
{
    if (!m_asTmpText || m_is3D)
        return;
    FlushText();
    const Point origin = PointAt(element, 62);
    TtmpText* text = NewText(element.Byte(44));
    text->SetText("");
    SetRange(*text, element);
    text->SetAbsRefX(origin.x);
    text->SetAbsRefY(origin.y);
    text->SetTextAngle(element.Int32(58) * kAngleUnit);
    text->SetTextHeight(element.Int32(54) * 6.0 / 1000000);
    AddToLevel(text);
    m_lastText = text;
    m_lastTextLines.clear();
}

// Writes the collected lines into the last temporary text, as both text and name, but only if
// something was appended. It must run before m_lastText is replaced, or the lines gathered for the
// earlier text would be lost. A second call in a row does nothing.
void TDGNImport::FlushText()
{
    if (TtmpText* text = m_lastText.Get(); text && m_lastTextGrown)
    {
        text->SetText(m_lastTextLines);
        text->SetName(m_lastTextLines);
    }
    m_lastTextGrown = false;
}
