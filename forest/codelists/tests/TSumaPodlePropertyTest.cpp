/*
 * Checks two walks over an element tree that gather one published property by its name: one adds
 * the values up as numbers, the other joins the distinct texts with a separator. Each test builds
 * a small tree of probe elements, gives the walk the property name and the root as input, and runs
 * DoIt. The result stays in the walk, where the test reads it.
 */
#include "forest/codelists/TSumaPodleProperty.h"

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** An element with a real and a text property, as the forest elements publish them. */
class TValueProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TValueProbe)

    double GetPlocha() const { return m_plocha; }
    void SetPlocha(double value) { m_plocha = value; }
    const std::string& GetKod() const { return m_kod; }
    void SetKod(const std::string& value) { m_kod = value; }

private:
    double m_plocha = 0.0;
    std::string m_kod;
};

// The walks find the values by these names. Kod is a text, so summing it forces a conversion to a
// number, which the raising test needs.
constexpr kernel::PropInfo kValueProbeProperties[] = {
    kernel::Property<&TValueProbe::GetPlocha, &TValueProbe::SetPlocha>("Plocha"),
    kernel::Property<&TValueProbe::GetKod, &TValueProbe::SetKod>("Kod"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TValueProbe, TOwnerEntity, kValueProbeProperties);

namespace {

// Hangs a new probe under the parent and returns it, so that a caller can build a further level
// below it.
TValueProbe* Value(TEntity& parent, double plocha, const std::string& kod)
{
    auto* probe = NewElement<TValueProbe>();
    probe->SetPlocha(plocha);
    probe->SetKod(kod);
    parent.AddElement(probe);
    return probe;
}

} // namespace

TEST(TSumaPodleProperty, SumsOverTheWholeTreeSkippingElementsWithoutTheProperty)
{
    auto root = MakeElement<TValueProbe>();
    root->SetPlocha(1.25);
    TValueProbe* child = Value(*root, 2.5, "a");
    Value(*child, 0.125, "b");
    auto* plain = NewElement<TOwnerEntity>(); // no "Plocha": skipped, but its children are walked
    root->AddElement(plain);
    Value(*plain, 10.0, "c");

    auto walk = MakeElement<TSumaPodleProperty>();
    walk->SetPropertaStr("plocha"); // names ignore case
    walk->SetInput(root.get());
    walk->DoIt();
    // The root counts too: 1.25 + 2.5 + 0.125 + 10 = 13.875. The 10 lies below the plain element,
    // so it proves the walk goes on through an element without the property.
    EXPECT_DOUBLE_EQ(walk->GetSuma(), 13.875);

    // The sum is cleared by hand before the second run, so the expected 0 means that no element
    // has the property Neni and nothing of 13.875 is left over.
    walk->SetPropertyStringByName("Suma", "0");
    walk->SetPropertyStringByName("PropertaStr", "Neni");
    walk->DoIt();
    EXPECT_DOUBLE_EQ(walk->GetSuma(), 0.0);
}

TEST(TSumaPodleProperty, TextThatIsNoNumberRaises)
{
    auto root = MakeElement<TValueProbe>();
    Value(*root, 1.0, "12");
    auto walk = MakeElement<TSumaPodleProperty>();
    walk->SetPropertaStr("Kod");
    walk->SetInput(root.get());
    EXPECT_THROW(walk->DoIt(), platform::Exception) << "the root's empty Kod is no number";

    // The root was the only obstacle: with "1" there and "12" in the child the same walk can run
    // again and gives 13. The failed run has left nothing in the sum.
    root->SetKod("1");
    walk->DoIt();
    EXPECT_DOUBLE_EQ(walk->GetSuma(), 13.0);
}

TEST(TSumaPodleProperty, WithoutInputNothingIsSummed)
{
    auto walk = MakeElement<TSumaPodleProperty>();
    walk->SetPropertaStr("Plocha");
    // Without an input DoIt returns quietly and does not raise.
    walk->DoIt();
    EXPECT_DOUBLE_EQ(walk->GetSuma(), 0.0);
}

TEST(TSumaPodleProperty, RetezecCollectsDistinctValuesInWalkOrder)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> values; // the root's first, then its children
        std::string separator;
        std::string expected;
    };
    // Values are compared whole, not searched for in the text joined so far: "b" is kept after
    // "ab". For the same reason "a,b" is one value of its own, and the result "a,a,b" shows "a"
    // twice. An empty value adds neither text nor separator, so an empty root leaves no leading
    // ";".
    const Row rows[] = {
        {"a_b_a", {"a", "b", "a"}, ",", "a,b"},
        {"value_inside_another", {"ab", "b", "a"}, ",", "ab,b,a"},
        {"empty_root_takes_next", {"", "x", "x"}, ";", "x"},
        {"no_separator", {"a", "b", "a"}, "", "ab"},
        {"separator_in_value", {"a", "a,b", "b"}, ",", "a,a,b"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto root = MakeElement<TValueProbe>();
        root->SetKod(row.values[0]);
        for (std::size_t i = 1; i < row.values.size(); ++i)
            Value(*root, 0.0, row.values[i]);
        auto walk = MakeElement<TSumRetezecPodleProperty>();
        walk->SetPropertaStr("Kod");
        walk->SetOddelovac(row.separator);
        walk->SetInput(root.get());
        walk->DoIt();
        EXPECT_EQ(walk->GetRetezec(), row.expected);
    }
}
