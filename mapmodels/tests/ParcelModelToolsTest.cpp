/*
 * Runs four tools on small parcel models: joining one model into another, duplicating selected
 * parts, upgrading parcels with geometry to parts, and freeing empty units. A fixture builds the
 * source data, a test or its helper sets the tool's inputs and calls DoIt, and the checks read the
 * models, the layer and the texts caught by the recording notifier. The aliases give the fixtures
 * the names of the tools, so after an alias the tool class itself needs a leading `::`.
 */
#include "testsupport/mapmodels/ModelStreamSupport.h"
#include "ParcelFixture.h"

#include "kernel/TOwnerEntity.h"
#include "mapmodels/TJoinParcelModel.h"
#include "mapmodels/TSolveParcelModelMishMash.h"
#include "mapmodels/TUpgradeParcelModel.h"
#include "persistence/PersistencePackage.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A square of side `side` with its lower left corner at (x, y) and its reference point at its centre.
TAreaElement* Square(double x, double y, double side)
{
    // Square(20, 0, 10) has the corners (20, 0), (20, 10), (30, 10) and (30, 0), listed clockwise,
    // and the reference point (25, 5). A repeated join recognizes parts by that point, so squares
    // in one parcel must not share a centre.
    auto* area = kernel::NewElement<TAreaElement>();
    for (auto [px, py] : {std::pair{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    area->SetAbsRefX(x + side / 2);
    area->SetAbsRefY(y + side / 2);
    return area;
}

// Visits the elements of type T in list order and skips others; a null list counts as empty. The
// count is read again on each pass, so a visitor must not add or remove elements of the same list.
template <class T, class Visit> void EachOf(const TEntity* list, Visit visit)
{
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(list->Get(i)))
            visit(*element);
}

/// A text of what a join carries over: areas, parcels, parts with their values, groups and owners, in order.
std::string Carried(const Tgis_ParcelModel& model)
{
    // Two models that carry the same values give equal texts, whatever their element addresses.
    // Areas measured from geometry are rounded, so a tiny difference after loading does not count.
    std::ostringstream out;
    EachOf<Tgis_Katastr>(&model, [&](Tgis_Katastr& area) {
        out << "K " << area.GetCislo() << ' ' << area.GetKU_KOD_() << " '" << area.GetNazev() << "' maj "
            << area.GetVlastnik() << '\n';
        EachOf<Tgis_Parcela>(area.GetParcely(), [&](Tgis_Parcela& parcel) {
            out << " P " << parcel.GetName() << ' ' << parcel.GetKATUZE_KOD_PUV() << ' ' << parcel.GetVymera() << ' '
                << parcel.GetLV() << ' ' << parcel.GetKultura() << ' ' << parcel.GetPUPFL() << '\n';
            EachOf<Tgis_ParcelaCast>(&parcel, [&](Tgis_ParcelaCast& part) {
                Tgis_SkupinaParcel* group = part.GetSkupinaParcel();
                out << "  C " << part.GetKATPAR_KOD() << ' ' << part.GetVymera() << ' ' << part.GetLVC() << ' '
                    << part.GetParZar() << ' ' << part.GetPUPFLc() << ' ' << part.GetPKName() << ' '
                    << part.GetSuperID() << ' ' << part.GetBarva() << ' ' << part.GetZnacka() << ' ' << part.GetPK_Dil()
                    << ' ' << part.GetGP() << " '" << part.GetPoznamka() << "' " << part.GetKulturaC() << ' '
                    << part.GetNEP() << " '" << part.GetZmena() << "' plocha " << std::round(part.GetPlocha())
                    << " maj " << part.GetVlastnik() << " '"
                    << (part.GetMajitel() ? part.GetMajitel()->GetPrijmeni() : "") << "' attr '"
                    << part.GetPropertyStringByName("PUVODNI") << "' skp ";
                if (group)
                    out << group->GetCislo() << ' ' << group->GetVymera() << ' ' << int(group->GetKVAL_P()) << ' '
                        << group->GetKATPAR_KOD();
                out << '\n';
            });
        });
    });
    return out.str();
}

/** A source model beside an empty target that lies in the project data with its owner list. */
class JoinFixture : public mapmodels_tests::ParcelFixture
{
protected:
    // Builds a source of two areas, three parcels, four parts and three owners, then puts the
    // target and its owner list into `data` at positions 0 and 1.
    void SetUp() override
    {
        ParcelFixture::SetUp();
        area->SetKU_KOD_(5);
        area->SetNazev("Lhota");
        Tgis_SkupinaParcel* first = Group(1, 1.5, 3);
        Tgis_SkupinaParcel* second = Group(2, 0.25, 7);
        Tgis_Majitel* novak = Owner("1001", "Novák");
        Tgis_Parcela* parcel = Parcel(10, 0);
        parcel->SetVymera(2);
        parcel->SetLV(44);
        parcel->SetKultura(10);
        parcel->SetPUPFL(true);
        // The x values 0, 100 and 200 keep the 50 m squares apart and also feed the numbers that
        // Part derives from them.
        Part(parcel, 0, first, novak, "A");
        Part(parcel, 100, first, novak, "");
        Part(Parcel(11, 2), 200, second, Owner("1002", "Svoboda"), "B");

        // An area whose owner stands for all of it.
        Tgis_Katastr* state = model->FindOrCreateKatastr(600017);
        // The owner is set on the area and not on its part, so a join has to carry it over at that
        // level.
        state->SetMajitel(owners->FindOrCreateMajitel("9000"));
        Tgis_Parcela* stateParcel = state->FindOrCreateParcela(1, 0, nullptr, -1);
        stateParcel->NewParCast()->SetGeometry(Square(300, 0, 10));
        stateParcel->FirstParCast()->SetSkupinaParcel(state->FindOrCreateSkupinaParcel(3));

        Persistence_Initialize();
        data->SetName("DATA");
        // The target comes first, because the stream test takes the model from position 0 after
        // loading.
        data->AddElement(target);
        data->AddElement(targetOwners);
    }

    // Finds or makes a group in the fixture's area; the three values set here appear in the text
    // of every part in the group.
    Tgis_SkupinaParcel* Group(std::int32_t cislo, double vymera, std::int32_t katpar)
    {
        Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(cislo);
        group->SetVymera(vymera);
        group->SetKVAL_P(1);
        group->SetKATPAR_KOD(katpar);
        return group;
    }

    Tgis_Majitel* Owner(const std::string& cislo, const std::string& surname)
    {
        Tgis_Majitel* owner = owners->FindOrCreateMajitel(cislo);
        owner->SetPrijmeni(surname);
        return owner;
    }

    /// A part over a 50 m square at x with every value a join copies set from x.
    Tgis_ParcelaCast* Part(Tgis_Parcela* parcel, double x, Tgis_SkupinaParcel* group, Tgis_Majitel* owner,
                           const std::string& attribute)
    {
        Tgis_ParcelaCast* part = parcel->NewParCast();
        part->SetGeometry(Square(x, 0, 50));
        // Distinct for each part, so swapped values show: x = 100 gives n = 101, hence KATPAR_KOD
        // 101 % 7 = 3, Vymera 0.101 and SuperID 303.
        const int n = static_cast<int>(x) + 1;
        part->SetKATPAR_KOD(n % 7);
        part->SetVymera(n / 1000.0);
        part->SetLVC(n);
        // Each x used here is even, so n is odd and the flag comes out true.
        part->SetParZar(n % 2);
        part->SetPUPFLc(true);
        part->SetPKCIS(n + 1);
        part->SetPKPOD(2);
        part->SetSuperID(n * 3);
        part->SetBarva(4);
        part->SetZnacka(5);
        part->SetPK_Dil(1);
        part->SetGP(true);
        part->SetPoznamka("pozn " + std::to_string(n));
        part->SetKulturaC(2);
        part->SetNEP(true);
        part->SetZmena("z" + std::to_string(n));
        if (!attribute.empty())
        {
            // The set is attached before the attribute is written, so that PUVODNI has a place to
            // go. Parts without an attribute text get no set, which leaves both cases in the
            // source.
            part->SetProperties(kernel::NewElement<TDynamicProperties>());
            part->SetPropertyStringByName("PUVODNI", attribute);
        }
        // Group and owner come last and are plain links: two parts may share both, as those of
        // parcel 10 do.
        part->SetSkupinaParcel(group);
        part->SetMajitel(owner);
        return part;
    }

    // Joins the fixture's source into the target with the given switches. It can be called again
    // on the same target, as the test of the repeated join does.
    kernel::ElementPtr<TJoinParcelModel> Join(bool skpOnly = false, bool forestOnly = false)
    {
        auto tool = kernel::MakeElement<TJoinParcelModel>();
        // The direction matters: ParcelModel receives, ParcelModel1 is read.
        tool->SetParcelModel(target);
        tool->SetParcelModel1(model.get());
        tool->SetSKPOnly(skpOnly);
        tool->SetForestOnly(forestOnly);
        tool->DoIt();
        return tool;
    }

    // Counts parts over the whole model, so a part duplicated under any parcel changes the result.
    static int PartCount(const Tgis_ParcelModel& model)
    {
        int count = 0;
        EachOf<Tgis_Katastr>(&model, [&](Tgis_Katastr& area) {
            EachOf<Tgis_Parcela>(area.GetParcely(), [&](Tgis_Parcela& parcel) { count += parcel.ParCastCount(); });
        });
        return count;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    // Declared after the main tool, the notifier and the folder, so the target tree is destroyed
    // while those still exist.
    kernel::ElementPtr<TOwnerEntity> data = kernel::MakeElement<TOwnerEntity>();
    // Created bare and added to `data` in SetUp; the tests use the pointer only while `data`
    // lives.
    Tgis_ParcelModel* target = kernel::NewElement<Tgis_ParcelModel>();
    Tgis_Majitele* targetOwners = kernel::NewElement<Tgis_Majitele>();
};

using TJoinParcelModel = JoinFixture;

TEST_F(TJoinParcelModel, IntoAnEmptyModelReproducesTheSourceAndSurvivesTheStream)
{
    Join();
    // Written once and compared three times: with the target after the first join, after the
    // second, and after loading.
    const std::string original = Carried(*model);
    EXPECT_EQ(Carried(*target), original);
    // The owners 1001, 1002 and 9000: two from parts and one from an area.
    EXPECT_EQ(targetOwners->ElementsCount(), 3) << "owners adopted into the target's list";
    EXPECT_EQ(target->FindKatastr(600016)->FindParcela(10, 0, -1)->FirstParCast()->GetGeometry(),
              area->FindParcela(10, 0, -1)->FirstParCast()->GetGeometry())
        << "the geometry is shared, not copied";

    // A second join finds every part at its reference point: no second part.
    Join();
    // Two parts in parcel 10/0, one in 11/2 and one in the second area; a join that added again
    // would give eight.
    EXPECT_EQ(PartCount(*target), 4);
    EXPECT_EQ(Carried(*target), original);

    const std::string path = folder / "joined.mev";
    // Saves the whole project entity and not just the model, so the owners that the parts refer to
    // are in the file too.
    mapmodels_tests::Save(data.get(), path);
    kernel::ElementPtr<TElement> loaded = mapmodels_tests::Load(path);
    ASSERT_NE(loaded, nullptr);
    auto* loadedModel = dynamic_cast<Tgis_ParcelModel*>(static_cast<TEntity*>(loaded.get())->Get(0));
    ASSERT_NE(loadedModel, nullptr);
    EXPECT_EQ(mapmodels_tests::FirstDifference(Carried(*loadedModel), original), "");
}

// With SKPOnly the groups arrive under negative numbers, so source group 3 becomes -3 and the
// positive number stays free in the target.
TEST_F(TJoinParcelModel, SKPOnlyNegatesTheGroupNumbers)
{
    Join(true);
    Tgis_Katastr* joined = target->FindKatastr(600017);
    ASSERT_NE(joined, nullptr);
    EXPECT_NE(joined->FindSkupinaParcel(-3), nullptr);
    EXPECT_EQ(joined->FindSkupinaParcel(3), nullptr);
    // The part follows its renumbered group: it was in group 2 and now reports -2.
    EXPECT_EQ(target->FindKatastr(600016)->FindParcela(11, 2, -1)->FirstParCast()->GetSKUPAR_CIS(), -2);
}

TEST_F(TJoinParcelModel, ForestOnlyTakesOnlyPartsOfLinkedGroups)
{
    // SetUp gives its groups an area and two codes but no link, so none of the four parts
    // qualifies.
    Join(false, true);
    EXPECT_EQ(PartCount(*target), 0);
    EXPECT_NE(target->FindKatastr(600016), nullptr) << "the areas are still joined";
}

TEST_F(TJoinParcelModel, MissingModelIsReported)
{
    auto tool = kernel::MakeElement<::TJoinParcelModel>();
    // Only the receiving model is set. DoIt has to report the missing source and return.
    tool->SetParcelModel(target);
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Chybí jeden z modelů Parcel pro spojení!"});
    // Properties are addressed by number as well as by name, so their order is pinned here.
    EXPECT_EQ(tool->NumberToPropertyName(0), "ParcelModel1");
    EXPECT_EQ(tool->NumberToPropertyName(2), "SKPOnly");
}

using TDuplicateParcelModelForSelect = JoinFixture;

TEST_F(TDuplicateParcelModelForSelect, CopiesTheSelectedPartsWithTheirUnits)
{
    auto select = kernel::MakeElement<TRectEntity>();
    // One of four parts is selected, so a copy that ignored the selection would also fill the
    // layer with more than one element.
    Tgis_ParcelaCast* chosen = area->FindParcela(11, 2, -1)->FirstParCast();
    select->AddElement(chosen);
    auto layer = kernel::MakeElement<TRectEntity>();
    auto tool = kernel::MakeElement<::TDuplicateParcelModelForSelect>();
    tool->SetParcelModel(target);
    // The list that takes the copied owners; the check below wants the part's owner to lie in it
    // and not in the source's list.
    tool->SetMajitele(targetOwners);
    tool->SetSelect(select.get());
    tool->SetPARAreas(layer.get());
    tool->DoIt();

    Tgis_Katastr* copied = target->FindKatastr(600016);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetNazev(), "Lhota");
    Tgis_Parcela* parcel = copied->FindParcela(11, 2, -1);
    ASSERT_NE(parcel, nullptr);
    Tgis_ParcelaCast* part = parcel->FirstParCast();
    // The copy points at the same geometry object as the original, so a change to the shape shows
    // in both models.
    EXPECT_EQ(part->GetGeometry(), chosen->GetGeometry());
    EXPECT_EQ(part->GetProperties(), chosen->GetProperties()) << "the attribute set is shared";
    EXPECT_EQ(part->GetSuperID(), chosen->GetSuperID());
    // The group keeps its number here, unlike in a join with SKPOnly.
    EXPECT_EQ(part->GetSKUPAR_CIS(), 2);
    EXPECT_EQ(part->GetVlastnik(), "1002");
    EXPECT_TRUE(part->GetMajitel()->IsMyOwner(targetOwners));
    // The copied part is also listed in the layer that was passed in.
    EXPECT_EQ(layer->ElementsCount(), 1);
    EXPECT_EQ(tool->NumberToPropertyName(2), "PARAreas");
}

TEST_F(TDuplicateParcelModelForSelect, IntoItsOwnModelStopsAndCopiesNothing)
{
    auto select = kernel::MakeElement<TRectEntity>();
    Tgis_Parcela* parcel = area->FindParcela(11, 2, -1);
    select->AddElement(parcel->FirstParCast());
    auto tool = kernel::MakeElement<::TDuplicateParcelModelForSelect>();
    // The selected part already lives in this model, which is the case the tool must refuse.
    tool->SetParcelModel(model.get());
    tool->SetSelect(select.get());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Pokoušíte se duplikovat model parcel do sebe sama!"});
    // The parcel still has its one part, so the refusal came before anything was copied.
    EXPECT_EQ(parcel->ParCastCount(), 1);
}

// --- Upgrade ---

class UpgradeFixture : public mapmodels_tests::ParcelFixture
{
protected:
    // Runs the upgrade with the fixture's model and layer; a test puts the parcels to convert into
    // the layer first.
    kernel::ElementPtr<TUpgradeParcelModel> Upgrade()
    {
        auto tool = kernel::MakeElement<TUpgradeParcelModel>();
        tool->SetParcelModel(model.get());
        tool->SetAreas(layer.get());
        tool->DoIt();
        return tool;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    // Holds parcels before the upgrade and parts after it.
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
};

using TUpgradeParcelModel = UpgradeFixture;

TEST_F(TUpgradeParcelModel, ParcelGeometriesBecomeParts)
{
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(1);
    // Two areas: two parts, and the parcel's recorded area goes to neither.
    auto* twoAreas = kernel::NewElement<Tgis_Parcela>();
    // Made directly and not through the Parcel helper, so it lies in no area yet; its group,
    // linked below, is the only way to find one.
    twoAreas->SetCislo(7);
    twoAreas->SetVymera(0.5);
    twoAreas->SetKATPAR_KOD(13);
    twoAreas->AddGeometry(Square(0, 0, 10));
    twoAreas->AddGeometry(Square(20, 0, 10));
    twoAreas->SetProperties(kernel::NewElement<TDynamicProperties>());
    // An attribute on the parcel, which has to reach both parts.
    twoAreas->SetPropertyStringByName("PUVODNI", "x");
    group->SetNextParcela(twoAreas);
    layer->AddElement(twoAreas);
    // One area: the single part takes the recorded area; the parcel had no area of its own yet.
    Tgis_Parcela* single = Parcel(8, 0);
    single->SetVymera(0.25);
    single->SetGeometry(Square(40, 0, 10));
    layer->AddElement(single);
    // Without geometry: dropped.
    Tgis_Parcela* empty = Parcel(9, 0);
    // Stays in the layer with nothing to convert. The upgrade frees it, so `empty` must not be
    // used afterwards.
    layer->AddElement(empty);

    Upgrade();
    EXPECT_EQ(model->GetVersion(), 2);
    EXPECT_EQ(twoAreas->GetKatastr(), area) << "filed into its group's area";
    ASSERT_EQ(twoAreas->ParCastCount(), 2);
    // Geometry and attributes have moved down to the parts, and the parcel keeps neither.
    EXPECT_TRUE(twoAreas->GetNoGeometry());
    EXPECT_TRUE(twoAreas->GetNoProperties());
    for (int i = 0; i < 2; ++i)
    {
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(twoAreas->Get(i));
        EXPECT_DOUBLE_EQ(part->GetPlocha(), 100);
        // The recorded 0.5 cannot be divided between two parts, so both get 0; each measures 10 x
        // 10 = 100 by geometry.
        EXPECT_EQ(part->GetVymera(), 0);
        EXPECT_EQ(part->GetKATPAR_KOD(), 13);
        EXPECT_EQ(part->GetPropertyStringByName("PUVODNI"), "x");
        EXPECT_EQ(part->GetSKUPAR_CIS(), 1);
    }
    // Equal values but separate objects, so a later edit of one part's attributes leaves the other
    // alone.
    EXPECT_NE(twoAreas->FirstParCast()->GetProperties(),
              dynamic_cast<Tgis_ParcelaCast*>(twoAreas->Get(1))->GetProperties())
        << "each part has its own set";
    EXPECT_EQ(single->FirstParCast()->GetVymera(), 0.25);
    EXPECT_EQ(area->FindParcela(9, 0, -1), nullptr);
    // Two parts from the first parcel and one from the second. The layer held three parcels
    // before, so the count alone proves nothing and the types are checked too.
    ASSERT_EQ(layer->ElementsCount(), 3);
    for (int i = 0; i < layer->ElementsCount(); ++i)
        EXPECT_TRUE(layer->Get(i)->Is<Tgis_ParcelaCast>());
}

TEST_F(TUpgradeParcelModel, VersionTwoOrALayerOfPartsOnlySetsTheVersion)
{
    Tgis_Parcela* parcel = Parcel(1, 0);
    parcel->SetGeometry(Square(0, 0, 10));
    layer->AddElement(parcel);
    // A model already at version 2 is left as it is, even though the layer still lists a parcel
    // with geometry.
    model->SetVersion(2);
    Upgrade();
    EXPECT_FALSE(parcel->GetNoGeometry());

    model->SetVersion(1);
    // Empties the layer but not the model: the parcel is read again below and has to outlive this.
    layer->FreeAll();
    // The layer now lists a part and no parcel, so there is nothing to convert and only the
    // version goes up.
    layer->AddElement(Parcel(2, 0, 1)->FirstParCast());
    Upgrade();
    EXPECT_EQ(model->GetVersion(), 2);
    // The first parcel still has its own geometry: the upgrade works from the layer and does not
    // search the model.
    EXPECT_FALSE(parcel->GetNoGeometry());
}

TEST_F(TUpgradeParcelModel, WithoutModelOrLayerIsReported)
{
    auto tool = kernel::MakeElement<::TUpgradeParcelModel>();
    // The model is set but the layer is not; one missing input is enough for the report.
    tool->SetParcelModel(model.get());
    tool->DoIt();
    EXPECT_EQ(
        notifier->Texts(),
        std::vector<std::string>{"Upgrade parcely: Hrubá chyba - není nastaven Parcel model nebo vrstva ploch !!!!"});
}

// --- Clean-up ---

class MishMashFixture : public mapmodels_tests::ParcelFixture
{
protected:
    // Runs the clean-up and returns the number of units it freed. `silent` suppresses the closing
    // message, not the work.
    int Clean(bool silent = false)
    {
        auto tool = kernel::MakeElement<TSolveParcelModelMishMash>();
        tool->SetParcelModel(model.get());
        tool->SetPARAreas(layer.get());
        tool->SetSilentMode(silent);
        tool->DoIt();
        return tool->FreedCount();
    }

    testsupport::ScopedRecordingNotifier notifier;
    // Receives the parts that survive; it starts out empty.
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
};

using TSolveParcelModelMishMash = MishMashFixture;

TEST_F(TSolveParcelModelMishMash, CascadeFreesEveryEmptiedUnitAndCountsIt)
{
    // One part without geometry, which makes it an empty unit and starts the cascade.
    Tgis_Parcela* parcel = Parcel(1, 0, 1);
    parcel->FirstParCast()->SetSkupinaParcel(area->FindOrCreateSkupinaParcel(1));
    parcel->FirstParCast()->SetMajitel(owners->FindOrCreateMajitel("5"));
    // Each removal empties the next unit up: 1 part + 1 owner + 1 parcel + 1 group + 1 area = 5.
    // `parcel` and `area` point to freed elements from here on.
    EXPECT_EQ(Clean(), 5) << "part, its owner, parcel, group, area";
    EXPECT_EQ(model->ElementsCount(), 0);
    EXPECT_EQ(owners->ElementsCount(), 0);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"V modelu Parcel bylo odstraněno 5 prázdných jednotek"});
}

TEST_F(TSolveParcelModelMishMash, KeepsPartsWithGeometryAndAreasWithTheirOwn)
{
    Tgis_Parcela* kept = Parcel(1, 0, 1);
    // Geometry is what saves the part, and with it the parcel and the area above.
    kept->FirstParCast()->SetGeometry(Square(0, 0, 5));
    Parcel(2, 0, 0);
    Tgis_Katastr* bare = model->FindOrCreateKatastr(600020);
    // An area without parcels survives if it has a geometry of its own; area 600021 below has
    // neither and goes.
    bare->SetGeometry(Square(0, 0, 100));
    model->FindOrCreateKatastr(600021);
    EXPECT_EQ(Clean(true), 2) << "the parcel without parts and the empty area";
    EXPECT_TRUE(notifier->Texts().empty());
    // 600016 is kept for its part and 600020 for its own geometry.
    EXPECT_EQ(model->ElementsCount(), 2);
    EXPECT_EQ(layer->ElementsCount(), 1);
    // A second run finds nothing to free and must not list the surviving part in the layer again.
    EXPECT_EQ(Clean(true), 0);
    EXPECT_EQ(layer->ElementsCount(), 1) << "listed once";
}

TEST_F(TSolveParcelModelMishMash, MissingModelIsReported)
{
    auto tool = kernel::MakeElement<::TSolveParcelModelMishMash>();
    // Setting this one switch also turns on the freeing of empty owners, as the next check shows.
    tool->SetFreeEmptyItems(true);
    EXPECT_TRUE(tool->GetFreeEmptyMajitel());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Model Parcel chybí nebo není modelem Parcel!"});
}

} // namespace
