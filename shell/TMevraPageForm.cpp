/*
 * Builds tabbed windows and frames for scripts. Writing NewPageName creates a page tool, names it
 * and hands it to the container's own AddTool, which lets the base class take it and then moves
 * its sheet into the QTabWidget. The form and the frame share this path through AddNewPage and
 * PutPageIntoControl; they differ in the window they create, and only the form publishes
 * ActivePageIndex. The sheet's window title carries the caption from SetName to the tab, so a page
 * is named before it is added.
 */
#include "shell/TMevraPageForm.h"

#include "kernel/PropInfo.h"
#include "platform/qt/AlignLayout.h"
#include "shell/ScriptControlSupport.h"

#include <QTabWidget>

namespace {

constexpr kernel::PropInfo kPageFormProperties[] = {
    kernel::WriteOnly<&TMevraPageForm::SetNewPageName>("NewPageName"),
    kernel::Property<&TMevraPageForm::GetActivePageIndex, &TMevraPageForm::SetActivePageIndex>("ActivePageIndex")
        .NotStored(),
};

constexpr kernel::PropInfo kPageFrameProperties[] = {
    kernel::WriteOnly<&TMevraPageFrame::SetNewPageName>("NewPageName"),
};

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTabWidget* NewPageControl(QWidget* parent)
{
    auto* pageControl = new QTabWidget(parent);
    pageControl->setObjectName(QStringLiteral("PageControl"));
    return pageControl;
}

/// A new page named so, added to `container` (whose AddTool puts its sheet into the page control).
void AddNewPage(TTechnology& container, const std::string& name)
{
    auto* page = kernel::NewElement<TMevraFormPage>();
    page->SetName(name);
    container.AddTool(page);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraFormPage, TControlTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraPageForm, TFormTool, kPageFormProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraPageFrame, TMevraFrame, kPageFrameProperties);

// --- The windows ---

TMevraPage_Form::TMevraPage_Form() : m_pageControl(NewPageControl(this))
{
    setObjectName(QStringLiteral("MevraPage_Form"));
    setCentralWidget(m_pageControl);
}

TMevraPage_Frame::TMevraPage_Frame() : m_pageControl(NewPageControl(this))
{
    resize(320, 240);
    // Client alignment does for the frame what setCentralWidget does for the form.
    platform_qt::SetControlAlign(m_pageControl, platform_qt::ControlAlign::Client);
}

// --- Pages ---

void TMevraFormPage::CreateControl()
{
    script_controls::NewControl<QWidget>(*this);
}

void TMevraFormPage::SetName(const std::string& name)
{
    TControlTool::SetName(name);
    QWidget* sheet = GetControl();
    if (!sheet)
        return;
    sheet->setWindowTitle(FromUtf8(name));
    // A sheet in a page control sits in its stack; the control two levels up shows the caption.
    for (QWidget* up = sheet->parentWidget(); up; up = up->parentWidget())
        if (auto* pageControl = qobject_cast<QTabWidget*>(up))
        {
            // indexOf gives -1 while the sheet is no page of this control, and setTabText ignores
            // such an index. The walk stops at the nearest page control, so a page nested inside
            // another tab leaves the outer captions alone.
            pageControl->setTabText(pageControl->indexOf(sheet), FromUtf8(name));
            break;
        }
}

void PutPageIntoControl(TTool* tool, QTabWidget* pageControl)
{
    // The cast gives null for a null tool and for tools of another class; those get no tab.
    auto* page = dynamic_cast<TMevraFormPage*>(tool);
    QWidget* sheet = page ? page->GetControl() : nullptr;
    if (!sheet || !pageControl)
        return;
    // This has to run before addTab, because count() must not yet include this sheet: the first
    // one becomes Tab0, the third Tab2.
    sheet->setObjectName(QStringLiteral("Tab%1").arg(pageControl->count()));
    pageControl->addTab(sheet, sheet->windowTitle());
}

// --- The page form ---

void TMevraPageForm::CreateForm()
{
    auto* form = new TMevraPage_Form();
    AdoptForm(form);
    form->SetTool(this);
    form->SetAllowClose(false);
    script_controls::KeepForApplication(form);
}

QTabWidget* TMevraPageForm::GetPageControl() const
{
    auto* form = dynamic_cast<TMevraPage_Form*>(GetForm());
    return form ? form->GetPageControl() : nullptr;
}

void TMevraPageForm::AddTool(TTool* tool)
{
    // addTab gives the sheet a new parent, so it follows the base call and decides where the sheet
    // ends up.
    TFormTool::AddTool(tool);
    PutPageIntoControl(tool, GetPageControl());
}

void TMevraPageForm::SetNewPageName(const std::string& name)
{
    AddNewPage(*this, name);
}

std::int32_t TMevraPageForm::GetActivePageIndex() const
{
    QTabWidget* pageControl = GetPageControl();
    // With a page control that has no pages this is -1, as Qt reports it; 0 is the answer when
    // there is no page control.
    return pageControl ? pageControl->currentIndex() : 0;
}

void TMevraPageForm::SetActivePageIndex(std::int32_t index)
{
    // An index without a page leaves the shown page as it is.
    if (QTabWidget* pageControl = GetPageControl())
        pageControl->setCurrentIndex(index);
}

// --- The page frame ---

void TMevraPageFrame::CreateFrame()
{
    auto* frame = new TMevraPage_Frame();
    frame->SetTool(this);
    SetFrame(frame);
    script_controls::KeepForApplication(frame);
}

QTabWidget* TMevraPageFrame::GetPageControl() const
{
    auto* frame = dynamic_cast<TMevraPage_Frame*>(GetFrame());
    return frame ? frame->GetPageControl() : nullptr;
}

void TMevraPageFrame::AddTool(TTool* tool)
{
    TMevraFrame::AddTool(tool);
    PutPageIntoControl(tool, GetPageControl());
}

void TMevraPageFrame::SetNewPageName(const std::string& name)
{
    AddNewPage(*this, name);
}
