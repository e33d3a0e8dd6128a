#pragma once

#include <cstdint>
#include <string>

class TElement;
class TInterpret;
class TMevraMessage;
class TPageProjection;

/**
 * The view properties the three windows that draw a map through a universal interpret publish alike: the graphic
 * window (TGraphicForm), the small map view that dialogs embed (TMevraGraphicFrame) and the standard image window
 * (TFormToolManager). `ToolBase` is the window's own base class; each window names in its own property table the
 * accessors it publishes (the standard image window publishes no view moves, and every window keeps its own
 * redraw-of-an-element and break setters, whose rules and value types differ).
 *
 * Selecting the active tool by name or by class posts 4 (select a tool) from that tool to its owners. The view
 * moves (fit to an element, view a rectangle entity's extent, shift, zoom, view all) change the device's
 * projection and then post a redraw request (36) and the new projection (56) to the window, so that its monitors
 * and its active tool learn the new view; while the window is idle (st_IDLE) they post nothing, and shift and zoom
 * do nothing at all. Errors of the device, page or projection are swallowed by the shared helpers
 * (shell/GraphicWindowSupport.h).
 */
template <class ToolBase> class TViewProperties : public ToolBase
{
public:
    std::string GetActiveToolName();
    void SetActiveToolName(const std::string& name);
    std::string GetActiveToolClassName();
    void SetActiveToolClassName(const std::string& className);
    std::int32_t GetPageColor() const;
    void SetPageColor(std::int32_t color);
    TPageProjection* GetProjection() const;
    /// The universal interpret's script; none for another interpret.
    TElement* GetInterpretScript() const;
    void SetInterpretScript(TElement* script);

    /// Fits the view to the element (not below MinScale); nothing without an input.
    void SetElementForProjection(TElement* element);
    /// Draws the element highlighted over the picture and shows it at once.
    void SetElementForPattern(TElement* element);
    /// The view := the extent of a rectangle entity, then a redraw request.
    void SetReViewByElement(TElement* element);
    void SetShiftView(const std::string& direction);
    void SetZoom(const std::string& direction);
    void SetViewAll(bool viewAll);
    /// Shows the model extent when part of it lies outside the view (shell::ViewFit::WhenOutside); a view that
    /// moved is drawn again and its monitors told (36, 56), unless the window is idle. Answers whether it moved.
    /// Scripts call it as `ShowExtent(minX, minY, maxX, maxY)`: numbers, so that no element is made for it.
    bool ShowExtent(double minX, double minY, double maxX, double maxY);
    /// The smallest scale a fit to an element leaves; 0 for none.
    double GetMinScale() const { return m_minScale; }
    void SetMinScale(double scale) { m_minScale = scale; }

    /// The window's base class has its turn first; then the messages every map window answers go to their
    /// handlers below: 18 (printing finished), the image commands 24, 25, 43, 48, 49 and 53 (open, save, print,
    /// scale, view all, quick view), 52 (refresh the picture) and 57 (a new input). A handler a window does not
    /// override leaves its message unhandled.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    virtual void on_tm_PrintingFinished(TMevraMessage*&, bool&) {}
    virtual void on_tm_OpenImage(TMevraMessage*&, bool&) {}
    virtual void on_tm_SaveImage(TMevraMessage*&, bool&) {}
    virtual void on_tm_Print(TMevraMessage*&, bool&) {}
    virtual void on_tm_SetScale(TMevraMessage*&, bool&) {}
    virtual void on_tm_ViewAll(TMevraMessage*&, bool&) {}
    virtual void on_tm_QuickView(TMevraMessage*&, bool&) {}
    virtual void on_tm_NewInput(TMevraMessage*&, bool&) {}
    /// Shows the picture again after the device drew on it.
    virtual void on_tm_RefreshImage(TMevraMessage*& msg, bool& handled) = 0;
    /// The end of a drawing (13), handled: only the end of the window's own universal interpret counts. After
    /// OnDrawingEnd, a window marked to quit (st_DIE) closes, one marked to draw again (st_BREAK_AND_DOIT) draws
    /// again (DoIt), and otherwise OnQuietDrawingEnd runs.
    void on_tm_Done(TMevraMessage*& msg, bool& handled) override;
    /// While the interpret draws the window waits for its end (st_DIE, the drawing broken off); otherwise it
    /// closes now.
    void on_tm_QuitTask(TMevraMessage*& msg, bool& handled) override;

protected:
    /// The window's own quit: what it holds besides the tool goes, then the tool's quit.
    virtual void CloseNow(TMevraMessage*& msg, bool& handled) = 0;
    /// The window's interpret has reported its end; nothing here.
    virtual void OnDrawingEnd(TInterpret&) {}
    /// A drawing ended with no quit and no second drawing waiting; nothing here.
    virtual void OnQuietDrawingEnd() {}
    /// While the interpret draws: breaks it off and marks the window to draw again at its end
    /// (st_BREAK_AND_DOIT); answers whether it drew.
    bool DrawAgainOnceDrawn();
    /// The device's page set up again for the window's size; a failure leaves the old page and goes to the
    /// protocol.
    void SetUpPage();
    /// Tells a drawing interpret to break off.
    void BreakDrawing();
    /// The device's scale times `factor`, then 36 and 56 to itself.
    void ScaleView(double factor);
    /// 36 and 56 to itself.
    void ViewChanged();

private:
    double m_minScale = 0.0;
};
