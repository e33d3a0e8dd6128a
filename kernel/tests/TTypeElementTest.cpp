/*
 * Exercises the typed value elements (boolean, char, byte, float, string, integer, path, pointer)
 * through their common TTypeElement interface. The broad tests are tables: a row holds a maker and
 * the expected results, and the loop builds a fresh element, applies the row's write if it has
 * one, and reads it back. Later tests cover name=value text, number scanning, copying, published
 * properties, creation by class name and references held as handles. Text conversion depends on
 * the global kernel::DecimalSeparator, so tests that rely on a certain separator set it through a
 * scoped guard.
 */
#include "kernel/TTypeElement.h"
#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TPointerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Swaps the process-wide separator for the life of the object. Restoring it in the destructor
// means that a test left early, by a fatal assertion or an exception, does not change how later
// tests read and write numbers.
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator) : m_previous(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    ~ScopedDecimalSeparator() { kernel::DecimalSeparator = m_previous; }

private:
    char m_previous;
};

using Maker = std::function<TTypeElement*()>;

Maker Boolean(bool v)
{
    return [v] { return NewElement<TBooleanElement>(v); };
}
Maker Char(char32_t v)
{
    return [v] { return NewElement<TCharElement>(v); };
}
Maker Byte(std::uint8_t v)
{
    return [v] { return NewElement<TByteElement>(v); };
}
Maker Float(double v)
{
    return [v] { return NewElement<TFloatElement>(v); };
}
Maker String(std::string v)
{
    // A single argument is the value and leaves the element unnamed; the two-argument form used
    // further down takes the name first.
    return [v] { return NewElement<TStringElement>(v); };
}
Maker Integer(std::int32_t v)
{
    return [v] { return NewElement<TIntegerElement>(v); };
}
Maker Base()
{
    return [] { return NewElement<TTypeElement>(); };
}

// A null list gives an empty vector, so a missing list shows up as a failed comparison and not as
// a crash.
std::vector<std::int32_t> Values(const TIntegerListElement* list)
{
    std::vector<std::int32_t> values;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        values.push_back(list->GetInteger(i));
    return values;
}

} // namespace

// Reads each element as all the other kinds. A conversion with no meaning or out of range gives
// that kind's zero value and not an error: integer 300 reads as byte 0, not as its low bits 44,
// and float 3e9 reads as integer 0.
TEST(TTypeElement, ReadingEveryKindFromEveryClass)
{
    struct Row
    {
        const char* name;
        Maker make;
        int asByte;
        std::int32_t asInteger;
        char32_t asChar;
        std::string asString;
        double asFloat;
        bool asBoolean;
    };
    // Strings follow separate rules per kind. "$1F" is 31 as an integer but 0.0 as a float, and so
    // false as a boolean. "2,5" and "2.5" are both 2.5 as a float yet 0 as an integer, since the
    // integer reading takes no fraction. A string is true for a nonzero number, for "true" and for
    // "ano" in any case. Chars go through the Windows-1250 code page, which puts Ř at 0xD8.
    const Row rows[] = {
        {"base_is_empty", Base(), 0, 0, U'\0', "", 0.0, false},
        {"boolean_true", Boolean(true), 1, 0, U'\0', "true", 0.0, true},
        {"boolean_false", Boolean(false), 0, 0, U'\0', "false", 0.0, false},
        {"char_czech", Char(U'Ř'), 0xD8, 0xD8, U'Ř', "Ř", 0.0, false},
        {"char_zero_reads_empty", Char(U'\0'), 0, 0, U'\0', "", 0.0, false},
        {"byte", Byte(65), 65, 65, U'A', "65", 65.0, true},
        {"byte_zero", Byte(0), 0, 0, U'\0', "0", 0.0, false},
        {"float_truncates", Float(-2.75), 0, -2, U'\0', "-2.75000000000000E+0000", -2.75, false},
        {"float_beyond_int32_reads_0", Float(3e9), 0, 0, U'\0', " 3.00000000000000E+0009", 3e9, false},
        {"string_number", String("42"), 0, 42, U'\0', "42", 42.0, true},
        {"string_hex", String("$1F"), 0, 31, U'\0', "$1F", 0.0, false},
        {"string_ano", String("AnO"), 0, 0, U'\0', "AnO", 0.0, true},
        {"string_real_comma", String("2,5"), 0, 0, U'\0', "2,5", 2.5, true},
        {"string_real_point", String("2.5"), 0, 0, U'\0', "2.5", 2.5, true},
        {"string_zero_is_false", String("0"), 0, 0, U'\0', "0", 0.0, false},
        {"string_no_is_false", String("no"), 0, 0, U'\0', "no", 0.0, false},
        {"string_true", String("true"), 0, 0, U'\0', "true", 0.0, true},
        {"integer_negative", Integer(-7), 0, -7, U'\0', "-7", -7.0, true},
        {"integer_byte_range", Integer(200), 200, 200, U'\0', "200", 200.0, true},
        {"integer_beyond_byte_reads_0", Integer(300), 0, 300, U'\0', "300", 300.0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        kernel::ElementPtr<TTypeElement> e(row.make());
        EXPECT_EQ(e->GetAsByte(), row.asByte);
        EXPECT_EQ(e->GetAsInteger(), row.asInteger);
        EXPECT_EQ(e->GetAsChar(), row.asChar);
        EXPECT_EQ(e->GetAsString(), row.asString);
        EXPECT_DOUBLE_EQ(e->GetAsFloat(), row.asFloat);
        EXPECT_EQ(e->GetAsBoolean(), row.asBoolean);
        // Applies to the integer rows as well, although an integer element reads its value as an
        // element handle: -7, 200 and 300 must not match a live element.
        EXPECT_EQ(e->GetAsPointer(), nullptr);
    }
}

// Writes one kind into an element of another and checks the outcome through GetAsString alone. A
// write that cannot be converted usually leaves the old value, which is why the rows for ignored
// writes start from a value that differs from the one written. The float element is the exception:
// bad text sets it to 0.
TEST(TTypeElement, WritingEveryKindIntoEveryClass)
{
    struct Row
    {
        const char* name;
        Maker make;
        std::function<void(TTypeElement&)> write;
        std::string asString; // read back afterwards
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The byte rows show three range rules. An integer outside 0..255 is refused, so 300 leaves
    // 10. Text is parsed and then cut to its low 8 bits, so "300" gives 300 - 256 = 44 and "-1"
    // gives 255. A float is truncated before the range check, so -0.5 gives 0 and 255.9 gives 255,
    // while 256.0 and NaN are refused.
    const Row rows[] = {
        {"base_ignores_all", Base(),
         [](TTypeElement& e) {
             e.SetAsString("x");
             e.SetAsInteger(1);
             e.SetAsBoolean(true);
         },
         ""},
        {"boolean_by_byte", Boolean(false), [](TTypeElement& e) { e.SetAsByte(7); }, "true"},
        {"boolean_by_byte_zero", Boolean(true), [](TTypeElement& e) { e.SetAsByte(0); }, "false"},
        {"boolean_text_any_case", Boolean(false), [](TTypeElement& e) { e.SetAsString("tRuE"); }, "true"},
        {"boolean_text_false", Boolean(true), [](TTypeElement& e) { e.SetAsString("FALSE"); }, "false"},
        {"boolean_text_other_ignored", Boolean(true), [](TTypeElement& e) { e.SetAsString("ano"); }, "true"},
        {"boolean_integer_ignored", Boolean(false), [](TTypeElement& e) { e.SetAsInteger(1); }, "false"},
        {"char_by_char", Char(U'x'), [](TTypeElement& e) { e.SetAsChar(U'Ž'); }, "Ž"},
        {"char_outside_code_page_ignored", Char(U'x'), [](TTypeElement& e) { e.SetAsChar(U'中'); }, "x"},
        {"char_by_byte", Char(U'x'), [](TTypeElement& e) { e.SetAsByte(0x8A); }, "Š"},
        {"char_by_text_first", Char(U'x'), [](TTypeElement& e) { e.SetAsString("Řeka"); }, "Ř"},
        {"char_by_empty_text_ignored", Char(U'x'), [](TTypeElement& e) { e.SetAsString(""); }, "x"},
        {"char_by_integer", Char(U'x'), [](TTypeElement& e) { e.SetAsInteger(65); }, "A"},
        {"char_by_integer_0_ignored", Char(U'x'), [](TTypeElement& e) { e.SetAsInteger(0); }, "x"},
        {"char_by_integer_256_ignored", Char(U'x'), [](TTypeElement& e) { e.SetAsInteger(256); }, "x"},
        {"char_by_float_ignored", Char(U'x'), [](TTypeElement& e) { e.SetAsFloat(65); }, "x"},
        {"byte_by_integer_300_ignored", Byte(10), [](TTypeElement& e) { e.SetAsInteger(300); }, "10"},
        {"byte_by_integer_negative_ignored", Byte(10), [](TTypeElement& e) { e.SetAsInteger(-1); }, "10"},
        {"byte_by_integer_255", Byte(10), [](TTypeElement& e) { e.SetAsInteger(255); }, "255"},
        {"byte_by_text_low_bits", Byte(10), [](TTypeElement& e) { e.SetAsString("300"); }, "44"},
        {"byte_by_text_negative", Byte(10), [](TTypeElement& e) { e.SetAsString("-1"); }, "255"},
        {"byte_by_text_hex", Byte(10), [](TTypeElement& e) { e.SetAsString("$FF"); }, "255"},
        {"byte_by_bad_text_ignored", Byte(10), [](TTypeElement& e) { e.SetAsString("abc"); }, "10"},
        {"byte_by_float_toward_zero", Byte(10), [](TTypeElement& e) { e.SetAsFloat(-0.5); }, "0"},
        {"byte_by_float_truncated", Byte(10), [](TTypeElement& e) { e.SetAsFloat(255.9); }, "255"},
        {"byte_by_float_256_ignored", Byte(10), [](TTypeElement& e) { e.SetAsFloat(256.0); }, "10"},
        {"byte_by_nan_ignored", Byte(10), [nan](TTypeElement& e) { e.SetAsFloat(nan); }, "10"},
        {"byte_by_boolean", Byte(10), [](TTypeElement& e) { e.SetAsBoolean(true); }, "1"},
        {"byte_by_char", Byte(10), [](TTypeElement& e) { e.SetAsChar(U'Š'); }, "138"},
        {"float_by_comma_text", Float(0), [](TTypeElement& e) { e.SetAsString("1,5"); }, " 1.50000000000000E+0000"},
        {"float_by_point_text", Float(0), [](TTypeElement& e) { e.SetAsString("1.5"); }, " 1.50000000000000E+0000"},
        {"float_by_bad_text_is_0", Float(7), [](TTypeElement& e) { e.SetAsString("abc"); }, " 0.00000000000000E+0000"},
        {"float_by_integer", Float(0), [](TTypeElement& e) { e.SetAsInteger(-3); }, "-3.00000000000000E+0000"},
        {"float_large_exponent", Float(0), [](TTypeElement& e) { e.SetAsFloat(1e300); }, " 1.00000000000000E+0300"},
        {"float_small_exponent", Float(0), [](TTypeElement& e) { e.SetAsFloat(-1.25e-5); }, "-1.25000000000000E-0005"},
        {"float_boolean_ignored", Float(2), [](TTypeElement& e) { e.SetAsBoolean(true); }, " 2.00000000000000E+0000"},
        {"string_by_integer", String("x"), [](TTypeElement& e) { e.SetAsInteger(-12); }, "-12"},
        {"string_by_boolean", String("x"), [](TTypeElement& e) { e.SetAsBoolean(true); }, "TRUE"},
        {"string_by_float", String("x"), [](TTypeElement& e) { e.SetAsFloat(1.5); }, "1,5"},
        {"string_by_byte_ignored", String("x"), [](TTypeElement& e) { e.SetAsByte(5); }, "x"},
        {"integer_by_bad_text_ignored", Integer(5), [](TTypeElement& e) { e.SetAsString("abc"); }, "5"},
        {"integer_by_text", Integer(5), [](TTypeElement& e) { e.SetAsString(" -12"); }, "-12"},
        {"integer_by_hex_text", Integer(5), [](TTypeElement& e) { e.SetAsString("$10"); }, "16"},
        {"integer_by_too_big_text_ignored", Integer(5), [](TTypeElement& e) { e.SetAsString("99999999999"); }, "5"},
        {"integer_by_float_truncated", Integer(5), [](TTypeElement& e) { e.SetAsFloat(-2.9); }, "-2"},
        {"integer_by_float_out_of_range_ignored", Integer(5), [](TTypeElement& e) { e.SetAsFloat(3e9); }, "5"},
        {"integer_by_boolean", Integer(5), [](TTypeElement& e) { e.SetAsBoolean(false); }, "0"},
        {"integer_by_byte", Integer(5), [](TTypeElement& e) { e.SetAsByte(200); }, "200"},
        {"integer_by_char_ignored", Integer(5), [](TTypeElement& e) { e.SetAsChar(U'A'); }, "5"},
    };
    // Needed by string_by_float, which expects "1,5". The float element's own text keeps the point
    // even under this setting, and both "1,5" and "1.5" are accepted as input.
    ScopedDecimalSeparator comma(',');
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        kernel::ElementPtr<TTypeElement> e(row.make());
        row.write(*e);
        EXPECT_EQ(e->GetAsString(), row.asString);
    }
}

// Checks the type code against its two text forms: the lower-case word, and the enumerator's name
// as published under "Typ". The base class has an empty word, and a path element reports itself as
// a string, so the type code alone does not identify the class.
TEST(TTypeElement, TypesAndTheirNames)
{
    struct Row
    {
        Maker make;
        TType type;
        const char* typeName;
        const char* typId;
    };
    const Row rows[] = {
        {Base(), TType::_Other, "", "_Other"},
        {Boolean(false), TType::_Boolean, "boolean", "_Boolean"},
        {Char(U'a'), TType::_Char, "char", "_Char"},
        {Byte(1), TType::_Byte, "byte", "_Byte"},
        {Float(1), TType::_Float, "float", "_Float"},
        {String(""), TType::_String, "string", "_String"},
        {Integer(1), TType::_Integer, "integer", "_Integer"},
        {[] { return NewElement<TPointerElement>(); }, TType::_Pointer, "pointer", "_Pointer"},
        {[] { return NewElement<TPathElement>(); }, TType::_String, "string", "_String"},
    };
    for (const Row& row : rows)
    {
        kernel::ElementPtr<TTypeElement> e(row.make());
        // The trace text comes from the element, so the element has to exist first.
        SCOPED_TRACE(e->ClassName());
        EXPECT_EQ(e->GetType(), row.type);
        EXPECT_EQ(e->GetTypeAsString(), row.typeName);
        EXPECT_EQ(e->GetPropertyStringByName("Typ"), row.typId);
        EXPECT_EQ(e->GetPropertyStringByName("TypeAsString"), row.typeName);
    }
}

TEST(TFloatElement, TextReadsBackWithEitherSeparator)
{
    for (char separator : {',', '.'})
    {
        SCOPED_TRACE(separator);
        ScopedDecimalSeparator scoped(separator);
        for (const char* written : {"1,5", "1.5"})
        {
            auto e = MakeElement<TFloatElement>();
            e->SetAsString(written);
            // Exact equality is fine here because 1.5 has an exact binary form.
            EXPECT_EQ(e->GetValue(), 1.5);
        }
        for (double value : {1.5, -0.1, 123456.789012345, 6.02214076e23, 0.0})
        {
            auto e = MakeElement<TFloatElement>(value);
            const std::string text = e->GetAsString();
            // The width is fixed: a sign or blank, one digit, the point, 14 decimals, "E", the
            // exponent's sign and four exponent digits, so 1 + 1 + 1 + 14 + 1 + 1 + 4 = 23.
            EXPECT_EQ(text.size(), 23u) << text;
            auto back = MakeElement<TFloatElement>();
            back->SetAsString(text);
            // The text carries 15 significant digits, so the tolerance is relative to the value.
            // Rounding in the 14th decimal costs at most 5e-15 of the value, which is inside
            // 1e-14. For 0.0 the tolerance is 0 and the result must be exact.
            EXPECT_NEAR(back->GetValue(), value, std::fabs(value) * 1e-14) << text;
        }
    }
}

// Only the first "=" separates, so "a=b=c" gives the value "b=c", and outer blanks are trimmed
// from both parts. When one part is missing the cases differ: "key=" puts "key" into the value and
// keeps the old name, whereas "=x" is dropped whole.
TEST(TStringElement, NameIsValueSplitsAtTheFirstEqualsSign)
{
    struct Row
    {
        const char* name;
        std::string text;
        std::string expectedName; // the element starts named "old" with the value "v"
        std::string expectedValue;
    };
    const Row rows[] = {
        {"both_parts", "a=b", "a", "b"},
        {"blanks_trimmed_inner_kept", "  b =  x y  ", "b", "x y"},
        {"repeated_equals", "a=b=c", "a", "b=c"},
        {"no_value_becomes_value", "key=", "old", "key"},
        {"no_equals_becomes_value", "plain", "old", "plain"},
        {"empty_name_changes_nothing", "=x", "old", "v"},
        {"empty_text_changes_nothing", "", "old", "v"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto e = MakeElement<TStringElement>("old", "v");
        e->SetNameIsValue(row.text);
        EXPECT_EQ(e->GetName(), row.expectedName);
        EXPECT_EQ(e->GetValue(), row.expectedValue);
    }

    // The kNameIsValue tag makes the constructor parse its text as name=value. By the same rule as
    // the "key=" row, "key" becomes the value and no name is set.
    auto unnamed = MakeElement<TStringElement>(kernel::kNameIsValue, "key=");
    EXPECT_EQ(unnamed->GetNameIsValue(), "=key") << "an unnamed item shows an empty name, not its class";
    auto named = MakeElement<TStringElement>(kernel::kNameIsValue, "Delka = 12,5");
    // Blanks around the sign were trimmed on parsing, so they do not come back in the joined text.
    EXPECT_EQ(named->GetPropertyStringByName("NameIsValue"), "Delka=12,5");
}

// These readings report success through a reference argument and return 0 on failure, which lets a
// caller tell a real 0 from bad text. "$ff" is valid only as an integer; 2147483648 is one above
// the int32 maximum and so valid only as a double. A thousands separator, as in "1.000,5", fails
// both.
TEST(TStringElement, CheckedNumberReadings)
{
    struct Row
    {
        std::string text;
        bool intOk;
        std::int32_t intValue;
        bool doubleOk;
        double doubleValue;
    };
    const Row rows[] = {
        {"12", true, 12, true, 12},      {" -12 ", true, -12, true, -12},
        {"$ff", true, 255, false, 0},    {"1,5", false, 0, true, 1.5},
        {"1.5", false, 0, true, 1.5},    {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},        {"2147483648", false, 0, true, 2147483648.0},
        {"1.000,5", false, 0, false, 0},
    };
    ScopedDecimalSeparator comma(',');
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        auto e = MakeElement<TStringElement>(row.text);
        // Starts as the opposite of the expected flag, so a reading that forgets to set it fails
        // the check.
        bool ok = !row.intOk;
        EXPECT_EQ(e->GetLongInt(ok), row.intValue);
        EXPECT_EQ(ok, row.intOk);
        ok = !row.doubleOk;
        EXPECT_DOUBLE_EQ(e->GetDouble(ok), row.doubleValue);
        EXPECT_EQ(ok, row.doubleOk);
        // The boolean reading reports success for every row, including "" and "abc": text that is
        // not true counts as false, not as an error.
        ok = false;
        e->GetBoolean(ok);
        EXPECT_TRUE(ok);
    }
}

// The scan skips other characters between numbers. A sign directly before a digit belongs to that
// number even when it follows another digit, so "5-3" gives 5 and -3, not a subtraction.
TEST(TStringElement, CreateIntegerListReadsEveryNumber)
{
    struct Row
    {
        std::string text;
        std::vector<std::int32_t> values; // empty: no list
    };
    const Row rows[] = {
        {"1, 2;3", {1, 2, 3}}, {"5-3", {5, -3}}, {"x=+7 y=-8", {7, -8}}, {"abc", {}}, {"", {}}, {"-", {}},
        {"12 - 4", {12}}, // a lone sign ends the scan
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        auto e = MakeElement<TStringElement>(row.text);
        kernel::ElementPtr<TIntegerListElement> list(e->CreateIntegerList());
        // An empty expectation stands for a null result: text without numbers yields no list
        // object at all, so callers have to check the pointer before using it.
        if (row.values.empty())
            EXPECT_EQ(list, nullptr);
        else
            EXPECT_EQ(Values(list.get()), row.values);
    }
    // The numbers come from the second argument.
    kernel::ElementPtr<TIntegerListElement> fromString(CreateIntegerListElementFromString("unused", "4 5"));
    EXPECT_EQ(Values(fromString.get()), (std::vector<std::int32_t>{4, 5}));
}

// Each original is given an owner first, so that a copy which wrongly took over the owner links
// would show a count of 1 instead of 0.
TEST(TTypeElement, SelfCopyKeepsClassValueAndNameButNoOwners)
{
    auto owner = MakeElement<TOwnerEntity>();
    // Raw pointers, because they are handed to the owner in the loop; the test does not free them
    // itself.
    std::vector<TTypeElement*> originals = {
        NewElement<TBooleanElement>("b", true),
        NewElement<TCharElement>("c", U'ž'),
        NewElement<TByteElement>("y", 200),
        NewElement<TFloatElement>("f", 2.5),
        NewElement<TStringElement>("s", "text"),
        NewElement<TIntegerElement>("i", -9),
        NewElement<TPathElement>(),
        NewElement<TTypeElement>(),
    };
    // The cast relies on the path element being the seventh entry; reordering the list above would
    // make it invalid.
    static_cast<TPathElement*>(originals[6])->SetValue("/data/x.mev");
    for (TTypeElement* original : originals)
    {
        owner->AddElement(original);
        SCOPED_TRACE(original->ClassName());
        kernel::ElementPtr<TTypeElement> copy(original->SelfCopy());
        // Compares addresses, so the copy must share the very same class descriptor and not just
        // an equal name.
        EXPECT_EQ(&copy->ClassType(), &original->ClassType());
        EXPECT_EQ(copy->GetAsString(), original->GetAsString());
        // Uses the stored name because an unnamed element can present its class name instead, as
        // UpperName does.
        EXPECT_EQ(copy->GetStoredName(), original->GetStoredName());
        EXPECT_EQ(copy->GetOwnersCount(), 0);
        EXPECT_EQ(original->GetOwnersCount(), 1);
    }
}

// The As... properties and Text are views of one value: writing through any of them here changes
// what Value reads. The stored set must leave them out, otherwise the same value would be kept
// several times over.
TEST(TTypeElement, PublishedViewsWorkByNameAndOnlyValueIsStored)
{
    auto e = MakeElement<TIntegerElement>("pocet", 5);
    e->SetPropertyStringByName("AsString", "12");
    EXPECT_EQ(e->GetValue(), 12);
    // The cut happens in the property's text conversion: 300 - 256 = 44.
    e->SetPropertyStringByName("AsByte", "300"); // a byte property keeps the low 8 bits
    EXPECT_EQ(e->GetValue(), 44);
    e->SetPropertyStringByName("Text", "-3");
    EXPECT_EQ(e->GetPropertyStringByName("Value"), "-3");
    // Property text spells booleans "True", unlike the boolean element's own "true" and the "TRUE"
    // written into a string element. Any nonzero integer counts as true, here -3.
    EXPECT_EQ(e->GetPropertyStringByName("AsBoolean"), "True");
    EXPECT_EQ(e->GetPropertyStringByName("UpperName"), "POCET");

    auto unnamed = MakeElement<TStringElement>("x");
    // With no name set, the class name is used in its place.
    EXPECT_EQ(unnamed->GetPropertyStringByName("UpperName"), "TSTRINGELEMENT");
    auto czech = MakeElement<TStringElement>("čáp", "x");
    EXPECT_EQ(czech->GetUpperName(), "čáP") << "only ASCII letters are upper-cased";

    for (TElement* element : std::vector<TElement*>{e.get(), czech.get()})
    {
        std::vector<std::string> stored;
        for (const kernel::PropInfo* info : kernel::PropertiesOf(element->ClassType()).All())
            if (kernel::IsStoredProp(*element, *info))
                stored.push_back(info->name);
        // The comparison covers order as well as content, so Name has to be listed before Value.
        EXPECT_EQ(stored, (std::vector<std::string>{"Name", "Value"})) << element->ClassName();
    }
}

TEST(TTypeElement, ClassesAreCreatedByName)
{
    Kernel_Initialize();
    // Names are accepted with or without the leading T, as "BooleanElement" and "StringElement"
    // show.
    for (const char* name : {"TTypeElement", "BooleanElement", "TCharElement", "TByteElement", "TFloatElement",
                             "StringElement", "TIntegerElement", "TPointerElement", "TPathElement",
                             "TIntegerListElement", "TStringListElement", "TPropertyList"})
    {
        SCOPED_TRACE(name);
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        // Fatal on purpose, since the next check dereferences the pointer.
        ASSERT_NE(created, nullptr);
        // A newly created element has the ID -1.
        EXPECT_EQ(created->GetID(), -1);
    }
}

// The pointer element keeps a handle that is looked up on each reading, so it can outlive its
// target. The integer and text forms are that handle in decimal, and 0 means no element.
TEST(TPointerElement, HoldsACheckedReferenceNeverAnAddress)
{
    auto pointer = MakeElement<TPointerElement>();
    // Held raw because the test frees it by hand partway through; an owning pointer would free it
    // a second time.
    TElement* target = NewElement<TStringElement>("target", "x");
    pointer->SetElement(target);
    // Saved while the target is alive, because the stale-handle check needs the number after the
    // element is gone.
    const std::int32_t handle = kernel::HandleOf(target);
    EXPECT_EQ(pointer->GetAsPointer(), target);
    EXPECT_EQ(pointer->GetAsInteger(), handle);
    EXPECT_EQ(pointer->GetAsString(), std::to_string(handle));
    EXPECT_EQ(pointer->GetPropertyStringByName("_Element"), std::to_string(handle));

    // Cleared first, so that the next check can only pass if the text was resolved back to the
    // element.
    pointer->SetAsPointer(nullptr);
    pointer->SetAsString(std::to_string(handle));
    EXPECT_EQ(pointer->GetElement(), target);

    kernel::Free(target);
    EXPECT_EQ(pointer->GetElement(), nullptr) << "a freed element reads as none";
    EXPECT_EQ(pointer->GetAsInteger(), 0);

    pointer->SetAsString(std::to_string(handle));
    EXPECT_EQ(pointer->GetElement(), nullptr) << "a stale handle is refused";
    pointer->SetAsString("abc");
    EXPECT_EQ(pointer->GetElement(), nullptr);
}

TEST(TPointerElement, ReferenceDoesNotOwnAndTravelsByHandle)
{
    auto target = MakeElement<TStringElement>("t", "x");
    auto pointer = MakeElement<TPointerElement>("p", target.get());
    // Pointing at an element does not register an owner, so the target's lifetime stays with
    // whoever holds it.
    EXPECT_EQ(target->GetOwnersCount(), 0);
    pointer->SetPropertyStringByName("aClassName", "TStringElement");
    EXPECT_EQ(pointer->GetAClassName(), "TStringElement");

    auto other = MakeElement<TPointerElement>();
    // The property's text is the handle, so a reference can be passed between elements as a plain
    // string while the target lives.
    other->SetPropertyStringByName("_Element", pointer->GetPropertyStringByName("_Element"));
    EXPECT_EQ(other->GetElement(), target.get());

    // The copy refers to the same target instead of duplicating it, and keeps the class name too.
    kernel::ElementPtr<TTypeElement> copy(pointer->SelfCopy());
    EXPECT_EQ(copy->GetAsPointer(), target.get());
    EXPECT_EQ(copy->GetPropertyStringByName("aClassName"), "TStringElement");
}

// Storing a pointer in an integer element writes the target's handle as its value, and reading it
// back looks that number up. A value that is no live handle, such as -5, gives null, so ordinary
// numbers are never turned into addresses.
TEST(TIntegerElement, AsPointerIsACheckedHandle)
{
    auto target = MakeElement<TStringElement>("x");
    auto number = MakeElement<TIntegerElement>();
    number->SetAsPointer(target.get());
    EXPECT_EQ(number->GetValue(), kernel::HandleOf(target.get()));
    EXPECT_EQ(number->GetAsPointer(), target.get());
    number->SetValue(-5);
    EXPECT_EQ(number->GetAsPointer(), nullptr);
}
