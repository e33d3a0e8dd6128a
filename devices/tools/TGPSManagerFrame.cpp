/*
 * Runs a GPS receiver from a strip of widgets in a graphic window and turns its fixes into map
 * points. The strip's buttons write string properties of the tool; SetRunning then builds a source
 * and hands it three callbacks, which drive the panel, the label and the map point. The last
 * converted point stays in m_x and m_y, and SetSendPoint posts it to the owners while a source
 * exists and has given a usable fix.
 */
#include "devices/tools/TGPSManagerFrame.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "devices/JtskConversion.h"
#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/ControlWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using F = TGPSManagerFrame;

// Action_Run and SendPoint are commands in property form: a write performs the action and there is
// nothing to read back. The strip's buttons refer to them by these strings, so a name changed here
// must change in SetTool too; the compiler will not notice.
constexpr kernel::PropInfo kGpsManagerProperties[] = {
    kernel::Property<&F::GetRunning, &F::SetRunning>("Running"),
    kernel::ReadOnly<&F::GetHasFix>("HasFix"),
    kernel::WriteOnly<&F::SetAction_Run>("Action_Run"),
    kernel::WriteOnly<&F::SetAction_Settings>("Action_Settings"),
    kernel::WriteOnly<&F::SetSendPoint>("SendPoint"),
    kernel::Property<&F::GetGpsSource, &F::SetGpsSource>("GpsSource"),
    kernel::Property<&F::GetGpsPort, &F::SetGpsPort>("GpsPort"),
    kernel::UnsignedProperty<&F::GetGpsBaudRate, &F::SetGpsBaudRate>("GpsBaudRate"),
    kernel::Property<&F::GetGpsdHost, &F::SetGpsdHost>("GpsdHost"),
    kernel::Property<&F::GetGpsdPort, &F::SetGpsdPort>("GpsdPort"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGPSManagerFrame, TMevraFrame, kGpsManagerProperties);

// --- The strip ---

TGPSManager_Frame::TGPSManager_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName("GPSManager_Frame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_button = new QToolButton(this);
    m_button->setObjectName("ToolButton1");
    m_button->setText("  GPS           ");
    m_button->setToolTip(QString::fromUtf8("Zapnout nebo vypnout přijímač GPS"));
    layout->addWidget(m_button);
    m_panel = new QFrame(this);
    m_panel->setObjectName("p_GPS");
    m_panel->setFixedSize(12, 12);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setAutoFillBackground(true);
    layout->addWidget(m_panel);
    m_label = new QLabel("...", this);
    m_label->setObjectName("l_gps");
    layout->addWidget(m_label);
    m_send = new QPushButton("+", this);
    m_send->setObjectName("b_Send");
    m_send->setToolTip(QString::fromUtf8("Poslat polohu GPS jako bod"));
    layout->addWidget(m_send);
    SetPanelColor(graphics::clBlack);
}

void TGPSManager_Frame::SetTool(TDeviceTool* tool)
{
    TMevra_Frame::SetTool(tool);
    // Old connections go first, because a strip given a tool twice would otherwise answer one
    // click twice, and a doubled Action_Run would start the receiver and stop it again. The
    // lambdas ask GetTool() at the click, so they need no pointer to this tool.
    QObject::disconnect(m_button, &QToolButton::clicked, nullptr, nullptr);
    QObject::disconnect(m_send, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(m_button, &QToolButton::clicked, this, [this] {
        if (TDeviceTool* owner = GetTool())
            owner->SetPropertyStringByName("Action_Run", "True");
    });
    QObject::connect(m_send, &QPushButton::clicked, this, [this] {
        if (TDeviceTool* owner = GetTool())
            owner->SetPropertyStringByName("SendPoint", "True");
    });
}

void TGPSManager_Frame::SetPanelColor(std::int32_t color)
{
    SetBackgroundColor(m_panel, color);
}

std::int32_t TGPSManager_Frame::PanelColor() const
{
    return GetBackgroundColor(m_panel);
}

void TGPSManager_Frame::SetLabel(const std::string& text)
{
    m_label->setText(QString::fromUtf8(text.c_str()));
}

std::string TGPSManager_Frame::Label() const
{
    return m_label->text().toUtf8().toStdString();
}

// --- The tool ---

TGPSManagerFrame::TGPSManagerFrame() = default;
TGPSManagerFrame::~TGPSManagerFrame() = default;

void TGPSManagerFrame::Destroy()
{
    // The source's callbacks hold a plain pointer to this tool, so both the running and the
    // retired source are gone before the base class tears the element down.
    if (m_source)
        m_source->Stop();
    m_source.reset();
    m_retired.reset();
    TMevraFrame::Destroy();
}

void TGPSManagerFrame::CreateFrame()
{
    auto* frame = new TGPSManager_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

TGPSManager_Frame* TGPSManagerFrame::Strip() const
{
    // Null when there is no frame or it is of another type, hence the test in each callback before
    // a widget is touched.
    return dynamic_cast<TGPSManager_Frame*>(GetFrame());
}

void TGPSManagerFrame::RegisterCursors()
{
    SetNextCursorName("XHAIR");
}

void TGPSManagerFrame::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TMevraFrame::on_tm_ReView(msg, handled);
    m_crossHair.Forget();
}

void TGPSManagerFrame::SetRunning(bool running)
{
    // A non-null m_source is the running state itself. This early return therefore also guarantees
    // that the stop branch has a source to stop and that a start does not replace a live one.
    if (running == GetRunning())
        return;
    // Cleared on start and on stop, so a point left in m_x and m_y by an earlier run cannot be
    // sent before a new fix arrives.
    m_hasFix = false;
    TGPSManager_Frame* strip = Strip();
    if (!running)
    {
        m_source->Stop();
        // The move leaves m_source null, which is what turns GetRunning() false, and frees the
        // source retired by the stop before this one.
        m_retired = std::move(m_source);
        if (strip)
        {
            strip->SetPanelColor(graphics::clBlack);
            strip->SetLabel(" ...");
        }
        return;
    }
    // The setters only store their values and do not restart, so a port or rate changed while
    // running waits until the next start comes through here.
    auto source = devices::tools::MakeGpsSource(m_settings);
    devices::tools::GpsSource::Handlers handlers;
    handlers.status = [this](const devices::tools::GpsStatus& status) { StatusChanged(status); };
    handlers.satellites = [this](const std::vector<devices::GpsSatellite>& in) { SatellitesChanged(in); };
    handlers.fix = [this](const devices::GpsFix& fix) { FixArrived(fix); };
    // The panel turns red before the source's first status can turn it yellow.
    if (strip)
        strip->SetPanelColor(devices::tools::drawing::clRed);
    // Stored before Start so that a report made during Start already finds GetRunning() true. A
    // failed start takes it back with the reset below.
    m_source = std::move(source);
    if (!m_source->Start(std::move(handlers)))
    {
        m_source.reset();
        if (strip)
        {
            strip->SetPanelColor(graphics::clBlack);
            strip->SetLabel("No GPS lib!");
        }
    }
}

void TGPSManagerFrame::SetAction_Run(bool)
{
    // The written value is ignored: each write toggles, also a write of False.
    SetRunning(!GetRunning());
}

void TGPSManagerFrame::StatusChanged(const devices::tools::GpsStatus& status)
{
    TGPSManager_Frame* strip = Strip();
    if (!strip)
        return;
    // The early return leaves the panel in its present colour; yellow is set only once valid
    // sentences come in.
    if (!status.validNmea)
    {
        strip->SetLabel("Trying to connect...");
        return;
    }
    if (status.comPort == -1 && status.portName == devices::tools::GpsSettings::kGpsd)
        strip->SetLabel("GpsGate Direct!");
    else
        strip->SetLabel("OK! " + devices::tools::GpsPortText(status) + ", " + std::to_string(status.baudRate));
    strip->SetPanelColor(devices::tools::drawing::clYellow);
}

void TGPSManagerFrame::SatellitesChanged(const std::vector<devices::GpsSatellite>& satellites)
{
    // Three satellites with two used for the fix give "SAT 2/3"; an empty list gives "SAT 0/0".
    int used = 0;
    for (const devices::GpsSatellite& satellite : satellites)
        used += satellite.usedForFix ? 1 : 0;
    if (TGPSManager_Frame* strip = Strip())
        strip->SetLabel("SAT " + std::to_string(used) + "/" + std::to_string(satellites.size()));
}

void TGPSManagerFrame::FixArrived(const devices::GpsFix& fix)
{
    if (TGPSManager_Frame* strip = Strip())
    {
        strip->SetPanelColor(devices::tools::drawing::clLime);
        strip->SetLabel(fix.longitudeText + ", " + fix.latitudeText);
    }
    TDoubleCoord jtsk{};
    if (!devices::WGS84ToJTSK(fix.latitude, fix.longitude, jtsk))
        return;
    // The map point takes both converted coordinates with the sign reversed: an X of 740000
    // becomes m_x = -740000. The point counts as usable before the projection is looked up, so "+"
    // works even when nothing can be drawn.
    m_x = -jtsk.X;
    m_y = -jtsk.Y;
    m_hasFix = true;
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (!projection)
        return;
    const std::int32_t px = projection->GetPageX(m_x);
    const std::int32_t py = projection->GetPageY(m_y);
    // Fixes that land on the same page position leave the cross-hair alone. The Drawn() test lets
    // the first one through wherever it falls.
    if (!m_crossHair.Drawn() || px != m_crossHair.X() || py != m_crossHair.Y())
        m_crossHair.MoveTo(device, *this, px, py);
}

void TGPSManagerFrame::SetSendPoint(bool)
{
    if (!GetRunning() || !m_hasFix)
        return;
    platform::Notify().Beep();
    for (TEntity* owner : kernel::OwnersOf(*this))
        PostExternalDeviceEvent(tm_ExternalDevice, owner, 1, m_x, m_y);
}
