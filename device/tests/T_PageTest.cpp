/*
 * Pins down what T_Page promises its callers: the state of a fresh page, sizes worked out from the
 * rectangle's corners, and what Assign copies. Each test builds its own pages with MakeElement, so
 * no state passes between them.
 */
#include "device/T_Page.h"
#include "device/DeviceErrors.h"

#include <gtest/gtest.h>

#include <limits>

using kernel::MakeElement;

TEST(T_Page, NewPageHasNoResolutionAndAnEmptyRectangle)
{
    auto page = MakeElement<T_Page>();
    EXPECT_EQ(page->GetHRes(), 0.0);
    EXPECT_EQ(page->GetVRes(), 0.0);
    EXPECT_EQ(page->GetWidth(), 0);
    EXPECT_EQ(page->GetHeight(), 0);
    EXPECT_EQ(page->GetColor(), 0);
    EXPECT_FALSE(page->GetClipOn());
    EXPECT_FALSE(page->GetCenterOnClip());
}

TEST(T_Page, SizeIsTheRectangleDifferenceAndOverflowRaises)
{
    auto page = MakeElement<T_Page>();
    page->SetRectPoints({10, 20}, {110, 70});
    EXPECT_EQ(page->GetPageRect().Left, 10);
    EXPECT_EQ(page->GetPageRect().Bottom, 70);
    EXPECT_EQ(page->GetWidth(), 100);
    EXPECT_EQ(page->GetHeight(), 50);

    // Reversed corners are kept as given, so sizes may be negative: -5 - 5 = -10 and -15 - 5 =
    // -20.
    page->SetRect(5, 5, -5, -15);
    EXPECT_EQ(page->GetWidth(), -10);
    EXPECT_EQ(page->GetHeight(), -20);

    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The width would be 2^32 - 1, beyond 32 bits, while the height on the same rectangle still
    // answers 0.
    page->SetRect(kMin, 0, kMax, 0);
    EXPECT_THROW(page->GetWidth(), EIntOverflow);
    EXPECT_EQ(page->GetHeight(), 0);
    // The largest size that fits: (kMax - 1) - (-1) = kMax, which must not raise.
    page->SetRect(-1, -1, kMax - 1, kMax - 1);
    EXPECT_EQ(page->GetWidth(), kMax);
    EXPECT_EQ(page->GetHeight(), kMax);
}

TEST(T_Page, AssignCopiesFromPagesOnly)
{
    auto source = MakeElement<T_Page>();
    source->SetColor(0x00FF00);
    source->SetRect(1, 2, 3, 4);
    source->SetClipRegion({5, 6, 7, 8});
    source->SetResolution(100.0, 200.0);
    source->SetClipOn(true);
    source->SetCenterOnClip(true);

    auto target = MakeElement<T_Page>();
    target->Assign(source.get());
    EXPECT_EQ(target->GetColor(), 0x00FF00);
    EXPECT_EQ(target->GetPageRect().Right, 3);
    EXPECT_EQ(target->GetClipRegion().Bottom, 8);
    EXPECT_EQ(target->GetHRes(), 100.0);
    EXPECT_EQ(target->GetVRes(), 200.0);
    EXPECT_TRUE(target->GetClipOn());
    EXPECT_TRUE(target->GetCenterOnClip());

    // An element of another class and a null source both leave the target at its defaults, without
    // an exception.
    auto other = MakeElement<T_Page>();
    auto notAPage = MakeElement<TOwnerElement>();
    other->Assign(notAPage.get());
    other->Assign(nullptr);
    EXPECT_EQ(other->GetColor(), 0);
    EXPECT_EQ(other->GetPageRect().Right, 0);
}
