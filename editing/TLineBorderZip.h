#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"
#include "linenet/TNode.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <string>

class TRectEntityQTree;

/**
 * Makes a stretch of a border in one line level follow a border in another level exactly. The operator points at
 * A1 and A2, the ends of the stretch on border A (the border that changes), and at B1 and B2, the places on border
 * B they go to, in the order A1, B1, A2, B2, then confirms with one more click: A1 and A2 move onto B1 and B2, the
 * vertices of A between them are replaced by copies of B's between B1 and B2 in order, the other lines ending in a
 * moved node follow it and the areas using a changed line get their extent and label point. B never changes.
 *
 * Each pick is a node or an inner vertex. The level of the first pick is border A for the run (with OnlyLevel,
 * always the first level). The second pick on a border must lie on the line of the first (the stretch rule); a
 * refused pick shows "NODENOSELECT" or "POINTNOSELECT". A right click restarts. Two picks on one border that come
 * to the same vertex (the two ends of a closed line at the picked node) are refused with "Select Error: Point".
 *
 * Lines and nodes changed by a zip are filed again in the trees at once.
 */
class TLineBorderZip : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TLineBorderZip)

    enum HitKind : std::uint8_t
    {
        hk_None = 0,
        hk_Node = 1,
        hk_Vertex = 3,
    };

    void Create() override;
    void RegisterCursors() override;
    /// Taken, so that the window leaves the press to the zip (its click comes with the mouse up).
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void Activate() override;
    void Deactivate() override;
    void DrawFeedback() override;

    /// Builds the node and line trees of both levels.
    virtual void PrepareBorders();

    // --- State, for the tests ---
    std::int32_t GetStep() const { return m_step; }
    HitKind GetHitKind() const { return m_hitKind; }
    TPolyElement* GetLineA() const { return m_lineA.Get(); }
    TPolyElement* GetLineB() const { return m_lineB.Get(); }
    TRectEntityQTree* GetNodeTree() const { return m_nodeTree.Get(); }
    TRectEntityQTree* GetNode1Tree() const { return m_node1Tree.Get(); }

    // --- Published accessors ---
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& value) { m_levelName = value; }
    const std::string& GetLevelpName() const { return m_levelpName; }
    void SetLevelpName(const std::string& value) { m_levelpName = value; }
    const std::string& GetLevel1Name() const { return m_level1Name; }
    void SetLevel1Name(const std::string& value) { m_level1Name = value; }
    const std::string& GetLevel1pName() const { return m_level1pName; }
    void SetLevel1pName(const std::string& value) { m_level1pName = value; }
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t value) { m_pixelTolerance = value; }
    const std::string& GetAuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const std::string& value) { m_auxProjectsName = value; }
    bool GetOnlyLevel() const { return m_onlyLevel; }
    void SetOnlyLevel(bool value) { m_onlyLevel = value; }

    /// The feedback colour when a script leaves Color at 0 (silver).
    static constexpr graphics::Color kDefaultColor = 12632256;

private:
    void HoverTest();
    bool PickNode(TRectEntityQTree* tree);
    bool PickVertex(TRectEntityQTree* tree);
    /// The stretch rule for the second pick on a border, against its first pick; a refused hit is cleared.
    bool Accept(TNode* firstNode, std::int32_t firstIndex, kernel::Ref<TPolyElement>& line);
    void StorePick();
    void Zip();
    void ResetPicks();
    void FreeTrees();
    /// Builds one level's trees (with its further level); false without nodes.
    bool PrepareLevel(TEntity* level, TEntity* further, const char* nodeName, const char* lineName,
                      const char* progress, kernel::Ref<TRectEntityQTree>& nodeTree,
                      kernel::Ref<TRectEntityQTree>& lineTree);
    /// The line's vertex at the node; −1 when the node has no branch on the line.
    static std::int32_t IndexAt(TNode* node, const TPolyElement* line);
    /// Moves the end of every other line at the node to (x, y).
    void DragLinesAt(TNode& node, const TPolyElement* lineA, double x, double y);
    void Changed(TPolyElement& line);
    void DrawPair(TDevice& device, TNode* nodeA, std::int32_t indexA, TNode* nodeB, std::int32_t indexB, int first);
    bool PositionOf(TNode* node, const TPolyElement* line, std::int32_t index, double& x, double& y) const;
    void DrawNumeral(TDevice& device, double x, double y, int numeral);

    std::int32_t m_pixelTolerance = 0;
    std::string m_auxProjectsName;
    std::string m_levelName;
    std::string m_level1Name;
    kernel::Ref<TEntity> m_thematicMap;
    std::string m_levelpName;
    std::string m_level1pName;
    kernel::Ref<TRectEntityQTree> m_node1Tree;
    kernel::Ref<TRectEntityQTree> m_lineTree;
    kernel::Ref<TRectEntityQTree> m_line1Tree;
    kernel::Ref<TRectEntityQTree> m_nodeTree;
    std::int32_t m_step = 1;
    std::int32_t m_hitIndex = -1;
    kernel::Ref<TNode> m_hitNode;
    kernel::Ref<TPolyElement> m_hitLine;
    kernel::Ref<TRectEntityQTree> m_aLineTree;
    kernel::Ref<TRectEntityQTree> m_aNodeTree;
    kernel::Ref<TRectEntityQTree> m_bNodeTree;
    kernel::Ref<TRectEntityQTree> m_bLineTree;
    double m_cursorY = 0;
    double m_cursorX = 0;
    kernel::Ref<TRectEntity> m_changedRegion;
    std::int32_t m_a2Index = -1;
    std::int32_t m_b1Index = -1;
    std::int32_t m_a1Index = -1;
    std::int32_t m_b2Index = -1;
    kernel::Ref<TNode> m_a1Node;
    kernel::Ref<TNode> m_b1Node;
    kernel::Ref<TNode> m_b2Node;
    kernel::Ref<TNode> m_a2Node;
    kernel::Ref<TPolyElement> m_lineA;
    kernel::Ref<TPolyElement> m_lineB;
    HitKind m_hitKind = hk_None;
    bool m_onlyLevel = false;
    /// The areas of the lines a zip changed, each once.
    std::vector<TElement*> m_areas;
};
