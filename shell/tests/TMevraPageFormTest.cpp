/*
 * Adds pages to a tabbed form and to a tabbed frame and checks the QTabWidget that shows them.
 * Setting NewPageName appends a page each time, and a page element created separately and given as
 * ToolToAdd ends up the same way. Pages can be reached both as tools and as tabs, under the same
 * index.
 */
#include "shell/TMevraPageForm.h"

#include "ScriptControlTesting.h"
#include "shell/TScriptControls.h"

#include <QTabWidget>

namespace page_form_tests {

namespace {

using TMevraPageForm = script_control_testing::ControlScene;
using TMevraPageFrame = script_control_testing::ControlScene;

// Gives one "object name=caption" text per tab, in tab order, for example "Tab0=Porost".
QStringList SheetNames(QTabWidget* pages)
{
    QStringList names;
    for (int i = 0; i < pages->count(); ++i)
        names << pages->widget(i)->objectName() + "=" + pages->tabText(i);
    return names;
}

} // namespace

TEST_F(TMevraPageForm, EachNewPageIsASheetNumberedFromZeroWithItsCaption)
{
    // The leading :: picks the tested class; without it the name means the test fixture.
    kernel::ElementPtr<::TMevraPageForm> form(kernel::NewElement<::TMevraPageForm>());
    for (const char* name : {"Porost", "Dřeviny", "Těžba"})
        form->SetPropertyStringByName("NewPageName", name);
    QTabWidget* pages = form->GetPageControl();
    EXPECT_EQ(SheetNames(pages), (QStringList{"Tab0=Porost", "Tab1=Dřeviny", "Tab2=Těžba"}));
    EXPECT_EQ(form->ToolsCount(), 3);
    EXPECT_EQ(pages->parentWidget(), form->GetForm());

    form->SetPropertyStringByName("ActivePageIndex", "2");
    EXPECT_EQ(form->GetPropertyStringByName("ActivePageIndex"), "2");
    EXPECT_EQ(pages->currentIndex(), 2);

    form->GetTool(1)->SetName("Druhy");
    EXPECT_EQ(pages->tabText(1), "Druhy") << "renaming a page renames its tab";
}

TEST_F(TMevraPageForm, AScriptPutsControlsOnItsPages)
{
    // The button joins its page before the form joins MainTool, so its widget has to find the
    // right parent without the form being attached yet.
    const std::string result = RunScript("local f = create('MevraPageForm')\n"
                                         "f.Name = 'Okno'\n"
                                         "f.NewPageName = 'První'\n"
                                         "local page = create('MevraFormPage')\n"
                                         "page.Name = 'Druhá'\n"
                                         "f.ToolToAdd = page\n"
                                         "local b = create('Mevra_Button')\n"
                                         "b.Caption = 'Uložit'\n"
                                         "page.ToolToAdd = b\n"
                                         "MainTool.ToolToAdd = f\n"
                                         "return b.Caption\n");
    EXPECT_EQ(result, "Uložit");
    // The form is looked up on the main tool by the name the script gave it. Page 0 came from
    // NewPageName and page 1 is the added element, hence the index 1 below.
    auto* form = dynamic_cast<::TMevraPageForm*>(mainTool->GetToolByName("Okno"));
    ASSERT_NE(form, nullptr);
    QWidget* sheet = form->GetPageControl()->widget(1);
    auto* button = dynamic_cast<TMevra_Button*>(dynamic_cast<TControlTool*>(form->GetTool(1))->GetTool(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetControl()->parentWidget(), sheet) << "the button lives on the second page";
    EXPECT_EQ(SheetNames(form->GetPageControl()), (QStringList{"Tab0=První", "Tab1=Druhá"}));
}

TEST_F(TMevraPageFrame, PagesGoIntoTheFramesPageControl)
{
    kernel::ElementPtr<::TMevraPageFrame> frame(kernel::NewElement<::TMevraPageFrame>());
    frame->SetPropertyStringByName("NewPageName", "A");
    frame->SetPropertyStringByName("NewPageName", "B");
    EXPECT_EQ(SheetNames(frame->GetPageControl()), (QStringList{"Tab0=A", "Tab1=B"}));
    EXPECT_EQ(frame->GetFrame()->size(), QSize(320, 240));
    // The host is declared after the frame and is therefore destroyed first. As Qt parent it
    // deletes the frame's widget while the frame element still exists, so the element must not
    // delete it again.
    QWidget host;
    frame->SetFrameParent(&host); // the host window frees the frame with its pages
}

} // namespace page_form_tests
