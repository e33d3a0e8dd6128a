/*
 * Computes the volume of a single tree and the table stock for its height from fitted equations of
 * 13 model kinds, and from these a basal area. ObjemStromuZTabulek checks the size, turns the
 * species code into a model index, and takes the tree volumes from Rovnice and the stock from
 * TabulkovaZasoba. The helpers do no checks of their own and rely on that order.
 * ObjemStromuNaZakladnu builds on the finished result. Nothing is kept between calls.
 */
#include "forest/codelists/VolumeEquations.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ModelTreeKinds.h"

#include <array>
#include <cmath>

namespace forest {

namespace {

// Used by the DB and BK equations only; a longer value of pi would slightly shift their results.
constexpr double P = 3.1415926;

// The stock of one kind as a fifth-degree polynomial of height, which may go on as a straight line
// above the height cap.
struct Zasoba
{
    std::array<double, 6> c; // c5 down to c0
    double cap = 0;          // 0: no linear continuation
    double slope = 0;
};

// Indexed by model kind, so the rows must keep the order of the case numbers in Rovnice, from 0
// for SM to 12 for DG.
constexpr std::array<Zasoba, kPocetModelovychDrevin> kZasoby = {{
    {{-0.000003337858, 0.0002611765, -0.007342272, 0.4725315, 11.43678, -9.9649}, 45, 38},  // SM
    {{-0.00000623041, 0.0006255685, -0.02900866, 0.9274968, 5.29123, -3.323526}, 40, 23},   // BO
    {{-0.000008223272, 0.000770277, -0.03002448, 0.8720092, 7.304262, -5.010821}, 0, 0},    // MD
    {{-0.000007245857, 0.001006349, -0.05159644, 1.436948, 6.483743, -4.664736}, 0, 0},     // JD
    {{0.000004280925, -0.0007935021, 0.04154725, -0.5505593, 14.23112, -13.42907}, 40, 23}, // DB
    {{-0.00001764446, 0.001914963, -0.07104336, 1.314453, 3.622401, 0.6558711}, 40, 32},    // BK
    {{-0.000009034502, 0.0008566892, -0.03115062, 0.6900244, 4.16648, -4.790424}, 0, 0},    // JS
    {{-7.095541e-7, 0.0002476178, -0.01391729, 0.5784896, 3.660323, -1.603128}, 0, 0},      // BR
    {{0.00003148896, -0.002171724, 0.03740009, 0.3607632, 1.149221, 0.1822508}, 0, 0},      // OL
    {{-0.000007142145, 0.0003077536, 0.004553574, 0.2697607, 1.128143, 0.7945997}, 0, 0},   // TP
    {{-0.00001669336, 0.001945142, -0.06856329, 1.239956, 1.17912, -1.810632}, 0, 0},       // HB
    {{-0.000009559409, 0.0005978408, -0.009466462, 0.3806145, 3.173368, 4.506102}, 0, 0},   // AK
    {{-6.289606e-7, -0.00005065974, 0.004575053, 0.1702549, 13.8955, 0.4598147}, 0, 0},     // DG
}};

// Horner's scheme, which needs the highest power first: coefficients ending in 2, 3 after zeros
// give 2 × 10 + 3 = 23 at h = 10.
double Polynom(const std::array<double, 6>& c, double h)
{
    double value = 0;
    for (double coefficient : c)
        value = value * h + coefficient;
    return value;
}

double TabulkovaZasoba(int modelova, double h)
{
    const Zasoba& z = kZasoby[static_cast<std::size_t>(modelova)];
    // The line starts from the polynomial's own value at the cap, so there is no jump: SM at 47 m
    // gets the value at 45 m plus 38 × 2 = 76.
    if (z.cap > 0 && h > z.cap)
        return Polynom(z.c, z.cap) + z.slope * (h - z.cap);
    return Polynom(z.c, h);
}

// The whole volume of a tree and its merchantable part as the equations give them; the second may
// be negative until ObjemStromuZTabulek limits it.
struct Objemy
{
    double strom = 0;
    double hroubi = 0;
};

Objemy AkatovaRovnice(double d, double h)
{
    return {(0.691360261 * std::exp(-39.27437900407674 * std::pow(d + 12, -0.62254676)) - 0.0002) * std::pow(h, 1.229),
            (1948936330 * std::exp(-34.44491653925205 * std::pow(d + 6, -0.09480205)) - 0.0025) * (h - 3)};
}

// Several kinds get the merchantable volume as the whole volume less a fitted remainder. The
// divisions, logarithms and fractional powers need a positive diameter and height, which the size
// check in ObjemStromuZTabulek ensures.
Objemy Rovnice(int modelova, double d, double h)
{
    const double d1 = d + 1;
    switch (modelova)
    {
    case 0: // SM
    {
        const double v = 0.0000401384 * std::pow(d1, 1.821816) * std::pow(h, 1.132062);
        return {v, v - 0.00928540767 * std::pow(d1, -1.02037409) * std::pow(h, 0.896100664)};
    }
    case 1: // BO
    {
        const double v = 0.00003034274 * std::pow(d1, 2.0752378 - 0.0124923 * std::log10(d1)) * std::pow(h, 0.9610277);
        return {v, v - 0.071975247126 * std::pow(d1, -2.12448503) * std::pow(h, 1.37259082)};
    }
    case 2: // MD
    {
        const double v = (0.000297247 + 0.00005219852 * std::pow(d, 1.734207)) * std::pow(h, 1.159614);
        return {v, v - 0.01667506 * std::pow(d1, -1.440381) * std::pow(h, 1.083725)};
    }
    case 3:  // JD
    // Only the volume equation is shared; the stock of DG comes from its own row of kZasoby.
    case 12: // DG
    {
        const double v = 0.0000448581 * std::pow(d1, 1.8401) * std::pow(h, 1.10613);
        return {v, v - 0.0299553985 * std::pow(d1, -1.30154794) * std::pow(h, 0.739959)};
    }
    case 4: // DB
    {
        const double f1 = 0.462072828 + 0.431461468 / d + 0.74623908 / (d * d) - 0.906163094 / (d * d * d) +
                          0.000995857017 * h - 0.00000672924823 * d * h - 9.81844892e-7 * d * d * h +
                          7.7539933e-9 * d * d * d * h;
        const double g1 = 0.446734203 + 5.98292446 / h - 2.08602528 / (h * h) - 14.9126481 / d + 0.0869829035 * h / d +
                          0.00105976318 * h * h / d;
        // The second half of one sum begun in g1; neither is a factor by itself.
        const double g2 = -26.8673666 / (d * d) + 16.7799101 * h / (d * d) - 0.221473958 * h * h / (d * d) +
                          223.051911 / (d * d * d) - 53.892038 * h / (d * d * d) - 1.01188892 * h * h / (d * d * d);
        // The cylinder with the tree's diameter and height, which f1 and g1 + g2 scale down; 40000
        // turns centimetres into metres. For d = 20 and h = 20 it is about 0.628 cubic metres.
        const double base = P / 40000 * d * d * h;
        return {base * f1, base * (g1 + g2)};
    }
    case 5: // BK
    {
        const double f2 = 0.676631311 - 0.0142524815 * d + 0.000291806808 * d * d - 0.00000211296852 * d * d * d -
                          0.00312671449 * h + 0.000266625592 * d * h - 0.00000591398197 * d * d * h +
                          4.18813634e-8 * d * d * d * h;
        const double g3 = 0.564707688 - 2.32565273 / d + 39.259493 / (d * d) - 233.762065 / (d * d * d) -
                          0.00141540405 * h - 0.00000182856747 * d * h + 6.20653033e-7 * d * d * h -
                          4.76942633e-9 * d * d * d * h;
        const double base = P / 40000 * d * d * h;
        return {base * f2, base * g3};
    }
    case 6: // JS
    {
        const double a = d + 0.8;
        double v = 0.0000309165768 * a * a * h + 2.3670006e-7 * a * a * h * h - 1.70369517e-7 * a * a * a * h;
        // The negative last term wins for very thick trees, at h = 20 once a passes about 209. The
        // floor keeps the volume positive, as the callers divide by it; the negated test also
        // catches a NaN.
        if (!(v > 0))
            v = 0.00001;
        const double b = d - 1;
        const double c = h - 2;
        return {v,
                0.0000454715242 * b * b * c - 0.0002 - 3.93837738e-8 * b * b * c * c - 7.78230466e-8 * b * b * b * c};
    }
    case 7: // BR
    {
        const double v =
            (64.34456 * std::exp(-20.41107 * std::pow(d + 8, -0.2318491)) - 0.00023) * std::pow(h, 1.315372);
        // Below 4.5 m the merchantable term has no real power: such a tree has no merchantable wood.
        const double hroubi = h > 4.5 ? (31152.38 * std::exp(-23.18602 * std::pow(d + 5.5, -0.1425706)) - 0.00115) *
                                            std::pow(h - 4.5, 1.08471)
                                      : 0;
        return {v, hroubi};
    }
    case 8: // OL
    {
        const double v = 0.000029878649 * std::pow(d1, 2.25569529 - 0.064301769 * std::log(d1)) *
                         std::pow(h, 0.771934004 + 0.063258505 * std::log(h));
        // Below the threshold the power would have a negative base and give NaN. A volume of 0.111
        // gives 1.00849912 × 0.1^0.9928, about 0.103.
        return {v, v < 0.011 ? 0 : 1.00849912 * std::pow(v - 0.011, 0.9928)};
    }
    case 9: // TP
    {
        const double v =
            0.000023284 * std::pow(d1, 1.8703 - 0.0068 * std::log(d1)) * std::pow(h, 1.1769 + 0.0346 * std::log(h));
        return {v, v < 0.01 ? 0 : 1.066333 * std::pow(v - 0.01, 1.027266)};
    }
    case 10: // HB grows like AK with a third more diameter
        // A tree with d = 30 is computed as AK with d = 40 at the same height. The factor must
        // stay a floating-point division, as 4 / 3 in integers is 1.
        return AkatovaRovnice(4.0 / 3.0 * d, h);
    // The caller lets through only 0 to 12, so just 11 arrives here.
    default: // AK
        return AkatovaRovnice(d, h);
    }
}

} // namespace

ObjemyZTabulek ObjemStromuZTabulek(std::string_view zkratka, double d, double h)
{
    ObjemyZTabulek vysledek;
    // A shorter tree needs more diameter: d = 8 with h = 5 is refused, d = 12 with h = 5 is
    // accepted. For a refused tree or an unknown kind the result is returned as constructed.
    const bool platne = (d >= 6 && h >= 6) || (d >= 10 && h >= 4);
    if (!platne)
        return vysledek;
    const int modelova = IndexModeloveDreviny(zkratka.substr(0, 3));
    if (modelova < 0 || modelova >= kPocetModelovychDrevin)
        return vysledek;
    // A low but thick BR is replaced by a fixed tree, whose 5 m lie above the 4.5 m limit of the
    // merchantable term. This has to precede both calculations below, as the stock uses the
    // replaced height too.
    if (modelova == 7 && ZaokrouhliNaSude(h) <= 4 && ZaokrouhliNaSude(d) >= 12)
    {
        h = 5;
        d = 10;
    }
    const Objemy objemy = Rovnice(modelova, d, h);
    vysledek.objemStromu = objemy.strom;
    vysledek.objemHroubi = objemy.hroubi;
    vysledek.tabulkovaZasoba = TabulkovaZasoba(modelova, h);
    // The stock is split in the ratio of the tree's own volumes: a stock of 200 with volumes 0.5
    // and 0.4 gives 160. The ratio uses the unlimited merchantable volume, so it can be negative
    // until the last check.
    vysledek.tabulkovaZasobaHroubi = objemy.strom != 0 ? vysledek.tabulkovaZasoba * objemy.hroubi / objemy.strom : 0;
    // For SM a merchantable stock of 4.9 becomes 0, while exactly 5 is kept.
    if (modelova == 0 && vysledek.tabulkovaZasobaHroubi < 5)
        vysledek.tabulkovaZasobaHroubi = 0;
    if (vysledek.objemHroubi < 0)
        vysledek.objemHroubi = 0;
    if (vysledek.tabulkovaZasobaHroubi < 0)
        vysledek.tabulkovaZasobaHroubi = 0;
    return vysledek;
}

double ObjemStromuNaZakladnu(std::string_view zkratka, double d, double h)
{
    const ObjemyZTabulek objemy = ObjemStromuZTabulek(zkratka, d, h);
    // Trees with practically no merchantable wood answer 0 even when their whole volume is
    // positive; the second test guards the division.
    if (objemy.objemHroubi <= 0.0001 || objemy.objemStromu <= 0)
        return 0;
    // Stock over tree volume is the number of stems, and the rest is the cross-section of one stem
    // in square metres: 200 / 0.5 = 400 stems of d = 20 give about 12.57.
    return objemy.tabulkovaZasoba / objemy.objemStromu * d * d / 40000 * 3.14159;
}

} // namespace forest
