/*
 * Runs one print dialog from layout to progress window and keeps form, layout and printer device
 * in step. The printer device and SinglePage have to be set before SetInput, because GetPages
 * reads them only when it creates a layout. Events of the form come back as queued messages
 * through HandleMessage, change the layout and end in PreviewChanged, which queues the redraw done
 * by on_tm_ReView. Form and tool point at each other, so Quit, Release and ForgetForm cut these
 * links before either goes.
 */
#include "shell/TPrintDialogTool.h"

#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/T_Page.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/CaughtError.h"
#include "kernel/NumberText.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/output/PrintDialogText.h"
#include "mapdoc/output/PrintServices.h"
#include "mapdoc/output/TPrintPages.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "shell/TPrnDlg.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

QUORDA_DEFINE_ELEMENT_CLASS(TPrintDialogTool, TInterfaceTool);

namespace {

constexpr graphics::Color kPreviewGrey = 0x808080;
constexpr graphics::Color kFrameRed = 0x0000FF;
constexpr double kFramePenWidth = 0.002;

} // namespace

// --- Life ---

void TPrintDialogTool::Create()
{
    // The order matters: BindBitmap needs both the form and the device. Moved up, it would find
    // one of them missing and skip the binding without an error.
    TInterfaceTool::Create();
    CreateForm();
    CreateDevice();
    BindBitmap();
    CreateInterpret();
    BindInterpretDevice();
}

void TPrintDialogTool::Destroy()
{
    Quit();
    m_pages.Reset();
    m_desktop.Reset();
    m_printerDevice.Reset();
    TInterfaceTool::Destroy();
}

void TPrintDialogTool::CreateForm()
{
    m_form = new TPrnDlg(this);
}

void TPrintDialogTool::CreateDevice()
{
    SetDevice(kernel::NewElement<TImageCanvasDevice>());
}

void TPrintDialogTool::BindBitmap()
{
    auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
    if (device && m_form)
        device->SetBitmap(&m_form->PreviewBitmap());
}

void TPrintDialogTool::CreateInterpret()
{
    auto* interpret = kernel::NewElement<TUniversalInterpret>();
    interpret->SetScript(CreateDefaultInterpretScript(false));
    SetInterpret(interpret);
}

void TPrintDialogTool::BindInterpretDevice()
{
    if (TInterpret* interpret = GetInterpret())
        interpret->SetDevice(GetDevice());
}

void TPrintDialogTool::ForgetForm()
{
    // The device must not go on drawing on the bitmap of a form that is going.
    if (auto* device = dynamic_cast<TBitmapDevice*>(GetDevice()))
        device->SetBitmap(nullptr);
    m_form = nullptr;
}

void TPrintDialogTool::Release()
{
    Quit();
    PostMsg(tm_EndTask, this);
}

// Only the message this tool posted to itself counts, and only while it has no owners; otherwise
// the tool lives on and the message stays unhandled.
void TPrintDialogTool::on_tm_EndTask(TMevraMessage*& msg, bool& handled)
{
    if (!msg || msg->GetSender() != this || GetOwnersCount() > 0)
        return;
    handled = true;
    kernel::Free(this);
}

// May run repeatedly: a second call finds m_form null. The links are cut before the form is
// deleted, because its destructor frees a tool it still holds. Hiding the form also ends a running
// exec(), so a DoIt waiting there goes on and returns.
void TPrintDialogTool::Quit()
{
    if (TPrnDlg* form = m_form.data())
    {
        form->ForgetTool();
        ForgetForm();
        // Later: the quit may come from one of the form's own events.
        form->hide();
        form->deleteLater();
    }
    FreePreview();
}

void TPrintDialogTool::FreePreview()
{
    TDesktop* preview = m_preview.Get();
    m_preview.Reset();
    m_pages.Reset();
    SetOutput(nullptr);
    // Has to be the base's version: this class's own SetInput ignores whatever is not a desktop,
    // null included, and the old preview would stay the Input.
    TInterfaceTool::SetInput(nullptr);
    if (preview)
        kernel::Free(preview);
}

// --- Form visibility and texts ---

bool TPrintDialogTool::GetFormVisible()
{
    return m_form && m_form->isVisible();
}

void TPrintDialogTool::SetFormVisible(bool visible)
{
    if (m_form)
        m_form->setVisible(visible);
}

void TPrintDialogTool::SetCaption(const std::string& caption)
{
    if (m_form)
        m_form->setWindowTitle(QString::fromStdString(caption));
}

void TPrintDialogTool::SetStartTime(platform::WallTime time)
{
    if (m_form)
        m_form->SetStartTime(time);
}

std::string TPrintDialogTool::PrinterName() const
{
    auto* device = dynamic_cast<TPrintDevice*>(m_printerDevice.Get());
    TPrinter* printer = device ? device->GetPrinter() : Printer();
    const std::string name = printer->GetQPrinter().printerName().toStdString();
    if (!name.empty())
        return name;
    // A print to a PDF file chosen in the system's print dialog has neither a printer nor a file of ours.
    return m_fileName.empty() ? printer->GetQPrinter().outputFileName().toStdString() : m_fileName;
}

// Paper 0.21 wide with an overlap of 0.11 leaves 0.10 and passes; when fitting, 0.22 is taken off
// and the answer is false. FitToPage divides by such a difference, hence strictly above 0.
bool TPrintDialogTool::OverlapLeavesPaper(double overlap, bool fitToPage) const
{
    const TDevice* device = m_printerDevice.Get();
    if (!device)
        return true;
    const double margin = fitToPage ? 2 * overlap : overlap;
    return device->GetRealWidth() - margin > 0 && device->GetRealHeight() - margin > 0;
}

// --- Layout and preview ---

TPrintPages* TPrintDialogTool::GetPages()
{
    // Made once and reused: a printer device or SinglePage set later reaches the layout only after
    // FreePages or a new Input.
    if (TPrintPages* pages = m_pages.Get())
        return pages;
    TDevice* printer = m_printerDevice.Get();
    if (!printer)
        return nullptr;
    auto* pages = kernel::NewElement<TPrintPages>();
    pages->SetSinglePage(m_singlePage);
    pages->SetDevice(printer);
    m_pages = pages;
    SetOutput(pages);
    return pages;
}

void TPrintDialogTool::FreePages()
{
    TPrintPages* pages = m_pages.Get();
    m_pages.Reset();
    SetOutput(nullptr);
    if (!pages)
        return;
    // A layout inside the preview is freed through it, so that the preview does not keep an
    // element that is gone.
    if (TDesktop* preview = m_preview.Get(); preview && preview->IndexOf(pages) >= 0)
        preview->FreeElement(pages);
    else
        kernel::Free(pages);
}

void TPrintDialogTool::SetInput(TElement* input)
{
    auto* desktop = dynamic_cast<TDesktop*>(input);
    if (!desktop)
        return;
    m_desktop = desktop;
    try
    {
        FreePreview();
        auto* preview = kernel::NewElement<TDesktop>();
        // Stored before anything is added: if a later step throws, the next FreePreview still
        // finds the half-built preview and frees it.
        m_preview = preview;
        TInterfaceTool::SetInput(preview);
        if (TPrintPages* pages = GetPages())
        {
            pages->SetArea(desktop);
            preview->AddAndUpdateRect(pages);
        }
        auto* frame = kernel::NewElement<TDrawRectangle>();
        frame->SetByDoubleRect({desktop->GetMinX(), desktop->GetMinY(), desktop->GetMaxX(), desktop->GetMaxY()});
        frame->SetBrushStyle(graphics::BrushStyle::bsClear);
        frame->SetPenStyle(graphics::PenStyle::psSolid);
        frame->SetPenColor(kFrameRed);
        frame->SetPenWidth(kFramePenWidth);
        preview->AddAndUpdateRect(frame);
    }
    catch (...)
    {
        // A preview that could not be completed shows less; the print itself does not depend on it.
        kernel::ProtocolCaughtError("Náhled tisku nelze dokončit", this);
    }
}

void TPrintDialogTool::PreviewChanged()
{
    if (TDesktop* preview = m_preview.Get())
        preview->ResetAndUpdate();
    // Goes through the form's queue, so the redraw runs after the current handler has returned.
    if (m_form)
        m_form->Post(tm_ReView);
}

void TPrintDialogTool::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    auto* preview = dynamic_cast<TRectEntity*>(GetInput());
    TDevice* device = GetDevice();
    if (!preview || !device || !m_form)
        return;
    // The page is set up first, since the colour and the projection below both work on GetPage().
    // The base then draws, and RefreshImage shows the result.
    device->SetupPage(nullptr);
    device->GetPage()->SetColor(kPreviewGrey);
    device->GetProjection()->ChangeProjectionByRect(
        {preview->GetMinX(), preview->GetMinY(), preview->GetMaxX(), preview->GetMaxY()}, device->GetPage());
    TInterfaceTool::on_tm_ReView(msg, handled);
    m_form->RefreshImage();
}

// --- Run ---

void TPrintDialogTool::DoIt()
{
    if (!GetInput() || !m_form)
        return;
    TInterfaceTool::DoIt();
    const std::string name = std::filesystem::path(m_fileName).filename().string();
    // The stored choice is passed to the printer by hand, because setChecked does not emit clicked
    // and so the button posts no message. The same holds for the centring below.
    const bool rasterLines = mapdoc::ReadRasterizeLines();
    m_form->b_RasterLines->setChecked(rasterLines);
    if (auto* printer = dynamic_cast<TPrintDevice*>(m_printerDevice.Get()))
        printer->SetThickLines(rasterLines);
    m_form->b_CenterPage->setChecked(true);
    if (TPrintPages* pages = GetPages())
        pages->SetCentered(true);
    if (TDesktop* preview = m_preview.Get())
        preview->ResetAndUpdate();
    m_form->g_Pages->setVisible(m_singlePage);
    m_form->SetSilent(m_silent);
    if (m_silent)
        m_form->DisablePrintControls();
    SetCaption("Příprava tisku: " + name);
    // A silent print skips the modal wait and goes straight on. After a cancel the form and
    // preview are gone but the tool remains, with GetForm null.
    if (!m_silent && m_form->exec() != QDialog::Accepted)
    {
        Quit();
        return;
    }
    if (!m_form)
        return; // the tool was told to quit while the dialog ran
    SetCaption("Tisk: " + name);
    // exec() has hidden the accepted dialog, so it is shown again, now without blocking. Start
    // comes last, since its timer closes the form at the first tick that finds the printer idle.
    m_form->show();
    m_form->Start();
}

// --- Messages ---

void TPrintDialogTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // Read before the base runs, which may clear msg or, at the end of the task, free the tool;
    // after that code no member may be touched.
    const int code = msg ? msg->GetMessage() : -1;
    TInterfaceTool::HandleMessage(msg, handled);
    if (!msg || code == tm_EndTask)
        return; // the tool may be gone
    if (code == tm_QuitTask)
        Quit();
    if (handled)
        return;
    switch (msg->GetMessage())
    {
    case kFitToPage:
        FitToPage();
        break;
    case kScaleChanged:
        ScaleChanged();
        break;
    case kOverlapChanged:
        OverlapChanged();
        break;
    case kCenterChanged:
        CenterChanged();
        break;
    case kRasterLinesChanged:
        RasterLinesChanged();
        break;
    default:
        return;
    }
    handled = true;
}

void TPrintDialogTool::FitToPage()
{
    TPrintPages* pages = GetPages();
    TDesktop* desktop = m_desktop.Get();
    TDevice* printer = m_printerDevice.Get();
    if (!m_form || !m_form->b_FitToPage->isChecked() || !pages || !desktop || !printer)
        return;
    // Example: a desktop 4 by 2 on paper 0.21 by 0.29 with overlap 0.005 leaves 0.20 by 0.28, so
    // kx is 20 and ky about 7.1. The larger is taken, since at 7.1 the width would not fit.
    const double overlap = pages->GetOverlap();
    const double paperWidth = printer->GetRealWidth() - 2 * overlap;
    const double paperHeight = printer->GetRealHeight() - 2 * overlap;
    if (!(paperWidth > 0) || !(paperHeight > 0))
        return;
    const double kx = (desktop->GetMaxX() - desktop->GetMinX()) / paperWidth;
    const double ky = (desktop->GetMaxY() - desktop->GetMinY()) / paperHeight;
    pages->SetPrintScale(std::max(kx, ky));
    m_form->ed_Scale->setText(QString::fromStdString(kernel::DoubleToStr(pages->GetPrintScale(), 0, 2)));
    PreviewChanged();
}

void TPrintDialogTool::ScaleChanged()
{
    // The text is parsed again although ScaleExit has checked it, because this runs later from the
    // queue and the edit may have changed. A typed scale ends the fit, so the button goes up.
    TPrintPages* pages = GetPages();
    double scale = 0;
    if (!m_form || !pages || !mapdoc::ReadScaleText(m_form->ed_Scale->text().toStdString(), scale))
        return;
    pages->SetPrintScale(scale);
    m_form->b_FitToPage->setChecked(false);
    PreviewChanged();
}

void TPrintDialogTool::OverlapChanged()
{
    // Tested with a single overlap, because the fit is switched off here and the scale is not
    // computed anew.
    TPrintPages* pages = GetPages();
    double overlap = 0;
    if (!m_form || !pages || !mapdoc::ReadOverlapText(m_form->ed_Overlap->text().toStdString(), overlap) ||
        !OverlapLeavesPaper(overlap, false))
        return;
    pages->SetOverlap(overlap);
    m_form->b_FitToPage->setChecked(false);
    PreviewChanged();
}

void TPrintDialogTool::CenterChanged()
{
    TPrintPages* pages = GetPages();
    if (!m_form || !pages)
        return;
    pages->SetCentered(m_form->b_CenterPage->isChecked());
    PreviewChanged();
}

void TPrintDialogTool::RasterLinesChanged()
{
    if (!m_form)
        return;
    // Stored at once, so that the next DoIt starts with this choice.
    const bool rasterLines = m_form->b_RasterLines->isChecked();
    mapdoc::WriteRasterizeLines(rasterLines);
    if (auto* printer = dynamic_cast<TPrintDevice*>(m_printerDevice.Get()))
        printer->SetThickLines(rasterLines);
}
