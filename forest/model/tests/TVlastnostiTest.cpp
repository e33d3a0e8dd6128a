// Property colours, grid columns and the change state.
#include "forest/model/TVlastnosti.h"

#include "ForestProbes.h"

#include "forest/model/ForestPackage.h"
#include "forest/model/PropertyColours.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

// The notice expected for a colour outside the five known ones. ColourTestsAndCodes makes four
// calls with an unknown colour or code and expects this text exactly twice, so part of the
// conversions answer without a message.
constexpr const char* kDivna = "To je ale divná barva políčka.";

} // namespace

TEST(TVlastnostiMN, ColourTestsAndCodes)
{
    testsupport::ScopedRecordingNotifier notifier;
    struct Case
    {
        forest::Barva barva;
        std::int32_t kod;
        bool modra;
        bool lzePrepocitat;
    };
    // Each pair must convert both ways, cl3DLight with its code -1 included. Of these five colours
    // only clAqua counts as blue, and clAqua and cl3DLight are the two that bar a recalculation.
    const Case cases[] = {
        {forest::clInfoBk, 0, false, true}, {forest::clWhite, 1, false, true},     {forest::clYellow, 2, false, true},
        {forest::clAqua, 5, true, false},   {forest::cl3DLight, -1, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(forest::BarvaNaKod(c.barva), c.kod);
        EXPECT_EQ(forest::KodNaBarvu(c.kod), c.barva);
        EXPECT_EQ(forest::JeBarvaModra(c.barva), c.modra) << c.kod;
        EXPECT_EQ(forest::LzePrepocitat(c.barva), c.lzePrepocitat) << c.kod;
    }
    EXPECT_TRUE(notifier->GetShown().empty());
    // An unknown colour gets the same -1 as cl3DLight, so the code alone does not tell the two
    // apart.
    EXPECT_EQ(forest::BarvaNaKod(0x123456), -1);
    // Code 3 belongs to no colour in the table above and gives 0.
    EXPECT_EQ(forest::KodNaBarvu(3), 0);
    EXPECT_FALSE(forest::JeBarvaModra(0x123456));
    EXPECT_FALSE(forest::LzePrepocitat(0x123456));
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{kDivna, kDivna}));
}

TEST(TVlastnostiMN, ChangeStateTexts)
{
    testsupport::ScopedRecordingNotifier notifier;
    EXPECT_EQ(forest::TypZmenyNaText(0), "nezmenilse");
    EXPECT_EQ(forest::TypZmenyNaText(1), "bylNoveZaveden");
    EXPECT_EQ(forest::TypZmenyNaText(2), "BudeSmazan");
    // A number past the three states gives an empty text without a notice.
    EXPECT_EQ(forest::TypZmenyNaText(3), "");
    EXPECT_EQ(forest::TextNaTypZmeny("BUDESMAZAN"), 2);
    EXPECT_EQ(forest::TextNaTypZmeny("bylnovezaveden"), 1);
    EXPECT_TRUE(notifier->GetShown().empty());
    // Unknown text falls back to 0, the number of "nezmenilse", so the notice is the only sign
    // that the text was not understood.
    EXPECT_EQ(forest::TextNaTypZmeny("smazan"), 0);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Neznám typZmeny =\"smazan\""}));
}

TEST(TVlastnostiMN, ElementColoursThroughItsList)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto element = MakeElement<TXmlProbe>();
    // An element without a list answers as one whose list lacks the entry, so callers cannot tell
    // these cases apart by colour.
    EXPECT_EQ(element->BarvaVlastnosti("Vyska"), forest::cl3DLight) << "no list";
    EXPECT_EQ(forest::BarvaNaKod(element->BarvaVlastnosti("Vyska")), -1);
    element->NastavBarvuVlastnosti("Vyska", forest::clAqua); // nothing to set
    EXPECT_EQ(element->ZnackaVlastnosti("Vyska"), 0);

    element->ZajistiVlastnosti();
    TVlastnostiMN* list = element->GetVlastnostiMN();
    ASSERT_NE(list, nullptr);
    // Properties up to and including LastIndex get no entry. With LastIndex at 5 among 20
    // properties the list would hold 20 - (5 + 1) = 14.
    EXPECT_EQ(list->GetPocetPrvku(),
              static_cast<int>(GetPropCount(element.get()) - (GetPropIndex(element.get(), "LastIndex") + 1)))
        << "one entry per property after LastIndex";
    const int entries = list->ElementsCount();
    for (const char* name : {"Puvodni_oznaceni", "SeznamExportStandard", "Vyska", "Druh", "Plocha", "Plocha_XML"})
        EXPECT_EQ(element->BarvaVlastnosti(name), forest::clInfoBk) << name;
    element->ZajistiVlastnosti();
    EXPECT_EQ(list->ElementsCount(), entries) << "a second ZajistiVlastnosti changes nothing";
    EXPECT_EQ(element->GetVlastnostiMN(), list);

    element->NastavBarvuVlastnosti("vyska", forest::clAqua);
    EXPECT_EQ(element->BarvaVlastnosti("VYSKA"), forest::clAqua) << "names compare without case";
    EXPECT_EQ(element->BarvaVlastnosti("Neni"), forest::cl3DLight) << "no entry";
    EXPECT_TRUE(notifier->GetShown().empty());

    // A second build keeps the list and the colour entered by hand.
    element->VytvorVlastnosti();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Pozor, Vlastnosti už jsou vytvořené"}));
    EXPECT_EQ(element->GetVlastnostiMN(), list);
    EXPECT_EQ(element->BarvaVlastnosti("Vyska"), forest::clAqua);
    // Counting the children shows that no second list was hung beside the first.
    EXPECT_EQ(element->GetClassCount(TVlastnostiMN::StaticClass()), 1);
}

TEST(TVlastnostiMN, ListOfAnElementFoundAmongItsChildren)
{
    Forest_Initialize();
    // As a loader leaves it: the list is a child but the element has not cached it.
    auto element = MakeElement<TXmlProbe>();
    auto* list = kernel::NewElement<TVlastnostiMN>();
    // The list gets a single entry, so it differs from one the element would build itself.
    list->SetNovyPrvek("DRUH");
    // The qualified call runs the base version even if a derived class overrides AddElement, which
    // keeps the element from noticing the list.
    element->TOwnerEntity::AddElement(list);
    EXPECT_EQ(element->GetVlastnostiMN(), list);
    element->ZajistiVlastnosti();
    // The list found among the children counts as present, so ensuring it adds none.
    EXPECT_EQ(element->GetClassCount(TVlastnostiMN::StaticClass()), 1);

    // A list freed meanwhile reads as none and can be built again.
    element->FreeElement(list);
    EXPECT_EQ(element->GetVlastnostiMN(), nullptr);
    element->ZajistiVlastnosti();
    EXPECT_NE(element->GetVlastnostiMN(), nullptr);
}

TEST(TVlastnostiMN, ColourEntriesFoundAfterTheListChanges)
{
    // The look-up goes through the list's name index: entries renamed, freed or added after earlier look-ups
    // must be found (or missed) as a scan of the list would.
    auto element = MakeElement<TXmlProbe>();
    element->ZajistiVlastnosti();
    TVlastnostiMN* list = element->GetVlastnostiMN();
    element->NastavBarvuVlastnosti("Vyska", forest::clAqua);
    // This look-up comes before the entries change, so the name index is already in use when they
    // do.
    ASSERT_EQ(element->BarvaVlastnosti("Vyska"), forest::clAqua);
    list->SetJmenoAktualnihoPrvku("DRUH");
    TElement* current = list->GetAktualniPrvek();

    // Entries are named "VLAS " plus the property name in capitals; a search in the list itself
    // needs the full name, while the colour calls take the bare one.
    TElement* vyska = list->FindElementName("VLAS VYSKA");
    ASSERT_NE(vyska, nullptr);
    vyska->SetName("VLAS VYSKA2");
    EXPECT_EQ(element->BarvaVlastnosti("Vyska"), forest::cl3DLight) << "renamed away";
    EXPECT_EQ(element->BarvaVlastnosti("vyska2"), forest::clAqua) << "found under its new name";

    // The entry is gone after this call, so the index must not lead to it.
    list->FreeElement(vyska);
    EXPECT_EQ(element->BarvaVlastnosti("Vyska2"), forest::cl3DLight) << "freed";

    // The set puts its own prefix before the name, so the bare "VYSKA" is enough for the colour
    // calls to find the entry.
    list->SetNovyPrvek("VYSKA");
    element->NastavBarvuVlastnosti("Vyska", forest::clYellow);
    EXPECT_EQ(element->BarvaVlastnosti("VYSKA"), forest::clYellow) << "added again";
    EXPECT_EQ(element->BarvaVlastnosti("Druh"), forest::clInfoBk);

    // The steps above may have moved the current entry, so it is put back before the check that a
    // look-up does not move it.
    list->SetAktualniPrvek(current);
    element->BarvaVlastnosti("Plocha");
    EXPECT_EQ(list->GetAktualniPrvek(), current) << "a colour look-up leaves the current entry";
}

TEST(TVlastnostiMN, CopyTakesTheColours)
{
    auto element = MakeElement<TXmlProbe>();
    element->ZajistiVlastnosti();
    element->NastavBarvuVlastnosti("Plocha", forest::clYellow);
    // Kopie hands over a new element, which the pointer frees at the end of the test.
    kernel::ElementPtr<TObecnyLesniPrvek> copy(element->Kopie());
    ASSERT_NE(copy->GetVlastnostiMN(), nullptr);
    // The copy has a list of its own, so colouring one element does not touch the other.
    EXPECT_NE(copy->GetVlastnostiMN(), element->GetVlastnostiMN());
    EXPECT_EQ(copy->BarvaVlastnosti("Plocha"), forest::clYellow);
    EXPECT_EQ(copy->BarvaVlastnosti("Vyska"), forest::clInfoBk);

    auto bare = MakeElement<TXmlProbe>();
    kernel::ElementPtr<TObecnyLesniPrvek> bareCopy(bare->Kopie());
    // A missing list is copied as missing, not as an empty one.
    EXPECT_EQ(bareCopy->GetVlastnostiMN(), nullptr);
}

TEST(TVlastnostiSloupcuMN, ColumnsFromAClassAndRenumbering)
{
    // The columns come from the class alone; the sample element below only supplies the property
    // indexes to compare with.
    kernel::ElementPtr<TVlastnostiSloupcuMN> columns(TVlastnostiSloupcuMN::ProTridu(TXmlProbe::StaticClass()));
    auto sample = MakeElement<TXmlProbe>();
    const int first = GetPropIndex(sample.get(), "LastIndex") + 1;
    ASSERT_EQ(columns->ElementsCount(), GetPropCount(sample.get()) - first);
    auto* vyska = dynamic_cast<TVlastnostiSloupcu*>(columns->FindElementName("SLOUP Vyska"));
    ASSERT_NE(vyska, nullptr);
    EXPECT_EQ(TVlastnostiSloupcu::Nadpis(vyska), "Vyska");
    EXPECT_EQ(TVlastnostiSloupcu::JmenoVlastnosti(vyska), "Vyska");
    EXPECT_EQ(TVlastnostiSloupcu::IndexVlastnosti(vyska), GetPropIndex(sample.get(), "Vyska"));
    // A column keeps two numbers: the property's index in the whole class and its place in the
    // grid, counted from the first property after LastIndex. With first at 6, a property with
    // index 9 stands at place 3.
    EXPECT_EQ(TVlastnostiSloupcu::Poradi(vyska), GetPropIndex(sample.get(), "Vyska") - first);
    EXPECT_EQ(TVlastnostiSloupcu::Sirka(vyska), 80);
    EXPECT_TRUE(TVlastnostiSloupcu::Viditelny(vyska));

    auto three = MakeElement<TVlastnostiSloupcuMN>();
    for (bool visible : {true, false, true})
    {
        // All three columns share the name "c" and each must still be added. The new one becomes
        // the current entry, which is how the next line reaches it.
        three->SetNovyPrvekVzdy("c");
        TVlastnostiSloupcu::NastavViditelny(dynamic_cast<TVlastnostiSloupcu*>(three->GetAktualniPrvek()), visible);
    }
    three->PrecislujViditelne();
    std::vector<int> orders;
    for (int i = 0; i < 3; ++i)
        orders.push_back(TVlastnostiSloupcu::Poradi(dynamic_cast<TVlastnostiSloupcu*>(three->Get(i))));
    // Visible columns are numbered without gaps, and a hidden one gets -1 and uses up no number.
    EXPECT_EQ(orders, (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(three->GetPocetViditelnych(), 2);
}

TEST(TVlastnostiSloupcuMN, AccessorsAreSafeOnNil)
{
    TVlastnostiSloupcu* none = nullptr;
    // The accessors are static and take the column as an argument, so they can be asked about
    // none: texts read "neni", numbers -1 and visibility false.
    EXPECT_EQ(TVlastnostiSloupcu::Nadpis(none), "neni");
    EXPECT_EQ(TVlastnostiSloupcu::JmenoVlastnosti(none), "neni");
    EXPECT_EQ(TVlastnostiSloupcu::Poradi(none), -1);
    EXPECT_EQ(TVlastnostiSloupcu::IndexVlastnosti(none), -1);
    EXPECT_EQ(TVlastnostiSloupcu::Sirka(none), -1);
    EXPECT_FALSE(TVlastnostiSloupcu::Viditelny(none));
    // The setters have nothing to write to, so the test only requires that they return.
    TVlastnostiSloupcu::NastavNadpis(none, "x");
    TVlastnostiSloupcu::NastavSirku(none, 3);
    TVlastnostiSloupcu::NastavViditelny(none, true);
}
