#pragma once

#include "editing/MapTextEditing.h"
#include "editing/TGraphicEditor.h"
#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "outside/symbol/TBGIFont.h"

#include <cstdint>
#include <string>

class TDunelTextElement;
class TRectEntityQTree;

/**
 * Places, edits, moves, turns, copies and deletes the texts of a Dunel text level (LevelName) on the map.
 *
 * Pointing finds the text under the cursor (PixelTolerance pixels) in the quad tree "LEVEL QT", which holds the
 * texts of the level and of the text levels (AuxLevelName) of the auxiliary projects (the children of
 * AuxProjectsName). A drag moves the text under the cursor; a click on empty map asks the dialog for a new text
 * there; a right click on a text opens the dialog for it (text, style, turn, copy, delete); a Shift-click or the
 * dialog's "Otočit" turns the text towards the cursor until the next release. Ctrl-clicks redraw nothing,
 * Alt-clicks leave the text as its feedback shows it.
 *
 * A changed text leaves only its level and the level tree and goes back into both, so the tree finds it at its
 * new place at once and any other holder keeps it. Its extent is measured by the vector font (TBGIFont) from the
 * text's own values. Texts are Unicode inside; a new text gets the program's default code page, used only when
 * blocks are written.
 */
class TSimpleTextEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TSimpleTextEditor)

    void Create() override;
    void RegisterCursors() override;
    /// Builds the level tree unless already active, then the base activation in the pointing state.
    void Activate() override;
    /// The edited text in XOR, grey.
    void DrawFeedback() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;

    /// Resolves the level and indexes its texts and those of the auxiliary projects in a new "LEVEL QT".
    virtual void PrepareLevel();

    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& expression);
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    const std::string& GetAuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const std::string& expression) { m_auxProjectsName = expression; }
    const std::string& GetAuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const std::string& expression) { m_auxLevelName = expression; }

    TEntity* GetLevel() const { return m_level.Get(); }
    TRectEntityQTree* GetLevelTree() const { return m_levelTree.Get(); }
    /// The text under the cursor or being edited (the Input).
    TDunelTextElement* GetText() const;
    /// Fits the text's extent to what the font draws of it and puts its reference point at its start point.
    void RecomputeExtent(TDunelTextElement& text);

    enum Cursor : std::int32_t
    {
        pc_NewText = 0,
        pc_EditText = 1,
        pc_MovePoint = 2,
        pc_SelectArea = 3,
    };
    static constexpr std::int32_t kDefaultPixelTolerance = 4;
    /// The feedback colour (hexadecimal 909090) and the colour of a fresh copy (hexadecimal AA00FF).
    static constexpr graphics::Color kFeedbackColor = 9474192;
    static constexpr graphics::Color kCopyColor = 0xAA00FF;

private:
    struct Place
    {
        TEntity* level = nullptr;
        TEntity* project = nullptr;
    };
    TBGIFont& Font() { return m_drawing.Font(GetDevice()); }
    /// The record the font measures and draws the current text from.
    TBGIText& Description() { return m_drawing.Text(); }
    TRectEntity& RedrawRectangle() { return m_drawing.RedrawRect(); }
    /// Copies the text's values into the description.
    void Describe(TDunelTextElement& text);
    /// Draws the text on the device in the colour (XOR when `feedback`); a font error is reported instead.
    void DrawText(TDunelTextElement& text, graphics::Color color, bool feedback);
    void DrawInBlack(TDunelTextElement& text);
    /// Erases the grey feedback when it is on the map.
    void HideFeedback();
    /// The level that holds the text and the auxiliary project that holds that level (none for the editor's own).
    Place PlaceOf(TDunelTextElement& text);
    /// Takes the text out of the level and the level tree only.
    void TakeOut(TDunelTextElement& text, TEntity* level);
    void PutInto(TDunelTextElement& text, TEntity* level);
    void ReportChange(TEntity* project, bool redraw);
    void RunDialog(TDunelTextElement* text, std::uint8_t shift);
    void CommitDialogText(TDunelTextElement* text, const std::string& typed, std::int32_t style);
    void StartRotation(TDunelTextElement& text, bool eraseFeedback);
    void EndRotation(TDunelTextElement& text);
    void CopyText(TDunelTextElement& source);
    void DeleteText(TDunelTextElement& text);

    std::int32_t m_pixelTolerance = kDefaultPixelTolerance;
    std::string m_levelName;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    double m_cursorY = 0.0;
    double m_cursorX = 0.0;
    editing::TextDrawingAids m_drawing;
    bool m_busy = false;
    bool m_dragging = false;
    bool m_feedbackShown = false;
    std::string m_auxProjectsName;
    std::string m_auxLevelName;
    kernel::Ref<TEntity> m_auxProjects;
};
