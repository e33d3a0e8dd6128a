#include "shell/TMainForm.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"
#include "platform/Timer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

TMainForm::TMainForm() : m_status(new QLabel), m_timer(platform::Timers().CreateTimer())
{
    setObjectName("MainForm");
    statusBar()->addWidget(m_status, 1);
    resize(800, 600);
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
