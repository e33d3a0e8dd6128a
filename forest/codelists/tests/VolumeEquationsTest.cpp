// The volume equations and the table stock of the model tree kinds.
#include "forest/codelists/VolumeEquations.h"

#include "forest/codelists/ModelTreeKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using forest::ObjemStromuZTabulek;

void ExpectZeros(const forest::ObjemyZTabulek& o, const std::string& what)
{
    EXPECT_EQ(o.objemStromu, 0) << what;
    EXPECT_EQ(o.objemHroubi, 0) << what;
    EXPECT_EQ(o.tabulkovaZasoba, 0) << what;
    EXPECT_EQ(o.tabulkovaZasobaHroubi, 0) << what;
}

double SmStock(double h)
{
    return -0.000003337858 * std::pow(h, 5) + 0.0002611765 * std::pow(h, 4) - 0.007342272 * std::pow(h, 3) +
           0.4725315 * h * h + 11.43678 * h - 9.9649;
}

TEST(VolumeEquations, ValidityLimits)
{
    ExpectZeros(ObjemStromuZTabulek("SM", 5, 20), "5/20");
    ExpectZeros(ObjemStromuZTabulek("SM", 8, 5), "8/5");
    EXPECT_GT(ObjemStromuZTabulek("SM", 10, 4).objemStromu, 0);
    EXPECT_GT(ObjemStromuZTabulek("SM", 6, 6).objemStromu, 0);
    ExpectZeros(ObjemStromuZTabulek("KOS", 30, 25), "shrubs");
    ExpectZeros(ObjemStromuZTabulek("QQQ", 30, 25), "unknown");
}

TEST(VolumeEquations, SpruceEquationAndCappedStock)
{
    const forest::ObjemyZTabulek o = ObjemStromuZTabulek("SM", 30, 25);
    const double v = 0.0000401384 * std::pow(31, 1.821816) * std::pow(25, 1.132062);
    EXPECT_NEAR(o.objemStromu, v, 1e-12);
    EXPECT_NEAR(o.objemHroubi, v - 0.00928540767 * std::pow(31, -1.02037409) * std::pow(25, 0.896100664), 1e-12);
    EXPECT_NEAR(o.tabulkovaZasoba, SmStock(25), 1e-9);
    EXPECT_NEAR(o.tabulkovaZasobaHroubi, o.tabulkovaZasoba * o.objemHroubi / o.objemStromu, 1e-9);

    // Above the cap the stock goes on linearly, while the volumes use the full height.
    const forest::ObjemyZTabulek tall = ObjemStromuZTabulek("SMP", 30, 50);
    EXPECT_NEAR(tall.tabulkovaZasoba, SmStock(45) + 38 * 5, 1e-9);
    EXPECT_NEAR(tall.objemStromu, 0.0000401384 * std::pow(31, 1.821816) * std::pow(50, 1.132062), 1e-12);
    // The first three characters name the kind.
    EXPECT_DOUBLE_EQ(ObjemStromuZTabulek("SMXY", 30, 25).objemStromu, ObjemStromuZTabulek("SMX", 30, 25).objemStromu);
}

TEST(VolumeEquations, KindRules)
{
    // BR of 12 cm and 4.2 m computes as 10 cm and 5 m.
    const forest::ObjemyZTabulek br = ObjemStromuZTabulek("BR", 12, 4.2);
    const forest::ObjemyZTabulek br105 = ObjemStromuZTabulek("BR", 10, 5);
    EXPECT_DOUBLE_EQ(br.objemStromu, br105.objemStromu);
    EXPECT_DOUBLE_EQ(br.tabulkovaZasoba, br105.tabulkovaZasoba);
    // BR below 4.5 m whose diameter rounds below 12 has no merchantable wood, and no NaN.
    const forest::ObjemyZTabulek low = ObjemStromuZTabulek("BR", 11, 4.2);
    EXPECT_GT(low.objemStromu, 0);
    EXPECT_EQ(low.objemHroubi, 0);
    EXPECT_EQ(low.tabulkovaZasobaHroubi, 0);

    // HB computes its volumes with 4/3 of the diameter in the AK equations; the stocks are its own.
    const forest::ObjemyZTabulek hb = ObjemStromuZTabulek("HB", 30, 20);
    const forest::ObjemyZTabulek ak = ObjemStromuZTabulek("AK", 40, 20);
    EXPECT_NEAR(hb.objemStromu, ak.objemStromu, 1e-12);
    EXPECT_NEAR(hb.objemHroubi, ak.objemHroubi, 1e-9);
    EXPECT_NE(hb.tabulkovaZasoba, ak.tabulkovaZasoba);

    // JS with a non-positive tree polynomial gets 0.00001; a thick short ash gives one.
    const forest::ObjemyZTabulek js = ObjemStromuZTabulek("JS", 200, 6);
    EXPECT_DOUBLE_EQ(js.objemStromu, 0.00001);
}

TEST(VolumeEquations, AlderBelowTheMerchantableThreshold)
{
    // Find a diameter at 6 m where the alder's tree volume is about 0.010.
    const forest::ObjemyZTabulek o = ObjemStromuZTabulek("OL", 6, 6);
    ASSERT_LT(o.objemStromu, 0.011);
    EXPECT_EQ(o.objemHroubi, 0);
    EXPECT_EQ(o.tabulkovaZasobaHroubi, 0);
    EXPECT_EQ(forest::ObjemStromuNaZakladnu("OL", 6, 6), 0) << "merchantable volume 0.0001 or less";
}

TEST(VolumeEquations, NoKindGivesNaN)
{
    for (int kind = 0; kind < forest::kPocetModelovychDrevin; ++kind)
        for (double d : {6.0, 10.0, 12.0, 30.0, 80.0})
            for (double h : {4.0, 4.4, 6.0, 25.0, 60.0})
            {
                const forest::ObjemyZTabulek o = ObjemStromuZTabulek(forest::NazevModeloveDreviny(kind), d, h);
                for (double value : {o.objemStromu, o.objemHroubi, o.tabulkovaZasoba, o.tabulkovaZasobaHroubi})
                    EXPECT_TRUE(std::isfinite(value)) << kind << " " << d << " " << h;
                EXPECT_GE(o.objemHroubi, 0);
                EXPECT_GE(o.tabulkovaZasobaHroubi, 0);
                EXPECT_TRUE(std::isfinite(forest::ObjemStromuNaZakladnu(forest::NazevModeloveDreviny(kind), d, h)));
            }
}

TEST(VolumeEquations, TableBasalArea)
{
    const forest::ObjemyZTabulek o = ObjemStromuZTabulek("SM", 30, 25);
    EXPECT_NEAR(forest::ObjemStromuNaZakladnu("SM", 30, 25), o.tabulkovaZasoba / o.objemStromu * 900 / 40000 * 3.14159,
                1e-9);
    EXPECT_EQ(forest::ObjemStromuNaZakladnu("SM", 5, 20), 0);
}

} // namespace
