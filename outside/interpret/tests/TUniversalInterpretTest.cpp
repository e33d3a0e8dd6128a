/*
 * Tests the interpret that picks, element by element, another interpret to do the drawing. A
 * layer's own interpret is offered the element first, then the script row of its class or nearest
 * ancestor; a row without an interpret lets the walk enter, and a class without a row leaves the
 * element and its children undrawn. The tests share one fixture whose logging interprets write
 * into a common log. They also follow what surrounds the drawing: the done message, breaks,
 * transparency, tiled strips and a script replaced midway.
 */
#include "outside/interpret/TUniversalInterpret.h"

#include "InterpretFixtures.h"

#include "device/TPageProjection.h"
#include "graphics/TDrawRectangle.h"
#include "graphics/TText.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/interpret/TInterpretScript.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using fixtures::Named;
using fixtures::NewLogging;
using fixtures::TLoggingInterpret;

/// A rectangle class no script names: it is served by the row of its nearest ancestor.
class TFramedNote : public TDrawRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TFramedNote)
};

/// An owner that keeps the codes and senders of the messages it gets.
class TListeningOwner : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TListeningOwner)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        codes.push_back(msg->GetMessage());
        senders.push_back(msg->GetSender());
        handled = true;
    }

    std::vector<int> codes;
    std::vector<const TElement*> senders;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFramedNote, TDrawRectangle);
QUORDA_DEFINE_ELEMENT_CLASS(TListeningOwner, TEntity);

namespace {

/// A universal interpret with a script: rectangle entities are entered, drawn rectangles go to "frames", texts to
/// "texts"; plain entities have no row.
struct Universal
{
    // Must stay declared before interpret: members are destroyed in reverse order, and the logging
    // interprets that write here belong to the script, so the log has to outlive them.
    std::vector<std::string> log;
    kernel::ElementPtr<TUniversalInterpret> interpret;
    // frames and texts are borrowed from the script, which owns them; they are valid only as long
    // as that script is.
    TLoggingInterpret* frames = nullptr;
    TLoggingInterpret* texts = nullptr;

    Universal()
    {
        Interpret_Initialize();
        interpret = kernel::MakeElement<TUniversalInterpret>();
        auto* script = kernel::NewElement<TInterpretScript>();
        script->GetBaseClass().SetIClass(&TElement::StaticClass());
        // A row without an interpret: rectangle entities are not drawn, but their children are
        // visited. The two rows below are nearer for texts and drawn rectangles and so win over
        // it.
        script->SetNewClass(TRectEntity::StaticClass());
        frames = NewLogging("frames", log, &TDrawRectangle::StaticClass());
        texts = NewLogging("texts", log, &TText::StaticClass());
        script->SetNewClassAndInterpret(TDrawRectangle::StaticClass(), frames);
        script->SetNewClassAndInterpret(TText::StaticClass(), texts);
        interpret->SetScript(script);
    }

    void Redraw()
    {
        TMevraMessage* msg = nullptr;
        bool handled = false;
        interpret->On_tm_ReView(msg, handled);
    }

    /// The Process lines of the log (resets and closes left out).
    std::vector<std::string> Drawn() const
    {
        // A drawing line looks like texts:title and the others like texts.Close, so the colon
        // tells them apart.
        std::vector<std::string> drawn;
        for (const std::string& line : log)
            if (line.find(':') != std::string::npos)
                drawn.push_back(line);
        return drawn;
    }
};

} // namespace

TEST(TUniversalInterpret, ServesEachElementByTheRowOfItsClassOrNearestAncestor)
{
    Universal u;
    auto model = kernel::MakeElement<TRectEntity>();
    Named<TText>("title", model.get());
    Named<TFramedNote>("note", model.get());
    auto* inner = Named<TRectEntity>("inner", model.get());
    Named<TDrawRectangle>("frame", inner);
    auto* plain = Named<TOwnerEntity>("plain", model.get()); // no row: neither drawn nor entered
    Named<TText>("hidden", plain);
    u.interpret->SetInput(model.get());

    u.Redraw();
    // model and inner leave no line, as their row has no interpret, yet title and frame inside
    // them are reached. note has no row of its own and goes to frames through TDrawRectangle.
    EXPECT_EQ(u.Drawn(), (std::vector<std::string>{"texts:title", "frames:note", "frames:frame"}));
    EXPECT_EQ(u.log.front(), "frames.Reset") << "every interpret of the script is reset before drawing";
    EXPECT_EQ(u.log.back(), "texts.Close");
}

TEST(TUniversalInterpret, EntersAServedContainerOnlyWhenItsInterpretAllows)
{
    struct Case
    {
        bool goInside;
        bool uniGoInside;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        // The frames interpret draws the group and leaves its children alone.
        {false, false, {"frames:group"}},
        // It lets the universal interpret in: the child text goes to the texts interpret.
        {false, true, {"frames:group", "texts:child"}},
        // It walks the group itself: it meets the text, which it does not draw.
        {true, false, {"frames:group"}},
    };
    for (const Case& c : cases)
    {
        Universal u;
        u.frames->goInside = c.goInside;
        u.frames->uniGoInside = c.uniGoInside;
        u.frames->accepts = nullptr; // draws whatever it is handed
        auto group = kernel::MakeElement<TDrawRectangle>();
        group->SetName("group");
        Named<TText>("child", group.get());
        u.interpret->SetInput(group.get());
        u.Redraw();
        std::vector<std::string> expected = c.drawn;
        // With accepts cleared, a frames interpret that walks the group also draws the text it
        // meets, so this case ends as frames:group, frames:child.
        if (c.goInside)
            expected.push_back("frames:child");
        EXPECT_EQ(u.Drawn(), expected) << c.goInside << c.uniGoInside;
    }
}

TEST(TUniversalInterpret, PostsTheDoneMessageToItsOwnersOncePerRedraw)
{
    testsupport::ScopedRecordingMainTool recorder;
    Universal u;
    auto owner = kernel::MakeElement<TListeningOwner>();
    owner->AddElement(u.interpret.get());
    auto model = kernel::MakeElement<TRectEntity>();
    Named<TText>("a", model.get());
    Named<TText>("b", model.get());

    u.Redraw();
    // The done message is posted and arrives only when the queue is pumped; without this call the
    // empty list would prove nothing.
    kernel::PumpMessages();
    EXPECT_TRUE(owner->codes.empty()) << "nothing drawn without an Input, nothing reported";

    u.interpret->SetInput(model.get());
    int asked = 0;
    u.texts->onProcess = [&](TElement*) {
        // Only the first text drawn asks. The pass breaks off after a, before b, and the next one
        // draws a and b, which makes three lines but one done message.
        if (asked++ == 0)
            u.interpret->IncludeStatus(st_BREAK_AND_DOIT); // a redraw asked for while drawing
    };
    u.Redraw();
    kernel::PumpMessages();
    EXPECT_EQ(u.Drawn(), (std::vector<std::string>{"texts:a", "texts:a", "texts:b"})) << "broken off, then again";
    EXPECT_EQ(owner->codes, std::vector<int>{3});
    EXPECT_EQ(owner->senders, std::vector<const TElement*>{u.interpret.get()});

    // A redraw asked for by element, here the second child b, reports too, so the codes grow from
    // one entry to two.
    auto msg = kernel::MakeElement<TMevraMessage>(35, nullptr, nullptr, model->Get(1), false);
    TMevraMessage* passed = msg.get();
    bool handled = false;
    u.interpret->On_tm_ReViewByElement(passed, handled);
    kernel::PumpMessages();
    EXPECT_TRUE(handled);
    EXPECT_EQ(owner->codes, (std::vector<int>{3, 3}));
    // owner is destroyed before u, so the interpret is taken out first and u.interpret remains its
    // one owner.
    owner->RemoveElement(u.interpret.get());
}

TEST(TUniversalInterpret, ASetBreakStopsTheWalkAtTheNextElement)
{
    Universal u;
    auto model = kernel::MakeElement<TRectEntity>();
    Named<TText>("a", model.get());
    auto* inner = Named<TRectEntity>("inner", model.get());
    Named<TText>("b", inner);
    Named<TText>("c", model.get());
    u.interpret->SetInput(model.get());
    u.texts->onProcess = [&](TElement*) { u.interpret->SetBreak(true); };
    u.Redraw();
    EXPECT_EQ(u.Drawn(), std::vector<std::string>{"texts:a"});
}

TEST(TUniversalInterpret, DrawsLayersByTheirSwitchTheirInterpretAndTheirTransparency)
{
    Universal u;
    auto device = kernel::MakeElement<TRecordingDevice>();
    u.interpret->SetDevice(device.get());
    auto model = kernel::MakeElement<TRectEntity>();
    auto* off = Named<TInterpretLayer>("off", model.get());
    Named<TText>("unseen", off);
    off->SetSwitchedOff(true);
    auto* labels = Named<TInterpretLayer>("labels", model.get());
    Named<TText>("label", labels);
    Named<TDrawRectangle>("box", labels);
    // The layer's interpret accepts texts only. label goes to it, while box, which it does not
    // take, falls back to the script and is drawn by frames.
    labels->SetInterpret(NewLogging("own", u.log, &TText::StaticClass()));
    auto* shaded = Named<TInterpretLayer>("shaded", model.get());
    Named<TText>("shade", shaded);
    shaded->SetTransparency(30);
    u.interpret->SetInput(model.get());

    u.Redraw();
    EXPECT_EQ(u.Drawn(), (std::vector<std::string>{"own:label", "frames:box", "texts:shade"}));
    // Keeps the lines that frame the drawing. One transparency pair between reset and close shows
    // that shaded alone is drawn as transparent, while labels needs no such pair.
    std::vector<std::string> passes;
    for (const std::string& line : device->Lines())
        if (line.starts_with("Reset") || line.starts_with("Transparency") || line.starts_with("Close"))
            passes.push_back(line);
    EXPECT_EQ(passes, (std::vector<std::string>{"Reset()", "TransparencyBegin(30)", "TransparencyEnd()", "Close()"}));
    EXPECT_NE(std::find(u.log.begin(), u.log.end(), "own.Reset"), u.log.end());
    EXPECT_NE(std::find(u.log.begin(), u.log.end(), "own.Close"), u.log.end());
}

TEST(TUniversalInterpret, TilesDrawTheWholeModelOnEachStripAndCopyItToTheDevice)
{
    testsupport::ScopedRecordingMainTool recorder;
    Universal u;
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
    device->SetupPage(nullptr);
    // Drops what the setup recorded, so the copies counted below come from the redraw.
    device->ClearLog();
    u.interpret->SetDevice(device.get());
    u.interpret->SetTile(true);
    auto model = kernel::MakeElement<TRectEntity>();
    Named<TText>("a", model.get());
    u.interpret->SetInput(model.get());

    u.Redraw();
    // 1000 × 800 pixels of 3 bytes fit the default tile memory: one strip, copied to the top of the page.
    EXPECT_EQ(u.Drawn(), std::vector<std::string>{"texts:a"});
    const std::vector<std::string> copies = device->LinesOf("DrawDevice");
    ASSERT_EQ(copies.size(), 1u);
    // rfind with position 0 tests for a prefix: the strip goes to the corner 0, 0 and the other
    // arguments are left open.
    EXPECT_EQ(copies[0].rfind("DrawDevice(0, 0", 0), 0u) << copies[0];
    EXPECT_EQ(u.interpret->GetDevice(), device.get()) << "the interpret draws on its own device again";
    EXPECT_EQ(u.texts->GetDevice(), nullptr) << "the strip it drew on is gone";
}

TEST(TUniversalInterpret, AScriptReplacedWhileDrawingLivesUntilTheDrawingEnds)
{
    Universal u;
    auto model = kernel::MakeElement<TRectEntity>();
    Named<TText>("a", model.get());
    Named<TText>("b", model.get());
    u.interpret->SetInput(model.get());
    u.texts->onProcess = [&](TElement*) {
        // The old script holds interprets and the new one none, so the exchange happens once. It
        // is made from inside a Process of an interpret that the old script owns, which must
        // therefore stay alive until the walk is over.
        if (u.interpret->GetScript()->ElementsCount() > 0)
            u.interpret->SetScript(kernel::NewElement<TInterpretScript>());
    };
    u.Redraw(); // the sanitizer would catch a texts interpret freed under its own Process
    // b is still to come when the script changes; it is looked up in the new script, finds no row
    // and is left out. u.frames and u.texts must not be used from here on, as the script that
    // owned them is gone.
    EXPECT_EQ(u.Drawn(), std::vector<std::string>{"texts:a"}) << "the new, empty script serves nothing";
    EXPECT_EQ(u.interpret->GetScript()->ElementsCount(), 0);
}
