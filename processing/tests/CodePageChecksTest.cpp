/*
 * Runs two code page checks on one object at a time and compares the verdict, message, error code,
 * reported page and error elements with expected values. One check tests a block text that carries
 * its own code page, the other a named text property of a map object. A test builds its input with
 * BlockText or Object, configures a check through NewCheck and runs it through Passes. A check
 * keeps its message and flags between runs, so the table tests make a new one for each row, while
 * the others reuse one on purpose to watch that state.
 */
#include "processing/TCheckTextCodePage.h"

#include "CheckFixtures.h"

#include "dunel/TDunelTextElement.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

/// "Yellow horse": one letter or more of each kind, whose bytes satisfy exactly one detector in each code page.
constexpr const char* kCzech = "žluťoučký kůň";

// With withGeometry false the text argument is dropped, since the text lives in the geometry; the
// element then carries only its code page.
kernel::ElementPtr<TDunelTextElement> BlockText(TCodePage codePage, const std::string& text, bool withGeometry = true)
{
    auto element = kernel::MakeElement<TDunelTextElement>();
    element->SetCodePage(codePage);
    if (withGeometry)
    {
        auto* geometry = kernel::NewElement<TTextElement>();
        geometry->SetText(text);
        geometry->SetByDoubleRect({0, 0, 10, 2});
        element->SetGeometry(geometry);
    }
    return element;
}

// Expects a page, not the page of the data: 0 appears in messages as [IBM], 1 as [Kam] and 1250 as
// [1250]. Error elements are switched on because the tests count them.
template <class Check> kernel::ElementPtr<Check> NewCheck(std::int32_t codePage)
{
    auto check = kernel::MakeElement<Check>();
    check->SetName("Kódování");
    check->SetErrorCode(77);
    check->SetCodePage(codePage);
    check->SetCreateErrorElements(true);
    return check;
}

// Can be called repeatedly on one check, each call replacing the input. A pass means error code 0,
// so a failing check must have a nonzero ErrorCode, as NewCheck sets.
bool Passes(TCheckTool& check, TElement* input)
{
    check.SetInput(input);
    check.DoIt();
    return check.GetError() == 0;
}

} // namespace

TEST(TCheckTextCodePage, TestsTheBytesABlockHoldsAgainstTheExpectedCodePage)
{
    // Declared first so that the classes are registered before a check is made, and so that it is
    // destroyed after the checks and texts.
    CheckEnvironment environment;
    struct Row
    {
        const char* name;
        std::int32_t expected;
        bool realOnly;
        TCodePage own;
        const char* text;
        bool passes;
        const char* message;
        bool multiCp;
        std::int32_t errCodePage;
    };
    // MultiCp and ErrCodePage follow from the text's own page, not from the verdict. Expected 437
    // with own page 852 passes, yet sets MultiCp and reports 852. A text with cpNone leaves them
    // at false and 0 even when it fails. Ω has no place in Windows-1250, so no page is named after
    // "je".
    const Row rows[] = {
        {"plain_text_plain_page", 0, false, TCodePage::cpNone, "Lesni porost", true, "", false, 0},
        // A text without a code page is written in Windows-1250.
        {"czech_letter_plain_page", 0, false, TCodePage::cpNone, kCzech, false, "Má být [IBM] je [1250]", false, 0},
        {"czech_letter_plain_page_short", 0, true, TCodePage::cpNone, kCzech, false, "cp [1250]", false, 0},
        {"right_page", 852, false, TCodePage::cp852, kCzech, true, "", false, 0},
        {"wrong_page", 1250, false, TCodePage::cp852, kCzech, false, "Má být [1250] je [852]", true, 852},
        {"kamenicky_expected", 1, false, TCodePage::cpWin1250, kCzech, false, "Má být [Kam] je [1250]", true, 1250},
        {"kamenicky_right", 1, false, TCodePage::cpKamenicky, kCzech, true, "", false, 0},
        {"character_the_page_cannot_hold", 1250, false, TCodePage::cpWin1250, "Ωmega", false, "Má být [1250] je ",
         false, 0},
        {"unknown_expected_page_tests_nothing", 437, false, TCodePage::cp852, kCzech, true, "", true, 852},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto check = NewCheck<TCheckTextCodePage>(row.expected);
        check->SetRealCPOnly(row.realOnly);
        auto text = BlockText(row.own, row.text);
        EXPECT_EQ(Passes(*check, text.get()), row.passes);
        EXPECT_EQ(check->GetErrorMsg(), row.message);
        EXPECT_EQ(check->GetMultiCp(), row.multiCp);
        EXPECT_EQ(check->GetErrCodePage(), row.errCodePage);
        if (!row.passes)
        {
            EXPECT_EQ(check->GetError(), 77) << "the ErrorCode setting";
            const std::vector<TErrorGeometryElement*> errors = ErrorsIn(check->FindErrors());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0]->GetName(), row.message);
        }
    }
}

TEST(TCheckTextCodePage, KeepsTheLastMessageAndPassesWhatIsNoBlockText)
{
    CheckEnvironment environment;
    auto check = NewCheck<TCheckTextCodePage>(0);
    auto czech = BlockText(TCodePage::cpNone, kCzech);
    auto plain = BlockText(TCodePage::cpNone, "Lesni");
    EXPECT_FALSE(Passes(*check, czech.get()));
    EXPECT_TRUE(Passes(*check, plain.get()));
    // Read by property name here, unlike the getter used elsewhere, so the name "ErrorMsg" must
    // stay readable too.
    EXPECT_EQ(check->GetPropertyStringByName("ErrorMsg"), "Má být [IBM] je [1250]") << "kept after a pass";

    auto layer = Layer();
    // The Czech text would fail as a block text against page 0; as a property of a plain map
    // object it is not looked at.
    EXPECT_TRUE(Passes(*check, Object(Square(0, 0, 1), {{"Text", kCzech}}, layer.get())));
    EXPECT_TRUE(Passes(*check, nullptr));
}

TEST(TCheckTextCodePage, ObjectsWithoutGeometryCountOnlyWithIgnoreGeometry)
{
    CheckEnvironment environment;
    auto bare = BlockText(TCodePage::cp852, "", false);
    auto check = NewCheck<TCheckTextCodePage>(1250);
    EXPECT_TRUE(Passes(*check, bare.get()));
    EXPECT_FALSE(check->GetMultiCp()) << "passed over";
    // The same check and object run again, so the setting alone accounts for the change. The
    // object still passes, having no text, but its page 852 differs from the expected 1250 and
    // sets MultiCp.
    check->SetIgnoreGeometry(true);
    EXPECT_TRUE(Passes(*check, bare.get()));
    EXPECT_TRUE(check->GetMultiCp()) << "its code page was looked at";
    EXPECT_EQ(check->GetErrCodePage(), 852);
}

TEST(TCheckTextCodePage, AutoCodePageLearnsFromTheFirstTextAndMarksMixedLayers)
{
    CheckEnvironment environment;
    auto check = NewCheck<TCheckTextCodePage>(1250);
    // Set before AutoCodePage to show that switching the learning on clears the flag and replaces
    // the expected 1250 with -1.
    check->SetMultiCp(true);
    check->SetAutoCodePage(true);
    EXPECT_EQ(check->GetCodePage(), -1);
    EXPECT_FALSE(check->GetMultiCp());
    auto first = BlockText(TCodePage::cpWin1250, kCzech);
    auto second = BlockText(TCodePage::cpWin1250, kCzech);
    auto third = BlockText(TCodePage::cp852, kCzech);
    EXPECT_TRUE(Passes(*check, first.get()));
    EXPECT_TRUE(Passes(*check, second.get()));
    EXPECT_FALSE(check->GetMultiCp());
    EXPECT_TRUE(Passes(*check, third.get())) << "each text is tested against its own code page";
    // The learnt page does not stay at the first text's 1250: the 852 text replaces it, and that
    // difference sets MultiCp.
    EXPECT_EQ(check->GetCodePage(), 852);
    EXPECT_TRUE(check->GetMultiCp());

    // Switching the learning off keeps what was learnt (a copy of the check writes false after CodePage).
    check->SetAutoCodePage(false);
    EXPECT_EQ(check->GetCodePage(), 852);
}

TEST(TCheckGeometryElementCodePage, TestsATextPropertyAsWindows1250AndNamesTheFirstFittingPage)
{
    CheckEnvironment environment;
    auto layer = Layer();
    struct Row
    {
        const char* name;
        std::int32_t expected;
        bool realOnly;
        const char* property;
        const char* value;
        bool passes;
        const char* message;
        std::int32_t errCodePage;
    };
    // The message ends with the tested value, and ErrCodePage names the page found, 1250 for the
    // Czech text, or 0 when none fits. An empty value or an empty property name leaves nothing to
    // test and passes.
    const Row rows[] = {
        {"fits", 1250, false, "NAZEV", kCzech, true, "", 0},
        {"plain_expected", 0, false, "NAZEV", kCzech, false, "Má být [IBM] je [1250]: žluťoučký kůň", 1250},
        {"first_fitting_only", 0, true, "NAZEV", "Lesní", false, "cp [1250]: Lesní", 1250},
        {"nothing_fits", 0, false, "NAZEV", "Ωmega", false, "Má být [IBM] je : Ωmega", 0},
        {"empty_value", 0, false, "PRAZDNY", "", true, "", 0},
        {"no_property_name", 0, false, "", kCzech, true, "", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto check = NewCheck<TCheckGeometryElementCodePage>(row.expected);
        check->SetRealCPOnly(row.realOnly);
        check->SetPropertyName(row.property);
        // Each object has both properties, so PropertyName alone decides which value is tested.
        // The objects gather in the shared layer, but a check gets only its own row's object.
        TElement* object = Object(Square(0, 0, 1), {{"NAZEV", row.value}, {"PRAZDNY", ""}}, layer.get());
        EXPECT_EQ(Passes(*check, object), row.passes);
        EXPECT_EQ(check->GetErrorMsg(), row.message);
        EXPECT_EQ(check->GetErrCodePage(), row.errCodePage);
        EXPECT_FALSE(check->GetMultiCp());
        EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), row.passes ? 0u : 1u);
    }
}
