/*
 * Runs two tools over small parcel models and checks how they sort parcel groups into named result
 * lists. One picks groups by a chosen criterion and can recompute their recorded area and KVAL_P;
 * the other reports contradictions in numbering, sums and links. A test builds the model, sets
 * options and input, calls DoIt, then looks lists up by name in the output. A missing list (−1)
 * and an empty one (0) mean different things, since some findings consist of the list's name
 * alone.
 */
#include "ParcelFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/NumberText.h"
#include "mapmodels/TFindSKPInParcelModel.h"
#include "mapmodels/TKontrola_SKP.h"
#include "mapmodels/Tgis_Porost.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

/** A parcel model with one area, and helpers to give groups geometry, parcels and results to read. */
class ParcelGroupFixture : public mapmodels_tests::ParcelFixture
{
protected:
    /// A square area of `squareMetres`, its lower left corner at (x, 0).
    static TAreaElement* Square(double squareMetres, double x = 0)
    {
        const double side = std::sqrt(squareMetres);
        auto* square = kernel::NewElement<TAreaElement>();
        for (auto [px, py] : {std::pair{x, 0.0}, {x, side}, {x + side, side}, {x + side, 0.0}})
            square->AddXY(px, py);
        square->RecalculateRect();
        return square;
    }

    /// A parcel of the group with one part per recorded area in `parts` and the parcel's own recorded area.
    Tgis_Parcela* ParcelIn(Tgis_SkupinaParcel* group, std::int32_t parcis, double vymera,
                           std::vector<double> parts = {}, bool parZar = true)
    {
        // The parcel's own area and its parts' areas are set separately, so a test can make them
        // disagree and see which one a tool has read.
        Tgis_Parcela* parcel = Parcel(parcis, 0);
        parcel->SetVymera(vymera);
        for (double part : parts)
        {
            Tgis_ParcelaCast* made = parcel->NewParCast();
            made->SetVymera(part);
            made->SetParZar(parZar);
        }
        if (group)
            parcel->SetSkupinaParcel(group);
        return parcel;
    }

    /// The number of elements in the output's list of that name; −1 without that list.
    static int Listed(TTool& tool, const std::string& name)
    {
        // The cast also yields null for a null output, so −1 covers no output as well as no such
        // list. A result of 0 means the list exists and holds nothing.
        auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
        TElement* list = output ? output->FindElementName(name) : nullptr;
        return list ? static_cast<TEntity*>(list)->ElementsCount() : -1;
    }

    // Returns an entry without checks: the output and the list must exist and the index must be in
    // range.
    static TElement* ListedAt(TTool& tool, const std::string& name, int index)
    {
        auto* list = static_cast<TEntity*>(static_cast<TEntity*>(tool.GetOutput())->FindElementName(name));
        return list->Get(index);
    }

    // The walk reports progress; the main tool takes the messages.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_Porost> stand = kernel::MakeElement<Tgis_Porost>();
};

using TFindSKPInParcelModel = ParcelGroupFixture;
using TKontrola_SKP = ParcelGroupFixture;

// A group is a hit when geometry and recorded area differ by more than the tolerance, in either
// direction: 10260 m² is 260 off and passes, 10310 and 9690 m² are 310 off and are listed. The
// same 310 with KVAL_P 2 is not listed.
TEST_F(TFindSKPInParcelModel, DeviationUsesTheCadastralTolerance)
{
    struct Case
    {
        double geometryHa;
        std::uint8_t kvalp;
        bool hit;
    };
    // 1 ha recorded: the tolerance is 2.5 * 100 + 0.005 * 10000 = 300 m².
    for (const Case& c : {Case{1.0260, 1, false}, Case{1.0310, 1, true}, Case{1.0310, 2, false}, Case{0.9690, 1, true}})
    {
        // The leading :: names the tool class, because inside this namespace the bare name is the
        // fixture alias that gives the suite its name.
        auto tool = kernel::MakeElement<::TFindSKPInParcelModel>();
        Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(1);
        group->SetGeometry(Square(c.geometryHa * 10000));
        group->SetVymera(1.0);
        group->SetKVAL_P(c.kvalp);
        tool->SetByDeviation(true);
        // With the reset on, the recorded area would be summed from the group's parcels, and this
        // group has none; off, the 1.0 set above is what gets compared.
        tool->SetReset_KVALP_Vymera(false);
        tool->SetInput(model.get());
        tool->DoIt();
        EXPECT_EQ(Listed(*tool, "Deviation"), c.hit ? 1 : -1) << c.geometryHa << " KVAL_P " << int(c.kvalp);
        EXPECT_EQ(tool->GetOutput()->GetName(), "SKP");
        EXPECT_EQ(tool->GetaSKPDigit(), -4);
    }
}

// The test never sets the group's area, so the 1.0 comes from the reset adding 0.75 and 0.25.
// Against that hectare the geometry's 20000 m² is 10000 m² too large, and the hit turns KVAL_P to
// 4 but leaves the area alone.
TEST_F(TFindSKPInParcelModel, DeviationWithResetMarksDoubtfulAndKeepsTheRecordedArea)
{
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(1);
    group->SetGeometry(Square(20000));
    ParcelIn(group, 1, 0.75, {0.75});
    ParcelIn(group, 2, 0.25, {0.25});
    auto tool = kernel::MakeElement<::TFindSKPInParcelModel>();
    tool->SetByDeviation(true);
    tool->SetReset_KVALP_Vymera(true);
    tool->SetInput(model.get());
    tool->DoIt();
    EXPECT_EQ(Listed(*tool, "Deviation"), 1);
    EXPECT_EQ(group->GetKVAL_P(), 4);
    EXPECT_DOUBLE_EQ(group->GetVymera(), 1.0);
}

// The first run adds the parcels' own areas and the linked counting part, 0.3 + 0.2 + 0.1 = 0.6.
// With DontUsePARVYM the parcels contribute their parts, 0.1 + 0.2 + 0.1 = 0.4. The split parcel's
// own 0.5 enters neither sum, since that parcel has no group.
TEST_F(TFindSKPInParcelModel, ResetSumsParcelsAndCountingParts)
{
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(1);
    ParcelIn(group, 1, 0.3, {0.1});
    ParcelIn(group, 2, 0.2, {0.2});
    Tgis_Parcela* split = ParcelIn(nullptr, 3, 0.5, {0.1, 0.05});
    split->FirstParCast()->SetParZar(true);
    PartOf(split, 1)->SetParZar(false);
    group->SetNextParCast(PartOf(split, 0));
    group->SetNextParCast(PartOf(split, 1));

    auto tool = kernel::MakeElement<::TFindSKPInParcelModel>();
    tool->SetReset_KVALP_Vymera(true);
    tool->SetInput(model.get());
    tool->DoIt();
    EXPECT_NEAR(group->GetVymera(), 0.6, 1e-12) << "the parcels' own areas and the counting part";
    EXPECT_EQ(group->GetKVAL_P(), 1);

    // The sum starts afresh on a second run of the same tool; carrying on from 0.6 would give 1.0.
    tool->SetDontUsePARVYM(true);
    tool->DoIt();
    EXPECT_NEAR(group->GetVymera(), 0.4, 1e-12) << "the parcels' parts instead of their own areas";
}

// Four groups separate the two criteria: a parcel with area 0, a parcel of two parts, a group that
// also holds another parcel's part, and one that neither should catch. The parcel of two parts
// counts for the zero criterion but not for the multi one, and the linked part the other way
// round.
TEST_F(TFindSKPInParcelModel, ParcelCriteriaNameTheirListAndMarkTheGroup)
{
    Tgis_SkupinaParcel* zero = area->FindOrCreateSkupinaParcel(1);
    ParcelIn(zero, 1, 0.0, {0.0});
    Tgis_SkupinaParcel* multi = area->FindOrCreateSkupinaParcel(2);
    ParcelIn(multi, 2, 0.4, {0.2, 0.2});
    Tgis_SkupinaParcel* withPart = area->FindOrCreateSkupinaParcel(3);
    ParcelIn(withPart, 3, 0.4, {0.4});
    withPart->SetNextParCast(ParcelIn(nullptr, 4, 0.3, {0.3})->FirstParCast());
    Tgis_SkupinaParcel* clean = area->FindOrCreateSkupinaParcel(4);
    ParcelIn(clean, 5, 0.4, {0.4});

    auto byZero = kernel::MakeElement<::TFindSKPInParcelModel>();
    byZero->SetByZeroParcela(true);
    byZero->SetReset_KVALP_Vymera(true);
    byZero->SetInput(model.get());
    byZero->DoIt();
    ASSERT_EQ(Listed(*byZero, "Zero Parcela"), 2) << "a zero parcel and a parcel of two parts";
    EXPECT_EQ(ListedAt(*byZero, "Zero Parcela", 0), zero);
    EXPECT_EQ(ListedAt(*byZero, "Zero Parcela", 1), multi);
    EXPECT_EQ(multi->GetKVAL_P(), 4);
    EXPECT_EQ(multi->GetVymera(), 0);
    EXPECT_EQ(clean->GetKVAL_P(), 1);
    EXPECT_DOUBLE_EQ(clean->GetVymera(), 0.4);

    auto byMulti = kernel::MakeElement<::TFindSKPInParcelModel>();
    byMulti->SetByMultiParcela(true);
    byMulti->SetInput(model.get());
    byMulti->DoIt();
    ASSERT_EQ(Listed(*byMulti, "Multi Parcela"), 2) << "a zero parcel and a group holding a part";
    EXPECT_EQ(ListedAt(*byMulti, "Multi Parcela", 1), withPart);
}

// The number of areas decides, not the geometry's class: a TMultiAreaElement with one square is no
// hit.
TEST_F(TFindSKPInParcelModel, MultiAreaNeedsMoreThanOneArea)
{
    Tgis_SkupinaParcel* one = area->FindOrCreateSkupinaParcel(1);
    auto* single = kernel::NewElement<TMultiAreaElement>();
    single->AddElement(Square(100));
    one->SetGeometry(single);
    Tgis_SkupinaParcel* two = area->FindOrCreateSkupinaParcel(2);
    auto* pair = kernel::NewElement<TMultiAreaElement>();
    pair->AddElement(Square(100));
    pair->AddElement(Square(100, 50));
    two->SetGeometry(pair);

    auto tool = kernel::MakeElement<::TFindSKPInParcelModel>();
    tool->SetByMultiArea(true);
    tool->SetInput(model.get());
    tool->DoIt();
    ASSERT_EQ(Listed(*tool, "Multi"), 1);
    EXPECT_EQ(ListedAt(*tool, "Multi", 0), two);
}

// A cadastral area is not a model, so DoIt leaves the output null; a model without hits would
// still give a named output.
TEST_F(TFindSKPInParcelModel, InputOtherThanAParcelModelIsIgnored)
{
    auto tool = kernel::MakeElement<::TFindSKPInParcelModel>();
    tool->SetInput(area);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// Creation order does not matter, so {3, 1, 2} passes; {2, 3} fails for starting at 2 and {1, 3}
// for lacking 2.
TEST_F(TKontrola_SKP, NumberingMustRunWithoutGapFromZeroOrOne)
{
    struct Case
    {
        std::vector<std::int32_t> numbers;
        bool fails;
    };
    for (const Case& c : {Case{{3, 1, 2}, false}, Case{{0, 1, 2}, false}, Case{{2, 3}, true}, Case{{1, 3}, true}})
    {
        // A model of its own gives each case a single cadastral area, so groups of earlier cases
        // cannot fill a gap or raise the counts.
        auto fresh = kernel::MakeElement<Tgis_ParcelModel>();
        Tgis_Katastr* ku = fresh->FindOrCreateKatastr(600016);
        for (std::int32_t n : c.numbers)
            ku->FindOrCreateSkupinaParcel(n);
        auto tool = kernel::MakeElement<::TKontrola_SKP>();
        tool->SetInput(fresh.get());
        tool->DoIt();
        EXPECT_EQ(Listed(*tool, "Číslování SKP!"), c.fails ? 1 : -1) << c.numbers.size() << " groups";
        EXPECT_EQ(Listed(*tool, "KU bez PARcel!"), 1);
    }
}

// Small differences are tolerated: parts adding up to 0.50005 miss 0.5 by 0.00005 ha, or 0.5 m²,
// and pass, while 0.5002 is 2 m² off and is reported.
TEST_F(TKontrola_SKP, ParcelPartsMustAddUpToTheParcel)
{
    ParcelIn(nullptr, 1, 0.5, {0.25, 0.25005});
    ParcelIn(nullptr, 2, 0.5, {0.25, 0.2502});
    auto tool = kernel::MakeElement<::TKontrola_SKP>();
    tool->SetInput(model.get());
    tool->DoIt();
    ASSERT_EQ(Listed(*tool, "MultiPAR SUM!"), 1);
    auto* holder = static_cast<TEntity*>(ListedAt(*tool, "MultiPAR SUM!", 0));
    const std::string expected = "2 V:" + kernel::FloatToStr(0.5) + " Sum:" + kernel::FloatToStr(0.25 + 0.2502);
    EXPECT_EQ(holder->GetName(), expected);
    EXPECT_EQ(holder->ElementsCount(), 2) << "the parcel's parts";
    EXPECT_EQ(Listed(*tool, "KU bez SKP!"), 1);
}

TEST_F(TKontrola_SKP, WithoutLayerStillChecksAndRunsAccumulate)
{
    model->FindOrCreateKatastr(600017);
    auto tool = kernel::MakeElement<::TKontrola_SKP>();
    tool->SetInput(model.get());
    tool->DoIt();
    // An absent layer is reported by the name of an empty list, and the checks that need no layer
    // still run.
    EXPECT_EQ(Listed(*tool, "ARE_PAR není nastavena!"), 0);
    EXPECT_EQ(Listed(*tool, "Prázdné KU!"), 2);
    tool->DoIt();
    EXPECT_EQ(Listed(*tool, "Prázdné KU!"), 4) << "a second run adds to the lists";
    EXPECT_EQ(tool->GetEr_EmptyKU()->ElementsCount(), 4) << "the property reads the list by its name";
    // This must come before the getter below, which creates the missing list and would turn −1
    // into 0.
    EXPECT_EQ(Listed(*tool, "SKP nemá DET!"), -1);
    EXPECT_EQ(tool->GetEr_SKPNoDET()->ElementsCount(), 0) << "reading a missing list makes it";
}

TEST_F(TKontrola_SKP, LayerPartsNeedAreaAndGroup)
{
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(1);
    Tgis_ParcelaCast* grouped = ParcelIn(group, 1, 0.1, {0.1})->FirstParCast();
    Tgis_ParcelaCast* loose = ParcelIn(nullptr, 2, 0.1, {0.1})->FirstParCast();
    auto layer = kernel::MakeElement<TRectEntity>();
    layer->SetName("PAR");
    layer->AddElement(grouped);
    layer->AddElement(loose);

    auto tool = kernel::MakeElement<::TKontrola_SKP>();
    tool->SetARE_PAR(layer.get());
    tool->SetInput(model.get());
    tool->DoIt();
    ASSERT_EQ(Listed(*tool, "PAR bez SKP!"), 1);
    EXPECT_EQ(ListedAt(*tool, "PAR bez SKP!", 0), loose);
    EXPECT_EQ(Listed(*tool, "PAR bez KU!"), -1);

    // Added last, so the loose part is still listed before the foreign element stops the walk over
    // the layer.
    layer->AddElement(kernel::NewElement<TRectEntity>());
    // Lists build up over runs, so reusing the first tool would count the loose part twice.
    auto again = kernel::MakeElement<::TKontrola_SKP>();
    again->SetARE_PAR(layer.get());
    again->SetInput(model.get());
    again->DoIt();
    EXPECT_EQ(Listed(*again, "ARE_PAR neobsahuje parcely, ale TRectEntity !"), 0)
        << "the stranger after the parts names the list and ends the check";
    EXPECT_EQ(Listed(*again, "PAR bez SKP!"), 1);

    auto empty = kernel::MakeElement<TRectEntity>();
    auto onEmpty = kernel::MakeElement<::TKontrola_SKP>();
    onEmpty->SetARE_PAR(empty.get());
    onEmpty->SetInput(model.get());
    onEmpty->DoIt();
    EXPECT_EQ(Listed(*onEmpty, "ARE_PAR je prázdná!"), 0);
}

// Groups 0 to 5 break different rules, and the counts of 1 also show that the other groups stay
// out of a list. Changing one group's stand, area or parts can move it into another list and upset
// a count.
TEST_F(TKontrola_SKP, GroupChecks)
{
    area->FindOrCreateSkupinaParcel(1); // no parcels, no stands
    Tgis_SkupinaParcel* onlyStand = area->FindOrCreateSkupinaParcel(2);
    onlyStand->SetNextPorost(stand.get());
    Tgis_SkupinaParcel* notCounting = area->FindOrCreateSkupinaParcel(3);
    ParcelIn(notCounting, 3, 0.1, {0.1}, false);
    notCounting->SetVymera(0.1);
    Tgis_SkupinaParcel* badKvalp = area->FindOrCreateSkupinaParcel(4);
    ParcelIn(badKvalp, 4, 0.1, {0.1});
    // KVAL_P 1 without a recorded area is the contradiction here; group 5 has the same KVAL_P with
    // an area and is not listed for it.
    badKvalp->SetKVAL_P(1);
    Tgis_SkupinaParcel* badSum = area->FindOrCreateSkupinaParcel(5);
    ParcelIn(badSum, 5, 0.1, {0.1});
    badSum->SetVymera(0.1002);
    badSum->SetKVAL_P(1);
    for (Tgis_SkupinaParcel* g : {badKvalp, badSum})
        g->SetNextPorost(stand.get());
    // Group 0 has rules of its own: counting parts, geometry and a stand are each reported, and
    // this group has all three.
    Tgis_SkupinaParcel* zero = area->FindOrCreateSkupinaParcel(0);
    ParcelIn(zero, 6, 0.1, {0.1}, true);
    zero->SetGeometry(Square(100));
    zero->SetNextPorost(stand.get());

    auto tool = kernel::MakeElement<::TKontrola_SKP>();
    tool->SetInput(model.get());
    tool->DoIt();
    EXPECT_EQ(Listed(*tool, "Prázdná SKP!"), 1);
    EXPECT_EQ(Listed(*tool, "SKP neobsahuje PARcely!"), 1);
    EXPECT_EQ(Listed(*tool, "SKP nemá DET!"), 1);
    EXPECT_EQ(ListedAt(*tool, "SKP nemá DET!", 0), notCounting);
    EXPECT_EQ(Listed(*tool, "SKP obsahuje PARZAR NE!"), 1);
    EXPECT_EQ(Listed(*tool, "SKP Chybná KVAL_P!"), 1);
    EXPECT_EQ(ListedAt(*tool, "SKP Chybná KVAL_P!", 0), badKvalp);
    EXPECT_EQ(Listed(*tool, "SKP0 obsahuje PARZAR ANO!"), 1);
    EXPECT_EQ(Listed(*tool, "SKP0 má Geometrii!"), 1);
    EXPECT_EQ(Listed(*tool, "SKP0 má DET!"), 1);
    ASSERT_EQ(Listed(*tool, "SKP:PAR SUM!"), 1) << "only the recorded areas differ; no group has geometry";
    EXPECT_EQ(ListedAt(*tool, "SKP:PAR SUM!", 0)->GetName(),
              "5 V:" + kernel::FloatToStr(0.1002) + " SUMv:" + kernel::FloatToStr(0.1));
}

} // namespace
