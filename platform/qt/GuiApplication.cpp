/*
 * Passes the application's events through one override that turns escaping exceptions into calls
 * of the platform's handler and shows tool tips itself. The delay before a tip lives in a proxy
 * style installed by the constructor, while the on/off switch and the display time are members of
 * the application.
 */
#include "platform/qt/GuiApplication.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Services.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

#include <clocale>

namespace platform_qt {

namespace {

/// The application style with the hint pause as the tool tips' wake-up delay.
class HintPauseStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return m_wakeUpDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int m_wakeUpDelay = 500;
};

// Null once some other style has replaced the one set by the constructor; setting the delay then
// does nothing and reading it gives 0.
HintPauseStyle* HintStyle()
{
    return dynamic_cast<HintPauseStyle*>(QApplication::style());
}

} // namespace

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    std::setlocale(LC_NUMERIC, "C");
    // The application takes the style over and frees it.
    setStyle(new HintPauseStyle());
}

GuiApplication* GuiApplication::Instance()
{
    return dynamic_cast<GuiApplication*>(QCoreApplication::instance());
}

void GuiApplication::SetToolTipDelay(int milliseconds)
{
    // A negative delay is stored as 0.
    if (HintPauseStyle* style = HintStyle())
        style->m_wakeUpDelay = std::max(0, milliseconds);
}

int GuiApplication::GetToolTipDelay() const
{
    const HintPauseStyle* style = HintStyle();
    return style ? style->m_wakeUpDelay : 0;
}

bool GuiApplication::notify(QObject* receiver, QEvent* event)
{
    try
    {
        // Tool tip events also reach objects that are not widgets; those take the normal way, as
        // ShowToolTip casts its receiver to a widget.
        if (event->type() == QEvent::ToolTip && receiver->isWidgetType())
            return ShowToolTip(receiver, event);
        return QApplication::notify(receiver, event);
    }
    catch (const std::exception& exception)
    {
        platform::App().HandleException(exception);
    }
    catch (...)
    {
        // Only our own code throws through Qt's frames; whatever it is, the loop must go on.
        platform::App().HandleException(platform::Exception("Neznámá chyba"));
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}

bool GuiApplication::ShowToolTip(QObject* receiver, QEvent* event)
{
    // With hints off, a tip still on screen is closed and the event stops here, so the widget
    // never sees it.
    if (!m_showToolTips)
    {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    auto* widget = static_cast<QWidget*>(receiver);
    // A widget without a text of its own may still answer the event itself, so it gets the event.
    // A duration of 0 or less also leaves the display to Qt.
    if (widget->toolTip().isEmpty() || m_toolTipDuration <= 0)
        return QApplication::notify(receiver, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), m_toolTipDuration);
    return true;
}

} // namespace platform_qt
