/*
 * Builds area elements from TN.ARE records by walking the lines that bound them. VratLiniiPlochy
 * finds a line to start from, and OKVratDalsiLiniiVpravo then leads from line to line, telling for
 * each whether it is taken forward or backward. The boundary reader copies the vertices into a
 * single ring, while TDunelAreaReader keeps the lines themselves as pieces of the area. A record
 * is tested for its flags, size and extent before a walk starts, and every walk has a step limit
 * because damaged links might never lead back.
 */
#include "dunel/TDunelAreaReader.h"

#include "dunel/DunelFileNames.h"
#include "dunel/TDunelElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>

QUORDA_DEFINE_ELEMENT_CLASS(TDunelAreaBoundaryReader, TDunelObjectReader);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelAreaInfoReader, TDunelAreaBoundaryReader);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelAreaReader, TDunelAreaBoundaryReader);

namespace {

// The three tests together put every index from the first to the last vertex inside the coordinate
// file.
bool VertexRangeFits(const TLin& line, std::int32_t coordCount)
{
    return line.PrvniBod >= 0 && line.PosledniBod < coordCount && line.PrvniBod <= line.PosledniBod;
}

std::string Number(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace

// --- TDunelAreaBoundaryReader ---

void TDunelAreaBoundaryReader::Create(const std::string& blockDirectory, const TWCS* system)
{
    // The base must be created first, because the line reader is given the coordinate system
    // through GetWCS().
    TDunelObjectReader::Create(blockDirectory, system);
    m_lines.reset(kernel::NewElement<TDunelLinReader>(blockDirectory, GetWCS()));
}

char TDunelAreaBoundaryReader::GetObjectType() const
{
    return 'P';
}

void TDunelAreaBoundaryReader::SetRecordSize()
{
    SetRecordBytes(dunel::kAreRecordSize);
}

std::string TDunelAreaBoundaryReader::GetFileName() const
{
    return std::string(dunel::kAreFile);
}

const std::unordered_map<std::int32_t, std::int32_t>& TDunelAreaBoundaryReader::FirstLineIndex()
{
    if (!m_firstLine)
    {
        m_firstLine.emplace();
        for (std::int32_t i = 1; i < m_lines->GetSize(); ++i)
        {
            const TLin line = m_lines->ReadDunelLin(i);
            if (line.Atrib.Contains(TLinAtribFlag::ZrusenaL))
                continue;
            m_firstLine->try_emplace(line.LeftArea, i);
            m_firstLine->try_emplace(line.RightArea, i);
        }
    }
    return *m_firstLine;
}

bool TDunelAreaBoundaryReader::VratLiniiPlochy(const TPlocha& area, TLin& line, std::int32_t& lineIndex,
                                               bool& areaOnLeft)
{
    // `areaOnLeft` is also the direction in which the caller starts: true means from the first
    // vertex to the last. If both sides of the line carry the number, left wins.
    areaOnLeft = true;
    const std::int32_t number = area.Cislo;
    // The line named by the record is used only if it exists, is not deleted and really borders
    // this area. Otherwise the index of first lines is asked, and the beep marks that detour.
    if (area.LineNo > 0 && area.LineNo < m_lines->GetSize())
    {
        const TLin named = m_lines->ReadDunelLin(area.LineNo);
        if (!named.Atrib.Contains(TLinAtribFlag::ZrusenaL) && (named.RightArea == number || named.LeftArea == number))
        {
            line = named;
            lineIndex = area.LineNo;
            areaOnLeft = named.LeftArea == number;
            return true;
        }
    }
    platform::Notify().Beep();
    const auto& index = FirstLineIndex();
    const auto found = index.find(number);
    if (found == index.end())
        return false;
    line = m_lines->ReadDunelLin(found->second);
    lineIndex = found->second;
    areaOnLeft = line.LeftArea == number;
    return true;
}

TDunelAreaElement* TDunelAreaBoundaryReader::NewAreaElement(const TPlocha& area, TAreaElement* geometry)
{
    // The line number and the children flag are not set here; BoundaryArea adds them for its own
    // elements.
    auto* element = kernel::NewElement<TDunelAreaElement>();
    element->SetGeometry(geometry);
    element->SetCislo(area.Cislo);
    element->SetDruh(area.Druh);
    element->SetBarva(BarvaOf(area.Barva));
    element->SetZnacka(ZnackaOf(area.Znacka));
    element->SetPaterNo(area.PaterNo);
    return element;
}

TDunelAreaElement* TDunelAreaBoundaryReader::BoundaryArea(const TPlocha& area)
{
    TLin start;
    std::int32_t startIndex = 0;
    bool forward = true;
    if (!VratLiniiPlochy(area, start, startIndex, forward))
        return nullptr;
    const std::int32_t coordCount = m_lines->Coords()->GetSize();
    // A line can be passed twice, once along each side, hence twice the coordinate count: 100
    // coordinates allow 202 vertices. This stops a walk caught in a loop that misses the start
    // line before the ring grows without bound.
    const std::int64_t maxVertices = 2 * static_cast<std::int64_t>(coordCount) + 2;
    auto* ring = kernel::NewElement<TAreaElement>();
    TLin current = start;
    bool failed = false;
    for (int step = 1;; ++step)
    {
        if (!VertexRangeFits(current, coordCount) ||
            ring->GetCoordsCount() + static_cast<std::int64_t>(current.PosledniBod - current.PrvniBod) > maxVertices)
        {
            failed = true;
            break;
        }
        // The vertex where a line is entered is left out, because the line before it ended there;
        // the last line supplies it for the first. A line with vertices 10 to 13 adds 11, 12, 13
        // going forward and 12, 11, 10 going backward.
        if (forward)
            for (std::int32_t i = current.PrvniBod + 1; i <= current.PosledniBod; ++i)
            {
                const TDoubleCoord vertex = m_lines->Coords()->CoordAt(i);
                ring->AddXY(vertex.X, vertex.Y);
            }
        else
            for (std::int32_t i = current.PosledniBod - 1; i >= current.PrvniBod; --i)
            {
                const TDoubleCoord vertex = m_lines->Coords()->CoordAt(i);
                ring->AddXY(vertex.X, vertex.Y);
            }
        bool flag = false;
        TLin next;
        std::int32_t nextIndex = 0;
        if (step >= dunel::kMaxWalkSteps || !m_lines->OKVratDalsiLiniiVpravo(current, forward, flag, next, &nextIndex))
        {
            failed = true;
            break;
        }
        forward = flag;
        current = next;
        // The start line is already in the ring, so its return ends the walk, whichever direction
        // it would be taken in.
        if (nextIndex == startIndex)
            break;
    }
    // No element owns the ring yet, so it has to be freed here.
    if (failed || ring->GetCoordsCount() < 2)
    {
        kernel::Free(ring);
        return nullptr;
    }
    ring->RecalculateRect();
    TDunelAreaElement* element = NewAreaElement(area, ring);
    element->SetLineNo(area.LineNo);
    element->SetHasChildren(area.HasChildren != 0);
    return element;
}

TDunelAreaElement* TDunelAreaBoundaryReader::ReadBoundary(const TPlocha& area)
{
    TDunelAreaElement* element = BoundaryArea(area);
    if (!element)
        return nullptr;
    // An element of an unwanted kind is freed before NewObject is told of it.
    if (!OKDruh('P', element))
    {
        kernel::Free(element);
        return nullptr;
    }
    NewObject(element);
    return element;
}

TDunelAreaElement* TDunelAreaBoundaryReader::ReadArea()
{
    // Taken before the record is read, so that it is the index of this record. Record 0 is read
    // like the others but never gives an area.
    const std::int32_t index = Position();
    const TPlocha area = ReadRecord<TPlocha>();
    if (index == 0 || !dunel::RegulerniPlocha(area) || !OKRectLimits(area.Obdelnik, dunel::CoordinateField::AreaExtent))
        return nullptr;
    return ReadBoundary(area);
}

// --- TDunelAreaInfoReader ---

void TDunelAreaInfoReader::Create(const std::string& blockDirectory)
{
    TDunelAreaBoundaryReader::Create(blockDirectory, nullptr);
}

// --- TDunelAreaReader ---

TDunelAreaElement* TDunelAreaReader::ReadAreaBoundary()
{
    return TDunelAreaBoundaryReader::ReadArea();
}

TDunelAreaElement* TDunelAreaReader::ReadArea()
{
    // An exception costs only this area: it becomes a protocol message and a null result, so the
    // caller can go on with the next record.
    try
    {
        const std::int32_t index = Position();
        const TPlocha area = ReadRecord<TPlocha>();
        if (index == 0 || !dunel::RegulerniPlocha(area) ||
            !OKRectLimits(area.Obdelnik, dunel::CoordinateField::AreaExtent))
            return nullptr;
        TDunelAreaElement* element = ReadAreaWithLines(area);
        if (element && !OKDruh('P', element))
        {
            kernel::Free(element);
            return nullptr;
        }
        return element;
    }
    catch (const std::exception&)
    {
        SendProtocolMessage("Chyba čtení plochy");
        return nullptr;
    }
}

bool TDunelAreaReader::OuterArea(std::int32_t number)
{
    // A number that names no record counts as outside, and so does one whose record is not a
    // regular area.
    if (number <= 0 || number >= GetSize())
        return true;
    return !dunel::RegulerniPlocha(RecordOfArea(number));
}

bool TDunelAreaReader::CollectPieces(const TPlocha& area, const TLin& start, std::int32_t startIndex, bool startForward,
                                     TPolyLineAreaElement* geometry, bool hole)
{
    TLin current = start;
    std::int32_t currentIndex = startIndex;
    bool forward = startForward;
    TDoubleCoord startPoint;
    TDoubleCoord endPoint;
    for (int step = 1;; ++step)
    {
        TDunelLineElement* line = Lines()->ReadLinAt(currentIndex);
        TGeometry* piece = line ? line->GetGeometry() : nullptr;
        if (!piece || !piece->Is<TPolyLineElement>())
        {
            SendProtocolMessage("Pro plochu č." + Number(area.Cislo) + " se nepodařilo nalézt linii č." +
                                Number(currentIndex) + (hole ? " -Hole error" : ""));
            if (line && line->NoOwners())
                kernel::Free(line);
            return false;
        }
        auto* chain = static_cast<TPolyLineElement*>(piece);
        geometry->AddPolyLine(chain, forward);
        if (hole)
        {
            // Only holes need the two end points. The start is fixed by the first piece in its
            // walking direction, and the end moves on with each piece.
            if (step == 1)
                chain->GetOrientedCoord(0, forward, startPoint.X, startPoint.Y);
            chain->GetOrientedCoord(chain->GetCoordsCount() - 1, forward, endPoint.X, endPoint.Y);
        }
        // Without a register nobody keeps the line element; its geometry lives on as the area's piece.
        if (line->NoOwners())
            kernel::Free(line);
        bool flag = false;
        TLin next;
        std::int32_t nextIndex = 0;
        if (step >= dunel::kMaxWalkSteps || !Lines()->OKVratDalsiLiniiVpravo(current, forward, flag, next, &nextIndex))
        {
            SendProtocolMessage(GetBlockName() + ":Pro plochu č." + Number(area.Cislo) + " a linii č." +
                                Number(current.Cislo) + " nelze načíst další linii vlevo");
            return false;
        }
        forward = flag;
        // An outer boundary is closed only when the start line comes up again in the same
        // direction. A line with the area on both sides is walked once each way, and its return in
        // the opposite direction is not yet the end.
        if (!hole && nextIndex == startIndex && forward == startForward)
            return true;
        // For a hole the direction does not matter, but the last piece must end exactly where the
        // first began; otherwise the walk goes on.
        if (hole && nextIndex == startIndex && endPoint.X == startPoint.X && endPoint.Y == startPoint.Y)
            return true;
        current = next;
        currentIndex = nextIndex;
    }
}

TDunelAreaElement* TDunelAreaReader::ReadAreaWithLines(const TPlocha& area)
{
    TLin start;
    std::int32_t startIndex = 0;
    bool forward = true;
    if (!VratLiniiPlochy(area, start, startIndex, forward))
    {
        SendProtocolMessage(GetBlockName() + ": Nelze načíst pro plochu č." + Number(area.Cislo) + " linii č." +
                            Number(area.LineNo));
        return nullptr;
    }
    auto* geometry = kernel::NewElement<TPolyLineAreaElement>();
    // Success already means that the walk came back to its start, so a partly collected boundary
    // never becomes an element.
    if (!CollectPieces(area, start, startIndex, forward, geometry, false) || geometry->ElementsCount() == 0)
    {
        kernel::Free(geometry);
        SendProtocolMessage(GetBlockName() + ":Nelze načíst linie pro plochu č." + Number(area.Cislo) + " linii");
        return nullptr;
    }
    const TDoubleCoord reference = GiveCoordFromSour(area.RefBod, dunel::CoordinateField::AreaReference);
    geometry->SetAbsRefX(reference.X);
    geometry->SetAbsRefY(reference.Y);
    return NewAreaElement(area, geometry);
}

TPolyLineAreaElement* TDunelAreaReader::ReadAreaAsHole(const TPlocha& area)
{
    const std::string holeError = GetBlockName() + ":Nelze načíst pro plochu č." + Number(area.Cislo) + " linii č." +
                                  Number(area.LineNo) + " -Hole error nebo co";
    TLin current;
    std::int32_t currentIndex = 0;
    bool forward = true;
    if (!VratLiniiPlochy(area, current, currentIndex, forward))
    {
        SendProtocolMessage(holeError);
        return nullptr;
    }
    const std::int32_t father = area.PaterNo;
    const std::int32_t firstIndex = currentIndex;
    // Looks for a line on the outline of the hole, one with the father or no regular area on
    // either side. With areas 5 and 6 side by side inside father 2, the line between 5 and 6 is
    // passed over and the first one bordering 2 is taken.
    for (int step = 1; !(current.LeftArea == father || OuterArea(current.LeftArea) || current.RightArea == father ||
                         OuterArea(current.RightArea));
         ++step)
    {
        bool flag = false;
        TLin next;
        std::int32_t nextIndex = 0;
        if (step >= dunel::kMaxWalkSteps || !Lines()->OKVratDalsiLiniiVpravo(current, forward, flag, next, &nextIndex))
        {
            SendProtocolMessage(holeError);
            return nullptr;
        }
        // Once round without such a line: the area touches only other regular areas, so it gives
        // no hole, and no message is sent.
        if (nextIndex == firstIndex)
            return nullptr;
        forward = flag;
        current = next;
        currentIndex = nextIndex;
    }
    auto* geometry = kernel::NewElement<TPolyLineAreaElement>();
    // The direction is turned round to follow the other side of the line, where the father lies.
    // The walk then goes around the whole group of adjoining areas instead of around this one
    // alone.
    if (!CollectPieces(area, current, currentIndex, !forward, geometry, true) || geometry->ElementsCount() == 0)
    {
        kernel::Free(geometry);
        SendProtocolMessage(GetBlockName() + ":Nelze načíst linie pro plochu č." + Number(area.Cislo) +
                            " -Hole Error ");
        return nullptr;
    }
    const TDoubleCoord reference = GiveCoordFromSour(area.RefBod, dunel::CoordinateField::AreaReference);
    geometry->SetAbsRefX(reference.X);
    geometry->SetAbsRefY(reference.Y);
    return geometry;
}
