/*
 * Builds labels in one common style and moves a monitor's panel into the status bar of its window.
 * DockInWindow acts once: later calls find the panel already has a parent and return.
 */
#include "editing/MonitorWidgets.h"

#include "shell/TExtendedFormTool.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraFrame.h"

#include <QLabel>
#include <QStatusBar>

namespace editing {

QFont MonitorFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QLabel* NewMonitorLabel(QWidget* parent, const char* name, int x, int y, int width, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(MonitorFont());
    label->move(x, y);
    if (width > 0)
        label->resize(width, label->sizeHint().height());
    else
        label->adjustSize();
    return label;
}

void DockInWindow(TMevraFrame& monitor)
{
    QWidget* frame = monitor.GetFrame();
    if (!frame || frame->parentWidget())
        return;
    auto* window = monitor.FindClassInOwners<TExtendedFormTool>();
    // The panel stays without a parent here, so the next call tries again.
    if (!window)
        return;
    if (!monitor.GetDevice())
        monitor.SetDevice(window->GetDevice());
    TExtendedMevra_Form* form = window->GetExtendedForm();
    if (QStatusBar* bar = form ? form->GetStatusBarControl() : nullptr)
    {
        // Fixed before the bar's layout takes over, which could otherwise stretch or shrink the
        // panel.
        frame->setFixedSize(frame->size());
        bar->addPermanentWidget(frame);
        frame->show();
    }
}

} // namespace editing
