#pragma once

#include <QApplication>

namespace platform_qt {

/**
 * The program's QApplication. It hands every exception that escapes an event handler (a posted element message
 * delivered through the queue bridge included) to platform::App().HandleException, and the loop goes on; it also
 * applies the application's hint settings to Qt's tool tips: no tool tip while hints are off, and each shown for
 * the hint hide pause.
 *
 * Qt sets the C locale's categories from the environment when it starts; the constructor puts LC_NUMERIC back
 * to "C" at once, so the script language and every printf-style formatting keep the decimal point.
 *
 * One per process, created by the program (or a test) before any widget; the platform application object
 * (QtApplication) maps the platform's settings onto it.
 */
class GuiApplication : public QApplication
{
public:
    GuiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void SetShowToolTips(bool show) { m_showToolTips = show; }
    bool GetShowToolTips() const { return m_showToolTips; }
    /// Milliseconds a tool tip stays; 0 or less lets Qt choose from the text's length.
    void SetToolTipDuration(int milliseconds) { m_toolTipDuration = milliseconds; }
    int GetToolTipDuration() const { return m_toolTipDuration; }
    /// Milliseconds before a tool tip shows (the style's wake-up delay).
    void SetToolTipDelay(int milliseconds);
    int GetToolTipDelay() const;

    /// The running GuiApplication; null when the QApplication is none.
    static GuiApplication* Instance();

private:
    /// Shows the widget's tool tip itself, so the hide pause applies; false when there is none to show.
    bool ShowToolTip(QObject* receiver, QEvent* event);

    bool m_showToolTips = true;
    int m_toolTipDuration = 2500;
};

} // namespace platform_qt
