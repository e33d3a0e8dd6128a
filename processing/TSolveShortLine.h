#pragma once

#include "kernel/Ref.h"
#include "processing/TSolveErrors.h"

#include <string>

class TBooleanTool;
class TGeometryElementCollection;
class TNode;
class TNodeBranch;
class TPolyLineElement;
class TPolyLineString;

/**
 * Collapses a short line (the Input, a polyline geometry of `Lines`) into one of its end nodes: the lines that end
 * at the other node are moved onto it and the short line goes.
 *
 * The lines near the short line (its extent grown by 1) are gathered into working collections, children of the
 * repair made on first use: "BaseLin" the lines of `BaseLines` (lines of a higher order whose nodes should not
 * move), "TestLin" the lines that must not move at all (those `LineTestTool` answers false for: always among the
 * base lines, among `Lines` with `TestAll`; never emptied between runs), "Lin" the other lines of `Lines`,
 * "GeomLines" the map objects of them all. The line-network tools build the nodes of these lines; the short
 * line's two end nodes go into "Nodes", each named by its status: "0" a base line ends there (it does not move
 * unless `BaseAdmin`), "1" it may move, "2" it is chosen to move, "3" a test line ends there (it never moves).
 *
 * The node chosen to move: the only movable one; with base lines at either end, the end with fewer base lines
 * (with two at each, the one where its base lines meet at the larger angle; otherwise the start); without base
 * lines, the end with fewer branches (with two at each, the one where the short line and the other line meet at
 * the larger angle; otherwise the start). `Swap` moves the other node instead, when it may move; otherwise the
 * message "Nelze změnit pohyblivý uzel!" sets `Test` and clears `Swap`.
 *
 * With `Test` the analysis stays for a script to look at and nothing changes. Otherwise the ends of the moving
 * node's lines go to the fixed node, lines left with no length are freed (the short line among them), the line
 * cleaner runs over the gathered objects, and map objects left without geometry are freed. The areas pieced from
 * a moved line follow it. When no node may move the message "Nelze řešit automaticky!" says so.
 */
class TSolveShortLine : public TSolveErrors
{
public:
    QUORDA_ELEMENT_CLASS(TSolveShortLine)

    TSolveShortLine();
    ~TSolveShortLine() override;

    void DoIt() override;

    TEntity* GetLines() const;
    void SetLines(TEntity* lines);
    TEntity* GetBaseLines() const;
    void SetBaseLines(TEntity* lines);
    TBooleanTool* GetLineTestTool() const;
    /// Frees the previous test tool and holds the new one as a child.
    void SetLineTestTool(TBooleanTool* tool);
    bool GetTestAll() const { return m_testAll; }
    void SetTestAll(bool value) { m_testAll = value; }
    bool GetBaseAdmin() const { return m_baseAdmin; }
    void SetBaseAdmin(bool value) { m_baseAdmin = value; }
    bool GetTest() const { return m_test; }
    void SetTest(bool value) { m_test = value; }
    bool GetSwap() const { return m_swap; }
    void SetSwap(bool value) { m_swap = value; }

    /// The working collections (made on first use).
    TPolyLineString* GetBaseLin();
    TPolyLineString* GetTestLin();
    TPolyLineString* GetLin();
    TGeometryElementCollection* GetGeomLines();
    TGeometryElementCollection* GetNodes();
    /// The end nodes of the short line after the last run; null before one or when the line had no node there.
    TNode* GetStartNode() const;
    TNode* GetEndNode() const;

private:
    template <class Collection> Collection* Working(kernel::Ref<Collection>& held, const char* name);
    /// Whether the test tool lets the line move (true without a tool).
    bool MayMove(TPolyLineElement* line);
    void Gather(TPolyLineElement& shortLine);
    /// Builds the nodes of the gathered lines; false when the short line has no node at an end.
    bool BuildNodes(TPolyLineElement& shortLine);
    /// Status "1", "0" or "3" from the branches of the node; answers the base lines met.
    int Classify(TNode& node, TNodeBranch& shortBranch);
    /// The node to move by the rules of the class comment; null when both are fixed.
    TNode* ChooseMovingNode(int baseAtStart, int baseAtEnd);
    /// The angle at the node between the second vertices of the two lines, or of the short line and the other
    /// line; -1 when the node has not two such lines.
    double AngleOfBaseLines(TNode& node, TNodeBranch& shortBranch);
    double AngleOfOtherLine(TNode& node, TNodeBranch& shortBranch);
    void Apply(TPolyLineElement& shortLine);

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_baseLines;
    kernel::Ref<TBooleanTool> m_lineTestTool;
    kernel::Ref<TPolyLineString> m_baseLin;
    kernel::Ref<TPolyLineString> m_testLin;
    kernel::Ref<TPolyLineString> m_lin;
    kernel::Ref<TGeometryElementCollection> m_geomLines;
    kernel::Ref<TGeometryElementCollection> m_nodes;
    kernel::Ref<TNode> m_startNode;
    kernel::Ref<TNode> m_endNode;
    kernel::Ref<TNodeBranch> m_startBranch;
    kernel::Ref<TNodeBranch> m_endBranch;
    bool m_testAll = false;
    bool m_baseAdmin = false;
    bool m_test = false;
    bool m_swap = false;
};
