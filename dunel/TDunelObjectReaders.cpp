/*
 * Reads point and text records of a block into elements. Both readers go the same way: read the
 * record, refuse it early, ask the block register for an element of that number, and otherwise
 * build one, register it and apply the kind filter. The text reader also draws one line from a
 * second file for each record, so its records have to be read in sequence from the first. Its
 * Create opens that second file once the base class has opened the records.
 */
#include "dunel/TDunelObjectReaders.h"

#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "graphics/TCoordinate.h"
#include "space/TGeometry.h"
#include "platform/RegularFile.h"

#include <cmath>
#include <numbers>

QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointReader, TDunelObjectReader);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelTextReader, TDunelObjectReader);

namespace {

/// A point's coordinates are read only within this range of file values.
constexpr double kMaxPointValue = 2000000.0;

bool InPointRange(double value)
{
    // Both ends belong to the range, and a NaN fails the comparisons and so counts as outside.
    return value >= 0.0 && value <= kMaxPointValue;
}

} // namespace

// --- TDunelPointReader ---

char TDunelPointReader::GetObjectType() const
{
    return 'B';
}

void TDunelPointReader::SetRecordSize()
{
    SetRecordBytes(dunel::kPntRecordSize);
}

std::string TDunelPointReader::GetFileName() const
{
    return std::string(dunel::kPntFile);
}

TDunelPointElement* TDunelPointReader::ReadPoint()
{
    const TBodRecord record = ReadRecord<TBodRecord>();
    // The read has already moved the position, so 1 here means that record 0 was the one read.
    if (record.Atrib.Contains(TBodAtribFlag::ZrusenB) || Position() == 1)
        return nullptr;
    // The test is on the raw file values, before any conversion, and comes ahead of the register:
    // a point out of range is refused even when its number is registered.
    if (!InPointRange(record.Poloha.X) || !InPointRange(record.Poloha.Y))
    {
        SendProtocolMessage("Bod.c." + std::to_string(record.Cislo) + " je mimo rozsah");
        return nullptr;
    }
    TDunelBlockRegister* blockRegister = GetRegister();
    if (blockRegister)
    {
        TGeometryElement* known = blockRegister->GetObject('B', record.Cislo);
        if (known && known->Is<TDunelPointElement>())
        {
            auto* point = static_cast<TDunelPointElement*>(known);
            // A registered point that fails is not freed, because this call did not create it.
            return OKDruh('B', point) && ConditionIsTrue(point) ? point : nullptr;
        }
    }
    const TDoubleCoord at = GiveCoordFromSour(record.Poloha, dunel::CoordinateField::PointPosition);
    auto* geometry = kernel::NewElement<TPointElement>();
    geometry->SetMinX(at.X);
    geometry->SetMinY(at.Y);
    geometry->SetAngle(record.Angle);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetCislo(record.Cislo);
    point->SetDruh(record.Druh);
    point->SetPresnost(record.Presnost);
    point->SetBarva(BarvaOf(record.Barva));
    point->SetZnacka(ZnackaOf(record.Znacka));
    if (blockRegister)
        blockRegister->RegisterObject(point);
    if (OKDruh('B', point) && ConditionIsTrue(point))
    {
        NewObject(point);
        return point;
    }
    kernel::Free(point);
    return nullptr;
}

// --- TDunelTextReader ---

char TDunelTextReader::GetObjectType() const
{
    return 'T';
}

void TDunelTextReader::SetRecordSize()
{
    SetRecordBytes(dunel::kTbxRecordSize);
}

std::string TDunelTextReader::GetFileName() const
{
    return std::string(dunel::kTbxFile);
}

void TDunelTextReader::Create(const std::string& blockDirectory, const TWCS* system)
{
    TDunelObjectReader::Create(blockDirectory, system);
    // A block without a readable record file needs no text lines either: the reader is then simply
    // empty and nothing is thrown.
    if (HasStream() && !OpenTTX())
        throw EDunelFile("Blok " + blockDirectory + " nemá soubor TN.TTX.");
}

bool TDunelTextReader::OpenTTX()
{
    // The line reader works on the stream behind m_ttx, so it has to go first.
    m_lines.reset();
    m_ttx.reset();
    const auto path = dunel::FindBlockFile(GetBlockName(), dunel::kTtxFile);
    if (!path || !platform::IsRegularFile(*path))
        return false;
    auto file = std::make_unique<std::ifstream>(*path, std::ios::binary);
    if (!*file)
        return false;
    m_ttx = std::move(file);
    return true;
}

TCodePage TDunelTextReader::DecodingCodePage() const
{
    // The block's own code page wins, then the program default, and Windows-1250 when neither is
    // set.
    if (m_codePage != TCodePage::cpNone)
        return m_codePage;
    const TCodePage fallback = symbol::DefaultCodePage();
    return fallback != TCodePage::cpNone ? fallback : TCodePage::cpWin1250;
}

TDunelTextElement* TDunelTextReader::ReadText(std::int32_t& expected)
{
    const TTextRecord record = ReadRecord<TTextRecord>();
    std::string text;
    if (m_ttx)
    {
        // The line reader is made at the first record and keeps the code page valid then.
        // SetCodePage therefore has to come before the first ReadText, or the element would record
        // another page than its text was decoded from.
        if (!m_lines)
            m_lines = std::make_unique<dunel::TextLineReader>(*m_ttx, DecodingCodePage());
        // When the lines run out before the records, the remaining texts are empty and the read
        // goes on.
        if (!m_lines->Next(text))
            text.clear();
    }
    // Only after the line has been taken: if a deleted second record left its line unread, the
    // third record would get the second one's text.
    if (record.TextAtrib.Contains(TTextAtribFlag::taZrusenT))
        return nullptr;
    // With 5 expected, a record numbered 5 leaves `expected` alone, while one numbered 9 still
    // yields text 5 and sets `expected` to −1. The caller has to set it anew before the next
    // record. A deleted record returns earlier and leaves it unchanged.
    const std::int32_t number = expected;
    if (record.Cislo != expected)
        expected = -1;
    TDunelBlockRegister* blockRegister = GetRegister();
    if (blockRegister)
    {
        TGeometryElement* known = blockRegister->GetObject('T', number);
        if (known && known->Is<TDunelTextElement>())
        {
            auto* registered = static_cast<TDunelTextElement*>(known);
            return OKDruh('T', registered) && ConditionIsTrue(registered) ? registered : nullptr;
        }
    }
    const TDoubleCoord start = GiveCoordFromSour(record.StartPoint, dunel::CoordinateField::TextStart);
    auto* geometry = kernel::NewElement<TTextElement>();
    // The rectangle is only the start point, with no width or height.
    geometry->SetByDoubleRect({start.X, start.Y, start.X, start.Y});
    auto* element = kernel::NewElement<TDunelTextElement>();
    element->SetGeometry(geometry);
    element->SetText(text);
    element->SetCislo(number);
    element->SetDruh(record.Druh);
    element->SetTextAtrib(record.TextAtrib);
    element->SetTextMode(record.TextMode);
    element->SetDunelFont(record.DunelFont);
    element->SetBarva(BarvaOf(record.Barva));
    element->SetZnacka(ZnackaOf(record.Znacka));
    element->SetDirection(record.Direction);
    element->SetHeight(record.Height);
    element->SetWidthCoef(record.WidthCoef);
    element->SetDistance(record.Distance);
    element->SetStartPoint(kernel::NewElement<T2DCoordinate>(start.X, start.Y));
    // The slope is stored in degrees and set in radians: 10 becomes about 0.175. Slopes from −1 to
    // 1 degree, both included, are ignored and the element keeps its initial value.
    if (std::fabs(record.Slope) > 1.0)
        element->SetSlope(record.Slope * std::numbers::pi / 180.0);
    element->SetCodePage(DecodingCodePage());
    if (blockRegister)
        blockRegister->RegisterObject(element);
    // A new text is measured by the kind filter alone, with neither a condition test nor a
    // NewObject call, whereas a registered one above has to meet the condition too.
    if (!OKDruh('T', element))
    {
        kernel::Free(element);
        return nullptr;
    }
    return element;
}

void TDunelTextReader::Destroy()
{
    m_lines.reset();
    m_ttx.reset();
    TDunelObjectReader::Destroy();
}
