/*
 * Tests map objects that hold a geometry, and optionally a set of attributes, as owned children.
 * The object passes extent, angle and hits on to its geometry and falls back on its own extent
 * without one. A geometry may have several owners, so replacing it frees it only when nobody else
 * holds it. When a line is divided, the object receives a message, copies itself around the new
 * piece and offers the copy to its owners. Property access by name tries the published properties
 * first and then the attribute set.
 */
#include "space/TGeometryElement.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <string>

using fixtures::Coords;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** A map object of several parts gathered in a point collection. */
class TMultiPointObject : public TGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TMultiPointObject)

    bool GetMultiElement() const override { return true; }
    // Names the collection class that AddGeometry creates once a second part arrives.
    const kernel::ElementClass* GetMultiElementClass() const override { return &TPointString::StaticClass(); }
};
QUORDA_DEFINE_ELEMENT_CLASS(TMultiPointObject, TGeometryElement);

/** A model's map object: one published text beside its attribute set; counts its live instances. */
class TLabelledObject : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TLabelledObject)

    static inline int s_live = 0;

    // The counter rises after the base class has set itself up, and Destroy lowers it before the
    // base class is torn down, so the two mirror each other.
    void Create() override
    {
        TPropertyGeometryElement::Create();
        ++s_live;
    }
    void Destroy() override
    {
        --s_live;
        TPropertyGeometryElement::Destroy();
    }

    const std::string& GetLabel() const { return m_label; }
    void SetLabel(const std::string& label) { m_label = label; }

private:
    std::string m_label;
};
// Publishing the label makes it reachable by name and lets it travel into copies, which the
// division test relies on.
constexpr kernel::PropInfo kLabelledObjectProperties[] = {
    kernel::Property<&TLabelledObject::GetLabel, &TLabelledObject::SetLabel>("Label"),
};
QUORDA_DEFINE_ELEMENT_CLASS(TLabelledObject, TPropertyGeometryElement, kLabelledObjectProperties);

bool IsAlive(std::int32_t handle)
{
    // Looks up the number and not the pointer, so the question can be asked after the element was
    // freed. The handle must therefore be taken while the element lives.
    return kernel::ElementOfHandle(handle) != nullptr;
}

TPointElement* NewPoint(double x, double y)
{
    auto* point = NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    return point;
}

// Values are written as text, so each entry becomes a text value; a repeated name would overwrite
// the earlier one.
TDynamicProperties* NewSet(std::initializer_list<std::pair<const char*, const char*>> values)
{
    auto* set = NewElement<TDynamicProperties>();
    for (const auto& [name, value] : values)
        set->SetPropertyStringByName(name, value);
    return set;
}

std::string HandleText(TElement* element)
{
    // Properties that refer to an element take its handle as decimal text, and this builds that
    // text.
    return std::to_string(kernel::HandleOf(element));
}

} // namespace

// --- The geometry ---

TEST(TGeometryElement, WithoutGeometryItUsesItsOwnExtent)
{
    auto object = MakeElement<TGeometryElement>();
    // The numbers are minimum x and y, then maximum x and y, so the width is 5 − 1 = 4.
    object->SetByDoubleRect({1, 2, 5, 6});
    EXPECT_TRUE(object->GetNoGeometry());
    EXPECT_EQ(object->GetGeometry(), nullptr);
    EXPECT_EQ(object->GetPropertyStringByName("NoGeometry"), "True");
    EXPECT_DOUBLE_EQ(object->GetMinX(), 1);
    EXPECT_DOUBLE_EQ(object->GetWidth(), 4);
    EXPECT_TRUE(object->IsOverRegionEx(4, 5, 9, 9));

    // Angle and index live in the geometry, so without one these writes have nowhere to go and
    // both read as 0.
    object->SetAngle(1.5);
    object->SetGIndex(7);
    EXPECT_EQ(object->GetAngle(), 0);
    EXPECT_EQ(object->GetGIndex(), 0);
    // The point lies inside the object's own extent and the tolerance is wide, yet without a
    // geometry there is nothing to hit.
    EXPECT_FALSE(object->IsHitByXY(3, 4, 10));
    EXPECT_EQ(object->GetSimpleGeometryByXY(3, 4, 10), nullptr);
    auto coordinate = MakeElement<T2DCoordinate>(3.0, 4.0);
    EXPECT_FALSE(object->IsHit(coordinate.get(), 10));

    EXPECT_EQ(object->GetSpaceID(), -1);
    object->SetGroup(4);
    EXPECT_EQ(object->GetGroup(), -1);
    EXPECT_FALSE(object->GetMultiElement());
    EXPECT_EQ(object->GetMultiElementClass(), nullptr);
}

TEST(TGeometryElement, AGeometryLendsItsExtentAngleIndexAndHits)
{
    auto object = MakeElement<TGeometryElement>();
    // An extent far from the line, so that a value taken from the wrong source would show at once.
    object->SetByDoubleRect({100, 100, 200, 200});
    auto* line = fixtures::New<TPolyLineElement>({{0, 0}, {10, 0}, {10, 10}});
    object->SetGeometry(line);

    EXPECT_EQ(object->GetGeometry(), line);
    EXPECT_FALSE(object->GetNoGeometry());
    // The very same rectangle object is answered, not a copy with equal numbers.
    EXPECT_EQ(object->GetRect(), line->GetRect());
    EXPECT_EQ(object->GetRefCoordinate(), line->GetRefCoordinate());
    EXPECT_EQ(object->GetPropertyStringByName("MinX"), "0");
    EXPECT_DOUBLE_EQ(object->GetMaxY(), 10);
    EXPECT_FALSE(object->IsOverRegionEx(100, 100, 200, 200));

    // The decimal separator in property texts is a comma, so "0,5" sets 0.5.
    object->SetPropertyStringByName("Angle", "0,5");
    object->SetPropertyLongIntByName("GIndex", 3);
    EXPECT_EQ(line->GetAngle(), 0.5);
    EXPECT_EQ(line->GetGIndex(), 3);
    EXPECT_EQ(object->GetGIndex(), 3);

    object->SetPropertyStringByName("AbsRefX", "10");
    EXPECT_DOUBLE_EQ(line->GetRefX(), 10);
    // The line's extent runs from 0 to 10 in x, so the absolute position 10 is the relative
    // position (10 − 0) / 10 = 1.
    EXPECT_DOUBLE_EQ(line->GetRelRefX(), 1);

    struct Row
    {
        const char* name;
        double x, y;
    };
    const Row rows[] = {{"on_an_edge", 10, 5}, {"off_the_line", 5, 5}, {"vertex", 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Compares the object with its line, so the rows need no expected values of their own.
        EXPECT_EQ(object->IsHitByXY(row.x, row.y, 0.1), line->IsHitByXY(row.x, row.y, 0.1));
        EXPECT_EQ(object->GetSimpleGeometryByXY(row.x, row.y, 0.1), line->GetSimpleGeometryByXY(row.x, row.y, 0.1));
    }
    // Pins one real hit, because the comparisons above would also hold if both sides always
    // answered false.
    EXPECT_TRUE(object->IsHitByXY(10, 5, 0.1));

    // The own extent was dropped when the geometry came: without it the object is empty again.
    object->SetGeometry(nullptr);
    EXPECT_TRUE(object->GetNoGeometry());
    EXPECT_FALSE(object->GetIsValid());
}

TEST(TGeometryElement, ASharedGeometryIsFreedByItsLastOwner)
{
    auto* geometry = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
    // Taken now, since the pointer must not be used after the last owner is gone.
    const std::int32_t handle = kernel::HandleOf(geometry);
    auto* mapObject = NewElement<TPropertyGeometryElement>();
    auto* layer = NewElement<TPolyLineString>();
    auto* error = NewElement<TGeometryElement>();
    mapObject->SetGeometry(geometry);
    layer->AddElement(geometry);
    error->SetGeometry(geometry);
    // Map object, layer and error object each count once; freeing them one after another lowers
    // the count from 3 to 0, and the last step frees the line.
    ASSERT_EQ(geometry->GetOwnersCount(), 3);

    kernel::Free(mapObject);
    EXPECT_TRUE(IsAlive(handle));
    EXPECT_EQ(geometry->GetOwnersCount(), 2);
    kernel::Free(layer);
    EXPECT_TRUE(IsAlive(handle));
    EXPECT_EQ(error->GetGeometry(), geometry);
    kernel::Free(error);
    EXPECT_FALSE(IsAlive(handle));
}

TEST(TGeometryElement, ReplacingTheGeometryFreesItOnlyWithoutOtherOwners)
{
    auto layer = MakeElement<TPolyLineString>();
    auto object = MakeElement<TGeometryElement>();
    auto* shared = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
    layer->AddElement(shared);
    object->SetGeometry(shared);

    auto* own = fixtures::New<TPolyLineElement>({{5, 5}, {6, 6}});
    object->SetGeometry(own);
    // The layer still holds the old line, so the replacement removed just one owner and did not
    // free it.
    EXPECT_EQ(layer->Get(0), shared);
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_FALSE(shared->IsMyOwner(object.get()));
    EXPECT_EQ(object->ElementsCount(), 1);

    // Setting the same geometry again keeps it.
    const std::int32_t ownHandle = kernel::HandleOf(own);
    // The object is the sole owner here: a setter that released the old geometry before comparing
    // it with the new one would free the line it is about to keep.
    object->SetGeometry(own);
    EXPECT_TRUE(IsAlive(ownHandle));
    EXPECT_EQ(object->GetGeometry(), own);

    object->SetPropertyStringByName("Geometry", HandleText(shared));
    // This line had no other owner, so replacing it through the published property frees it just
    // as the setter does.
    EXPECT_FALSE(IsAlive(ownHandle));
    EXPECT_EQ(object->GetGeometry(), shared);
    EXPECT_EQ(object->GetPropertyStringByName("Geometry"), HandleText(shared));
}

TEST(TGeometryElement, AGeometryThatLeftByAnyPathIsNoLongerAnswered)
{
    struct Row
    {
        const char* name;
        // Each row removes the geometry in its own way. The layer serves as a second owner, needed
        // for the row where another owner frees the geometry.
        void (*leave)(TGeometryElement&, TGeometry*, TEntity& layer);
    };
    const Row rows[] = {
        {"free_element", [](TGeometryElement& o, TGeometry* g, TEntity&) { o.FreeElement(g); }},
        {"free_element_index", [](TGeometryElement& o, TGeometry*, TEntity&) { o.FreeElementIndex(0); }},
        {"remove_element_index", [](TGeometryElement& o, TGeometry*, TEntity&) { o.RemoveElementIndex(0); }},
        {"free_all", [](TGeometryElement& o, TGeometry*, TEntity&) { o.FreeAll(); }},
        {"other_owner_hard_frees", [](TGeometryElement&, TGeometry*, TEntity& l) { l.HardFreeAll(); }},
        {"freed_outright", [](TGeometryElement&, TGeometry* g, TEntity&) { kernel::Free(g); }},
        {"remove_element", [](TGeometryElement& o, TGeometry* g, TEntity&) { o.RemoveElement(g); }},
        {"hard_free_all", [](TGeometryElement& o, TGeometry*, TEntity&) { o.HardFreeAll(); }},
        {"fast_free_all", [](TGeometryElement& o, TGeometry*, TEntity&) { o.FastFreeAll(); }},
        {"clear",
         [](TGeometryElement& o, TGeometry* g, TEntity&) {
             o.Clear();
             g->RemoveOwner(&o); // Clear tells the children nothing
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Built anew for each row, as several of the rows destroy the geometry or empty the layer.
        auto layer = MakeElement<TPolyLineString>();
        auto object = MakeElement<TGeometryElement>();
        auto* geometry = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
        layer->AddElement(geometry);
        object->SetGeometry(geometry);
        ASSERT_EQ(object->GetGeometry(), geometry);

        row.leave(*object, geometry, *layer);
        // The object must not answer a remembered pointer: whichever way the child left, the
        // geometry, angle, hits and extent all have to behave as if none had been set.
        EXPECT_EQ(object->GetGeometry(), nullptr);
        EXPECT_EQ(object->GetAngle(), 0);
        EXPECT_FALSE(object->IsHitByXY(0, 0, 1));
        EXPECT_FALSE(object->GetIsValid());
    }
}

TEST(TGeometryElement, FindElementNameAnswersTheGeometryUnderItsName)
{
    auto object = MakeElement<TPropertyGeometryElement>();
    // Without a geometry the name has nothing to answer.
    EXPECT_EQ(object->FindElementName("Geometry"), nullptr);
    auto* set = NewSet({{"Druh", "SM"}});
    set->SetName("Atributy");
    object->SetProperties(set);
    auto* point = NewPoint(1, 2);
    point->SetName("Bod");
    object->SetGeometry(point);

    // The fixed word "geometry" works in any case, and the point's own name "Bod" finds it as
    // well.
    for (const char* name : {"geometry", "GEOMETRY", "Geometry", "Bod"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(object->FindElementName(name), point);
    }
    // Other children are still found by their own names; the special word does not hide the
    // attribute set.
    EXPECT_EQ(object->FindElementName("atributy"), set);
    EXPECT_EQ(object->ExecuteCommandLineToElement("FindElementByName(geometry)"), point);
}

TEST(TGeometryElement, UpdateGrowsTheOwnExtentOnlyWithoutGeometry)
{
    auto object = MakeElement<TGeometryElement>();
    // An ordinary child with an extent, which the object's own extent takes in during Update.
    auto* box = NewElement<TRectEntity>();
    box->SetByDoubleRect({10, 10, 20, 20});
    object->AddElement(box);
    object->Update();
    EXPECT_DOUBLE_EQ(object->GetMaxX(), 20);

    object->SetGeometry(NewPoint(1, 1));
    object->Update();
    // The box up to 20 is still a child, but now the extent is the point's alone, so Update must
    // not widen it.
    EXPECT_DOUBLE_EQ(object->GetMinX(), 1);
    EXPECT_DOUBLE_EQ(object->GetMaxX(), 1);
}

// --- Adding geometries ---

TEST(TGeometryElement, AddGeometryReplacesTheGeometryOfASimpleObject)
{
    auto object = MakeElement<TGeometryElement>();
    auto* first = NewPoint(1, 1);
    const std::int32_t firstHandle = kernel::HandleOf(first);
    object->AddGeometry(first);
    EXPECT_EQ(object->GetGeometry(), first);

    auto* second = NewPoint(2, 2);
    // Writing this property acts like AddGeometry with the element behind the handle, and here it
    // replaces the first point, which nobody else owns.
    object->SetPropertyStringByName("NextGeometry", HandleText(second));
    EXPECT_EQ(object->GetGeometry(), second);
    EXPECT_FALSE(IsAlive(firstHandle));

    // Neither null nor the geometry already held changes anything; in particular the second call
    // must not free the sole-owned point.
    object->AddGeometry(nullptr);
    object->AddGeometry(second);
    EXPECT_EQ(object->GetGeometry(), second);
    EXPECT_EQ(object->ElementsCount(), 1);
}

TEST(TGeometryElement, AddGeometryGathersThePartsOfAMultiPartObject)
{
    auto object = MakeElement<TMultiPointObject>();
    auto* first = NewPoint(1, 1);
    object->AddGeometry(first);
    // A single part is held directly, without a collection around it.
    EXPECT_EQ(object->GetGeometry(), first);

    // The second part makes a collection of the multi class around both.
    auto* second = NewPoint(5, 3);
    object->AddGeometry(second);
    TGeometry* whole = object->GetGeometry();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(&whole->ClassType(), &TPointString::StaticClass());
    ASSERT_EQ(whole->ElementsCount(), 2);
    EXPECT_EQ(whole->Get(0), first);
    EXPECT_EQ(whole->Get(1), second);
    // The first point moved from the object to the collection; if the object had stayed an owner,
    // the count would be 2.
    EXPECT_EQ(first->GetOwnersCount(), 1);
    EXPECT_TRUE(first->IsMyOwner(whole));
    // The reference point reads (1, 1), the place of the first point.
    EXPECT_DOUBLE_EQ(whole->GetRefX(), 1);
    EXPECT_DOUBLE_EQ(whole->GetRefY(), 1);
    EXPECT_DOUBLE_EQ(object->GetMaxX(), 5);
    EXPECT_EQ(object->GetPropertyStringByName("MultiElement"), "True");

    // A geometry of the multi class gives its parts; it is neither adopted nor freed.
    auto points = MakeElement<TPointString>();
    // The two points widen this collection's own extent as they are added.
    points->AddAndUpdateRect(NewPoint(-2, 0));
    points->AddAndUpdateRect(NewPoint(8, 9));
    object->AddGeometry(points.get());
    EXPECT_EQ(object->GetGeometry(), whole);
    // Two parts held already and two taken from the other collection make four; the collection
    // object answered before stays in use.
    EXPECT_EQ(whole->ElementsCount(), 4);
    EXPECT_EQ(points->GetOwnersCount(), 0);
    // The parts are shared between both collections, so each point has two owners while the passed
    // collection itself gets none.
    EXPECT_EQ(points->Get(0)->GetOwnersCount(), 2);
    EXPECT_DOUBLE_EQ(object->GetMinX(), -2);
    EXPECT_DOUBLE_EQ(object->GetMaxY(), 9);
}

// --- Division ---

namespace {

/**
 * A map object in a collection whose line is also held by a layer: the line (0,0)–(3,0), the object named, labelled
 * and carrying an attribute set.
 */
struct DividedScene
{
    // Declared first, so the queue exists before any element and is destroyed after them, members
    // being destroyed in reverse order.
    fixtures::DispatchingQueue queue;
    kernel::ElementPtr<TPolyLineCollection> collection = MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TPolyLineString> layer = MakeElement<TPolyLineString>();
    TLabelledObject* object = NewElement<TLabelledObject>();
    TPolyLineElement* line = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}, {3, 0}});

    DividedScene()
    {
        object->SetName("Porost 1");
        object->SetLabel("1a");
        object->SetIndex(4);
        // The object is the first owner of the line and the layer below the second, which gives
        // the count of two checked after a division.
        object->SetGeometry(line);
        object->SetProperties(NewSet({{"Druh", "SM"}, {"Vek", "40"}}));
        collection->AddElement(object);
        layer->AddElement(line);
    }
};

} // namespace

TEST(TGeometryElement, DivisionCopiesTheObjectAroundTheNewPiece)
{
    DividedScene scene;
    // Measured before the cut, as the scene already holds one instance.
    const int live = TLabelledObject::s_live;
    // Cutting at vertex 1 gives the new piece the stretch from x = 0 to 1 and leaves 1 to 3 to the
    // old line, which the extents below confirm.
    TPolyLineElement* piece = fixtures::DivideAtVertex(*scene.line, 1, false);
    scene.queue.Pump();
    // The first run has already handled the follow-up messages, so nothing may be left waiting.
    EXPECT_EQ(scene.queue.Pump(), 0);

    ASSERT_EQ(scene.collection->ElementsCount(), 2);
    EXPECT_EQ(TLabelledObject::s_live, live + 1);
    // The cast checks that the copy has the class of the object and not that of its base.
    auto* copy = dynamic_cast<TLabelledObject*>(scene.collection->Get(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetGeometry(), piece);
    EXPECT_EQ(scene.object->GetGeometry(), scene.line);
    // Each geometry is held by its map object and by the layer.
    EXPECT_EQ(scene.line->GetOwnersCount(), 2);
    EXPECT_FALSE(scene.line->IsMyOwner(copy));
    EXPECT_EQ(piece->GetOwnersCount(), 2);
    EXPECT_TRUE(piece->IsMyOwner(scene.layer.get()));
    // One child is the piece and the other the copied attribute set; the old line must not have
    // come along as a third.
    EXPECT_EQ(copy->ElementsCount(), 2);
    EXPECT_DOUBLE_EQ(copy->GetMaxX(), 1);
    EXPECT_DOUBLE_EQ(scene.object->GetMinX(), 1);

    // Stored properties travel; the set is the copy's own.
    EXPECT_EQ(copy->GetName(), "Porost 1");
    EXPECT_EQ(copy->GetLabel(), "1a");
    EXPECT_EQ(copy->GetIndex(), 4);
    ASSERT_NE(copy->GetProperties(), nullptr);
    EXPECT_NE(copy->GetProperties(), scene.object->GetProperties());
    EXPECT_EQ(copy->GetProperties()->GetOwnersCount(), 1);
    EXPECT_EQ(scene.object->GetProperties()->GetOwnersCount(), 1);
    EXPECT_EQ(copy->GetPropertyStringByName("Druh"), "SM");
    // Writing to the copy's set must leave the original at "40", which proves that the set was
    // copied and not shared.
    copy->SetPropertyStringByName("Vek", "41");
    EXPECT_EQ(scene.object->GetPropertyStringByName("Vek"), "40");
}

TEST(TGeometryElement, DivisionOfAnObjectWithoutSetGivesACopyWithoutSet)
{
    fixtures::DispatchingQueue queue;
    auto collection = MakeElement<TPolyLineCollection>();
    auto* object = NewElement<TPropertyGeometryElement>();
    auto* line = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}});
    object->SetGeometry(line);
    collection->AddElement(object);

    TPolyLineElement* piece = fixtures::DivideAtVertex(*line, 1, false);
    queue.Pump();
    ASSERT_EQ(collection->ElementsCount(), 2);
    auto* copy = static_cast<TPropertyGeometryElement*>(collection->Get(1));
    EXPECT_EQ(copy->GetGeometry(), piece);
    EXPECT_TRUE(copy->GetNoProperties());
    // There is no layer in this test, so the copy is the only owner of the piece.
    EXPECT_EQ(piece->GetOwnersCount(), 1);
}

TEST(TGeometryElement, DivisionMessagesOfStrangersAreIgnored)
{
    DividedScene scene;
    auto stranger = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 1}});
    auto text = MakeElement<TStringElement>("x");
    // Each row breaks one condition for a division: the sender must be the object's own geometry,
    // and the data must be a geometry.
    struct Row
    {
        const char* name;
        TElement* sender;
        TElement* data;
    };
    const Row rows[] = {
        {"sender_not_the_geometry", stranger.get(), stranger.get()},
        {"no_data", scene.line, nullptr},
        {"data_not_a_geometry", scene.line, text.get()},
        {"no_sender", nullptr, stranger.get()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto message = MakeElement<TMevraMessage>(64, row.sender, scene.object, row.data, false);
        TMevraMessage* msg = message.get();
        bool handled = false;
        scene.object->HandleMessage(msg, handled);
        // Runs the queue as well, so that a copy offered by a queued message would be noticed.
        scene.queue.Pump();
        EXPECT_EQ(scene.collection->ElementsCount(), 1);
        // The stranger must not have been adopted, not even by a copy that was dropped again.
        EXPECT_EQ(stranger->GetOwnersCount(), 0);
    }
}

TEST(TGeometryElement, ACopyNoOwnerAdoptsIsDropped)
{
    struct Row
    {
        const char* name;
        bool held; ///< by an entity that ignores message 64
    };
    const Row rows[] = {{"no_owners", false}, {"owner_ignores_division", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        fixtures::DispatchingQueue queue;
        // Able to hold the object but deaf to the division message, so it stands for an owner that
        // does not take the copy.
        auto holder = MakeElement<TOwnerEntity>();
        auto object = MakeElement<TLabelledObject>();
        auto* line = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}});
        object->SetGeometry(line);
        object->SetProperties(NewSet({{"Druh", "SM"}}));
        if (row.held)
            holder->AddElement(object.get());
        // Counted after the object was made, so an equal number later means that the copy was
        // destroyed.
        const int live = TLabelledObject::s_live;

        TPolyLineElement* piece = fixtures::DivideAtVertex(*line, 1, false);
        queue.Pump();
        EXPECT_EQ(TLabelledObject::s_live, live);
        // The dropped copy must give up its claim on the piece without freeing it, as the pointer
        // is still used below.
        EXPECT_EQ(piece->GetOwnersCount(), 0);
        EXPECT_EQ(object->GetGeometry(), line);
        kernel::Free(piece); // the cutting tool's, as nobody took it
    }
}

// --- Streams ---

TEST(TGeometryElement, ComponentStreamBringsTheGeometryBack)
{
    auto object = MakeElement<TGeometryElement>();
    object->SetName("Bod 7");
    TPointElement* point = NewPoint(3, 4);
    object->SetGeometry(point);

    // The point is written before the object that refers to it; the two are read back in the same
    // order, at 0 and 1.
    const std::string bytes = fixtures::WriteStream({point, object.get()});
    fixtures::LoadedStream loaded(bytes);
    ASSERT_EQ(loaded.Count(), 2u);
    auto* read = loaded.As<TGeometryElement>(1);
    auto* readPoint = loaded.As<TPointElement>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Bod 7");
    // The reference must lead to the point read from the stream, and the next check asks for the
    // ownership behind it too.
    EXPECT_EQ(read->GetGeometry(), readPoint);
    EXPECT_TRUE(readPoint->IsMyOwner(read));
    EXPECT_DOUBLE_EQ(read->GetMinX(), 3);
    EXPECT_DOUBLE_EQ(read->GetMaxY(), 4);
}

// --- Property map objects ---

TEST(TPropertyGeometryElement, ReadingFallsThroughFromPublishedToTheSet)
{
    auto object = MakeElement<TLabelledObject>();
    // "Label" and "Name" also exist as published properties, so the set holds rival values for
    // both.
    object->SetProperties(NewSet({{"Druh", "SM"}, {"Label", "ze sady"}, {"Name", "ze sady"}}));
    object->SetName("Porost");
    struct Row
    {
        const char* name;
        const char* label;
        const char* property;
        const char* text;
        bool has;
    };
    // An empty published text does not end the search: with no label, "ze sady" comes from the
    // set, while the filled "Name" hides the set's entry.
    const Row rows[] = {
        {"published_wins", "1a", "Label", "1a", true},
        {"empty_published_from_set", "", "label", "ze sady", true},
        {"published_only", "", "Name", "Porost", true},
        {"set_only_any_case", "", "DRUH", "SM", true},
        {"nowhere", "", "Vek", "", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        object->SetLabel(row.label);
        EXPECT_EQ(object->GetPropertyStringByName(row.property), row.text);
        // Agrees with the read in these rows: the one name found in neither place answers false.
        EXPECT_EQ(object->HasPropertyByName(row.property), row.has);
    }
    // Through the path queries, by name and through the set's reference.
    EXPECT_EQ(object->ExecuteCommandLine("Druh"), "SM");
    EXPECT_EQ(object->ExecuteCommandLine("Properties.Druh"), "SM");
}

TEST(TPropertyGeometryElement, WritingGoesToThePublishedPropertyElseToTheSet)
{
    auto object = MakeElement<TLabelledObject>();
    auto* set = NewSet({{"Druh", "SM"}, {"Label", "ze sady"}});
    object->SetProperties(set);

    // The published property takes the write although the set has an entry of that name, which
    // stays as it was.
    object->SetPropertyStringByName("label", "2b");
    EXPECT_EQ(object->GetLabel(), "2b");
    EXPECT_EQ(set->GetPropertyStringByName("Label"), "ze sady");

    object->SetPropertyStringByName("druh", "BK");
    object->SetPropertyStringByName("Vek", "40");
    EXPECT_EQ(set->GetPropertyStringByName("Druh"), "BK");
    // "druh" overwrote an entry and "Vek" was new, so two entries became three.
    EXPECT_EQ(set->ElementsCount(), 3);
    EXPECT_EQ(object->GetPropertyStringByName("VEK"), "40");

    // The integer and Boolean slots travel as text to the set.
    object->SetPropertyLongIntByName("Zakm", 7);
    object->SetPropertyBooleanByName("Mytina", true);
    EXPECT_EQ(object->GetPropertyLongIntByName("zakm"), 7);
    EXPECT_TRUE(object->GetPropertyBooleanByName("mytina"));
    // Overwrites the entry made above, so false must survive being stored as text and read back.
    object->SetPropertyBooleanByName("Mytina", false);
    EXPECT_FALSE(object->GetPropertyBooleanByName("Mytina"));
    // Three entries plus "Zakm" and "Mytina" make five; writing false added no further one.
    EXPECT_EQ(set->ElementsCount(), 5);
}

TEST(TPropertyGeometryElement, WithoutASetOnlyPublishedPropertiesAreStored)
{
    auto object = MakeElement<TLabelledObject>();
    EXPECT_TRUE(object->GetNoProperties());
    // Neither published nor backed by a set, so both writes are dropped; the object does not
    // create a set on demand.
    object->SetPropertyStringByName("Druh", "SM");
    object->SetPropertyLongIntByName("Vek", 40);
    EXPECT_EQ(object->GetPropertyStringByName("Druh"), "");
    EXPECT_FALSE(object->HasPropertyByName("Druh"));
    EXPECT_EQ(object->ElementsCount(), 0);
    EXPECT_TRUE(object->GetNoProperties());

    object->SetPropertyStringByName("Label", "1a");
    EXPECT_EQ(object->GetPropertyStringByName("Label"), "1a");
    EXPECT_TRUE(object->HasPropertyByName("Label"));
}

TEST(TPropertyGeometryElement, ReplacingTheSetFreesTheOldOneUnlessShared)
{
    auto object = MakeElement<TPropertyGeometryElement>();
    auto* first = NewSet({{"Druh", "SM"}});
    // Taken before the replacement, because the first set is freed by it.
    const std::int32_t firstHandle = kernel::HandleOf(first);
    object->SetProperties(first);
    EXPECT_EQ(object->GetProperties(), first);

    auto* second = NewSet({{"Druh", "BK"}});
    object->SetPropertyStringByName("Properties", HandleText(second));
    EXPECT_FALSE(IsAlive(firstHandle));
    EXPECT_EQ(object->GetProperties(), second);
    EXPECT_EQ(object->GetPropertyStringByName("Druh"), "BK");

    // Gives the second set another owner, so that removing it from the object does not free it.
    auto keeper = MakeElement<TOwnerEntity>();
    keeper->AddElement(second);
    object->SetProperties(nullptr);
    EXPECT_TRUE(object->GetNoProperties());
    // The keeper is the owner that remains.
    EXPECT_EQ(second->GetOwnersCount(), 1);
    EXPECT_EQ(object->GetPropertyStringByName("Druh"), "");

    // A set freed by another path is forgotten.
    object->SetProperties(second);
    // Frees the set even though the object owns it too, so the object has to forget its pointer
    // when the child goes.
    keeper->HardFreeAll();
    EXPECT_EQ(object->GetProperties(), nullptr);
}
