/*
 * Ties line ends into a network that can be walked face by face. A node stands where lines meet
 * and holds one branch per line end, in ascending angle, followed by the lines themselves; the
 * searches rely on this layout. A branch finds the node at the other end of its line through the
 * line's owners, then takes the neighbour by angle there, and repeating this goes round a face and
 * sums its area. Nodes with many children look branches up in an index, valid as long as the child
 * list keeps the version it was built for.
 */
#include "linenet/TNode.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/ElementHandle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "linenet/WalkPacing.h"
#include "platform/Exception.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace {

constexpr kernel::PropInfo kNodeBranchProperties[] = {
    kernel::ReadOnly<&TNodeBranch::GetAngle>("Angle"),
    kernel::ReadOnly<&TNodeBranch::GetMAngle>("MAngle"),
    kernel::Property<&TNodeBranch::GetLineBegin, &TNodeBranch::SetLineBegin>("LineBegin"),
    kernel::Property<&TNodeBranch::GetLine, &TNodeBranch::SetLine>("Line"),
    kernel::Property<&TNodeBranch::GetRightArea, &TNodeBranch::SetRightArea>("RightArea"),
    kernel::Property<&TNodeBranch::GetNotRegularArea, &TNodeBranch::SetNotRegularArea>("NotRegularArea"),
    kernel::ReadOnly<&TNodeBranch::GetX2>("X2"),
    kernel::ReadOnly<&TNodeBranch::GetY2>("Y2"),
    kernel::ReadOnly<&TNodeBranch::GetLeftArea>("LeftArea"),
};

constexpr kernel::PropInfo kNodeProperties[] = {
    kernel::Property<&TNode::GetX, &TNode::SetX>("X"),
    kernel::Property<&TNode::GetY, &TNode::SetY>("Y"),
    kernel::ReadOnly<&TNode::GetBranchCount>("BranchCount"),
};

/// Up to this many children a node finds a branch by walking them; an index would cost more than it saves.
constexpr int kWalkUpTo = 32;

bool IsBranch(const TElement* element)
{
    return element && element->Is<TNodeBranch>();
}

/// The direction of the segment from oriented vertex i to i + 1 and its length.
void OrientedSegment(const TPolyLineElement& line, int i, bool forward, double& angle, double& length)
{
    // Vertices are counted from the end that `forward` selects, so one loop serves both directions
    // of a line.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    line.GetOrientedCoord(i, forward, x0, y0);
    line.GetOrientedCoord(i + 1, forward, x1, y1);
    angle = ATan2M(x1 - x0, y1 - y0);
    length = Distance(x0, y0, x1, y1);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNodeBranch, TElement, kNodeBranchProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNode, TRectEntity, kNodeProperties);

// ---------------------------------------------------------------------------------------------------------------
// TNodeBranch

TAreaElement* TNodeBranch::GetRightArea() const
{
    return m_rightArea.Get();
}

void TNodeBranch::SetRightArea(TAreaElement* area)
{
    m_rightArea = area;
}

double TNodeBranch::GetAngle() const
{
    // A branch without a line sorts as angle 0.
    if (!m_line)
        return 0;
    // The angle alone: the branches are sorted by it, and the segment's length would be computed for nothing.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_line->GetOrientedCoord(0, m_lineBegin, x0, y0);
    m_line->GetOrientedCoord(1, m_lineBegin, x1, y1);
    return ATan2M(x1 - x0, y1 - y0);
}

double TNodeBranch::GetMAngle() const
{
    if (!m_line)
        return 0;
    const int n = m_line->GetCoordsCount();
    // The loop below reads vertex n / 2 + 1, which a line of two vertices does not have; from four
    // vertices on it exists.
    if (n <= 3)
        return GetAngle();
    double weighted = 0, total = 0;
    // With 4 vertices this takes segments 0 to 2, the whole line; with 10 it takes 0 to 5 of the
    // nine.
    for (int i = 0; i <= n / 2; ++i)
    {
        double angle = 0, length = 0;
        OrientedSegment(*m_line, i, m_lineBegin, angle, length);
        weighted += length * angle;
        total += length;
    }
    // When the segments taken have no length there is nothing to weigh, and the first segment's
    // angle answers.
    return total > 0 ? weighted / total : GetAngle();
}

double TNodeBranch::GetX2() const
{
    double x = 0, y = 0;
    // With fewer than two vertices there is no second one to read, and the answer is 0.
    if (m_line && m_line->GetCoordsCount() >= 2)
        m_line->GetOrientedCoord(1, m_lineBegin, x, y);
    return x;
}

double TNodeBranch::GetY2() const
{
    double x = 0, y = 0;
    if (m_line && m_line->GetCoordsCount() >= 2)
        m_line->GetOrientedCoord(1, m_lineBegin, x, y);
    return y;
}

void TNodeBranch::SetLineBegin(bool value)
{
    // The end flag is half of the key the node's index files this branch under, so a real change
    // must drop the index, while writing the same value keeps it.
    if (value != m_lineBegin)
    {
        m_lineBegin = value;
        KeyChanged();
    }
}

void TNodeBranch::SetLine(TPolyLineElement* line)
{
    if (line != m_line)
    {
        m_line = line;
        KeyChanged();
    }
}

void TNodeBranch::KeyChanged()
{
    // A branch gets its holder when a node places it or indexes it, so one without a holder stands
    // in no index and has nothing to drop.
    if (TNode* holder = m_holder.Get())
        holder->ForgetBranchIndex();
}

// Looks among the nodes that own the line for the branch with the opposite end flag. The branch's
// own node is not left out, so a closed line with both ends at one node is found too. Both results
// are null when there is none.
void TNodeBranch::GiveLineSecondNodeBranch(TNode*& node, TNodeBranch*& branch) const
{
    node = nullptr;
    branch = nullptr;
    if (!m_line)
        return;
    // A failure goes to the caller: "no far node" would let a walk take the network for open where it is not.
    for (int i = 0; i < m_line->GetOwnersCount(); ++i)
    {
        TEntity* owner = m_line->GetOwnerEntity(i);
        if (!owner || !owner->Is<TNode>())
            continue;
        auto* candidate = static_cast<TNode*>(owner);
        TNodeBranch* other = candidate->GetBranchOfLine(m_line, !m_lineBegin);
        if (other && other != this)
        {
            node = candidate;
            branch = other;
            return;
        }
    }
}

TNodeBranch* TNodeBranch::GetNextNodeBranchRight(TNode*& node) const
{
    TNodeBranch* arriving = nullptr;
    GiveLineSecondNodeBranch(node, arriving);
    // The step of the face walk: along the line to its other end, then to the branch that follows
    // the arriving one by angle. At a dead end the arriving branch is its own neighbour, so the
    // walk turns back along the same line.
    return node && arriving ? node->GetNextBranchLeft(arriving) : nullptr;
}

TAreaElement* TNodeBranch::GetLeftArea() const
{
    TNode* node = nullptr;
    // What lies left of the line from this end lies right of it from the other, so the far
    // branch's right area is the answer.
    TNodeBranch* other = nullptr;
    GiveLineSecondNodeBranch(node, other);
    return other ? other->GetRightArea() : nullptr;
}

// Walks the face from this branch until it comes back here, adding up the lines' partial areas.
// `steps` counts the branches including this one, so a triangle gives 3, while `walked` receives
// the others but not this one. With setIrregular the branches passed are marked, and the marks
// stay after the walk.
void TNodeBranch::GiveRightAreaPropertyAndSet(double& area, bool& ok, std::int32_t& steps, bool setIrregular,
                                              std::vector<TNodeBranch*>* walked)
{
    ok = true;
    steps = 1;
    bool stop = false;
    if (setIrregular)
        m_notRegularArea = true;
    if (!m_line || !m_node)
    {
        return;
    }
    try
    {
        TNode* node = nullptr;
        TNodeBranch* next = GetNextNodeBranchRight(node);
        if (!next)
            return;
        area = m_line->GetSubAreaValue(m_lineBegin);
        linenet::WalkPacer pacer;
        // A walk may enter a ring that does not contain this branch. With setIrregular it then
        // meets a branch it has marked itself and stops; otherwise the step limit ends it.
        while (next != this && steps < kMaxFaceSteps && !stop)
        {
            // A marked branch still adds its area and its place in `walked`; the loop ends after
            // this round and ok becomes false.
            if (next->m_notRegularArea)
                stop = true;
            else if (setIrregular)
                next->m_notRegularArea = true;
            if (next->m_line)
                area += next->m_line->GetSubAreaValue(next->m_lineBegin);
            if (walked)
                walked->push_back(next);
            next = next->GetNextNodeBranchRight(node);
            if (!next)
            {
                ok = false;
                return;
            }
            ++steps;
            if (pacer.Due(steps))
                kernel::PumpMessages();
        }
    }
    catch (const std::exception&)
    {
        // An exception ends the walk as a failed one; the area and `walked` keep what was gathered
        // up to then.
        ok = false;
        return;
    }
    // Reaching the limit counts as failure even if the last step came back to this branch.
    if (steps >= kMaxFaceSteps || stop)
        ok = false;
}

// ---------------------------------------------------------------------------------------------------------------
// TNode

void TNode::Destroy()
{
    // The point is a member and not a child, so it is freed here. The pointer is cleared first, so
    // that a read of X or Y meanwhile answers 0.
    kernel::Free(std::exchange(m_point, nullptr));
    TRectEntity::Destroy();
}

double TNode::GetX() const
{
    // Without a point the position reads as 0 and the setters change nothing; AddLine makes the
    // point.
    return m_point ? m_point->GetX() : 0;
}

double TNode::GetY() const
{
    return m_point ? m_point->GetY() : 0;
}

void TNode::SetX(double x)
{
    if (m_point)
        m_point->SetX(x);
}

void TNode::SetY(double y)
{
    if (m_point)
        m_point->SetY(y);
}

// Connects one end of the line and returns its branch; a repeated call for the same end returns
// the branch already there. A closed line gets two branches but is held as a child once. Both
// errors are raised before the node is changed.
TNodeBranch* TNode::AddLine(TPolyLineElement* line, bool lineBegin)
{
    if (!line)
        throw platform::Exception("Do uzlu sítě linií nelze zapojit chybějící linii.");
    const T2DCoordinate* end = line->GetOrientedCoordElement(0, lineBegin);
    if (!end)
    {
        const std::string number = line->GetPropertyStringByName("Cislo");
        throw platform::Exception((number.empty() ? "Linii" : "Linii č. " + number) +
                                  " nelze zapojit do uzlu sítě linií: nemá žádný vrchol.");
    }
    // The first line connected fixes the position; the ends of later lines are not compared with
    // it.
    if (!m_point)
        m_point = kernel::NewElement<T2DCoordinate>(end->GetX(), end->GetY());
    if (TNodeBranch* branch = GetBranchOfLine(line, lineBegin))
        return branch;
    kernel::ElementPtr<TNodeBranch> made(kernel::NewElement<TNodeBranch>());
    TNodeBranch* branch = made.get();
    // Line and end are set before the branch is placed, since its angle and its index key come
    // from them.
    branch->SetLine(line);
    branch->SetLineBegin(lineBegin);
    AddBranchSorted(made.release());
    // AddAndUpdateRect for a line, without asking its class at run time.
    if (!HoldsLine(line))
    {
        // Adding a child changes the list's version, so whether the index was current has to be
        // asked beforehand.
        const bool indexed = m_indexValid && m_indexedVersion == ChildListVersion();
        GetRect()->UpdateByRectangle(line->GetRect());
        AddElement(line);
        // A line is no branch: the index still holds.
        if (indexed)
            m_indexedVersion = ChildListVersion();
    }
    return branch;
}

void TNode::AddBranchSorted(TNodeBranch* branch)
{
    const double angle = branch->GetAngle();
    const int branches = GetBranchCount();
    // Asked after GetBranchCount, which may itself have rebuilt the index, and before the
    // insertion, which moves the version.
    const bool indexed = m_indexValid && m_indexedVersion == ChildListVersion();
    // The branches are in ascending Angle: the place after the last one not greater is the one before the first
    // greater, found from the end so that many lines leaving at one angle do not each walk all the others.
    int place = branches;
    // With angles 0.5, 1.0, 1.0 and 2.0, a new 1.0 passes the 2.0 and lands at place 3, after its
    // equals.
    while (place > 0 && static_cast<TNodeBranch*>(Get(place - 1))->GetAngle() > angle)
        --place;
    // When lines follow, even a branch with the greatest angle is inserted, in front of the first
    // line; appending it would put it behind them, where the walks no longer look.
    if (place < ElementsCount())
        InsertElement(place, branch);
    else
        AddElement(branch);
    branch->m_holder = this;
    if (indexed)
    {
        // The index is carried along with the insertion rather than rebuilt; otherwise connecting
        // many lines to one node would read all its branches again each time.
        m_branchIndex.try_emplace(BranchKey{branch->GetLine(), branch->GetLineBegin()}, branch);
        ++m_indexedBranches;
        m_indexedVersion = ChildListVersion();
    }
}

std::int32_t TNode::GetBranchCount() const
{
    if (ElementsCount() > kWalkUpTo)
    {
        SyncBranchIndex();
        return m_indexedBranches;
    }
    // The branches are the children before the first line.
    const int count = ElementsCount();
    std::int32_t branches = 0;
    while (branches < count && IsBranch(Get(branches)))
        ++branches;
    return branches;
}

void TNode::SyncBranchIndex() const
{
    // Any change of the child list gives it another version, and a changed key drops the index
    // through KeyChanged; either leads to a rebuild here.
    if (m_indexValid && m_indexedVersion == ChildListVersion())
        return;
    m_branchIndex.clear();
    m_indexedBranches = 0;
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        TElement* child = Get(i);
        if (!IsBranch(child))
            break; // the lines follow the branches
        auto* branch = static_cast<TNodeBranch*>(child);
        // Also a branch read from a stream, which was placed by no AddLine.
        branch->m_holder = const_cast<TNode*>(this);
        // The first branch with a key is kept, the same one the walk in GetBranchOfLine would
        // return.
        m_branchIndex.try_emplace(BranchKey{branch->GetLine(), branch->GetLineBegin()}, branch);
        ++m_indexedBranches;
    }
    m_indexedVersion = ChildListVersion();
    m_indexValid = true;
}

TNodeBranch* TNode::GetBranchOfLine(const TPolyLineElement* line, bool lineBegin) const
{
    if (ElementsCount() <= kWalkUpTo)
    {
        const int count = ElementsCount();
        for (int i = 0; i < count; ++i)
        {
            TElement* child = Get(i);
            if (!IsBranch(child))
                break; // the lines follow the branches
            auto* branch = static_cast<TNodeBranch*>(child);
            if (branch->GetLine() == line && branch->GetLineBegin() == lineBegin)
                return branch;
        }
        return nullptr;
    }
    SyncBranchIndex();
    const auto found = m_branchIndex.find(BranchKey{line, lineBegin});
    return found != m_branchIndex.end() ? found->second.Get() : nullptr;
}

bool TNode::HoldsLine(const TPolyLineElement* line) const
{
    // Asks the line for its owners instead of searching this node's children, which may be many. A
    // null line is held by no node.
    for (int i = 0; line && i < line->GetOwnersCount(); ++i)
        if (line->GetOwnerEntity(i) == this)
            return true;
    return false;
}

// Takes the line's first branch by angle, whichever end it is; for a closed line use
// GetBranchOfLine to choose the end.
TNodeBranch* TNode::GetBranchOfLineSimp(const TPolyLineElement* line) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); IsBranch(child) && static_cast<TNodeBranch*>(child)->GetLine() == line)
            return static_cast<TNodeBranch*>(child);
    return nullptr;
}

TPolyLineElement* TNode::GetLine(const TPolyLineElement* line) const
{
    // Serves as a membership test: the same pointer comes back if the line is a child here,
    // otherwise null.
    return line && IndexOf(line) >= 0 ? const_cast<TPolyLineElement*>(line) : nullptr;
}

// The next branch in ascending angle, going round: with three branches and their lines, the child
// after branch 2 is a line, so branch 0 is returned. A single branch returns itself, and a branch
// of another node gives null.
TNodeBranch* TNode::GetNextBranchLeft(const TNodeBranch* branch) const
{
    const int i = IndexOf(branch);
    if (i < 0)
        return nullptr;
    TElement* next = i + 1 < ElementsCount() ? Get(i + 1) : nullptr;
    return static_cast<TNodeBranch*>(IsBranch(next) ? next : FirstBranch());
}

TNodeBranch* TNode::GetNextBranchRight(const TNodeBranch* branch) const
{
    const int i = IndexOf(branch);
    if (i < 0)
        return nullptr;
    // Going down from the first branch wraps to the last one, which is found by the branch count
    // because the lines stand after it.
    const int j = i > 0 ? i - 1 : GetBranchCount() - 1;
    TElement* previous = j >= 0 && j < ElementsCount() ? Get(j) : nullptr;
    return static_cast<TNodeBranch*>(IsBranch(previous) ? previous : FirstBranch());
}

TElement* TNode::FirstBranch() const
{
    TElement* first = ElementsCount() > 0 ? Get(0) : nullptr;
    return IsBranch(first) ? first : nullptr;
}

bool TNode::IsHit(const TCoordinate* coordinate, double tolerance)
{
    return coordinate && IsHitByXY(coordinate->GetX(), coordinate->GetY(), tolerance);
}

bool TNode::IsHitByXY(double x, double y, double tolerance)
{
    // The comparison is strict, so tolerance 0 hits nothing, not even the exact point; the sign of
    // the tolerance does not matter.
    return Distance(x, y, GetX(), GetY()) < std::fabs(tolerance);
}

void TNode::DropBranchesOf(const TElement* line)
{
    // Goes from the end because freeing a child moves the later ones down; a closed line can have
    // two branches to drop.
    for (int i = ElementsCount() - 1; i >= 0; --i)
        if (TElement* child = Get(i); IsBranch(child) && static_cast<TNodeBranch*>(child)->GetLine() == line)
            TRectEntity::FreeElementIndex(i);
}

void TNode::RemoveElement(TElement* element)
{
    // A line leaves together with its branches, since a branch left behind would still lead walks
    // along a line the node no longer holds. Removing a branch leaves its line in place.
    if (element && !IsBranch(element))
        DropBranchesOf(element);
    TRectEntity::RemoveElement(element);
}

void TNode::FreeElement(TElement* element)
{
    // The branches go first, while the line they refer to still exists.
    if (element && !IsBranch(element))
        DropBranchesOf(element);
    TRectEntity::FreeElement(element);
}

// ---------------------------------------------------------------------------------------------------------------

void GiveNodeBranchForLine(const TPolyLineElement* line, bool lineBegin, TNode*& node, TNodeBranch*& branch)
{
    // Both results are set together or both stay null, so a caller may test either one.
    node = nullptr;
    branch = nullptr;
    if (!line)
        return;
    for (int i = 0; i < line->GetOwnersCount(); ++i)
    {
        TEntity* owner = line->GetOwnerEntity(i);
        if (!owner || !owner->Is<TNode>())
            continue;
        if (TNodeBranch* found = static_cast<TNode*>(owner)->GetBranchOfLine(line, lineBegin))
        {
            node = static_cast<TNode*>(owner);
            branch = found;
            return;
        }
    }
}
