#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TBooleanTool;
class TDunelElement;
class TDunelSymbols;
class TIntegerListElement;
class TPolyLineElement;
class TRectEntityQTree;

/**
 * The connector-mark editor: turns a line of the detailed stand borders (the DET level) into a connector mark of
 * the SLU level and back, and repairs marks. A mark is the line itself, moved to the SLU level, cut out of the line
 * topology (no node links), with a point symbol (Symbol, 0 = none) at its reference point turned by its Angle.
 *
 * A click on an SLU mark turns it back into a DET line at once. Only whole marks (lines) are taken: a half-mark
 * (a point of the SLU level, placed in pairs by TPulslucky) is left alone and its click puts kHalfMarkText on the
 * status line. A click on a DET line checks it (the kind must be
 * in DruhyList, the line must not bound an area of CheckAreaClassName, CheckTool must accept its geometry: the
 * first failing check's message is shown), places the mark at the foot of the perpendicular nearest the cursor and
 * asks the Dialog: 1 makes the mark, 2 cancels, 3 and 4 turn or move the mark until the next click, which asks
 * again. With RepairOnly only existing marks are taken; cancelling a repair restores position, angle and symbol.
 *
 * Levels are script expressions resolved at every activation, which also builds the quad trees "DET QT" and
 * "SLU QT" and loads the point-symbol library. CheckTool is owned; the levels are referenced.
 */
class TSluckovani : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TSluckovani)

    void Create() override;
    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    /// The dialog's check box switched the symbol (message 50).
    void on_tm_Resize(bool& handled) override;
    void DrawFeedback() override;

    // --- Virtual slots added by the editor, in slot order ---
    /// Mode 0: what lies under the cursor, and whether a DET line there may become a mark.
    virtual void HitTest();
    /// Mode 1: the mark turns towards the cursor.
    virtual void TurnMark();
    /// Mode 2: the mark slides along its line under the cursor.
    virtual void MoveMark();

    const std::string& GetDetLevel() const { return m_detLevelName; }
    void SetDetLevel(const std::string& name) { m_detLevelName = name; }
    const std::string& GetSLULevel() const { return m_sluLevelName; }
    void SetSLULevel(const std::string& name) { m_sluLevelName = name; }
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    std::int32_t GetSlucka() const { return m_slucka; }
    void SetSlucka(std::int32_t symbol) { m_slucka = symbol; }
    bool GetRepairOnly() const { return m_repairOnly; }
    void SetRepairOnly(bool value) { m_repairOnly = value; }
    std::string GetDruhyList() const;
    void SetDruhyList(const std::string& text);
    const std::string& GetErrorDruhMessage() const { return m_errorDruhMessage; }
    void SetErrorDruhMessage(const std::string& text) { m_errorDruhMessage = text; }
    const std::string& GetErrorAreaBorderMessage() const { return m_errorAreaBorderMessage; }
    void SetErrorAreaBorderMessage(const std::string& text) { m_errorAreaBorderMessage = text; }
    const std::string& GetErrorToolMessage() const { return m_errorToolMessage; }
    void SetErrorToolMessage(const std::string& text) { m_errorToolMessage = text; }
    const std::string& GetCheckAreaClassName() const { return m_checkAreaClassName; }
    void SetCheckAreaClassName(const std::string& name) { m_checkAreaClassName = name; }
    TBooleanTool* GetCheckTool() const;
    void SetCheckTool(TBooleanTool* tool);

    /// 0 picking, 1 turning, 2 moving.
    int GetMode() const { return m_mode; }
    /// The point-symbol library; none when the libraries' folder has no readable Fonty.txt.
    TDunelSymbols* GetSymbols() const;
    TRectEntityQTree* GetDetTree() const;
    TRectEntityQTree* GetSluTree() const;

    /// The status text of a click on a half-mark.
    static constexpr const char* kHalfMarkText = "Půlspojku nelze upravit nástrojem Spojky, použijte Půlspojky";
    /// The feedback colour (silver).
    static constexpr graphics::Color kFeedbackColor = 12632256;

private:
    void BuildTrees();
    /// The kind list "Druhy", a child made on first use.
    TIntegerListElement* Druhy();
    /// Runs the checks on a DET line under the cursor, in order, stopping at the first that fails.
    void CheckLine(TElement& line);
    bool BordersCheckedArea(TElement& line) const;
    /// Puts the mark's reference point on the nearest foot of the perpendicular from the cursor; the angle points
    /// from the cursor to it. Nothing when no foot lies within a segment.
    void PlaceMark(TDunelElement& mark);
    void Click();
    void MarkToDet(TDunelElement& mark);
    /// Runs the dialog on the mark and carries out its answer; false when the operation goes on (turn, move).
    bool AskDialog(TDunelElement& mark);
    void MakeMark(TDunelElement& mark);
    void SaveRepairValues(TDunelElement& mark);
    bool DiffersFromSaved(TDunelElement& mark) const;
    void RestoreSaved(TDunelElement& mark);
    void Redraw(TElement* element);
    /// The symbol the dialog asks for: Slucka, or 0 while its check box is cleared.
    std::int32_t ShownSymbol() const;
    void EndOperation();

    std::string m_detLevelName;
    std::string m_sluLevelName;
    std::int32_t m_pixelTolerance = 0;
    std::int32_t m_slucka = 0;
    bool m_repairOnly = false;
    std::string m_errorDruhMessage;
    std::string m_errorAreaBorderMessage;
    std::string m_errorToolMessage;
    std::string m_checkAreaClassName;
    kernel::Ref<TBooleanTool> m_checkTool;
    kernel::Ref<TIntegerListElement> m_druhy;

    kernel::Ref<TEntity> m_det;
    kernel::Ref<TEntity> m_slu;
    kernel::Ref<TRectEntityQTree> m_detTree;
    kernel::Ref<TRectEntityQTree> m_sluTree;
    kernel::Ref<TDunelSymbols> m_symbols;
    std::string m_unreadableLibrary;

    double m_x = 0.0;
    double m_y = 0.0;
    int m_mode = 0;
    kernel::Ref<TElement> m_found;
    bool m_foundInSlu = false;
    bool m_newMark = false;
    /// The last hover met a half-mark and no whole mark.
    bool m_halfMarkFound = false;
    bool m_kindFailed = false;
    bool m_areaBorderFailed = false;
    bool m_toolFailed = false;

    /// The mark's state before the click: a repair or a cancelled new mark returns to it.
    struct Saved
    {
        double refX = 0.0;
        double refY = 0.0;
        double relRefX = 0.0;
        double relRefY = 0.0;
        double angle = 0.0;
        std::int32_t symbol = 0;
    } m_saved;
};
