#include "shell/TMainForm.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/IniFile.h"
#include "platform/Timer.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TGraphicForm.h"

#include <QAction>

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr const char* kGraphicWindowName = "GW";
constexpr const char* kPlacementSection = "MainForm";

} // namespace

TMainForm::TMainForm() : m_status(new QLabel), m_timer(platform::Timers().CreateTimer())
{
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
    addToolBar(Qt::TopToolBarArea, m_controlBar);
    statusBar()->addWidget(m_status, 1);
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
}

void TMainForm::UndockEditor()
{
    if (QWidget* form = takeCentralWidget())
    {
        if (auto* extended = dynamic_cast<TExtendedMevra_Form*>(form); extended && extended->GetMenuBar())
            extended->GetMenuBar()->SetMenu(nullptr);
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
