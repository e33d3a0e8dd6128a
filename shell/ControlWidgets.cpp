#include "shell/ControlWidgets.h"

#include "device/QtDrawing.h"

#include <QPainter>
#include <QToolButton>

void SetBackgroundColor(QWidget* widget, int color)
{
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, device::ToQColor(color));
    widget->setPalette(colours);
}

int GetBackgroundColor(const QWidget* widget)
{
    return static_cast<int>(device::FromQRgb(widget->palette().color(QPalette::Window).rgb()));
}

void MoveIntoParent(QWidget* widget, QWidget* parent)
{
    const bool hidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    widget->setParent(parent);
    if (!hidden)
        widget->show();
}

TMevraPanel::TMevraPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel"));
    setFrameShape(QFrame::StyledPanel);
}

void TMevraPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TMevraPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

TMevraToolBar::TMevraToolBar(QWidget* parent) : QToolBar(parent)
{
    // A bar floats as a window of its own, which the window system activates only when it is clicked: its buttons'
    // hints show under the mouse at once all the same, as a forester meeting the bar first expects.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ApplyButtonSize();
}

void TMevraToolBar::SetFlat(bool flat)
{
    m_flat = flat;
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setAutoRaise(flat);
}

void TMevraToolBar::SetShowCaptions(bool show)
{
    setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TMevraToolBar::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    ApplyButtonSize();
}

void TMevraToolBar::SetButtonHeight(int height)
{
    m_buttonHeight = height;
    ApplyButtonSize();
}

void TMevraToolBar::ApplyButtonSize()
{
    // The button's frame takes about 7 pixels around its image.
    setIconSize(QSize(std::max(1, m_buttonWidth - 7), std::max(1, m_buttonHeight - 6)));
}
