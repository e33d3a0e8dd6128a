/*
 * Checks reading and writing of an element's published properties by name, through text, integers,
 * booleans and element references. A write goes from the name to the property's entry, then
 * through a conversion chosen by its kind, and ends in a stored value or in a refusal that leaves
 * the old value. Refusals are shown through the notifier, which tests replace with a recording one
 * to compare the messages. Float text also depends on the kernel's global decimal separator, so
 * tests that rely on it set it in a scope guard. Probe classes supply accessors that fail, are
 * absent or do not fit their kind.
 */
#include "ElementProbes.h"
#include "PropertyProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TQuickEntity.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** Sets the kernel's decimal separator for one scope. */
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator) : m_previous(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    ~ScopedDecimalSeparator() { kernel::DecimalSeparator = m_previous; }

private:
    // Filled before the constructor's body changes the global, so nested guards unwind to the
    // right separator.
    char m_previous;
};

// Collects the names in index order, inherited ones included, so that a comparison checks the
// order of the list as well as its content.
std::vector<std::string> PropertyNames(TElement* element)
{
    std::vector<std::string> names;
    for (int i = 0; i < GetPropCount(element); ++i)
        names.push_back(GetPropName(element, i));
    return names;
}

// Builds the whole message expected for a refused write. Tests compare it exactly, so property
// must be spelled as in the message and text must be the input unchanged.
std::string Refusal(const std::string& property, const std::string& text)
{
    return "Vlastnost " + property + " nelze nastavit na hodnotu \"" + text + "\".";
}

/** Integer and reference properties whose accessors are written by hand: values beyond 32 bits, getters that throw
 *  a standard exception or anything else, and an integer without a getter. */
class TWideProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TWideProbe)

    std::int64_t wide = 0;
    // A plain reference that the probe does not free; the test points it at a model of its own or
    // at null.
    TElement* target = nullptr;
};

// The cast is unchecked, so this accessor may only be listed for TWideProbe or a class derived
// from it.
std::int64_t WideOf(TElement& element)
{
    return static_cast<TWideProbe&>(element).wide;
}
std::int64_t ThrowNonStandard(TElement&)
{
    // An int is not derived from std::exception, so a handler for standard exceptions lets it
    // through.
    throw 7;
}
TElement* TargetOf(TElement& element)
{
    return static_cast<TWideProbe&>(element).target;
}
TElement* ThrowStandard(TElement&)
{
    // The counterpart of the throw above: a standard exception, which a by-name read has to turn
    // into an answer.
    throw std::runtime_error("broken");
}

// Builds an entry for reading, with one getter slot for ordinals and one for elements. Fields not
// assigned here keep the defaults of PropInfo, and being constexpr it can fill the table below at
// compile time.
constexpr kernel::PropInfo WideProperty(const char* name, kernel::TypeKind kind,
                                        std::int64_t (*getOrdinal)(TElement&),
                                        TElement* (*getElement)(TElement&))
{
    kernel::PropInfo info;
    info.name = name;
    info.kind = kind;
    info.getOrdinal = getOrdinal;
    info.getElement = getElement;
    return info;
}

// Two entries have a getter that does not fit their kind: "NoGetter" is an integer with only an
// element getter, and "TargetAsWide" is a reference with only an ordinal getter. Reading must go
// by the kind and not fall back on whichever getter is there.
constexpr kernel::PropInfo kWideProbeProperties[] = {
    WideProperty("Wide", kernel::tkInteger, &WideOf, nullptr),
    WideProperty("NonStandard", kernel::tkInteger, &ThrowNonStandard, nullptr),
    WideProperty("NoGetter", kernel::tkInteger, nullptr, &TargetOf),
    WideProperty("Target", kernel::tkClass, nullptr, &TargetOf),
    WideProperty("BrokenTarget", kernel::tkClass, nullptr, &ThrowStandard),
    WideProperty("TargetAsWide", kernel::tkClass, &WideOf, nullptr),
};

} // namespace

// The macro is used at global scope, which is why the unnamed namespace is closed before it and
// opened again after it. The class is still found by its plain name, since members of an unnamed
// namespace are visible in the enclosing scope.
QUORDA_DEFINE_ELEMENT_CLASS(TWideProbe, TOwnerEntity, kWideProbeProperties);

namespace {

/** One class per by-name read it answers itself, and a class below one of them that adds nothing. */
class TAnswersHas : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAnswersHas)
    bool HasPropertyByName(const std::string&) override { return true; }
};
class TAnswersText : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAnswersText)
    std::string GetPropertyStringByName(const std::string&) override { return "7"; }
};
class TAnswersInteger : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAnswersInteger)
    std::int32_t GetPropertyLongIntByName(const std::string&) override { return 7; }
};
class TAnswersBoolean : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAnswersBoolean)
    bool GetPropertyBooleanByName(const std::string&) override { return true; }
};
// Overrides nothing, yet its class record has to say that it reads by name itself, because the
// inherited override answers for it.
class TAnswersTextChild : public TAnswersText
{
public:
    QUORDA_ELEMENT_CLASS(TAnswersTextChild)
};
/** Writes by name of its own only: reads stay the published properties'. */
class TWritesText : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TWritesText)
    void SetPropertyStringByName(const std::string&, const std::string&) override {}
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAnswersHas, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TAnswersText, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TAnswersInteger, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TAnswersBoolean, TOwnerEntity);
// The base named here is the direct one, TAnswersText, as in the class declaration.
QUORDA_DEFINE_ELEMENT_CLASS(TAnswersTextChild, TAnswersText);
QUORDA_DEFINE_ELEMENT_CLASS(TWritesText, TOwnerEntity);

namespace {

} // namespace

TEST(PropertyByName, EveryKindRoundTripsAsText)
{
    struct Row
    {
        const char* name;
        const char* property;
        std::string written;
        std::string read;
    };
    // What is read back is the property's own form of the value, not the text written. "$1F" is
    // hexadecimal and reads 31, a character property keeps the first character of "Řeka" although
    // it takes two bytes in UTF-8, and names of enumeration values come back in their declared
    // case. For the set, 255 keeps only the bits of its three members: 255 & 7 = 7.
    const Row rows[] = {
        {"integer", "Number", "-42", "-42"},
        {"integer_hex", "Number", "$1F", "31"},
        {"char", "Letter", "Řeka", "Ř"},
        {"char_empty", "Letter", "", std::string(1, '\0')},
        {"enum_identifier", "Colour", "pc_Blue", "pc_Blue"},
        {"enum_other_case", "Colour", "PC_GREEN", "pc_Green"},
        {"enum_number", "Colour", "2", "pc_Blue"},
        {"boolean_upper", "Flag", "TRUE", "True"},
        {"boolean_number", "Flag", "1", "True"},
        {"boolean_false", "Flag", "false", "False"},
        {"set", "Members", "5", "5"},
        {"set_extra_bits_dropped", "Members", "255", "7"},
        {"float", "Ratio", "1.5", "1,5"},
        {"float_comma", "Ratio", "-0,25", "-0,25"},
        {"float_exponent", "Ratio", "1E20", "1E20"},
        {"string", "Title", " Porost 1 ", " Porost 1 "},
    };
    testsupport::ScopedRecordingNotifier notifier;
    ScopedDecimalSeparator comma(',');
    auto probe = MakeElement<TPropertyProbe>();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // "1" is valid for each kind in the table and gives a known starting value. Without it, a
        // write that did nothing could pass on what an earlier row left behind.
        probe->SetPropertyStringByName(row.property, "1");
        probe->SetPropertyStringByName(row.property, row.written);
        EXPECT_EQ(probe->GetPropertyStringByName(row.property), row.read);
    }
    // Shows that none of the writes above, including the preparing "1", was refused.
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(PropertyByName, FloatsFollowTheDecimalSeparator)
{
    auto probe = MakeElement<TPropertyProbe>();
    for (char separator : {',', '.'})
    {
        ScopedDecimalSeparator scoped(separator);
        // Both signs are understood whatever the separator is; only the text read back follows the
        // setting.
        for (const char* text : {"1.5", "1,5"})
        {
            SCOPED_TRACE(std::string(1, separator) + " " + text);
            probe->SetPropertyStringByName("Ratio", text);
            EXPECT_EQ(probe->ratio, 1.5);
            EXPECT_EQ(probe->GetPropertyStringByName("Ratio"), separator == ',' ? "1,5" : "1.5");
        }
        // The ratio is 1.5 at this point, so the 0 below comes from the empty text.
        probe->SetPropertyStringByName("Ratio", "");
        EXPECT_EQ(probe->ratio, 0.0);
    }
    ScopedDecimalSeparator point('.');
    // In binary this sum is slightly more than 0.3. The text must be rounded to fewer digits than
    // a double can hold, or the stray last digits would show.
    probe->ratio = 0.1 + 0.2;
    EXPECT_EQ(probe->GetPropertyStringByName("Ratio"), "0.3");
}

TEST(PropertyByName, SetReadsAsBitMaskOfMembers)
{
    auto probe = MakeElement<TPropertyProbe>();
    // Each member stands for the bit at its ordinal: pc_Red is 0 and pc_Blue is 2, so the mask is
    // 1 + 4 = 5.
    probe->members = {pc_Red, pc_Blue};
    EXPECT_EQ(probe->GetPropertyStringByName("Members"), "5");
    probe->members = {};
    probe->SetPropertyStringByName("Members", "5");
    EXPECT_EQ(probe->members, (kernel::Set<TProbeColour>{pc_Red, pc_Blue}));
}

TEST(PropertyByName, TextNamingNoValueIsRefusedAndReported)
{
    struct Row
    {
        const char* property;
        const char* text;
    };
    // "3" is one past the last colour, pc_Blue, which is 2. A set takes only its mask as a number,
    // so even the name of a real member is refused. For the reference, "abc" is no number and "-5"
    // is no element's handle.
    const Row rows[] = {{"Colour", "Purple"},  {"Colour", "3"}, {"Colour", "-1"}, {"Flag", "2"},
                        {"Members", "pc_Red"}, {"Link", "abc"}, {"Link", "-5"}};
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    auto linked = MakeElement<TEntity>();
    // Known values set before the loop; the checks after it show that no refused write changed
    // them.
    probe->colour = pc_Green;
    probe->flag = true;
    probe->members = {pc_Blue};
    probe->link = linked.get();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + row.text);
        // The check below compares the complete list of messages, so those of the previous row
        // must go first.
        notifier->Clear();
        probe->SetPropertyStringByName(row.property, row.text);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{Refusal(row.property, row.text)});
    }
    EXPECT_EQ(probe->colour, pc_Green);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->members, kernel::Set<TProbeColour>{pc_Blue});
    EXPECT_EQ(probe->link, linked.get());
}

TEST(PropertyByName, NumbersAreReadOrRefusedNeverTakenAsZero)
{
    // Blank text is the empty value; any other text must be a whole number (integers) or a real (floats), else the
    // property keeps its value and the write is refused, so that a reader of a file never stores 0 for "šedesát".
    struct Row
    {
        const char* name;
        const char* property;
        const char* text;
        bool accepted;
        double value; ///< the value stored when accepted
    };
    // Blank means spaces only: "   " gives 0, but a tab is refused. The range rows stand at the
    // edges of 32 bits, where 2147483647 is taken and 2147483648 refused instead of wrapping
    // round. A real accepts a point or a comma as its decimal sign, but no grouping, so "1.000,5"
    // is refused while "1,5E3" gives 1500.
    const Row rows[] = {
        {"int_plain", "Number", "60", true, 60},
        {"int_blanks_and_sign", "Number", "  -60 ", true, -60},
        {"int_plus", "Number", "+7", true, 7},
        {"int_hex", "Number", "$1F", true, 31},
        {"int_empty", "Number", "", true, 0},
        {"int_only_blanks", "Number", "   ", true, 0},
        {"int_greatest", "Number", "2147483647", true, 2147483647.0},
        {"int_least", "Number", "-2147483648", true, -2147483648.0},
        {"int_word", "Number", "šedesát", false, 0},
        {"int_trailing_letter", "Number", "12a", false, 0},
        {"int_list", "Number", "1,2,3", false, 0},
        {"int_real", "Number", "1.5", false, 0},
        {"int_real_comma", "Number", "1,5", false, 0},
        {"int_blank_inside", "Number", "1 2", false, 0},
        {"int_sign_only", "Number", "-", false, 0},
        {"int_dash_for_none", "Number", " - ", false, 0},
        {"int_tab", "Number", "\t", false, 0},
        {"int_above_range", "Number", "2147483648", false, 0},
        {"int_below_range", "Number", "-2147483649", false, 0},
        {"int_far_above_range", "Number", "99999999999999999999", false, 0},
        {"real_point", "Ratio", "12.25", true, 12.25},
        {"real_comma", "Ratio", " -12,25 ", true, -12.25},
        {"real_whole", "Ratio", "12", true, 12},
        {"real_exponent", "Ratio", "1,5E3", true, 1500},
        {"real_empty", "Ratio", "", true, 0},
        {"real_only_blanks", "Ratio", "  ", true, 0},
        {"real_word", "Ratio", "šedesát", false, 0},
        {"real_trailing_letter", "Ratio", "12a", false, 0},
        {"real_list", "Ratio", "1,2,3", false, 0},
        {"real_grouped", "Ratio", "1.000,5", false, 0},
        {"real_two_points", "Ratio", "1.2.3", false, 0},
        {"real_dash", "Ratio", "-", false, 0},
        {"real_bare_exponent", "Ratio", "1E", false, 0},
        {"real_infinity", "Ratio", " INF ", true, std::numeric_limits<double>::infinity()},
        {"real_minus_infinity", "Ratio", "-inf", true, -std::numeric_limits<double>::infinity()},
        {"real_nan_word", "Ratio", "NANA", false, 0},
        {"real_infinite_word", "Ratio", "INFINITY", false, 0},
    };
    testsupport::ScopedRecordingNotifier notifier;
    ScopedDecimalSeparator comma(',');
    auto probe = MakeElement<TPropertyProbe>();
    const kernel::PropertyList& list = kernel::PropertiesOf(probe->ClassType());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const kernel::PropInfo* info = list.At(list.IndexOf(row.property));
        // Leaves the test at once if the name is not published, since the calls below need a valid
        // entry.
        ASSERT_NE(info, nullptr);
        // No accepted row stores 41 or 4.5, so a value left untouched cannot be mistaken for one
        // that was written.
        probe->count = 41;
        probe->ratio = 4.5;
        notifier->Clear();
        SetPropByString(probe.get(), info, row.text);
        // A double holds every 32-bit integer exactly, so both kinds can share one comparison.
        const double stored = std::string(row.property) == "Number" ? probe->count : probe->ratio;
        if (row.accepted)
        {
            EXPECT_EQ(stored, row.value);
            EXPECT_TRUE(notifier->GetShown().empty());
            // The raising form must accept the same texts; here it writes the value that is
            // already stored.
            EXPECT_NO_THROW(SetPropByStringOrRaise(probe.get(), info, row.text));
        }
        else
        {
            EXPECT_EQ(stored, std::string(row.property) == "Number" ? 41 : 4.5);
            EXPECT_EQ(notifier->Texts(), std::vector<std::string>{Refusal(row.property, row.text)});
            // Cleared so that the empty list checked below speaks for the raising form alone.
            notifier->Clear();
            // This form reports a refusal by an exception in place of a message, so the caller
            // hears of it once. The property must keep its value here too.
            EXPECT_THROW(SetPropByStringOrRaise(probe.get(), info, row.text), platform::Exception);
            EXPECT_TRUE(notifier->GetShown().empty());
            EXPECT_EQ(probe->count, 41);
            EXPECT_EQ(probe->ratio, 4.5);
        }
    }
}

TEST(PropertyByName, ARealThatIsNoFiniteNumberReadsBackAsItWasWritten)
{
    // The text of such a value is what the property gives when it is written out (a project file); reading it back
    // must restore the value, not refuse it.
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    const kernel::PropertyList& list = kernel::PropertiesOf(probe->ClassType());
    const kernel::PropInfo* info = list.At(list.IndexOf("Ratio"));
    ASSERT_NE(info, nullptr);
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()})
    {
        probe->ratio = value;
        const std::string text = kernel::FloatToStr(probe->ratio);
        // Overwrites the special value, so that a refused write would leave 4.5 and fail the check
        // below.
        probe->ratio = 4.5;
        SetPropByString(probe.get(), info, text);
        SCOPED_TRACE(text);
        // NaN is not equal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(probe->ratio));
        else
            EXPECT_EQ(probe->ratio, value);
    }
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(PropertyByName, NamesIgnoreTheCaseOfAsciiLettersOnly)
{
    auto probe = MakeElement<TPropertyProbeChild>();
    probe->count = 3;
    EXPECT_EQ(probe->GetPropertyStringByName("number"), "3");
    EXPECT_EQ(probe->GetPropertyStringByName("NUMBER"), "3");
    EXPECT_TRUE(probe->HasPropertyByName("_classname"));
    EXPECT_TRUE(probe->HasPropertyByName("Čas"));
    // "ČAS" differs from the published "Čas" only in the ASCII letters A and S, so it matches.
    // "čas" differs in its first letter, which is not ASCII, and does not match.
    EXPECT_TRUE(probe->HasPropertyByName("ČAS"));
    EXPECT_FALSE(probe->HasPropertyByName("čas"));
    // Names are not trimmed, so a trailing blank makes it another name.
    EXPECT_FALSE(probe->HasPropertyByName("Number "));
    EXPECT_FALSE(probe->HasPropertyByName(""));
}

TEST(PropertyByName, AccessWithoutAccessorOrPropertyGivesNeutralAnswers)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    probe->count = 4;
    // Secret can be written but not read: the value is stored, and reading gives an empty text
    // rather than an error.
    probe->SetPropertyStringByName("Secret", "9");
    EXPECT_EQ(probe->secret, 9);
    EXPECT_EQ(probe->GetPropertyStringByName("Secret"), "");

    // Twice can only be read. True means that the property was found, not that the value was
    // stored: count stays 4, so the next read gives 8.
    EXPECT_TRUE(SetPropStringByName(probe.get(), "Twice", "100"));
    EXPECT_EQ(probe->GetPropertyStringByName("Twice"), "8");
    EXPECT_FALSE(SetPropStringByName(probe.get(), "Nothing", "1"));
    EXPECT_EQ(GetPropStringByName(probe.get(), ""), "");
    EXPECT_EQ(GetPropStringByName(probe.get(), "Nothing"), "");

    // Indices run from 0 to count - 1, so count itself is the first one out of range.
    const int count = GetPropCount(probe.get());
    EXPECT_EQ(GetPropName(probe.get(), count), "");
    EXPECT_EQ(GetPropName(probe.get(), -1), "");
    EXPECT_EQ(GetPropType(probe.get(), count), kernel::tkUnknown);
    EXPECT_EQ(GetPropString(probe.get(), count), "");
    // A write to an index out of range is dropped without a message; the check at the end of the
    // test covers it.
    SetPropString(probe.get(), count, "1");
    // A null element acts as one without properties, so callers get a count of 0, an index of -1,
    // an empty text or false.
    EXPECT_EQ(GetPropCount(nullptr), 0);
    EXPECT_EQ(GetPropIndex(nullptr, "Name"), -1);
    EXPECT_EQ(GetPropString(nullptr, 0), "");
    EXPECT_FALSE(SetPropStringByName(nullptr, "Name", "x"));
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(PropertyByName, FailingAccessorsGiveErrorTextsAndMessage)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    // A failing getter gives an error text in place of the value, and the text differs between
    // ordinal and string properties.
    EXPECT_EQ(probe->GetPropertyStringByName("Broken"), "Err Ord Value");
    EXPECT_EQ(probe->GetPropertyStringByName("BrokenText"), "Err Value");
    // The error text is no number, so the integer read gives 0.
    EXPECT_EQ(probe->GetPropertyLongIntByName("Broken"), 0);
    probe->SetPropertyStringByName("BrokenText", "x");
    // Only the failing write is reported; the three failed reads above left no message in the
    // list.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{Refusal("BrokenText", "x")});
}

TEST(PropertyByName, IntegerReadsAnswerAsTheirTextWouldRead)
{
    // Every kind read as an integer: the answer is the property's text read as a whole number, so a value beyond
    // 32 bits, text that is no number, a missing or unreadable property and a failing getter all give 0.
    struct Row
    {
        const char* name;
        const char* property;
        // Prepares the one field that the row reads. It is a std::function because the reference
        // row captures the model, which a plain function pointer could not do.
        std::function<void(TPropertyProbe&)> set;
        std::int32_t expected;
    };
    auto model = MakeElement<TOwnerEntity>();
    // Taken before the table is built, because it is the expected value of the reference row.
    const std::int32_t modelHandle = kernel::HandleOf(model.get());
    // The text decides, not the ordinal behind it: a true flag reads as "True" and pc_Blue as its
    // name, so both give 0, while the character '7' gives 7 and a set gives its mask. A float
    // gives 3 for 3, but 0 for 2.5, as it is not cut to 2. The least integer is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const Row rows[] = {
        {"integer", "Number", [](TPropertyProbe& p) { p.count = -17; }, -17},
        {"integer_upper_name", "NUMBER", [](TPropertyProbe& p) { p.count = 5; }, 5},
        {"integer_lower_name", "number", [](TPropertyProbe& p) { p.count = 6; }, 6},
        {"integer_greatest", "Number", [](TPropertyProbe& p) { p.count = 2147483647; }, 2147483647},
        {"integer_least", "Number", [](TPropertyProbe& p) { p.count = -2147483647 - 1; }, -2147483647 - 1},
        {"integer_zero", "Number", [](TPropertyProbe& p) { p.count = 0; }, 0},
        {"read_only", "Twice", [](TPropertyProbe& p) { p.count = 21; }, 42},
        {"write_only", "Secret", [](TPropertyProbe& p) { p.secret = 9; }, 0},
        {"char_digit", "Letter", [](TPropertyProbe& p) { p.letter = U'7'; }, 7},
        {"char_letter", "Letter", [](TPropertyProbe& p) { p.letter = U'Ř'; }, 0},
        {"char_blank", "Letter", [](TPropertyProbe& p) { p.letter = U' '; }, 0},
        {"char_none", "Letter", [](TPropertyProbe& p) { p.letter = 0; }, 0},
        {"enumeration", "Colour", [](TPropertyProbe& p) { p.colour = pc_Blue; }, 0},
        {"boolean", "Flag", [](TPropertyProbe& p) { p.flag = true; }, 0},
        {"set", "Members", [](TPropertyProbe& p) { p.members = {pc_Red, pc_Blue}; }, 5},
        {"float_whole", "Ratio", [](TPropertyProbe& p) { p.ratio = 3; }, 3},
        {"float_fraction", "Ratio", [](TPropertyProbe& p) { p.ratio = 2.5; }, 0},
        {"string_decimal", "Title", [](TPropertyProbe& p) { p.title = " -12 "; }, -12},
        {"string_hexadecimal", "Title", [](TPropertyProbe& p) { p.title = "$FF"; }, 255},
        {"string_beyond_32_bits", "Title", [](TPropertyProbe& p) { p.title = "4294967296"; }, 0},
        {"string_text", "Title", [](TPropertyProbe& p) { p.title = "abc"; }, 0},
        {"reference_none", "Link", [](TPropertyProbe& p) { p.link = nullptr; }, 0},
        {"reference", "Link", [&](TPropertyProbe& p) { p.link = model.get(); }, modelHandle},
        {"failing_integer", "Broken", [](TPropertyProbe&) {}, 0},
        {"failing_string", "BrokenText", [](TPropertyProbe&) {}, 0},
        {"missing", "Nothing", [](TPropertyProbe&) {}, 0},
        {"empty_name", "", [](TPropertyProbe&) {}, 0},
    };
    testsupport::ScopedRecordingNotifier notifier;
    ScopedDecimalSeparator comma(',');
    auto probe = MakeElement<TPropertyProbe>();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.set(*probe);
        // Reads the property as text and converts it, to hold the direct integer read below to the
        // same answer. A change to one route that the other does not follow fails here.
        const std::int32_t throughText = kernel::StrToLongInt(probe->GetPropertyStringByName(row.property));
        EXPECT_EQ(throughText, row.expected);
        EXPECT_EQ(probe->GetPropertyLongIntByName(row.property), row.expected);
    }
    // Unreadable and missing properties are answered with 0 silently; messages belong to refused
    // writes.
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(PropertyByName, IntegerReadsOfHandWrittenAccessorsAnswerAsTheirText)
{
    struct Row
    {
        const char* property;
        std::int64_t wide;
        bool withTarget;
        std::int32_t expected;
    };
    auto probe = MakeElement<TWideProbe>();
    auto model = MakeElement<TOwnerEntity>();
    const std::int32_t modelHandle = kernel::HandleOf(model.get());
    // Values beyond 32 bits must give 0 and not their low half: (1 << 32) + 5 is 4294967301, which
    // a plain cast would turn into 5. The "NoGetter" and "TargetAsWide" rows have a target and a
    // wide value that the unfitting getter could return, and still expect 0.
    const Row rows[] = {
        {"Wide", 2147483647, false, 2147483647},
        {"Wide", -2147483648LL, false, -2147483647 - 1},
        {"Wide", 2147483648LL, false, 0},
        {"Wide", -2147483649LL, false, 0},
        {"Wide", (std::int64_t(1) << 32) + 5, false, 0},
        {"Wide", std::numeric_limits<std::int64_t>::min(), false, 0},
        {"NoGetter", 3, true, 0},
        {"Target", 0, false, 0},
        {"Target", 0, true, modelHandle},
        {"BrokenTarget", 0, true, 0},
        {"TargetAsWide", 3, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + std::to_string(row.wide));
        probe->wide = row.wide;
        // The target is set again for each row, so a reference never carries over from the row
        // before.
        probe->target = row.withTarget ? model.get() : nullptr;
        EXPECT_EQ(kernel::StrToLongInt(probe->GetPropertyStringByName(row.property)), row.expected);
        EXPECT_EQ(probe->GetPropertyLongIntByName(row.property), row.expected);
    }
    // Only standard exceptions become an answer; anything else a getter throws passes on by either route.
    EXPECT_THROW(probe->GetPropertyStringByName("NonStandard"), int);
    EXPECT_THROW(probe->GetPropertyLongIntByName("NonStandard"), int);
}

TEST(PropertyByName, IntegerAndBooleanVariants)
{
    auto probe = MakeElement<TPropertyProbe>();
    probe->SetPropertyLongIntByName("Number", -17);
    EXPECT_EQ(probe->count, -17);
    EXPECT_EQ(probe->GetPropertyLongIntByName("Number"), -17);
    probe->SetPropertyStringByName("Title", "$FF");
    // The string is read as a number, with "$" marking hexadecimal: 15 * 16 + 15 = 255.
    EXPECT_EQ(probe->GetPropertyLongIntByName("Title"), 255);
    // An enumeration reads as its name, which is no number, so the answer is 0 whatever the colour
    // is.
    EXPECT_EQ(probe->GetPropertyLongIntByName("Colour"), 0);

    probe->SetPropertyBooleanByName("Flag", true);
    EXPECT_TRUE(probe->flag);
    EXPECT_TRUE(probe->GetPropertyBooleanByName("Flag"));
    probe->SetPropertyBooleanByName("Flag", false);
    EXPECT_FALSE(probe->GetPropertyBooleanByName("Flag"));
    probe->SetPropertyStringByName("Title", "tak");
    // The boolean read also accepts the Czech word for yes, here from a string property.
    EXPECT_TRUE(probe->GetPropertyBooleanByName("Title"));
    EXPECT_FALSE(probe->GetPropertyBooleanByName("Nothing"));
}

TEST(PropertyByName, ElementReferencesTravelAsHandles)
{
    auto source = MakeElement<TPropertyProbe>();
    auto target = MakeElement<TPropertyProbe>();
    auto model = MakeElement<TOwnerEntity>();
    // "0" is the text of a null reference, so no element may have 0 as its handle.
    EXPECT_EQ(source->GetPropertyStringByName("Link"), "0");

    ASSERT_TRUE(SetObjectPropByName(source.get(), "Link", model.get()));
    const std::string text = source->GetPropertyStringByName("Link");
    EXPECT_EQ(text, std::to_string(kernel::HandleOf(model.get())));
    EXPECT_NE(text, "0");

    // The handle's text is enough to find the same element again from another object, as long as
    // that element is alive.
    target->SetPropertyStringByName("Link", text);
    EXPECT_EQ(target->link, model.get());
    // Storing a reference does not make the holder an owner of the element.
    EXPECT_EQ(model->GetOwnersCount(), 0);
    for (const char* none : {"0", "", " "})
    {
        // Set again for each text, so that the null below comes from this write and not from the
        // previous one.
        target->link = model.get();
        target->SetPropertyStringByName("Link", none);
        EXPECT_EQ(target->link, nullptr) << '"' << none << '"';
    }
    target->SetPropertyLongIntByName("Link", kernel::HandleOf(model.get()));
    EXPECT_EQ(target->link, model.get());
    EXPECT_EQ(GetObjectPropByName(target.get(), "link"), model.get());
    // Title is no reference, so the answer is null although the property exists.
    EXPECT_EQ(GetObjectPropByName(target.get(), "Title"), nullptr);
}

TEST(PropertyByName, StaleAndWrongClassHandlesAreRefused)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    auto kept = MakeElement<TEntity>();
    probe->link = kept.get();

    TEntity* freed = NewElement<TEntity>();
    // The handle must be taken while the element is alive; after the Free below the pointer may
    // not be used.
    const std::string stale = std::to_string(kernel::HandleOf(freed));
    kernel::Free(freed);
    // Whatever is built next, possibly at the same address, does not answer to the old handle.
    std::vector<kernel::ElementPtr<TEntity>> successors;
    for (int i = 0; i < 20; ++i)
    {
        successors.push_back(MakeElement<TEntity>());
        // The result is not needed. The call asks for a handle for each successor, so that a
        // number given out twice would let the stale text find one of them.
        kernel::HandleOf(successors.back().get());
    }
    auto leaf = MakeElement<TElement>();
    // This handle belongs to a living element, but a plain TElement is not the TEntity that Link
    // holds, so finding the element is not enough.
    const std::string wrongClass = std::to_string(kernel::HandleOf(leaf.get()));

    for (const std::string& text : {stale, wrongClass})
    {
        SCOPED_TRACE(text);
        notifier->Clear();
        probe->SetPropertyStringByName("Link", text);
        EXPECT_EQ(probe->link, kept.get());
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{Refusal("Link", text)});
    }
    // Setting by pointer checks the class as well, and tells the caller by its result.
    EXPECT_FALSE(SetObjectPropByName(probe.get(), "Link", leaf.get()));
    EXPECT_EQ(probe->link, kept.get());
}

TEST(PropertyByName, InheritedPropertiesComeFirstAndRedeclarationKeepsThePlace)
{
    auto probe = MakeElement<TPropertyProbe>();
    const std::vector<std::string> expected = {
        "ID",          "Name",          "OwnersCount",     "Size",       "WholeSize",     "_ClassName",
        "NextElement", "ElementToFree", "ElementToRemove", "AddAllFrom", "AddAllFromRev", "WholeCount",
        "Count",       "LastIndex",     "Number",          "Letter",     "Colour",        "Flag",
        "Members",     "Ratio",         "Title",           "Link",       "Secret",        "Twice",
        "Broken",      "BrokenText"};
    EXPECT_EQ(PropertyNames(probe.get()), expected);
    // Indices start at 0 and the two base classes publish 6 + 8 = 14 properties, so the probe's
    // first own property has index 14. Adding one to a base class moves this number.
    EXPECT_EQ(GetPropIndex(probe.get(), "number"), 14);
    EXPECT_EQ(probe->GetLastPropertyIndex(), static_cast<int>(expected.size()) - 1);

    auto child = MakeElement<TPropertyProbeChild>();
    const kernel::PropertyList& list = kernel::PropertiesOf(TPropertyProbeChild::StaticClass());
    // The child declares Number again and adds "Čas", but the list grows by one only: the new
    // Number takes the place of the old one at index 14, and "Čas" goes to the end.
    EXPECT_EQ(list.Count(), static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(GetPropName(child.get(), list.Count() - 1), "Čas");
    EXPECT_EQ(GetPropIndex(child.get(), "Number"), 14);
    // The entry at the old place is the child's own, as its default of 7 shows.
    EXPECT_TRUE(list.At(14)->hasDefault);
    EXPECT_EQ(list.At(14)->defaultValue, 7);
}

TEST(PropertyByName, ClassRecordsTellWhoReadsByNameItself)
{
    const struct
    {
        const kernel::ElementClass& cls;
        bool readsByNameItself;
    } cases[] = {
        {TElement::StaticClass(), false},       {TOwnerEntity::StaticClass(), false},
        {TPropertyProbe::StaticClass(), false}, {TWritesText::StaticClass(), false},
        {TAnswersHas::StaticClass(), true},     {TAnswersText::StaticClass(), true},
        {TAnswersInteger::StaticClass(), true}, {TAnswersBoolean::StaticClass(), true},
        {TAnswersTextChild::StaticClass(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cls.readsByNameItself, c.readsByNameItself) << c.cls.name;
}

TEST(PropertyByName, KernelClassesPublishTheirLists)
{
    struct Row
    {
        TElement* element;
        std::vector<std::string> own;
    };
    auto message = MakeElement<TMevraTextMessage>();
    auto strings = MakeElement<TStringEntity>();
    auto quick = MakeElement<TQuickEntity>();
    // The expected lists are built up like the classes: the entity list extends the element list,
    // and the string and quick entities extend the entity list. The message extends the element
    // list directly, so it has none of the entity properties.
    const std::vector<std::string> element = {"ID", "Name", "OwnersCount", "Size", "WholeSize", "_ClassName"};
    std::vector<std::string> entity = element;
    for (const char* name : {"NextElement", "ElementToFree", "ElementToRemove", "AddAllFrom", "AddAllFromRev",
                             "WholeCount", "Count", "LastIndex"})
        entity.push_back(name);
    std::vector<std::string> textMessage = element;
    for (const char* name : {"Message", "Sender", "Receiver", "Data", "KillData", "Time", "PostIt", "SendIt", "Text"})
        textMessage.push_back(name);
    std::vector<std::string> stringEntity = entity;
    stringEntity.push_back("Value");
    std::vector<std::string> quickEntity = entity;
    quickEntity.push_back("ClearIt");

    EXPECT_EQ(PropertyNames(message.get()), textMessage);
    EXPECT_EQ(PropertyNames(strings.get()), stringEntity);
    EXPECT_EQ(PropertyNames(quick.get()), quickEntity);

    // Written in lower case, while the lists above hold "Name" and "Value". The getters then show
    // that the by-name writes reached the element's real name and value.
    strings->SetPropertyStringByName("name", "Porost");
    strings->SetPropertyStringByName("value", "12a");
    EXPECT_EQ(strings->GetName(), "Porost");
    EXPECT_EQ(strings->GetValue(), "12a");
    EXPECT_EQ(strings->GetPropertyStringByName("_ClassName"), "TStringEntity");
    EXPECT_EQ(strings->GetPropertyStringByName("ID"), "-1");
    EXPECT_EQ(GetPropType(strings.get(), GetPropIndex(strings.get(), "NextElement")), kernel::tkClass);
    EXPECT_EQ(message->GetPropertyStringByName("KillData"), "False");
    EXPECT_EQ(GetPropType(message.get(), GetPropIndex(message.get(), "Time")), kernel::tkFloat);
}

TEST(PropertyByName, EntityCommandsTakeHandles)
{
    // Declared before the entity, so it is destroyed after it; the child holds a pointer to this
    // log.
    probes::DeathLog log;
    auto entity = MakeElement<TEntity>();
    auto* child = probes::Named<TProbeElement>("child", &log);
    // Writing this property is a command: it adds the element with the given handle to the entity
    // instead of storing a reference.
    entity->SetPropertyLongIntByName("NextElement", kernel::HandleOf(child));
    ASSERT_EQ(entity->ElementsCount(), 1);
    EXPECT_EQ(entity->GetPropertyLongIntByName("Count"), 1);
    // The last index is the count less one, so 0 for a single child.
    EXPECT_EQ(entity->GetPropertyLongIntByName("LastIndex"), 0);

    // Frees the child and takes it off the list in one step; from here on child points to an
    // element that is gone.
    entity->SetPropertyStringByName("ElementToFree", std::to_string(kernel::HandleOf(child)));
    EXPECT_TRUE(log.Died(child));
    EXPECT_EQ(entity->ElementsCount(), 0);

    auto quick = MakeElement<TQuickEntity>();
    auto listed = MakeElement<TElement>();
    quick->AddElement(listed.get());
    // Writing "True" is what triggers the clearing; the property acts on the list.
    quick->SetPropertyStringByName("ClearIt", "True");
    EXPECT_EQ(quick->ElementsCount(), 0);
}
