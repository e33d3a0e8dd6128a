#pragma once

#include "shell/TInterfaceTool.h"
#include "shell/TViewProperties.h"

#include <QPointer>

#include <functional>

#include <cstdint>
#include <string>

class QAction;
class QMenu;
class TInterpretScript;
class TStandardImageForm;
class Tf_SetScale;

/**
 * The standard image window's tool: a self-contained window that shows any element tree drawn by a universal
 * interpret, with redraw, scale, view-all, quick view, printing (to the printer or a PDF file, also unattended),
 * read-outs of the mouse position and the scale, and interactive tools of its own under "&Nástroje", the viewer
 * ("Prohlížeč") first. Scripts create it by class name to show or print a model.
 *
 * Messages go to the active tool first (except redraws, 34), then to the manager. Redrawing and closing follow
 * the graphic window: a redraw while the interpret draws breaks it and draws again (st_BREAK_AND_DOIT), a quit
 * while it draws waits for its end (st_DIE). With CloseAfterPrinting the window prints once it has drawn (once
 * only: the print's own drawing also reports its end), tells its owners (18) and quits.
 *
 * A print runs later than the script that asked for it, so the window keeps its result: `Error` is the last
 * print's (0 when it printed), `PrintErrorText` the text of the box that said why it failed, and `OnPrintedScript`
 * (a script file) runs after each print with the window as its ScriptSender, before a window that closes after
 * printing is freed. A window that is to print to a file and close finds out at DoIt whether the file's disk has
 * room for a sheet: when not, `Error` and `PrintErrorText` say why at once, nothing is printed and the window quits;
 * the caller says it, as no box was shown.
 */
class TFormToolManager : public TViewProperties<TInterfaceTool>
{
public:
    QUORDA_ELEMENT_CLASS(TFormToolManager)

    /// The element's construction, then CreateForm, CreateDevice, BindBitmap, CreateInterpret, BindInterpret and
    /// CreateViewer.
    void Create() override;
    /// The device lets go of the image's bitmap, the form goes.
    void Destroy() override;

    // --- Virtual slots added by the manager, in slot order ---
    virtual std::int32_t GetLeft();
    virtual std::int32_t GetTop();
    virtual std::int32_t GetWidth();
    virtual std::int32_t GetHeight();
    virtual void SetLeft(std::int32_t value);
    virtual void SetTop(std::int32_t value);
    virtual void SetWidth(std::int32_t value);
    virtual void SetHeight(std::int32_t value);
    /// The scale read-out l_M: the scale rounded from 10 up, with three decimals below.
    virtual void SetScaleText(const std::string& text);
    virtual void CreateForm();
    virtual void CreateDevice();
    virtual void BindBitmap();
    virtual void CreateInterpret();
    virtual void BindInterpret();
    virtual void CreateViewer();
    /// The tool takes the device, joins the tools and becomes the active one (without Activate).
    virtual void SetNextTool(TElement* tool);
    virtual bool GetVisible();
    virtual void SetVisible(bool visible);
    virtual QMenu* GetMainMenu();
    virtual std::string GetCaption();
    virtual void SetCaption(const std::string& caption);
    std::int32_t GetCursor() override;
    void SetCursor(std::int32_t cursor) override;
    virtual void SetFreeForm(bool free);
    virtual void SetLoadFromFile(const std::string& path);
    virtual void SetSaveToFile(const std::string& path);
    virtual void on_tm_SelectTool(TMevraMessage*& msg, bool& handled);
    void on_tm_Print(TMevraMessage*& msg, bool& handled) override;
    void on_tm_QuickView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_SetScale(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ViewAll(TMevraMessage*& msg, bool& handled) override;
    void on_tm_PrintingFinished(TMevraMessage*& msg, bool& handled) override;

    // --- Overrides ---
    void on_tm_RefreshImage(TMevraMessage*& msg, bool& handled) override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_Resize(bool& handled) override;
    /// Wraps the element in a new envelope "Obálka" and fits the view; then the transparency script runs.
    void SetInput(TElement* input) override;
    /// SetVisible(true), then a redraw.
    void DoIt() override;
    /// The technology's, then a menu item under "&Nástroje" that selects the tool.
    void AddTool(TTool* tool) override;
    void RemoveTool(TTool* tool) override;
    void FreeTool(TTool* tool) override;
    void SetActiveToolIndex(std::int32_t index) override;

    TStandardImageForm* GetForm() const;

    /// Runs the scale dialog modally and answers its result (1 for OK). Tests put a double in.
    std::function<int(Tf_SetScale& dialog)> runScaleDialog;

    // --- Published accessors (the view's own are TViewProperties', without its view moves) ---
    void SetSimpleMenu(bool simple);
    void SetBreakReView(TElement* any);
    void SetElementForReView(TElement* element);
    void SetElementForKillReView(TElement* element);
    bool GetQuickView() const { return m_quickView; }
    void SetQuickView(bool quickView);
    const std::string& GetPrintToFileName() const { return m_printToFileName; }
    void SetPrintToFileName(const std::string& name) { m_printToFileName = name; }
    bool GetCloseAfterPrinting() const { return m_closeAfterPrinting; }
    void SetCloseAfterPrinting(bool value) { m_closeAfterPrinting = value; }
    void SetPrintIt(bool any);
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool value) { m_silentMode = value; }
    /// A map sheet prints on paper of its own size (see TPrint).
    bool GetPaperFromSheet() const { return m_paperFromSheet; }
    void SetPaperFromSheet(bool value) { m_paperFromSheet = value; }
    bool GetTile();
    void SetTile(bool tile);
    const std::string& GetOnPrinterChangedScript() const { return m_onPrinterChangedScript; }
    void SetOnPrinterChangedScript(const std::string& script) { m_onPrinterChangedScript = script; }
    void SetPrinterChanged(bool changed);
    const std::string& GetOnPrintedScript() const { return m_onPrintedScript; }
    void SetOnPrintedScript(const std::string& script) { m_onPrintedScript = script; }
    const std::string& GetPrintErrorText() const { return m_printErrorText; }

private:
    void FreeTheForm();
    /// The form freed and the tool's own quit.
    void CloseNow(TMevraMessage*& msg, bool& handled) override;
    /// Prints once drawn when CloseAfterPrinting asks for it.
    void OnQuietDrawingEnd() override;
    void ChangeScaleBy(double factor);
    QAction* ToolItem(const TTool* tool) const;
    void CheckToolItem(const TTool* tool);
    void ShowScale();

    bool m_closeAfterPrinting = false;
    bool m_printOnceDrawnAsked = false; ///< the print once drawn has been asked for
    bool m_quickView = false;
    std::string m_printToFileName;
    bool m_silentMode = false;
    bool m_paperFromSheet = false;
    std::string m_onPrinterChangedScript;
    std::string m_onPrintedScript;
    std::string m_printErrorText;
    QPointer<TStandardImageForm> m_form;
};
