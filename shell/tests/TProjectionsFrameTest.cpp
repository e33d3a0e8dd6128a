/*
 * Feeds the projections tool with view reports, button clicks, keys and property writes, then
 * checks three things: the extent on the recording device, the history in the model, and the
 * messages left in the queue. A reported extent goes through Deliver into the tool, which records
 * it in the history. A step or a named view goes the other way: the tool changes the projection
 * and posts message 36 to the window. The queue is never pumped except in the last test, so posted
 * messages stay until Posted takes them, and a test empties it before the action it wants to
 * observe.
 */
#include "shell/TProjectionsFrame.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "shell/ShellPackage.h"
#include "shell/TNamedProjectionsForm.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace projections_frame_tests {

namespace {

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

// A view as the tests compare it: the centre and the scale, without the virtual scale, which is
// checked separately where it matters.
struct Extent
{
    double x, y, scale;
};

// The four extents differ in each member, so an entry of the history can be recognised by its x
// alone, as HistoryXs does.
constexpr Extent kA{-740000, -1040000, 5000};
constexpr Extent kB{-741000, -1041000, 10000};
constexpr Extent kC{-742000, -1042000, 2000};
constexpr Extent kD{-743000, -1043000, 25000};

/**
 * The tool of a graphic window (an owner entity standing for the window) on a recording device, bound to a fresh
 * project's view history; the messages it posts wait in the queue.
 */
class TProjectionsFrame : public ::testing::Test
{
protected:
    // The device gets its surface and page before the tool receives it, and the tool joins the
    // window last. From then on the window owns the tool and the tool owns the device, so neither
    // raw pointer is freed by the tests.
    void SetUp() override
    {
        Shell_Initialize();
        device->SetSurface(200, 200);
        device->SetupPage(nullptr);
        tool->SetDevice(device);
        window->AddElement(tool);
    }

    // Frees the window, and with it the tool and the device, while the model still lives. Members
    // are destroyed in reverse order of declaration, so without this step the model would go first
    // and the tool would outlive the model it is bound to.
    void TearDown() override { window.reset(); }

    // An unchecked cast: it relies on the tool's frame being a TProjections_Frame, which the test
    // that creates the tool by name confirms with a dynamic_cast.
    TProjections_Frame& Strip() { return *static_cast<TProjections_Frame*>(tool->GetFrame()); }
    TPageProjection& Projection() { return *device->GetProjection(); }
    TProjectionInfoEntity& History() { return *model->GetProjections(); }

    // Hands the message straight to the tool, past the queue, and frees it afterwards. The caller
    // passes a newly made message and must not touch it again.
    void Deliver(TMevraMessage* msg)
    {
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
    }
    /// The window shows the extent and reports its projection (56).
    void Show(const Extent& extent)
    {
        // The projection has to change before the message is built, because the message carries a
        // pointer to the projection and the tool reads the extent from there.
        Projection().ChangeProjection({extent.x, extent.y}, extent.scale, device->GetPage());
        Deliver(NewElement<TMevraMessage>(::tm_ViewChanged, window.get(), tool, &Projection(),
                                          false));
    }
    void PressKey(std::uint16_t key, std::uint8_t shift)
    {
        // The event takes the shift state before the key, the reverse of this helper's own
        // parameters.
        Deliver(NewElement<TMevraKeyEvent>(tm_KeyDown, tool, tool, shift, key));
    }
    /// The element messages posted since the last call, taken from the queue: code and receiver.
    std::vector<std::pair<int, const TElement*>> Posted()
    {
        std::vector<std::pair<int, const TElement*>> posted;
        // Taking the pending messages empties the queue, so a second call without new activity
        // returns nothing. Several tests call this just to drop the messages of their setup.
        for (const platform::PostedMessage& message : mainTool.Queue().TakePending())
        {
            if (kernel::IsElementMessage(message))
            {
                // The message object travels in lParam. Its code and receiver are copied out here,
                // before the message is discarded below; the receiver is kept only as an address
                // to compare.
                auto* msg = reinterpret_cast<TMevraMessage*>(message.lParam);
                posted.emplace_back(msg->GetMessage(), msg->GetReceiver());
            }
            // Runs for messages of other kinds too, which are dropped without being reported.
            kernel::DiscardElementMessage(message);
        }
        return posted;
    }
    // Exact comparison is fine here: the extents are whole numbers that a double holds without
    // rounding, and they are expected back unchanged.
    void ExpectShown(const Extent& extent)
    {
        EXPECT_EQ(Projection().GetCenter_X(), extent.x);
        EXPECT_EQ(Projection().GetCenter_Y(), extent.y);
        EXPECT_EQ(Projection().GetScale(), extent.scale);
    }
    void ExpectButtons(bool previous, bool next)
    {
        EXPECT_EQ(Strip().b_Previous->isEnabled(), previous);
        EXPECT_EQ(Strip().b_Next->isEnabled(), next);
    }
    // Index 0 is the newest extent, so showing A, B and C gives C, B, A.
    std::vector<double> HistoryXs()
    {
        std::vector<double> xs;
        for (int i = 0; i < History().ElementsCount(); ++i)
            xs.push_back(static_cast<TProjectionInfo*>(History().Get(i))->GetX());
        return xs;
    }
    // Works only while the named views form is open, because GetForm returns null once it is
    // closed.
    QStringList ListedNames()
    {
        QStringList names;
        for (int i = 0; i < tool->GetForm()->ListBox->count(); ++i)
            names << tool->GetForm()->ListBox->item(i)->text();
        return names;
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    ElementPtr<TOwnerEntity> window = MakeElement<TOwnerEntity>();
    TRecordingDevice* device = NewElement<TRecordingDevice>();     // the tool's child once set
    ::TProjectionsFrame* tool = NewElement<::TProjectionsFrame>(); // the window's child once added
    ElementPtr<TProjectionInfoModel> model = MakeElement<TProjectionInfoModel>();
};

} // namespace

// No model is bound yet, so there is nothing to step to and both arrows are disabled.
TEST_F(TProjectionsFrame, IsRegisteredAndItsStripHasTheButtonsOfTheWindow)
{
    EXPECT_NE(FindMevraClass("TProjectionsFrame"), nullptr);
    EXPECT_EQ(Strip().size(), QSize(104, 23));
    EXPECT_EQ(Strip().b_Previous->toolTip(), QString::fromUtf8("Předchozí výřez"));
    EXPECT_EQ(Strip().b_Next->toolTip(), QString::fromUtf8("Následující výřez"));
    EXPECT_EQ(Strip().b_UserProjections->toolTip(), QString::fromUtf8("Uložené pohledy"));
    EXPECT_EQ(Strip().b_UserProjections->text(), "Aa");
    EXPECT_TRUE(Strip().b_UserProjections->isCheckable());
    ExpectButtons(false, false);
}

// Covers the route a script takes: the class is found by its name and the model is bound as an
// object property. An element of another class, here the device, is refused with false.
TEST_F(TProjectionsFrame, AWindowScriptCreatesItByNameAndBindsTheProjectsViewsByProperty)
{
    ElementPtr<TElement> created(CreateElementByName("TProjectionsFrame"));
    auto* byName = dynamic_cast<::TProjectionsFrame*>(created.get());
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(dynamic_cast<TProjections_Frame*>(byName->GetFrame()), nullptr);
    EXPECT_TRUE(SetObjectPropByName(byName, "Projections", model.get()));
    EXPECT_EQ(byName->GetProjections(), model.get());
    EXPECT_FALSE(SetObjectPropByName(byName, "Projections", device)) << "only a view model binds";
}

// A fresh history already holds one placeholder entry. The first reported extent overwrites it
// instead of being added, so the count stays at 1 and there is still nothing to step back to.
TEST_F(TProjectionsFrame, AFreshProjectsFirstExtentFillsThePlaceholderAndLeavesBothButtonsDisabled)
{
    tool->SetProjections(model.get());
    Show(kA);
    ASSERT_EQ(History().ElementsCount(), 1);
    const auto* first = History().GetActualProjectionInfo();
    EXPECT_EQ(first->GetX(), kA.x);
    EXPECT_EQ(first->GetY(), kA.y);
    EXPECT_EQ(first->GetScale(), kA.scale);
    EXPECT_EQ(first->GetVirtualScale(), 5000);
    ExpectButtons(false, false);
}

// With C, B, A in the history and the index at 0, one step back moves the index to 1 and shows B.
// Now C is newer and A is older, so both arrows are enabled. A step only moves the index: the
// three entries stay as they were.
TEST_F(TProjectionsFrame, StepsBackAndForthByButtonsAndKeysAskingTheWindowToRedraw)
{
    tool->SetProjections(model.get());
    Show(kA);
    Show(kB);
    Show(kC);
    EXPECT_EQ(HistoryXs(), (std::vector<double>{kC.x, kB.x, kA.x}));
    ExpectButtons(true, false);
    // Drops what the setup posted, so the check after the click sees the messages of that click
    // alone.
    Posted();

    Strip().b_Previous->click();
    EXPECT_EQ(History().GetActualInfoIndex(), 1);
    ExpectShown(kB);
    ExpectButtons(true, true);
    // The whole list is compared, so a second redraw request for one step would fail as well.
    EXPECT_EQ(Posted(), (std::vector<std::pair<int, const TElement*>>{{36, window.get()}}));

    PressKey(::TProjectionsFrame::kStepKey, 1); // Shift+F8: the newer view
    EXPECT_EQ(History().GetActualInfoIndex(), 0);
    ExpectShown(kC);
    ExpectButtons(true, false);

    PressKey(::TProjectionsFrame::kStepKey, 0); // F8: the older view
    EXPECT_EQ(History().GetActualInfoIndex(), 1);
    ExpectShown(kB);

    Strip().b_Next->click();
    EXPECT_EQ(History().GetActualInfoIndex(), 0);
    ExpectShown(kC);
    EXPECT_EQ(HistoryXs().size(), 3u) << "stepping records nothing";
}

// Two steps back from C, B, A put the index at 2, on A. Showing D then removes the entries newer
// than A, puts D in front and returns the index to 0, which leaves D, A.
TEST_F(TProjectionsFrame, GoingBackTwiceAndPanningDiscardsTheNewerExtents)
{
    tool->SetProjections(model.get());
    for (const Extent& extent : {kA, kB, kC})
        Show(extent);
    // Writing "True" acts as a command, not as a stored state: the same value written twice steps
    // back twice.
    tool->SetPropertyStringByName("Previous", "True");
    tool->SetPropertyStringByName("Previous", "True");
    ExpectShown(kA);
    ExpectButtons(false, true);

    Show(kD);
    EXPECT_EQ(HistoryXs(), (std::vector<double>{kD.x, kA.x}));
    EXPECT_EQ(History().GetActualInfoIndex(), 0);
    ExpectButtons(true, false);
}

// Binding a model that already has a history moves the view to its current entry and asks the
// window to redraw. The first change fills the placeholder and the second is added in front, so B
// lies behind C and only the back arrow is enabled. The virtual scale of 10000 differs from C's
// scale of 2000, which shows that it is carried on its own.
TEST_F(TProjectionsFrame, AModelWhoseHistoryShowsAnExtentHasItApplied)
{
    History().ProjectionChange(kB.x, kB.y, kB.scale, 10000);
    History().ProjectionChange(kC.x, kC.y, kC.scale, 10000);
    tool->SetProjections(model.get());
    ExpectShown(kC);
    EXPECT_EQ(Projection().GetVirtualScale(), 10000);
    ExpectButtons(true, false);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int, const TElement*>>{{36, window.get()}}));
}

// Each command is tried with no model bound and must leave both the view and the queue untouched.
// A stays visible because Show itself moves the projection, whether or not a model records it.
TEST_F(TProjectionsFrame, WithoutAModelOrAnExtentNothingHappens)
{
    Show(kA);
    Strip().b_Previous->click();
    PressKey(::TProjectionsFrame::kStepKey, 1);
    tool->SetNewNamedProjection("Les");
    tool->SetShowNamedProjection("Les");
    tool->SetDeleteNamedProjection("Les");
    ExpectShown(kA);
    EXPECT_TRUE(Posted().empty());

    // A fresh history's placeholder is no extent to go to.
    tool->SetProjections(model.get());
    tool->SetPrevious(true);
    ExpectShown(kA);
    EXPECT_TRUE(Posted().empty());
}

// The names are added out of alphabetical order, so the check would fail if the list were sorted.
// A second click on the toggle closes the form, and GetForm then returns null.
TEST_F(TProjectionsFrame, TheToggleOpensTheNamedViewsListedInTheirOrder)
{
    tool->SetProjections(model.get());
    for (const char* name : {"Sever", "Jih"})
    {
        auto* view = NewElement<TProjectionInfo>();
        view->SetName(name);
        // The views are made with NewElement and handed to the model's entity, so the test does
        // not free them.
        model->GetNamedProjections()->AddElement(view);
    }
    Strip().b_UserProjections->click();
    ASSERT_NE(tool->GetForm(), nullptr);
    TNamedProjections_Form& form = *tool->GetForm();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.GetStayOnTop());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Uložené pohledy"));
    EXPECT_EQ(form.Edit->text(), "Pohled");
    EXPECT_EQ(ListedNames(), QStringList({"Sever", "Jih"}));
    EXPECT_TRUE(Strip().b_UserProjections->isChecked());

    Strip().b_UserProjections->click();
    EXPECT_EQ(tool->GetForm(), nullptr);
    EXPECT_FALSE(Strip().b_UserProjections->isChecked());
}

// A new named view stores the extent shown at that moment, which is B and not the earlier A. An
// empty name and a name already in use are refused with a message, and neither changes the model
// or the list.
TEST_F(TProjectionsFrame, NamedViewsAreAddedRefusedAndDeleted)
{
    tool->SetProjections(model.get());
    Show(kA);
    Show(kB);
    tool->SetSetUserProjections(true);
    TNamedProjections_Form& form = *tool->GetForm();

    form.Edit->setText("Les");
    form.Button1->click();
    ASSERT_EQ(ListedNames(), QStringList({"Les"}));
    auto* stored = dynamic_cast<TProjectionInfo*>(model->GetNamedProjections()->FindElementName("Les"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetX(), kB.x);
    EXPECT_EQ(stored->GetY(), kB.y);
    EXPECT_EQ(stored->GetScale(), kB.scale);

    struct Case
    {
        const char* name;
        std::string message;
    };
    for (const Case& c : {Case{"", "Zadejte Název !"}, Case{"Les", "Název Les již existuje!"}})
    {
        // Cleared for each case, because the check below compares the complete list of texts.
        notifier->Clear();
        form.Edit->setText(QString::fromUtf8(c.name));
        form.Button1->click();
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(model->GetNamedProjections()->ElementsCount(), 1);
    EXPECT_EQ(ListedNames(), QStringList({"Les"}));

    // Button2 deletes the selected view, so a row has to be current first.
    form.ListBox->setCurrentRow(0);
    form.Button2->click();
    EXPECT_TRUE(ListedNames().isEmpty());
    EXPECT_EQ(model->GetNamedProjections()->ElementsCount(), 0);
}

// The view moves to D and one redraw is requested, yet the history still holds only A with the
// index at 0. A name that is not stored moves nothing and posts nothing.
TEST_F(TProjectionsFrame, ShowingANamedViewMovesTheWindowButLeavesTheHistoryAlone)
{
    tool->SetProjections(model.get());
    Show(kA);
    auto* view = NewElement<TProjectionInfo>();
    view->SetX(kD.x);
    view->Sety(kD.y);
    view->SetScale(kD.scale);
    view->SetVirtualScale(25000);
    view->SetName("Obora");
    model->GetNamedProjections()->AddElement(view);
    tool->SetSetUserProjections(true);
    Posted();

    tool->GetForm()->ListBox->setCurrentRow(0);
    // Called directly, because making a row current from code is not a click.
    tool->GetForm()->ListBoxClick();
    ExpectShown(kD);
    EXPECT_EQ(Projection().GetVirtualScale(), 25000);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int, const TElement*>>{{36, window.get()}}));
    EXPECT_EQ(HistoryXs(), std::vector<double>{kA.x});
    EXPECT_EQ(History().GetActualInfoIndex(), 0);

    tool->SetShowNamedProjection("Nikde");
    ExpectShown(kD);
    EXPECT_TRUE(Posted().empty());
}

// Unlike the toggle, the form's own close button needs the queue: the form is expected to be gone
// and the toggle released once the posted messages have been pumped. Leaving out the Pump call
// would check too early.
TEST_F(TProjectionsFrame, ClosingTheWindowByItsCloseButtonReleasesTheToggle)
{
    tool->SetProjections(model.get());
    Strip().b_UserProjections->click();
    ASSERT_NE(tool->GetForm(), nullptr);
    tool->GetForm()->close();
    mainTool.Pump();
    EXPECT_EQ(tool->GetForm(), nullptr);
    EXPECT_FALSE(Strip().b_UserProjections->isChecked());
}

} // namespace projections_frame_tests
