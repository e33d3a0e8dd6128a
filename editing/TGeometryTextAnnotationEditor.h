#pragma once

#include "editing/MapTextEditing.h"
#include "editing/TGraphicEditor.h"
#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "outside/symbol/TBGIFont.h"

#include <cstdint>
#include <string>
#include <vector>

class TAnnotationAbscissa;
class TGeometry;
class TGeometryAnnotationCollection;
class TGeometryTextAnnotation;
class TRectEntityQTree;

/**
 * Edits the labels of one annotation layer (LevelName) in a graphic window, in place: there is no select or store
 * tool and no undo; every change is reported at once (29 with the label's auxiliary project to the main tool, 35
 * with the area to redraw to the owners).
 *
 * Pointing picks the label under the cursor from the quad tree "LEVEL QT" (the labels of the layer and of the
 * layers AuxLevelName of the auxiliary projects); a drag moves it with its linked label, and a linked label
 * dragged away leaves its main label. A right click opens the dialog: move the leader anchors (state 4), attach
 * or detach geometries (state 3), copy, delete, link to the label of the link layer, rotate (state 2). Ctrl toggles
 * the visibility, Ctrl+Alt the alternative text, Alt swaps the style between Styles and AltStyles by position,
 * Shift starts moving leader anchors. With ByText, geometries to attach are the map objects of the ByText level
 * whose text equals the label's.
 *
 * A changed label leaves only its layer and the level tree and goes back into both (at the layer's end), so the
 * tree finds it at its new place at once and a main label keeps its link.
 */
class TGeometryTextAnnotationEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryTextAnnotationEditor)

    void Create() override;
    void RegisterCursors() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;
    /// Builds the trees unless already active; linking only with a link layer; LinkDistance from the setting
    /// "Setup/Annotation/LinkDistance" (2 without one) unless a script wrote it.
    void Activate() override;
    /// The edited label and its linked label in XOR, grey.
    void DrawFeedback() override;

    /// Indexes the labels of the layer and of the auxiliary projects' layers in "LEVEL QT", and with ByText the
    /// map objects of the ByText level and of the auxiliary projects in "ByTextLEVEL QT".
    virtual void PrepareLevels();

    // --- Operations of the dialog and the clicks ---
    /// Fills the candidates of state 3 for attaching or (remove mode) detaching geometries.
    void CollectCandidates();
    /// Detaches the candidate into a new label at its place, or attaches it (taking it from any other label).
    void ApplyGeometryClick();
    /// A copy of the label (and of its linked label) 10 model units aside, which becomes the edited label.
    void CopyLabel();
    /// Unlinks a linked label, or links the label to the label of the link layer that annotates its geometry.
    void ToggleLink();
    /// Swaps the label's style between Styles and AltStyles by position.
    void ToggleStyle();
    /// The auxiliary project the label belongs to; none for the editor's own layer.
    TEntity* FindProject(TGeometryTextAnnotation* label) const;
    /// Another label of the same layer annotates the label's geometry: deleting this one loses no anchor.
    bool HasSecondLabel() const;

    // --- Published accessors ---
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& expression);
    bool GetByText() const { return m_byText; }
    void SetByText(bool value) { m_byText = value; }
    const std::string& GetByTextLevelName() const { return m_byTextLevelName; }
    void SetByTextLevelName(const std::string& expression);
    const std::string& GetAuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const std::string& expression) { m_auxProjectsName = expression; }
    const std::string& GetAuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const std::string& expression) { m_auxLevelName = expression; }
    const std::string& GetAuxByTextLevelName() const { return m_auxByTextLevelName; }
    void SetAuxByTextLevelName(const std::string& expression) { m_auxByTextLevelName = expression; }
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    bool GetNoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool value) { m_noGeometry = value; }
    const std::string& GetStyles() const { return m_stylesText; }
    void SetStyles(const std::string& list);
    const std::string& GetAltStyles() const { return m_altStylesText; }
    void SetAltStyles(const std::string& list);
    bool GetLink() const { return m_link; }
    void SetLink(bool value) { m_link = value; }
    const std::string& GetLinkLevelName() const { return m_linkLevelName; }
    void SetLinkLevelName(const std::string& expression);
    const std::string& GetAuxLinkLevelName() const { return m_auxLinkLevelName; }
    void SetAuxLinkLevelName(const std::string& expression) { m_auxLinkLevelName = expression; }
    double GetLinkDistance() const { return m_linkDistance; }
    void SetLinkDistance(double distance);

    // --- State, for the window and the tests ---
    TEntity* GetLevel() const { return m_level.Get(); }
    TRectEntityQTree* GetLevelTree() const { return m_levelTree.Get(); }
    TRectEntityQTree* GetByTextTree() const { return m_byTextTree.Get(); }
    /// The label under the cursor or being edited (the Input).
    TGeometryTextAnnotation* GetLabel() const;
    TGeometryTextAnnotation* GetLinkedLabel() const { return m_linkedLabel.Get(); }
    TElement* GetCandidate() const { return m_candidate.Get(); }
    const std::vector<kernel::Ref<TElement>>& GetCandidates() const { return m_candidates; }
    bool GetRemoveMode() const { return m_removeMode; }
    TRectEntity& RedrawRect() { return m_drawing.RedrawRect(); }

    enum AnnotationEditorState : std::uint8_t
    {
        as_Preparing = 0,
        as_Pointing = 1,
        as_Rotating = 2,
        as_ChoosingGeometry = 3,
        as_MovingAnchors = 4,
    };
    enum Cursor : std::int32_t
    {
        pc_NoSelect = 0,
        pc_EditText = 1,
        pc_MovePoint = 2,
        pc_SelectArea = 3,
    };
    enum DialogResult : std::int32_t
    {
        dr_Ok = 1,
        dr_MoveAnchors = 3,
        dr_Attach = 4,
        dr_Copy = 5,
        dr_Detach = 6,
        dr_Delete = 7,
        dr_Link = 8,
        dr_Rotate = 9,
    };
    static constexpr std::int32_t kDefaultPixelTolerance = 4;
    static constexpr double kDefaultLinkDistance = 2.0;
    /// The feedback colour (hexadecimal 909090) and the colour of a label just made (hexadecimal AA00FF).
    static constexpr graphics::Color kFeedbackColor = 9474192;
    static constexpr graphics::Color kNewLabelColor = 11141375;

private:
    TBGIFont& Font() { return m_drawing.Font(GetDevice()); }
    TBGIText& TextRecord() { return m_drawing.Text(); }
    /// Builds a tree named `name` over the elements of `level` and of the auxiliary projects' `auxLevelName`.
    kernel::Ref<TRectEntityQTree> BuildTree(TEntity& level, const std::string& auxLevelName, const std::string& name,
                                            const char* progress);
    void HoverLabel();
    void HoverRotate();
    void HoverGeometry();
    void HoverLeaderStart();
    /// The label's layer (its first annotation-layer owner), or the editor's level.
    TEntity* LayerOf(TGeometryTextAnnotation& label) const;
    /// Draws every edited label: XOR in the feedback colour, or in `color` with the copy pen.
    void DrawLabels(bool feedback, graphics::Color color);
    void DrawLabel(TGeometryTextAnnotation& label, bool feedback, graphics::Color color);
    void HideFeedback();
    void ShowFeedback();
    void ResetRedrawRect();
    /// Grows RedrawRect by the element's extent and by each of its leader lines.
    void AddToRedraw(TRectEntity& element);
    void Fit(TGeometryTextAnnotation& label);
    /// Takes the label out of its layer and the level tree and puts it back (at the layer's end).
    void Reinsert(TGeometryTextAnnotation& label);
    void ReportModelChanged(TGeometryTextAnnotation* label);
    void ReportRedraw();
    /// The dialog after a right click; true when the click's modifier keys still apply.
    bool RunDialog(TGeometryTextAnnotation& label);
    void ApplyModifiers(TGeometryTextAnnotation& label, std::uint8_t shift);
    void DeleteLabel(TGeometryTextAnnotation& label);
    /// A copy of the label's published values in `layer`, with `child` as its first child.
    TGeometryTextAnnotation* NewLabelCopy(TGeometryTextAnnotation& source, TElement* child, TEntity* layer);
    void MoveLabelBy(TGeometryTextAnnotation& label, double dx, double dy);
    void EndAnchorMode();

    std::int32_t m_pixelTolerance = kDefaultPixelTolerance;
    std::string m_levelName;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    double m_cursorY = 0.0;
    double m_cursorX = 0.0;
    editing::TextDrawingAids m_drawing;
    bool m_redrawEmpty = true;
    std::vector<kernel::Ref<TElement>> m_candidates;
    bool m_dragBusy = false;
    bool m_dragging = false;
    bool m_feedbackShown = false;
    kernel::Ref<TAnnotationAbscissa> m_draggedLeader;
    kernel::Ref<TElement> m_candidate;
    bool m_noGeometry = false;
    bool m_removeMode = false;
    std::string m_altStylesText;
    std::string m_stylesText;
    std::vector<std::int32_t> m_styles;
    std::vector<std::int32_t> m_altStyles;
    kernel::Ref<TGeometryTextAnnotation> m_linkedLabel;
    bool m_link = false;
    std::string m_linkLevelName;
    kernel::Ref<TEntity> m_linkLevel;
    std::string m_auxLevelName;
    std::string m_auxProjectsName;
    kernel::Ref<TEntity> m_auxProjects;
    std::string m_auxLinkLevelName;
    double m_savedAngle = 0.0;
    double m_linkDistance = kDefaultLinkDistance;
    bool m_linkDistanceWritten = false;
    bool m_byText = false;
    std::string m_byTextLevelName;
    kernel::Ref<TEntity> m_byTextLevel;
    kernel::Ref<TRectEntityQTree> m_byTextTree;
    std::string m_auxByTextLevelName;
    std::string m_textProperty;
};
