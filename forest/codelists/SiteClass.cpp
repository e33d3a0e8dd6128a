/*
 * Derives site classes of tree species from age and height and reads yearly increments from a
 * growth table. The curve tables share one order, that of the model species index, which the
 * species abbreviation is first turned into. An absolute class comes from comparing a measured
 * height with the curves; it becomes a relative class either by a linear formula or by a table
 * that also depends on age. The increment lookup stands apart: it takes a class from its caller
 * and needs a database table with a primary key.
 */
#include "forest/codelists/SiteClass.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace forest {

namespace {

using Polynom = std::array<double, 6>; // coefficients of X^5 down to 1

// Height curve of one species. Each polynomial takes the absolute class as X and gives one
// parameter of a · (1 − e^(−b · age))^(1/c), so the curve's shape changes with the class.
struct Krivka
{
    Polynom a;
    Polynom b;
    Polynom c;
};

// Lowest and highest absolute class tried for each species. All bounds are even, so halving them
// in the search loses nothing.
constexpr std::array<RozsahBonit, kPocetModelovychDrevin> kRozsahy = {{
    {14, 38},
    {12, 34},
    {14, 40},
    {18, 40},
    {12, 34},
    {16, 38},
    {18, 34},
    {12, 30},
    {16, 30},
    {16, 30},
    {10, 22},
    {10, 24},
    {26, 40},
}};

// Absolute class that corresponds to relative class 0; each relative class below it takes off 2.
// With 36, class 1 is 34 and class 9 is 18.
constexpr std::array<int, kPocetModelovychDrevin> kH0 = {36, 32, 34, 38, 32, 36, 34, 30, 30, 32, 24, 26, 40};

// The rows must stay in the order of kRozsahy and kH0, because one index reads all three.
constexpr std::array<Krivka, kPocetModelovychDrevin> kKrivky = {{
    // SM
    {{-2.304044e-08, -3.298132e-05, 0.003637155, -0.1307877, 3.066846, -11.53434},
     {6.613055e-10, -5.04623e-08, 5.442134e-07, 7.075253e-05, -0.004124547, 0.09686884},
     {4.50891e-08, -8.505454e-06, 0.0005286943, -0.01380787, 0.1783321, -0.7748832}},
    // BO
    {{3.597726e-07, -3.465371e-05, 0.0009011718, 0.004157837, 0.708835, 2.343035},
     {1.709353e-10, 2.189214e-08, -4.206355e-06, 0.0002643379, -0.008044235, 0.1229302},
     {6.542925e-08, -9.074047e-06, 0.0003986828, -0.006726368, 0.07088921, -0.2266258}},
    // MD
    {{-1.128282e-06, 9.045884e-05, -0.0008155441, -0.08990404, 3.727922, -21.76176},
     {3.835147e-09, -3.269676e-07, 3.905486e-06, 0.0003640033, -0.01376823, 0.17877},
     {-7.17727e-08, 4.11511e-06, 6.257978e-05, -0.007330625, 0.17212, -1.100393}},
    // JD
    {{1.65329e-06, -0.0001751517, 0.004138547, 0.1272093, -5.167828, 65.64729},
     {-5.453397e-09, 5.283113e-07, -7.946327e-06, -0.0006273699, 0.02302569, -0.183186},
     {3.306081e-08, -2.417973e-06, -0.0001271082, 0.01495002, -0.3886583, 3.410419}},
    // DB
    {{1.981522e-07, -2.487129e-05, 0.0009822339, -0.01136986, 1.090875, -0.4426131},
     {1.954306e-09, -2.150352e-07, 7.156478e-06, 2.68002e-05, -0.006085214, 0.1165194},
     {9.64654e-08, -1.128614e-05, 0.00043738, -0.006500127, 0.06349622, -0.1840514}},
    // BK
    {{-1.928343e-06, 0.0001657751, -0.003880168, -0.01169429, 2.648134, -16.19054},
     {8.048343e-09, -8.539291e-07, 2.844903e-05, -7.853354e-05, -0.01367818, 0.2303669},
     {-4.031396e-08, 9.4399e-07, 7.461541e-05, -0.001929691, 0.03163752, -0.2354654}},
    // JS
    {{1.529042e-07, -2.072385e-05, 0.001972328, -0.1113898, 3.849772, -23.63632},
     {-9.292794e-11, 1.148909e-08, -5.470603e-06, 0.0005014346, -0.01568612, 0.1914133},
     {-7.10563e-09, 6.020485e-07, -0.0001184371, 0.008499026, -0.1784131, 1.385298}},
    // BR
    {{-1.713646e-07, -1.398458e-05, 0.002274657, -0.08481061, 2.277359, -6.636608},
     {4.734185e-09, -2.223046e-08, -2.537221e-05, 0.001208234, -0.02237025, 0.2030692},
     {-2.233866e-08, -1.432984e-05, 0.001323294, -0.04000124, 0.5353965, -2.529534}},
    // OL
    {{4.425651e-06, -0.0005205919, 0.02282283, -0.4588501, 5.211632, -13.14337},
     {-3.55683e-08, 4.265322e-06, -0.0001915342, 0.003999899, -0.03977616, 0.1984716},
     {7.839453e-07, -9.684457e-05, 0.004293596, -0.08111473, 0.6212718, -0.9455016}},
    // TP
    {{1.700879e-07, 1.544198e-05, -0.002461942, 0.09293992, -0.3532861, 7.373779},
     {-5.324919e-09, 7.530764e-08, 2.424123e-05, -0.00111876, 0.01611847, -0.02408234},
     {2.493816e-07, -2.162628e-05, 0.0003529915, 0.01320233, -0.3892919, 2.844032}},
    // HB
    {{-3.835152e-06, 0.0004787659, -0.01920268, 0.3378964, -1.630517, 7.4384},
     {-1.060861e-07, 7.642516e-06, -0.0002432427, 0.00445843, -0.04713587, 0.2603153},
     {6.509116e-07, -3.873089e-05, 0.001079253, -0.01871586, 0.2257518, -0.8974645}},
    // AK
    {{4.511268e-07, 8.903867e-06, -0.001975259, 0.05940642, 0.3438057, 2.466352},
     {-1.357591e-07, 6.039274e-06, -8.044033e-06, -0.002858265, 0.0400159, -0.07390255},
     {1.778483e-06, -9.704786e-05, 0.001141687, 0.01882119, -0.4074228, 2.023912}},
    // DG
    {{1.867225e-06, -2.719922e-05, -0.005458192, 0.08409866, 6.19782, -100.5137},
     {-1.073444e-08, 8.448094e-07, -1.015984e-05, -0.0005982188, 0.01458878, -0.02500446},
     {5.509293e-08, -9.113789e-07, -0.0001551623, 0.002336417, 0.1824447, -3.516636}},
}};

// Column k (1 to 16) serves the absolute classes 2k + 8 and 2k + 9.
constexpr std::array<std::array<std::int8_t, 16>, 25> kPrevod = {{
    {9, 9, 9, 7, 7, 6, 5, 4, 3, 3, 2, 1, 1, 1, 1, 1}, {9, 9, 9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1}, {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1}, {9, 9, 8, 8, 7, 6, 5, 4, 3, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 9, 7, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}, {9, 9, 9, 9, 8, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1}, {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3}, {9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1}, {9, 8, 7, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 5, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1}, {9, 9, 8, 7, 7, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1},
    {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1}, {5, 5, 5, 5, 5, 5, 4, 3, 2, 2, 1, 1, 1, 1, 1, 1},
    {3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 7, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {9, 8, 8, 7, 6, 6, 5, 4, 1, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 9, 9, 9, 9, 9, 8, 7, 6, 1, 1, 1, 1, 1}, {9, 9, 8, 7, 6, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
}};

// Horner's scheme: the highest power comes first, so reversing the coefficients would change the
// result.
double Hodnota(const Polynom& p, double x)
{
    double value = 0;
    for (double coefficient : p)
        value = value * x + coefficient;
    return value;
}

// Guards the species arrays: an index is cast to an unsigned type only after this test, since a
// negative one would become huge.
bool JeModelova(int modelova)
{
    return modelova >= 0 && modelova < kPocetModelovychDrevin;
}

// Rows counted from 1; age bands end with the named age.
int RadekPrevodu(int modelova, int vek)
{
    // Three consecutive rows: up to 60 years, 61 to 80, and older. Species 1 at 70 years reads row
    // 5.
    auto band3 = [vek](int first) { return vek <= 60 ? first : vek <= 80 ? first + 1 : first + 2; };
    auto band2 = [vek](int first, int limit) { return vek <= limit ? first : first + 1; };
    // Every branch gives a row from 1 to 25, which lets the caller index kPrevod without a check
    // of its own.
    switch (modelova)
    {
    case 1:
        return band3(4);
    case 4:
        return band3(14);
    case 2:
        return band2(9, 50);
    case 3:
        return band2(7, 50);
    case 5:
        return band2(12, 80);
    case 10:
        return band2(24, 50);
    case 11:
        return band2(21, 50);
    case 6:
        return 17;
    case 8:
        return 18;
    case 7:
        return 19;
    case 9:
        return 23;
    case 12:
        return 11;
    default: // SM, and the shrubs and unknown kinds that use its rows
        return band3(1);
    }
}

} // namespace

// An index outside the model species gets a default-constructed range.
RozsahBonit RozsahAbsolutniBonity(int modelova)
{
    return JeModelova(modelova) ? kRozsahy[static_cast<std::size_t>(modelova)] : RozsahBonit{};
}

// Tries each even class of the species' range and returns the one whose curve comes nearest to the
// height at the given age; `rozdil` receives the remaining difference. An unknown species or an
// age up to 15 returns 0 with a difference of 0, so the caller must test the class: the difference
// alone looks like a perfect match.
int AbsolutniBonita(std::string_view zkratka, int vek, int vyska, double& rozdil)
{
    const int modelova = IndexModeloveDreviny(zkratka);
    if (!JeModelova(modelova) || vek <= 15)
    {
        rozdil = 0;
        return 0;
    }
    const Krivka& krivka = kKrivky[static_cast<std::size_t>(modelova)];
    const RozsahBonit rozsah = kRozsahy[static_cast<std::size_t>(modelova)];
    // Larger than any real difference, so the first candidate is taken. The strict comparison
    // below keeps the lower class on a tie.
    rozdil = 1e20;
    int best = 0;
    // Counts in half classes: a range of 14 to 38 runs k from 7 to 19.
    for (int k = rozsah.dolni / 2; k <= rozsah.horni / 2; ++k)
    {
        const double x = 2.0 * k;
        const double a = Hodnota(krivka.a, x);
        const double b = Hodnota(krivka.b, x);
        const double c = Hodnota(krivka.c, x);
        // The curve's own height at 100 years. Scaling by x / h100 makes the curve pass through
        // exactly x at that age, which is what ties the absolute class to a height.
        const double h100 = a * std::pow(1 - std::exp(-100 * b), 1 / c);
        const double f = x * a / h100;
        const double h = f * std::pow(1 - std::exp(-b * vek), 1 / c);
        if (std::abs(h - vyska) < rozdil)
        {
            rozdil = std::abs(h - vyska);
            best = 2 * k;
        }
    }
    return best;
}

// Linear conversion, clamped to 1 to 9 and not rounded. For species 0, class 30 gives (36 − 30) /
// 2 = 3, while 16 would give 10 and is cut to 9. An unknown species returns 0, outside the valid
// range.
double RelativniBonitaZVysky(int modelova, double absolutni)
{
    if (!JeModelova(modelova))
        return 0;
    const double relative = (kH0[static_cast<std::size_t>(modelova)] - absolutni) / 2;
    return relative > 9 ? 9 : relative < 1 ? 1 : relative;
}

// Inverse of the formula above, without its clamp: for species 0, relative 3 gives back 30, but a
// class that was cut to 9 comes back as 18.
double VyskaZRelativniBonity(int modelova, double relativni)
{
    return JeModelova(modelova) ? kH0[static_cast<std::size_t>(modelova)] - 2 * relativni : 0;
}

// Converts by age band and class. Species 0 at 70 years with class 26 reads row 2, column 9, and
// gives 4.
int RelativniBonitaZTabulky(std::string_view zkratka, int vek, int absolutni)
{
    int modelova = IndexModeloveDreviny(zkratka);
    // These two kinds have no conversion rows of their own and read those of species 0.
    if (modelova == kModelovaDrevinaKR || modelova == kNeznamaDrevina)
        modelova = 0;
    // Set after the fallback so that it wins over whatever index the abbreviation gave; 7 leads to
    // row 19 at any age.
    if (platform::Trim(zkratka, platform::kBlanks) == "OS")
        modelova = 7;
    // Integer division puts an even class and the odd one above it into one column: 26 and 27 both
    // give 9. Classes below 10 or above 41 return 0, which also covers the 0 that AbsolutniBonita
    // gives when it finds no class.
    const int column = (absolutni - 8) / 2;
    if (column < 1 || column > 16)
        return 0;
    return kPrevod[static_cast<std::size_t>(RadekPrevodu(modelova, vek) - 1)][static_cast<std::size_t>(column - 1)];
}

// Makes two searches in the growth table, one by age for the current increment and one by rotation
// for the two averages. A closed table is opened here and left open. A missing table or one
// without a key throws before anything is read.
BeznyPrirustek NactiBeznyPrirustek(platform::db::Table* tabulka, std::string_view zkratka, int vek, int bonita,
                                   int doba, bool bezKury)
{
    using platform::db::Value;
    if (!tabulka)
        throw platform::db::DbError("Číselník RustTab.DB (tabulka růstu dřevin) chybí: přírůstky dřevin z něj nelze "
                                    "číst.");
    if (!tabulka->Active())
        tabulka->Open();
    // The increments are found by the key (species, site class, age): a table without it, as a set whose RustTab.PX
    // is missing holds it, would answer the engine's own words about an index.
    if (tabulka->IndexFieldCount() == 0)
        throw platform::db::DbError("Číselník RustTab.DB v adresáři \"" +
                                    std::filesystem::path(tabulka->FilePath()).parent_path().string() +
                                    "\" nemá primární klíč (chybí jeho index RustTab.PX): přírůstky dřevin z něj "
                                    "nelze číst.");
    // The search goes by the name of the model species of the abbreviation's group, not by the
    // abbreviation itself.
    const std::string nazev = NazevModeloveDreviny(DrevinaSkupiny(SkupinaDreviny(zkratka)));
    const std::string drevina(platform::Trim(nazev, platform::kBlanks));
    // Rounded down to ten years and capped: 87 becomes 80, 134 becomes 120. The rotation below
    // goes down to five years, so 113 becomes 110.
    int decade = std::min(vek / 10 * 10, 120);
    const int rotation = std::min(doba / 5 * 5, 130);

    BeznyPrirustek prirustek;
    // The outcome of the search is not tested; the fields are read from the row the table then
    // stands on.
    tabulka->FindNearest({Value(drevina), Value(bonita), Value(decade), Value(decade + 5)});
    prirustek.bezny = static_cast<std::int32_t>(tabulka->FieldByName("BEZNPRIR").AsInteger());
    // Raised only after the first search: at 25 years the current increment is sought under 20,
    // the averages under 40.
    decade = std::max(decade, 40);
    tabulka->FindNearest({Value(drevina), Value(bonita), Value(decade), Value(rotation)});
    // A period under five years rounds to 0; the averages then keep their initial values instead
    // of being divided by zero.
    if (rotation > 0)
    {
        prirustek.zasoby =
            static_cast<std::int32_t>(ZaokrouhliNaSude(tabulka->FieldByName("Z_HR_H").AsFloat() / rotation));
        prirustek.produkce =
            static_cast<std::int32_t>(ZaokrouhliNaSude(tabulka->FieldByName("CELKPROD").AsFloat() / rotation));
    }
    // Bark is taken off the already rounded whole numbers, by the original abbreviation and not
    // the model species.
    if (bezKury)
    {
        prirustek.bezny = BezKuryCele(prirustek.bezny, zkratka);
        prirustek.zasoby = BezKuryCele(prirustek.zasoby, zkratka);
        prirustek.produkce = BezKuryCele(prirustek.produkce, zkratka);
    }
    return prirustek;
}

} // namespace forest
