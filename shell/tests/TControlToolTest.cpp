/*
 * Checks the wrapper that puts a Qt widget behind a tool: properties read and written by name,
 * anchoring and alignment within a parent, moving into a container, and who deletes the widget.
 * Most tests build a small tool around a panel, change it through the tool and then look at the
 * widget itself. The tool can own its widget or leave it to others, and tests that give the panel
 * a Qt parent on the stack choose the latter.
 */
#include "shell/TControlTool.h"

#include "platform/qt/AlignLayout.h"
#include "shell/ControlWidgets.h"
#include "shell/TFormTool.h"
#include "shell/TMevraFrame.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace control_tool_tests {

namespace {

/// A control tool that wraps a panel, as the script-bound controls wrap theirs.
class TPanelTool : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TPanelTool)

    void CreateControl() override { SetControl(new TMevraPanel()); }
    // The Font_ properties act on the widget returned here. Returning the panel itself lets the
    // font test read the outcome from GetControl()->font().
    QWidget* GetFont() override { return GetControl(); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TPanelTool, TControlTool);

class TControlTool : public ::testing::Test
{
protected:
    // Pass false when something else deletes the panel, such as a Qt parent, which deletes its
    // child widgets, or the test itself.
    kernel::ElementPtr<TPanelTool> NewPanelTool(bool destroyControl = true)
    {
        kernel::ElementPtr<TPanelTool> tool(kernel::NewElement<TPanelTool>());
        tool->SetDestroyControl(destroyControl);
        return tool;
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
};

} // namespace

TEST_F(TControlTool, AtNamesReachTheControlsOwnProperties)
{
    auto tool = NewPanelTool();
    // The @ prefix leads past the tool to the widget's property of that name. Case does not
    // matter: what is written as @caption is read back as @Caption.
    tool->SetPropertyStringByName("@caption", "Porost 12a");
    EXPECT_EQ(tool->GetPropertyStringByName("@Caption"), "Porost 12a");
    EXPECT_EQ(static_cast<TMevraPanel*>(tool->GetControl())->GetCaption(), "Porost 12a");
    EXPECT_EQ(tool->GetPropertyStringByName("Caption"), "") << "the tool's own Caption is empty in the base";
    tool->SetPropertyStringByName("@Color", "255");
    EXPECT_EQ(tool->GetPropertyStringByName("@COLOR"), "255");
    EXPECT_EQ(tool->GetPropertyStringByName("@Enabled"), "True") << "Qt's own properties too";
    EXPECT_TRUE(tool->HasPropertyByName("@Hint"));
    EXPECT_FALSE(tool->HasPropertyByName("@Nic"));
    EXPECT_EQ(tool->GetPropertyStringByName("@Nic"), "");
    tool->SetPropertyStringByName("", "x");
    EXPECT_EQ(tool->GetPropertyStringByName(""), "");
}

TEST_F(TControlTool, WithoutAControlPropertiesAreEmptyAndWritesDoNothing)
{
    // The base class is created here, named with :: because the fixture hides it, and it has no
    // control. Numbers then read as 0, flags as False and texts as empty, even right after a write
    // of 40.
    kernel::ElementPtr<::TControlTool> tool(kernel::NewElement<::TControlTool>());
    for (const char* name : {"Width", "Left", "Color", "Font_Size"})
    {
        tool->SetPropertyStringByName(name, "40");
        EXPECT_EQ(tool->GetPropertyStringByName(name), "0") << name;
    }
    for (const char* name : {"Visible", "Enabled", "AnchorLeft", "AutoSize"})
        EXPECT_EQ(tool->GetPropertyStringByName(name), "False") << name;
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Name"), "");
    EXPECT_EQ(tool->GetPropertyStringByName("@Caption"), "");
    QWidget parent;
    tool->SetParent(&parent); // ignored: nothing to parent
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST_F(TControlTool, AnchorsChangeOneMemberAndKeepTheEdgesDistances)
{
    auto tool = NewPanelTool(false);
    QWidget parent;
    parent.resize(200, 100);
    tool->SetParent(&parent);
    tool->SetLeft(10);
    tool->SetTop(10);
    tool->SetWidth(50);
    tool->SetHeight(20);
    EXPECT_TRUE(tool->GetAnchorLeft());
    EXPECT_TRUE(tool->GetAnchorTop());
    // Each setter changes one edge and keeps the others, so top stays anchored throughout. The
    // right edge is set before the left one is cleared, and only top and right remain.
    tool->SetAnchorRight(true);
    tool->SetAnchorLeft(false);
    EXPECT_EQ(platform_qt::GetAnchors(tool->GetControl()), platform_qt::kAnchorTop | platform_qt::kAnchorRight);

    parent.resize(300, 150);
    // This parent is never shown and so gets no resize event; the arranging has to be asked for.
    // The panel spans 10 to 60 in a width of 200, which leaves 140 on the right. At 300 its left
    // edge becomes 300 - 140 - 50 = 110. With left anchored as well, a width of 400 gives 400 -
    // 110 - 140 = 150.
    platform_qt::ArrangeChildren(&parent);
    EXPECT_EQ(tool->GetControl()->geometry(), QRect(110, 10, 50, 20)) << "keeps 140 pixels to the right edge";
    tool->SetAnchorLeft(true);
    parent.resize(400, 150);
    platform_qt::ArrangeChildren(&parent);
    EXPECT_EQ(tool->GetControl()->geometry(), QRect(110, 10, 150, 20)) << "both sides anchored: it stretches";
}

TEST_F(TControlTool, AlignedControlsShareTheParentInCreationOrder)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show(); // a hidden widget gets its resize events only once shown
    auto top = NewPanelTool(false);
    auto left = NewPanelTool(false);
    auto client = NewPanelTool(false);
    for (auto* tool : {top.get(), left.get(), client.get()})
        tool->SetParent(&parent);
    top->SetHeight(30);
    left->SetWidth(40);
    // Each aligned panel takes its strip from what the earlier ones left. Top keeps its height of
    // 30 and gets the full width of 300, left keeps its width of 40 and gets the remaining height
    // of 170, and the client fills the other 260 by 170.
    top->SetPropertyStringByName("Align", "alTop");
    left->SetPropertyStringByName("Align", "alLeft");
    client->SetPropertyStringByName("Align", "alClient");
    EXPECT_EQ(client->GetPropertyStringByName("Align"), "alClient");
    EXPECT_EQ(top->GetControl()->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(left->GetControl()->geometry(), QRect(0, 30, 40, 170));
    EXPECT_EQ(client->GetControl()->geometry(), QRect(40, 30, 260, 170));
    parent.resize(400, 250); // the parent rearranges on its own when it is resized
    EXPECT_EQ(client->GetControl()->geometry(), QRect(40, 30, 360, 220));
}

TEST_F(TControlTool, AddToolMovesControlsAndFramesIntoTheContainer)
{
    auto container = NewPanelTool(true);
    auto* child = kernel::NewElement<TPanelTool>();
    auto* frame = kernel::NewElement<TMevraFrame>();
    auto* plain = kernel::NewElement<TTool>();
    container->AddTool(child);
    container->AddTool(frame);
    // A plain tool has no widget to move, yet it still counts as a member.
    container->AddTool(plain);
    EXPECT_EQ(child->GetControl()->parentWidget(), container->GetControl());
    EXPECT_EQ(frame->GetFrame()->parentWidget(), container->GetControl());
    EXPECT_EQ(container->ToolsCount(), 3);
    // Qt hides a widget when its parent changes. The container is never shown here, so isVisible()
    // would be false either way and isHidden() is the question to ask.
    EXPECT_FALSE(child->GetControl()->isHidden()) << "a moved control keeps showing";
}

TEST_F(TControlTool, AFormToolTakesControlsIntoItsClientArea)
{
    kernel::ElementPtr<TFormTool> form(kernel::NewElement<TFormTool>());
    auto* child = kernel::NewElement<TPanelTool>();
    form->AddTool(child);
    ASSERT_NE(child->GetControl(), nullptr);
    // window() climbs to the top-level widget, so this holds however deep the client area lies in
    // the form.
    EXPECT_EQ(child->GetControl()->window(), form->GetForm());
}

TEST_F(TControlTool, DestroyControlDecidesWhoFreesTheControl)
{
    // A QPointer turns null when its widget is deleted, so both panels can be asked about after
    // the block has destroyed their tools.
    QPointer<QWidget> kept;
    QPointer<QWidget> freed;
    {
        auto keeper = NewPanelTool(false);
        kept = keeper->GetControl();
        auto owner = NewPanelTool(true);
        freed = owner->GetControl();
    }
    EXPECT_TRUE(kept) << "a control left to its owner survives the tool";
    EXPECT_FALSE(freed);
    delete kept.data();
}

TEST_F(TControlTool, FontPropertiesReachTheFontTheToolNames)
{
    auto tool = NewPanelTool();
    tool->SetPropertyStringByName("Font_Size", "14");
    tool->SetPropertyStringByName("Font_Style", "3"); // fsBold and fsItalic
    tool->SetPropertyStringByName("Font_Color", "255");
    EXPECT_EQ(tool->GetControl()->font().pointSize(), 14);
    EXPECT_TRUE(tool->GetControl()->font().bold());
    EXPECT_TRUE(tool->GetControl()->font().italic());
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Style"), "3");
    // At 96 dots per inch 14 points make 14 * 96 / 72 = 18.67 pixels, rounded to 19; the height is
    // reported as a negative number.
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Height"), "-19");
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Color"), "255");
}

} // namespace control_tool_tests
