/*
 * Checks how a tool group hands messages to its member tools, how showing or hiding the group
 * turns into messages for them, and how the quit item of the group's form ends the group. Probe
 * members write what reaches them as "name:code" into one shared list, and the tests compare that
 * list with the expected order. A message that is sent arrives at once, while a posted one waits
 * until the recording main tool is pumped.
 */
#include "shell/TControlGroup.h"

#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace control_group_tests {

namespace {

// Shared by the probes of all tests in the program, so the fixture's constructor has to clear it
// before a test starts.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

/// A member that records what reaches it and handles the codes it is told to.
class TMemberProbe : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMemberProbe)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        Seen().push_back(GetName() + ":" + std::to_string(msg->GetMessage()));
        handled = msg->GetMessage() == handles;
    }

    // With the default of -1 a probe handles none of the codes used here, so a message runs on to
    // the next member.
    int handles = -1;
};

QUORDA_DEFINE_ELEMENT_CLASS(TMemberProbe, TTool);

class TControlGroup : public ::testing::Test
{
protected:
    TControlGroup()
    {
        Seen().clear();
        for (const char* name : {"A", "B", "C"})
        {
            auto* member = kernel::NewElement<TMemberProbe>();
            member->SetName(name);
            group->AddTool(member);
            members.push_back(member);
        }
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    // The leading :: picks the shell's class, because inside this fixture the plain name means the
    // fixture itself.
    kernel::ElementPtr<::TControlGroup> group{kernel::NewElement<::TControlGroup>()};
    std::vector<TMemberProbe*> members;
};

} // namespace

TEST_F(TControlGroup, MessagesPassInOrderToEveryMemberButTheSenderUntilOneHandlesIt)
{
    members[2]->handles = 40;
    // A is the sender and is skipped, B leaves 40 unhandled, and C ends the round.
    kernel::NewElement<TMevraMessage>(40, members[0], group.get(), nullptr, false)->Send();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"B:40", "C:40"})) << "never back to its sender";

    Seen().clear();
    members[1]->handles = 41;
    kernel::NewElement<TMevraMessage>(41, nullptr, group.get(), nullptr, false)->Send();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:41", "B:41"})) << "passing stops at the first that handles it";
}

TEST_F(TControlGroup, ShowingTheGroupPostsOne54PerMemberAndNothingToItself)
{
    group->SetPropertyStringByName("Visible", "True");
    mainTool.Pump();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:54", "B:54", "C:54"}));
    EXPECT_FALSE(group->GetForm()->isVisible()) << "the group's own window is left as it is";
    Seen().clear();
    group->SetVisible(false);
    mainTool.Pump();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:55", "B:55", "C:55"}));
}

TEST_F(TControlGroup, KonecAsksTheGroupToQuitThroughItsQuitHandling)
{
    auto* form = dynamic_cast<TControlGroupForm*>(group->GetForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTool(), group.get());
    QStringList items;
    for (QAction* item : form->menuBar()->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"Okna", "Konec"}));
    EXPECT_TRUE(form->GetWindowsMenu()->actions().isEmpty());
    EXPECT_EQ(form->GetQuitAction()->toolTip(), "Ukončení ");

    auto* owner = kernel::NewElement<TTechnology>();
    kernel::ElementPtr<TTechnology> ownerGuard(owner);
    group->IncludeStatus(st_FOCUSED);
    // The owner takes the group over, so the fixture must let go of it or it would be freed twice.
    owner->AddTool(group.release());
    form->GetQuitAction()->trigger();
    mainTool.Pump(); // 2 reaches the group, which quits and posts 1 to its owner
    mainTool.Pump(); // the owner frees the ended group
    EXPECT_EQ(owner->ToolsCount(), 0);
    EXPECT_TRUE(Seen().empty()) << "the quit request is not passed to the members";
}

} // namespace control_group_tests
