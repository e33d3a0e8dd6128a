// Query columns and their lists, and conditions tested over the flat stand view.
#include "forest/sources/TKolonkaDotazu.h"

#include "forest/sources/ForestSourcesPackage.h"
#include "testsupport/forest/StandViewFixture.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/TCondCreator.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each text is written and read back through the published property, so the case table fixes what
// the column stores. Blanks in front and letter case don't count: " ano " and "Ano" both give
// "ANO", and a lone "a" is enough. Empty or blank text means "NE".
TEST(TKolonkaDotazu, ExportIsYesForAnythingBeginningWithA)
{
    struct Case
    {
        const char* written;
        const char* stored;
    };
    const Case cases[] = {{" ano ", "ANO"}, {"Ano", "ANO"}, {"a", "ANO"}, {"x", "NE"},
                          {"", "NE"},       {"  ", "NE"},   {"ne", "NE"}};
    // One column takes all the cases in turn. "x" comes after three values stored as "ANO", so
    // reading "NE" shows that an unknown text overwrites the old value and isn't ignored.
    auto column = kernel::MakeElement<TKolonkaDotazu>();
    for (const Case& c : cases)
    {
        SetPropStringByName(column.get(), "Exportovat", c.written);
        EXPECT_EQ(GetPropStringByName(column.get(), "Exportovat"), c.stored) << '"' << c.written << '"';
    }
}

TEST(TKolonkaDotazu, KindIsWrittenByItsExactName)
{
    auto column = kernel::MakeElement<TKolonkaDotazu>();
    EXPECT_EQ(column->GetTypeKind_nazev(), "Unknown");
    column->SetTypeKind_nazev("Float");
    EXPECT_EQ(column->GetTypeKind_nazev(), "Float");
    // "Float" is stored before this misspelt write so that a kept value can be told from a reset
    // one, which would read "Unknown".
    column->SetTypeKind_nazev("float");
    EXPECT_EQ(column->GetTypeKind_nazev(), "Float") << "letter case counts; the kind stays";
    column->SetTypeKind_nazev("DynArray");
    EXPECT_EQ(column->GetTypeKind_nazev(), "DynArray");
    column->SetTypeKind_nazev("Int64");
    EXPECT_EQ(GetPropStringByName(column.get(), "TypeKind_nazev"), "Int64");
}

TEST(TKolonkaDotazu, ScriptsCreateTheColumnsByClassName)
{
    ForestSources_Initialize();
    for (const char* name : {"TKolonkaDotazu", "TKolonkaDotazuMN"})
    {
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        // The next check dereferences the pointer, so a null result has to end the test here.
        ASSERT_NE(created, nullptr) << name;
        EXPECT_EQ(created->ClassName(), name);
    }
    EXPECT_EQ(CreateElementByName("TLHCPrezCele"), nullptr) << "views are created by code only";
}

TEST(TKolonkaDotazuMN, TakesOnlyColumnsAndGivesThemThePrefix)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto list = kernel::MakeElement<TKolonkaDotazuMN>();
    // The list takes over the column, so nothing here frees it. The foreign element below is
    // refused and stays in its own ElementPtr.
    auto* column = kernel::NewElement<TKolonkaDotazu>();
    column->SetName("VEK");
    list->AddElement(column);
    // rfind with position 0 matches only at the start of the name. "VEK" was set before the
    // adding, so the prefix comes from AddElement.
    EXPECT_EQ(column->GetName().rfind("KOL_DOT", 0), 0u) << column->GetName();
    EXPECT_EQ(list->GetPocetPrvku(), 1);

    kernel::ElementPtr<TObecnyLesniPrvek> foreign(kernel::NewElement<TObecnyLesniPrvek>());
    list->AddElement(foreign.get());
    EXPECT_EQ(list->ElementsCount(), 1) << "an element of another class is refused";
    EXPECT_FALSE(notifier->Texts().empty());

    SetPropStringByName(list.get(), "Nazev", "Porosty nad 80 let");
    SetPropStringByName(list.get(), "OdkudPochazi", "skript");
    EXPECT_EQ(list->GetNazev(), "Porosty nad 80 let");
    EXPECT_EQ(list->GetOdkudPochazi(), "skript");
}

TEST(TLHCPrezCele, WithoutAConditionEveryViewFulfilsIt)
{
    stand_view_test::Pohled p;
    EXPECT_TRUE(forest_sources::SplnujePodminku(*p.view, nullptr));
    // Blank text compiles to a null condition, which the line above counts as fulfilled. An empty
    // filter therefore lets every view through.
    EXPECT_EQ(forest_sources::VytvorPodminku("   "), nullptr);
}

TEST(TLHCPrezCele, OneCompiledConditionIsTestedOnViewsOfDifferentStands)
{
    stand_view_test::Pohled p;
    TEtaz* mlada = p.u.etaz;
    TEtaz* stara = p.u.PridejEtaz("2");
    mlada->SetVEK(30);
    stara->SetVEK(95);
    kernel::ElementPtr<TCondition> podminka(forest_sources::VytvorPodminku("VEK > 80 AND PSK_CELEOZNACENI <> ''"));
    ASSERT_NE(podminka, nullptr);

    auto druhyPohled = kernel::MakeElement<TLHCPrezCele>();
    druhyPohled->SetLHC(p.u.header);
    // The current storey is chosen in the group's list, not in a view, so both views on this
    // header follow it.
    p.u.skupina->GetEtazMN()->SetAktualniPrvek(mlada);
    EXPECT_FALSE(forest_sources::SplnujePodminku(*p.view, podminka.get()));
    p.u.skupina->GetEtazMN()->SetAktualniPrvek(stara);
    EXPECT_TRUE(forest_sources::SplnujePodminku(*druhyPohled, podminka.get()));
    // This view failed the same condition at age 30 and passes now at 95. The values must be read
    // anew at each test, not kept with the compiled condition.
    EXPECT_TRUE(forest_sources::SplnujePodminku(*p.view, podminka.get()));
}

TEST(TLHCPrezCele, ConditionsReadDerivedAndCheckProperties)
{
    stand_view_test::Pohled p;
    p.Drevina("SM", 60);
    p.Drevina("BK", 40);
    kernel::ElementPtr<TCondition> podminka(forest_sources::VytvorPodminku("DR_ZKR = 'BK' AND ZAST = 40"));
    // BK is current, so its code and its share of 40 are read. With SM current the same condition
    // would meet 'SM' and 60 and fail.
    EXPECT_TRUE(forest_sources::SplnujePodminku(*p.view, podminka.get())) << "the last species added is current";
}

TEST(TLHCPrezCele, AConditionThatDoesNotCompileReachesTheCaller)
{
    EXPECT_THROW(forest_sources::VytvorPodminku("VEK >"), EConditionError);
    // A failed text must not be remembered as a null condition, because null counts as fulfilled
    // and every view would then pass.
    EXPECT_THROW(forest_sources::VytvorPodminku("VEK >"), EConditionError) << "also when the text comes again";
}

} // namespace
