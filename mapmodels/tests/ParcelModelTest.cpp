/*
 * Exercises the parcel model's cursors for area, group, parcel and part, the text properties that
 * drive them, sorting, extents and the search indexes. Finders make their result current, while
 * setters clear the levels below the one they set, so the order of calls decides where a new
 * element lands. Two randomized tests compare the indexes with plain scans of the lists after each
 * change. The alias Tgis_ParcelModel names the fixture here, which is why the model class itself
 * is written with a leading `::`.
 */
#include "ParcelFixture.h"

#include "kernel/CzechCollation.h"
#include "kernel/Ref.h"
#include "platform/Exception.h"
#include "space/TAreaElement.h"

#include <random>
#include <string>
#include <vector>

namespace {

using Tgis_ParcelModel = mapmodels_tests::ParcelFixture;

// The text has the form number/subdivision\former area, and writing it moves the parcel cursor.
// What happens on a miss depends on AutoCreate.
TEST_F(Tgis_ParcelModel, ParcelTextFormsAddressParcels)
{
    // With this on, writing the text of a parcel that does not exist creates it.
    model->SetAutoCreate(true);
    model->SetPropertyStringByName("Parcela_CisloPodlomeni", "1234/5");
    Tgis_Parcela* first = model->GetActualParcela();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCislo(), 1234);
    EXPECT_EQ(first->GetPARPOD(), 5);
    EXPECT_EQ(first->GetKATUZE_KOD_PUV(), 0);
    EXPECT_EQ(model->GetPropertyStringByName("Parcela_CisloPodlomeni"), "1234/5");

    // The escaped backslash is a single character in the text. The existing 1234/5 has former area
    // 0, so asking for 678 does not match it and a second parcel is made.
    model->SetPropertyStringByName("Parcela_CisloPodlomeni", "1234/5\\678");
    Tgis_Parcela* second = model->GetActualParcela();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetKATUZE_KOD_PUV(), 678);

    // From here on a write can only find, so a badly parsed text cannot make a parcel that hides
    // the mistake.
    model->SetAutoCreate(false);
    struct Case
    {
        std::string text;
        std::string read;
    } cases[] = {
        {"1234", "1234/0"},        // PARCIS 1234, PARPOD 0, any former area
        {"abc", "0/0"},            // a bad number gives 0
        {" 1234 / 5 ", "1234/5"},  // the parts are trimmed
        {"1234/x\\678", "1234/0"}, // PARPOD fails: 0, and the former area stays any
    };
    // Both targets must exist before the loop: 1234/0 for the texts without a usable subdivision,
    // and 0/0 for "abc", whose number reads as 0.
    Parcel(1234, 0);
    Parcel(0, 0);
    for (const Case& c : cases)
    {
        model->SetPropertyStringByName("Parcela_CisloPodlomeni", c.text);
        EXPECT_EQ(model->GetParcela_CisloPodlomeni(), c.read) << c.text;
    }
    // Two parcels are called 1234/5 by now; only the former area 678 picks the second.
    model->SetPropertyStringByName("Parcela_CisloPodlomeni", "1234/5\\678");
    EXPECT_EQ(model->GetActualParcela(), second);
}

TEST_F(Tgis_ParcelModel, FindParcelaMovesTheGroupCursorToItsGroup)
{
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(3);
    Tgis_Parcela* grouped = Parcel(1, 0);
    grouped->SetSkupinaParcel(group);
    // Belongs to no group, so finding it has to clear the group cursor and not leave group 3
    // current.
    Tgis_Parcela* loose = Parcel(2, 0);
    EXPECT_EQ(model->FindParcela(1, 0, -1), grouped);
    EXPECT_EQ(model->GetActualSkupinaParcel(), group);
    EXPECT_EQ(model->GetPropertyLongIntByName("SkupinaParcel_Cislo"), 3);
    EXPECT_EQ(model->FindParcela(2, 0, -1), loose);
    EXPECT_EQ(model->GetActualSkupinaParcel(), nullptr);
    // The number reads as -1 when no group is current.
    EXPECT_EQ(model->GetSkupinaParcel_Cislo(), -1);
}

TEST_F(Tgis_ParcelModel, FindOrCreateParcelaKeepsTheGroupAndFilesIntoIt)
{
    // Makes the new group current as well, which is what puts the next parcel into it.
    Tgis_SkupinaParcel* group = model->FindOrCreateSkupinaParcelByComment("Horní");
    Tgis_Parcela* parcel = model->FindOrCreateParcela(5, 0, -1);
    EXPECT_EQ(model->GetActualSkupinaParcel(), group);
    EXPECT_EQ(parcel->GetSkupinaParcel(), group);
    EXPECT_EQ(model->GetSkupinaParcel_Comment(), "Horní");

    // A group cursor from another area does not take the parcel.
    Tgis_Katastr* other = model->FindOrCreateKatastr(700000);
    // Creating the other area made it current. The area has to be set back before the group, since
    // setting an area clears the group cursor.
    model->SetActualKatastr(area);
    model->SetActualSkupinaParcel(other->FindOrCreateSkupinaParcel(1));
    // The parcel is still created in the current area, but without a group, because a group takes
    // only parcels of its own area.
    EXPECT_EQ(model->FindOrCreateParcela(6, 0, -1)->GetSkupinaParcel(), nullptr);
}

// Without a current area or parcel the model answers null or -1 and creates nothing, even through
// its FindOrCreate methods.
TEST_F(Tgis_ParcelModel, OperationsWithoutCursorsGiveNone)
{
    auto empty = kernel::MakeElement<::Tgis_ParcelModel>();
    EXPECT_EQ(empty->GetKatastr_Cislo(), -1);
    EXPECT_EQ(empty->FindSkupinaParcel(1), nullptr);
    EXPECT_EQ(empty->FindOrCreateSkupinaParcelByComment("x"), nullptr);
    EXPECT_EQ(empty->FindOrCreateParcela(1, 0, -1), nullptr);
    EXPECT_EQ(empty->FindParcela(1, 0, -1), nullptr);
    // Confirms that the two FindOrCreate calls above left nothing behind.
    EXPECT_EQ(empty->NoElements(), true);
    model->SetActualParCast(Parcel(1, 0, 1)->FirstParCast());
    // Setting the parcel to null clears the part cursor too, so NewParCast has no parcel to add
    // to.
    model->SetActualParcela(nullptr);
    EXPECT_EQ(model->NewParCast(), nullptr);
    EXPECT_EQ(model->GetActualParCast(), nullptr);
    EXPECT_EQ(model->GetParCastPK_CisloPodlomeni(), "");
}

TEST_F(Tgis_ParcelModel, SettersClearTheLevelsBelow)
{
    Tgis_SkupinaParcel* group = model->FindOrCreateSkupinaParcel(1);
    Tgis_Parcela* parcel = model->FindOrCreateParcela(1, 0, -1);
    Tgis_ParcelaCast* part = model->NewParCast();
    ASSERT_NE(part, nullptr);

    // Finds equal to the current elements leave the lower cursors alone.
    EXPECT_EQ(model->FindKatastr(600016), area);
    EXPECT_EQ(model->FindSkupinaParcel(1), group);
    EXPECT_EQ(model->FindParcela(1, 0, -1), parcel);
    EXPECT_EQ(model->GetActualParCast(), part);

    // The parcel is the current one already, yet the setter clears the part below it, where a find
    // with the same result did not.
    model->SetActualParcela(parcel);
    EXPECT_EQ(model->GetActualParCast(), nullptr);
    model->SetActualParCast(part);
    model->SetActualSkupinaParcel(group);
    EXPECT_EQ(model->GetActualParcela(), nullptr);
    EXPECT_EQ(model->GetActualParCast(), nullptr);
    // Puts a parcel back under the group, so that the area setter below has both levels to clear.
    model->SetActualParcela(parcel);
    model->SetActualKatastr(area);
    EXPECT_EQ(model->GetActualSkupinaParcel(), nullptr);
    EXPECT_EQ(model->GetActualParcela(), nullptr);

    // There is no area 1 and AutoCreate has not been turned on: a failed search clears the cursor
    // and does not keep the old area.
    model->SetPropertyStringByName("Katastr_Cislo", "1");
    EXPECT_EQ(model->GetActualKatastr(), nullptr);
    model->SetPropertyStringByName("Katastr_Cislo", "600016");
    EXPECT_EQ(model->GetActualKatastr(), area);
    model->SetPropertyStringByName("SkupinaParcel_Cislo", "9");
    EXPECT_EQ(model->GetActualSkupinaParcel(), nullptr);
    model->SetAutoCreate(true);
    // The same text that found nothing a moment ago now creates group 9.
    model->SetPropertyStringByName("SkupinaParcel_Cislo", "9");
    EXPECT_EQ(model->GetSkupinaParcel_Cislo(), 9);
    model->SetPropertyStringByName("SkupinaParcel_Comment", "nový");
    EXPECT_EQ(model->GetActualSkupinaParcel(), nullptr) << "a comment never creates";
}

TEST_F(Tgis_ParcelModel, PartFindersMakeTheirResultCurrent)
{
    Tgis_Parcela* parcel = model->FindOrCreateParcela(1, 0, -1);
    // Part a gets 120/2 and keeps its other values as created; part b gets 130, Dil 3 and the GP
    // mark, so each search below can match one of them only.
    Tgis_ParcelaCast* a = model->NewParCast();
    Tgis_ParcelaCast* b = model->NewParCast();
    a->SetPKName("120/2");
    b->SetPKName("130");
    b->SetPK_Dil(3);
    b->SetGP(true);
    model->SetParCastPK_CisloPodlomeni("130");
    EXPECT_EQ(model->GetActualParCast(), b);
    // A text without a subdivision is read as subdivision 0, and the 0 is written out when read
    // back.
    EXPECT_EQ(model->GetParCastPK_CisloPodlomeni(), "130/0");
    // A word is no number 0, which found the first part without PK numbers; the current part stays.
    EXPECT_THROW(model->SetParCastPK_CisloPodlomeni("x"), platform::Exception);
    EXPECT_EQ(model->GetActualParCast(), b);
    // Only part a has 120/2, and it lacks the GP mark that this call asks for. The miss clears the
    // part cursor, unlike the exception above.
    EXPECT_EQ(model->FindParCastByPK(120, 2, true, true), nullptr);
    EXPECT_EQ(model->GetActualParCast(), nullptr);
    EXPECT_EQ(model->FindParCastByPKDil(130, 0, 3, true, true), b);
    // Part a was never given a Dil, so it is the one found under 0.
    EXPECT_EQ(model->FindParCastByDil(0, false, false), a);
    EXPECT_EQ(model->GetActualParcela(), parcel);
}

TEST_F(Tgis_ParcelModel, CursorsNeverAnswerFreedElements)
{
    Tgis_Parcela* parcel = model->FindOrCreateParcela(1, 0, -1);
    model->NewParCast();
    // Frees the parcel through its list and not through the model, so the model's cursors must
    // notice a removal made behind their back.
    area->GetParcely()->FreeElement(parcel);
    EXPECT_EQ(model->GetActualParcela(), nullptr);
    EXPECT_EQ(model->GetActualParCast(), nullptr);
    // The fixture's `area` goes with the rest and must not be used after this.
    model->FreeAll();
    EXPECT_EQ(model->GetActualKatastr(), nullptr);
    EXPECT_EQ(model->GetKatastr_Cislo(), -1);
}

TEST_F(Tgis_ParcelModel, SortOrdersAreasGroupsParcelsAndParts)
{
    // These are added behind the fixture's 600016, so the list starts out unsorted. The search
    // that follows makes 600016 current again.
    model->FindOrCreateKatastr(5);
    model->FindOrCreateKatastr(100);
    model->FindKatastr(600016);
    Tgis_SkupinaParcel* g10 = area->FindOrCreateSkupinaParcel(10);
    area->FindOrCreateSkupinaParcel(2);
    // Chosen to tell number order from text order: as text 12/10 would come before 12/3, and 5/1
    // would come last.
    for (auto [cis, pod] : {std::pair{12, 3}, {12, 10}, {5, 1}})
        Parcel(cis, pod, 1)->SetSkupinaParcel(g10);
    // Writing the property runs the sort; the value "False" does not prevent it.
    model->SetPropertyStringByName("Sort", "False");
    auto names = [](TEntity* list) {
        std::vector<std::string> result;
        for (int i = 0; i < list->ElementsCount(); ++i)
            result.push_back(list->Get(i)->GetName());
        return result;
    };
    EXPECT_EQ(names(model.get()), (std::vector<std::string>{"5", "100", "600016"}));
    EXPECT_EQ(names(area->GetParcely()), (std::vector<std::string>{"5/1", "12/3", "12/10"}));
    // The group keeps a list of its own, which has to be sorted apart from the area's.
    EXPECT_EQ(names(g10->GetParcely()), (std::vector<std::string>{"5/1", "12/3", "12/10"}));
    EXPECT_EQ(names(area->GetSkupinyParcel()), (std::vector<std::string>{"2", "10"}));
    EXPECT_EQ(area->FindParcela(12, 10, -1)->GetName(), "12/10") << "the index follows the new order";
}

TEST_F(Tgis_ParcelModel, UpdateAllGrowsExtentsFromTheParts)
{
    Tgis_SkupinaParcel* group = model->FindOrCreateSkupinaParcel(1);
    Tgis_Parcela* parcel = model->FindOrCreateParcela(1, 0, -1);
    // Spans 10 to 40 in x and 20 to 30 in y, so the four limits are different numbers and a
    // mixed-up side or axis shows.
    auto* square = kernel::NewElement<TAreaElement>();
    for (auto [x, y] : {std::pair{10.0, 20.0}, {10.0, 30.0}, {40.0, 30.0}, {40.0, 20.0}})
        square->AddXY(x, y);
    square->RecalculateRect();
    model->NewParCast()->SetGeometry(square);
    // Writing the property runs the update from the parts upwards; the checks then read one limit
    // each from the parcel, the group, the area and its parcel list.
    model->SetPropertyStringByName("UpdateAll", "True");
    EXPECT_DOUBLE_EQ(parcel->GetMinX(), 10);
    EXPECT_DOUBLE_EQ(group->GetMaxY(), 30);
    EXPECT_DOUBLE_EQ(area->GetMaxX(), 40);
    EXPECT_DOUBLE_EQ(area->GetParcely()->GetMinY(), 20);
}

// Every answer of the indexes equals a plain scan of the lists in order, over random creations, renumberings,
// comment changes and removals.
TEST_F(Tgis_ParcelModel, IndexAnswersAsAScanDoes)
{
    // The fixed seed makes a failing step repeatable with the same standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(20261213);
    // Gives 0 to n - 1 and needs n of at least 1, hence the checks for empty lists before picking
    // an element.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // The reference answer: the first match in list order, with a negative `kod` standing for any
    // former area. A list that does not exist yet gives null.
    auto scanParcel = [&](std::int32_t cis, std::int32_t pod, std::int32_t kod) -> TElement* {
        TEntity* list = area->GetParcely();
        for (int i = 0; list && i < list->ElementsCount(); ++i)
        {
            auto* parcel = static_cast<Tgis_Parcela*>(list->Get(i));
            if (parcel->GetCislo() == cis && parcel->GetPARPOD() == pod &&
                (kod < 0 || parcel->GetKATUZE_KOD_PUV() == kod))
                return parcel;
        }
        return nullptr;
    };
    auto scanGroup = [&](auto matches) -> TElement* {
        TEntity* list = area->GetSkupinyParcel();
        for (int i = 0; list && i < list->ElementsCount(); ++i)
            if (matches(static_cast<Tgis_SkupinaParcel*>(list->Get(i))))
                return list->Get(i);
        return nullptr;
    };
    // Some comments differ only in case, so "Les" and "LES" must count as one text in the index as
    // they do in SameText.
    const char* comments[] = {"Les", "LES", "louka", "Pole", "pole"};
    for (int step = 0; step < 3000; ++step)
    {
        // The ranges are kept small on purpose: 12 numbers by 3 subdivisions give 36 pairs, so
        // duplicates and hits are frequent over 3000 steps.
        const std::int32_t cis = pick(12);
        const std::int32_t pod = pick(3);
        // Runs from -1 to 2, so a quarter of the draws on average ask for any former area.
        const std::int32_t kod = pick(4) - 1;
        // Fetched anew in each step, because the lists may be null until something has been
        // created in them.
        TEntity* parcels = area->GetParcely();
        TEntity* groups = area->GetSkupinyParcel();
        switch (pick(8))
        {
        case 0:
            area->FindOrCreateParcela(cis, pod, nullptr, kod);
            break;
        case 1:
            // Renumbers through the name, for example "7/2", and may well produce a pair that
            // another parcel already has.
            if (parcels && !parcels->NoElements())
                static_cast<Tgis_Parcela*>(parcels->Get(pick(parcels->ElementsCount())))
                    ->SetName(std::to_string(cis) + "/" + std::to_string(pod));
            break;
        case 2:
            if (parcels && !parcels->NoElements())
                static_cast<Tgis_Parcela*>(parcels->Get(pick(parcels->ElementsCount())))->SetKATUZE_KOD_PUV(pick(3));
            break;
        case 3:
            if (parcels && !parcels->NoElements())
                parcels->FreeElement(parcels->Get(pick(parcels->ElementsCount())));
            break;
        case 4:
            // Uses both ways to make a group, by comment and by number, so that groups from either
            // path meet in the same two indexes.
            area->FindOrCreateSkupinaParcelByComment(comments[pick(5)]);
            area->FindOrCreateSkupinaParcel(pick(8));
            break;
        case 5:
            if (groups && !groups->NoElements())
            {
                auto* group = static_cast<Tgis_SkupinaParcel*>(groups->Get(pick(groups->ElementsCount())));
                // Changes both keys of one group, so the indexes by number and by comment must
                // each drop the old entry.
                group->SetCislo(pick(8));
                group->SetComment(comments[pick(5)]);
            }
            break;
        case 6:
            if (groups && !groups->NoElements())
                groups->FreeElement(groups->Get(pick(groups->ElementsCount())));
            break;
        case 7:
            // Paths the lists do not see one by one: an insertion at the front and an exchange.
            if (parcels && parcels->ElementsCount() > 1)
            {
                // Swapping the ends changes which of two equal parcels comes first, though no key
                // has changed.
                parcels->ExchangeElementsIndex(0, parcels->GetLastIndex());
                auto* front = kernel::NewElement<Tgis_Parcela>();
                front->SetCislo(cis);
                front->SetPARPOD(pod);
                // If 7/2 is already in the list and another 7/2 goes in at the front, the index
                // must now answer the new one.
                parcels->InsertElement(0, front);
            }
            break;
        }
        // Compares pointers and not values, so among duplicates the index has to return the very
        // element the scan meets first.
        ASSERT_EQ(area->FindParcela(cis, pod, kod), scanParcel(cis, pod, kod)) << "step " << step;
        // Asked again with any former area, since the exact search says nothing about that case.
        ASSERT_EQ(area->FindParcela(cis, pod, -1), scanParcel(cis, pod, -1)) << "step " << step;
        const std::int32_t number = pick(8);
        ASSERT_EQ(area->FindSkupinaParcel(number),
                  scanGroup([&](Tgis_SkupinaParcel* g) { return g->GetCislo() == number; }))
            << "step " << step;
        const std::string comment = comments[pick(5)];
        ASSERT_EQ(area->FindSkupinaParcelByComment(comment),
                  scanGroup([&](Tgis_SkupinaParcel* g) { return kernel::SameText(g->GetComment(), comment); }))
            << "step " << step;
    }
}

} // namespace

namespace {

TEST_F(Tgis_ParcelModel, AreaIndexAnswersAsAScanDoes)
{
    std::mt19937 random(71);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto scan = [&](std::int32_t cislo) -> TElement* {
        for (int i = 0; i < model->ElementsCount(); ++i)
            if (static_cast<::Tgis_Katastr*>(model->Get(i))->GetCislo() == cislo)
                return model->Get(i);
        return nullptr;
    };
    for (int step = 0; step < 2000; ++step)
    {
        const std::int32_t cislo = pick(6);
        // The list is never empty here, because the fixture's `area` is kept from being freed
        // below.
        auto* some = static_cast<::Tgis_Katastr*>(model->Get(pick(model->ElementsCount())));
        switch (pick(5))
        {
        case 0:
            model->FindOrCreateKatastr(cislo);
            break;
        case 1:
            some->SetCislo(cislo);
            break;
        case 2:
            // Changes the area through a published property and not through SetCislo; the index
            // must follow whatever number it leaves.
            some->SetPropertyStringByName("SwapCislo", "True");
            break;
        case 3:
            if (some != area)
                model->FreeElement(some);
            break;
        case 4: {
            auto* front = kernel::NewElement<::Tgis_Katastr>();
            front->SetCislo(cislo);
            // A new area at the front takes over as the first match when its number is already in
            // use.
            model->InsertElement(0, front);
            break;
        }
        }
        // Clears the cursor so that the answer comes from a search and not from an area left
        // current by an earlier step.
        model->SetActualKatastr(nullptr);
        ASSERT_EQ(model->FindKatastr(cislo), scan(cislo)) << "step " << step;
    }
}

} // namespace
