#pragma once

#include "devices/tools/DeviceDrawing.h"
#include "devices/tools/GpsSource.h"
#include "shell/TMevraFrame.h"

#include <memory>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

/// The GPS strip: the tool button "GPS", the status panel, the status label and the button "+".
class TGPSManager_Frame : public TMevra_Frame
{
public:
    explicit TGPSManager_Frame(QWidget* parent = nullptr);
    void SetTool(TDeviceTool* tool) override;

    void SetPanelColor(std::int32_t color);
    std::int32_t PanelColor() const;
    void SetLabel(const std::string& text);
    std::string Label() const;

    QToolButton* Button() const { return m_button; }
    QPushButton* SendButton() const { return m_send; }
    QFrame* Panel() const { return m_panel; }

private:
    QToolButton* m_button;
    QFrame* m_panel;
    QLabel* m_label;
    QPushButton* m_send;
};

/**
 * The GPS receiver in a graphic window. While running it shows the source's state in its panel (red waiting,
 * yellow receiving valid data, lime with a position) and label (the port, the satellites used for the fix, the
 * position), converts each fix from WGS84 to the map's S-JTSK coordinates, keeps a cross-hair on the map at it, and
 * on "+" posts the position to each owner as an external-device event (message 80, action 1), as a tablet button
 * does. A fix outside the conversion's domain is shown in the label but not used: the map point, the cross-hair and
 * what "+" sends stay as they were.
 */
class TGPSManagerFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TGPSManagerFrame)

    TGPSManagerFrame();

    void Destroy() override;
    void CreateFrame() override;
    void RegisterCursors() override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;

    TGPSManager_Frame* Strip() const;
    bool GetHasFix() const { return m_hasFix; }
    double PointX() const { return m_x; }
    double PointY() const { return m_y; }
    const devices::tools::drawing::CrossHair& CrossHair() const { return m_crossHair; }

    // --- What the source reports ---
    void StatusChanged(const devices::tools::GpsStatus& status);
    void SatellitesChanged(const std::vector<devices::GpsSatellite>& satellites);
    void FixArrived(const devices::GpsFix& fix);

    // --- Published accessors ---
    bool GetRunning() const { return m_source != nullptr; }
    void SetRunning(bool running);
    void SetAction_Run(bool);
    void SetAction_Settings(bool) {}
    void SetSendPoint(bool);
    const std::string& GetGpsSource() const { return m_settings.source; }
    void SetGpsSource(const std::string& source) { m_settings.source = source; }
    const std::string& GetGpsPort() const { return m_settings.port; }
    void SetGpsPort(const std::string& port) { m_settings.port = port; }
    std::uint32_t GetGpsBaudRate() const { return m_settings.baudRate; }
    void SetGpsBaudRate(std::uint32_t rate) { m_settings.baudRate = rate; }
    const std::string& GetGpsdHost() const { return m_settings.gpsdHost; }
    void SetGpsdHost(const std::string& host) { m_settings.gpsdHost = host; }
    const std::string& GetGpsdPort() const { return m_settings.gpsdPort; }
    void SetGpsdPort(const std::string& port) { m_settings.gpsdPort = port; }

protected:
    ~TGPSManagerFrame() override;

private:
    devices::tools::GpsSettings m_settings;
    std::unique_ptr<devices::tools::GpsSource> m_source;
    /// A source stopped from inside one of its own reports lives until that report has returned.
    std::unique_ptr<devices::tools::GpsSource> m_retired;
    bool m_hasFix = false;
    double m_x = 0;
    double m_y = 0;
    devices::tools::drawing::CrossHair m_crossHair{10};
};
