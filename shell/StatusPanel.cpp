/*
 * Keeps the full text and cuts it to the current width on demand; painting and the tooltip both
 * use that same cut, so they agree.
 */
#include "shell/StatusPanel.h"

#include <QPainter>

#include <algorithm>

namespace {

/// Room for a few characters and the ellipsis: enough to see that the panel holds something.
constexpr int kFewCharacters = 4;
constexpr int kTextMargin = 2;

} // namespace

StatusPanel::StatusPanel(int preferredWidth, QWidget* parent) : QFrame(parent), m_preferredWidth(preferredWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    UpdateHint();
    update();
}

QSize StatusPanel::sizeHint() const
{
    return {m_preferredWidth, fontMetrics().height() + 2 * kTextMargin};
}

QSize StatusPanel::minimumSizeHint() const
{
    const int few = fontMetrics().horizontalAdvance(QLatin1Char('M')) * kFewCharacters;
    // The smaller value wins, so the minimum never exceeds the preferred width: with an M 10
    // pixels wide, 4 * 10 + 2 * 2 = 44, but a panel preferring 30 stays at 30.
    return {std::min(m_preferredWidth, few + 2 * kTextMargin), fontMetrics().height() + 2 * kTextMargin};
}

QString StatusPanel::Shown() const
{
    // The margins taken off here must match those in paintEvent.
    return fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width() - 2 * kTextMargin);
}

void StatusPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     Shown());
}

void StatusPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdateHint();
}

void StatusPanel::UpdateHint()
{
    // Eliding returns a fitting text unchanged, so equality means nothing was cut.
    setToolTip(Shown() == m_text ? QString() : m_text);
}
