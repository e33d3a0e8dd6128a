/*
 * Checks how an import source keeps its lists of blocks, libraries and rasters: when a list comes
 * into being, how paths reach it, and what happens when a list is replaced, freed or added from
 * outside.
 */
#include "dunel/TDunelImportSource.h"
#include "dunel/DunelPackage.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

TEST(TDunelImportSource, NewBlockAppendsNonEmptyPathsInOrder)
{
    Dunel_Initialize();
    auto source = MakeElement<TDunelImportSource>();
    // The GetNo… questions never create a list, whereas GetBlocks and its siblings make a missing
    // one.
    EXPECT_TRUE(source->GetNoBlocks());
    EXPECT_EQ(source->ElementsCount(), 0); // asking created nothing
    source->SetPropertyStringByName("NewBlock", "");
    EXPECT_TRUE(source->GetNoBlocks());
    // Setting the property appends instead of overwriting, so three assignments give three blocks
    // in the order of assignment.
    for (const char* path : {"/data/B1", "/data/B2", "/data/B3"})
        source->SetPropertyStringByName("NewBlock", path);
    source->SetPropertyStringByName("NewLibrary", "/lib/Fonty.txt");
    EXPECT_EQ(source->GetPropertyStringByName("NewBlock"), "");

    TDunelImportBlocks* blocks = source->GetBlocks();
    ASSERT_EQ(blocks->ElementsCount(), 3);
    EXPECT_EQ(blocks->GetItem(0)->GetSourcePath(), "/data/B1");
    EXPECT_EQ(blocks->GetItem(2)->GetSourcePath(), "/data/B3");
    EXPECT_EQ(blocks->GetItem(3), nullptr);
    EXPECT_FALSE(source->GetNoBlocks());
    EXPECT_FALSE(source->GetNoLibraries());
    EXPECT_TRUE(source->GetNoRasters());
    EXPECT_EQ(source->GetLibraries()->GetItem(0)->GetSourcePath(), "/lib/Fonty.txt");
    EXPECT_EQ(source->IndexOf(blocks), 0);
}

TEST(TDunelImportSource, SetListFreesTheChildAndKeepsTheGivenOneOutside)
{
    auto source = MakeElement<TDunelImportSource>();
    source->SetNewRaster("/r/a.tif");
    auto replacement = MakeElement<TDunelImportRasters>();
    replacement->AddItem("/r/b.tif");
    // The source frees its own list but does not adopt the new one, which stays with `replacement`
    // and is missing from the children. It must therefore cope with the owner freeing it.
    source->SetRasters(replacement.get());
    EXPECT_EQ(source->ElementsCount(), 0);
    EXPECT_EQ(source->GetRasters(), replacement.get());
    EXPECT_EQ(source->IndexOf(replacement.get()), -1);

    // Its owner frees it: the source reads the list as absent and makes a new one when asked.
    replacement.reset();
    EXPECT_TRUE(source->GetNoRasters());
    EXPECT_EQ(source->GetRasters()->ElementsCount(), 0);
    EXPECT_EQ(source->ElementsCount(), 1);
}

TEST(TDunelImportSource, ListsAmongTheChildrenAreTaken)
{
    auto source = MakeElement<TDunelImportSource>();
    auto* loaded = NewElement<TDunelImportBlocks>();
    loaded->AddItem("/data/B1");
    // A list added as an ordinary child is recognised by its class, so the next path joins it
    // instead of starting a second list.
    source->AddElement(loaded);
    EXPECT_FALSE(source->GetNoBlocks());
    EXPECT_EQ(source->GetBlocks(), loaded);
    source->SetNewBlock("/data/B2");
    EXPECT_EQ(loaded->ElementsCount(), 2);
}
