#include "shell/TMainForm.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/IniFile.h"
#include "platform/Timer.h"
#include "platform/qt/InputMapping.h"
#include "shell/ControlWidgets.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TFileVersion.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMevraImage.h"
#include "shell/ViewReadOut.h"
#include "shell/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kGraphicWindowName = "GW";
constexpr const char* kPlacementSection = "MainForm";
constexpr const char* kAnimationFile = "Mevra00M.gif";
/// Set once the options file gave the window its place: the user's place is kept, also partly off the screen.
constexpr const char* kPlacedByUserProperty = "quordaPlacedByUser";

/// Floats a bar of the docked window beside it at its own size, near that screen point.
/// Answers the bar's right edge (the place's x when there is no bar).
int FloatBar(TExtendedToolGroup* group, QWidget& window, const QPoint& place)
{
    QToolBar* bar = group ? static_cast<QToolBar*>(group->GetToolBar()) : nullptr;
    if (!bar)
        return place.x();
    if (auto* mainWindow = qobject_cast<QMainWindow*>(bar->parentWidget()))
        mainWindow->removeToolBar(bar);
    bar->setParent(&window, Qt::Tool);
    bar->adjustSize();
    bar->move(place);
    bar->show();
    return place.x() + bar->frameGeometry().width();
}

} // namespace

TMainForm::TMainForm()
{
    // Widgets are made in the body: the application's event filter of this form sees their events, and it reads
    // the members, which are all set up only once the body runs.
    m_status = new QLabel;
    m_timer = platform::Timers().CreateTimer();
    setObjectName("MainForm");
    CreateActions();
    CreateMainMenu();
    m_controlBar = new QToolBar(this);
    m_controlBar->setObjectName("ControlBar1");
    m_controlBar->setMovable(false);
    m_menuBar = new TMenuBar(m_controlBar);
    m_menuBar->setObjectName("MenuBar");
    m_menuBar->SetMenu(m_mainMenu);
    m_controlBar->addWidget(m_menuBar);
    CreateAnimatePanel();
    addToolBar(Qt::TopToolBarArea, m_controlBar);
    statusBar()->addWidget(m_status, 1);
    m_readOut = new QLabel;
    m_readOut->setObjectName("ReadOut");
    statusBar()->addPermanentWidget(m_readOut);
    m_readOnlyMark = new QLabel;
    m_readOnlyMark->setObjectName("ReadOnlyMark");
    m_readOnlyMark->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
    m_readOnlyMark->hide();
    statusBar()->addPermanentWidget(m_readOnlyMark);
    // The hints of the whole program show on lime green; a hovered action's hint goes into the status bar.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(0x00, 0xFF, 0x00));
    QToolTip::setPalette(hints);
    setGeometry(302, 163, 664, 565);
    m_timer->SetEnabled(false);
    m_timer->SetHandler([this] { TimerTimer(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::TimerTimer()
{
    if (TElement* tool = GetTool())
        SetPropStringByName(tool, "TimeToAutoSave", "True");
}

std::string TMainForm::GetStatusText() const
{
    return m_status->text().toStdString();
}

void TMainForm::SetStatusText(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
}

void TMainForm::SetReadOnlyMark(const std::string& text)
{
    m_readOnlyMark->setText(QString::fromStdString(text));
    m_readOnlyMark->setVisible(!text.empty());
}

std::string TMainForm::GetReadOnlyMark() const
{
    return m_readOnlyMark->isHidden() ? std::string() : m_readOnlyMark->text().toStdString();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (GetAllowClose())
    {
        TMevraForm::closeEvent(event);
        return;
    }
    event->ignore();
    if (TElement* tool = GetTool())
        tool->PostMsg(tm_QuitTask, tool);
}

void TMainForm::DockEditor(TControlGroup& editor)
{
    auto* window = dynamic_cast<TGraphicForm*>(editor.GetToolByName(kGraphicWindowName));
    TMevraForm* form = window ? window->GetForm() : nullptr;
    if (!form)
        return;
    for (QToolBar* bar : form->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (const Qt::ToolBarArea area = form->toolBarArea(bar);
            area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea)
            bar->hide();
    if (auto* extended = dynamic_cast<TExtendedMevra_Form*>(form); extended && extended->GetMenuBar())
        extended->GetMenuBar()->SetMenu(m_mainMenu);
    m_controlBar->hide();
    form->setWindowFlags(Qt::Widget);
    setCentralWidget(form);
    form->show();

    // The task tools float right of the tasks, so that a task bar wider than the gap does not cover them.
    const int tasksRight = FloatBar(window->GetTasks(), *form, QPoint(100, 200));
    FloatBar(window->GetTaskTools(), *form, QPoint(std::max(200, tasksRight + 8), 200));
    m_docked = window;
    SetAcceptDropFiles(true);
    QPointer<TMevraForm> docked(form);
    SetOnEnterSizeMove([docked] {
        if (docked)
            docked->EnterSizeMove();
    });
    SetOnExitSizeMove([docked] {
        if (docked)
            docked->ExitSizeMove();
    });
    if (auto* graphic = dynamic_cast<TGraphic_Form*>(form); graphic && graphic->GetImage())
    {
        m_dockedImage = graphic->GetImage();
        m_dockedImage->installEventFilter(this);
    }
    UpdateReadOut(nullptr);
}

TGraphicForm* TMainForm::DockedWindow() const
{
    return dynamic_cast<TGraphicForm*>(m_docked.Get());
}

std::string TMainForm::GetReadOut() const
{
    return m_readOut->text().toStdString();
}

void TMainForm::UpdateReadOut(const QPoint* imagePoint)
{
    TGraphicForm* window = DockedWindow();
    TPageProjection* projection = window ? window->GetProjection() : nullptr;
    if (!projection)
    {
        m_readOut->clear();
        return;
    }
    std::string text;
    if (imagePoint)
    {
        const TDoubleCoord point = projection->GetModelPoint(imagePoint->x(), imagePoint->y());
        text = "x: " + shell::CoordinateText(point.X) + "   y: " + shell::CoordinateText(point.Y) + "   ";
    }
    m_readOut->setText(QString::fromStdString(text + "M 1 : " + shell::ScaleText(projection->GetScale())));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    TMevraForm::resizeEvent(event);
    // A window made larger than the screen on purpose keeps its size.
    if (isVisible() && !property(kPlacedByUserProperty).toBool())
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        {
            const QRect frame = shell::ExpectedFrame(*this), free = screen->availableGeometry();
            if (frame.width() <= free.width() && frame.height() <= free.height() && !free.contains(frame))
                shell::MoveFrameTo(*this, shell::FitIntoArea(frame, free));
        }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dockedImage.data() && m_dockedImage)
    {
        if (event->type() == QEvent::MouseMove)
        {
            m_cursorOnImage = static_cast<QMouseEvent*>(event)->position().toPoint();
            UpdateReadOut(&*m_cursorOnImage);
        }
        else if (event->type() == QEvent::Leave)
            m_cursorOnImage.reset();
        else if (event->type() == QEvent::Paint)
        {
            // After a zoom the scale changed, and so did the place of the map under a cursor that did not move.
            UpdateReadOut(m_cursorOnImage ? &*m_cursorOnImage : nullptr);
        }
        return TMevraForm::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_docked)
    {
        auto* widget = static_cast<QWidget*>(watched);
        // Docked, the graphic window is no window of its own and its key preview sees nothing: every key of the
        // main window goes to the map, taken once at the focused widget.
        if (widget->window() == this && (!QApplication::focusWidget() || widget == QApplication::focusWidget()))
            if (auto* tool = dynamic_cast<TInterfaceTool*>(m_docked.Get()))
            {
                const platform_qt::KeyInput input = platform_qt::KeyInputOf(*static_cast<QKeyEvent*>(event));
                tool->PostKeyEvent(tm_KeyDown, tool, input.key, input.shift);
            }
    }
    return TMevraForm::eventFilter(watched, event);
}

void TMainForm::UndockEditor()
{
    if (m_dockedImage)
        m_dockedImage->removeEventFilter(this);
    m_dockedImage = nullptr;
    m_cursorOnImage.reset();
    m_docked = nullptr;
    m_readOut->clear();
    SetAcceptDropFiles(false);
    SetOnEnterSizeMove(nullptr);
    SetOnExitSizeMove(nullptr);
    if (QWidget* form = takeCentralWidget())
    {
        if (auto* extended = dynamic_cast<TExtendedMevra_Form*>(form); extended && extended->GetMenuBar())
            extended->GetMenuBar()->SetMenu(nullptr);
        // The floating task bars are windows of their own: they hide with the map, not through it.
        for (QToolBar* bar : form->findChildren<QToolBar*>())
            if (bar->isWindow())
                bar->hide();
        form->hide();
        form->setParent(nullptr);
    }
    // The bar copies the menu's items when it is set: set anew, it shows the menu as it is now.
    m_menuBar->SetMenu(nullptr);
    m_menuBar->SetMenu(m_mainMenu);
    m_controlBar->show();
}

void TMainForm::SetEditorChecked(bool checked)
{
    m_graphicEditor->setChecked(checked);
}

void TMainForm::ReadPlacement(const platform::IniFile& ini)
{
    const QRect bounds = geometry();
    setGeometry(ini.ReadInteger(kPlacementSection, "Left", bounds.left()),
                ini.ReadInteger(kPlacementSection, "Top", bounds.top()),
                ini.ReadInteger(kPlacementSection, "Width", bounds.width()),
                ini.ReadInteger(kPlacementSection, "Height", bounds.height()));
    m_menuBar->move(ini.ReadInteger(kPlacementSection, "MenuBar_Left", 0),
                    ini.ReadInteger(kPlacementSection, "MenuBar_Top", 0));
    m_animateLeft = ini.ReadInteger(kPlacementSection, "AnimatePanel_Left", 0);
    m_animateTop = ini.ReadInteger(kPlacementSection, "AnimatePanel_Top", 0);
    KeepOnScreen();
    // At the first start nobody put the window anywhere: it takes the free area of its screen, borders included,
    // so the map, the task bars and the legend beside it have the room they are made for.
    setProperty(kPlacedByUserProperty, ini.ValueExists(kPlacementSection, "Left"));
    if (!property(kPlacedByUserProperty).toBool())
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
            shell::MoveFrameTo(*this, screen->availableGeometry());
}

void TMainForm::KeepOnScreen()
{
    // The placement may have been saved on another screen: a larger one, or one no longer attached.
    const QRect bounds = geometry();
    const QRect frame = shell::ExpectedFrame(*this);
    const QScreen* target = QGuiApplication::primaryScreen();
    long long mostShown = 0;
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        const QRect area = screen->availableGeometry();
        areas.push_back(area);
        const QRect shown = area.intersected(frame);
        const long long shownArea = static_cast<long long>(shown.width()) * shown.height();
        if (!shown.isEmpty() && shownArea > mostShown)
        {
            mostShown = shownArea;
            target = screen;
        }
    }
    if (!target)
        return;
    const QRect area = target->availableGeometry();
    // A window larger than its screen is cut to it; one out of reach of every screen comes back whole on the
    // screen that shows the most of it (the primary one when none does). Otherwise it opens where the user left it.
    const bool larger = bounds.width() > area.width() || bounds.height() > area.height();
    if (larger || !shell::WithinReach(frame, areas))
        shell::MoveFrameTo(*this, shell::FitIntoArea(frame, area));
}

void TMainForm::SetCaptionFromVersion(const std::string& programFile)
{
    auto version = kernel::MakeElement<TFileVersion>();
    version->SetFileName(programFile);
    setWindowTitle(QString::fromStdString(version->GetProductName() + " verze " + version->GetFileVersion()));
}

void TMainForm::CreateAnimatePanel()
{
    m_animatePanel = new QFrame;
    m_animatePanel->setObjectName("AnimatePanel");
    m_animatePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_animate = new QLabel(m_animatePanel);
    m_animate->setObjectName("Animate");
    m_animate->setToolTip("Tenhle obrázek se bude vrtět, dokud Vám nespadne počítač");
    auto* layout = new QHBoxLayout(m_animatePanel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_animate);
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_controlBar->addWidget(spacer);
    m_controlBar->addWidget(m_animatePanel);
}

void TMainForm::StartAnimation(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::path(folder) / kAnimationFile;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    auto* movie = new QMovie(QString::fromStdString(file.string()), QByteArray(), m_animate);
    if (!movie->isValid())
    {
        delete movie;
        return;
    }
    m_animate->setMovie(movie);
    movie->start();
}

void TMainForm::WritePlacement(platform::IniFile& ini) const
{
    const QRect bounds = geometry();
    ini.WriteInteger(kPlacementSection, "Left", bounds.left());
    ini.WriteInteger(kPlacementSection, "Top", bounds.top());
    ini.WriteInteger(kPlacementSection, "Width", bounds.width());
    ini.WriteInteger(kPlacementSection, "Height", bounds.height());
    ini.WriteInteger(kPlacementSection, "MenuBar_Left", m_menuBar->x());
    ini.WriteInteger(kPlacementSection, "MenuBar_Top", m_menuBar->y());
    ini.WriteInteger(kPlacementSection, "AnimatePanel_Left", m_animateLeft);
    ini.WriteInteger(kPlacementSection, "AnimatePanel_Top", m_animateTop);
}
