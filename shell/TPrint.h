#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TDesktop;
class TInterpret;
class TMultiPageDesktop;
class TPrintDevice;
class TPrintDialogTool;

/**
 * The print command of a graphic window: prints what its Input (an interpret with a device) draws, on a printer
 * device with a job of its own (to FileName as PDF when that is set). A desktop among the interpret's Input's
 * children is printed over the pages the print dialog lays out; a multi-page desktop page by page, with one
 * layout for all pages (optionally only the pages listed in the dialog); anything else once, with the window's
 * centre and scale.
 *
 * Whatever happens, the interpret gets its device back, its output flag is cleared and it posts 18 to its owners.
 * A failure while printing aborts the job ("Problémy s tiskem: " and the failure's text), also for a page of a
 * multi-page desktop; a failure before it shows "Problémy s přípravou tisku: "; a file the job's end cannot write
 * (a full disk) "Tisk se nepodařil: " and why, and the file stays as it was. Each, and an interpret without a
 * device, set `Error` kPrintFailed. While the printer still prints, "Dosud se tiskne" is all that happens (`Error`
 * kPrintBusy). A job printed whole except for objects its drawing could not draw (each counted on the printer
 * device) is kept, but the print says it is incomplete in a box ("Tisk není úplný: …", `Error` kPrintIncomplete).
 * `ErrorText` keeps the text of that box until the next print, so that whoever started the print can
 * say why it failed without showing the box again.
 *
 * With PaperFromSheet the printer's paper is, for this print, the size of the desktop printed (of the first page
 * of a multi-page desktop), so that the sheet fills one page of its own size; the printer's paper comes back after.
 *
 * The dialog of a desktop print stays open after DoIt as the progress window and frees itself when the printer
 * has finished (GetDialog while it lives).
 */
class TPrint : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrint)

    static constexpr std::int32_t kPrintFailed = 1;
    static constexpr std::int32_t kPrintBusy = 2;
    /// The job was printed, but some object or part of one could not be drawn on it.
    static constexpr std::int32_t kPrintIncomplete = 3;

    void DoIt() override;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    bool GetSilent() const { return m_silent; }
    void SetSilent(bool silent) { m_silent = silent; }
    bool GetPaperFromSheet() const { return m_paperFromSheet; }
    void SetPaperFromSheet(bool paperFromSheet) { m_paperFromSheet = paperFromSheet; }
    /// The text of the box that told why the last print failed; empty after a print that answered 0.
    const std::string& GetErrorText() const { return m_errorText; }
    /// The print dialog of the last desktop print while it is open.
    TPrintDialogTool* GetDialog() const;

private:
    void PrintContent(TInterpret& interpret, TPrintDevice& printer);
    void PrintDesktop(TInterpret& interpret, TPrintDevice& printer, TDesktop& desktop);
    void PrintMultiPageDesktop(TInterpret& interpret, TPrintDevice& printer, TMultiPageDesktop& desktop);
    /// A print dialog for `desktop` on the printer device, run; null (and the job aborted) when it gave no layout.
    TPrintDialogTool* RunDialog(TPrintDevice& printer, TDesktop& desktop, bool singlePage);
    /// Sets Error and ErrorText and shows the text in a box.
    void Fail(std::int32_t error, const std::string& text);
    /// Closes the dialog of a job that has ended (the form shows its end and frees its tool).
    void CloseEndedDialog();

    std::string m_fileName;
    bool m_silent = false;
    bool m_paperFromSheet = false;
    std::string m_errorText;
    kernel::Ref<TPrintDialogTool> m_dialog;
};
