#pragma once

#include "shell/TInterfaceTool.h"
#include "shell/TMevraForm.h"

#include <QPointer>

#include <cstdint>
#include <string>

/** The form tool's message codes. */
enum TFormToolMessageCode : int
{
    tm_ShowForm = 54,
    tm_HideForm = 55,
};

/**
 * An interface tool with a top-level window of its own (a TMevraForm): the base of every dialog, palette, group
 * window and graphic window. Scripts create it by name, set its published properties (caption, bounds,
 * stay-on-top, transparency, script hooks), and show or hide it by posting 54 and 55. Its construction runs only
 * CreateForm: it registers no cursors and its CursorIndex starts at 0.
 *
 * The published properties read and write the form's; without a form the reads give 0, false or empty text and
 * the writes do nothing. Script hooks post their script file name as a text message 112 (Sender the tool, no
 * Receiver) for the main tool to run; the resize, constrained-resize and show hooks and writing OnCreateScript
 * pump the queue once, so the script runs before they return. While a loader sets properties
 * (kernel::IsLoadingModel), writing OnCreateScript only stores the text: a file must not run a script.
 *
 * Closing the window hides it (after OnCloseScript); the tool and its form live on until the tool is freed.
 */
class TFormTool : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TFormTool)

    /// Only CreateForm (the interface tool's construction body is skipped).
    void Create() override;
    /// Frees the form, then the tool goes as an interface tool.
    void Destroy() override;

    // --- Virtual slots added by the form tool, in slot order ---
    /// Shows or hides the form.
    virtual void SetVisible(bool visible);
    /// Creates the form (key preview on) and binds its events to the Form... operations.
    virtual void CreateForm();
    /// Nothing here; derived tools take the file names of message 77.
    virtual void on_tm_DropFile(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_ShowForm(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_HideForm(TMevraMessage*& msg, bool& handled);
    virtual void FormCanResize(TMevraForm* sender, int& newWidth, int& newHeight, bool& resize);
    virtual void FormConstrainedResize(TMevraForm* sender, int& minWidth, int& minHeight, int& maxWidth,
                                       int& maxHeight);
    virtual void FormResize(TMevraForm* sender);
    virtual void FormCloseQuery(TMevraForm* sender, bool& canClose);
    virtual void FormShow(TMevraForm* sender);

    // --- Overrides ---
    /// The technology's AddTool; a control tool's control or a frame tool's frame then moves into the form's
    /// client area.
    void AddTool(TTool* tool) override;
    /// The interface tool's routing, then 54, 55 and 77.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The form's cursor is not used: 0.
    std::int32_t GetCursor() override { return 0; }
    void SetCursor(std::int32_t) override {}

    TMevraForm* GetForm() const { return m_form.data(); }

    // --- Published accessors ---
    std::string GetCaption() const;
    void SetCaption(const std::string& caption);
    std::int32_t GetLeft() const;
    void SetLeft(std::int32_t left);
    std::int32_t GetTop() const;
    void SetTop(std::int32_t top);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t width);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t height);
    bool GetAutosize() const;
    void SetAutosize(bool autosize);
    bool GetVisible() const;
    bool GetAcceptDropFiles() const;
    void SetAcceptDropFiles(bool accept);
    bool GetStayOnTop() const;
    void SetStayOnTop(bool stayOnTop);
    bool GetManualSetting() const { return m_manualSetting; }
    void SetManualSetting(bool value) { m_manualSetting = value; }
    const std::string& GetOnCreateScript() const { return m_onCreateScript; }
    /// Stores a new text and posts it at once (pumping once), unless a loader sets it.
    void SetOnCreateScript(const std::string& script);
    const std::string& GetOnCloseScript() const { return m_onCloseScript; }
    void SetOnCloseScript(const std::string& script) { m_onCloseScript = script; }
    const std::string& GetOnShowScript() const { return m_onShowScript; }
    void SetOnShowScript(const std::string& script) { m_onShowScript = script; }
    const std::string& GetOnResizeScript() const { return m_onResizeScript; }
    void SetOnResizeScript(const std::string& script) { m_onResizeScript = script; }
    const std::string& GetOnConstrainedResizeScript() const { return m_onConstrainedResizeScript; }
    void SetOnConstrainedResizeScript(const std::string& script) { m_onConstrainedResizeScript = script; }
    std::int32_t GetColor() const;
    void SetColor(std::int32_t color);
    bool GetAlphaBlend() const;
    void SetAlphaBlend(bool value);
    std::int32_t GetAlphaBlendValue() const;
    void SetAlphaBlendValue(std::int32_t value);
    bool GetTransparentColor() const;
    void SetTransparentColor(bool value);
    std::int32_t GetTransparentColorValue() const;
    void SetTransparentColorValue(std::int32_t value);
    void SetModalResult(std::int32_t result);

protected:
    /// Posts a script file name as message 112; nothing for an empty one. `pump` lets it run at once.
    void PostScript(const std::string& script, bool pump);
    /// Takes a form a derived CreateForm made (freeing one held before).
    void AdoptForm(TMevraForm* form);

private:
    QPointer<TMevraForm> m_form;
    bool m_manualSetting = false;
    std::string m_onCloseScript;
    std::string m_onResizeScript;
    std::string m_onConstrainedResizeScript;
    std::string m_onShowScript;
    std::string m_onCreateScript;
};
