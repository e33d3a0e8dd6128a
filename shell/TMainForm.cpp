#include "shell/TMainForm.h"

#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

TMainForm::TMainForm() : m_status(new QLabel)
{
    setObjectName("MainForm");
    statusBar()->addWidget(m_status, 1);
    resize(800, 600);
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
