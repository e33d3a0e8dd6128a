#pragma once

#include "devices/tools/DeviceDrawing.h"
#include "devices/tools/TTabletDialogs.h"
#include "kernel/Ref.h"
#include "shell/TMevraFrame.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class QAction;
class QFrame;
class QToolButton;
class TTablet;
class TTransformationTable;
class TTransformation_Afinni2D;

/// The manager's strip: the tool button "Tablet" with its menu of actions and the status panel.
class TTabletManager_Frame : public TMevra_Frame
{
public:
    explicit TTabletManager_Frame(QWidget* parent = nullptr);
    void SetTool(TDeviceTool* tool) override;

    /// The tablet was switched on (true) or off: actions, check mark and panel colour follow.
    void ShowRunning(bool running);

    QToolButton* Button() const { return m_button; }
    QAction* RunAction() const { return m_run; }
    QAction* SettingsAction() const { return m_settings; }
    QAction* TransformAction() const { return m_transform; }
    QAction* ShowPointsAction() const { return m_showPoints; }
    QFrame* StatusPanel() const { return m_status; }

private:
    QToolButton* m_button;
    QAction* m_run;
    QAction* m_settings;
    QAction* m_transform;
    QAction* m_showPoints;
    QFrame* m_status;
};

/**
 * The digitizer tablet in a graphic window. In working mode every tablet position goes through the affine
 * transformation fitted to the identical points into map coordinates; a cross-hair follows it, and a press of
 * button 1 to 4 is posted to each owner of the tool as an external-device event (message 80) with the action code
 * configured for that button (1 take a point, 2 drop a point, 3 drop the line, 4 end the line). A table that cannot
 * be fitted leaves working mode deaf.
 *
 * In capture mode the operator builds the table of identical points: a left click on the map gives a point's
 * target (map) coordinates, then a press of a button whose action is 1 gives its source (tablet) coordinates; a
 * right click opens the table. The table is kept in "TrTable.ott" in the user's configuration folder (the
 * program's folder is not writable).
 *
 * The tablet, the transformation and, held by the transformation, the table are children of the tool, created on
 * first use.
 */
class TTabletManagerFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TTabletManagerFrame)

    /// The capture steps: what the operator gives next.
    enum CaptureStep : std::int32_t
    {
        kNoStep = 0,
        kTargetByMouse = 1,
        kSourceByTablet = 2,
    };

    void Create() override;
    void Destroy() override;
    void CreateFrame() override;
    void RegisterCursors() override;
    /// The base activation, then the status text of the capture step to the owners.
    void Activate() override;
    void FlashEnd() override;
    void on_tm_ReView(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;

    /// What the tablet reports: its button, whether that changed, and the position in tablet units.
    void TabletEvent(std::int32_t button, bool buttonChanged, double x, double y);

    /// The tablet, the transformation and the table, each made on first use.
    TTablet* Tablet();
    TTransformation_Afinni2D* Transformation();
    TTransformationTable* Table();
    /// Reads "TrTable.ott" into a new table of the transformation, which fits it. A file that cannot be read or
    /// holds no table gives an empty table and one protocol line.
    void LoadTable();
    /// Writes the table to "TrTable.ott".
    void SaveTable();
    /// Draws every identical point with its number at its map position.
    void ShowPoints();
    /// The path of the identical-point table.
    static std::string TableFile();

    /// The name of an action code: 1 "Sejmutí bodu" … 4 "Ukončení linie", others "-".
    static std::string ActionName(std::int32_t action);

    bool GetCaptureMode() const { return m_captureMode; }
    std::int32_t GetCaptureStep() const { return m_captureStep; }
    std::int32_t ButtonAction(std::int32_t button) const;
    void SetButtonAction(std::int32_t button, std::int32_t action);
    const devices::tools::drawing::CrossHair& CrossHair() const { return m_crossHair; }
    TTabletManager_Frame* Strip() const;
    TTabletDialog_Form* SettingsDialog() const { return m_settingsDialog.data(); }

    // --- Published accessors ---
    const std::string& GetConfigFile() const { return m_configFile; }
    void SetConfigFile(const std::string& file) { m_configFile = file; }
    std::int32_t GetMoveTolerance() const { return m_moveTolerance; }
    void SetMoveTolerance(std::int32_t tolerance) { m_moveTolerance = tolerance; }
    std::uint32_t GetCharDelayTime() const { return m_charDelayTime; }
    void SetCharDelayTime(std::uint32_t microseconds) { m_charDelayTime = microseconds; }
    std::uint16_t GetExtraDelayTime() const { return m_extraDelayTime; }
    void SetExtraDelayTime(std::uint16_t milliseconds) { m_extraDelayTime = milliseconds; }
    const std::string& GetTransformationTableFile() const { return m_transformationTableFile; }
    void SetTransformationTableFile(const std::string& file) { m_transformationTableFile = file; }
    std::string GetBActionsString() const;
    void SetBActionsString(const std::string& codes);
    bool GetTest() const { return m_test; }
    void SetTest(bool test);
    void SetAction_Run(bool);
    void SetAction_Transform(bool);
    void SetAction_Settings(bool);
    void SetAction_ShowTrafo(bool);

private:
    /// Delays below 20 become 50.
    void FixDelays();
    void PostCaptureStatus();
    void StartCapture();
    void EndCapture();
    /// Page pixel of a map point through the tool's device; false without a device and projection.
    bool PagePoint(double x, double y, std::int32_t& px, std::int32_t& py) const;
    void CapturedSource(double x, double y);
    void Working(std::int32_t button, bool buttonChanged, double x, double y);
    void ReportPortError(std::uint32_t place, std::uint32_t code, const std::string& text);

    std::string m_configFile;
    std::int32_t m_moveTolerance = 1;
    std::uint32_t m_charDelayTime = 50;
    std::uint16_t m_extraDelayTime = 50;
    std::string m_transformationTableFile;
    std::array<std::int32_t, 4> m_buttonActions{};
    bool m_test = false;

    kernel::Ref<TTablet> m_tablet;
    kernel::Ref<TTransformation_Afinni2D> m_transformation;
    bool m_captureMode = false;
    std::int32_t m_captureStep = kNoStep;
    devices::tools::drawing::CrossHair m_crossHair{5};
    double m_lastX = 0;
    double m_lastY = 0;
    QPointer<TTabletDialog_Form> m_settingsDialog;
};
