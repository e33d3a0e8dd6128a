#pragma once

#include "shell/TMevraFrame.h"

#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

/**
 * The coordinate monitor's panel, 181 × 18 pixels: captions Label1 and Label2, values l_X and l_Y. A click on a
 * caption switches between map and WGS84 coordinates; a click on a value switches the S-JTSK order (or, in WGS84,
 * seconds instead of decimal minutes).
 */
class TCoordMonitor_Frame : public TMevra_Frame
{
public:
    explicit TCoordMonitor_Frame(QWidget* parent = nullptr);

    /// Toggles the WGS84 mode and sets the captions.
    void Label1Click();
    /// Toggles the alternative mode and sets the captions.
    void l_XClick();
    void SetCaptions();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* l_X = nullptr;
    QLabel* l_Y = nullptr;
    bool wgs84Mode = false;
    bool alternativeMode = false;
};

/** Shows the position under the mouse in the window's model, S-JTSK or WGS84 coordinates. */
class TCoordMonitorFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TCoordMonitorFrame)

    void CreateFrame() override;
    /// Docks in the window first. A changed view (56: a wheel step, a zoom) moves the map under a mouse that
    /// stays: the read-out shows the position now under it.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;

    TCoordMonitor_Frame* GetMonitorFrame() const;

    double GetRY() const { return m_rY; }
    void SetRY(double value) { m_rY = value; }
    double GetRX() const { return m_rX; }
    void SetRX(double value) { m_rX = value; }
    std::int32_t GetIX() const { return m_iX; }
    void SetIX(std::int32_t value) { m_iX = value; }
    std::int32_t GetIY() const { return m_iY; }
    void SetIY(std::int32_t value) { m_iY = value; }

private:
    void ShowPosition(TMevraMessage* msg);
    /// The model position of the window's pixel (x, y) in the read-out.
    void ShowPixel(std::int32_t x, std::int32_t y);

    double m_rY = 0;
    double m_rX = 0;
    std::int32_t m_iX = 0;
    std::int32_t m_iY = 0;
    /// The mouse has been over the map: a changed view shows the new position under it.
    bool m_pointed = false;
};

/** The scale monitor's panel, 230 × 21 pixels: the scale and the nominal scale, each with a confirm button. */
class TScaleMonitor_Frame : public TMevra_Frame
{
public:
    explicit TScaleMonitor_Frame(QWidget* parent = nullptr);

    /// The scale of ed_Scale written to the projection; the window redraws.
    void BitBtn1Click();
    /// The nominal scale of ed_VirtualScale written to the projection; the window redraws.
    void BitBtn2Click();

    QComboBox* ed_Scale = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* ed_VirtualScale = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void ApplyScale(const char* property, const QComboBox* box);
    /// Enter in the box and a pick from its list run `apply`.
    void ApplyOnEnterAndPick(QComboBox* box, const std::function<void()>& apply);
};

/** Shows and sets the view's scale denominator and its nominal scale. */
class TScaleMonitorFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TScaleMonitorFrame)

    void CreateFrame() override;
    /// Docks in the window first. A changed view (56: a wheel step, a zoom) moves the map under a mouse that
    /// stays: the read-out shows the position now under it.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Both boxes show the projection's values; nothing without a device.
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;

    TScaleMonitor_Frame* GetMonitorFrame() const;
};
