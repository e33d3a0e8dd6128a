#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "linenet/TNode.h"
#include "linenet/TPointLineSnapTool.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <string>
#include <vector>

class TIntegerListElement;
class TOwnerEntity;
class TQTree;
class TRectEntity;
class TRectEntityQTree;

/**
 * Edits the shared line network of one or two line levels: the operator selects nodes (where line ends meet) and
 * inner vertices by Shift+click or a rubber band, picks the selection up with a click, moves it (snapping onto the
 * lines of SnapLevelName when a snap tool is set) and drops it with a second click. Every line end that meets at
 * a selected node moves with it, and the areas that use a moved line get their extent and label point again.
 * Ctrl+click deletes an inner vertex, or inserts one on a segment at the foot of the perpendicular.
 *
 * Activation builds the network: the nodes of the lines (with their branches) in the child tree "Node QT", the lines
 * in "Line QT". Moved nodes and lines are filed again at their new places at once, so they can be pointed at
 * without another activation. Lines the AllowEditTool refuses show the cursor "SELECTVAR" and are never selected;
 * a node is refused when one of its lines is.
 *
 * The selection: "SelNodes" holds the nodes, "SelLines" every line with a selected vertex and "SelPoints" one
 * group "NELPNT" per line (the line and a sorted list of its selected vertex indices). A selected node keeps its
 * line ends selected as vertices, so a move needs only the vertex lists and the node list.
 *
 * States: gs_NotReady while the network is built, gs_Pointing while selecting, gs_SecondPhase while moving.
 */
class TNodeEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TNodeEditor)

    /// What the last hover test found under the cursor.
    enum HitKind : std::uint8_t
    {
        hk_None = 0,
        hk_Node = 1,
        hk_Vertex = 3,
        hk_Segment = 4,
    };

    void Create() override;
    void Destroy() override;

    // --- Overrides of the interface tool and the editor base ---
    void RegisterCursors() override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void Activate() override;
    void Deactivate() override;
    void DrawFeedback() override;

    // --- Virtual slots added by the node editor, in slot order ---
    /// Builds the node tree and the line tree of the level (and the second level), then the snap tree.
    virtual void PrepareNetwork();
    /// Builds the snap tree of SnapLevelName and hands it to the snap tool; nothing without both.
    virtual void PrepareSnapTree();

    // --- Selection ---
    /// True without AllowEditTool, else the tool's answer for the line.
    bool LinePermitted(TPolyLineElement* line);
    /// Every line of the node's branches is permitted.
    bool NodePermitted(TNode* node);
    void SelectVertex(TPolyLineElement* line, int index);
    void SelectNode(TNode* node);
    void ClearSelection();
    bool VertexSelected(const TPolyLineElement* line, int index) const;
    bool NodeSelected(const TNode* node) const;
    /// The sorted selected vertex indices of the line; empty when none.
    std::vector<int> SelectedVertices(const TPolyLineElement* line) const;

    /// What a model change names (the data of 29): the entity among the level's owners that belongs to the
    /// thematic map; null without one.
    TElement* ModelChangeData() const;

    // --- State, for the tests ---
    TRectEntityQTree* GetNodeTree() const { return m_nodeTree.Get(); }
    TRectEntityQTree* GetLineTree() const { return m_lineTree.Get(); }
    TRectEntityQTree* GetSnapTree() const { return m_snapTree.Get(); }
    TOwnerEntity* GetSelNodes();
    TOwnerEntity* GetSelLines();
    TOwnerEntity* GetSelPoints();
    HitKind GetHitKind() const { return m_hitKind; }
    TNode* GetHitNode() const { return m_hitNode.Get(); }
    TPolyLineElement* GetHitLine() const { return m_hitLine.Get(); }
    std::int32_t GetHitIndex() const { return m_hitIndex; }
    bool GetHitSelected() const { return m_hitSelected; }
    bool GetSelectionNotEmpty() const { return m_selectionNotEmpty; }
    double GetMoveDX() const { return m_moveDX; }
    double GetMoveDY() const { return m_moveDY; }
    std::int32_t GetHoverCursor() const { return m_hoverCursor; }
    TEntity* GetLevel() const { return m_level.Get(); }
    TEntity* GetThematicMap() const { return m_thematicMap.Get(); }

    // --- Published accessors ---
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& value) { m_levelName = value; }
    const std::string& GetLevel1Name() const { return m_level1Name; }
    void SetLevel1Name(const std::string& value) { m_level1Name = value; }
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t value) { m_pixelTolerance = value; }
    TPointLineSnapTool* GetSnapTool() const { return m_snapTool.Get(); }
    void SetSnapTool(TPointLineSnapTool* tool);
    const std::string& GetSnapLevelName() const { return m_snapLevelName; }
    void SetSnapLevelName(const std::string& value) { m_snapLevelName = value; }
    const std::string& GetAuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const std::string& value) { m_auxProjectsName = value; }
    TBooleanTool* GetAllowEditTool() const { return m_allowEditTool.Get(); }
    void SetAllowEditTool(TBooleanTool* tool) { m_allowEditTool = tool; }
    const std::string& GetVarningText() const { return m_varningText; }
    void SetVarningText(const std::string& value) { m_varningText = value; }

    /// The feedback colour when a script leaves Color at 0 (silver).
    static constexpr graphics::Color kDefaultColor = 12632256;

private:
    /// One run of the preview: the points of a line from a fixed neighbour through moving vertices.
    struct PreviewPoint
    {
        double x;
        double y;
        bool moving;
    };
    using PreviewChain = std::vector<PreviewPoint>;

    void HoverTest();
    void SetHoverCursor();
    void Click(std::uint8_t button);
    void CtrlEdit();
    void PickUp();
    void BuildPreview();
    void MoveTo();
    void Drop(std::uint8_t button);
    void CommitMove();
    void SelectInBand();
    void DrawBand();
    /// Shifts the selected indices of the line at or after `from` by `delta` (a vertex inserted or deleted).
    void ShiftSelectedVertices(const TPolyLineElement* line, int from, int delta);
    /// The line of a tree element: a polyline, or the polyline geometry of a map object; null otherwise.
    static TPolyLineElement* LineOf(TElement* element);
    /// Appends the lines of a level to the collection (a level of map objects through the line extractor).
    void CollectLines(TEntity* level, TRectEntity& collection);
    TOwnerEntity* SelectionList(const char* name);
    TIntegerListElement* VertexList(const TPolyLineElement* line) const;
    TRectEntity* ChangedRegion();
    void FreeTrees();
    /// The network was not built, or not of the levels the level names find now (a level freed or replaced).
    bool NetworkOutdated();

    std::int32_t m_bandX1 = 0;
    std::int32_t m_bandY1 = 0;
    std::int32_t m_bandX2 = 0;
    std::int32_t m_bandY2 = 0;
    bool m_bandOn = false;
    /// A band just ended: the mouse up that follows is no click.
    bool m_bandEnded = false;
    kernel::Ref<TRectEntity> m_changedRegion;
    double m_cursorX = 0;
    double m_cursorY = 0;
    double m_moveDX = 0;
    double m_moveDY = 0;
    double m_anchorX = 0;
    double m_anchorY = 0;
    std::int32_t m_hoverCursor = 0;
    std::int32_t m_pixelTolerance = 0;
    std::string m_levelName;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TRectEntityQTree> m_nodeTree;
    std::vector<PreviewChain> m_preview;
    kernel::Ref<TRectEntityQTree> m_lineTree;
    kernel::Ref<TPointLineSnapTool> m_snapTool;
    kernel::Ref<TOwnerEntity> m_selNodes;
    kernel::Ref<TOwnerEntity> m_selLines;
    kernel::Ref<TOwnerEntity> m_selPoints;
    std::int32_t m_hitIndex = -1;
    kernel::Ref<TNode> m_hitNode;
    HitKind m_hitKind = hk_None;
    kernel::Ref<TPolyLineElement> m_hitLine;
    bool m_shiftDown = false;
    bool m_hitSelected = false;
    bool m_selectionNotEmpty = false;
    std::string m_snapLevelName;
    kernel::Ref<TRectEntityQTree> m_snapTree;
    std::string m_auxProjectsName;
    kernel::Ref<TEntity> m_thematicMap;
    std::string m_level1Name;
    kernel::Ref<TEntity> m_secondLevel;
    bool m_ctrlDown = false;
    double m_insertY = 0;
    double m_insertX = 0;
    kernel::Ref<TBooleanTool> m_allowEditTool;
    std::string m_varningText;
};
