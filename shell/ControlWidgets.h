#pragma once

#include <QFrame>
#include <QToolBar>

#include <cstdint>

/// Fills a control's background with a platform colour 0x00BBGGRR.
void SetBackgroundColor(QWidget* widget, int color);
/// A control's background colour as 0x00BBGGRR.
int GetBackgroundColor(const QWidget* widget);

/// Gives a control a new parent (which owns it from then on); it keeps showing unless a script hid it.
void MoveIntoParent(QWidget* widget, QWidget* parent);

/**
 * The small widgets the control tools wrap. Each publishes the platform's property names as Qt properties, so a
 * script reaches them by name through its tool ("@Caption"). Colours are the platform's 0x00BBGGRR.
 */
class TMevraPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)

public:
    explicit TMevraPanel(QWidget* parent = nullptr);

    QString GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption);
    int GetColor() const { return GetBackgroundColor(this); }
    void SetColor(int color) { SetBackgroundColor(this, color); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

/** A tool bar of a window's tool group: its buttons are the group's actions. */
class TMevraToolBar : public QToolBar
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(bool ShowCaptions READ GetShowCaptions WRITE SetShowCaptions)
    Q_PROPERTY(bool Wrapable READ GetWrapable WRITE SetWrapable)
    Q_PROPERTY(int ButtonWidth READ GetButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(int ButtonHeight READ GetButtonHeight WRITE SetButtonHeight)

public:
    explicit TMevraToolBar(QWidget* parent = nullptr);

    bool GetFlat() const { return m_flat; }
    void SetFlat(bool flat);
    bool GetShowCaptions() const { return toolButtonStyle() == Qt::ToolButtonTextUnderIcon; }
    void SetShowCaptions(bool show);
    bool GetWrapable() const { return m_wrapable; }
    void SetWrapable(bool wrapable) { m_wrapable = wrapable; }
    int GetButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int width);
    int GetButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int height);

private:
    void ApplyButtonSize();

    bool m_flat = false;
    bool m_wrapable = true;
    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
};
