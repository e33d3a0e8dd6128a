#include "shell/ControlWidgets.h"

#include <QPainter>
#include <QToolButton>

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

void TMevraPanel::SetColor(int color)
{
    m_color = color;
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    setPalette(colours);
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
