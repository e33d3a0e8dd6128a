/*
 * Builds plane and spatial coordinates, alone and in bulk, and compares what comes back from their
 * getters, copies, published properties and binary records. Values go in through constructors,
 * setters or property strings, and come out of the same object, a copy of it or a stream read back
 * in. The record tests assemble the wanted bytes by hand, so a change of field order or width
 * shows up as a byte difference. Elements held by smart pointers end with their test, while the
 * bulk test frees its raw pointers itself.
 */
#include "graphics/TCoordinate.h"

#include "StreamSupport.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/RectangleRecords.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Takes the bit pattern and emits the lowest byte first, whatever the byte order of the host. For
// 1.0 the bits are 3FF0000000000000 in hex, so the string is six zero bytes, then F0 and 3F.
std::string RawDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST(T2DCoordinate, HoldsThePlanePointAndIgnoresZ)
{
    auto plain = MakeElement<T2DCoordinate>();
    EXPECT_EQ(plain->GetX(), 0.0);
    EXPECT_EQ(plain->GetY(), 0.0);
    // A plane point accepts the call but keeps nothing: GetZ() answers -1.0, not 12 and not 0.
    plain->SetZ(12);
    EXPECT_EQ(plain->GetZ(), -1.0);

    auto point = MakeElement<T2DCoordinate>(-568991.0, -1050538.64);
    EXPECT_EQ(point->GetID(), -1) << "created through the virtual constructor";
    const TDoubleRect region = point->GetRegion();
    EXPECT_EQ(region.MinX, -568991.0);
    EXPECT_EQ(region.MaxY, -1050538.64);

    // The base class has no storage behind its setters, so X stays at -1.0 even after SetX(3).
    auto base = MakeElement<TCoordinate>();
    base->SetX(3);
    EXPECT_EQ(base->GetX(), -1.0);
    EXPECT_EQ(base->GetY(), -1.0);
}

TEST(T2DCoordinate, DuplicateCopiesEverythingAndEnvelopeAllButTheSystem)
{
    auto original = MakeElement<T3DCoordinate>(1.5, 2.5, 300.25);
    original->SetCS(2);
    kernel::ElementPtr<TCoordinate> duplicate(original->CreateDuplicate());
    ASSERT_NE(duplicate, nullptr);
    // The addresses of the class objects are compared, so the copy must be exactly a
    // T3DCoordinate; a base or derived class would fail.
    EXPECT_EQ(&duplicate->ClassType(), &T3DCoordinate::StaticClass());
    EXPECT_EQ(duplicate->GetID(), -1);
    EXPECT_EQ(duplicate->GetX(), 1.5);
    EXPECT_EQ(duplicate->GetY(), 2.5);
    EXPECT_EQ(duplicate->GetZ(), 300.25);
    EXPECT_EQ(duplicate->GetCS(), 2);

    // The two ways of copying differ in the system: the duplicate above keeps 2, the envelope
    // starts at 0 although it takes over Z.
    kernel::ElementPtr<TCoordinate> envelope(static_cast<TCoordinate*>(original->CreateEnvelope()));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(&envelope->ClassType(), &T3DCoordinate::StaticClass());
    EXPECT_EQ(envelope->GetID(), 0) << "made by the plain constructor";
    EXPECT_EQ(envelope->GetZ(), 300.25);
    EXPECT_EQ(envelope->GetCS(), 0);
}

TEST(T2DCoordinate, PublishesSystemAndValuesInOrder)
{
    Tessan_Initialize();
    auto point = MakeElement<T3DCoordinate>();
    const std::vector<std::string> expected{"ID",         "Name", "OwnersCount", "Size", "WholeSize",
                                            "_ClassName", "CS",   "X",           "Y",    "Z"};
    std::vector<std::string> names;
    for (int i = 0; i < GetPropCount(point.get()); ++i)
        names.push_back(GetPropName(point.get(), i));
    EXPECT_EQ(names, expected);

    // Names are matched without regard to case, and both decimal signs are read: "1,5" gives 1.5
    // and "-2.25" gives -2.25.
    point->SetPropertyStringByName("x", "1,5");
    point->SetPropertyStringByName("Y", "-2.25");
    point->SetPropertyStringByName("Z", "7");
    point->SetPropertyStringByName("CS", "1");
    EXPECT_EQ(point->GetX(), 1.5);
    EXPECT_EQ(point->GetY(), -2.25);
    EXPECT_EQ(point->GetZ(), 7.0);
    EXPECT_EQ(point->GetCS(), 1);

    // Unlike an envelope, this copy does carry the system over, here 1.
    kernel::ElementPtr<TElement> copy(CreateElementCopy(point.get()));
    auto* coordinate = dynamic_cast<T3DCoordinate*>(copy.get());
    ASSERT_NE(coordinate, nullptr);
    EXPECT_EQ(coordinate->GetX(), 1.5);
    EXPECT_EQ(coordinate->GetZ(), 7.0);
    EXPECT_EQ(coordinate->GetCS(), 1);

    auto plane = MakeElement<T2DCoordinate>();
    EXPECT_FALSE(plane->HasPropertyByName("Z"));
}

TEST(T2DCoordinate, RecordStoresTheValuesAsRawDoubles)
{
    auto point = MakeElement<T2DCoordinate>(1.0, -568991.25);
    point->SetCS(7);
    point->SetID(3);
    // The 19 bytes before the doubles are 2 for the marker and length, 13 for the class name, 2
    // for ID 3 and 2 for system 7. X and Y add 8 each, 35 in total.
    EXPECT_EQ(streams::Record(*point),
              std::string("\x06\x0DT2DCoordinate\x02\x03\x02\x07", 19) + RawDouble(1.0) + RawDouble(-568991.25));
}

TEST(T2DCoordinate, RecordsRoundTrip)
{
    auto plane = MakeElement<T2DCoordinate>(-568991.0, -1050538.64);
    // 255 is the largest system that fits in one byte; the next value up is refused in the test of
    // broken records.
    plane->SetCS(255);
    auto spatial = MakeElement<T3DCoordinate>(0.1, 1e-300, 1.0 / 3.0);
    streams::Loaded loaded(streams::WriteStream({plane.get(), spatial.get()}));
    ASSERT_EQ(loaded.Count(), 2u);

    auto* first = loaded.As<T2DCoordinate>(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->ClassType(), &T2DCoordinate::StaticClass());
    EXPECT_EQ(first->GetX(), -568991.0);
    EXPECT_EQ(first->GetY(), -1050538.64);
    EXPECT_EQ(first->GetCS(), 255);

    auto* second = loaded.As<T3DCoordinate>(1);
    ASSERT_NE(second, nullptr);
    // The test sets no ID; the second element of the stream comes back with 1.
    EXPECT_EQ(second->GetID(), 1);
    EXPECT_EQ(second->GetX(), 0.1);
    EXPECT_EQ(second->GetY(), 1e-300);
    // One third has no finite binary form, so a lost bit would show. An extended float has a
    // 64-bit significand against the 53 bits of a double, so the way there and back loses nothing.
    EXPECT_EQ(second->GetZ(), 1.0 / 3.0) << "a double survives the extended float exactly";
}

TEST(T2DCoordinate, BrokenRecordsAreRefused)
{
    const std::string head = std::string("TPF0\x01", 5);
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // The lengths are spelled out because the literals hold zero bytes, at which a plain C string
    // would end. The first two rows are complete apart from their system value, and the third
    // stops two bytes into Y.
    const Row rows[] = {
        {"system_above_a_byte",
         head + std::string("\x06\x0DT2DCoordinate\x02\x00\x03\x00\x01", 20) + RawDouble(0) + RawDouble(0) + '\0'},
        {"system_negative",
         head + std::string("\x06\x0DT2DCoordinate\x02\x00\x02\xFF", 19) + RawDouble(0) + RawDouble(0) + '\0'},
        {"raw_values_cut_short",
         head + std::string("\x06\x0DT2DCoordinate\x02\x00\x02\x00", 19) + RawDouble(0) + std::string("\x00\x00", 2)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Reading happens in the constructor of Loaded, so building the object is enough to raise
        // the error.
        EXPECT_THROW(streams::Loaded{row.bytes}, EBadStream);
    }
}

TEST(T2DCoordinate, ServesThePlaneGeometryTemplates)
{
    auto a = MakeElement<T2DCoordinate>(0.0, 0.0);
    auto b = MakeElement<T2DCoordinate>(10.0, 10.0);
    const TDoubleCoord converted = graphics::ToDoubleCoord(*b);
    EXPECT_EQ(converted.X, 10.0);
    // The box from (0, 0) to (10, 10) shares the area from 5 to 10 with the first rectangle. The
    // second one starts at 11, past its corner, so the answer turns to false.
    EXPECT_TRUE(CoordPrekryvObdelnikuSouradnicemi(*a, *b, {5, 5}, {20, 20}, 0.0));
    EXPECT_FALSE(CoordPrekryvObdelnikuSouradnicemi(*a, *b, {11, 11}, {20, 20}, 0.0));
}

TEST(T2DCoordinate, ManyVerticesLiveAndDieIndependently)
{
    // Thousands of vertices created, freed out of order and created again: each keeps its own values.
    std::vector<T2DCoordinate*> points;
    for (int i = 0; i < 5000; ++i)
        points.push_back(NewElement<T2DCoordinate>(i, -i));
    // Frees the 2500 even slots. The exchange empties a slot before its element goes, so no
    // dangling pointer stays in the vector.
    for (std::size_t i = 0; i < points.size(); i += 2)
        kernel::Free(std::exchange(points[i], nullptr));
    // Refills the even slots by the rule of the first loop, X = i and Y = -i, so one check below
    // serves old and new points alike.
    for (std::size_t i = 0; i < points.size(); i += 2)
        points[i] = NewElement<T2DCoordinate>(static_cast<double>(i), -static_cast<double>(i));
    std::vector<T3DCoordinate*> spatial{NewElement<T3DCoordinate>(1, 2, 3)};
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        ASSERT_EQ(points[i]->GetX(), static_cast<double>(i));
        ASSERT_EQ(points[i]->GetY(), -static_cast<double>(i));
    }
    EXPECT_EQ(spatial[0]->GetZ(), 3.0);
    for (TElement* point : points)
        kernel::Free(point);
    kernel::Free(spatial[0]);
}
