#pragma once

#include "shell/TControlTool.h"
#include "shell/TFormTool.h"
#include "shell/TMevraForm.h"
#include "shell/TMevraFrame.h"

#include <cstdint>
#include <string>

class QTabWidget;

/// The window of a page form: one page control ("PageControl") filling it.
class TMevraPage_Form : public TMevraForm
{
public:
    TMevraPage_Form();

    const char* FormClassName() const override { return "TMevraPage_Form"; }
    QTabWidget* GetPageControl() const { return m_pageControl; }

private:
    QTabWidget* m_pageControl;
};

/// The frame of a page frame: one page control ("PageControl") filling it.
class TMevraPage_Frame : public TMevra_Frame
{
public:
    TMevraPage_Frame();

    QTabWidget* GetPageControl() const { return m_pageControl; }

private:
    QTabWidget* m_pageControl;
};

/**
 * One page of a page form or frame: its control is the tab sheet that the controls added to it go into. The
 * page's name is its tab's caption.
 */
class TMevraFormPage : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraFormPage)

    void CreateControl() override;
    /// The element's name, and the tab's caption.
    void SetName(const std::string& name) override;
};

/// Puts a page tool's sheet into a page control as its last page, named "Tab" + the number of pages before it.
void PutPageIntoControl(TTool* tool, QTabWidget* pageControl);

/**
 * A window of pages that scripts build: writing NewPageName adds a page of that caption; ActivePageIndex is the
 * page shown.
 */
class TMevraPageForm : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraPageForm)

    /// A TMevraPage_Form that the application keeps, bound to this tool, which does not close on its own.
    void CreateForm() override;
    /// The form tool's AddTool; a page's sheet then goes into the page control.
    void AddTool(TTool* tool) override;

    QTabWidget* GetPageControl() const;
    void SetNewPageName(const std::string& name);
    std::int32_t GetActivePageIndex() const;
    void SetActivePageIndex(std::int32_t index);
};

/// A frame of pages, as TMevraPageForm inside another window.
class TMevraPageFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TMevraPageFrame)

    void CreateFrame() override;
    /// The frame tool's AddTool; a page's sheet then goes into the page control.
    void AddTool(TTool* tool) override;

    QTabWidget* GetPageControl() const;
    void SetNewPageName(const std::string& name);
};
