#include "shell/TPrint.h"

#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/TPrinter.h"
#include "kernel/ErrorSentence.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "mapdoc/output/PrintDialogText.h"
#include "mapdoc/output/PrinterSession.h"
#include "mapdoc/output/SheetPaper.h"
#include "mapdoc/output/TPrintPages.h"
#include "outside/interpret/TInterpret.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TPrintDialogTool.h"
#include "shell/TPrnDlg.h"

#include <QLineEdit>
#include <QRadioButton>

#include <exception>
#include <optional>
#include <set>
#include <vector>

QUORDA_DEFINE_ELEMENT_CLASS(TPrint, TTool);

namespace {

std::string PageCaption(int page, int count)
{
    return "Tisk strany č. " + std::to_string(page) + " (" + std::to_string(count) + ")";
}

void CenterOn(TPrintDevice& printer, const TDoubleCoord& center, double scale)
{
    printer.GetProjection()->ChangeProjection(center, scale, printer.GetPage());
}

/// Gives the interpret its Input back when a multi-page print ends, however it ends.
class InputGuard
{
public:
    explicit InputGuard(TInterpret& interpret) : m_interpret(&interpret), m_input(interpret.GetInput()) {}
    ~InputGuard()
    {
        if (TInterpret* interpret = m_interpret.Get())
            interpret->SetInput(m_input.Get());
    }
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

private:
    kernel::Ref<TInterpret> m_interpret;
    kernel::Ref<TElement> m_input;
};

} // namespace

TPrintDialogTool* TPrint::GetDialog() const
{
    return m_dialog.Get();
}

void TPrint::DoIt()
{
    TTool::DoIt();
    SetError(0);
    m_errorText.clear();
    auto* interpret = dynamic_cast<TInterpret*>(GetInput());
    if (!interpret)
        return;
    if (!interpret->GetDevice())
    {
        Fail(kPrintFailed, "Není nastaveno zařízení interpretru");
        return;
    }
    TPrinter* printer = Printer();
    if (printer->GetPrinting())
    {
        SetError(kPrintBusy);
        m_errorText = "Dosud se tiskne";
        platform::Notify().ShowInformation(m_errorText);
        return;
    }
    // Declared before the session: the paper goes back only after the session has ended the job.
    std::optional<mapdoc::SheetPaper> paper;
    if (m_paperFromSheet)
        if (const TDesktop* sheet = mapdoc::PrintedSheet(interpret->GetInput()))
            paper.emplace(*printer, sheet->GetWidth(), sheet->GetHeight());
    mapdoc::PrinterSession session(*interpret);
    try
    {
        printer->SetOutputFile(m_fileName);
        printer->SetTitle(mapdoc::PrintTitle(interpret->GetInput()));
        session.Attach(kernel::NewElement<TPrintDevice>());
    }
    catch (const std::exception& error)
    {
        session.Finish();
        Fail(kPrintFailed, std::string("Problémy s přípravou tisku: ") + kernel::SayError(error));
        return;
    }
    std::int32_t undrawn = 0;
    try
    {
        PrintContent(*interpret, *session.Printer());
        undrawn = session.Printer()->GetUndrawnCount();
    }
    catch (const std::exception& error)
    {
        if (printer->GetPrinting())
            printer->Abort();
        // The job is aborted, so nothing or only part of it was printed: the print answers an error.
        Fail(kPrintFailed, std::string("Problémy s tiskem: ") + kernel::SayError(error));
    }
    bool printed = printer->GetPrinting();
    // Ending the job writes the file: a disk that cannot take it is the print's failure, said like any other, so
    // whoever waits for the print's end hears of it. The job is ended here rather than by freeing the print device,
    // which could not be freed whole past a failure.
    try
    {
        if (printed)
            printer->EndDoc();
        session.Finish();
    }
    catch (const std::exception& error)
    {
        printed = false;
        if (GetError() == 0)
            Fail(kPrintFailed, "Tisk se nepodařil: " + kernel::SayError(error));
    }
    // The sheet went out without what could not be drawn (the drawing only beeped then): it is kept, as the rest of
    // it is right, but it must not pass for a whole print.
    if (undrawn > 0 && printed && GetError() == 0)
        Fail(kPrintIncomplete, "Tisk není úplný: " + std::to_string(undrawn) +
                                   " objektů nebo jejich částí se nepodařilo vykreslit, na výtisku chybí.");
    CloseEndedDialog();
}

void TPrint::Fail(std::int32_t error, const std::string& text)
{
    SetError(error);
    m_errorText = text;
    platform::Notify().ShowError(text);
}

void TPrint::CloseEndedDialog()
{
    // The job has ended here, so the dialog need not wait for its progress timer to notice: a script that prints
    // and quits at once would otherwise leave the dialog open and its tool never freed.
    if (TPrintDialogTool* dialog = m_dialog.Get())
        if (TPrnDlg* form = dialog->GetForm(); form && form->GetStarted())
            form->TimerTick();
}

void TPrint::PrintContent(TInterpret& interpret, TPrintDevice& printer)
{
    auto* entity = dynamic_cast<TEntity*>(interpret.GetInput());
    if (auto* desktop = entity ? dynamic_cast<TDesktop*>(entity->FindElementClass(TDesktop::StaticClass())) : nullptr)
        PrintDesktop(interpret, printer, *desktop);
    else if (auto* pages =
                 entity ? dynamic_cast<TMultiPageDesktop*>(entity->FindElementClass(TMultiPageDesktop::StaticClass()))
                        : nullptr)
        PrintMultiPageDesktop(interpret, printer, *pages);
    else
        mapdoc::DrawOnce(interpret);
}

TPrintDialogTool* TPrint::RunDialog(TPrintDevice& printer, TDesktop& desktop, bool singlePage)
{
    auto* dialog = kernel::NewElement<TPrintDialogTool>();
    m_dialog = dialog;
    dialog->SetSinglePage(singlePage);
    dialog->SetPrinterDevice(&printer);
    dialog->SetInput(&desktop);
    dialog->SetSilent(m_silent);
    dialog->SetFileName(m_fileName);
    dialog->DoIt();
    if (dynamic_cast<TPrintPages*>(dialog->GetOutput()))
        return dialog;
    // Cancelled: nothing is printed and the job leaves nothing behind.
    m_dialog.Reset();
    dialog->Release();
    printer.GetPrinter()->Abort();
    return nullptr;
}

void TPrint::PrintDesktop(TInterpret& interpret, TPrintDevice& printer, TDesktop& desktop)
{
    TPrintDialogTool* dialog = RunDialog(printer, desktop, false);
    if (!dialog)
        return;
    auto* layout = dynamic_cast<TPrintPages*>(dialog->GetOutput());
    // The pages are taken now: the user may close the progress window, and the layout with it, while printing.
    const double scale = layout->GetPrintScale();
    std::vector<TDoubleCoord> centers;
    for (int i = 0; i < layout->PageCount(); ++i)
        centers.push_back({layout->Page(i)->GetCenterX(), layout->Page(i)->GetCenterY()});
    dialog->SetStartTime(platform::CurrentClock().Now());
    const int count = static_cast<int>(centers.size());
    for (int i = 0; i < count; ++i)
    {
        if (count >= 2 && m_dialog.Get())
            m_dialog.Get()->SetCaption(PageCaption(printer.GetPrinter()->GetPageNumber(), count));
        CenterOn(printer, centers[static_cast<std::size_t>(i)], scale);
        mapdoc::DrawOnce(interpret);
        if (i < count - 1)
            printer.GetPrinter()->NewPage();
    }
    if (TPrintDialogTool* still = m_dialog.Get())
        still->FreePages();
}

void TPrint::PrintMultiPageDesktop(TInterpret& interpret, TPrintDevice& printer, TMultiPageDesktop& desktop)
{
    TDesktop* first = desktop.Page(1);
    if (!first)
    {
        printer.GetPrinter()->Abort(); // no page to print
        return;
    }
    TPrintDialogTool* dialog = RunDialog(printer, *first, true);
    if (!dialog)
        return;
    std::optional<std::set<int>> only;
    if (TPrnDlg* form = dialog->GetForm(); form && form->r_Pages->isChecked())
        only = mapdoc::ReadPageList(form->ed_Pages->text().toStdString());
    auto* layout = dynamic_cast<TPrintPages*>(dialog->GetOutput());
    const double scale = layout->GetPrintScale();
    const TDoubleCoord offset{layout->Page(0) ? layout->Page(0)->GetCenterX() - first->GetCenterX() : 0.0,
                              layout->Page(0) ? layout->Page(0)->GetCenterY() - first->GetCenterY() : 0.0};
    dialog->SetStartTime(platform::CurrentClock().Now());
    InputGuard input(interpret);
    const int count = desktop.PageCount();
    int printed = 0;
    for (int number = 1; number <= count; ++number)
    {
        TDesktop* page = desktop.Page(number);
        if (!page)
            continue;
        desktop.SetActualPage(page);
        if (only && !only->count(number))
            continue;
        // A new sheet before each page but the first printed, so a list of pages leaves no empty sheet behind.
        if (printed > 0)
            printer.GetPrinter()->NewPage();
        CenterOn(printer, {page->GetCenterX() + offset.X, page->GetCenterY() + offset.Y}, scale);
        if (TPrintDialogTool* still = m_dialog.Get())
            still->SetCaption(PageCaption(number, count));
        interpret.SetInput(page);
        mapdoc::DrawOnce(interpret);
        ++printed;
    }
    if (TPrintDialogTool* still = m_dialog.Get())
        still->FreePages();
}
