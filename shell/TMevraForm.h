#pragma once

#include "kernel/Ref.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QEventLoop;
class TElement;
class TInterfaceTool;

/**
 * The base form of the program: a top-level main window (menus, tool bars and docking for the forms built on
 * it) that knows its tool. It turns the user's input into the tool's input events: keys (66, seen before its
 * controls see them while key preview is on), mouse down, up and move in its client area (67-69, a double click
 * as a mouse down with the double-click bit), the wheel (70, 71); files dropped on it become messages 77, one
 * per file and an empty one after the last. Without a tool the drop messages go without sender and receiver, to
 * the main tool.
 *
 * A user's move or resize (one the window system reports) is reported as its start (EnterSizeMove) and its end
 * (ExitSizeMove, once the window has been still for a moment), as the graphic window needs to redraw once at the
 * end of a drag. A move or resize the program makes itself is no drag and starts neither.
 *
 * ShowModal runs the platform's modal loop: it answers the modal result (1-7), 2 when the user closed the form;
 * writing ModalResult ends it. F1 opens the help page "<form class>_<focused control's name>", or, where that
 * page does not exist, the page of the form's help context (its number) when it has one.
 */
class TMevraForm : public QMainWindow
{
public:
    using Event = std::function<void()>;
    using CloseQuery = std::function<void(bool& canClose)>;
    using CanResize = std::function<void(int& newWidth, int& newHeight, bool& resize)>;
    using ConstrainedResize = std::function<void(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)>;

    TMevraForm();
    ~TMevraForm() override;

    // --- Virtual operations added by the form, in order ---
    virtual void SetTool(TElement* tool);
    virtual void SetAllowClose(bool allowClose);
    /// Stores the flag and accepts or refuses dropped files from now on.
    virtual void SetAcceptDropFiles(bool accept);
    /// InSizeMove := true, then OnEnterSizeMove.
    virtual void EnterSizeMove();
    /// InSizeMove := false, then OnExitSizeMove.
    virtual void ExitSizeMove();
    /// The class name of the form in help topics.
    virtual const char* FormClassName() const { return "TMevraForm"; }

    TElement* GetTool() const { return m_tool.Get(); }
    bool GetAllowClose() const { return m_allowClose; }
    bool GetAcceptDropFiles() const { return m_acceptDropFiles; }
    bool GetInSizeMove() const { return m_inSizeMove; }
    void SetOnEnterSizeMove(Event event) { m_onEnterSizeMove = std::move(event); }
    void SetOnExitSizeMove(Event event) { m_onExitSizeMove = std::move(event); }

    // --- Events bound by the form tool ---
    void SetOnCloseQuery(CloseQuery event) { m_onCloseQuery = std::move(event); }
    void SetOnCanResize(CanResize event) { m_onCanResize = std::move(event); }
    void SetOnConstrainedResize(ConstrainedResize event) { m_onConstrainedResize = std::move(event); }
    void SetOnResize(Event event) { m_onResize = std::move(event); }
    void SetOnShow(Event event) { m_onShow = std::move(event); }

    // --- Settings the form tool publishes ---
    bool GetKeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool keyPreview) { m_keyPreview = keyPreview; }
    bool GetAutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool GetStayOnTop() const;
    void SetStayOnTop(bool stayOnTop);
    /// The background as a platform colour 0x00BBGGRR.
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color);
    bool GetAlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool alphaBlend);
    /// 0 (invisible) to 255 (opaque): the window's opacity while AlphaBlend is on.
    std::int32_t GetAlphaBlendValue() const { return m_alphaBlendValue; }
    void SetAlphaBlendValue(std::int32_t value);
    /// Colour-key transparency is kept for the forms that read it back; the window system draws it opaque.
    bool GetTransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(bool value) { m_transparentColor = value; }
    std::int32_t GetTransparentColorValue() const { return m_transparentColorValue; }
    void SetTransparentColorValue(std::int32_t value) { m_transparentColorValue = value; }

    // --- The modal loop ---
    /// Shows the form modally and runs until ModalResult is set or the form closes (2).
    int ShowModal();
    int GetModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    /// Milliseconds of stillness after which a move or resize counts as ended.
    void SetSizeMoveSettleTime(int milliseconds) { m_sizeMoveEnd.setInterval(milliseconds); }

    /// The program that opens help pages (the desktop's handler unless told otherwise).
    void SetHelpHandler(const std::string& handler) { m_helpHandler = handler; }
    /// The help topic number of the whole form; 0: none.
    void SetHelpContext(std::int32_t context) { m_helpContext = context; }
    std::int32_t GetHelpContext() const { return m_helpContext; }
    /// The help context F1 opens now: the focused control's topic when its page exists, else the form's help
    /// context when it has one, else the control's topic (which then opens nothing).
    std::string HelpContextOfFocus() const;

    /// The 0/1 flag of the mouse events: 0 until the first mouse-up in the window.
    std::uint8_t GetWindowActive() const { return m_windowActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// The tool when it is an interface tool, which posts the input events.
    TInterfaceTool* InterfaceTool() const;
    void PostMouse(int code, QMouseEvent* event);
    /// A move or resize step: starts the tracking when none runs and waits for stillness again.
    void SizeMoveStep();

    kernel::Ref<TElement> m_tool;
    bool m_allowClose = true;
    bool m_acceptDropFiles = false;
    bool m_inSizeMove = false;
    bool m_keyPreview = false;
    bool m_autoSize = false;
    bool m_alphaBlend = false;
    std::int32_t m_alphaBlendValue = 255;
    std::int32_t m_color = 0;
    bool m_transparentColor = false;
    std::int32_t m_transparentColorValue = 0;
    std::uint8_t m_windowActive = 0;
    bool m_resizing = false;
    int m_modalResult = 0;
    QEventLoop* m_modalLoop = nullptr;
    QTimer m_sizeMoveEnd;
    std::string m_helpHandler = "xdg-open";
    std::int32_t m_helpContext = 0;
    Event m_onEnterSizeMove;
    Event m_onExitSizeMove;
    CloseQuery m_onCloseQuery;
    CanResize m_onCanResize;
    ConstrainedResize m_onConstrainedResize;
    Event m_onResize;
    Event m_onShow;
};
