#pragma once

#include "device/Bitmap.h"
#include "kernel/Ref.h"
#include "platform/Clock.h"

#include <QDialog>

#include <memory>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TPrintDialogTool;

namespace platform {
class Timer;
}

/**
 * The print dialog's window "Tiskový dialog": the print scale and overlap, the buttons that fit the desktop to the
 * page, centre the pages and rasterise lines, the preview of the page grid (Image, drawn by its tool on the form's
 * bitmap), the choice of pages of a multi-page desktop, and the start and elapsed time of the print.
 *
 * It first runs modally; confirmed (OKBtn, "Tisk") it stays open as the modeless progress window, whose timer
 * closes it once the printer no longer prints. Closing it then tells the end of the print in a message box (not
 * when silent, nor while the printer still prints), frees its tool and lets the form go.
 *
 * The form talks to its tool through messages delivered from the event loop (198 fit to page, 199 scale, 200
 * overlap, 201 centre, 202 raster lines, 34 redraw of the preview): a message still on its way when the tool or
 * the form goes is dropped, never delivered to a freed tool.
 */
class TPrnDlg : public QDialog
{
public:
    explicit TPrnDlg(TPrintDialogTool* tool);
    ~TPrnDlg() override;

    // --- Controls, named as the form names them ---
    QLineEdit* ed_Scale = nullptr;
    QLineEdit* ed_Overlap = nullptr;
    QToolButton* b_FitToPage = nullptr;
    QToolButton* b_CutMark = nullptr;
    QToolButton* b_CenterPage = nullptr;
    QToolButton* b_RasterLines = nullptr;
    QLabel* lbTime = nullptr;
    QLabel* lbStart = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* Image = nullptr;
    QGroupBox* g_Pages = nullptr;
    QLineEdit* ed_Pages = nullptr;
    QRadioButton* r_AllPages = nullptr;
    QRadioButton* r_Pages = nullptr;

    /// The preview bitmap, as large as Image.
    device::Bitmap& PreviewBitmap() { return m_bitmap; }
    /// Repaints Image from the bitmap.
    void RefreshImage();
    /// Delivers the message of `code` to the tool from the event loop, once the current handler has returned.
    void Post(int code);

    bool GetSilent() const { return m_silent; }
    void SetSilent(bool silent) { m_silent = silent; }
    bool GetStarted() const { return m_started; }
    /// Marks the print as begun and starts the timer.
    void Start();
    void SetStartTime(platform::WallTime time);
    /// Disables the controls that change the print: the tool prints as it stands.
    void DisablePrintControls();
    /// Forgets the tool (it is going and frees the form itself).
    void ForgetTool() { m_tool.Reset(); }

    // --- Events ---
    /// The scale field left: a text that is no number keeps the focus there; any other posts 199. Answers
    /// whether the text was taken.
    bool ScaleExit();
    /// The overlap field left: a whole number of millimetres that leaves paper to print on posts 200; any other
    /// text keeps the focus there. Answers whether the text was taken.
    bool OverlapExit();
    /// The progress timer: the elapsed time while the printer prints, else the timer stops and the form closes.
    void TimerTick();
    bool TimerRunning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OkClicked();
    void CancelClicked();
    void PagesChoiceClicked();
    void StopTimer();
    std::string Elapsed() const;

    kernel::Ref<TPrintDialogTool> m_tool;
    device::Bitmap m_bitmap;
    std::unique_ptr<platform::Timer> m_timer;
    platform::WallTime m_startTime{};
    bool m_silent = false;
    bool m_started = false;
    bool m_closing = false;
};
