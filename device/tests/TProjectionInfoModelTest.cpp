/*
 * Exercises a back and forward history of views, the single view records in it, and the model that
 * holds such a history beside a list of named views. New views enter at index 0, so Previous
 * raises the index of the shown view and Next lowers it; recording a view while an older one is
 * shown first drops those in front of it. Views arrive from a TPageProjection through
 * SetNewProjection or as four numbers through ProjectionChange. The remaining tests reach the same
 * data by property name, as scripts do.
 */
#include "device/TProjectionInfoModel.h"
#include "device/TPageProjection.h"
#include "kernel/ElementHandle.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A projection showing (x, y) at 1 : scale with the nominal scale given.
kernel::ElementPtr<TPageProjection> View(double x, double y, double scale, double virtualScale = 0.0)
{
    // Callers often pass the result on with get() and let it die at the end of the statement, so
    // the history has to take over the values and not the object. A virtual scale of 0 means that
    // none is given.
    auto projection = kernel::MakeElement<TPageProjection>();
    projection->ChangeProjection({x, y}, scale, nullptr);
    projection->SetVirtualScale(virtualScale);
    return projection;
}

/// The X of every view, newest first.
std::vector<double> Xs(const TProjectionInfoEntity& history)
{
    std::vector<double> xs;
    // The cast is unchecked; it holds because these tests put nothing but TProjectionInfo views
    // into a history.
    for (int i = 0; i < history.ElementsCount(); ++i)
        xs.push_back(static_cast<const TProjectionInfo*>(history.Get(i))->GetX());
    return xs;
}

double ShownX(TProjectionInfoEntity& history)
{
    // Gives -1 when no view is shown. The history is not const here because asking for the shown
    // view can create the placeholder.
    TProjectionInfo* view = history.GetActualProjectionInfo();
    return view ? view->GetX() : -1.0;
}

} // namespace

// --- TProjectionInfoEntity ---

TEST(TProjectionInfoEntity, ANewHistoryHasOnlyAPlaceholder)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    EXPECT_TRUE(history->GetNoNext());
    EXPECT_TRUE(history->GetNoPrevious());
    EXPECT_EQ(history->GetActualInfoIndex(), 0);
    // With nothing recorded the answer is still a view and not null. It counts as an element of
    // the history, and asking again must not add a second one.
    TProjectionInfo* view = history->GetActualProjectionInfo();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(history->ElementsCount(), 1);
    EXPECT_EQ(view->GetX(), 0.0);
    EXPECT_EQ(view->GetY(), 0.0);
    EXPECT_EQ(view->GetScale(), 0.0);
    EXPECT_EQ(view->GetVirtualScale(), 5000.0);
    EXPECT_EQ(history->GetActualProjectionInfo(), view); // asked again: the same view
}

TEST(TProjectionInfoEntity, StepsBackAndForwardAndDropsTheViewsAheadOnANewOne)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    for (double x : {1.0, 2.0, 3.0}) // A, B, C
        history->SetNewProjection(View(x, 10.0, 1000.0 * x).get());
    // The views were recorded as 1, 2, 3 and are listed from index 0, the newest.
    EXPECT_EQ(Xs(*history), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(ShownX(*history), 3.0);
    EXPECT_TRUE(history->GetNoNext());
    EXPECT_FALSE(history->GetNoPrevious());

    history->Previous();
    history->Previous();
    // Two steps back from index 0 lead to index 2, the last of three views. A further step stays
    // there instead of running on to 3.
    EXPECT_EQ(history->GetActualInfoIndex(), 2);
    EXPECT_EQ(ShownX(*history), 1.0);
    EXPECT_TRUE(history->GetNoPrevious());
    history->Previous(); // nothing older
    EXPECT_EQ(history->GetActualInfoIndex(), 2);

    history->Next();
    EXPECT_EQ(ShownX(*history), 2.0);
    EXPECT_FALSE(history->GetNoNext());

    // D while B is shown: C goes, D comes first and is shown.
    history->SetNewProjection(View(4.0, 10.0, 4000.0).get());
    // B stood at index 1, so the one view before it, C at index 0, was removed and D put in its
    // place: {3, 2, 1} became {4, 2, 1}. The older views are never touched.
    EXPECT_EQ(Xs(*history), (std::vector<double>{4, 2, 1}));
    EXPECT_EQ(history->GetActualInfoIndex(), 0);
    EXPECT_TRUE(history->GetNoNext());
    history->Next(); // nothing newer
    EXPECT_EQ(history->GetActualInfoIndex(), 0);
}

TEST(TProjectionInfoEntity, ANewViewKeepsTheProjectionsValues)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    history->SetNewProjection(View(-750000.5, -1100000.25, 2500.0, 10000.0).get());
    history->SetNewProjection(View(1.0, 2.0, 3.0).get()); // no nominal scale: 5000
    history->SetNewProjection(nullptr);                   // ignored
    // Three calls, two views, as null adds none. The assert also guards the access to index 1
    // below.
    ASSERT_EQ(history->ElementsCount(), 2);
    const auto* older = static_cast<const TProjectionInfo*>(history->Get(1));
    // Halves and quarters have exact binary values, so the coordinates can be compared for
    // equality without a tolerance.
    EXPECT_EQ(older->GetX(), -750000.5);
    EXPECT_EQ(older->GetY(), -1100000.25);
    EXPECT_EQ(older->GetScale(), 2500.0);
    EXPECT_EQ(older->GetVirtualScale(), 10000.0);
    EXPECT_EQ(static_cast<const TProjectionInfo*>(history->Get(0))->GetVirtualScale(), 5000.0);
}

TEST(TProjectionInfoEntity, ProjectionChangeOverwritesThePlaceholderOnly)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    history->ProjectionChange(100.0, 200.0, 5000.0, 5000.0);
    // The first change fills the placeholder in place, so the history has one view and no step
    // back to an empty one.
    ASSERT_EQ(history->ElementsCount(), 1);
    EXPECT_EQ(ShownX(*history), 100.0);
    EXPECT_EQ(history->GetActualProjectionInfo()->GetY(), 200.0);

    history->ProjectionChange(300.0, 400.0, 2000.0, 5000.0);
    EXPECT_EQ(Xs(*history), (std::vector<double>{300, 100}));
    history->Previous();
    // The view 100 is shown at index 1, so 300 is dropped and 500 goes in front, the same rule as
    // for SetNewProjection.
    history->ProjectionChange(500.0, 600.0, 2000.0, 5000.0); // drops the view ahead
    EXPECT_EQ(Xs(*history), (std::vector<double>{500, 100}));
    EXPECT_EQ(history->GetActualInfoIndex(), 0);
}

TEST(TProjectionInfoEntity, AnIndexOutsideTheHistoryShowsNothing)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    history->SetNewProjection(View(1.0, 1.0, 1.0).get());
    history->SetNewProjection(View(2.0, 2.0, 2.0).get());
    // One below the first index, one past the last of two views, and one far beyond. The setter
    // takes them all without correcting them; the getter answers with null.
    for (std::int32_t index : {-1, 2, 99})
    {
        SCOPED_TRACE(index);
        history->SetActualInfoIndex(index);
        EXPECT_EQ(history->GetActualProjectionInfo(), nullptr);
    }
    // Recording from there still works: the views "ahead" are all there are, and they go.
    history->SetActualInfoIndex(99);
    // Index 99 lies behind both views, so both count as ahead and are removed, leaving 7 alone.
    history->ProjectionChange(7.0, 7.0, 7.0, 7.0);
    EXPECT_EQ(Xs(*history), (std::vector<double>{7}));
    history->SetActualInfoIndex(-1);
    // With index -1 no view lies ahead, so nothing is removed and 8 simply goes in front of 7.
    history->SetNewProjection(View(8.0, 8.0, 8.0).get());
    EXPECT_EQ(Xs(*history), (std::vector<double>{8, 7}));
}

TEST(TProjectionInfoEntity, PublishesTheHistoryForScripts)
{
    auto history = kernel::MakeElement<TProjectionInfoEntity>();
    // Kept in a variable, because the property receives only a handle and the projection must
    // still be alive when the handle is looked up.
    auto projection = View(12.5, 20.0, 1000.0);
    history->SetPropertyStringByName("NewProjection", std::to_string(kernel::HandleOf(projection.get())));
    // The same projection again makes a second entry: equal views are not merged.
    history->SetPropertyStringByName("NewProjection", std::to_string(kernel::HandleOf(projection.get())));
    EXPECT_EQ(history->ElementsCount(), 2);
    EXPECT_EQ(history->GetPropertyStringByName("NoNext"), "True");
    EXPECT_EQ(history->GetPropertyStringByName("NoPrevious"), "False");
    // Index 1 is the older of the two views, so nothing precedes it any more.
    history->SetPropertyLongIntByName("ActualInfoIndex", 1);
    EXPECT_EQ(history->GetPropertyStringByName("NoPrevious"), "True");

    const kernel::PropertyList& properties = kernel::PropertiesOf(TProjectionInfoEntity::StaticClass());
    EXPECT_EQ(properties.At(properties.IndexOf("ActualInfoIndex"))->storage, kernel::Storage::Always);
    // The state flags can only be read, and NewProjection can only be written, since setting it is
    // a command that records a view and leaves no value to read back.
    EXPECT_FALSE(properties.At(properties.IndexOf("NoNext"))->CanWrite());
    EXPECT_FALSE(properties.At(properties.IndexOf("NewProjection"))->CanRead());
}

// --- TProjectionInfo ---

TEST(TProjectionInfo, TravelsByItsPublishedValues)
{
    auto view = kernel::MakeElement<TProjectionInfo>();
    view->SetName("Porost 12");
    // Numbers are accepted with a decimal comma as well as a point, and property names in either
    // case, as the lower-case y shows.
    view->SetPropertyStringByName("X", "-750000,5");
    view->SetPropertyStringByName("y", "1100000.25");
    view->SetPropertyStringByName("Scale", "2500");
    view->SetPropertyStringByName("VirtualScale", "10000");
    EXPECT_EQ(view->GetX(), -750000.5);
    EXPECT_EQ(view->GetY(), 1100000.25);

    const kernel::PropertyList& properties = kernel::PropertiesOf(TProjectionInfo::StaticClass());
    for (const char* name : {"X", "Y", "Scale", "VirtualScale"})
        EXPECT_EQ(properties.At(properties.IndexOf(name))->storage, kernel::Storage::Always) << name;

    // The copy comes as a plain pointer, which ElementPtr takes over so that it is freed with the
    // test.
    kernel::ElementPtr<TElement> copy(CreateElementCopy(view.get()));
    ASSERT_NE(copy, nullptr);
    // Checked before the unchecked cast below, which would be invalid for another class.
    ASSERT_TRUE(copy->Is<TProjectionInfo>());
    const auto* copied = static_cast<const TProjectionInfo*>(copy.get());
    EXPECT_EQ(copied->GetX(), -750000.5);
    EXPECT_EQ(copied->GetY(), 1100000.25);
    EXPECT_EQ(copied->GetScale(), 2500.0);
    EXPECT_EQ(copied->GetVirtualScale(), 10000.0);
}

// --- TProjectionInfoModel ---

TEST(TProjectionInfoModel, CreatesItsTwoChildrenOnFirstUse)
{
    auto model = kernel::MakeElement<TProjectionInfoModel>();
    // A new model is empty; each child is added when first asked for, which gives the count of 2
    // further down. Asking again must return the same objects.
    EXPECT_EQ(model->ElementsCount(), 0);
    TProjectionInfoEntity* history = model->GetProjections();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetName(), "Projections");
    TOwnerEntity* named = model->GetNamedProjections();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetName(), "Named Projections");
    EXPECT_EQ(model->ElementsCount(), 2);
    EXPECT_EQ(model->GetProjections(), history);
    EXPECT_EQ(model->GetNamedProjections(), named);
    // The property gives a child as its handle in decimal text, the same form in which
    // NewProjection takes a projection.
    EXPECT_EQ(model->GetPropertyStringByName("Projections"), std::to_string(kernel::HandleOf(history)));

    // Named views are views carrying their names.
    auto* view = kernel::NewElement<TProjectionInfo>(10.0, 20.0, 5000.0, 5000.0);
    view->SetName("Celek");
    named->AddElement(view);
    // Names are found without regard to case.
    EXPECT_EQ(named->FindElementName("celek"), view);
}

TEST(TProjectionInfoModel, FindsTheChildrenOfALoadedModelByName)
{
    // As a loaded model has them: a stray element of the same name but another class is passed over.
    auto model = kernel::MakeElement<TProjectionInfoModel>();
    // Added first on purpose: a search that stopped at the first matching name would return this
    // view as if it were a history.
    auto* stray = kernel::NewElement<TProjectionInfo>();
    stray->SetName("Projections");
    model->AddElement(stray);
    auto* history = kernel::NewElement<TProjectionInfoEntity>();
    // Capitals, to show that the lookup by name ignores case here too.
    history->SetName("PROJECTIONS");
    model->AddElement(history);
    EXPECT_EQ(model->GetProjections(), history);
    EXPECT_EQ(model->ElementsCount(), 2);

    // A remembered child that goes is looked up afresh.
    model->FreeElement(history);
    // The model must have let go of the freed history, or this would return a dangling pointer.
    // Membership is checked instead of a new address, because the allocator may hand out the same
    // memory again.
    TProjectionInfoEntity* fresh = model->GetProjections();
    ASSERT_NE(fresh, nullptr);
    EXPECT_GE(model->IndexOf(fresh), 0);
}
