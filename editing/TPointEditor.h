#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TGeometry;
class TRectEntity;
class TRectEntityQTree;

/**
 * Places, moves and turns the point objects of one level (LevelName, a script expression resolved when set and at
 * activation). A click on empty map makes a new point there, a drag moves the point under the cursor, and when
 * the dialog asks for it ("AngleChange") a second phase turns the point towards the cursor until the next click.
 *
 * The dialog decides each edit (run silently while the operator points, shown at the end unless Shift is held):
 * 1 keeps the point in the level, 3 deletes it, 4 goes on to turning; any other result puts a moved point back
 * where it was and drops a new one. Without a dialog an edit ends as a silent dialog would, with 1.
 *
 * The level's objects are indexed in a quad tree "LEVEL QT" (a child) built at the first activation; a picked
 * point leaves the level (and the tree) while it is edited. The Interpret draws the edited point as XOR feedback;
 * InterpretName sets it by class name. Message 50, which the point dialogs post before and after they change the
 * point, redraws the feedback.
 */
class TPointEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPointEditor)

    void Create() override;
    void RegisterCursors() override;
    /// Resolves the level (without one the editor stays inactive), builds the level's tree unless already
    /// active, then the base activation in the pointing state.
    void Activate() override;
    void DrawFeedback() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragDrop(TMevraMessage*& msg, bool& handled) override;
    void on_tm_Resize(bool& handled) override;

    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& expression);
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    /// The class name of the interpret; empty without one.
    std::string GetInterpretName() const;
    /// A new interpret of the registered class of that name; names of other classes (or none) leave none.
    void SetInterpretName(const std::string& className);

    TEntity* GetLevel() const { return m_level.Get(); }
    TRectEntityQTree* GetLevelTree() const { return m_levelTree.Get(); }

    /// The cursors in registration order.
    enum Cursor : std::int32_t
    {
        pc_New = 0,
        pc_Old = 1,
        pc_NewMove = 2,
        pc_OldMove = 3,
    };
    /// The pixel tolerance of a new editor.
    static constexpr std::int32_t kDefaultPixelTolerance = 4;

private:
    /// The point object (or bare point) hit at the model point; none when nothing is there.
    TElement* PointAt(double x, double y);
    void TakeNewPoint(double x, double y);
    void TakeExistingPoint(TElement& point);
    /// Covers the point's picture on the map by drawing it once in colour 0 through the interpret.
    void CoverPicture(TElement& point);
    /// Ends the edit through the dialog (shown unless `silent`).
    void Finish(bool silent);
    /// Puts the element into the level and its tree.
    void PutIntoLevel(TElement& element);
    /// Erase, change, draw.
    template <class Change> void Redrawn(Change&& change);
    void MoveEditedTo(double x, double y);
    /// The geometry of the edited element (its own geometry for a map object).
    TGeometry* EditedGeometry() const;
    void ShowPropertiesDialog();
    std::int32_t MovingCursor() const { return GetNewObject() ? pc_NewMove : pc_OldMove; }
    std::int32_t RestingCursor() const { return GetNewObject() ? pc_New : pc_Old; }

    bool m_guard = false;
    std::string m_levelName;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    std::int32_t m_pixelTolerance = kDefaultPixelTolerance;
    double m_cursorY = 0.0;
    double m_cursorX = 0.0;
    double m_savedY = 0.0;
    double m_savedX = 0.0;
    double m_savedAngle = 0.0;
    double m_turnY = 0.0;
    double m_turnX = 0.0;
};
