#pragma once

#include "panel/PanelSettings.h"
#include "panel/VersionCheck.h"

#include <QPoint>
#include <QWidget>

#include <string>
#include <thread>
#include <vector>

class QFrame;
class QLabel;
class QTimer;

/**
 * The info panel's window: a frameless, stay-on-top picture of 503 × 416 with rounded corners, showing the name,
 * maker, version, description and copyright of the program file named by the first argument. A second after it
 * is shown it checks for a newer version off the window's thread (the result comes back through the event loop)
 * and offers the page with the details; then "Zavřít" appears, and with fewer than two arguments the window
 * closes itself four seconds later. It is dragged by any point but "Zavřít" and the web address, shows the
 * version data of files dropped on it, and Escape closes it. Without arguments it only shows, "Zavřít" visible.
 *
 * Child widgets carry the form's control names (FileName, Company, l_newversion, l_Close, l_www, Timer1...).
 */
class TForm1 : public QWidget
{
public:
    /// `arguments`: the command line after the program's name; `backgroundFile`: the JPEG picture (a missing or
    /// broken one leaves a plain background).
    TForm1(std::vector<std::string> arguments, panel::PanelSettings settings, const std::string& backgroundFile,
           QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    /// Shows the version data of the file; a file without them leaves the labels empty.
    void ZobrazInfoOSouboru(const std::string& path);
    /// Shows "Zavřít"; with fewer than two arguments the closing countdown starts.
    void UkazZavrit();
    /// The closing countdown ran out: the window closes (and with it the program).
    void Timer1Timer();
    /// A second after showing: the version check starts.
    void Timer2Timer();
    /// Waits until a running version check ends and hands its result to the window at once (for callers that
    /// cannot return to the event loop first, the tests among them).
    void WaitForCheck();
    /// Whether a press at this point of the window starts dragging it: anywhere but strictly inside "Zavřít" or
    /// the web address.
    bool StartsDrag(QPoint point) const;

    static constexpr int kWidth = 503;
    static constexpr int kHeight = 416;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const std::string& backgroundFile);
    void CheckFinished(panel::VersionCheck result, const std::string& version, const std::string& url);
    void PlaceWebAddress();

    std::vector<std::string> m_arguments;
    panel::PanelSettings m_settings;
    QLabel* m_image = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_company = nullptr;
    QLabel* m_fileVersion = nullptr;
    QLabel* m_fileDescription = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_newVersion = nullptr;
    QFrame* m_bevel = nullptr;
    QLabel* m_close = nullptr;
    QLabel* m_www = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    bool m_shown = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
    std::thread m_check;
};
