// An object the drawing cannot draw is left out so that the rest of the map still draws, but it is counted on the
// device drawn on (through a forwarding or tile device on their target): a print reads the count and says the
// sheet is incomplete instead of passing it for a whole one.
#include "DrawingProbes.h"

#include "device/Bitmap.h"
#include "device/TTileDevice.h"
#include "device/TileBitmap.h"
#include "kernel/TStringListElement.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/LabelInterprets.h"
#include "mapdoc/interprets/TAreaElementInterpret.h"
#include "mapdoc/interprets/TGeometryAreaElementInterpret.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kernel::MakeElement;
using kernel::NewElement;

kernel::ElementPtr<TGeometryElement> Object(double minX)
{
    auto object = MakeElement<TGeometryElement>();
    object->SetGeometry(fixtures::Square(minX, 20, 20));
    return object;
}

kernel::ElementPtr<TStringListElement> Label(const std::string& text, double x)
{
    auto label = MakeElement<TStringListElement>();
    label->SetStringByName("T", text);
    label->SetStringByName("X", std::to_string(static_cast<int>(x)));
    label->SetStringByName("Y", "40");
    return label;
}

/// One kind of drawing: its interpret, two objects it draws, and the device operation that draws one of them.
using Objects = std::vector<kernel::ElementPtr<TElement>>;

template <class A, class B> Objects Two(A first, B second)
{
    Objects objects;
    objects.emplace_back(std::move(first));
    objects.emplace_back(std::move(second));
    return objects;
}

struct Drawing
{
    const char* name;
    std::function<kernel::ElementPtr<TInterpret>()> interpret;
    std::function<Objects()> objects;
    const char* operation;
};

std::vector<Drawing> Drawings()
{
    return {
        {"outline of an area", [] { return kernel::ElementPtr<TInterpret>(NewElement<TAreaAsLineInterpret>()); },
         [] {
             return Two(kernel::ElementPtr<TElement>(fixtures::Square(10, 20, 20)),
                        kernel::ElementPtr<TElement>(fixtures::Square(60, 20, 20)));
         },
         "PolyPolygon"},
        {"area of an object in its colour",
         [] {
             auto* interpret = NewElement<TGeometryAreaElementInterpret>();
             interpret->SetUseColor(true);
             return kernel::ElementPtr<TInterpret>(interpret);
         },
         [] { return Two(Object(10), Object(60)); }, "PolyPolygon"},
        {"label",
         [] {
             auto* interpret = NewElement<TGeneralTextInterpret>();
             interpret->SetProcessClassName("TStringListElement");
             interpret->SetPropText("T");
             interpret->SetPropX("X");
             interpret->SetPropY("Y");
             return kernel::ElementPtr<TInterpret>(interpret);
         },
         [] { return Two(Label("1a", 20), Label("2b", 70)); }, "TextOut"},
    };
}

} // namespace

TEST(UndrawnObjects, AnObjectThatCannotBeDrawnIsCountedOnTheDeviceAndTheRestStillDraws)
{
    MapDoc_Initialize();
    for (const Drawing& drawing : Drawings())
    {
        SCOPED_TRACE(drawing.name);
        testsupport::ScopedRecordingNotifier notifier;
        kernel::ElementPtr<TInterpret> interpret = drawing.interpret();
        const Objects objects = drawing.objects();

        auto whole = fixtures::Recorder();
        for (const auto& object : objects)
            fixtures::Draw(*interpret, *whole, object.get());
        EXPECT_EQ(whole->LinesOf(drawing.operation).size(), objects.size());
        EXPECT_EQ(whole->GetUndrawnCount(), 0);

        // Every drawing call fails: each object is counted once, and each is still tried.
        auto failing = fixtures::Recorder();
        failing->FailOn(drawing.operation, "nelze kreslit");
        for (const auto& object : objects)
            fixtures::Draw(*interpret, *failing, object.get());
        EXPECT_EQ(failing->LinesOf(drawing.operation).size(), objects.size()) << "the next object is still drawn";
        EXPECT_EQ(failing->GetUndrawnCount(), static_cast<std::int32_t>(objects.size()));
    }
}

TEST(UndrawnObjects, ForwardingAndTileDevicesCountOnTheirTarget)
{
    MapDoc_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // hears the tile count the tile device announces
    auto target = fixtures::Recorder();
    auto forwarding = MakeElement<TDevice_Device>();
    forwarding->SetDevice(target.get());
    forwarding->NoteUndrawn();
    EXPECT_EQ(target->GetUndrawnCount(), 1);
    EXPECT_EQ(forwarding->GetUndrawnCount(), 0);

    auto tiles = MakeElement<TTileDevice>();
    tiles->SetDevice(target.get());
    tiles->NoteUndrawn();
    EXPECT_EQ(target->GetUndrawnCount(), 2) << "a print drawn in tiles is told on the printer device";

    forwarding->SetDevice(nullptr);
    forwarding->NoteUndrawn();
    EXPECT_EQ(forwarding->GetUndrawnCount(), 1) << "without a target the device counts on itself";
}
