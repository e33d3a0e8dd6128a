/*
 * Fixes the bytes in which pages and projections are streamed, and what comes back when they are
 * read. The tests write elements with WriteStream, compare the result with bytes put together by
 * the helpers below, and load it again through Loaded, which gives the elements by position. A
 * projection refers to its page by number, so the order in which elements are written matters. Cut
 * or wrongly linked streams must throw.
 */
#include "ProjectionFixtures.h"

#include "device/DeviceErrors.h"
#include "device/DevicePackage.h"
#include "kernel/ComponentRecords.h"
#include "kernel/TSuperList.h"
#include "platform/StreamError.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <bit>

using fixtures::kPixelsPerMetre96;
using fixtures::MakeView;

namespace {

using testsupport::WriteStream;
using Loaded = testsupport::LoadedStream<Device_Initialize>;

// Writes the lowest byte first. Going through the unsigned type makes a negative value shift as
// its bit pattern: -4 gives FC FF FF FF.
void AppendInt32(std::string& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Takes the bit pattern of the double and writes it lowest byte first, so 1.0 gives six zero
// bytes, then F0 3F.
void AppendDouble(std::string& bytes, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

/// The record of an element of `className` without a name of its own, numbered `id` (< 128), before its own fields.
std::string RecordHead(const std::string& className, int id)
{
    // The name is the byte 0x06, one length byte and the characters, so T_Page gives 06 06 and six
    // letters. The same piece stands before and after the number.
    const std::string name = std::string("\x06", 1) + static_cast<char>(className.size()) + className;
    return name + std::string("\x02", 1) + static_cast<char>(id) + name;
}

} // namespace

TEST(T_Page, StreamsFiftySixRawBytesAfterTheNamedElement)
{
    auto page = kernel::MakeElement<T_Page>();
    page->SetColor(0x123456);
    page->SetResolution(kPixelsPerMetre96, 2000.5);
    page->SetRect(-10, 20, 1000, 800);
    page->SetClipRegion({1, 2, 3, -4});
    // Both flags are set to true here, so that finding them false after loading shows they were
    // left out.
    page->SetClipOn(true);
    page->SetCenterOnClip(true);

    std::string expected = RecordHead("T_Page", 0);
    AppendInt32(expected, 0); // reserved
    AppendInt32(expected, 0x123456);
    AppendDouble(expected, kPixelsPerMetre96);
    AppendDouble(expected, 2000.5);
    // Two rectangles of four integers, page first and clip region second, add 32 bytes to the 8 of
    // the two integers and the 16 of the two doubles: 56 in all.
    for (std::int32_t value : {-10, 20, 1000, 800, 1, 2, 3, -4})
        AppendInt32(expected, value);
    const std::string bytes = WriteStream({page.get()});
    // Five bytes in front and one at the end are not part of the record.
    const std::string record = bytes.substr(5, bytes.size() - 6); // signature and list around the record
    EXPECT_EQ(record, expected);

    Loaded loaded(bytes);
    const T_Page* back = loaded.As<T_Page>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetColor(), 0x123456);
    EXPECT_EQ(back->GetHRes(), kPixelsPerMetre96);
    EXPECT_EQ(back->GetVRes(), 2000.5);
    EXPECT_EQ(back->GetPageRect().Left, -10);
    EXPECT_EQ(back->GetPageRect().Bottom, 800);
    EXPECT_EQ(back->GetClipRegion().Bottom, -4);
    EXPECT_FALSE(back->GetClipOn()) << "the flags are not streamed";
    EXPECT_FALSE(back->GetCenterOnClip());
}

TEST(T_Page, TruncatedRecordIsABrokenStream)
{
    auto page = kernel::MakeElement<T_Page>();
    page->SetResolution(1000.0, 1000.0);
    const std::string bytes = WriteStream({page.get()});
    // The stream ends with 56 raw bytes and one closing byte. The cuts therefore leave 55, 27 and
    // none of the raw bytes.
    for (std::size_t cut : {bytes.size() - 2, bytes.size() - 30, bytes.size() - 57})
    {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Loaded(bytes.substr(0, cut)), platform::Exception);
    }
}

TEST(TPageProjection, StreamsEightDoublesAndThePageReference)
{
    auto view = MakeView({0, 0, 1000, 800}, kPixelsPerMetre96, {-600000.0, -1100000.0}, 5000.0);
    view.projection->SetVirtualScale(2880.0);
    view.projection->SetAngle(0.5);

    std::string expected = RecordHead("TPageProjection", 1);
    for (double value : {-600000.0, -1100000.0, 5000.0, 2880.0, view.projection->GetFactorX(),
                         view.projection->GetFactorY(), view.projection->GetFactorMax(), view.projection->GetOriginX()})
        AppendDouble(expected, value);
    // The explicit length keeps the zero byte, at which a plain literal would end.
    expected += std::string("\x02\x00", 2); // the page is element 0
    const std::string bytes = WriteStream({view.page.get(), view.projection.get()});
    // The page's record comes first, so the projection's is searched for inside the stream.
    EXPECT_NE(bytes.find(expected), std::string::npos);

    Loaded loaded(bytes);
    const T_Page* page = loaded.As<T_Page>(0);
    const TPageProjection* back = loaded.As<TPageProjection>(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPage(), page);
    EXPECT_EQ(back->GetCenter_X(), -600000.0);
    EXPECT_EQ(back->GetScale(), 5000.0);
    EXPECT_EQ(back->GetOriginX(), view.projection->GetOriginX());
    EXPECT_EQ(back->GetTopY(), view.projection->GetTopY()) << "derived again from the page";
    // The centre of the view falls in the middle of the page, which is 1000 pixels wide.
    EXPECT_EQ(back->GetPageX(-600000.0), 500);
    EXPECT_EQ(back->GetAngle(), 0.0) << "the rotation is not streamed";
}

TEST(TPageProjection, LoadedWithoutPageKeepsItsStreamedView)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {30.0, 40.0}, 100.0);
    auto pageless = kernel::MakeElement<TPageProjection>();
    // Assign takes over the view but not the page, as the next line makes sure.
    pageless->Assign(view.projection.get());
    ASSERT_EQ(pageless->GetPage(), nullptr);
    const std::string bytes = WriteStream({pageless.get()});
    EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\x02\xFF\x00", 3)); // −1, then the list end

    Loaded loaded(bytes);
    const TPageProjection* back = loaded.As<TPageProjection>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPage(), nullptr);
    EXPECT_EQ(back->GetCenter_X(), 30.0);
    EXPECT_EQ(back->GetScale(), 100.0);
    // Scale 100 at 1000 pixels per metre: 100 / 1000 = 0.1.
    EXPECT_EQ(back->GetFactorX(), 0.1);
    EXPECT_EQ(back->GetOriginX(), view.projection->GetOriginX());
    EXPECT_EQ(back->GetTopY(), 0.0) << "nothing is derived without a page";
}

TEST(TPageProjection, LoadedOnAPageWithoutResolutionKeepsThePageAndTheStreamedFactors)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {30.0, 40.0}, 100.0);
    auto blank = kernel::MakeElement<T_Page>();
    auto projection = kernel::MakeElement<TPageProjection>();
    projection->Assign(view.projection.get());
    // The call throws, yet the projection keeps the page, so the stream written below carries a
    // reference to it. Loading that stream must not throw in turn.
    EXPECT_THROW(projection->SetPage(blank.get()), EZeroDivide);

    Loaded loaded(WriteStream({blank.get(), projection.get()}));
    const TPageProjection* back = loaded.As<TPageProjection>(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPage(), loaded[0]);
    EXPECT_EQ(back->GetFactorX(), 0.1);
}

TEST(TPageProjection, PageReferenceToAnotherClassOrBeyondTheStreamIsRefused)
{
    auto view = MakeView({0, 0, 100, 100}, 1000.0, {1.0, 1.0}, 100.0);
    auto other = kernel::MakeElement<TOwnerElement>();
    // The page is not written; its number names what was written in its place, or nothing.
    view.page->SetID(0);
    // Number 0 leads to a TOwnerElement, which cannot serve as a page.
    EXPECT_THROW(Loaded{WriteStream({other.get(), view.projection.get()})}, EBadStream);
    view.page->SetID(5);
    // Only one element is written, so number 5 lies past the end of the list.
    EXPECT_THROW(Loaded{WriteStream({view.projection.get()})}, EListError);
}
