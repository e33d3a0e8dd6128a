/*
 * Provides two small monitors for a graphic window: one shows the map position under the mouse,
 * the other shows and changes the scale. Each is a pair of a tool, which receives messages, and a
 * Qt frame, which holds the widgets; KeepFrame links the two in both directions. For coordinates,
 * data runs from the mouse message through the projection to the labels. For the scale it runs
 * both ways: a redraw fills the boxes, and a confirmed entry is written to the projection and
 * followed by messages that refresh the view.
 */
#include "editing/ViewMonitors.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "devices/JtskConversion.h"
#include "editing/MonitorWidgets.h"
#include "editing/ViewTools.h"
#include "kernel/CaughtError.h"
#include "kernel/NumberText.h"
#include "kernel/PictureFormat.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "platform/qt/QtApplication.h"
#include "shell/TExtendedFormTool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

constexpr kernel::PropInfo kCoordMonitorProperties[] = {
    kernel::Property<&TCoordMonitorFrame::GetRY, &TCoordMonitorFrame::SetRY>("rY"),
    kernel::Property<&TCoordMonitorFrame::GetRX, &TCoordMonitorFrame::SetRX>("rX"),
    kernel::Property<&TCoordMonitorFrame::GetIX, &TCoordMonitorFrame::SetIX>("iX"),
    kernel::Property<&TCoordMonitorFrame::GetIY, &TCoordMonitorFrame::SetIY>("iY"),
};

/// Shown for a position that the conversion to WGS84 refuses.
const QString kNoValue = QStringLiteral("—");
constexpr const char* kScaleItems[] = {"100",   "1000",  "2000",  "2500",   "5000",
                                       "10000", "25000", "50000", "100000", "1000000"};
/// A check mark in place of the picture font's glyph.
const QString kCheckMark = QStringLiteral("✓");

/** A label that reports clicks. */
class ClickableLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // An empty std::function throws when called, so a label without a handler has to skip the
        // call.
        if (onClick)
            onClick();
        QLabel::mousePressEvent(event);
    }
};

// A width of 0 sizes the label to its initial text, as the captions do. The value labels pass 72,
// since they start with "0" and later hold longer texts.
ClickableLabel* NewClickable(QWidget* parent, const char* name, int x, int width, const QString& text)
{
    auto* label = new ClickableLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(editing::MonitorFont());
    label->move(x, 3);
    label->resize(width > 0 ? width : label->sizeHint().width(), label->sizeHint().height());
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QComboBox* NewScaleBox(QWidget* parent, const char* name, int x, const char* hint)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Being editable also gives the box the line edit that ApplyOnEnterAndPick connects to.
    box->setEditable(true);
    box->setGeometry(x, 0, 88, 21);
    box->setFont(editing::MonitorFont());
    box->setToolTip(QString::fromUtf8(hint));
    for (const char* item : kScaleItems)
        box->addItem(QString::fromLatin1(item));
    return box;
}

QPushButton* NewCheckButton(QWidget* parent, const char* name, int x, const char* hint)
{
    auto* button = new QPushButton(kCheckMark, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 0, 22, 21);
    button->setToolTip(QString::fromUtf8(hint));
    button->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return button;
}

// The tool must be set on the frame because ApplyScale finds the device through GetTool(). The
// frame is created without a parent widget, so it is handed to the application, if one is running,
// to be kept until exit.
template <class Frame> void KeepFrame(TMevraFrame& tool, Frame* frame)
{
    frame->SetTool(&tool);
    tool.SetFrame(frame);
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(frame);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCoordMonitorFrame, TMevraFrame, kCoordMonitorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TScaleMonitorFrame, TMevraFrame);

// --- Coordinates ---

TCoordMonitor_Frame::TCoordMonitor_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName(QStringLiteral("CoordMonitor_Frame"));
    resize(181, 18);
    auto* label1 = NewClickable(this, "Label1", 5, 0, QStringLiteral("X:"));
    auto* label2 = NewClickable(this, "Label2", 94, 0, QStringLiteral("Y:"));
    auto* valueX = NewClickable(this, "l_X", 21, 72, QStringLiteral("0"));
    auto* valueY = NewClickable(this, "l_Y", 107, 72, QStringLiteral("0"));
    // Either caption switches the coordinate system and either value switches the notation, so
    // each pair shares one handler.
    label1->onClick = label2->onClick = [this] { Label1Click(); };
    valueX->onClick = valueY->onClick = [this] { l_XClick(); };
    Label1 = label1;
    Label2 = label2;
    l_X = valueX;
    l_Y = valueY;
}

// Only the captions change at once; the numbers follow when ShowPixel next runs, on a mouse
// message or a change of the view.
void TCoordMonitor_Frame::Label1Click()
{
    wgs84Mode = !wgs84Mode;
    SetCaptions();
}

void TCoordMonitor_Frame::l_XClick()
{
    alternativeMode = !alternativeMode;
    SetCaptions();
}

// WGS84 takes precedence: with both modes on, the captions are N and E, and the alternative mode
// then affects only how the angles are written.
void TCoordMonitor_Frame::SetCaptions()
{
    if (wgs84Mode)
    {
        Label1->setText(QStringLiteral("N:"));
        Label2->setText(QStringLiteral("E:"));
    }
    else if (alternativeMode)
    {
        Label1->setText(QStringLiteral("Y:"));
        Label2->setText(QStringLiteral("X:"));
    }
    else
    {
        Label1->setText(QStringLiteral("X:"));
        Label2->setText(QStringLiteral("Y:"));
    }
}

void TCoordMonitorFrame::CreateFrame()
{
    KeepFrame(*this, new TCoordMonitor_Frame());
}

// After a view change the same pixel lies over another map point, so the last position is
// converted again. The message is tested for null after the base call, which receives the pointer
// by reference and may clear it. Until a first position has been recorded, m_pointed holds the
// update back.
void TCoordMonitorFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    editing::DockInWindow(*this);
    TMevraFrame::HandleMessage(msg, handled);
    if (msg && msg->GetMessage() == tm_ViewChanged && m_pointed)
        ShowPixel(m_iX, m_iY);
}

TCoordMonitor_Frame* TCoordMonitorFrame::GetMonitorFrame() const
{
    return dynamic_cast<TCoordMonitor_Frame*>(GetFrame());
}

void TCoordMonitorFrame::on_tm_MouseMove(TMevraMessage*& msg, bool&)
{
    ShowPosition(msg);
}

void TCoordMonitorFrame::on_tm_DragOver(TMevraMessage*& msg, bool&)
{
    ShowPosition(msg);
}

void TCoordMonitorFrame::ShowPosition(TMevraMessage* msg)
{
    // Messages that are not mouse events carry no pixel position and are ignored.
    if (auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg))
        ShowPixel(mouse->GetX(), mouse->GetY());
}

// Converts the pixel to model values and writes them in the notation chosen on the frame. Without
// a projection nothing changes, not even the remembered pixel; without a frame the position is
// still stored but not shown.
void TCoordMonitorFrame::ShowPixel(std::int32_t x, std::int32_t y)
{
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    TCoordMonitor_Frame* frame = GetMonitorFrame();
    if (!projection)
        return;
    m_pointed = true;
    m_iX = x;
    m_iY = y;
    m_rX = projection->GetModelX(m_iX);
    m_rY = projection->GetModelY(m_iY);
    if (!frame)
        return;
    if (frame->wgs84Mode)
    {
        double latitude = 0;
        double longitude = 0;
        // A position the conversion refuses would look right and be wrong: it is not shown.
        if (!devices::JTSKToWGS84(TDoubleCoord{-m_rX, -m_rY}, latitude, longitude))
        {
            frame->l_X->setText(kNoValue);
            frame->l_Y->setText(kNoValue);
            return;
        }
        const std::uint8_t mode = frame->alternativeMode ? 1 : 0;
        std::string text;
        frame->l_X->setText(QString::fromStdString(devices::FormatAngleDeg(mode, text, latitude)));
        frame->l_Y->setText(QString::fromStdString(devices::FormatAngleDeg(mode, text, longitude)));
        return;
    }
    // The sign change is stored in the fields as well, not just displayed: -740123.5 becomes
    // 740123.5. It does not alternate from call to call, because both fields are computed afresh
    // from the pixel above.
    if (frame->alternativeMode)
    {
        m_rX = -m_rX;
        m_rY = -m_rY;
    }
    frame->l_X->setText(QString::fromStdString(kernel::FormatFloat("0.##", m_rX)));
    frame->l_Y->setText(QString::fromStdString(kernel::FormatFloat("0.##", m_rY)));
}

// --- Scale ---

TScaleMonitor_Frame::TScaleMonitor_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName(QStringLiteral("ScaleMonitor_Frame"));
    resize(230, 21);
    ed_Scale = NewScaleBox(this, "ed_Scale", 0, "Měřítko");
    BitBtn1 = NewCheckButton(this, "BitBtn1", 90, "Potvrzení změny měřítka");
    ed_VirtualScale = NewScaleBox(this, "ed_VirtualScale", 117, "Virtuální (vztažné) měřítko");
    ed_VirtualScale->setStyleSheet(QStringLiteral("color: grey;"));
    BitBtn2 = NewCheckButton(this, "BitBtn2", 207, "Potvrzení změny virtuálního měřítka");
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // A scale typed and confirmed by Enter, or picked from the list, applies at once, as the check button does.
    ApplyOnEnterAndPick(ed_Scale, [this] { BitBtn1Click(); });
    ApplyOnEnterAndPick(ed_VirtualScale, [this] { BitBtn2Click(); });
}

// Connects both ways of confirming a scale to one action. The box must already be editable, or
// lineEdit() would be null.
void TScaleMonitor_Frame::ApplyOnEnterAndPick(QComboBox* box, const std::function<void()>& apply)
{
    // The typed text stays out of the list: the list keeps the usual scales, and Enter is left to the line edit,
    // which reports it once.
    box->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, this, apply);
    // activated reports only choices made by the user, so the texts set in on_tm_ReView do not
    // apply a scale by themselves.
    QObject::connect(box, &QComboBox::activated, this, [apply](int) { apply(); });
}

void TScaleMonitor_Frame::BitBtn1Click()
{
    ApplyScale("Scale", ed_Scale);
}

void TScaleMonitor_Frame::BitBtn2Click()
{
    ApplyScale("VirtualScale", ed_VirtualScale);
}

// Serves both boxes; the property name decides which scale of the projection is written. A
// projection can be found only through a non-null tool, so the uses of tool further down need no
// check of their own.
void TScaleMonitor_Frame::ApplyScale(const char* property, const QComboBox* box)
{
    auto* tool = dynamic_cast<TInterfaceTool*>(GetTool());
    TDevice* device = tool ? tool->GetDevice() : nullptr;
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (!projection)
        return;
    const std::string text = box->currentText().trimmed().toStdString();
    // Written by name as a script would; a text that is no positive number would leave a view at scale 0, which
    // shows nothing and cannot be zoomed from: the projection then stays as it was. The view redraws either way.
    if (kernel::StringIsFloat(text) && kernel::StrToExtended(text) > 0)
    {
        try
        {
            SetPropStringByName(projection, property, text);
        }
        catch (...)
        {
            // The view keeps its scale; the protocol says why the typed one was refused.
            kernel::ProtocolCaughtError("Měřítko " + text + " nelze nastavit", tool);
        }
    }
    editing::PostViewChanged(*tool);
    // The monitor sits in a group of the window's tools, which does not pass messages on: the window itself is
    // asked to draw the view again at the new scale, and told of the new view, which its view history keeps (the
    // project saves it, and the next start comes back to it).
    if (auto* window = tool->FindClassInOwners<TExtendedFormTool>())
    {
        // The redraw request is posted before the notice of the new view, and only the notice
        // carries the projection.
        kernel::NewElement<TMevraMessage>(tm_ReViewRequest, tool, window, nullptr, false)->Post();
        kernel::NewElement<TMevraMessage>(tm_ViewChanged, tool, window, projection, false)->Post();
    }
}

void TScaleMonitorFrame::CreateFrame()
{
    KeepFrame(*this, new TScaleMonitor_Frame());
}

// Docking is asked for on each message, before the base class dispatches it to handlers such as
// on_tm_ReView.
void TScaleMonitorFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    editing::DockInWindow(*this);
    TMevraFrame::HandleMessage(msg, handled);
}

TScaleMonitor_Frame* TScaleMonitorFrame::GetMonitorFrame() const
{
    return dynamic_cast<TScaleMonitor_Frame*>(GetFrame());
}

// Takes both scales from the projection on a redraw, so a typed text that was not accepted is
// replaced by the value in force.
void TScaleMonitorFrame::on_tm_ReView(TMevraMessage*&, bool&)
{
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    TScaleMonitor_Frame* frame = GetMonitorFrame();
    if (!projection || !frame)
        return;
    const double scale = projection->GetScale();
    // From 100 upwards the scale is shown as a whole number, so 2500.4 reads 2500; below that up
    // to two decimals stay, so 12.5 remains 12.5.
    frame->ed_Scale->setEditText(QString::fromStdString(kernel::FormatFloat(scale >= 100 ? "0" : "0.##", scale)));
    frame->ed_VirtualScale->setEditText(
        QString::fromStdString(kernel::FormatFloat("0", projection->GetVirtualScale())));
}
