#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "linenet/TPointLineSnapTool.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <vector>

/** The message a point-list editor posts to its owners with the length text "<length>:<last segment>". */
inline constexpr int tm_LengthText = 58;

/** What a line dialog's Result asks the point-list editor to do next. */
enum TLineDialogResult : std::int32_t
{
    ld_Commit = 1,
    ld_Storno = 2,
    ld_DropLine = 3,
    ld_DeletePoint = 4,
    ld_Close = 5,
    ld_Continue = 6,
    ld_CreateCopy = 7,
    ld_Next = 8,
    ld_Swap = 9,
};

/**
 * The editor of point lists (polylines and closed shapes) on a graphic window, vertex by vertex: a click where
 * nothing lies adds a vertex at the active end, a click on an end vertex makes that end active, a drag moves the
 * current vertex or, started on a segment, inserts one vertex there and moves it; dropping an end vertex on the
 * other end closes the line. Positions are snapped through SnapTool (Space and Shift toggle its switches). Keys,
 * the digitizer's messages (80, kinds 1-4) and the line dialog (right click) delete vertices, close, reverse,
 * drop and commit.
 *
 * The point list is the tool's Output. When the editor works on a map object, the object is the edited element (a
 * child) and the point list its geometry; a bare point list is a child itself. A picked line gets a backup when it
 * arrives (7), so Revert and the close query's "Ne" bring it back. Every change is erase (DrawFeedback in XOR),
 * change, draw.
 *
 * Commit stores the edited element (or the bare point list) through the StoreTool when the list has two vertices
 * or more; a picked line cut down to one vertex is restored from its backup and stored as it was, a new one is
 * dropped. Areas that own the line recompute their extent and, when the label point fell out, their label point.
 */
class TPolyElementEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPolyElementEditor)

    /// The construction, then PrepareNewObject, feedback colour silver and the editing state.
    void Create() override;
    /// Lets go of the candidates without freeing them.
    void Destroy() override;

    // --- Overrides of the interface tool and the editor base ---
    void RegisterCursors() override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ExternalDevice(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void Activate() override;
    void Deactivate() override;
    /// False in the state gs_NotReady, else the close query.
    bool CanSwitch() override;
    /// A width-3 polyline through the vertices.
    void DrawFeedback() override;
    /// 35 with the point list to the owners.
    void RedrawEditedElement() override;
    /// A new empty polyline becomes the point list; the previous one is erased and dropped.
    void PrepareNewObject() override;
    /// A new unowned copy of the point list with all its vertices; null without one.
    TElement* CreateBackup() override;
    /// The picked element (a polyline, or a map object with a polyline geometry) becomes the edited one, with a
    /// backup and the delete and change rights evaluated.
    void SelectionDone(TMevraMessage*& msg, bool& handled) override;
    /// Runs the line dialog at the cursor and acts on its Result.
    void ShowDialog() override;

    // --- Virtual slots added by the point-list editor, in slot order ---
    virtual void HitTest();
    virtual void StoreAndRestart();
    /// 58 to the owners: "<length>:<last segment length>", "0:0" without a point list.
    virtual void ShowStatus();
    virtual void StartVertexDrag();
    virtual void AddVertex();
    /// A menu at the screen position with the cursor's model X and Y and "Potvrzení" (StoreAndRestart).
    virtual void ConfirmPopup(int x, int y);
    virtual bool QueryClose();
    virtual void Revert();
    virtual void Commit();
    virtual void DialogAndCommit();
    virtual void StartNewObject();
    virtual void DeleteCurrentVertex();
    virtual void ClosePolygon();
    virtual void ReverseDirection();
    virtual void CollectNeighbours();
    virtual void NextElement();
    virtual void EvaluateAllowDelete();
    virtual void EvaluateAllowChangeGeometry();

    // --- State, for the descendants and the tests ---
    TPolyElement* GetPointList() const;
    TGeometryElement* GetEditedElement() const { return m_editedElement.Get(); }
    TPolyElement* GetBackup() const { return m_backup.Get(); }
    std::int32_t GetCurrentVertex() const { return m_currentVertex; }
    std::int32_t GetHitVertex() const { return m_hitVertex; }
    bool GetHitOnSegment() const { return m_hitOnSegment; }
    bool GetAddingAtBeginning() const { return m_addAtBeginning; }
    bool GetClosing() const { return m_closing; }
    bool GetDirectionSwapped() const { return m_directionSwapped; }
    bool GetFreeToDelete() const { return m_freeToDelete; }
    bool GetFreeToChangeGeometry() const { return m_freeToChangeGeometry; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    const std::vector<kernel::Ref<TElement>>& Candidates() const { return m_candidates; }
    /// The snap tool is set with SnapToLine and one of SnapToLinePoint, SnapToLineBody.
    bool SnapEnabled() const;

    // --- Published accessors ---
    TPointLineSnapTool* GetSnapTool() const;
    void SetSnapTool(TPointLineSnapTool* tool);
    TBooleanTool* GetAllowDeleteTool() const;
    void SetAllowDeleteTool(TBooleanTool* tool);
    TBooleanTool* GetAllowChangeGeometryTool() const;
    void SetAllowChangeGeometryTool(TBooleanTool* tool);
    bool GetAllowSwapDirection() const { return m_allowSwapDirection; }
    void SetAllowSwapDirection(bool value) { m_allowSwapDirection = value; }
    void SetDoSwapDirection(bool value);

    /// The feedback colour of a new editor (silver).
    static constexpr graphics::Color kDefaultColor = 12632256;
    /// The half-size of a vertex mark in window pixels.
    static constexpr double kVertexMark = 3;

protected:
    /// The vertex marks: a square on every vertex, a smaller one on the current vertex, a larger one on the active
    /// end and, while closing, a cross through it.
    void DrawVertexMarks(TDevice& device);
    /// The square with corners x ± h, y ± h in model units.
    void DrawVertexMark(TDevice& device, double x, double y, double h);
    bool IsNearVertex(int index) const;
    /// Draws the dotted snap circle around the pixel, erasing the previous one; (0, 0) only erases.
    void DrawSnapCircle(int px, int py);
    /// Runs the snap tool on (X, Y) when snapping is on; the snapped position replaces it. Answers the snap
    /// status (0 none, 1 a vertex, 2 a segment).
    int SnapPosition();
    /// The index of the active end: 0 when adding at the beginning, else the last vertex.
    int ActiveEnd() const;
    /// Takes a pixel as the cursor position.
    void TakePixel(int px, int py);
    /// True while the base takes a pick (descendants' feedback draws nothing then).
    bool Taking() const { return m_taking; }
    /// Drops the point list, the edited element and the backup (each freed when the editor was its last owner).
    void DropEdited();
    /// Erase, change, draw around `change`.
    template <class Change> void Redrawn(Change&& change)
    {
        DrawFeedback();
        change();
        DrawFeedback();
    }
    void SetModifiedAndReport();
    /// Takes `picked` as a pick of a select tool is taken (SelectionDone), for editors that point at lines
    /// themselves: out of its owners, the edited element with its point list, a backup and the rights evaluated.
    void TakePick(TElement* picked);

private:
    void HandleEditingKey(std::uint16_t key, std::uint8_t shift);
    void DeleteEndVertex();
    /// Gives every area that owns the point list its extent again, and a new label point when it fell out.
    void RefitOwningAreas();
    /// Flips this line's orientation bit in every area that owns it.
    void FlipOrientationInAreas();
    /// Makes the map object (or, for a bare list, nothing) the edited element with `list` its point list.
    void TakeEdited(TElement* picked);
    template <class T> void ExchangeOwnTool(kernel::Ref<T>& field, T* tool);

    double m_x = 0;
    double m_y = 0;
    kernel::Ref<TPointLineSnapTool> m_snapTool;
    int m_snapCircleX = 0;
    int m_snapCircleY = 0;
    int m_snapRadius = 0;
    kernel::Ref<TGeometryElement> m_editedElement;
    kernel::Ref<TPolyElement> m_backup;
    bool m_freeToChangeGeometry = true;
    bool m_freeToDelete = true;
    kernel::Ref<TBooleanTool> m_allowDeleteTool;
    kernel::Ref<TBooleanTool> m_allowChangeGeometryTool;
    bool m_allowSwapDirection = false;
    std::vector<kernel::Ref<TElement>> m_candidates;
    bool m_directionSwapped = false;
    bool m_dragStarting = false;
    std::int32_t m_currentVertex = -1;
    std::int32_t m_hitVertex = -1;
    bool m_hitOnSegment = false;
    bool m_addAtBeginning = false;
    bool m_closing = false;
    /// The base takes a pick: feedback waits until the pick is known as a point list.
    bool m_taking = false;
    /// A commit waits for its store script: a redraw then draws no feedback.
    bool m_committing = false;
    /// The ends of the vertex marks' sides, kept between drawings (a drag draws them twice a mouse move).
    std::vector<TDoubleCoord> m_markEnds;
};
