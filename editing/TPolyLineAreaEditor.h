#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"

#include <string>
#include <utility>
#include <vector>

class TAreaElement;
class TGeometryElement;
class TOwnerEntity;
class TRectEntity;

/**
 * The area editor of a framed map: a click takes the area under it in the frame's level LevelName, or, where there
 * is none, builds areas from the lines of the frame's (and its neighbours') line levels and takes the built one
 * under the click. The area goes to the Dialog (captioned "Nová plocha" or "Stará plocha"); a new area the dialog
 * accepts (result 1) goes to the StoreTool.
 *
 * The lines are gathered in a collection named "Founded lines": copies of the lines of the CopyLinesLevels
 * children and the lines themselves of the WorkingLinesLevels children (comma-separated names of children of the
 * frame; the Neighbourhood… lists name the same in each frame the NeighbourhoodTool lists). After the building only
 * the pieces the taken area uses stay; the other built areas and unused copies are freed.
 *
 * The dialog's Output is the map object of LevelName that owns a clicked existing area (none for a new area), so
 * that it edits that object; result 3 on an existing object removes the object from the level. For a new area
 * the store tool's Output is what the dialog made of it (a water or typology object), its Input the area itself.
 *
 * The editor enters the editing state (2) when it is activated: a click in state 0 does nothing, and state 0 would
 * refuse every switch to another tool.
 */
class TPolyLineAreaEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineAreaEditor)

    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;

    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    const std::string& GetCopyLinesLevels() const { return m_copyLinesLevels; }
    void SetCopyLinesLevels(const std::string& names) { m_copyLinesLevels = names; }
    const std::string& GetWorkingLinesLevels() const { return m_workingLinesLevels; }
    void SetWorkingLinesLevels(const std::string& names) { m_workingLinesLevels = names; }
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& name) { m_levelName = name; }
    const std::string& GetNeighbourhoodWorkingLinesLevels() const { return m_neighbourWorkingLevels; }
    void SetNeighbourhoodWorkingLinesLevels(const std::string& names) { m_neighbourWorkingLevels = names; }
    const std::string& GetNeighbourhoodCopyLinesLevels() const { return m_neighbourCopyLevels; }
    void SetNeighbourhoodCopyLinesLevels(const std::string& names) { m_neighbourCopyLevels = names; }
    TTool* GetNeighbourhoodTool() const { return m_neighbourhoodTool.Get(); }
    void SetNeighbourhoodTool(TTool* tool);

    /// The area being edited; none between clicks.
    TAreaElement* GetEditedArea() const;
    /// The frame of the last click.
    TEntity* GetFrame() const;

    /// The protocol text of a click whose frame holds no lines to build from.
    static constexpr const char* kNoLinesText = ": No lines for Area Found! ";

private:
    /// The frame the frame selector gives at (X, Y); none without a selector or an entity as its output.
    TEntity* SelectFrame();
    /// Builds the areas of the frame's lines and takes the one under (X, Y) as the edited area.
    void BuildAreaUnderClick(TEntity& frame);
    /// The lines of the named children of `frame` appended to `lines`: copies, then the lines themselves.
    void CollectLines(TEntity& frame, const std::string& copyLevels, const std::string& workingLevels,
                      TRectEntity& lines);
    /// Takes the built area's pieces (and its holes' pieces) out of every owner that is not an area, and
    /// remembers the levels among them (not `foundLines`, the collection of the building).
    void KeepOnlyAreaPieces(TAreaElement& area, const TEntity* foundLines);
    /// Lets the edited area go: a built area nobody stored is freed (its pieces back in their levels unless
    /// `accepted`), an existing one stays in its level.
    void DropEditedArea(bool accepted);
    /// Runs the dialog and, on acceptance, stores a new area and reports the change; true when accepted.
    bool RunDialogOn(TAreaElement& area, TEntity* frame, bool isNew);
    /// The map object of `level` whose geometry is `area` or holds it as a part; none for a bare area.
    static TGeometryElement* MapObjectOf(TAreaElement& area, TElement* level);
    /// Removes the edited object from the frame's area level and reports the change; false when there was none
    /// or the editor went meanwhile.
    bool DeleteEditedObject(TEntity* frame);

    double m_y = 0.0;
    double m_x = 0.0;
    std::string m_copyLinesLevels;
    std::string m_workingLinesLevels;
    kernel::Ref<TAreaElement> m_editedArea;
    std::string m_levelName;
    kernel::Ref<TEntity> m_frame;
    /// The map object that owns the clicked existing area; none for a new area.
    kernel::Ref<TGeometryElement> m_editedObject;
    std::string m_neighbourWorkingLevels;
    std::string m_neighbourCopyLevels;
    kernel::Ref<TTool> m_neighbourhoodTool;
    /// The levels the pieces of the built area were taken out of, with the pieces.
    std::vector<std::pair<kernel::Ref<TEntity>, kernel::Ref<TElement>>> m_takenPieces;
};

/**
 * The area editor of the stand map, without frames: its activation builds every area of the lines in and around
 * the visible part of the map (widened by the frame areas that overlap it); a click takes the map object of the
 * old areas level under it, with its area part there, or else the built area under it, and hands it to the Dialog
 * (its Input the area, its Output the object or none for a new area). The dialog decides: 1 keeps what it gives
 * as Output (a new object joins the old areas level), 3 deletes the area part, the object's geometry
 * (KillGeometryOnly) or the object.
 *
 * The level properties are script expressions (FindLevel); each is resolved when it is set, and again at
 * activation while it names no level yet, so a tool set up before the project's data exist finds them later.
 */
class TPolyLineAreaEditorNoFrame : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineAreaEditorNoFrame)

    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;

    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    const std::string& GetNewAreasLevel() const { return m_newAreasLevel; }
    void SetNewAreasLevel(const std::string& expression);
    const std::string& GetOldAreasLevel() const { return m_oldAreasLevel; }
    void SetOldAreasLevel(const std::string& expression);
    const std::string& GetLinesLevel() const { return m_linesLevel; }
    void SetLinesLevel(const std::string& expression);
    bool GetKillGeometryOnly() const { return m_killGeometryOnly; }
    void SetKillGeometryOnly(bool value) { m_killGeometryOnly = value; }
    const std::string& GetFrameAreasLevel() const { return m_frameAreasLevel; }
    void SetFrameAreasLevel(const std::string& expression);

    /// The areas built at the last activation; none before one.
    TEntity* GetBuiltAreas() const;
    TEntity* GetOldAreas() const { return m_oldAreas.Get(); }
    TEntity* GetLines() const { return m_lines.Get(); }
    TEntity* GetFrameAreas() const { return m_frameAreas.Get(); }
    /// The area part being edited; none between clicks.
    TAreaElement* GetEditedArea() const;
    TGeometryElement* GetEditedObject() const;

    /// Half the margin added around the frame areas that widen the building region, in model units.
    static constexpr double kFrameMargin = 10.0;

private:
    /// The areas of the lines that overlap the view (widened by the frame areas) become the built areas.
    void BuildAreasInView();
    /// The first object of the old areas level whose extent holds (X, Y) and which is hit there.
    TGeometryElement* ObjectUnderClick() const;
    /// The dialog's acceptance: its Output joins the old areas level when it is not there yet.
    void Accept(TMevraDialog& dialog);
    /// The dialog's deletion of an existing object, reported with the extent of what went.
    void Delete();
    /// Lets the edited area and object go.
    void DropEdited();
    void SetBuiltAreas(TEntity* areas);

    double m_y = 0.0;
    double m_x = 0.0;
    std::string m_newAreasLevel;
    std::string m_oldAreasLevel;
    kernel::Ref<TAreaElement> m_editedArea;
    kernel::Ref<TEntity> m_builtAreas;
    kernel::Ref<TEntity> m_oldAreas;
    kernel::Ref<TGeometryElement> m_editedObject;
    std::string m_linesLevel;
    kernel::Ref<TEntity> m_lines;
    bool m_killGeometryOnly = false;
    std::string m_frameAreasLevel;
    kernel::Ref<TEntity> m_frameAreas;
};

namespace editing {

/**
 * The feedback of an edited area: the rings of each part as a polygon with holes, with an XOR pen of width 3 and
 * a hatched brush in the editor's colour (kAreaFeedbackColor when it is 0); `hatch` is the brush's style.
 */
void DrawAreaFeedback(TGraphicEditor& editor, TAreaElement& area, graphics::BrushStyle hatch);

} // namespace editing
