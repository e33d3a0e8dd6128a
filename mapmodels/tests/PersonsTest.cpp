/*
 * Checks how persons, owners, ownership shares and title deeds derive their names, codes and
 * addresses from the fields set on them, and how they find each other through the element tree.
 * Names are mostly computed on reading, so the tests set fields and switches first and read the
 * name afterwards, often twice with a switch changed in between. Shares and deeds are linked by
 * adding one element to another, and owners are filled from a person reached that way. The owner
 * list adds search, creation, import and sorting by number, and keeps the last owner found as its
 * actual one.
 */
#include "kernel/TElement.h"
#include "mapmodels/TPersonElement.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Person.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A written full name is trimmed and cut at its first run of blanks; the rest, inner blanks
// included, becomes the second name. With the swap on, "A B" gives the surname A and the first
// name B, and joining puts the surname first again, so the text survives the round trip.
TEST(TPersonElement, FullNameSplitsAndJoinsBothWays)
{
    struct Case
    {
        bool swap;
        std::string written;
        std::string first;
        std::string second;
        std::string full;
    } cases[] = {
        {false, "A B", "A", "B", "A B"},
        {true, "A B", "B", "A", "A B"},
        {false, "  Jan  Novák Starší ", "Jan", "Novák Starší", "Jan Novák Starší"},
        {false, "Jan", "Jan", "", "Jan"},
    };
    for (const Case& c : cases)
    {
        auto person = kernel::MakeElement<TPersonElement>();
        // The swap must be set before the full name is written, because the split already depends
        // on it.
        person->SetSwapName(c.swap);
        person->SetPropertyStringByName("FullName", c.written);
        EXPECT_EQ(person->GetFirstName(), c.first) << c.written;
        EXPECT_EQ(person->GetSecondName(), c.second) << c.written;
        EXPECT_EQ(person->GetName(), c.full) << c.written;
    }
}

// The joining blank is dropped when the empty surname would come last, but stays when the swap
// puts it first.
TEST(TPersonElement, NamesAreTrimmedAndAnEmptySurnameLeavesNoBlank)
{
    auto person = kernel::MakeElement<TPersonElement>();
    person->SetPropertyStringByName("FirstName", "  Eva ");
    EXPECT_EQ(person->GetFirstName(), "Eva");
    EXPECT_EQ(person->GetPropertyStringByName("FullName"), "Eva");
    person->SetSwapName(true);
    EXPECT_EQ(person->GetFullName(), " Eva") << "swapped, the empty surname comes first and the first name follows";
}

// The first character of the number gives the kind and the rest gives the code: "3123" is kind 3,
// code "123". An empty rest becomes "0", and a first character that is no digit gives kind 0, as
// in "x1".
TEST(Tgis_Majitel, KindAndCodeComeFromTheNumberUnlessFixed)
{
    struct Case
    {
        std::string cislo;
        std::int32_t druh;
        std::string kod;
    } cases[] = {{"3123", 3, "123"}, {"3", 3, "0"}, {"", 0, "0"}, {"x1", 0, "1"}};
    for (const Case& c : cases)
    {
        auto owner = kernel::MakeElement<Tgis_Majitel>();
        owner->SetCislo(c.cislo);
        EXPECT_EQ(owner->GetPropertyLongIntByName("MAJ_DRUH"), c.druh) << c.cislo;
        EXPECT_EQ(owner->GetPropertyStringByName("MAJ_KOD"), c.kod) << c.cislo;
    }
    auto fixed = kernel::MakeElement<Tgis_Majitel>();
    fixed->SetCislo("3123");
    // Values written directly are kept but stay hidden while the number rules: the kind still
    // reads 3. Once the owner is fixed, the stored 7 and "abc" show up.
    fixed->SetPropertyStringByName("MAJ_DRUH", "7");
    fixed->SetPropertyStringByName("MAJ_KOD", "abc");
    EXPECT_EQ(fixed->GetMAJ_DRUH(), 3);
    fixed->SetFixMaj(true);
    EXPECT_EQ(fixed->GetMAJ_DRUH(), 7);
    EXPECT_EQ(fixed->GetMAJ_KOD(), "abc");
}

// The name is computed: the number by default, the full name on request, with the address appended
// by a further switch. Setting a name directly therefore has no effect.
TEST(Tgis_Majitel, NameIsTheNumberOrTheFullNameWithAddress)
{
    auto owner = kernel::MakeElement<Tgis_Majitel>();
    EXPECT_EQ(owner->GetFullName(), " ") << "the blank is always there";
    owner->SetCislo("1005");
    owner->SetJmeno("Jan");
    owner->SetPrijmeni("Novák");
    owner->SetAdresa("Lesní 5");
    EXPECT_EQ(owner->GetName(), "1005");
    owner->SetName("ignored");
    EXPECT_EQ(owner->GetName(), "1005");
    owner->SetFullNameToName(true);
    EXPECT_EQ(owner->GetName(), "Jan Novák");
    owner->SetSwapJmeno(true);
    owner->SetAdresaToName(true);
    EXPECT_EQ(owner->GetName(), "Novák Jan Lesní 5");
}

TEST(Tgis_Majitel, SetByFillsFromAPersonOrTheHolderOfAShare)
{
    auto person = kernel::MakeElement<Tgis_Person>();
    person->SetName("OP-17");
    person->SetField(Tgis_Person::JMENO, "Jan");
    person->SetField(Tgis_Person::PRIJMENI, "Novák");
    person->SetField(Tgis_Person::NAZEV_ULICE, "Lesní");
    person->SetField(Tgis_Person::CISLO_DOMOVNI, "5");
    person->SetField(Tgis_Person::OBEC, "Brno");
    // The person takes over the share through AddElement, and SetBy later reaches the person from
    // the share by this link.
    auto* share = kernel::NewElement<Tgis_Vlastnictvi>();
    person->AddElement(share);

    auto owner = kernel::MakeElement<Tgis_Majitel>();
    owner->SetPropertyStringByName("Cislo", "keep");
    // A null source, or an element that is neither a person nor a share, leaves the owner as it
    // was.
    owner->SetBy(nullptr);
    EXPECT_EQ(owner->GetCislo(), "keep");
    auto stranger = kernel::MakeElement<Tgis_Majitele>();
    owner->SetBy(stranger.get());
    EXPECT_EQ(owner->GetCislo(), "keep");

    owner->SetBy(share);
    EXPECT_EQ(owner->GetCislo(), "OP-17");
    EXPECT_EQ(owner->GetJmeno(), "Jan");
    EXPECT_EQ(owner->GetPrijmeni(), "Novák");
    EXPECT_EQ(owner->GetAdresa(), "Lesní 5 Brno");

    // A filled NAZEV takes the place of the first name, although JMENO is still set on the person.
    person->SetField(Tgis_Person::NAZEV, "Lesy a.s.");
    owner->SetBy(person.get());
    EXPECT_EQ(owner->GetJmeno(), "Lesy a.s.");
}

// The owner finds its deed as the element that holds it. It counts as a multiple owner once two
// shares hold that deed; no deed or a single share is not enough.
TEST(Tgis_Majitel, TelAndMultimajitelFollowTheTitleDeed)
{
    auto deed = kernel::MakeElement<tgis_Tel>();
    auto* owner = kernel::NewElement<Tgis_Majitel>();
    EXPECT_FALSE(owner->GetMultimajitel());
    deed->AddElement(owner);
    EXPECT_EQ(owner->GetTel(), deed.get());
    auto share1 = kernel::MakeElement<Tgis_Vlastnictvi>();
    share1->AddElement(deed.get());
    EXPECT_FALSE(owner->GetMultimajitel());
    auto share2 = kernel::MakeElement<Tgis_Vlastnictvi>();
    share2->AddElement(deed.get());
    EXPECT_TRUE(owner->GetMultimajitel());
    // The deed has a pointer of its own besides the two shares, so it is taken out of both before
    // the three are released.
    share1->RemoveElement(deed.get());
    share2->RemoveElement(deed.get());
}

// Numbers are compared as text, so "0001" does not find "1". Every search moves the actual owner,
// and a failed one resets it to null. Writing FindMajitelCislo runs the same search.
TEST(Tgis_Majitele, FindsByExactNumberAndCreatesWhenAsked)
{
    auto owners = kernel::MakeElement<Tgis_Majitele>();
    auto* one = owners->FindOrCreateMajitel("1");
    EXPECT_EQ(owners->GetActualMajitel(), one);
    EXPECT_EQ(owners->FindMajitel("0001"), nullptr);
    EXPECT_EQ(owners->GetActualMajitel(), nullptr);
    EXPECT_EQ(owners->FindOrCreateMajitel("1"), one);
    EXPECT_EQ(owners->ElementsCount(), 1);
    owners->SetPropertyStringByName("FindMajitelCislo", "1");
    EXPECT_EQ(owners->GetActualMajitel(), one);
}

// An owner that already belongs to the list is returned unchanged, and null gives null. A foreign
// owner is copied with its switches and matched by number, so a second import adds nothing and the
// count stays at 2.
TEST(Tgis_Majitele, ImportCopiesForeignOwnersOnce)
{
    auto owners = kernel::MakeElement<Tgis_Majitele>();
    auto* own = owners->FindOrCreateMajitel("1");
    EXPECT_EQ(owners->ImportMajitel(own), own);
    EXPECT_EQ(owners->ImportMajitel(nullptr), nullptr);
    EXPECT_EQ(owners->ElementsCount(), 1);

    auto other = kernel::MakeElement<Tgis_Majitele>();
    auto* foreign = other->FindOrCreateMajitel("3123");
    foreign->SetJmeno("Jan");
    foreign->SetAdresa("Lesní 5");
    foreign->SetSwapJmeno(true);
    auto* copy = owners->ImportMajitel(foreign);
    ASSERT_NE(copy, foreign);
    EXPECT_EQ(copy->GetCislo(), "3123");
    EXPECT_EQ(copy->GetJmeno(), "Jan");
    EXPECT_EQ(copy->GetAdresa(), "Lesní 5");
    EXPECT_TRUE(copy->GetSwapJmeno());
    EXPECT_EQ(copy->GetMAJ_KOD(), "123");
    EXPECT_EQ(owners->GetActualMajitel(), copy);
    EXPECT_EQ(owners->ImportMajitel(foreign), copy) << "the second import finds the copy by its number";
    EXPECT_EQ(owners->ElementsCount(), 2);
}

// Without sorting the order of creation holds. As text the order would be 100, 20, 3; the expected
// 3, 20, 100 shows a comparison by value.
TEST(Tgis_Majitele, SortByCisloOrdersNumbersAsReals)
{
    auto owners = kernel::MakeElement<Tgis_Majitele>();
    for (const char* cislo : {"20", "3", "100"})
        owners->FindOrCreateMajitel(cislo);
    owners->SetPropertyStringByName("SortByCislo", "False");
    EXPECT_EQ(owners->Get(0)->GetName(), "20");
    owners->SetPropertyStringByName("SortByCislo", "True");
    EXPECT_EQ(owners->Get(0)->GetName(), "3");
    EXPECT_EQ(owners->Get(1)->GetName(), "20");
    EXPECT_EQ(owners->Get(2)->GetName(), "100");
}

// The slash appears only when both house and orientation number are filled. A missing street still
// leaves its blank in front, but a fully empty address is "". PSC is set in each case and must not
// show up.
TEST(Tgis_Person, AddressJoinsTheFilledParts)
{
    struct Case
    {
        std::string street, house, orientation, obec, expected;
    } cases[] = {
        {"S", "12", "3", "M", "S 12/3 M"},
        {"", "12", "3", "M", " 12/3 M"},
        {"S", "", "3", "M", "S 3 M"},
        {"S", "12", "", "", "S 12"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        auto person = kernel::MakeElement<Tgis_Person>();
        person->SetField(Tgis_Person::NAZEV_ULICE, c.street);
        person->SetField(Tgis_Person::CISLO_DOMOVNI, c.house);
        person->SetField(Tgis_Person::CISLO_ORIENTACNI, c.orientation);
        person->SetField(Tgis_Person::OBEC, c.obec);
        person->SetField(Tgis_Person::PSC, "60200");
        EXPECT_EQ(person->GetPropertyStringByName("Adresa_Full"), c.expected);
    }
    // The parts follow a fixed order, CAST_OBCE, OBEC, MESTSKA_CAST, whatever the order in which
    // they were set.
    auto person = kernel::MakeElement<Tgis_Person>();
    person->SetField(Tgis_Person::CAST_OBCE, "C");
    person->SetField(Tgis_Person::OBEC, "O");
    person->SetField(Tgis_Person::MESTSKA_CAST, "M");
    EXPECT_EQ(person->GetAdresa_Full(), " C O M");
}

TEST(Tgis_Person, NameIsTheIdentifierOrTheFullName)
{
    auto person = kernel::MakeElement<Tgis_Person>();
    person->SetName("ID1");
    EXPECT_EQ(person->GetPropertyStringByName("aID"), "ID1");
    person->SetField(Tgis_Person::PRIJMENI, "Novák");
    EXPECT_EQ(person->GetJmeno_Full(), "Novák");
    person->SetAutoName(true);
    EXPECT_EQ(person->GetName(), "Novák");
    // With the automatic name on, SetName must not touch the identifier, so aID still holds "ID1".
    person->SetName("ID2");
    EXPECT_EQ(person->Field(Tgis_Person::aID), "ID1");
}

// Partners are looked up by identifier among the persons that hold the joint subject. The wife is
// added first on purpose of the check: partner 1 is still the husband, so the order of adding does
// not matter. The type is compared with its case, and "bsm" finds no one.
TEST(Tgis_Person, PartnersOfJointPropertyAreItsHolders)
{
    auto husband = kernel::MakeElement<Tgis_Person>();
    husband->SetName("H");
    auto wife = kernel::MakeElement<Tgis_Person>();
    wife->SetName("W");
    auto* bsm = kernel::NewElement<Tgis_Person>();
    bsm->SetField(Tgis_Person::ID_JE_1_PARTNER_BSM, "H");
    bsm->SetField(Tgis_Person::ID_JE_2_PARTNER_BSM, "W");
    wife->AddElement(bsm);
    husband->AddElement(bsm);
    EXPECT_EQ(bsm->GetPartner1(), nullptr) << "not a BSM subject";
    bsm->SetField(Tgis_Person::OPSUB_TYPE, "BSM");
    EXPECT_EQ(bsm->GetPartner1(), husband.get());
    EXPECT_EQ(bsm->GetPartner2(), wife.get());
    bsm->SetField(Tgis_Person::OPSUB_TYPE, "bsm");
    EXPECT_EQ(bsm->GetPartner2(), nullptr);
}

// An automatic name is built from the fields, 10-1/2 from right code, numerator and denominator.
// It ignores SetName and is not to be stored; with the switch off, a set name counts again and is
// stored.
TEST(Tgis_Person, SharesAndDeedsNameThemselvesWithAutoName)
{
    auto share = kernel::MakeElement<Tgis_Vlastnictvi>();
    EXPECT_EQ(share->GetName(), "Tgis_Vlastnictvi");
    share->SetTYPRAV_KOD(10);
    share->SetPODIL_CITATEL(1);
    share->SetPODIL_JMENOVATEL(2);
    share->SetAutoName(true);
    EXPECT_EQ(share->GetName(), "10-1/2");
    share->SetName("other");
    EXPECT_EQ(share->GetName(), "10-1/2");
    EXPECT_FALSE(share->StoreName());
    share->SetAutoName(false);
    share->SetName("own");
    EXPECT_EQ(share->GetName(), "own");
    EXPECT_TRUE(share->StoreName());

    auto deed = kernel::MakeElement<tgis_Tel>();
    deed->SetKATUZE_KOD(600016);
    deed->SetCISLO_TEL(45);
    deed->SetAutoName(true);
    EXPECT_EQ(deed->GetName(), "600016-45");
}

} // namespace
