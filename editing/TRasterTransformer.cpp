/*
 * Runs a small tool window in which the operator picks a JPEG file. Activating the tool builds the
 * form if there is none and shows it; leaving or destroying the tool deletes it. The form's button
 * sets the tool's DoOpen property, and SetDoOpen asks for the file, stores its name and moves the
 * form on to its second page.
 */
#include "editing/TRasterTransformer.h"

#include "kernel/PropInfo.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kRasterTransformerProperties[] = {
    kernel::Property<&TRasterTransformer::GetFileName, &TRasterTransformer::SetFileName>("FileName"),
    kernel::WriteOnly<&TRasterTransformer::SetDoOpen>("DoOpen"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRasterTransformer, TInterfaceTool, kRasterTransformerProperties);

TRasterTransformer_Form::TRasterTransformer_Form()
{
    setObjectName("RasterTransformer_Form");
    setWindowTitle("Transformer");
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    auto* fresh = new QWidget();
    auto* layout = new QVBoxLayout(fresh);
    auto* open = new QPushButton(QString::fromUtf8("Otevřít rastr"), fresh);
    open->setObjectName("b_Open");
    layout->addWidget(open);
    layout->addStretch();
    m_pages->addTab(fresh, QString::fromUtf8("Nový"));
    m_pages->addTab(new QWidget(), QString::fromUtf8("Umístění"));
    m_pages->addTab(new QWidget(), QString::fromUtf8("Transformace"));
    m_pages->setTabEnabled(1, false);
    m_pages->setTabEnabled(2, false);
    setCentralWidget(m_pages);
    QObject::connect(open, &QPushButton::clicked, this, [this] {
        // Going through the published property, a click takes the same path as any other setter of
        // DoOpen.
        if (TElement* tool = GetTool())
            tool->SetPropertyStringByName("DoOpen", "true");
    });
    resize(300, 200);
}

void TRasterTransformer::RegisterCursors()
{
    SetNextCursorName("EDITMS");
}

void TRasterTransformer::Activate()
{
    TInterfaceTool::Activate();
    if (!m_form)
    {
        m_form = new TRasterTransformer_Form();
        m_form->SetTool(this);
    }
    m_form->show();
}

void TRasterTransformer::Deactivate()
{
    // The QPointer turns null with the delete, so a later Destroy deletes nothing twice and the
    // next Activate builds a new form.
    delete m_form.data();
    TInterfaceTool::Deactivate();
}

void TRasterTransformer::Destroy()
{
    delete m_form.data();
    TInterfaceTool::Destroy();
}

void TRasterTransformer::SetDoOpen(bool open)
{
    if (!open)
        return;
    platform::FileDialogRequest request;
    request.filter = "jpg|*.jpg";
    const std::optional<std::string> chosen = platform::Dialogs().OpenFile(request);
    // A cancelled choice keeps the former file name and leaves the pages as they are.
    if (!chosen)
        return;
    m_fileName = *chosen;
    // DoOpen can be set while no form exists; then the name alone is stored.
    if (m_form)
    {
        m_form->Pages()->setTabEnabled(1, true);
        m_form->Pages()->setCurrentIndex(1);
    }
}
