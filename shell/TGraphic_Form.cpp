#include "shell/TGraphic_Form.h"

#include "device/TDeviceTool.h"
#include "device/TMevraShiftEvent.h"
#include "kernel/CaughtError.h"
#include "kernel/TMevraMessage.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "platform/qt/InputMapping.h"
#include "shell/DisplayedPaths.h"
#include "shell/StatusPanel.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMevraImage.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kClientWidth = 727;
constexpr int kStatusPanelWidth = 300;
// On a narrow screen the panels give way down to this, so that the window with the monitors beside them still fits
// 1024 pixels; their texts are then cut at the right.
constexpr int kStatusPanelMinimumWidth = 60;
constexpr std::uint8_t kWheelButton = 2;

} // namespace

TGraphic_Form::TGraphic_Form()
{
    setObjectName(QStringLiteral("Graphic_Form"));
    setWindowTitle(QStringLiteral("Graphic_Form"));
    SetKeyPreview(true);
    SetAutoDock(false);
    if (QMenu* view = GetMainMenu()->findChild<QMenu*>(QStringLiteral("mi_Zobrazeni")))
    {
        view->setEnabled(false);
        view->menuAction()->setVisible(false);
    }

    m_menuBar1 = new TMenuBar(GetMenuBarHolder());
    m_menuBar1->setObjectName(QStringLiteral("MenuBar1"));
    GetMenuBarHolder()->addWidget(m_menuBar1);

    for (int panel = 0; panel < 3; ++panel)
    {
        m_panels[panel] = new StatusPanel(kStatusPanelWidth, GetStatusBarControl());
        m_panels[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        m_panels[panel]->setMinimumWidth(kStatusPanelMinimumWidth);
        m_panels[panel]->setMaximumWidth(kStatusPanelWidth);
        GetStatusBarControl()->addWidget(m_panels[panel], 1);
    }

    auto* clientLayout = new QVBoxLayout(centralWidget());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(centralWidget());
    m_panel->setObjectName(QStringLiteral("Panel1"));
    // The image covers the panel whole, so the panel paints nothing of its own.
    m_panel->setAttribute(Qt::WA_OpaquePaintEvent);
    clientLayout->addWidget(m_panel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_image = new TMevraImage(m_panel);
    panelLayout->addWidget(m_image);
    m_panel->installEventFilter(this);
    resize(kClientWidth, height());
    m_relay.Bind(*m_image, [this] { return Tool(); });
}

TDeviceTool* TGraphic_Form::Tool() const
{
    return dynamic_cast<TDeviceTool*>(GetTool());
}

std::string TGraphic_Form::GetPanelText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_panels[panel]->text().toStdString() : std::string();
}

void TGraphic_Form::SetPanelText(int panel, const std::string& text)
{
    if (panel >= 0 && panel < 3)
        m_panels[panel]->setText(QString::fromStdString(shell::WithSingleSlashes(text)));
}

void TGraphic_Form::wheelEvent(QWheelEvent* event)
{
    TDeviceTool* tool = Tool();
    const std::optional<platform_qt::WheelInput> input = platform_qt::WheelInputOf(*event);
    if (!tool || !input)
        return;
    tool->PostMouseEvent(input->code, tool, kWheelButton, input->shift, input->x, input->y, m_relay.GetWindowActive());
    event->accept();
}

bool TGraphic_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::Resize)
        ImageResize();
    return TExtendedMevra_Form::eventFilter(watched, event);
}

void TGraphic_Form::ExitSizeMove()
{
    TExtendedMevra_Form::ExitSizeMove();
    ImageResize();
}

void TGraphic_Form::ImageResize()
{
    try
    {
        if (!isVisible() || (m_image->width() == m_imageWidth && m_image->height() == m_imageHeight))
            return;
        m_image->SizeBitmapToControl();
        auto* tool = dynamic_cast<TTool*>(GetTool());
        if (GetInSizeMove() || !tool || tool->GetIdle())
            return;
        kernel::NewElement<TMevraMessage>(tm_Resize, tool, tool, nullptr, false)->Post();
        QPointer<TGraphic_Form> self(this);
        // Only the program's own messages run here, not Qt's events: Qt sends this resize while it walks the
        // children of a window it shows, and its deferred deletions, run inside that walk, freed what it walked.
        platform::Queue().ProcessMessages();
        if (!self)
            return;
        m_imageHeight = m_image->height();
        m_imageWidth = m_image->width();
    }
    catch (...)
    {
        // A size that cannot be taken is tried again at the next resize; the protocol says why.
        kernel::ProtocolCaughtError("Velikost okna nelze převzít");
    }
}
