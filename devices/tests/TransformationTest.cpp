/*
 * Checks the affine and projective plane transformations against mappings known in closed form,
 * against gdaltransform and against Eigen, together with the point table and the matrix inversion.
 * The fitting tests share one path: PairsOf runs source points through Affine or Projective,
 * NewTable builds a table from the pairs, and SetTransformationTable takes that table over and
 * fits at once, so weights and active flags must be set before it to count in the fit. GetError
 * then gives the outcome: 0 fitted, 1 no table, 2 singular, 3 too few active points. Residuals are
 * filled in separately, by EvaluateResiduals or the EvalDiff property.
 */
#include "devices/DevicesPackage.h"
#include "devices/NormalEquations.h"
#include "devices/TTransformation.h"
#include "devices/TTransformationTable.h"

#include "kernel/TMevraClasses.h"
#include "testsupport/CommandOutput.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

// One identical point: (zx, zy) is the source position and (cx, cy) the target position it should
// map to.
struct Pair
{
    double zx, zy, cx, cy;
};

/// A table of the pairs, numbered from 1, all active with weight 1.
TTransformationTable* NewTable(const std::vector<Pair>& pairs)
{
    // The table is returned as a raw pointer because the fit it is assigned to adopts it as a
    // child; a test must not delete it.
    auto* table = NewElement<TTransformationTable>();
    int number = 0;
    for (const Pair& pair : pairs)
    {
        auto* point = NewElement<TIDBod>();
        point->SetCislo(++number);
        point->SetzX(pair.zx);
        point->SetzY(pair.zy);
        point->SetcX(pair.cx);
        point->SetcY(pair.cy);
        table->AddElement(point);
    }
    return table;
}

/// An affine map from tablet units to negated S-JTSK metres, as a tablet fit meets it.
void Affine(double x, double y, double& X, double& Y)
{
    // For example (5000, 6000) gives X = -742000 + 127 - 6.6 = -741879.6 and Y = -1043000 + 4.5 +
    // 150.6 = -1042844.9.
    X = -742000.0 + 0.0254 * x - 0.0011 * y;
    Y = -1043000.0 + 0.0009 * x + 0.0251 * y;
}

/// A projective map such as the corner grid of a map sheet gives.
void Projective(double x, double y, double& X, double& Y)
{
    // Both coordinates share this denominator, which is what makes the map projective. It must
    // stay away from 0 for the points used: (640, 330) gives 1 + 0.0128 - 0.0099 = 1.0029, and (0,
    // 8000) gives 0.76.
    const double q = 1.0 + 2e-5 * x - 3e-5 * y;
    X = (1.02 * x + 0.05 * y + 300.0) / q;
    Y = (-0.04 * x + 0.98 * y - 150.0) / q;
}

// The map writes its result through its last two reference parameters, straight into cx and cy, so
// the pairs fit it exactly until a test adds noise.
template <class Map> std::vector<Pair> PairsOf(const std::vector<std::pair<double, double>>& sources, Map map)
{
    std::vector<Pair> pairs;
    for (const auto& [x, y] : sources)
    {
        Pair pair{x, y, 0, 0};
        map(x, y, pair.cx, pair.cy);
        pairs.push_back(pair);
    }
    return pairs;
}

// The first four points lie near the corners of the tablet with no three on a line, so any prefix
// of four or more determines a projective map.
const std::vector<std::pair<double, double>> kTabletPoints = {
    {1200, 800},  {14500, 950},  {14200, 10100}, {1350, 9900}, {7800, 5200},
    {3000, 7000}, {11000, 3000}, {9000, 9000},   {2500, 2500}, {12800, 6600},
};

} // namespace

TEST(TTransformation_Afinni2D, ThreeExactPointsReproduceTheMappingWithZeroErrors)
{
    Devices_Initialize();
    auto fit = MakeElement<TTransformation_Afinni2D>();
    TTransformationTable* table = NewTable(PairsOf({{1200, 800}, {14500, 950}, {7800, 10100}}, Affine));
    fit->SetTransformationTable(table);
    ASSERT_EQ(fit->GetError(), 0);
    EXPECT_FALSE(fit->GetFailed());
    EXPECT_EQ(fit->GetTransformationTable(), table);
    EXPECT_GE(fit->IndexOf(table), 0) << "the table is a child";

    // Three points give exactly as many equations as an affine map has unknowns, so nothing is
    // left over and the residuals vanish up to rounding.
    fit->EvaluateResiduals();
    for (int i = 0; i < table->ElementsCount(); ++i)
    {
        EXPECT_NEAR(static_cast<double>(table->Point(i)->GetOdchX()), 0.0, 1e-9);
        EXPECT_NEAR(static_cast<double>(table->Point(i)->GetOdchY()), 0.0, 1e-9);
    }
    EXPECT_NEAR(static_cast<double>(table->GetmP()), 0.0, 1e-9);

    double X = 0, Y = 0;
    Affine(5000, 6000, X, Y);
    fit->SetX(5000);
    fit->SetY(6000);
    fit->DoIt();
    EXPECT_NEAR(static_cast<double>(fit->GetTr_X()), X, 1e-7);
    EXPECT_NEAR(static_cast<double>(fit->GetTr_Y()), Y, 1e-7);
    // With Invert set, X and Y are read as target coordinates and Tr_X and Tr_Y receive source
    // ones. One source unit is about 0.025 m, so the way back magnifies an error some 40 times,
    // which the wider tolerance allows for.
    fit->SetX(X);
    fit->SetY(Y);
    fit->SetInvert(true);
    fit->DoIt();
    EXPECT_NEAR(static_cast<double>(fit->GetTr_X()), 5000, 1e-6);
    EXPECT_NEAR(static_cast<double>(fit->GetTr_Y()), 6000, 1e-6);

    // Through the property names, as a script drives it.
    fit->SetPropertyStringByName("Invert", "False");
    fit->SetPropertyStringByName("X", "5000");
    fit->SetPropertyStringByName("Y", "6000");
    fit->DoIt();
    EXPECT_NEAR(static_cast<double>(fit->GetTr_X()), X, 1e-6);
}

TEST(TTransformation_Afinni2D, TooFewActivePointsAndNoTable)
{
    auto fit = MakeElement<TTransformation_Afinni2D>();
    fit->Solve();
    EXPECT_EQ(fit->GetError(), 1) << "no table";

    TTransformationTable* table = NewTable(PairsOf({{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 20}}, Affine));
    // Leaves only points 0 and 1 active, one short of the three an affine fit needs.
    for (int i = 2; i < 5; ++i)
        table->Point(i)->SetActive(false);
    EXPECT_EQ(table->GetActivePointsCount(), 2);
    fit->SetTransformationTable(table);
    EXPECT_EQ(fit->GetError(), 3);
    EXPECT_TRUE(fit->GetFailed());
    EXPECT_EQ(fit->GetPointCount(), 5) << "assigning counts every point; the failed fit changes nothing";

    // Marker values: if DoIt wrote anything after the failed fit, 11 and 22 would be gone.
    fit->SetTr_X(11);
    fit->SetTr_Y(22);
    fit->DoIt();
    EXPECT_EQ(fit->GetTr_X(), 11) << "a failed fit transforms nothing";
    EXPECT_EQ(fit->GetTr_Y(), 22);
}

TEST(TTransformation_Afinni2D, CollinearPointsAreSingularAndTransformNothing)
{
    auto fit = MakeElement<TTransformation_Afinni2D>();
    // On one line, with coordinates that leave rounding noise rather than an exact zero pivot.
    std::vector<std::pair<double, double>> onALine;
    // Each point is the start plus t times one direction, so t = 2 gives (14500.56, 10110.84). The
    // pivot that should be 0 may come out merely tiny, and the fit still has to call it singular.
    for (double t : {0.0, 1.0, 2.0, 0.37})
        onALine.emplace_back(1200.3 + t * 6650.13, 800.7 + t * 4655.07);
    fit->SetTransformationTable(NewTable(PairsOf(onALine, Affine)));
    EXPECT_EQ(fit->GetError(), 2);
    EXPECT_TRUE(fit->GetFailed());
    fit->SetX(1000);
    fit->SetTr_X(-5);
    fit->DoIt();
    EXPECT_EQ(fit->GetTr_X(), -5);

    // The same point twice and a third one: also one line.
    auto twice = MakeElement<TTransformation_Afinni2D>();
    // Three active points pass the count check, so the expected error is 2 and not 3, although
    // there are only two distinct positions.
    twice->SetTransformationTable(NewTable(PairsOf({{10, 10}, {10, 10}, {500, 20}}, Affine)));
    EXPECT_EQ(twice->GetError(), 2);
}

TEST(TTransformation_Afinni2D, InactivePointGetsResidualsButStaysOutOfTheFit)
{
    auto pairs = PairsOf({{1200, 800}, {14500, 950}, {14200, 10100}, {1350, 9900}}, Affine);
    // The zero targets are placeholders; the next line fills them through the reference to the
    // last pair.
    pairs.push_back({7000, 7000, 0, 0});
    Affine(7000, 7000, pairs.back().cx, pairs.back().cy);
    pairs.back().cx += 3.0; // a blunder
    auto fit = MakeElement<TTransformation_Afinni2D>();
    TTransformationTable* table = NewTable(pairs);
    table->Point(4)->SetActive(false);
    fit->SetTransformationTable(table);
    ASSERT_EQ(fit->GetError(), 0);
    // Setting this property evaluates the residuals, also for inactive points. A residual is the
    // given target minus the computed one, so a target moved by +3 shows as +3.0.
    fit->SetPropertyStringByName("EvalDiff", "True");
    EXPECT_NEAR(static_cast<double>(table->Point(4)->GetOdchX()), 3.0, 1e-7);
    EXPECT_NEAR(static_cast<double>(table->GetmX()), 0.0, 1e-7) << "the blunder is left out of the mean errors";

    // With one active point left the mean errors are all 0 (k = n − 1 = 0).
    for (int i = 1; i < 4; ++i)
        table->Point(i)->SetActive(false);
    // Values other than 0 are put in first, so the zeros expected below prove that the evaluation
    // wrote them instead of skipping the division by k = 0.
    table->SetmX(9);
    table->SetmP(9);
    fit->EvaluateResiduals();
    EXPECT_EQ(table->GetmX(), 0);
    EXPECT_EQ(table->GetmY(), 0);
    EXPECT_EQ(table->GetmP(), 0);
}

TEST(TTransformation_Afinni2D, MeanErrorsUseTheDivisorNMinusOne)
{
    // Four points, one target shifted by 1 m in x: the least-squares residuals are ±0.25 m along x.
    auto pairs = PairsOf({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, Affine);
    // Four points against three unknowns leave one degree of freedom, and on a square its residual
    // pattern alternates in sign. The 1 m shift therefore spreads as a quarter to each corner:
    // +0.25, -0.25, +0.25, -0.25.
    pairs[2].cx += 1.0;
    auto fit = MakeElement<TTransformation_Afinni2D>();
    TTransformationTable* table = NewTable(pairs);
    fit->SetTransformationTable(table);
    fit->EvaluateResiduals();
    long double sum = 0;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(std::fabs(static_cast<double>(table->Point(i)->GetOdchX())), 0.25, 1e-9);
        sum += table->Point(i)->GetOdchX() * table->Point(i)->GetOdchX();
    }
    // The squares add up to 4 · 0.0625 = 0.25, so mX = √(0.25 / 3) ≈ 0.2887. As y has no error, mP
    // equals mX.
    EXPECT_NEAR(static_cast<double>(table->GetmX()), std::sqrt(static_cast<double>(sum) / 3.0), 1e-12);
    EXPECT_NEAR(static_cast<double>(table->GetmY()), 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(table->GetmP()), static_cast<double>(table->GetmX()), 1e-9);
}

TEST(TTransformation_Afinni2D, InverseIsFittedOnItsOwnAndDimense3GivesZeroZ)
{
    auto pairs = PairsOf({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {500, 400}}, Affine);
    // Without these two disturbances both fits would be exact and the fitted inverse would
    // coincide with the algebraic one.
    pairs[1].cy += 0.8;
    pairs[3].cx -= 0.6;
    auto fit = MakeElement<TTransformation_Afinni2D>();
    fit->SetTransformationTable(NewTable(pairs));
    ASSERT_EQ(fit->GetError(), 0);

    // The algebraic inverse of the forward fit, and the separately fitted inverse: they differ.
    long double X = 0, Y = 0;
    fit->Transform2D(X, Y, 300, 700);
    long double backX = 0, backY = 0;
    fit->InverseTransform2D(backX, backY, X, Y);
    // The lower bound proves that the inverse has coefficients of its own. The upper one is loose
    // because target errors grow on the way back: 0.6 m is about 24 source units at 0.0254 m each.
    EXPECT_GT(std::fabs(static_cast<double>(backX - 300)) + std::fabs(static_cast<double>(backY - 700)), 1e-6);
    EXPECT_LT(std::fabs(static_cast<double>(backX - 300)), 30.0);

    fit->SetDimense(3);
    fit->SetX(300);
    fit->SetY(700);
    fit->SetZ(412);
    // Tr_Z starts at 99 so that the 0 must come from DoIt; the input height 412 is not carried
    // over.
    fit->SetTr_Z(99);
    fit->DoIt();
    EXPECT_EQ(fit->GetTr_Z(), 0);
    EXPECT_NEAR(static_cast<double>(fit->GetTr_X()), static_cast<double>(X), 1e-9);
}

TEST(TTransformation_Afinni2D, AssigningAnotherTableFreesTheHeldOne)
{
    auto fit = MakeElement<TTransformation_Afinni2D>();
    // The Ref turns null when its element is destroyed, which lets the test see the table being
    // freed; a raw pointer would merely dangle.
    kernel::Ref<TTransformationTable> first(NewTable(PairsOf({{0, 0}, {10, 0}, {0, 10}}, Affine)));
    fit->SetTransformationTable(first.Get());
    // Assigning the held table must not free it first, or the fit would be left with a dead
    // pointer.
    fit->SetTransformationTable(first.Get());
    EXPECT_NE(first.Get(), nullptr) << "the same table again is kept";
    TTransformationTable* second = NewTable(PairsOf({{0, 0}, {20, 0}, {0, 20}}, Affine));
    fit->SetTransformationTable(second);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(fit->GetTransformationTable(), second);
    // Assigning null is allowed: it empties the fit and resets the point count.
    fit->SetTransformationTable(nullptr);
    EXPECT_EQ(fit->GetTransformationTable(), nullptr);
    EXPECT_EQ(fit->GetPointCount(), 0);
}

TEST(TTransformation_Afinni2D, UnitWeightFitEqualsGdaltransform)
{
    // The targets carry noise of a few centimetres, so the fit is a true least-squares one.
    const double noise[][2] = {{0.03, -0.02}, {-0.05, 0.01},  {0.02, 0.04}, {0.01, -0.03}, {-0.04, 0.02},
                               {0.05, 0.00},  {-0.01, -0.05}, {0.00, 0.03}, {0.02, -0.01}, {-0.03, 0.02}};
    auto pairs = PairsOf(kTabletPoints, Affine);
    std::ostringstream command;
    // The default six digits would cut a coordinate such as -742000.03 down to whole metres and
    // spoil the comparison.
    command.precision(15);
    // Order 1 makes gdaltransform fit a first-order polynomial, which is an affine map, to the
    // control points by least squares. The point to transform goes in through standard input, and
    // the program must be installed for the test to pass.
    command << "echo '4000 4500' | gdaltransform -order 1";
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        pairs[i].cx += noise[i][0];
        pairs[i].cy += noise[i][1];
        command << " -gcp " << pairs[i].zx << " " << pairs[i].zy << " " << pairs[i].cx << " " << pairs[i].cy;
    }
    const std::string answer = testsupport::CommandOutput(command.str());
    double gdalX = 0, gdalY = 0;
    // Only the first two numbers of the answer are needed. On failure the raw answer is printed,
    // which shows a message from the shell or from the tool.
    ASSERT_EQ(std::sscanf(answer.c_str(), "%lf %lf", &gdalX, &gdalY), 2) << answer;

    auto fit = MakeElement<TTransformation_Afinni2D>();
    fit->SetTransformationTable(NewTable(pairs));
    ASSERT_EQ(fit->GetError(), 0);
    long double X = 0, Y = 0;
    fit->Transform2D(X, Y, 4000, 4500);
    EXPECT_NEAR(static_cast<double>(X), gdalX, 1e-6);
    EXPECT_NEAR(static_cast<double>(Y), gdalY, 1e-6);
}

TEST(TTransformation_Kolinearni2D, ReproducesAnExactProjectiveMappingFromFourToTenPoints)
{
    // Starts at 3 on purpose: a projective map has eight unknowns and each point gives two
    // equations, so three points (six equations) must be refused and four are just enough.
    for (std::size_t count = 3; count <= 10; ++count)
    {
        SCOPED_TRACE(count);
        // A copy, because the loop below scales the points and the shared list must stay as it is
        // for the next round.
        std::vector<std::pair<double, double>> sources(kTabletPoints.begin(), kTabletPoints.begin() + count);
        for (auto& [x, y] : sources)
        {
            x /= 10; // sheet coordinates in metres
            y /= 10;
        }
        auto fit = MakeElement<TTransformation_Kolinearni2D>();
        fit->SetTransformationTable(NewTable(PairsOf(sources, Projective)));
        if (count < 4)
        {
            EXPECT_EQ(fit->GetError(), 3) << "the collinear fit needs four points";
            continue;
        }
        ASSERT_EQ(fit->GetError(), 0);
        double X = 0, Y = 0;
        Projective(640, 330, X, Y);
        long double tx = 0, ty = 0;
        fit->Transform2D(tx, ty, 640, 330);
        EXPECT_NEAR(static_cast<double>(tx), X, 1e-6);
        EXPECT_NEAR(static_cast<double>(ty), Y, 1e-6);
        fit->InverseTransform2D(tx, ty, X, Y);
        EXPECT_NEAR(static_cast<double>(tx), 640, 1e-6);
        EXPECT_NEAR(static_cast<double>(ty), 330, 1e-6);
    }
}

TEST(TTransformation_Kolinearni2D, EqualsEigensLeastSquaresOfTheLinearisedRows)
{
    auto pairs = PairsOf(kTabletPoints, Projective);
    std::vector<double> weights;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        pairs[i].zx /= 10;
        pairs[i].zy /= 10;
        // The targets are computed anew, since dividing the sources by 10 does not divide the
        // targets of a projective map by 10.
        Projective(pairs[i].zx, pairs[i].zy, pairs[i].cx, pairs[i].cy);
        // Small repeatable errors in place of random ones: x cycles through -0.02, 0 and +0.02, y
        // through +0.02, +0.005, -0.01 and -0.025. They make the fit overdetermined in earnest, so
        // the weights matter.
        pairs[i].cx += 0.02 * static_cast<double>(i % 3) - 0.02;
        pairs[i].cy -= 0.015 * static_cast<double>(i % 4) - 0.02;
        weights.push_back(1.0 + 0.5 * static_cast<double>(i % 2));
    }
    TTransformationTable* table = NewTable(pairs);
    for (int i = 0; i < table->ElementsCount(); ++i)
        table->Point(i)->SetVaha(weights[static_cast<std::size_t>(i)]);
    auto fit = MakeElement<TTransformation_Kolinearni2D>();
    fit->SetTransformationTable(table);
    ASSERT_EQ(fit->GetError(), 0);

    // The same rows on centroid-reduced coordinates, solved by Eigen's QR with each row scaled by √w.
    double sx = 0, sy = 0, tx = 0, ty = 0;
    for (const Pair& p : pairs)
    {
        sx += p.zx, sy += p.zy, tx += p.cx, ty += p.cy;
    }
    const double n = static_cast<double>(pairs.size());
    // These are plain means, although the rows are weighted. The origin chosen here enters the
    // coefficients, so they can be compared with those of the fit only when both reduce by the
    // same centroid.
    sx /= n, sy /= n, tx /= n, ty /= n;
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(2 * static_cast<Eigen::Index>(pairs.size()), 8);
    Eigen::VectorXd l(2 * static_cast<Eigen::Index>(pairs.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const double x = pairs[i].zx - sx, y = pairs[i].zy - sy, X = pairs[i].cx - tx, Y = pairs[i].cy - ty;
        const double w = std::sqrt(weights[i]);
        const auto r = 2 * static_cast<Eigen::Index>(i);
        // From X = (a·x + b·y + c) / (g·x + h·y + 1), multiplied out: a·x + b·y + c - g·x·X -
        // h·y·X = X. The second row is the same for Y.
        A.row(r) << x, y, 1, 0, 0, 0, -x * X, -y * X;
        A.row(r + 1) << 0, 0, 0, x, y, 1, -x * Y, -y * Y;
        A.row(r) *= w;
        A.row(r + 1) *= w;
        l(r) = w * X;
        l(r + 1) = w * Y;
    }
    // QR works on the rows themselves and never forms the normal matrix, so it checks the solution
    // by an independent route.
    const Eigen::VectorXd expected = A.colPivHouseholderQr().solve(l);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(static_cast<double>(fit->GetCoefficients()[static_cast<std::size_t>(i)]), expected(i),
                    1e-9 * std::max(1.0, std::fabs(expected(i))));
    }
}

TEST(TTransformation_Kolinearni2D, LargeCoordinatesAreNotMistakenForSingular)
{
    // A 10 km sheet in S-JTSK metres: the normal matrix spans many orders of magnitude.
    std::vector<std::pair<double, double>> sources = {{0, 0},    {10000, 0},   {10000, 8000},
                                                      {0, 8000}, {5200, 3900}, {2500, 6100}};
    // Products such as x·X exceed 1e7 here, and the normal matrix holds their squares beside small
    // entries. A pivot test that looks only at the largest entry could reject this well-placed
    // set.
    auto fit = MakeElement<TTransformation_Kolinearni2D>();
    fit->SetTransformationTable(NewTable(PairsOf(sources, Projective)));
    EXPECT_EQ(fit->GetError(), 0);
}

TEST(TTransformationTable, PointNameIsItsNumber)
{
    auto point = MakeElement<TIDBod>();
    EXPECT_EQ(point->GetVaha(), 1);
    EXPECT_TRUE(point->GetActive());
    point->SetName("17");
    EXPECT_EQ(point->GetCislo(), 17);
    EXPECT_EQ(point->GetName(), "17");
    // A name that is not a number gives the number 0.
    point->SetName("x7");
    EXPECT_EQ(point->GetCislo(), 0);
    point->SetCislo(-3);
    EXPECT_EQ(point->GetName(), "-3");

    // Called in this test as well, so that the names are registered even when it runs alone.
    Devices_Initialize();
    for (const char* name : {"TIDBod", "TTransformationTable", "TTransformation", "TTransformation_Afinni2D",
                             "TTransformation_Kolinearni2D"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
    EXPECT_EQ(GetMevraClass("TTransformation2D"), nullptr);
}

TEST(TTransformationTable, InvertMatrixMatchesEigenWithPivoting)
{
    // A zero diagonal forces row and column exchanges.
    const double given[4][4] = {{0, 2, 1, 4}, {3, 0, 5, 1}, {2, 7, 0, 3}, {1, 1, 6, 0}};
    std::vector<long double> matrix;
    Eigen::Matrix4d reference;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Row by row, so element (i, j) sits at i · 4 + j; the inversion works in place and
            // leaves the inverse in the same layout.
            matrix.push_back(given[i][j]);
            reference(i, j) = given[i][j];
        }
    ASSERT_TRUE(devices::InvertMatrix(matrix, 4));
    const Eigen::Matrix4d inverse = reference.inverse();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(static_cast<double>(matrix[static_cast<std::size_t>(i * 4 + j)]), inverse(i, j), 1e-14);

    // The second row is twice the first, so the determinant is 1 · 4 - 2 · 2 = 0.
    std::vector<long double> singular = {1, 2, 2, 4};
    EXPECT_FALSE(devices::InvertMatrix(singular, 2));
    std::vector<long double> zeros(9, 0.0L);
    EXPECT_FALSE(devices::InvertMatrix(zeros, 3));
    std::vector<long double> big(21 * 21, 1.0L);
    EXPECT_FALSE(devices::InvertMatrix(big, 21)) << "more than 20 unknowns are refused";
}
