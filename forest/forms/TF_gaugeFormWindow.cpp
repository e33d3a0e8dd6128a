/*
 * Mirrors a progress model in a small window with a bar. Update pulls caption, maximum and
 * position from the model, and closing works from either side, with two flags that stop the close
 * from going round in a circle.
 */
#include "forest/forms/TF_gaugeFormWindow.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/FormFrame.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace forest_forms {

TF_gaugeFormWindow::TF_gaugeFormWindow(forest::TF_gaugeForm& model) : m_model(&model)
{
    setObjectName("F_gaugeForm");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(461, 19);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("ProgressBar");
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    Update();
    CentreOnScreen(*this);
}

void TF_gaugeFormWindow::Update()
{
    setWindowTitle(QString::fromStdString(m_model->caption));
    // A maximum of 0 or below draws an empty bar rather than Qt's busy animation.
    m_bar->setRange(0, std::max(m_model->GetMaxValue(), 1));
    // The range is set first, because QProgressBar ignores a value outside it. A maximum of 0
    // gives the range 0 to 1 with value 0.
    m_bar->setValue(m_model->GetMaxValue() > 0 ? m_model->GetProgress() : 0);
}

void TF_gaugeFormWindow::CloseFromModel()
{
    m_closedFromModel = true;
    close();
}

void TF_gaugeFormWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closedFromModel || m_closingByUser)
        return;
    // If closing the model closes this window again, the nested event stops at the flag.
    m_closingByUser = true;
    m_model->Close();
    m_closingByUser = false;
}

} // namespace forest_forms
