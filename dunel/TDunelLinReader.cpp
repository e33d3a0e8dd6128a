/*
 * Builds line elements from fixed-size line records, taking their vertices from a second reader
 * over the block's coordinate file. Create opens the line file first and then that reader, because
 * it needs the block name and system the base class has just set. ReadLin sifts a record by its
 * flags and extent and hands it to LineOf, which gives back the registered element of that number
 * or builds, registers and filters a new one. ReadLineSymbol makes a point from the same kind of
 * record instead. The two link methods step from one line record to a neighbouring one.
 */
#include "dunel/TDunelLinReader.h"

#include "dunel/DunelFileNames.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QUORDA_DEFINE_ELEMENT_CLASS(TDunelLinReader, TDunelObjectReader);
QUORDA_DEFINE_ELEMENT_CLASS(TReadBlokLines, TDunelLinReader);

namespace {

/// The line symbols of the library start at this code; lower codes are line styles.
constexpr std::int16_t kFirstLineSymbol = 1000;

} // namespace

bool dunel::IsPolylineRecord(const TLin& line)
{
    return !line.Atrib.Contains(TLinAtribFlag::ZrusenaL) && !line.Atrib.Contains(TLinAtribFlag::lnKrivka) &&
           !line.Atrib.Contains(TLinAtribFlag::lnKruznice);
}

void TDunelLinReader::Create(const std::string& blockDirectory, const TWCS* system)
{
    TDunelObjectReader::Create(blockDirectory, system);
    OpenCoords();
}

void TDunelLinReader::OpenCoords()
{
    // With no system set, GetWCS makes one that this reader owns, and the coordinate reader holds
    // only the pointer. A later SetWCS here does not reach it, so OpenCoords has to run again
    // after a change of system.
    m_coords.reset(kernel::NewElement<TDunelCoordReader>(GetBlockName(), GetWCS()));
}

char TDunelLinReader::GetObjectType() const
{
    return 'L';
}

void TDunelLinReader::SetRecordSize()
{
    SetRecordBytes(dunel::kLinRecordSize);
}

std::string TDunelLinReader::GetFileName() const
{
    return std::string(dunel::kLinFile);
}

TDunelLineElement* TDunelLinReader::ReadLinAt(std::int32_t index)
{
    SeekTo(index);
    return ReadLin();
}

TDunelLineElement* TDunelLinReader::ReadLin()
{
    // The index is taken before the read because ReadRecord moves the position on. A refused
    // record is consumed as well, so null does not mean the end of the file.
    const std::int32_t index = Position();
    const TLin record = ReadRecord<TLin>();
    if (index == 0 || !dunel::IsPolylineRecord(record) ||
        !OKRectLimits(record.Obdelnik, dunel::CoordinateField::LineExtent))
        return nullptr;
    return LineOf(record, index);
}

TDunelLineElement* TDunelLinReader::LineOf(const TLin& record, std::int32_t)
{
    TDunelBlockRegister* blockRegister = GetRegister();
    if (blockRegister)
    {
        TGeometryElement* known = blockRegister->GetObject('L', record.Cislo);
        // An element of another class under this number is not cast; a new line is then built from
        // the record.
        if (known && known->Is<TDunelLineElement>())
        {
            auto* line = static_cast<TDunelLineElement*>(known);
            if (!OKDruh('L', line) || !ConditionIsTrue(line))
                return nullptr;
            // The overrides are written into the registered element itself, so every holder of it
            // sees the new colour and symbol.
            if (BarvaOverride())
                line->SetBarva(*BarvaOverride());
            if (ZnackaOverride())
                line->SetZnacka(*ZnackaOverride());
            return line;
        }
    }
    // The longer side of the stored extent, in file units without conversion: a box 30 wide and 4
    // high gives 30, so a MinSize of 50 reduces the line to its end vertices.
    const double size = std::max(std::fabs(record.Obdelnik.MaxY - record.Obdelnik.MinY),
                                 std::fabs(record.Obdelnik.MaxX - record.Obdelnik.MinX));
    const std::int32_t coordCount = m_coords ? m_coords->GetSize() : 0;
    const std::int32_t first = record.PrvniBod;
    const std::int32_t last = record.PosledniBod;
    // Both ends are inclusive: with 100 vertices the range 98 to 99 passes and 98 to 100 is
    // refused. Without a coordinate reader the count is 0, and no range passes.
    if (first < 0 || first > coordCount || last >= coordCount || last < first)
    {
        SendProtocolMessage(" Lin reader error CISLO: " + std::to_string(record.Cislo) + " invalid Coordinate");
        return nullptr;
    }
    auto* chain = kernel::NewElement<TPolyLineElement>();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(chain);
    if (size >= GetMinSize())
    {
        for (std::int32_t i = first; i <= last; ++i)
        {
            const TDoubleCoord vertex = m_coords->CoordAt(i);
            chain->AddXY(vertex.X, vertex.Y);
        }
    }
    else
    {
        const TDoubleCoord a = m_coords->CoordAt(first);
        const TDoubleCoord b = m_coords->CoordAt(last);
        chain->AddXY(a.X, a.Y);
        chain->AddXY(b.X, b.Y);
    }
    // A range of a single vertex, such as 7 to 7, passes the range test, but the loop adds one
    // point only and the line is dropped here.
    if (chain->GetCoordsCount() < 2)
    {
        kernel::Free(line);
        return nullptr;
    }
    // Has to follow the last AddXY, since the rectangle comes from the vertices and not from the
    // stored extent.
    chain->RecalculateRect();
    line->SetCislo(record.Cislo);
    line->SetDruh(record.Druh);
    line->SetBarva(BarvaOf(record.Barva));
    line->SetZnacka(ZnackaOf(record.Znacka));
    line->SetPresnost(record.Presnost);
    line->SetSymbol(record.Symbol);
    line->SetLeftArea(record.LeftArea);
    line->SetRightArea(record.RightArea);
    line->SetDrziSe(record.DrziSe);
    const TDoubleCoord reference = GiveCoordFromSour(record.RefBod, dunel::CoordinateField::LineReference);
    chain->SetAbsRefX(reference.X);
    chain->SetAbsRefY(reference.Y);
    chain->SetAngle(record.Angle);
    if (blockRegister)
        blockRegister->RegisterObject(line);
    if (OKDruh('L', line) && ConditionIsTrue(line))
    {
        NewObject(line);
        return line;
    }
    kernel::Free(line);
    return nullptr;
}

// Curves and circles are not refused here, so they can carry a symbol too. The record is consumed
// just as in ReadLin: a caller that wants both the line and its symbol has to seek back in
// between.
TDunelPointElement* TDunelLinReader::ReadLineSymbol()
{
    const std::int32_t index = Position();
    const TLin record = ReadRecord<TLin>();
    if (index == 0 || record.Atrib.Contains(TLinAtribFlag::ZrusenaL) || record.Symbol < kFirstLineSymbol ||
        !OKRectLimits(record.Obdelnik, dunel::CoordinateField::LineExtent))
        return nullptr;
    const TDoubleCoord at = GiveCoordFromSour(record.RefBod, dunel::CoordinateField::LineSymbolPoint);
    auto* geometry = kernel::NewElement<TPointElement>();
    geometry->SetMinX(at.X);
    geometry->SetMinY(at.Y);
    // A quarter turn is added in radians and the sum is not normalised: a stored 0 becomes about
    // 1.571 and 6.0 becomes about 7.571.
    geometry->SetAngle(record.Angle + std::numbers::pi / 2.0);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetCislo(record.Cislo);
    point->SetDruh(record.Druh);
    point->SetBarva(record.Barva);
    point->SetPresnost(record.Presnost);
    point->SetZnacka(record.Symbol);
    if (!OKDruh('L', point))
    {
        kernel::Free(point);
        return nullptr;
    }
    NewObject(point);
    return point;
}

// The flag is written even when there is no link, and `next` even when it turns out deleted, so
// only the result tells whether they may be used. `link` refers into the caller's line and is read
// again after `next` is filled, so the two must be different records.
bool TDunelLinReader::FollowLink(const TDrziSeLink& link, bool& flag, TLin& next, std::int32_t* nextIndex)
{
    flag = link.Flag != 0;
    if (link.Cislo <= 0 || link.Cislo >= GetSize())
        return false;
    next = ReadDunelLin(link.Cislo);
    if (nextIndex)
        *nextIndex = link.Cislo;
    return !next.Atrib.Contains(TLinAtribFlag::ZrusenaL);
}

bool TDunelLinReader::OKVratDalsiLiniiVpravo(const TLin& line, bool forward, bool& flag, TLin& next,
                                             std::int32_t* nextIndex)
{
    // To go on around the node, pass `next` back as the line and `flag` as `forward`.
    return FollowLink(forward ? line.DrziSe.EndLeft : line.DrziSe.BeginLeft, flag, next, nextIndex);
}

bool TDunelLinReader::OKVratDalsiLiniiVlevo(const TLin& line, bool forward, bool& flag, TLin& next,
                                            std::int32_t* nextIndex)
{
    return FollowLink(forward ? line.DrziSe.BeginLeft : line.DrziSe.EndLeft, flag, next, nextIndex);
}

void TReadBlokLines::Create(const std::string& blockDirectory)
{
    // The null system makes GetWCS fall back to system 1, which is TJTSK.
    TDunelLinReader::Create(blockDirectory, nullptr);
}

TDoubleRect TReadBlokLines::GiveRectangle()
{
    // Starts inside out so that the first extent replaces all four values; a caller can recognise
    // an empty result by MinX being greater than MaxX.
    TDoubleRect result{1e30, 1e30, -1e30, -1e30};
    for (std::int32_t i = 1; i < GetSize(); ++i)
    {
        const TLin record = ReadDunelLin(i);
        // Circles count here, unlike in IsPolylineRecord, so the rectangle can be larger than the
        // polylines alone would give.
        if (record.Atrib.Contains(TLinAtribFlag::ZrusenaL) || record.Atrib.Contains(TLinAtribFlag::lnKrivka))
            continue;
        const TDoubleRect rect = GetRect(record.Obdelnik, dunel::CoordinateField::LineExtent);
        result.MinX = std::min(result.MinX, rect.MinX);
        result.MinY = std::min(result.MinY, rect.MinY);
        result.MaxX = std::max(result.MaxX, rect.MaxX);
        result.MaxY = std::max(result.MaxY, rect.MaxY);
    }
    return result;
}
