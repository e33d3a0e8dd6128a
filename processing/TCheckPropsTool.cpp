/*
 * Tests objects against a compiled condition, on one of two paths. PassesPlainly is the quick one:
 * it settles an object that fulfils the condition and may carry no errors of the check, and leaves
 * the result for others in m_evaluated so that Test need not evaluate again. It works only once
 * Test has compiled the condition through CompiledCondition. Faults in compiling or evaluating met
 * by Test end in ConditionBroken, whose flags hold until SetTestCondition gets another text or
 * PrepareRun starts a run.
 */
#include "processing/TCheckPropsTool.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "outside/zarvo/TCondCreator.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kCheckPropsToolProperties[] = {
    kernel::Property<&TCheckPropsTool::GetTestCondition, &TCheckPropsTool::SetTestCondition>("TestCondition"),
    kernel::Property<&TCheckPropsTool::GetMsgProp, &TCheckPropsTool::SetMsgProp>("MsgProp"),
};

constexpr const char* kConditionError = "Chyba při zpracování podmínky";
constexpr const char* kEmptyCondition = "Podmínka neobsahuje žádný výraz.";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckPropsTool, TCheckTool, kCheckPropsToolProperties);

TCheckPropsTool::TCheckPropsTool() = default;

TCheckPropsTool::~TCheckPropsTool() = default;

void TCheckPropsTool::SetTestCondition(const std::string& condition)
{
    // The same text keeps the compiled condition and also the broken state; setting it again does
    // not bring a new try.
    if (condition == m_testCondition)
        return;
    m_testCondition = condition;
    m_evaluated = nullptr;
    m_condition.reset();
    m_compiled = false;
    m_broken = false;
    m_brokenShown = false;
}

std::int32_t TCheckPropsTool::GetFailureCode()
{
    return chk_PropsCondition;
}

void TCheckPropsTool::PrepareRun()
{
    m_evaluated = nullptr;
    m_condition.reset();
    m_compiled = false;
    m_broken = false;
    m_brokenShown = false;
}

TCondition* TCheckPropsTool::CompiledCondition()
{
    if (!m_compiled)
    {
        auto creator = kernel::MakeElement<TCondCreator>();
        creator->SetCondition(m_testCondition);
        creator->DoIt();
        m_condition.reset(creator->TakeCondition());
        // Set only after the creator has finished: when DoIt throws, it stays false. An empty
        // result is remembered as compiled, so null then means a text without an expression.
        m_compiled = true;
    }
    return m_condition.get();
}

bool TCheckPropsTool::ConditionBroken(const std::string& fault)
{
    m_broken = true;
    if (!m_brokenShown)
    {
        m_brokenShown = true;
        platform::Notify().ShowError(std::string(kConditionError) + "\r\n" + m_testCondition + "\r\n" + fault);
    }
    SetError(chk_PropsCondition);
    FailRun();
    return false;
}

bool TCheckPropsTool::Test()
{
    TElement* input = TestInput();
    if (m_testCondition.empty() || !input)
        return true;
    // The empty fault is not shown to the user, because m_broken and m_brokenShown are set and
    // cleared together.
    if (m_broken)
        return ConditionBroken({});
    TElement* subject = input;
    if (GetCheckGeometry() && input->Is<TGeometryElement>())
        subject = static_cast<TGeometryElement*>(input)->GetGeometry();
    if (!subject)
        return true;
    bool fulfilled = true;
    if (subject == m_evaluated)
    {
        // The kept result serves once; a second test of the same subject evaluates afresh, as its
        // attributes may have changed.
        m_evaluated = nullptr;
        fulfilled = m_evaluatedFulfilled;
    }
    else
        try
        {
            TCondition* condition = CompiledCondition();
            if (!condition)
                return ConditionBroken(kEmptyCondition);
            condition->SetObject(0, subject);
            fulfilled = condition->Evaluate();
        }
        catch (const std::exception& fault)
        {
            return ConditionBroken(kernel::SayError(fault));
        }
    SetError(1);
    if (!fulfilled)
        ReportError();
    return fulfilled;
}

// False does not mean that the object failed, only that DoIt has to decide.
bool TCheckPropsTool::PassesPlainly(TGeometryElement& object)
{
    m_evaluated = nullptr;
    // A class that tests otherwise (an override of Test) is tested through DoIt; so is a condition not compiled
    // yet in this run, or found broken, whose faults Test says.
    if (&ClassType() != &StaticClass() || !m_compiled || !m_condition || m_broken || m_testCondition.empty())
        return false;
    TElement* subject = &object;
    if (GetCheckGeometry())
        subject = object.GetGeometry();
    if (!subject)
        return false;
    bool fulfilled = false;
    try
    {
        m_condition->SetObject(0, subject);
        fulfilled = m_condition->Evaluate();
    }
    catch (const std::exception&)
    {
        // Test evaluates it again and says the fault.
        return false;
    }
    if (fulfilled && !MayCarryOwnErrors(object))
    {
        NotePlainPass();
        return true;
    }
    // For an object that failed, Test finds the same pointer and takes false from here, so the
    // condition is evaluated once instead of twice. With CheckGeometry on, both methods compare
    // the geometry's pointer, not the map object's.
    m_evaluated = subject;
    m_evaluatedFulfilled = fulfilled;
    return false;
}

std::string TCheckPropsTool::MessageValue(const std::string& name)
{
    TElement* input = TestInput();
    if (!input)
        return "?";
    if (input->HasPropertyByName(name))
        return input->GetPropertyStringByName(name);
    if (TGeometry* geometry = InputGeometry())
        return geometry->GetPropertyStringByName(name);
    return "?";
}

std::string TCheckPropsTool::GetErrorMsg()
{
    std::string message = ": ";
    if (GetError() <= 0)
        return message;
    // A view into m_msgProp, which must not change while the loop runs.
    std::string_view rest = m_msgProp;
    bool first = true;
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        const std::string name(platform::Trim(rest.substr(0, comma), platform::kWhitespace));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Skipped before a separator is written: "KOD,,NAZEV" with the values 5 and Les gives ": 5
        // * Les".
        if (name.empty())
            continue;
        if (!first)
            message += " * ";
        message += MessageValue(name);
        first = false;
    }
    return message;
}
