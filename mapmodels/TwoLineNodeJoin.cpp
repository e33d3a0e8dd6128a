#include "mapmodels/TwoLineNodeJoin.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/TTool.h"
#include "linenet/TNode.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "space/TPolyElement.h"

namespace mapmodels {

namespace {

/// One line end at a node: its geometry, whether the line begins there, and its Dunel line in the joined entity.
struct End
{
    TPolyLineElement* line = nullptr;
    bool begins = false;
    TDunelLineElement* element = nullptr;
};

End EndOf(TNodeBranch* branch, const TEntity* lines)
{
    End end;
    if (!branch || !branch->GetLine())
        return end;
    end.line = branch->GetLine();
    end.begins = branch->GetLineBegin();
    if (lines)
        end.element = static_cast<TDunelLineElement*>(
            end.line->FindClassWithOwnerInOwners(TDunelLineElement::StaticClass(), lines));
    return end;
}

/// Whether the line is held by a Dunel line of the reference lines, which the rules may keep from joining.
bool HeldByReferenceLine(const End& end, const TwoLineJoinRules& rules)
{
    return rules.refLines && end.line &&
           end.line->FindClassWithOwnerInOwners(TDunelLineElement::StaticClass(), rules.refLines);
}

/// The node's first two branches, in child order.
void FirstTwoBranches(TNode& node, TNodeBranch*& a, TNodeBranch*& b)
{
    a = b = nullptr;
    for (int i = 0; i < node.ElementsCount() && !b; ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node.Get(i)))
            (a ? b : a) = branch;
}

bool MayJoin(const End& a, const End& b, const TwoLineJoinRules& rules)
{
    if (!rules.joinRefLines && (HeldByReferenceLine(a, rules) || HeldByReferenceLine(b, rules)))
        return false;
    if (!a.line || !b.line || a.line == b.line || !a.element || !b.element)
        return false;
    if (a.element->GetDruh() != b.element->GetDruh())
        return false;
    if (!rules.ignorePresnost && a.element->GetPresnost() != b.element->GetPresnost())
        return false;
    if (rules.sameDirection && a.begins == b.begins)
        return false;
    return !(a.element->GetSymbol() > 0 && b.element->GetSymbol() > 0);
}

/// Adds the absorbed line's vertices, from the one after the node on, to the kept line on the node's side.
void Absorb(const End& kept, const End& absorbed)
{
    TPolyLineElement& into = *kept.line;
    const TPolyLineElement& from = *absorbed.line;
    for (int i = 1; i < from.GetCoordsCount(); ++i)
    {
        double x = 0, y = 0;
        from.GetOrientedCoord(i, absorbed.begins, x, y);
        if (kept.begins)
            into.InsertXY(0, x, y);
        else
            into.AddXY(x, y);
    }
}

/// The node's link to the absorbed line's far end is handed to the kept line, which now ends there.
void MoveFarNodeLink(const End& kept, const End& absorbed)
{
    TNode* far = nullptr;
    TNodeBranch* farBranch = nullptr;
    GiveNodeBranchForLine(absorbed.line, !absorbed.begins, far, farBranch);
    if (far && farBranch)
    {
        // The branch names the kept line first: a node drops the branches of a line it lets go.
        farBranch->SetLine(kept.line);
        farBranch->SetLineBegin(kept.begins);
        far->RemoveElement(absorbed.line);
        far->AddElement(kept.line);
    }
}

void Join(TNode& node, End kept, End absorbed, const TwoLineJoinRules& rules)
{
    const double refX = kept.element->GetRefX();
    const double refY = kept.element->GetRefY();
    Absorb(kept, absorbed);
    kept.line->RecalculateRect();
    if (rules.keepReferencePoint)
    {
        kept.line->SetAbsRefX(refX);
        kept.line->SetAbsRefY(refY);
    }
    else
        kept.line->CalculateLabelProps();
    node.FreeAll();
    MoveFarNodeLink(kept, absorbed);
    kernel::Free(absorbed.element);
}

void JoinPlain(TNode& node, const End& kept, const End& absorbed)
{
    Absorb(kept, absorbed);
    kept.line->RecalculateRect();
    kept.line->CalculateLabelProps();
    node.FreeAll();
    MoveFarNodeLink(kept, absorbed);
    kernel::Free(absorbed.line);
}

/**
 * Runs `visit(node, first, second)` for every node of `searched` with two line ends, in the node search's order,
 * with the node's first two branches. Answers the number of nodes the visit joined, −1 without a node list.
 */
template <class Visit> int ForEachTwoLineNode(TEntity& searched, TTool* progress, Visit&& visit)
{
    auto finder = kernel::MakeElement<TFindBreakLineConnections>();
    finder->SetConnectionsNumber(2);
    finder->SetInput(&searched);
    finder->DoIt();
    // The node list is taken from the finder, which would free it with itself.
    auto* nodes = dynamic_cast<TEntity*>(finder->GetOutput());
    if (!nodes)
        return -1;
    finder->RemoveElement(nodes);
    kernel::ElementPtr<TEntity> held(nodes);
    finder.reset();
    if (progress)
        progress->SetMaxProgress(nodes->GetLastIndex());
    int joined = 0;
    for (int i = 0; i < nodes->ElementsCount(); ++i)
    {
        if (progress)
            progress->SetProgress(i);
        kernel::PumpMessages();
        auto* node = dynamic_cast<TNode*>(nodes->Get(i));
        if (!node)
            continue;
        TNodeBranch* first = nullptr;
        TNodeBranch* second = nullptr;
        FirstTwoBranches(*node, first, second);
        if (visit(*node, first, second))
            ++joined;
    }
    return joined;
}

} // namespace

int JoinAtTwoLineNodes(TEntity& lines, const TwoLineJoinRules& rules, TTool* progress)
{
    return JoinAtTwoLineNodes(lines, lines, rules, progress);
}

int JoinAtTwoLineNodes(TEntity& searched, TEntity& lines, const TwoLineJoinRules& rules, TTool* progress)
{
    return ForEachTwoLineNode(searched, progress, [&](TNode& node, TNodeBranch* first, TNodeBranch* second) {
        End a = EndOf(first, &lines);
        End b = EndOf(second, &lines);
        if (!MayJoin(a, b, rules))
            return false;
        if (a.element->GetSymbol() <= 0 && b.element->GetSymbol() > 0)
            std::swap(a, b);
        Join(node, a, b, rules);
        return true;
    });
}

int JoinPlainLinesAtTwoLineNodes(TEntity& lines, TTool* progress)
{
    return ForEachTwoLineNode(lines, progress, [&](TNode& node, TNodeBranch* first, TNodeBranch* second) {
        const End a = EndOf(first, nullptr);
        const End b = EndOf(second, nullptr);
        if (!a.line || !b.line || a.line == b.line)
            return false;
        JoinPlain(node, a, b);
        return true;
    });
}

} // namespace mapmodels
