/*
 * Checks the property forms that let one field of an element be published under several names. A
 * small probe class binds a single real to a plain property, a twin, exchange texts and a grid
 * text, and an integer to a code name. The tests set the field directly and read it through the
 * forms, or write through a form and look at the field. They also check that only the plain name
 * is stored, and that a code name is found once a code list element has been added to the probe.
 */
#include "forest/model/PropertyForms.h"

#include "forest/codelists/tciselnik.h"
#include "testsupport/forest/CodeListFixture.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using kernel::MakeElement;

namespace {

/// An element that publishes one real under the forms the forest classes repeat, and a code with its name.
class TFormyProbe : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TFormyProbe)

    double GetPlocha() const { return plocha; }
    void SetPlocha(double value) { plocha = value; }
    // Has no setter beside it, because the code name form is built from a getter alone.
    std::int32_t GetKod() const { return kod; }

    double plocha = 0;
    std::int32_t kod = 0;
};

// The number in the exchange forms is the count of decimals: 1.005 reads as "1.00" with 2 and as
// "1.0050" with 4.
constexpr kernel::PropInfo kFormyProbeProperties[] = {
    kernel::Property<&TFormyProbe::GetPlocha, &TFormyProbe::SetPlocha>("PSK_P"),
    forest::Twin<&TFormyProbe::GetPlocha, &TFormyProbe::SetPlocha>("BZL_P"),
    forest::XmlNumber<&TFormyProbe::GetPlocha, &TFormyProbe::SetPlocha, 2>("PSK_P_XML"),
    forest::XmlNumberReadOnly<&TFormyProbe::GetPlocha, 4>("PSK_V_XML"),
    forest::XmlArea<&TFormyProbe::GetPlocha, &TFormyProbe::SetPlocha, 4>("PSK_P0_XML"),
    forest::GridNumber<&TFormyProbe::GetPlocha, &TFormyProbe::SetPlocha>("PSK_P_st"),
    forest::CodeName<&TFormyProbe::GetKod, "tb_ZVL_Stat", "Kod">("Kod_nazev"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFormyProbe, TObecnyLesniPrvek, kFormyProbeProperties);

TEST(PropertyForms, EveryFormReadsAndWritesTheSameValue)
{
    auto probe = MakeElement<TFormyProbe>();
    probe->plocha = 1.005;
    EXPECT_EQ(probe->GetPropertyStringByName("BZL_P"), probe->GetPropertyStringByName("PSK_P"));
    EXPECT_EQ(probe->GetPropertyStringByName("PSK_V_XML"), "1.0050");
    // Asked in small letters on purpose, since property names are found regardless of case. The
    // double nearest to 1.005 lies just below it, hence "1.00" and not "1.01".
    EXPECT_EQ(probe->GetPropertyStringByName("psk_p_xml"), "1.00");
    EXPECT_EQ(probe->GetPropertyStringByName("PSK_P_st"), kernel::DoubleToStr(1.005, 6, 2));
    EXPECT_EQ(probe->GetPropertyStringByName("PSK_P_st").size(), 6u);

    struct Row
    {
        const char* property;
        const char* text;
        double value;
    };
    // A comma or a point may separate the decimals, and blanks are dropped even inside the number,
    // so " 3 . 5 " gives 3.5. Text that is no number gives 0 instead of an error.
    const Row rows[] = {
        {"PSK_P_XML", "2.5", 2.5}, {"PSK_P_XML", "2,25", 2.25}, {"PSK_P_XML", " 3 . 5 ", 3.5},
        {"PSK_P_XML", "abc", 0.0}, {"PSK_P_XML", "", 0.0},      {"PSK_P_st", " 4,75", 4.75},
        {"PSK_P_st", "4.5", 4.5},  {"BZL_P", "6", 6.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + row.text);
        // A start value that no row expects, so the rows ending in 0 prove that the field was
        // really written.
        probe->plocha = -1;
        probe->SetPropertyStringByName(row.property, row.text);
        EXPECT_DOUBLE_EQ(probe->plocha, row.value);
    }
    // An area is rounded to hundredths before its exchange form, a half to the even neighbour.
    for (const auto& [area, text] : {std::pair{2.125, "2.1200"}, std::pair{0.375, "0.3800"}, std::pair{1.5, "1.5000"}})
    {
        // 2.125 and 0.375 are exact in binary and so true halves: the first goes down to 2.12, the
        // second up to 0.38, and each is then written with 4 decimals.
        probe->plocha = area;
        EXPECT_EQ(probe->GetPropertyStringByName("PSK_P0_XML"), text);
    }
    probe->SetPropertyStringByName("PSK_P0_XML", "3,25");
    EXPECT_DOUBLE_EQ(probe->plocha, 3.25);
    probe->plocha = 1234.5;
    EXPECT_EQ(probe->GetPropertyStringByName("PSK_P_XML"), "1234.50");
}

TEST(PropertyForms, OnlyThePlainNameIsStored)
{
    auto probe = MakeElement<TFormyProbe>();
    for (const char* name : {"PSK_P", "BZL_P", "PSK_P_XML", "PSK_V_XML", "PSK_P0_XML", "PSK_P_st", "Kod_nazev"})
    {
        SCOPED_TRACE(name);
        const kernel::PropInfo* info = nullptr;
        const kernel::PropertyList& list = kernel::PropertiesOf(probe->ClassType());
        for (int i = 0; i < list.Count(); ++i)
            if (std::string(list.At(i)->name) == name)
                info = list.At(i);
        ASSERT_NE(info, nullptr);
        // All the forms but the code name share one field, so storing more than the plain name
        // would write the same value repeatedly.
        EXPECT_EQ(kernel::IsStoredProp(*probe, *info), std::string(name) == "PSK_P");
    }
}

TEST(PropertyForms, CodeNamesAreLookedUpInTheUnitsCodeLists)
{
    codelists_test::CodeListFolder folder;
    folder.WriteCodeList("ZVL_STAT.DB", {{"5", "les zvláštního určení"}});
    auto probe = MakeElement<TFormyProbe>();
    probe->kod = 5;
    EXPECT_EQ(probe->GetPropertyStringByName("Kod_nazev"), ""); // no code lists within reach
    // The qualified call runs TEntity's own AddElement even if a derived class overrides it.
    probe->TEntity::AddElement(kernel::NewElement<tciselnik>());
    EXPECT_EQ(probe->GetPropertyStringByName("Kod_nazev"), "les zvláštního určení");
    probe->kod = 6;
    // A code missing from the list is not left blank: it reads as a marker followed by the code.
    EXPECT_EQ(probe->GetPropertyStringByName("Kod_nazev"), "*zz2*6");
}
