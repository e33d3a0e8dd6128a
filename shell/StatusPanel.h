#pragma once

#include <QFrame>
#include <QString>

/**
 * A panel of a window's status bar: it asks for its own width, yet gives way down to a few characters when the
 * window is narrower, and then shows its text cut with an ellipsis (the whole text in its hint). A status text
 * must never make a window wider than the screen it is on.
 */
class StatusPanel : public QFrame
{
public:
    StatusPanel(int preferredWidth, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The hint shows the whole text only while the panel cuts it.
    void UpdateHint();
    QString Shown() const;

    QString m_text;
    int m_preferredWidth;
};
