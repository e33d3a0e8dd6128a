#pragma once

#include "kernel/Ref.h"
#include "shell/TFrameTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TFindRectEntityInQTreeByXY;
class TPickUpGeometry;
class TRectEntityQTree;
class TMevraMouseEvent;

/**
 * Chooses map elements: by a click, and with MultiSelect also by Shift-click (add or toggle) and by a rubber band.
 * The selection is the tool's Output (the element picked last) and, with a selection level (SelectLevelName, a
 * script expression resolved at each change), the children of that level, which other tools then work on. A
 * change starts OnSelectScript (message 112) and, with a selection level, tells the main tool (29).
 *
 * Selected elements are highlighted through the tool's interpret (InterpretName), which draws so that drawing
 * twice restores the picture: a highlight is taken away by drawing it again.
 *
 * The base picks nothing by itself; the frame selectors pick in the frame under the click, the frameless ones in a
 * quad tree of one level.
 */
class TGraphicSelector : public TFrameTool
{
public:
    QUORDA_ELEMENT_CLASS(TGraphicSelector)

    void Create() override;

    // --- Virtual slots added by the selector, in slot order ---
    /// Changes the selection: without `add` the old one goes first; `element` (may be none) is then toggled in.
    virtual void Select(TElement* element, bool add);
    /// The rubber band in model units; mode 0 adds, 1 (Shift) toggles, 2 (Ctrl) removes. Nothing here.
    virtual void SelectInRectangle(std::int32_t mode, double x1, double y1, double x2, double y2);

    // --- Overrides ---
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;
    /// The redraw (34) drops the Output and starts OnSelectScript.
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void Activate() override;
    void Deactivate() override;
    bool CanSwitch() override;

    // --- Published accessors ---
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    const std::string& GetLocalLevelName() const { return m_localLevelName; }
    void SetLocalLevelName(const std::string& name) { m_localLevelName = name; }
    bool GetMultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value) { m_multiSelect = value; }
    const std::string& GetSelectLevelName() const { return m_selectLevelName; }
    void SetSelectLevelName(const std::string& expression);
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& expression);
    const std::string& GetDialogScript() const { return m_dialogScript; }
    void SetDialogScript(const std::string& script) { m_dialogScript = script; }
    const std::string& GetOnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const std::string& script) { m_onSelectScript = script; }
    bool GetInterpretAlways() const { return m_interpretAlways; }
    void SetInterpretAlways(bool value) { m_interpretAlways = value; }
    double GetSelX() const { return m_selX; }
    void SetSelX(double x) { m_selX = x; }
    double GetSelY() const { return m_selY; }
    void SetSelY(double y) { m_selY = y; }
    /// The class name of the interpret; empty without one.
    std::string GetInterpretName() const;
    /// A new interpret of the registered class of that name; names of other classes (or none) leave none.
    void SetInterpretName(const std::string& className);

    /// The selection level as last resolved; none when the expression names no entity.
    TEntity* GetSelectLevel() const { return m_selectLevel.Get(); }
    TEntity* GetLevel() const { return m_level.Get(); }
    /// Whether the rubber band is drawn now.
    bool GetBandShown() const { return m_bandShown; }

    static constexpr std::int32_t kDefaultPixelTolerance = 4;

protected:
    /// The level a script expression names ("$USR" replaced by the user folder, as the editors do); none when the
    /// expression gives no live entity.
    static TEntity* ResolveLevel(const std::string& expression);
    TEntity* ResolveSelectLevel();
    void ResolveLevel();
    /// Draws `element` (or an entity of elements) through the interpret on the window's device; drawing it again
    /// takes the highlight away.
    void Highlight(TElement* element);
    void StartOnSelectScript();
    /// A length of `pixels` window pixels in model units; 0 without a device.
    double PixelsToModel(double pixels) const;
    /// Whether the element is a child of the selection level.
    bool IsSelected(TElement* element) const;
    /// The last mouse event's shift state (bit 0 Shift, bit 2 Ctrl).
    std::uint8_t LastShift() const { return m_lastShift; }
    void RememberShift(const TMevraMessage* msg);

private:
    void DrawBand();

    std::int32_t m_pixelTolerance = kDefaultPixelTolerance;
    std::string m_localLevelName;
    bool m_multiSelect = false;
    std::string m_selectLevelName;
    std::string m_levelName;
    kernel::Ref<TEntity> m_selectLevel;
    kernel::Ref<TEntity> m_level;
    std::string m_dialogScript;
    std::string m_onSelectScript;
    bool m_interpretAlways = false;
    double m_selX = 0.0;
    double m_selY = 0.0;
    std::int32_t m_bandX1 = 0;
    std::int32_t m_bandY1 = 0;
    std::int32_t m_bandX2 = 0;
    std::int32_t m_bandY2 = 0;
    bool m_bandShown = false;
    bool m_bandMoved = false;
    std::uint8_t m_lastShift = 0;
};

/** A graphic selector under the name the quad-tree selection of older scripts used; it behaves as its base. */
class TQTreeSelector : public TGraphicSelector
{
public:
    QUORDA_ELEMENT_CLASS(TQTreeSelector)
};

/** A graphic selector under the name the two-tree selection of older scripts used; it behaves as its base. */
class TDoubleQTreeSelector : public TGraphicSelector
{
public:
    QUORDA_ELEMENT_CLASS(TDoubleQTreeSelector)
};

/**
 * The selectors an editor picks with: a left click finds the frame under it with the frame selector, the element
 * of the selector's kind in the frame (or in its child named LocalLevelName) is selected, becomes the Output and
 * goes to the owners with message 7, which hands it to the editor.
 */
class TFramePickSelector : public TGraphicSelector
{
public:
    QUORDA_ELEMENT_CLASS(TFramePickSelector)

    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;

protected:
    /// A new pick-up tool of the selector's kind; the caller frees it.
    virtual TPickUpGeometry* NewPickUp() const;
    /// Whether the pick-up searches with the pixel tolerance (lines, points) or exactly (areas).
    virtual bool UsesTolerance() const { return true; }
    /// The prefix of the protocol line that reports a failure.
    virtual const char* FailurePrefix() const { return "Selector: "; }
};

class TPolyLineSelector : public TFramePickSelector
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineSelector)
    void RegisterCursors() override;

protected:
    TPickUpGeometry* NewPickUp() const override;
    const char* FailurePrefix() const override { return "Line selector: "; }
};

class TAreaSelector : public TFramePickSelector
{
public:
    QUORDA_ELEMENT_CLASS(TAreaSelector)
    void RegisterCursors() override;

protected:
    TPickUpGeometry* NewPickUp() const override;
    bool UsesTolerance() const override { return false; }
    const char* FailurePrefix() const override { return "Area selector: "; }
};

class TPointSelector : public TFramePickSelector
{
public:
    QUORDA_ELEMENT_CLASS(TPointSelector)
    void RegisterCursors() override;

protected:
    TPickUpGeometry* NewPickUp() const override;
    const char* FailurePrefix() const override { return "Point selector: "; }
};

/**
 * Selects among the elements of one level (LevelName) without a frame: a quad tree of the level ("LEVEL QT") is
 * built at activation; the cursor tells whether the element under it is selected (2), not selected (1) or whether
 * there is none (0); a left click selects, another button starts DialogScript; with MultiSelect and a selection
 * level the rubber band selects every element whose geometry meets it.
 *
 * The cursors are named by Cursor0Name .. Cursor2Name ("NOSELECT" when empty); scripts set the names and then
 * re-register the cursors.
 */
class TGraphicSelectorNoFrame : public TGraphicSelector
{
public:
    QUORDA_ELEMENT_CLASS(TGraphicSelectorNoFrame)

    // --- Virtual slot added by the frameless selector ---
    /// A new "LEVEL QT" of the level's elements (replacing the old one); nothing without a level.
    virtual void PrepareLevelTree();

    // --- Overrides ---
    void RegisterCursors() override;
    /// Error 1 when the level or the selection level does not resolve; the tree; then the base activation.
    void Activate() override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void SelectInRectangle(std::int32_t mode, double x1, double y1, double x2, double y2) override;

    const std::string& GetCursor0Name() const { return m_cursorNames[0]; }
    void SetCursor0Name(const std::string& name) { m_cursorNames[0] = name; }
    const std::string& GetCursor1Name() const { return m_cursorNames[1]; }
    void SetCursor1Name(const std::string& name) { m_cursorNames[1] = name; }
    const std::string& GetCursor2Name() const { return m_cursorNames[2]; }
    void SetCursor2Name(const std::string& name) { m_cursorNames[2] = name; }

    TRectEntityQTree* GetLevelTree() const;
    /// The finder's busy flag stops the hover search while a pick is under way.
    TFindRectEntityInQTreeByXY* GetFinder();

protected:
    /// The element of the level under the model point; none when nothing is there.
    TElement* ElementAt(double x, double y);
    /// The cursor index for the element under the cursor.
    virtual std::int32_t CursorIndexFor(TElement* element) const;
    /// Whether a mouse up may pick now.
    virtual bool CanPick() const;

private:
    std::string m_cursorNames[3];
    kernel::Ref<TRectEntityQTree> m_levelTree;
    kernel::Ref<TFindRectEntityInQTreeByXY> m_finder;
};

/** The frameless selector of lines: it picks only with both a level and a selection level. */
class TPolyLineSelectorNoFrame : public TGraphicSelectorNoFrame
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineSelectorNoFrame)

    void RegisterCursors() override;

protected:
    std::int32_t CursorIndexFor(TElement* element) const override;
    bool CanPick() const override;
};
