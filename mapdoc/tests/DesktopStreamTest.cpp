/*
 * Saves a book of two pages, one with a view, to a file, loads it again and compares the values.
 * Both packages must be initialized before elements are made, saved or loaded. The original book
 * is kept to the end, as the loaded view is compared with the one in it.
 */
#include "graphics/TText.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "mapdoc/interprets/TView.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

TEST(TMultiPageDesktop, PagesWithViewsComeBackFromAStream)
{
    MapDoc_Initialize();
    Persistence_Initialize();
    auto book = MakeElement<TMultiPageDesktop>();
    book->SetOverlap(0.01);
    book->SetNoNumberText("-");
    // Pages and the view are made as raw pointers and handed to their parents by AddElement; only
    // the book is held here.
    auto* first = NewElement<TDesktop>();
    first->SetByDoubleRect({0.0, 0.0, 0.3, 0.2});
    auto* second = NewElement<TDesktop>();
    // Begins at 0.3, where the first page ends, so the pages' order can be checked by MinX after
    // loading.
    second->SetByDoubleRect({0.3, 0.0, 0.6, 0.2});
    auto* view = NewElement<TView>();
    view->SetName("Mapa");
    view->SetByDoubleRect({0.05, 0.05, 0.25, 0.15});
    view->SetScale(5000.0);
    view->SetModelCenterX(-700000.0);
    view->SetModelCenterY(-1100000.0);
    view->SetVirtualScale(10000.0);
    view->SetControlViewName("Hlavni");
    first->AddElement(view);
    book->AddElement(first);
    book->AddElement(second);

    testsupport::ScopedRecordingMainTool recorder; // a loader reports what it cannot set
    testsupport::TempFolder folder;
    auto saver = MakeElement<TSave>();
    saver->SetInput(book.get());
    saver->SetFileName(folder / "listy.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(folder / "listy.mev");
    loader->DoIt();
    // The loaded tree is owned here; the pointers taken from it below are borrowed.
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());

    auto* readBook = dynamic_cast<TMultiPageDesktop*>(loaded.get());
    ASSERT_NE(readBook, nullptr);
    EXPECT_DOUBLE_EQ(readBook->GetOverlap(), 0.01);
    EXPECT_EQ(readBook->GetNoNumberText(), "-");
    ASSERT_EQ(readBook->ElementsCount(), 2);
    auto* readFirst = dynamic_cast<TDesktop*>(readBook->Get(0));
    ASSERT_NE(readFirst, nullptr);
    EXPECT_DOUBLE_EQ(dynamic_cast<TDesktop*>(readBook->Get(1))->GetMinX(), 0.3);
    TView* readView = FindViewByName(readFirst, "Mapa");
    ASSERT_NE(readView, nullptr);

    TViewProjection* readProjection = readView->GetViewProjection();
    EXPECT_EQ(readView->GetClassCount(TViewProjection::StaticClass()), 1) << "one projection, the one read";
    EXPECT_EQ(readProjection->GetView(), readView) << "the projection read is bound to its view";
    EXPECT_DOUBLE_EQ(readView->GetScale(), 5000.0);
    EXPECT_DOUBLE_EQ(readView->GetModelCenterX(), -700000.0);
    EXPECT_DOUBLE_EQ(readView->GetModelCenterY(), -1100000.0);
    EXPECT_DOUBLE_EQ(readView->GetVirtualScale(), 10000.0);
    EXPECT_EQ(readView->GetControlViewName(), "Hlavni");
    // The model rectangle was not set above: it follows from the view's size, scale and model
    // centre, so it proves that these work together after loading.
    EXPECT_DOUBLE_EQ(readView->GetModelMinX(), view->GetModelMinX()) << "the model rectangle follows";
    EXPECT_DOUBLE_EQ(readView->GetModelMaxY(), view->GetModelMaxY());
    // The text after << is evaluated only when the check fails, that is when the protocol has an
    // entry, so front() is not called on an empty one.
    EXPECT_TRUE(recorder->Protocol().empty()) << recorder->Protocol().front();
}
