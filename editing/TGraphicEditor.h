#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "shell/TFrameTool.h"

#include <cstdint>
#include <string>

class TDevice;
class TEntity;
class TFindRectEntityInQTreeByXY;
class TMevraDialog;
class TMevraMouseEvent;

/** The messages of the editing cycle that editors post or receive besides the window's input events. */
enum TGraphicEditorMessageCode : int
{
    tm_SelectionDone = 7,    ///< a select tool picked an element (Data; none when nothing was picked)
    tm_GeometryChanged = 28, ///< a geometry is being changed
};

/** What an editor is doing; editors keep it in State and refuse to be switched away in gs_NotReady. */
enum TGraphicEditorState : std::uint8_t
{
    gs_NotReady = 0,    ///< preparing its levels
    gs_Pointing = 1,    ///< selecting by pointing
    gs_Editing = 2,     ///< editing an element
    gs_SecondPhase = 4, ///< a second phase of an edit (a point symbol's rotation)
};

/**
 * The base of every map editor of a graphic window. It fixes the cycle all editors share:
 *
 * 1. Picking: on activation a SelectTool (an interface tool the editor owns) becomes the active sub-tool. While
 *    it is, the editor is transparent: every message the window hands the editor goes to the sub-tool, except the
 *    pick (7), which goes to SelectionDone, and cursor changes (78), which go on to the window. What the sub-tool
 *    posts to its owners (highlight refreshes, status texts) also goes on to the window.
 * 2. Taking: SelectionDone takes the picked element as Input, takes it out of its layers (DetachFromOwners) and
 *    makes it the edited element, the tool's Output, which the editor holds as a child while it edits.
 * 3. Editing: descendants change the element in their handlers and draw feedback in XOR (DrawFeedback: drawing it
 *    twice restores the picture; every change is erase, change, draw), then post 52 (RefreshImage).
 * 4. Commit (CommitEdited): the StoreTool puts the element back into the model; 29 goes to the main tool and 34
 *    or 35 to the owners; the editor drops the element and activates again, back to picking.
 *
 * Without a SelectTool the editor starts a new object on activation (PrepareNewObject, when CanCreateNewObject).
 * There is one backup (CreateBackup), kept by the concrete editor; no undo stack.
 *
 * Ownership: SelectTool, StoreTool and Dialog are tools of the editor's tool list; setting one frees the one it
 * replaces. The edited element is a child while it is edited; levels found by FindLevel stay with the model and
 * are only referenced. The Finder is a child, made on first use.
 *
 * Tolerances and feedback sizes are given in window pixels and turned into model lengths when used
 * (PixelsToModel). The old names of the flash calls are FlashSuspend (FlashBegin) and FlashResume (FlashEnd); the
 * cursor handler on_tm_Cursor is on_tm_CursorChange.
 *
 * State starts at gs_NotReady, as every field of a new element starts at zero: each concrete editor sets its own
 * state (and feedback Color) in its construction. The base is not registered: it edits nothing itself.
 *
 * A concrete editor registers its cursors (RegisterCursors), sets State and Color in Create, draws its feedback
 * through FeedbackDevice in DrawFeedback, reads clicks with ModelPointOf in its mouse handlers, and commits with
 * CommitEdited or with its steps (RunStoreTool, ReportModelChanged, SetEdited(nullptr), Activate).
 */
class TGraphicEditor : public TFrameTool
{
public:
    QUORDA_ELEMENT_CLASS(TGraphicEditor)

    // --- Overrides of the interface tool ---
    /// With an active sub-tool: 7 to SelectionDone, 78 to the owners, anything else the window hands on to the
    /// sub-tool. What the select tool posts to the editor (but its task messages) goes on to the owners. Otherwise
    /// the interface tool's dispatch.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Hands the cursor message to every owner, so the window shows the sub-tool's or the editor's cursor.
    void on_tm_CursorChange(TMevraMessage*& msg, bool& handled) override;
    /// Active, no Input; then the SelectTool becomes the active sub-tool (with the editor's device and frame
    /// selector) and is activated; without one the interface tool's activation, PrepareNewObject when
    /// CanCreateNewObject, and DrawFeedback.
    void Activate() override;
    /// The active sub-tool is deactivated too, then Active is cleared.
    void Deactivate() override;
    /// False in gs_NotReady.
    bool CanSwitch() override;
    /// Nothing: a flash tool takes the window for a moment.
    void FlashBegin() override;
    /// DrawFeedback, then the first cursor again (78).
    void FlashEnd() override;
    /// DrawFeedback on the new view.
    void FlashViewChanged() override;

    // --- Virtual slots added by the editor, in slot order ---
    /// Draws the XOR feedback of the edit on the device; nothing here.
    virtual void DrawFeedback();
    /// Asks the views to redraw the element just taken; nothing here.
    virtual void RedrawEditedElement();
    /// Creates the empty object a new edit draws; nothing here.
    virtual void PrepareNewObject();
    /// A new unowned copy of the Input (CreateElementCopy: stored properties, no children); null without Input.
    virtual TElement* CreateBackup();
    /// The pick (7): from the SelectTool only, anything else is ignored. Input := the picked element (none: a new
    /// object), taken out of its owners, becomes the edited element; then the sub-tool is left, the interface
    /// tool's activation runs, RedrawEditedElement and DrawFeedback.
    virtual void SelectionDone(TMevraMessage*& msg, bool& handled);
    /// Opens the attribute dialog; nothing here.
    virtual void ShowDialog();

    // --- The editing cycle, for descendants ---
    std::uint8_t GetState() const { return m_state; }
    void SetState(std::uint8_t state) { m_state = state; }
    /// Takes the Input out of the child lists of the element's owners, last owner first, without freeing it. An
    /// area keeps a polyline it uses as a boundary piece, so the rings of the areas that share an edited line stay
    /// closed while it is edited.
    void DetachFromOwners(TElement* element);
    /// The level a script expression names ("$USR" in any case replaced by the user folder text); none when the
    /// expression gives no live entity.
    TEntity* FindLevel(const std::string& expression);
    /// The same, evaluated with `element` as the script's Input and without the "$USR" replacement.
    TEntity* FindLevelIn(TElement* element, const std::string& expression);
    /// The point finder over a quad tree, a child made on first use.
    TFindRectEntityInQTreeByXY* GetFinder();

    /// The element being edited (the tool's Output).
    TElement* GetEdited() const { return GetOutput(); }
    /// Makes `element` the edited element and a child; the one held before is freed when the editor was its last
    /// owner, else only let go.
    void SetEdited(TElement* element);
    /// Runs the StoreTool with `element` as its Input; false when there is no store tool.
    bool RunStoreTool(TElement* element);
    /// 29 to the main tool, then to the owners 35 (redraw `changed` only) or 34 (redraw the view; `changed` as its
    /// Data), and the queue pumped once. False when a handler freed the editor meanwhile.
    bool ReportModelChanged(TElement* changed, bool onlyChanged = false);
    /// The whole commit: erase the feedback, recompute a polyline's or area's extent and label, run the StoreTool,
    /// report the change (34 with the element), drop the element, clear Modified and activate again. False, and
    /// nothing more done, when a handler freed the editor meanwhile.
    bool CommitEdited();

    // --- Window helpers ---
    /// The model point under a mouse event's pixel; (0, 0) without a device.
    TDoubleCoord ModelPointOf(const TMevraMouseEvent& event) const;
    /// A length of `pixels` window pixels in model units; 0 without a device.
    double PixelsToModel(double pixels) const;
    /// The device with the feedback pen (Color, XOR, or `mode`; `width` pixels) and a clear brush; null without a
    /// device. Area feedback in colour 0 is drawn in kAreaFeedbackColor, which shows on black and white.
    TDevice* FeedbackDevice(bool area = false, graphics::PenMode mode = graphics::PenMode::pmXor,
                            std::int32_t width = 1);
    /// 52 to the owners: the window shows what was drawn on its device.
    void RefreshImage();
    /// The sub-tool the editor hands its input to while picking; none otherwise.
    TInterfaceTool* GetActiveSubTool() const { return m_activeSubTool.Get(); }

    // --- Published accessors ---
    bool GetCanCreateNewObject() const { return m_canCreateNewObject; }
    void SetCanCreateNewObject(bool value) { m_canCreateNewObject = value; }
    TInterfaceTool* GetSelectTool() const;
    void SetSelectTool(TInterfaceTool* tool);
    TTool* GetStoreTool() const;
    void SetStoreTool(TTool* tool);
    TMevraDialog* GetDialog() const;
    void SetDialog(TMevraDialog* dialog);
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    bool GetModified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    const std::string& GetConfirmText() const { return m_confirmText; }
    void SetConfirmText(const std::string& text) { m_confirmText = text; }
    /// True exactly when there is no Input: the editor works on a new object.
    bool GetNewObject() const { return GetInput() == nullptr; }

    /// The feedback colour of areas when Color is 0 (hexadecimal AAAAAA).
    static constexpr graphics::Color kAreaFeedbackColor = 11184810;

private:
    /// Frees the tool held in `field` (when the list holds it) and adds `tool` to the tool list.
    template <class T> void ExchangeTool(kernel::Ref<T>& field, T* tool);
    /// Cursor index −1, then 0, so the first cursor is posted again.
    void ResetCursor();

    bool m_canCreateNewObject = false;
    kernel::Ref<TInterfaceTool> m_selectTool;
    kernel::Ref<TTool> m_storeTool;
    kernel::Ref<TMevraDialog> m_dialog;
    graphics::Color m_color = 0;
    bool m_modified = false;
    std::string m_confirmText;
    std::uint8_t m_state = gs_NotReady;
    kernel::Ref<TFindRectEntityInQTreeByXY> m_finder;
    kernel::Ref<TInterfaceTool> m_activeSubTool;
};
