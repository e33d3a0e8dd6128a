/*
 * Writes the outcome of joining a new line with older ones back into line objects. The work runs
 * on a segment list that holds the new line's segments first and then one group for each old line.
 * TDivideAbscs cuts overlong segments in such a list; TSaveChangedLines replaces changed lines by
 * pieces, hands these to the owners, files them in the line tree and frees the replaced line.
 * TestLinJoiner drives the joining line by line: it copies a line, compares the copy with the tree
 * of the lines before it and saves the result.
 */
#include "linenet/TSaveChangedLines.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/ErrorSentence.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TLinComparator.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TTopLinAbscissa.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr kernel::PropInfo kDivideAbscsProperties[] = {
    kernel::Property<&TDivideAbscs::GetMaxOutputAbscLength, &TDivideAbscs::SetMaxOutputAbscLength>(
        "MaxOutputAbscLength"),
    kernel::Property<&TDivideAbscs::GetRoundKoef, &TDivideAbscs::SetRoundKoef>("RoundKoef"),
    kernel::Property<&TDivideAbscs::GetDivideLines, &TDivideAbscs::SetDivideLines>("DivideLines"),
};

constexpr kernel::PropInfo kSaveChangedLinesProperties[] = {
    kernel::Property<&TSaveChangedLines::GetNewLines, &TSaveChangedLines::SetNewLines>("NewLines"),
    kernel::Property<&TSaveChangedLines::GetQTree, &TSaveChangedLines::SetQTree>("QTree"),
    kernel::Property<&TSaveChangedLines::GetMinLength, &TSaveChangedLines::SetMinLength>("MinLength"),
    kernel::Property<&TSaveChangedLines::GetSetLinesLabelPoint, &TSaveChangedLines::SetSetLinesLabelPoint>(
        "SetLinesLabelPoint"),
};

/// The driver's snapping distance and shortest kept line.
constexpr double kDriverSnapDistance = 5;
constexpr double kDriverMinLength = 5;

TLinesAbscEntity* AsList(TElement* element)
{
    return element && element->Is<TLinesAbscEntity>() ? static_cast<TLinesAbscEntity*>(element) : nullptr;
}

/**
 * Message 64 from the line to each of its owners that does not hold the data line yet, sent so that the owners
 * hold it before the line goes. An owner that already holds it (the layer that also holds the old line a new one
 * runs along) would otherwise take it a second time.
 */
void HandOver(TPolyLineElement& line, TPolyLineElement* data)
{
    // The owners are gathered before the first message goes out, so a handler that changes the
    // line's owners cannot shift the loop.
    std::vector<TEntity*> owners;
    for (int i = 0; i < line.GetOwnersCount(); ++i)
        if (TEntity* owner = line.GetOwnerEntity(i); owner && !data->IsMyOwner(owner))
            owners.push_back(owner);
    for (TEntity* owner : owners)
        line.SendMsg(tm_DivideGeometry, owner, data);
}

bool AnyEndFlag(const TLinesAbscEntity& list, int j, bool& lastOfLine, bool& nextIsCut)
{
    // An end of group counts in the answer but is not passed out: true with both outputs false
    // means that only the group ends here.
    bool endOfGroup = false;
    list.GiveEndProps(j, endOfGroup, lastOfLine, nextIsCut);
    return endOfGroup || lastOfLine || nextIsCut;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDivideAbscs, TProtocolTool, kDivideAbscsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSaveChangedLines, TProtocolTool, kSaveChangedLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TestLinJoiner, TCreateQTreeTopLin);

namespace linenet {

TTopLinAbscissa* DivideAndInsert(TLinesAbscEntity& list, int position, double x, double y)
{
    TTopLinAbscissa* absc = list.GetAbsc(position);
    TTopLinAbscissa* part = nullptr;
    if (absc)
        absc->CreateDividedWith(x, y, part);
    // The new part goes directly behind the segment it was cut from, which keeps the list in order
    // along the line. When no part was made the list is unchanged and the answer is null.
    if (part)
        list.InsertAbsc(position + 1, part);
    return part;
}

} // namespace linenet

// ---------------------------------------------------------------------------------------------------------------
// TDivideAbscs

void TDivideAbscs::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list || !(m_maxOutputAbscLength > 0))
        return;
    // The count is read again each round, because a part inserted at i + 1 is the next one
    // examined. A long segment is thus cut step by step from its start.
    for (int i = 0; i < list->ElementsCount(); ++i)
    {
        const TTopLinAbscissa* absc = list->GetAbsc(i);
        const double length = absc ? absc->GetLength() : 0.0;
        if (!(length > m_maxOutputAbscLength))
            continue;
        // The added 1 keeps the parts below the limit. With a limit of 10, a length of 25 gives 3
        // parts and a cut at 8.33; the remaining 16.67 gives 2 parts and again 8.33. A length of
        // exactly 20 gives 3 parts of 6.67, not 2 of 10.
        const double parts = std::trunc(length / m_maxOutputAbscLength) + 1;
        const double x1 = absc->GetX1(), y1 = absc->GetY1(), x2 = absc->GetX2(), y2 = absc->GetY2();
        double x = 0, y = 0;
        GiveAbscPointByLength(x1, y1, x2, y2, length / parts, m_roundKoef > 0 ? m_roundKoef : 0.0, x, y);
        // A point rounded onto an end would divide nothing and the same segment would come again.
        if ((x == x1 && y == y1) || (x == x2 && y == y2))
            continue;
        // GroupChanged takes this mark for a change, so with DivideLines a line cut here counts as
        // changed when it is saved.
        if (TTopLinAbscissa* part = linenet::DivideAndInsert(*list, i, x, y))
            part->SetIsNewEnd(m_divideLines);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TSaveChangedLines

bool TSaveChangedLines::GroupChanged(const TLinesAbscEntity& list, int a, int b)
{
    for (int i = a; i <= b; ++i)
        if (const TTopLinAbscissa* absc = list.GetAbsc(i);
            absc && (absc->GetIsNew() || absc->GetIsNewEnd() || absc->GetIsDeleted()))
            return true;
    return false;
}

int TSaveChangedLines::PieceCount(const TLinesAbscEntity& list, int a, int b)
{
    // The loop stops before b, since the end of the last segment closes the last piece and opens
    // no other. For segments 3 to 7 with flags after 4, 6 and 7 the answer is 3.
    int pieces = 1;
    bool lastOfLine = false, nextIsCut = false;
    for (int j = a; j < b; ++j)
        if (AnyEndFlag(list, j, lastOfLine, nextIsCut))
            ++pieces;
    return pieces;
}

TPolyLineElement* TSaveChangedLines::MakePiece(TPolyLineElement& line, int from, int to) const
{
    // `created` owns the piece until the release below, so each early return frees it.
    kernel::ElementPtr<TElement> created(CreateElementCopy(&line));
    if (!created || !created->Is<TPolyLineElement>())
        return nullptr;
    auto* piece = static_cast<TPolyLineElement*>(created.get());
    piece->SetIsDone(line.GetIsDone());
    // Both bounds are included and the vertices are duplicated, so neighbouring pieces each have
    // their own copy of the vertex at the cut.
    for (int k = from; k <= to; ++k)
        if (const T2DCoordinate* vertex = line.GetCoordElement(k))
            piece->AddElement(vertex->CreateDuplicate());
    // The length must exceed MinLength: with a limit of 5, a piece exactly 5 long is dropped and
    // the caller gets null.
    if (!(piece->GetLength() > m_minLength))
        return nullptr;
    piece->RecalculateRect();
    piece->CalculateLabelProps();
    piece->SetGIndex(line.GetGIndex());
    created.release();
    return piece;
}

void TSaveChangedLines::WritePieces(TLinesAbscEntity& list, int a, int b, TPolyLineElement& line, TQTreeTopLin& tree)
{
    const int lastVertex = line.GetCoordsCount() - 1;
    // `start` is the vertex where the current piece begins. Take segments 0 to 4 over 6 vertices
    // with a cut after segment 1: the first piece takes vertices 0 to 2, then the end of the line
    // at segment 4 gives the second one vertices 2 to 5.
    int start = 0;
    // The line announced last is remembered, so successive deleted pieces along the same line
    // cause one message.
    const TPolyLineElement* announced = nullptr;
    for (int i = a; i <= b;)
    {
        // The piece runs to the first segment after which the line ends or is cut; without one, to the end.
        int j = i;
        bool lastOfLine = false, nextIsCut = false;
        while (j <= b && !AnyEndFlag(list, j, lastOfLine, nextIsCut))
            ++j;
        int endSegment = b;
        int endVertex = lastVertex;
        if (j <= b && (lastOfLine || nextIsCut))
        {
            endSegment = j;
            // The end of the line is tested first, because the next segment in the list may then
            // belong to another line. At a cut, the piece ends where the next segment starts.
            endVertex = lastOfLine ? list.GetIndex(j) + 1 : list.GetIndex(j + 1);
        }
        TTopLinAbscissa* first = list.GetAbsc(i);
        // The first segment decides for the whole piece. When it is deleted, no piece is made and
        // the owners are given the line that its replacing segment belongs to.
        if (first->GetIsDeleted())
        {
            const TTopLinAbscissa* on = first->GetNewAbscissa();
            TPolyLineElement* onLine = on ? on->GetLine() : nullptr;
            if (onLine && onLine != announced)
            {
                announced = onLine;
                // A hand-over that fails ends the save with the line's number (DoIt), not a box per piece.
                line.SetAngle(first->GetSwap() ? 1 : 0);
                onLine->SetGIndex(line.GetGIndex());
                HandOver(line, onLine);
            }
        }
        else
        {
            TPolyLineElement* piece = MakePiece(line, start, endVertex);
            if (piece)
            {
                // Set before the message goes, so a receiver that reads the angle from the sending
                // line finds 0 here, and 1 in the branch above when the segment is swapped.
                line.SetAngle(0);
                HandOver(line, piece);
                tree.Add(piece);
            }
            // The segments follow their piece; those of a dropped piece keep no line, since this one goes.
            for (int k = i; k <= endSegment; ++k)
            {
                TTopLinAbscissa* absc = list.GetAbsc(k);
                absc->SetLine(piece);
                // Indexes are counted from the piece's own first vertex: segment 4 of a piece
                // starting at vertex 2 becomes segment 2.
                absc->SetIndex(absc->GetIndex() - start);
            }
        }
        // The next piece starts at the vertex where this one ended, also when this one was deleted
        // or dropped.
        start = endVertex;
        i = endSegment + 1;
    }
}

void TSaveChangedLines::DoIt()
{
    TQTreeTopLin* tree = m_qTree.Get();
    TLinesAbscEntity* list = AsList(GetInput());
    SetError(0);
    if (!tree || !list || list->ElementsCount() == 0)
        return;
    try
    {
        const int first = list->GetLastAbscIndexForSameLine(0);
        TPolyLineElement* newLine = list->GetLine(0);
        // The old lines are written before the new one. Writing them points their segments at the
        // pieces, so a deleted segment of the new line that runs along an old line finds the
        // surviving piece and not the freed line.
        for (int p = first + 1; p < list->ElementsCount();)
        {
            const int last = list->GetLastAbscIndexForSameLine(p);
            TPolyLineElement* oldLine = list->GetLine(p);
            // An old line that would come out as a single piece is left in place, even when its
            // segments are marked as changed.
            if (oldLine && GroupChanged(*list, p, last) && PieceCount(*list, p, last) > 1)
            {
                WritePieces(*list, p, last, *oldLine, *tree);
                // The old line can go only now, because HandOver reads the receivers from its
                // owners.
                kernel::Free(oldLine);
            }
            p = last + 1;
        }
        if (!newLine)
            return;
        // The pieces are not counted here: a new line lying wholly along an old one is a single
        // deleted piece, yet it must still be handed over and freed. An unchanged new line is
        // filed itself if it has at least two vertices and exceeds MinLength.
        if (GroupChanged(*list, 0, first))
        {
            WritePieces(*list, 0, first, *newLine, *tree);
            kernel::Free(newLine);
        }
        else if (newLine->GetCoordsCount() > 1 && newLine->GetLength() > m_minLength)
            tree->Add(newLine);
    }
    catch (const std::exception& error)
    {
        // The number comes from the first segment, which belongs to the new line's group, also
        // when the failure came while an old line was written.
        const TTopLinAbscissa* absc = list->GetAbsc(0);
        const std::int32_t lineNo = absc ? absc->GetLineNo() : -1;
        SetError(1);
        platform::Notify().ShowError("Chyba při ukládání linie č. " + std::to_string(lineNo) + " : " +
                                     kernel::SayError(error));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TestLinJoiner

void TestLinJoiner::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TEntity>())
        return;
    auto* lines = kernel::NewElement<TPolyLineString>();
    lines->SetName("Nové linie");
    static_cast<TEntity*>(input)->AddElement(lines);
    // Set before the walk starts, because QGoInside compares against this list and Process adds
    // the copies to it.
    m_newLines = lines;
    TCreateQTreeTopLin::DoIt();
}

bool TestLinJoiner::QGoInside(TElement* element)
{
    // The copies and their pieces are the result, not lines to join.
    return element != m_newLines.Get() && TCreateQTreeTopLin::QGoInside(element);
}

void TestLinJoiner::Process(TElement* element)
{
    auto* line = static_cast<TPolyLineElement*>(element);
    TPolyLineString* lines = m_newLines.Get();
    if (line->GetIsDone() || !lines)
        return;
    line->SetIsDone(true);
    // A copy of its own: a vertex belongs to one chain only.
    kernel::ElementPtr<TElement> created(CreateElementCopy(line));
    if (!created || !created->Is<TPolyLineElement>())
        return;
    auto* copy = static_cast<TPolyLineElement*>(created.get());
    for (int k = 0; k < line->GetCoordsCount(); ++k)
        if (const T2DCoordinate* vertex = line->GetCoordElement(k))
            copy->AddElement(vertex->CreateDuplicate());
    copy->RecalculateRect();
    // The mark passes on to the pieces through MakePiece, so neither the copy nor its pieces are
    // taken as lines still to be joined.
    copy->SetIsDone(true);
    created.release();
    // The copy needs this owner before saving: HandOver sends the pieces only to owners of the
    // line, so without one they would reach nobody.
    lines->AddElement(copy);
    ++m_count;
    GaugeSet(m_count);
    TQTreeTopLin* tree = GetQTree();
    if (!tree)
        return;
    auto comparator = kernel::MakeElement<TLinComparator>();
    comparator->SetInput(copy);
    comparator->SetQTree(tree);
    comparator->SetSnapDistance(kDriverSnapDistance);
    comparator->DoIt();
    // The exception ends the whole walk; TCreateQTreeTopLin::DoIt catches it, sets Error 1 and
    // shows the reason.
    if (comparator->GetError() != 0)
        throw platform::Exception(comparator->GetFailure());
    kernel::ElementPtr<TLinesAbscEntity> list(AsList(comparator->GetOutput()));
    comparator.reset();
    // TSaveChangedLines takes the first group for the new line, so a list that does not begin with
    // the copy is not saved.
    if (list && list->ElementsCount() > 0 && list->GetLine(0) == copy)
    {
        auto save = kernel::MakeElement<TSaveChangedLines>();
        save->SetInput(list.get());
        save->SetQTree(tree);
        save->SetMinLength(kDriverMinLength);
        save->DoIt();
    }
}
