/*
 * Checks how a guide makes and orders its parts, files sheets as a tree of pages by scale, prunes
 * that tree and comes back from a component stream. Most tests start from the guide with Rokycany,
 * refine chosen pages with CreateDetail and look them up again by index or abbreviation.
 * SpaceCount measures a tree before and after pruning, and InStreamOrder lays out elements for a
 * stream written by hand. Each test calls MapSheets_Initialize before it makes a guide, as the
 * helper that builds one does not do so itself.
 */
#include "kernel/TMevraClasses.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TGuide.h"
#include "mapdoc/sheets/TMapsZM.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/ComponentStream.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A guide with the sheet Rokycany and its 1:10 000 pages and quarters.
ElementPtr<TGuide> GuideWithRokycany()
{
    // CreateDetail must follow AddSMO50ByLine, because the sheet is fetched back from the guide by
    // its abbreviation before its pages are made.
    auto guide = MakeElement<TGuide>();
    guide->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    guide->FindSMO50ByZkratka("ROKY")->CreateDetail();
    return guide;
}

// Counts the direct sub-spaces only: it adds up the members of each column and does not descend
// into the spaces found. A tree without a matrix answers 0 through the early return, since
// HasNoSubSpaces is true for it.
int SpaceCount(TSpaceTree& tree)
{
    int count = 0;
    if (tree.HasNoSubSpaces())
        return 0;
    for (int c = 0; c < tree.ColumnCount(); ++c)
        count += tree.GetColumn(c)->ElementsCount();
    return count;
}

/// Adds `element`'s children (depth first) and then the element, so each comes after what it refers to.
void InStreamOrder(TElement* element, std::vector<TElement*>& order)
{
    // An element that is no TEntity has no children to walk and is simply appended.
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            InStreamOrder(entity->Get(i), order);
    // Appending after the recursion gives post-order: a parent P with children A and B yields A,
    // B, P. When IDs are the positions in this list, a parent's references to its children all
    // point backwards.
    order.push_back(element);
}

} // namespace

TEST(TGuide, ReadingItsVectorsCompletesItInItsOrder)
{
    MapSheets_Initialize();
    auto guide = MakeElement<TGuide>();
    // The name of a guide is fixed: after SetName the getter still answers the guide's own name.
    guide->SetName("Jiný");
    EXPECT_EQ(guide->GetName(), "Průvodce ");
    EXPECT_EQ(guide->ElementsCount(), 0) << "nothing is made before it is needed";

    TVectors* vectors = guide->GetVectors();
    ASSERT_NE(vectors, nullptr);
    EXPECT_EQ(vectors->GetName(), "Vektorová kresba průvodce");
    ASSERT_NE(guide->GetUserMapSpaces(), nullptr);
    EXPECT_EQ(guide->GetUserMapSpaces()->GetName(), "Uživatelské mapové prostory");
    // The positions are read after GetVectors has completed the guide. The three parts must be
    // neighbours: with the ZM space at index i, ZM stands at i + 1 and the vectors at i + 2.
    const int zmSpace = guide->IndexOf(guide->GetZMSpace());
    const int zm = guide->IndexOf(guide->GetZM());
    EXPECT_EQ(guide->GetZM()->GetName(), "ZM");
    EXPECT_GE(zmSpace, 0);
    EXPECT_EQ(zm, zmSpace + 1);
    EXPECT_EQ(guide->IndexOf(vectors), zm + 1);
    EXPECT_GE(guide->IndexOf(guide->GetUserMapSpaces()), 0);
    const int count = guide->ElementsCount();
    guide->EnsureParts();
    EXPECT_EQ(guide->ElementsCount(), count) << "a complete guide makes nothing more";

    // Parts that came in the wrong order are reordered: the vector drawing last of the three.
    auto reordered = MakeElement<TGuide>();
    // The vectors go in at index 0 and the ZM at 1, with no ZM space yet. EnsureParts has to
    // supply the missing space before the ZM and move the vectors behind it, keeping both existing
    // objects. AddElement and SetVectors are both needed, because SetVectors does not make its
    // argument a child.
    auto* oldVectors = NewElement<TVectors>();
    reordered->AddElement(oldVectors);
    reordered->SetVectors(oldVectors);
    auto* oldZM = NewElement<TMapsZM>();
    oldZM->SetName("zm");
    reordered->AddElement(oldZM);
    reordered->EnsureParts();
    EXPECT_EQ(reordered->GetZM(), oldZM) << "found by its name without regard to case";
    EXPECT_LT(reordered->IndexOf(reordered->GetZMSpace()), reordered->IndexOf(oldZM));
    EXPECT_EQ(reordered->IndexOf(oldZM) + 1, reordered->IndexOf(oldVectors));

    // Writing the vectors frees the old ones and does not adopt the new.
    auto* replacement = NewElement<TVectors>();
    // The watcher is made while the old vectors still exist, so that their end can be tested
    // without touching the freed object.
    const kernel::Alive oldAlive(oldVectors);
    reordered->SetVectors(replacement);
    EXPECT_FALSE(oldAlive);
    EXPECT_LT(reordered->IndexOf(replacement), 0);
    EXPECT_EQ(reordered->GetVectors(), replacement);
    // Until this call the replacement is no child of the guide; adding it gives it an owner that
    // frees it.
    reordered->AddElement(replacement);
}

TEST(TGuide, MakesGuidePagesAtEveryScale)
{
    MapSheets_Initialize();
    auto guide = GuideWithRokycany();
    // The look-ups return the general sheet types, so the casts are what show that the guide made
    // its own page classes at each scale.
    TSMO_50* page50 = guide->FindSMO50ByZkratka("ROKY");
    ASSERT_NE(dynamic_cast<TGuidePage_50*>(page50), nullptr);
    TSMO_10* page10 = page50->FindSMO10(2, 4);
    ASSERT_NE(dynamic_cast<TGuidePage_10*>(page10), nullptr);
    EXPECT_NE(dynamic_cast<TGuidePage_25*>(page50->FindSMO25(2, 4)), nullptr);
    // Each level needs its parent's detail first: the 1:5 000 pages are looked up after the 1:10
    // 000 page was refined, and the 1:2 000 pages after the 1:5 000 page was.
    page10->CreateDetail();
    auto* page5 = dynamic_cast<TGuidePage_5*>(page50->FindSMO5(2, 4));
    ASSERT_NE(page5, nullptr);
    page5->CreateDetail();
    EXPECT_NE(dynamic_cast<TGuidePage_2*>(page5->FindSMO2(0, 0)), nullptr);
    for (const char* flag : {"CIT", "RAS", "RAK", "TRAS", "TRAK"})
    {
        EXPECT_EQ(page5->GetPropertyStringByName(flag), "False") << flag;
        page5->SetPropertyStringByName(flag, "True");
        EXPECT_EQ(page5->GetPropertyStringByName(flag), "False") << flag << " is read-only";
    }
    for (const char* name : {"TGuide", "TGuidePage_2", "TGuidePage_5", "TGuidePage_10", "TGuidePage_25",
                             "TGuidePage_50", "TUserMapSpaces", "TVectors"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
}

TEST(TGuidePage_10, PruningKeepsOnlyTheSelectedPages)
{
    MapSheets_Initialize();
    auto guide = GuideWithRokycany();
    TSMO_50* page50 = guide->FindSMO50ByZkratka("ROKY");
    TSMO_10* page10 = page50->FindSMO10(2, 4);
    page10->CreateDetail();
    ASSERT_EQ(SpaceCount(*page10), 4);
    // The indices of the 1:5 000 pages count across the whole 1:50 000 page, so (3, 5) is one of
    // the four pages inside the 1:10 000 page (2, 4).
    TSMO_5* chosen = page50->FindSMO5(3, 5);
    ASSERT_NE(chosen, nullptr);
    chosen->SetSelected(true);
    // Three of the four pages are unselected and are freed. The selected one must stay the same
    // object, hence the comparison of pointers below.
    page10->RemoveLeafSpaces();
    EXPECT_EQ(SpaceCount(*page10), 1);
    EXPECT_EQ(page10->FindSMO5(3, 5), chosen);
    EXPECT_EQ(page10->ColumnCount(), 1) << "the column left empty is freed";
}

TEST(TGuidePage_10, AFiftyThousandPageDropsTheTenThousandPagesLeftEmpty)
{
    MapSheets_Initialize();
    auto guide = GuideWithRokycany();
    TSMO_50* page50 = guide->FindSMO50ByZkratka("ROKY");
    ASSERT_EQ(SpaceCount(*page50), 25);
    // Two of the 25 pages get detail, but only (4, 4) holds a selected page, (5, 5). Page (0, 0)
    // shows that having sub-pages is not enough to stay: its own are pruned first, which leaves it
    // empty.
    page50->FindSMO10(0, 0)->CreateDetail();
    page50->FindSMO10(4, 4)->CreateDetail();
    page50->FindSMO5(5, 5)->SetSelected(true);
    page50->RemoveLeafSpaces();
    EXPECT_EQ(SpaceCount(*page50), 1) << "only the page with a selected 1:5 000 page stays";
    ASSERT_NE(page50->FindSMO10(4, 4), nullptr);
    // The pruning reaches down into the page that stays: of its four 1:5 000 pages the selected
    // one is left.
    EXPECT_EQ(SpaceCount(*page50->FindSMO10(4, 4)), 1);

    // No page selected: every 1:10 000 page goes, and the guide then drops the emptied 1:50 000 page.
    guide->AddSMO50ByLine(28, 52, "BERO", "Beroun");
    TSMO_50* beroun = guide->FindSMO50ByZkratka("BERO");
    beroun->CreateDetail();
    beroun->FindSMO10(0, 0)->CreateDetail();
    // Pruning works on the sub-spaces of the page it is called on, so Beroun ends with 0 pages but
    // still stands in the guide. It goes when the guide itself is pruned, while Rokycany survives
    // because it still has one page.
    beroun->RemoveLeafSpaces();
    EXPECT_EQ(SpaceCount(*beroun), 0);
    guide->RemoveLeafSpaces();
    EXPECT_EQ(guide->FindSMO50ByZkratka("BERO"), nullptr);
    EXPECT_NE(guide->FindSMO50ByZkratka("ROKY"), nullptr);
}

TEST(TGuide, ComesBackFromAStreamWithItsParts)
{
    MapSheets_Initialize();
    Persistence_Initialize();
    testsupport::TempFolder folder;
    // The guide is saved as child 0 of a plain entity, which is where it is looked for after
    // loading.
    auto model = MakeElement<TEntity>();
    auto* guide = NewElement<TGuide>();
    model->AddElement(guide);
    guide->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    // GetVectors makes the parts before saving. The added child marks these vectors, so that
    // loaded ones can be told from a container made afresh, which would be empty.
    guide->GetVectors()->AddElement(NewElement<TOwnerEntity>());
    auto saver = MakeElement<TSaver>();
    saver->SetInput(model.get());
    saver->SetName(folder / "pruvodce.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoader>();
    loader->SetName(folder / "pruvodce.mev");
    loader->DoIt();
    ElementPtr<TElement> loaded(loader->GetOutput());
    auto* entity = dynamic_cast<TEntity*>(loaded.get());
    ASSERT_NE(entity, nullptr);
    auto* back = dynamic_cast<TGuide*>(entity->Get(0));
    ASSERT_NE(back, nullptr);
    // The count is taken before GetVectors, which makes missing parts; a part lost in the stream
    // would show as a higher count afterwards.
    const int count = back->ElementsCount();
    ASSERT_NE(back->GetVectors(), nullptr);
    EXPECT_EQ(back->ElementsCount(), count) << "the parts came back; none is made again";
    EXPECT_EQ(back->GetVectors()->ElementsCount(), 1);
    EXPECT_GE(back->IndexOf(back->GetUserMapSpaces()), 0);
    EXPECT_NE(back->FindSMO50ByZkratka("ROKY"), nullptr);
}

TEST(TGuide, AnOlderVectorContainerIsReplacedOnLoading)
{
    MapSheets_Initialize();
    auto guide = MakeElement<TGuide>();
    guide->EnsureParts();
    TVectors* vectors = guide->GetVectors();
    // The stream names, where the guide's vectors stand, an older container holding one drawing.
    auto old = MakeElement<TOwnerEntity>();
    old->SetName("Kresba");
    auto* line = NewElement<TOwnerEntity>();
    line->SetName("čára");
    old->AddElement(line);
    std::vector<TElement*> order;
    // The guide's children are walked here rather than through InStreamOrder on the guide, so that
    // the old container can take the place of the vectors. The vectors themselves are left out and
    // get no record.
    for (int i = 0; i < guide->ElementsCount(); ++i)
        InStreamOrder(guide->Get(i) == vectors ? old.get() : guide->Get(i), order);
    const auto oldAt = std::find(order.begin(), order.end(), old.get()) - order.begin();
    order.push_back(guide.get());
    // Every ID equals the element's position, so the same number later finds the element among
    // those read. The guide is last, after everything it refers to.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->SetID(static_cast<std::int32_t>(i));
    // The guide still points at its real vectors when it is written. Giving them the old
    // container's ID makes that reference lead to the old container's record; this has to happen
    // before WriteStream.
    vectors->SetID(static_cast<std::int32_t>(oldAt));
    const std::string bytes = testsupport::WriteStream(order);

    std::istringstream in(bytes);
    platform::ComponentReader reader(in);
    reader.ReadSignature();
    reader.ReadListBegin();
    kernel::ComponentRecordReader records(reader);
    while (!reader.EndOfList())
        ASSERT_TRUE(records.ReadRecord()) << records.LastClassName();
    reader.ReadListEnd();
    const std::vector<TElement*> read = records.Release();
    // The guide holds everything read: it is the root of the stream's tree.
    ElementPtr<TElement> root(read.back());
    auto* back = dynamic_cast<TGuide*>(root.get());
    ASSERT_NE(back, nullptr);
    TElement* oldBack = read[static_cast<std::size_t>(oldAt)];
    EXPECT_GE(back->IndexOf(oldBack), 0) << "kept until the stream has been read";
    // The watcher must be set before GetVectors, the call that swaps the containers; afterwards
    // the old pointer may not be followed.
    const kernel::Alive oldAlive(oldBack);
    TVectors* replaced = back->GetVectors();
    ASSERT_NE(replaced, nullptr);
    EXPECT_FALSE(oldAlive) << "the older container was freed from the guide";
    EXPECT_GE(back->IndexOf(replaced), 0);
    EXPECT_EQ(replaced->GetName(), "Kresba");
    ASSERT_EQ(replaced->ElementsCount(), 1);
    EXPECT_EQ(replaced->Get(0)->GetName(), "čára");
}
