/*
 * Tests two coordinate systems, TJTSK and TGauss_Kruger, and the library that makes them on
 * request. ToICS and FromICS send three plain numbers through a system's conversions, while other
 * tests let the system rewrite a coordinate element in place. The Krovak test reads a text file of
 * reference cases and takes two of them, which describe one point with opposite signs, as an
 * independent check of the conversion. The library tests compare pointers and element counts,
 * since a lookup may add a child to the library.
 */
#include "graphics/TWCS.h"

#include "graphics/TCoordinate.h"
#include "kernel/TStringElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

struct Triple
{
    double a, b, c;
};

// The outputs start at zero, so a conversion that leaves them alone shows up as zeros in the
// result and not as indeterminate values.
Triple ToICS(const TWCS& wcs, Triple in)
{
    Triple out{};
    wcs.GiveICS(in.a, in.b, in.c, out.a, out.b, out.c);
    return out;
}

Triple FromICS(const TWCS& wcs, Triple in)
{
    Triple out{};
    wcs.GiveWCSFromICS(in.a, in.b, in.c, out.a, out.b, out.c);
    return out;
}

/// One case of a PROJ .gie file: the operation's definition, the tolerance in metres, the input and the expected
/// output (first two values of each).
struct GieCase
{
    // The rest of the line after the keyword, leading blank included, so it is searched for
    // substrings and not compared whole.
    std::string operation;
    double toleranceMetres = 0;
    double accept[2] = {0, 0};
    double expect[2] = {0, 0};
};

// Reads a number and its unit from what is left of the line: "5 cm" gives 0.05 and "1 mm" gives
// 0.001. A number with another unit, or with none, is returned unchanged, and a line without a
// number gives 0.
double ToleranceInMetres(std::istringstream& fields)
{
    double value = 0;
    std::string unit;
    fields >> value >> unit;
    if (unit == "mm")
        return value / 1000;
    if (unit == "cm")
        return value / 100;
    return value;
}

/// The forward cases of the file (an `accept` followed by an `expect` of two numbers); `direction inverse` ends
/// the forward cases of an operation.
std::vector<GieCase> ReadForwardGieCases(const std::string& path)
{
    // A file that cannot be opened makes the first getline fail, so the answer is an empty list
    // and no error.
    std::ifstream in(path);
    std::vector<GieCase> cases;
    // Kept across lines: the operation and its tolerance apply to each accept/expect pair that
    // follows, until the next operation line.
    GieCase current;
    bool forward = true;
    bool haveAccept = false;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string keyword;
        fields >> keyword;
        if (keyword == "operation")
        {
            // A new operation drops the tolerance, direction and pending input of the one before,
            // so none of them leaks into its cases.
            std::getline(fields, current.operation);
            current.toleranceMetres = 0;
            forward = true;
            haveAccept = false;
        }
        else if (keyword == "tolerance")
            current.toleranceMetres = ToleranceInMetres(fields);
        else if (keyword == "direction")
        {
            std::string direction;
            fields >> direction;
            // A direction other than "inverse" turns reading back on for the same operation.
            forward = direction != "inverse";
        }
        else if (keyword == "accept" && forward)
            haveAccept = static_cast<bool>(fields >> current.accept[0] >> current.accept[1]);
        else if (keyword == "expect" && forward && haveAccept)
        {
            // The case is stored only when both values parse as numbers; an expect line that holds
            // words adds nothing.
            if (fields >> current.expect[0] >> current.expect[1])
                cases.push_back(current);
            // The input is used up whether or not the case was stored, so a later expect cannot
            // pair with an old accept.
            haveAccept = false;
        }
    }
    return cases;
}

} // namespace

// Exact comparison is right here, because changing the sign of a double loses no digits.
TEST(TJTSK, NegatesEveryValueBothWays)
{
    auto jtsk = MakeElement<TJTSK>();
    const Triple internal = ToICS(*jtsk, {100, 200, 5});
    EXPECT_EQ(internal.a, -100);
    EXPECT_EQ(internal.b, -200);
    EXPECT_EQ(internal.c, -5);
    const Triple back = FromICS(*jtsk, internal);
    EXPECT_EQ(back.a, 100);
    EXPECT_EQ(back.b, 200);
    EXPECT_EQ(back.c, 5);
}

TEST(TJTSK, AnswersItsConstantIdentityWhateverIsSet)
{
    auto jtsk = MakeElement<TJTSK>();
    jtsk->SetID(7);
    jtsk->SetCoord1Name("E");
    EXPECT_EQ(jtsk->GetID(), 1);
    EXPECT_EQ(jtsk->GetCoord1Name(), "Y");
    EXPECT_EQ(jtsk->GetCoord2Name(), "X");
    EXPECT_EQ(jtsk->GetCoord3Name(), "Vyska");
    // Through a TElement reference the same call answers -1 instead of 1, so which ID a caller
    // gets depends on the static type it holds.
    EXPECT_EQ(static_cast<TElement&>(*jtsk).GetID(), -1) << "the element's own ID is apart";
}

TEST(TJTSK, RecalculatesCoordinatesInPlace)
{
    auto jtsk = MakeElement<TJTSK>();
    auto point = MakeElement<T3DCoordinate>(568991.0, 1050538.64, 312.5);
    // The call returns the very pointer it was given, which shows that no new coordinate is made.
    EXPECT_EQ(jtsk->RecalculateToICS(point.get()), point.get());
    EXPECT_EQ(point->GetX(), -568991.0);
    EXPECT_EQ(point->GetY(), -1050538.64);
    EXPECT_EQ(point->GetZ(), -312.5);
    // Negation is its own inverse, so a second conversion in the same direction brings the first
    // values back: -568991 becomes 568991 again.
    jtsk->RecalculateToICS(point.get());
    EXPECT_EQ(point->GetX(), 568991.0);
    EXPECT_EQ(point->GetY(), 1050538.64);
    EXPECT_EQ(point->GetZ(), 312.5);

    auto plane = MakeElement<T2DCoordinate>(-700000.0, -1100000.0);
    EXPECT_EQ(jtsk->RecalculateFromICS(plane.get()), plane.get());
    EXPECT_EQ(plane->GetX(), 700000.0);
    EXPECT_EQ(plane->GetY(), 1100000.0);
    EXPECT_EQ(plane->GetZ(), -1.0) << "a plane coordinate has no height to convert";
    EXPECT_EQ(jtsk->RecalculateToICS(nullptr), nullptr);
}

// PROJ's Krovak cases give the same point twice: plain Krovak answers the negated pair the model holds, the
// "+czech" variant the positive S-JTSK pair (Y, X) the files carry. The system must map one onto the other.
TEST(TJTSK, MatchesTheKrovakReferenceBothWays)
{
    // The macro has to expand to a string literal, as it is joined to the path at compile time.
    const std::string casesFile = QUORDA_TESTDATA_DIR "/formats/krovak-cases.gie";
    // An absent file skips the test, but a file that is present and lacks the two cases fails it
    // below.
    if (!std::filesystem::exists(casesFile))
        GTEST_SKIP() << "no Krovak reference cases in the test data";
    const std::vector<GieCase> cases = ReadForwardGieCases(casesFile);
    const GieCase* model = nullptr;
    const GieCase* czech = nullptr;
    for (const GieCase& gieCase : cases)
    {
        // Only operations with the Ferro prime meridian count. The conditional below chooses which
        // of the two pointers is assigned, so the last matching case of each kind wins. Both point
        // into `cases`, which must outlive them.
        if (gieCase.operation.find("+pm=ferro") == std::string::npos)
            continue;
        (gieCase.operation.find("+czech") == std::string::npos ? model : czech) = &gieCase;
    }
    // These have to be assertions that end the test, because the lines after them dereference both
    // pointers.
    ASSERT_NE(model, nullptr) << "the EPSG guidance case is missing from the test data";
    ASSERT_NE(czech, nullptr);
    ASSERT_EQ(model->accept[0], czech->accept[0]) << "both cases project the same point";
    ASSERT_EQ(model->accept[1], czech->accept[1]);
    // A tolerance of 0 means none was read for the operation, and the comparisons below would then
    // demand exact equality.
    ASSERT_GT(model->toleranceMetres, 0);

    auto jtsk = MakeElement<TJTSK>();
    // The positive pair (Y, X) must come out as (-Y, -X), within the tolerance of the case it is
    // compared with. The height is not part of the cases, so 0 is passed.
    const Triple internal = ToICS(*jtsk, {czech->expect[0], czech->expect[1], 0});
    EXPECT_NEAR(internal.a, model->expect[0], model->toleranceMetres);
    EXPECT_NEAR(internal.b, model->expect[1], model->toleranceMetres);
    EXPECT_LT(internal.a, 0) << "the model's x grows to the east and is negative in the system's area";
    EXPECT_LT(internal.b, 0);

    const Triple files = FromICS(*jtsk, {model->expect[0], model->expect[1], 0});
    EXPECT_NEAR(files.a, czech->expect[0], czech->toleranceMetres);
    EXPECT_NEAR(files.b, czech->expect[1], czech->toleranceMetres);
}

TEST(TJTSK, LeavesWGS84OutputsAsTheCallerHadThem)
{
    auto jtsk = MakeElement<TJTSK>();
    // Three different start values, none of them zero, so that a call that clears or fills its
    // outputs is noticed.
    double a = 1, b = 2, c = 3;
    jtsk->GiveWGS84(-568991.0, -1050538.64, 0, a, b, c);
    jtsk->GiveWCSFromWGS84(50.2, 16.8, 0, a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
}

TEST(TGauss_Kruger, KeepsValuesAsTheyAre)
{
    auto gk = MakeElement<TGauss_Kruger>();
    EXPECT_EQ(gk->GetID(), 2);
    EXPECT_EQ(gk->GetCoord1Name(), "X");
    EXPECT_EQ(gk->GetCoord2Name(), "Y");
    EXPECT_EQ(gk->GetCoord3Name(), "Z");

    // A position in the third six-degree zone (northing, easting with the zone in front).
    const Triple internal = ToICS(*gk, {5547216.31, 3512345.67, 412.8});
    EXPECT_EQ(internal.a, 5547216.31);
    EXPECT_EQ(internal.b, 3512345.67);
    EXPECT_EQ(internal.c, 412.8);
    const Triple back = FromICS(*gk, internal);
    EXPECT_EQ(back.a, 5547216.31);

    // The in-place calls go there and back on one element; as the system changes nothing, the
    // values must match exactly.
    auto point = MakeElement<T3DCoordinate>(5547216.31, 3512345.67, 412.8);
    gk->RecalculateToICS(point.get());
    gk->RecalculateFromICS(point.get());
    EXPECT_EQ(point->GetX(), 5547216.31);
    EXPECT_EQ(point->GetY(), 3512345.67);
    EXPECT_EQ(point->GetZ(), 412.8);

    double a = 1, b = 2, c = 3;
    gk->GiveWGS84(1, 1, 1, a, b, c);
    // 1 + 2 + 3 is still 6 when the call leaves its outputs alone.
    EXPECT_EQ(a + b + c, 6);
}

TEST(TWCSLibrary, MakesEachSystemOnceOnRequest)
{
    auto library = MakeElement<TWCSLibrary>();
    TWCS* jtsk = library->GetWCSID(1);
    ASSERT_NE(jtsk, nullptr);
    EXPECT_TRUE(jtsk->Is<TJTSK>());
    // The second request must give the same pointer and leave the count at 1, so callers may
    // compare systems by address.
    EXPECT_EQ(library->GetWCSID(1), jtsk);
    EXPECT_EQ(library->ElementsCount(), 1);

    TWCS* gk = library->GetWCSID(2);
    ASSERT_NE(gk, nullptr);
    EXPECT_TRUE(gk->Is<TGauss_Kruger>());
    // Systems are appended in the order they are first asked for: ID 1 took index 0, so ID 2 lands
    // at index 1. The index is therefore no substitute for the ID.
    EXPECT_EQ(library->IndexOf(gk), 1);

    // Values on both sides of the known IDs 1 and 2: each gives null, and the count afterwards
    // shows that none left an element behind.
    for (int unknown : {0, 3, 255, -1})
        EXPECT_EQ(library->GetWCSID(unknown), nullptr) << unknown;
    EXPECT_EQ(library->ElementsCount(), 2);
}

// The library may hold elements that are not systems. The text element sits at index 0 and the
// system at index 1, yet the lookup by ID finds the system added by hand, and the count of 2 shows
// that no second one was made.
TEST(TWCSLibrary, FindsASystemWhateverItsPlace)
{
    auto library = MakeElement<TWCSLibrary>();
    library->AddElement(NewElement<TStringElement>("poznámka"));
    TGauss_Kruger* gk = NewElement<TGauss_Kruger>();
    library->AddElement(gk);
    EXPECT_EQ(library->GetWCSID(2), gk);
    EXPECT_EQ(library->ElementsCount(), 2);
}
