/*
 * Checks the condition compiler from text to answer: a text goes into a TCondCreator, DoIt turns
 * it into a TCondition, and that condition is evaluated against an element set as its object 0.
 * Most tests go through Compile, with Holds adding the evaluation and CompileError turning the
 * exception into its message, so a test states just a text and an outcome. The tests that drive
 * the compiler directly deal with blank texts, creation by name, repeated runs and who owns the
 * condition.
 */
#include "ConditionProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/TCondCreator.h"
#include "outside/zarvo/ZarvoPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

using kernel::ElementPtr;
using kernel::MakeElement;

namespace {

/// Compiles as callers do: a compiler per text, run, the condition taken, the compiler freed.
ElementPtr<TCondition> Compile(const std::string& text)
{
    auto creator = MakeElement<TCondCreator>();
    creator->SetCondition(text);
    creator->DoIt();
    // Taking the condition moves it out of the compiler, so it outlives the creator, which is
    // freed when this function returns. A blank text gives a null handle here.
    return ElementPtr<TCondition>(creator->TakeCondition());
}

// Compiles the text and evaluates it once against the element. A text that yields no condition
// raises logic_error, so a blank condition in a test shows up as a failure and not as a false
// answer.
bool Holds(const std::string& text, TElement& element)
{
    auto condition = Compile(text);
    if (!condition)
        throw std::logic_error("no condition for " + text);
    // The condition refers to this very element and makes no copy, so the element has to live
    // until Evaluate returns.
    condition->SetObject(0, &element);
    return condition->Evaluate();
}

/// The message of the compile error of `text`; empty when it compiles.
std::string CompileError(const std::string& text)
{
    try
    {
        // The compiled condition is dropped at once; only the exception matters. Exceptions other
        // than EConditionError pass through and fail the calling test.
        Compile(text);
    }
    catch (const EConditionError& error)
    {
        return error.what();
    }
    return {};
}

// The values are picked to tell rules apart: "012" equals 12 only as a number, the name carries an
// apostrophe, and 12.5 has a fraction. Other tests also rely on DRUH being 12, so a change here
// reaches beyond the table.
ElementPtr<TCondProbe> MakeProbe()
{
    auto probe = MakeElement<TCondProbe>();
    probe->SetName("O'Neil");
    probe->druh = 12;
    probe->typ = "A";
    probe->kod = "012";
    probe->nazev = "chata";
    probe->plocha = 12.5;
    probe->flag = true;
    probe->colour = cc_Green;
    return probe;
}

// One case of the comparison table: the label shown on failure, the condition text, and the answer
// expected from the probe.
struct Row
{
    const char* name;
    const char* condition;
    bool expected;
};

} // namespace

// The rows separate numeric from textual comparison. DRUH>9 is true as 12>9, though the text "12"
// would sort before "9". TYP=1 has a side that is no number, so it is unequal and TYP<>1 holds.
// "chata" sorts after "hrad" because Czech places ch after h. For precedence, DRUH=12 OR DRUH=1
// AND TYP='B' is true OR (false AND false), hence true; read strictly from left to right it would
// be false.
TEST(TCondCreator, ComparesValuesAsTheTableSays)
{
    // The probe: Name O'Neil, DRUH 12, TYP "A", KOD "012", Nazev "chata", Plocha 12.5 (read as "12,5"), Flag true,
    // Colour cc_Green; it has no property Chybi.
    const Row rows[] = {
        {"integer_equals_number", "DRUH=12", true},
        {"integer_equals_numeric_text", "DRUH='12'", true},
        {"integer_equals_number_with_point", "DRUH=12.0", true},
        {"numbers_order_numerically", "DRUH>9", true},
        {"numeric_texts_order_numerically", "DRUH>'9'", true},
        {"negative_number", "DRUH>-1", true},
        {"code_with_leading_zero_reads_as_number", "KOD=12", true},
        {"float_written_with_comma_equals_point", "Plocha=12.5", true},
        {"float_equals_text_with_point", "Plocha='12.5'", true},
        {"float_greater", "Plocha>12.25", true},
        {"float_not_less_than_itself", "Plocha<12.5", false},
        {"float_less_equal_itself", "Plocha<=12.5", true},
        {"text_against_number_never_equal", "TYP=1", false},
        {"text_against_number_differs", "TYP<>1", true},
        {"text_equal", "TYP='A'", true},
        {"text_case_counts", "TYP='a'", false},
        {"text_not_equal", "TYP<>'B'", true},
        {"text_order", "TYP<'B'", true},
        {"text_greater_equal_itself", "TYP>='A'", true},
        {"text_not_empty", "TYP=''", false},
        {"czech_ch_after_h", "Nazev>'hrad'", true},
        {"case_only_difference_is_not_equal", "Nazev='CHATA'", false},
        {"case_only_difference_orders_consistently", "Nazev>='CHATA'", true},
        {"enumeration_by_identifier", "Colour='cc_Green'", true},
        {"boolean_by_identifier", "Flag='True'", true},
        {"missing_property_is_empty", "Chybi=''", true},
        {"missing_property_is_no_number", "Chybi=0", false},
        {"missing_property_differs_from_number", "Chybi<>0", true},
        {"missing_property_negated", "NOT(Chybi=1)", true},
        {"class_without_parenthesis_is_a_property", "Class=''", true},
        {"property_against_property", "Plocha>DRUH", true},
        {"property_against_property_reversed", "DRUH>Plocha", false},
        {"literals_only", "'a'<'b'", true},
        {"property_name_in_lower_case", "druh=12", true},
        {"property_name_in_mixed_case", "pLoChA=12.5", true},
        {"keywords_in_lower_case", "druh=12 and typ='A'", true},
        {"keywords_in_mixed_case", "DRUH=1 Or TYP='A'", true},
        {"not_in_lower_case", "not DRUH=1", true},
        {"doubled_apostrophe", "Name='O''Neil'", true},
        {"blanks_and_line_breaks", "  DRUH\t=\r\n12  ", true},
        {"nested_parentheses", "((((DRUH=12))))", true},
        {"not_over_nested_or", "NOT((DRUH=1)OR NOT(TYP='A'))", true},
        {"and_binds_tighter_than_or", "DRUH=1 OR DRUH=12 AND TYP='B'", false},
        {"and_binds_tighter_than_or_2", "DRUH=12 OR DRUH=1 AND TYP='B'", true},
        {"parentheses_override", "(DRUH=1 OR DRUH=12) AND TYP='A'", true},
        {"double_not", "NOT NOT DRUH=12", true},
        {"class_itself", "CLASS(TCondProbe)", true},
        {"class_any_case", "class(tcondprobe)", true},
        {"class_of_ancestor", "CLASS(TOwnerEntity)", true},
        {"class_of_root", "CLASS ( TElement )", true},
        {"class_of_other", "CLASS(Tgis_Dilec)", false},
        {"class_of_descendant", "CLASS(Tgis_PorostniSkupina)", false},
        {"class_unknown", "CLASS(TNeexistuje)", false},
    };
    auto probe = MakeProbe();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // EXPECT and not ASSERT, so one wrong row doesn't hide the rows after it.
        EXPECT_EQ(Holds(row.condition, *probe), row.expected) << row.condition;
    }
}

TEST(TCondCreator, ExampleTextsWorkAsWritten)
{
    // Names compare with case, so "P0110.dbf" matches neither alternative, although it differs
    // from both only in the case of some letters.
    const std::string files = "(Name='P0110.DBF')or(Name='p0110.dbf')";
    auto file = MakeElement<TNameEntity>();
    for (const auto& [name, expected] : {std::pair<const char*, bool>{"P0110.DBF", true},
                                         {"p0110.dbf", true},
                                         {"P0110.dbf", false},
                                         {"P0111.DBF", false}})
    {
        SCOPED_TRACE(name);
        file->SetName(name);
        EXPECT_EQ(Holds(files, *file), expected);
    }

    const std::string groups = "CLASS(Tgis_PorostniSkupina)";
    // The temporary element lives until the end of the full expression, which is long enough for
    // Holds to evaluate against it.
    EXPECT_TRUE(Holds(groups, *MakeElement<Tgis_PorostniSkupina>()));
    EXPECT_TRUE(Holds(groups, *MakeElement<TCondGroupChild>()));
    EXPECT_FALSE(Holds(groups, *MakeElement<Tgis_Porost>()));

    // The mixed pairs matter most: with DRUH 1 and TYP "B" each half has one true comparison, but
    // neither AND is fulfilled, so the whole is false.
    const std::string filter = "((DRUH=1)AND(TYP='A'))OR((DRUH=2)AND(TYP='B'))";
    auto probe = MakeElement<TCondProbe>();
    for (const auto& [druh, typ, expected] : {std::tuple<int, const char*, bool>{1, "A", true},
                                              {2, "B", true},
                                              {1, "B", false},
                                              {2, "A", false},
                                              {3, "A", false}})
    {
        SCOPED_TRACE(std::to_string(druh) + typ);
        probe->druh = druh;
        probe->typ = typ;
        EXPECT_EQ(Holds(filter, *probe), expected);
    }
}

TEST(TCondCreator, ReadsAttributesTheElementAnswersByName)
{
    // Map objects answer their attribute records through the by-name slots; conditions must see those values.
    auto object = MakeElement<TCondRecordProbe>();
    object->druh = 3;
    // TYP is also a published property, left unset here. The published value is read first, which
    // is why TYP='' holds below despite this record entry.
    object->record["TYP"] = "published wins";
    // Record values are texts, yet "24,5" still counts as the number 24.5, so VYSKA>24 holds.
    object->record["VYSKA"] = "24,5";
    object->record["KATEG"] = "L";
    EXPECT_TRUE(Holds("VYSKA>24 AND KATEG='L'", *object));
    EXPECT_TRUE(Holds("DRUH=3 AND TYP=''", *object));
    EXPECT_FALSE(Holds("VYSKA='L'", *object));
}

// Positions count from 1 and in characters. "DRUH=" has five characters, so the missing operand is
// reported at 6, one past the end. In "Čas=1 ?" the question mark is at 7, although Č takes two
// bytes in UTF-8.
TEST(TCondCreator, SyntaxErrorsRaiseWithThePosition)
{
    struct ErrorRow
    {
        const char* name;
        // A std::string because the last row builds its text at run time.
        std::string condition;
        const char* fault;
        int position;
    };
    // The position names the place where reading could not go on. In Name='O'Neil' the text closes
    // at character 8, so the stray Neil is reported at 9. An unterminated text is reported at its
    // opening apostrophe instead, as in TYP='A at 5.
    const ErrorRow rows[] = {
        {"missing_right_operand", "DRUH=", "Očekáván název vlastnosti, text nebo číslo", 6},
        {"missing_relation", "DRUH", "Očekáván operátor porovnání", 5},
        {"operand_alone_before_and", "DRUH AND TYP='A'", "Očekáván operátor porovnání", 6},
        {"unclosed_parenthesis", "(DRUH=1", "Očekávána pravá závorka", 8},
        {"extra_closing", "DRUH=1)", "Očekáváno AND, OR nebo konec podmínky", 7},
        {"unterminated_text", "TYP='A", "Neukončený text", 5},
        {"single_apostrophe_inside", "Name='O'Neil'", "Očekáváno AND, OR nebo konec podmínky", 9},
        {"doubled_relation", "DRUH==1", "Očekáván název vlastnosti, text nebo číslo", 6},
        {"chained_comparison", "DRUH=1=2", "Očekáváno AND, OR nebo konec podmínky", 7},
        {"dangling_and", "DRUH=1 AND", "Očekáván název vlastnosti, text nebo číslo", 11},
        {"keyword_as_operand", "AND=1", "Očekáván název vlastnosti, text nebo číslo", 1},
        {"dangling_not", "NOT", "Očekáván název vlastnosti, text nebo číslo", 4},
        {"empty_parentheses", "()", "Očekáván název vlastnosti, text nebo číslo", 2},
        {"class_without_name", "CLASS()", "Očekáván název třídy", 7},
        {"class_unclosed", "CLASS(Tgis_Porost", "Očekávána pravá závorka", 18},
        {"class_with_text", "CLASS('Tgis_Porost')", "Očekáván název třídy", 7},
        {"two_operands", "DRUH=1 2", "Očekáváno AND, OR nebo konec podmínky", 8},
        {"unknown_character", "DRUH # 1", "Nepovolený znak", 6},
        {"double_quotes", "TYP=\"A\"", "Nepovolený znak", 5},
        {"comma_number", "DRUH=1,5", "Nepovolený znak", 7},
        {"position_counts_characters", "Čas=1 ?", "Nepovolený znak", 7},
        {"number_out_of_range", "DRUH=1" + std::string(400, '0'), "Neplatné číslo", 6},
    };
    for (const ErrorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The whole message is compared, so the wording around the fault, the position and the
        // quoted condition text are fixed by this test too.
        EXPECT_EQ(CompileError(row.condition), std::string(row.fault) + " na pozici " + std::to_string(row.position) +
                                                   " v podmínce \"" + row.condition + "\"");
    }
}

TEST(TCondCreator, DeepNestingIsRefusedNotACrash)
{
    const int tooDeep = 100000;
    const std::string hostile = std::string(tooDeep, '(') + "DRUH=1" + std::string(tooDeep, ')');
    EXPECT_NE(CompileError(hostile).find("Příliš mnoho vnořených závorek"), std::string::npos);
    // NOT nests without any parenthesis, and a long run of it has to end in the same error.
    std::string nots;
    for (int i = 0; i < tooDeep; ++i)
        nots += "NOT ";
    EXPECT_NE(CompileError(nots + "DRUH=1").find("Příliš mnoho vnořených závorek"), std::string::npos);

    // Together with the refusal above, this puts the nesting limit somewhere from 150 up to below
    // 100000; lowering it under 150 breaks this check.
    const int allowed = 150;
    auto probe = MakeProbe();
    EXPECT_TRUE(Holds(std::string(allowed, '(') + "DRUH=12" + std::string(allowed, ')'), *probe));

    // Long chains are flat, not deep: a rule table with thousands of alternatives compiles and evaluates.
    std::string chain = "DRUH=0";
    for (int i = 1; i <= 20000; ++i)
        chain += " OR DRUH=" + std::to_string(i);
    // The chain holds 20001 comparisons, from 0 to 20000, and the one with 12 makes it true.
    EXPECT_TRUE(Holds(chain, *probe));
}

// A blank text is not an error: DoIt returns normally and the result is null, so callers have to
// test for null before evaluating.
TEST(TCondCreator, TextWithoutConditionGivesNone)
{
    for (const char* text : {"", "   ", "\t\r\n"})
    {
        SCOPED_TRACE(testing::PrintToString(text));
        auto creator = MakeElement<TCondCreator>();
        creator->SetCondition(text);
        creator->DoIt();
        EXPECT_EQ(creator->GetResult(), nullptr);
    }
}

TEST(TCondCreator, CreatedByNameCompilesAndHandsOverItsCondition)
{
    // Both packages are initialised before the lookups by class name that follow.
    Kernel_Initialize();
    Zarvo_Initialize();
    ASSERT_NE(GetMevraClass("TCondCreator"), nullptr);
    ASSERT_NE(GetMevraClass("TCondition"), nullptr);

    // The name is given without its leading T and still yields a TCondCreator.
    TElement* created = CreateElementByName("CondCreator");
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(created->Is<TCondCreator>());
    auto* creator = static_cast<TCondCreator*>(created);
    // Property names ignore case: the value is written as "condition" and read back as
    // "Condition".
    created->SetPropertyStringByName("condition", "DRUH=12");
    EXPECT_EQ(created->GetPropertyStringByName("Condition"), "DRUH=12");
    creator->DoIt();
    // Taken before the compiler is freed. The compiler then holds nothing, so freeing it leaves
    // this condition usable, and the test has to free it itself.
    TCondition* condition = creator->TakeCondition();
    EXPECT_EQ(creator->GetResult(), nullptr);
    kernel::Free(creator);

    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->GetText(), "DRUH=12");
    auto probe = MakeProbe();
    condition->SetObject(0, probe.get());
    EXPECT_EQ(condition->GetObject(0), probe.get());
    EXPECT_TRUE(condition->Evaluate());
    kernel::Free(condition);
}

TEST(TCondCreator, RunsAgainAndFailsWithoutLeavingACondition)
{
    // The sanitizer's leak check sees a condition lost by a second run or by freeing the compiler.
    auto creator = MakeElement<TCondCreator>();
    creator->SetCondition("DRUH=1");
    creator->DoIt();
    // Only borrowed: the compiler still owns it and the next DoIt replaces it, so this pointer
    // must not be used after that.
    TCondition* first = creator->GetResult();
    ASSERT_NE(first, nullptr);
    creator->SetCondition("DRUH=12");
    creator->DoIt();
    ASSERT_NE(creator->GetResult(), nullptr);
    EXPECT_EQ(creator->GetResult()->GetText(), "DRUH=12");

    creator->SetCondition("DRUH=");
    // A failed run also clears the result of the run before, so a caller who catches the error
    // can't pick up the condition of an older text.
    EXPECT_THROW(creator->DoIt(), EConditionError);
    EXPECT_EQ(creator->GetResult(), nullptr);

    // The compiler stays usable after an error; no new instance is needed.
    creator->SetCondition("TYP='A'");
    creator->DoIt();
    EXPECT_NE(creator->GetResult(), nullptr);
}

TEST(TCondCreator, ConditionTakesOnlyObjectNumberZero)
{
    auto condition = Compile("DRUH=12");
    auto probe = MakeProbe();
    EXPECT_THROW(condition->SetObject(1, probe.get()), EConditionError);
    EXPECT_THROW(condition->GetObject(-1), EConditionError);
    // The refused SetObject left no object in place, and a comparison without one raises an error
    // and doesn't answer false.
    EXPECT_THROW(condition->Evaluate(), EConditionError);

    // One made by class has nothing to evaluate: no condition counts as fulfilled.
    auto empty = MakeElement<TCondition>();
    EXPECT_TRUE(empty->Evaluate());
}

TEST(TCondCreator, CachedCompilationsStayIndependent)
{
    const std::string text = "CLASS(Tgis_PorostniSkupina) AND DRUH=5";
    // Both come from the same text but have their own object: the group with DRUH 5 fulfils the
    // first, while the stand fails the second on its class.
    auto first = Compile(text);
    auto second = Compile(text);
    auto group = MakeElement<Tgis_PorostniSkupina>();
    group->druh = 5;
    auto stand = MakeElement<Tgis_Porost>();
    auto otherGroup = MakeElement<Tgis_PorostniSkupina>();
    otherGroup->druh = 6;

    first->SetObject(0, group.get());
    second->SetObject(0, stand.get());
    EXPECT_TRUE(first->Evaluate());
    EXPECT_FALSE(second->Evaluate());
    // The class answer is remembered per class: objects of another class answer afresh.
    auto groups = Compile("CLASS(Tgis_PorostniSkupina)");
    // The classes alternate so that an answer kept from the previous object would show. The last
    // group has DRUH 6, which plays no part as this condition asks for the class alone.
    for (TElement* object : {static_cast<TElement*>(stand.get()), static_cast<TElement*>(group.get()),
                             static_cast<TElement*>(stand.get()), static_cast<TElement*>(otherGroup.get())})
    {
        groups->SetObject(0, object);
        EXPECT_EQ(groups->Evaluate(), object != stand.get()) << object->ClassName();
    }

    const std::string faulty = "DRUH=(";
    const std::string message = CompileError(faulty);
    EXPECT_FALSE(message.empty());
    // Compiling a faulty text a second time has to raise the same message again.
    EXPECT_EQ(CompileError(faulty), message);
}
