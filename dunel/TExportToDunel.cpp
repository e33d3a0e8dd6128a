/*
 * Writes the lines, areas and points of a layer into the files of a named block. Elements are
 * numbered first, because they refer to one another by number: lines to neighbouring lines and to
 * the areas on both sides, areas to a parent and a first line. For areas the order is therefore
 * fixed: number areas, settle the lines, number them, write lines, write areas. An element that
 * fails is reported and left out, and the count is published only after the files are committed.
 * One variant also fills attributes from areas found under each element in a separate tree.
 */
#include "dunel/TExportToDunel.h"

#include "dunel/CheckedFields.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelWriters.h"
#include "dunel/TMovedItemContainer.h"
#include "graphics/TWCS.h"
#include "kernel/ErrorSentence.h"
#include "kernel/LookupMarker.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "linenet/TNode.h"
#include "platform/BusyCursor.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace {

constexpr kernel::PropInfo kPrepareAreasProperties[] = {
    kernel::Property<&TPrepareExportAreasToDunel::GetLinesProperty, &TPrepareExportAreasToDunel::SetLines>("Lines"),
    kernel::Property<&TPrepareExportAreasToDunel::GetDruh, &TPrepareExportAreasToDunel::SetDruh>("Druh"),
};

constexpr kernel::PropInfo kExportAreasProperties[] = {
    kernel::Property<&TExportAreasToDunel::GetLines, &TExportAreasToDunel::SetLines>("Lines"),
    kernel::Property<&TExportAreasToDunel::GetDruhLinii, &TExportAreasToDunel::SetDruhLinii>("DruhLinii"),
    kernel::Property<&TExportAreasToDunel::GetDBFLinii, &TExportAreasToDunel::SetDBFLinii>("DBFLinii"),
    kernel::Property<&TExportAreasToDunel::GetDruhPloch, &TExportAreasToDunel::SetDruhPloch>("DruhPloch"),
    kernel::Property<&TExportAreasToDunel::GetAreaExportComment, &TExportAreasToDunel::SetAreaExportComment>(
        "AreaExportComment"),
    kernel::Property<&TExportAreasToDunel::GetLinesExportComment, &TExportAreasToDunel::SetLinesExportComment>(
        "LinesExportComment"),
};

constexpr kernel::PropInfo kExportAreasFromQTreeProperties[] = {
    kernel::Property<&TExportAreasToDunelPropsFromAreaQTree::GetAreaQTree,
                     &TExportAreasToDunelPropsFromAreaQTree::SetAreaQTree>("AreaQTree"),
};

/// The queue is let run every this many elements: often enough for the interface, rarely enough for speed.
constexpr int kPumpEvery = 50;

TEntity* EntityOf(TElement* element)
{
    return element && element->Is<TEntity>() ? static_cast<TEntity*>(element) : nullptr;
}

TPolyLineElement* PolylineOf(const TDunelLineElement* line)
{
    TGeometry* geometry = line ? line->GetGeometry() : nullptr;
    return geometry && geometry->Is<TPolyLineElement>() ? static_cast<TPolyLineElement*>(geometry) : nullptr;
}

TAreaElement* AreaGeometryOf(const TDunelAreaElement* area)
{
    TGeometry* geometry = area ? area->GetGeometry() : nullptr;
    return geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement*>(geometry) : nullptr;
}

// An area whose geometry is missing or of another type counts as no hole, so it is still numbered
// and offered to the writer.
bool IsHoleArea(const TDunelAreaElement* area)
{
    const TAreaElement* geometry = AreaGeometryOf(area);
    return geometry && geometry->GetIsHole();
}

/// The pieces of an area made of shared polylines; none for a plain area.
TPolyLineAreaElement* PiecesOf(TElement* geometry)
{
    return geometry && geometry->Is<TPolyLineAreaElement>() ? static_cast<TPolyLineAreaElement*>(geometry) : nullptr;
}

/// The link to the line of a neighbouring branch; no link when that line is not one of the exported ones.
TDrziSeLink LinkTo(TNodeBranch* branch, const TEntity* lines, const TDrziSeLink& kept)
{
    // No neighbour leaves the link as it was, while a neighbour outside the exported lines
    // replaces it with {-1, 0}. Otherwise a line with ID 7 gives {7, 1} when GetLineBegin is true
    // for the branch and {7, 0} when it is not.
    if (!branch || !branch->GetLine())
        return kept;
    TDunelLineElement* line = dunel::LineOfPiece(branch->GetLine(), lines);
    if (!line)
        return {-1, 0};
    return {line->GetID(), static_cast<std::uint8_t>(branch->GetLineBegin() ? 1 : 0)};
}

/// Reports the failure of one element through the driver and answers false.
template <class Write> bool WriteOrReport(TExportDunelElements& tool, TElement* element, Write&& write)
{
    // Turns an exception into a report and a false answer, so a failing element costs its own
    // record and the loop goes on with the next. Only types derived from std::exception are
    // caught.
    try
    {
        write();
        return true;
    }
    catch (const std::exception& error)
    {
        tool.ReportElementFailure(element, kernel::SayError(error));
        return false;
    }
}

/// Each child of the entity in order, with the progress at its index; the queue runs every kPumpEvery children.
template <class Visit> void ForEachChildPaced(TTool& tool, TEntity& entity, Visit&& visit)
{
    // The index counts empty slots too: with 120 slots the queue runs at 0, 50 and 100, whether or
    // not a child sits there. Only children that are not null reach `visit`.
    for (int i = 0; i <= entity.GetLastIndex(); ++i)
    {
        // The queue runs before the child is fetched, so `visit` does not get a pointer read
        // before other code had its turn.
        if (i % kPumpEvery == 0)
        {
            tool.SetProgress(i);
            kernel::PumpMessages();
        }
        if (TElement* child = entity.Get(i))
            visit(i, child);
    }
}

/// A writer on the tool's block with its files created anew; null (and reported) when the block cannot be made.
template <class Writer> kernel::ElementPtr<Writer> OpenWriter(TExportDunelElements& tool, const TWCS& system)
{
    // Stays null if the construction throws, which the callers take as the sign to give up. The
    // writer is handed the address of the system, so the callers declare the system ahead of the
    // writer and it is destroyed after it.
    kernel::ElementPtr<Writer> writer;
    WriteOrReport(tool, &tool, [&] { writer = kernel::MakeElement<Writer>(tool.GetBlockName(), true, &system); });
    return writer;
}

/// Puts the writer's files in place, then the kind tables written beside them; a failure is reported, and a block
/// whose files stay as they were keeps its tables too. Answers whether the files are in place.
template <class Writer> bool CommitOrReport(TExportDunelElements& tool, Writer& writer)
{
    try
    {
        writer.Commit();
    }
    catch (const std::exception& error)
    {
        tool.ReportFailure(kernel::SayError(error));
        tool.DiscardTables();
        return false;
    }
    tool.CommitTables();
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPrepareExportLinesToDunel, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TExportLinesToDunel, TExportDunelElements);
QUORDA_DEFINE_ELEMENT_CLASS(TPrepareExportAreasToDunel, TTool, kPrepareAreasProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportAreasToDunel, TExportDunelElements, kExportAreasProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportAreasToDunelPropsFromAreaQTree, TExportAreasToDunel,
                            kExportAreasFromQTreeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportPointsToDunel, TExportDunelElements);

// --- TPrepareExportLinesToDunel ---

void TPrepareExportLinesToDunel::DoIt()
{
    TEntity* input = EntityOf(GetInput());
    if (!input)
        return;
    std::vector<TDunelLineElement*> lines;
    for (int i = 0; i <= input->GetLastIndex(); ++i)
        if (TElement* child = input->Get(i); child && child->Is<TDunelLineElement>())
        {
            auto* line = static_cast<TDunelLineElement*>(child);
            line->SetID(++m_counter);
            lines.push_back(line);
        }
    for (TDunelLineElement* line : lines)
    {
        // Without topology each line gets the constant NedrziSe, which also replaces links left
        // from an earlier run.
        if (m_noTopology)
        {
            line->SetDrziSe(NedrziSe);
            continue;
        }
        // Starts from the line's present links, so an end for which no node or branch is found
        // keeps what it had.
        TDrziSe links = line->GetDrziSe();
        const TPolyLineElement* polyline = PolylineOf(line);
        for (const bool begin : {true, false})
        {
            TNode* node = nullptr;
            TNodeBranch* branch = nullptr;
            GiveNodeBranchForLine(polyline, begin, node, branch);
            if (!node || !branch)
                continue;
            // The node keeps its branches anticlockwise. A walk that keeps an area on its left turns, at the
            // node, to the branch next clockwise: that is the line "to the left" the block's links name.
            TDrziSeLink& left = begin ? links.BeginLeft : links.EndLeft;
            TDrziSeLink& right = begin ? links.BeginRight : links.EndRight;
            left = LinkTo(node->GetNextBranchRight(branch), input, left);
            right = LinkTo(node->GetNextBranchLeft(branch), input, right);
        }
        line->SetDrziSe(links);
    }
    SetOutput(input);
}

// --- TExportLinesToDunel ---

void TExportLinesToDunel::DoIt()
{
    // Cleared first, so an early return leaves zero and not the count of the previous run.
    SetWritten(0);
    TEntity* input = EntityOf(GetInput());
    if (!input || GetBlockName().empty())
        return;
    auto prepare = kernel::MakeElement<TPrepareExportLinesToDunel>();
    prepare->SetInput(input);
    prepare->SetNoTopology(m_noTopology);
    prepare->DoIt();
    const auto jtsk = kernel::MakeElement<TJTSK>();
    auto writer = OpenWriter<TDunelLinWriter>(*this, *jtsk);
    if (!writer)
        return;
    // The preparation and the writer get the same flag, so the links and the files follow one
    // setting.
    writer->SetNoTopology(m_noTopology);
    // A value below 1 stands for no common kind, and the writer is then told none.
    if (GetJedenDruh() >= 1)
        writer->SetDruh(GetJedenDruh());
    StartProgress("Export linií do " + GetBlockName(), 0, input->ElementsCount());
    std::int32_t written = 0;
    ForEachChildPaced(*this, *input, [&](int, TElement* child) {
        if (!child->Is<TDunelLineElement>())
            return;
        auto* line = static_cast<TDunelLineElement*>(child);
        // The count and ExportObject follow only a successful write, so a line the block does not
        // have is not handed on.
        if (WriteOrReport(*this, line, [&] { writer->WriteLin2(line); }))
        {
            ++written;
            ExportObject(line);
        }
    });
    SetProgressText("Konec exportu ...");
    // With 10 lines of which 1 failed the count is 9, but it is 0 when the files could not be put
    // in place.
    SetWritten(CommitOrReport(*this, *writer) ? written : 0);
    EndProgress();
}

// --- TPrepareExportAreasToDunel ---

TEntity* TPrepareExportAreasToDunel::GetLines()
{
    // A collection once given or made is returned as it is, so later calls do not collect again.
    if (TEntity* lines = m_lines.Get())
        return lines;
    TEntity* input = EntityOf(GetInput());
    if (!input)
        return nullptr;
    // No lines given: the Dunel lines that hold the areas' pieces, each once.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    // A piece between two areas is met once from each. The insert answers true only the first
    // time, so the line holding it is added once.
    std::unordered_set<const TElement*> held;
    for (int i = 0; i <= input->GetLastIndex(); ++i)
    {
        TElement* child = input->Get(i);
        if (!child || !child->Is<TDunelAreaElement>())
            continue;
        TPolyLineAreaElement* ring = PiecesOf(static_cast<TDunelAreaElement*>(child)->GetGeometry());
        for (int p = 0; ring && p < ring->ElementsCount(); ++p)
        {
            TElement* piece = ring->Get(p);
            for (int o = 0; piece && o < piece->GetOwnersCount(); ++o)
                if (TEntity* owner = piece->GetOwnerEntity(o);
                    owner && owner->Is<TDunelLineElement>() && held.insert(owner).second)
                    lines->AddElement(owner);
        }
    }
    m_lines = lines;
    // Marks the collection as this tool's to free, unlike one given from outside, until
    // TakeCollectedLines hands it on.
    m_ownsLines = true;
    return lines;
}

TEntity* TPrepareExportAreasToDunel::TakeCollectedLines()
{
    // Passes ownership on: the caller has to free the result, and Destroy no longer does. m_lines
    // still refers to it, so GetLines goes on returning it while the caller keeps it. Null means
    // that nothing was collected here or that it was taken before.
    if (!m_ownsLines)
        return nullptr;
    m_ownsLines = false;
    return m_lines.Get();
}

void TPrepareExportAreasToDunel::Destroy()
{
    // Frees only a collection made here and not yet taken. Clearing the flag keeps a second call
    // from freeing it again.
    if (m_ownsLines)
        if (TEntity* lines = m_lines.Get())
            kernel::Free(lines);
    m_ownsLines = false;
    TTool::Destroy();
}

void TPrepareExportAreasToDunel::DoIt()
{
    TEntity* input = EntityOf(GetInput());
    if (!input || !GetLines())
        return;
    // All areas are reset before the first is numbered. DoArea reads an ID of -1 as not yet
    // numbered, and it also sets the parent of areas elsewhere in the layer, which a reset done in
    // the same pass could wipe out.
    for (int i = 0; i <= input->GetLastIndex(); ++i)
        if (TElement* child = input->Get(i); child && child->Is<TDunelAreaElement>())
        {
            auto* area = static_cast<TDunelAreaElement*>(child);
            area->SetID(-1);
            area->SetPaterNo(-1);
            area->SetHasChildren(false);
        }
    m_counter = 0;
    // Hole areas keep the -1, by which the export later skips them. A layer of an area, a hole
    // area and another area thus gets 1, -1 and 2.
    for (int i = 0; i <= input->GetLastIndex(); ++i)
        if (TElement* child = input->Get(i); child && child->Is<TDunelAreaElement>())
            if (auto* area = static_cast<TDunelAreaElement*>(child); !IsHoleArea(area))
                DoArea(area);
    SetOutput(input);
}

void TPrepareExportAreasToDunel::DoArea(TDunelAreaElement* area)
{
    if (!area || area->GetID() >= 0 || IsHoleArea(area))
        return;
    const std::int32_t number = ++m_counter;
    area->SetCislo(number);
    area->SetID(number);
    // With zero or less each area keeps the kind it has.
    if (m_druh > 0)
        area->SetDruh(m_druh);
    TAreaElement* geometry = AreaGeometryOf(area);
    THolesEntity* holes = geometry ? geometry->GetHoles() : nullptr;
    if (!holes || holes->ElementsCount() < 1)
        return;
    // Follows from having a hole, whether or not the search below finds an area in it.
    area->SetHasChildren(true);
    // The areas inside a hole are those whose outer rings share pieces with the hole's ring or with each other.
    // The spread does not enter their own holes: an area there names its own, smaller, enclosing area.
    std::unordered_set<const TElement*> seen{area};
    // Rings still to be walked, beginning with the holes. The area itself is in `seen` from the
    // start, so it cannot become its own parent. Each other area enters once, which ends the loop
    // even where areas border one another in a circle.
    std::vector<TPolyLineAreaElement*> rings;
    for (int h = 0; h < holes->ElementsCount(); ++h)
        if (TPolyLineAreaElement* ring = PiecesOf(holes->Get(h)))
            rings.push_back(ring);
    while (!rings.empty())
    {
        TPolyLineAreaElement* ring = rings.back();
        rings.pop_back();
        // If A shares a piece with the hole and B only with A, the hole's ring brings in A, A's
        // ring brings in B, and both get this number as their parent.
        for (int p = 0; p < ring->ElementsCount(); ++p)
        {
            TElement* piece = ring->Get(p);
            for (int o = 0; piece && o < piece->GetOwnersCount(); ++o)
            {
                TPolyLineAreaElement* other = PiecesOf(piece->GetOwnerEntity(o));
                if (!other || other == ring || other->GetIsHole())
                    continue;
                TDunelAreaElement* inside = dunel::AreaOfGeometry(other);
                if (!inside || !seen.insert(inside).second)
                    continue;
                // Take area 3 in a hole of area 2, which lies in a hole of area 1. The walk from 1
                // reaches 2 but does not pass through 2's hole ring; 3 gets its parent 2 when area
                // 2 has its own turn.
                inside->SetPaterNo(number);
                rings.push_back(other);
            }
        }
    }
}

// --- TExportAreasToDunel ---

void TExportAreasToDunel::SetDruhLinii(std::int32_t kind)
{
    m_druhLinii = dunel::CheckedInt16(kind);
}

void TExportAreasToDunel::SetDruhPloch(std::int32_t kind)
{
    m_druhPloch = dunel::CheckedInt16(kind);
}

void TExportAreasToDunel::DoIt()
{
    TEntity* input = EntityOf(GetInput());
    SetWritten(0);
    m_writtenLines = 0;
    if (!input || GetBlockName().empty())
        return;
    platform::BusyCursor busy;
    StartProgress(GetName(), 0, 0);
    SetProgressText("příprava ploch...");
    // Areas are prepared first: the lines may have to be collected from their pieces, and the
    // sides worked out later use their numbers.
    auto prepare = kernel::MakeElement<TPrepareExportAreasToDunel>();
    prepare->SetInput(input);
    prepare->SetLines(m_lines.Get());
    prepare->SetDruh(m_druhPloch);
    prepare->DoIt();
    m_lines = prepare->GetLines();
    // Ownership moves from `prepare` to this local pointer, so the collection is freed once, when
    // this method ends. The pointer is null when the lines were given from outside, and those are
    // not freed here.
    kernel::ElementPtr<TEntity> extracted(prepare->TakeCollectedLines());
    // The sides hold area numbers, which the preparation has just given out anew, so those of an
    // earlier run must not be used.
    m_sides.clear();
    m_sidesCollected = false;
    if (TEntity* lines = m_lines.Get())
    {
        SetProgressText("příprava linií...");
        // Lines are numbered before both exports, since the links between lines and the first line
        // of each area refer to these numbers.
        auto links = kernel::MakeElement<TPrepareExportLinesToDunel>();
        links->SetInput(lines);
        links->DoIt();
        ExportLines();
        ExportAreas();
    }
    // Collected lines go away with `extracted`, so the member must let go of them first. The next
    // run then collects lines from the input it has at that time.
    if (extracted)
        m_lines = nullptr;
    EndProgress();
}

void TExportAreasToDunel::CollectSides()
{
    // Set ahead of the input check, so a missing input does not start the collecting again for
    // each line.
    m_sidesCollected = true;
    TEntity* input = EntityOf(GetInput());
    if (!input)
        return;
    // A ring of positive value runs clockwise: its area lies on the right of the pieces it walks forward. The
    // side of each piece follows from its flag and the ring's sign, so an anticlockwise ring gives the sides of
    // its clockwise twin; a hole ring gives the other side to the area whose hole it is.
    auto mark = [&](TPolyLineAreaElement& ring, std::int32_t number, bool inside) {
        // A value of exactly zero is taken as clockwise.
        const bool clockwise = ring.GetWholeArea() >= 0.0;
        for (int p = 0; p < ring.ElementsCount(); ++p)
        {
            TElement* piece = ring.Get(p);
            if (!piece)
                continue;
            // For a clockwise outer ring and a piece walked forward, (true != true) == true is
            // false, so the area is on the right. The same piece in a hole ring has `inside`
            // false, the comparison gives true, and the area goes to the left.
            const bool onLeft = (ring.GetOrigin(p) != clockwise) == inside;
            // Two areas that meet along a piece fill one side each of the same entry. A side that
            // no area claims keeps the value a new Sides starts with.
            Sides& sides = m_sides[piece];
            (onLeft ? sides.left : sides.right) = number;
        }
    };
    for (int i = 0; i <= input->GetLastIndex(); ++i)
    {
        TElement* child = input->Get(i);
        if (!child || !child->Is<TDunelAreaElement>())
            continue;
        auto* area = static_cast<TDunelAreaElement*>(child);
        // The outline of a hole area is marked further down, through the holes of the area around
        // it and under that area's number.
        if (area->GetID() < 0 || IsHoleArea(area))
            continue;
        TAreaElement* geometry = AreaGeometryOf(area);
        if (TPolyLineAreaElement* ring = PiecesOf(geometry))
            mark(*ring, area->GetID(), true);
        THolesEntity* holes = geometry ? geometry->GetHoles() : nullptr;
        for (int h = 0; holes && h < holes->ElementsCount(); ++h)
            if (TPolyLineAreaElement* hole = PiecesOf(holes->Get(h)))
                mark(*hole, area->GetID(), false);
    }
}

// The map is keyed by the piece itself, so a number is found only when the line's geometry is
// directly a piece of a numbered area's outline or hole; otherwise -1 stands for no area. The
// first call builds the map, so the area numbers have to be final by then.
std::int32_t TExportAreasToDunel::GetAreaNoForLine(TDunelLineElement* line, bool left)
{
    const TPolyLineElement* polyline = PolylineOf(line);
    if (!polyline)
        return -1;
    if (!m_sidesCollected)
        CollectSides();
    const auto found = m_sides.find(polyline);
    if (found == m_sides.end())
        return -1;
    return left ? found->second.left : found->second.right;
}

void TExportAreasToDunel::ExportLines()
{
    TEntity* lines = m_lines.Get();
    if (!lines)
        return;
    const auto jtsk = kernel::MakeElement<TJTSK>();
    auto writer = OpenWriter<TDunelLinWriter>(*this, *jtsk);
    if (!writer)
        return;
    if (m_druhLinii > 0)
        writer->SetDruh(m_druhLinii);
    SetProgressText("Export linií...");
    SetMaxProgress(lines->GetLastIndex());
    // The tool's own settings are kept aside: ExportObject runs for lines under the line settings,
    // and the areas exported next need these values back.
    const bool exportDBF = GetExportDBF();
    const std::int32_t jedenDruh = GetJedenDruh();
    std::int32_t written = 0;
    ForEachChildPaced(*this, *lines, [&](int, TElement* child) {
        if (!child->Is<TDunelLineElement>())
            return;
        auto* line = static_cast<TDunelLineElement*>(child);
        const std::int32_t left = GetAreaNoForLine(line, true);
        const std::int32_t right = GetAreaNoForLine(line, false);
        DoBeforeExport(line);
        if (!WriteOrReport(*this, line, [&] { writer->WriteLinCisla(line, left, right); }))
            return;
        ++written;
        // Without DBFLinii a line goes into the block only. It still counts as written, but
        // ExportObject is not called for it.
        if (!m_dbfLinii)
            return;
        SetExportDBF(m_dbfLinii);
        SetJedenDruh(m_druhLinii);
        ExportObject(line);
        SetExportDBF(exportDBF);
        SetJedenDruh(jedenDruh);
    });
    SetProgressText("OK.");
    // Lines have a count of their own; SetWritten is left to the areas.
    m_writtenLines = CommitOrReport(*this, *writer) ? written : 0;
}

void TExportAreasToDunel::ExportAreas()
{
    TEntity* input = EntityOf(GetInput());
    if (!input)
        return;
    const auto jtsk = kernel::MakeElement<TJTSK>();
    auto writer = OpenWriter<TDunelAreaWriter>(*this, *jtsk);
    if (!writer)
        return;
    SetProgressText("Export ploch...");
    SetMaxProgress(input->GetLastIndex());
    std::int32_t written = 0;
    ForEachChildPaced(*this, *input, [&](int, TElement* child) {
        if (!child->Is<TDunelAreaElement>())
            return;
        auto* area = static_cast<TDunelAreaElement*>(child);
        if (IsHoleArea(area) || area->GetID() < 0)
            return;
        DoBeforeExport(area);
        // An area is written with the ID of the line that holds its first outline piece. A plain
        // area, an empty ring or a piece without a line in Lines gives -1.
        TPolyLineAreaElement* ring = PiecesOf(area->GetGeometry());
        TDunelLineElement* first =
            ring && ring->ElementsCount() > 0 ? dunel::LineOfPiece(ring->Get(0), m_lines.Get()) : nullptr;
        if (WriteOrReport(*this, area, [&] { writer->WriteArea(area, first ? first->GetID() : -1); }))
        {
            ++written;
            ExportObject(area);
        }
    });
    SetProgressText("OK");
    SetWritten(CommitOrReport(*this, *writer) ? written : 0);
}

// --- TExportAreasToDunelPropsFromAreaQTree ---

void TExportAreasToDunelPropsFromAreaQTree::Destroy()
{
    // The script is created without being added as a child, so it is freed here, ahead of the base
    // class's own clean-up. The null keeps a second call from freeing it again.
    if (m_script)
    {
        kernel::Free(m_script);
        m_script = nullptr;
    }
    TExportAreasToDunel::Destroy();
}

TMovedItemContainer* TExportAreasToDunelPropsFromAreaQTree::GetTransferScript(std::int32_t kind)
{
    std::string path = dunel::WithSeparator(GetControlDir()) + dunel::KindTableStem('P', kind) + ".TDS";
    // With an error code passed in, a path that cannot be examined counts as no script and does
    // not throw.
    std::error_code error;
    // A kind without its own script gets none: another kind's script would put values into wrong fields.
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    if (!m_script)
        m_script = kernel::NewElement<TMovedItemContainer>();
    // One script object serves all kinds and is read again only when the path differs from the
    // last one: elements of kinds 1, 1, 2, 1 cause three reads. The path is stored after reading,
    // so a read that throws is tried again next time.
    if (path != m_scriptPath)
    {
        m_script->ReadItems(path);
        m_scriptPath = path;
    }
    return m_script;
}

// Copies values from one area that covers the element, from the script's source name to its target
// name. `kind` is that of the exported element, not of this area.
void TExportAreasToDunelPropsFromAreaQTree::AddDynamicProps(std::int32_t kind, TDunelAreaElement* area)
{
    TMovedItemContainer* script = GetTransferScript(kind);
    if (!script || !area)
        return;
    TDynamicProperties* values = GetDynamicProps();
    for (int i = 0; i < script->ElementsCount(); ++i)
    {
        const std::string source = script->GetSourceItem(i);
        // Passed over are items with no source, with a source that begins with '*', and with a
        // name the area does not have. Such a target gets nothing from this area.
        if (source.empty() || source.front() == '*' || !area->HasPropertyByName(source))
            continue;
        // A name looked up for a code its list lacks shows a marker on screen; the block's table gets no value, and
        // the export tells how many.
        const std::string value = area->GetPropertyStringByName(source);
        const bool marker = kernel::IsLookupMarker(value);
        // Missing codes are counted only while a table is exported; the marker is replaced by an
        // empty value either way.
        if (marker && GetExportDBF())
            CountMissingCode(script->GetTargetItem(i));
        values->SetPropertyStringByName(script->GetTargetItem(i), marker ? std::string() : value);
    }
}

// Gathers values from the tree's areas that contain the element's reference point, then goes on to
// the table export or, without one, sets them on the element itself. AreaQTree must be set:
// without it, or without a geometry, the method returns before doing either.
void TExportAreasToDunelPropsFromAreaQTree::ExportObject(TElement* element)
{
    TRectEntityQTree* tree = m_areaQTree.Get();
    if (!tree || !element || !element->Is<TDunelElement>())
        return;
    auto* dunelElement = static_cast<TDunelElement*>(element);
    TGeometry* geometry = dunelElement->GetGeometry();
    if (!geometry)
        return;
    const std::int32_t kind = dunelElement->GetDruh();
    TDynamicProperties* values = GetDynamicProps();
    // The values of the previous element must go first, or an element that lies in no area would
    // take them over.
    values->FreeAll();
    const double x = geometry->GetRefX();
    const double y = geometry->GetRefY();
    TQTreeWalker walker;
    // The rectangle asked for is the single point (x, y). What the walker returns is only a
    // candidate, so XYIsInside below tests the area's geometry.
    for (TElement* met = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0.0); met; met = walker.GetNextElement())
    {
        // The tree is expected to hold Dunel areas: an element of another type ends the walk and
        // is not merely skipped.
        if (!met->Is<TDunelAreaElement>())
            break;
        auto* area = static_cast<TDunelAreaElement*>(met);
        TAreaElement* ring = AreaGeometryOf(area);
        if (ring && ring->XYIsInside(x, y))
            AddDynamicProps(kind, area);
    }
    if (GetExportDBF())
    {
        TExportAreasToDunel::ExportObject(element);
        return;
    }
    // Reached only without table export. The gathered values then go into the element's own
    // properties of the same names.
    for (int i = 0; i < values->ElementsCount(); ++i)
        if (TElement* value = values->Get(i))
            element->SetPropertyStringByName(value->GetName(), values->GetPropertyStringByName(value->GetName()));
}

// --- TExportPointsToDunel ---

void TExportPointsToDunel::DoIt()
{
    SetWritten(0);
    if (!EntityOf(GetInput()) || GetBlockName().empty())
        return;
    platform::BusyCursor busy;
    ExportPoints();
}

// Relies on DoIt for its checks: the Input has to be an entity, since it is used below without a
// test.
void TExportPointsToDunel::ExportPoints()
{
    TEntity* input = EntityOf(GetInput());
    const auto jtsk = kernel::MakeElement<TJTSK>();
    auto writer = OpenWriter<TDunelPointWriter>(*this, *jtsk);
    if (!writer)
        return;
    StartProgress("Export bodu do " + GetBlockName(), 0, input->ElementsCount());
    std::int32_t written = 0;
    // Points at indexes 0 and 2 get the numbers 1 and 3, whereas the preparation tools number
    // lines and areas without gaps.
    ForEachChildPaced(*this, *input, [&](int i, TElement* child) {
        if (!child->Is<TDunelPointElement>())
            return;
        auto* point = static_cast<TDunelPointElement*>(child);
        // The number is the point's place in the layer, so other children leave their numbers unused.
        point->SetID(i + 1);
        // Comes after the numbering and before the writing, so it meets the point with its new ID,
        // and a change it makes to the point can still reach the record.
        DoBeforeExport(point);
        if (WriteOrReport(*this, point, [&] { writer->WritePoint(point); }))
        {
            ++written;
            ExportObject(point);
        }
    });
    SetWritten(CommitOrReport(*this, *writer) ? written : 0);
    EndProgress();
}
