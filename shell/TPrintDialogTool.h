#pragma once

#include "device/TDevice.h"
#include "kernel/Ref.h"
#include "mapdoc/interprets/TDesktop.h"
#include "shell/TInterfaceTool.h"
#include "platform/Clock.h"

#include <QPointer>

#include <string>

class TPrintPages;
class TPrnDlg;

/**
 * The print dialog: lays a desktop out on printer pages (its output, a TPrintPages) and shows the layout over the
 * desktop's outline in its form's preview, where the user sets the print scale and overlap, fits the desktop to
 * the page, centres the pages and chooses whether lines are rasterised. Confirmed, its form stays open as the
 * progress window of the print; the form frees the tool when it closes after the print.
 *
 * Its Input is a preview desktop of its own (the layout and a red frame of the desktop), drawn by a universal
 * interpret with the default script on an image canvas device bound to the form's bitmap. The printer device
 * (set before the Input) gives the paper size; SinglePage lays out one page (a page of a multi-page desktop).
 *
 * Messages after the interactive tool's: 2 quit, 198 fit to page, 199 scale, 200 overlap, 201 centre, 202 raster
 * lines; 34 redraws the preview.
 */
class TPrintDialogTool : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrintDialogTool)

    enum DialogCode : int
    {
        kFitToPage = 198,
        kScaleChanged = 199,
        kOverlapChanged = 200,
        kCenterChanged = 201,
        kRasterLinesChanged = 202,
    };

    /// The tool's construction, then CreateForm, CreateDevice, BindBitmap, CreateInterpret, BindInterpretDevice.
    void Create() override;
    /// The form and the preview go with the tool.
    void Destroy() override;

    // --- Virtual slots added by the print dialog tool, in slot order ---
    virtual void CreateForm();
    virtual void CreateDevice();
    virtual void BindBitmap();
    virtual void CreateInterpret();
    virtual void BindInterpretDevice();
    virtual bool GetFormVisible();
    virtual void SetFormVisible(bool visible);
    /// While b_FitToPage is down: the print scale that fits the desktop on one page less twice the overlap.
    virtual void FitToPage();
    virtual void ScaleChanged();
    virtual void OverlapChanged();
    virtual void CenterChanged();
    virtual void RasterLinesChanged();

    // --- Overrides ---
    /// Only a desktop is taken: it becomes the desktop to print, and a new preview (the layout with the desktop
    /// as its area, and the desktop's red frame) the Input. Failures on the way are ignored.
    void SetInput(TElement* input) override;
    /// Prepares and shows the dialog; see the class comment. Without an Input nothing happens.
    void DoIt() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The end of the tool's task posted to itself by Release: a tool nobody holds frees itself.
    void on_tm_EndTask(TMevraMessage*& msg, bool& handled) override;
    /// Redraws the preview fitted into the image on a grey page.
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;

    /// The layout, created on first call when there is a printer device (with it and SinglePage) and made the
    /// output; null without a printer device.
    TPrintPages* GetPages();
    /// Frees the layout (it leaves the preview and the output).
    void FreePages();
    TDevice* GetPrinterDevice() const { return m_printerDevice.Get(); }
    void SetPrinterDevice(TDevice* device) { m_printerDevice = device; }
    TDesktop* GetDesktop() const { return m_desktop.Get(); }
    TDesktop* GetPreview() const { return m_preview.Get(); }
    TPrnDlg* GetForm() const { return m_form.data(); }
    /// Forgets the form, which is going by itself.
    void ForgetForm();
    /**
     * Ends the dialog: the form and the preview go at once, the tool itself once the messages posted to it so far
     * have been delivered (the redraws of its interpret and device report to it), through the end of its task
     * (code 1) posted to itself. For a tool that nobody holds.
     */
    void Release();

    void SetStartTime(platform::WallTime time);
    void SetCaption(const std::string& caption);
    bool GetSinglePage() const { return m_singlePage; }
    void SetSinglePage(bool singlePage) { m_singlePage = singlePage; }
    bool GetSilent() const { return m_silent; }
    void SetSilent(bool silent) { m_silent = silent; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }

    /// Whether an overlap leaves paper to print on: the paper's width and height less the overlap (less twice
    /// the overlap when fitting to the page) are above 0. True without a printer device.
    bool OverlapLeavesPaper(double overlap, bool fitToPage) const;
    /// The name the end-of-print box gives: the printer's, or the file printed to.
    std::string PrinterName() const;

private:
    /// The preview's extent around what it holds, and a redraw of it posted to the tool.
    void PreviewChanged();
    void FreePreview();
    /// Quit: the timer stops, the form and the preview go.
    void Quit();

    bool m_singlePage = false;
    bool m_silent = false;
    std::string m_fileName;
    QPointer<TPrnDlg> m_form;
    kernel::Ref<TDevice> m_printerDevice;
    kernel::Ref<TPrintPages> m_pages;
    kernel::Ref<TDesktop> m_desktop;
    kernel::Ref<TDesktop> m_preview;
};
