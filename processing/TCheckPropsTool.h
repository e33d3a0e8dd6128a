#pragma once

#include "kernel/TElement.h"
#include "processing/TCheckTool.h"

#include <cstdint>
#include <string>

class TCondition;

/// The failure code of the condition check.
enum TCheckPropsFailure : std::int32_t
{
    chk_PropsCondition = 1000, ///< the object does not fulfil the condition, or the condition cannot be used
};

/**
 * Checks an object against a condition of the condition language (`TestCondition`, compiled by TCondCreator once
 * per text): an object that does not fulfil it fails with code 1000 and is reported. With `CheckGeometry` the
 * condition reads the map object's geometry instead of the object; an object without geometry then passes.
 *
 * The error element is named by `MsgProp`: ": " followed, while `Error` is above 0, by the values of the named
 * properties (comma-separated, trimmed) joined by " * ". A name the Input has (published or a run-time property)
 * gives its value; otherwise the geometry's property of that name when the Input is a map object with geometry
 * (empty when the geometry lacks it); otherwise "?".
 *
 * A condition that cannot be compiled or evaluated, or that compiles to nothing, is a broken rule: the first time
 * it is met in a run the message "Chyba při zpracování podmínky", the condition and the fault is shown once; from
 * then on every test fails with code 1000 without marking any object, and the check answers HasFailedToRun, so a
 * run over a layer stops instead of passing every object. A new condition text, or a new run (PrepareRun), tries
 * again.
 */
class TCheckPropsTool : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPropsTool)

    TCheckPropsTool();
    ~TCheckPropsTool() override;

    const std::string& GetTestCondition() const { return m_testCondition; }
    /// Takes a new condition; the next test compiles it.
    void SetTestCondition(const std::string& condition);
    const std::string& GetMsgProp() const { return m_msgProp; }
    void SetMsgProp(const std::string& names) { m_msgProp = names; }

    /// chk_PropsCondition.
    std::int32_t GetFailureCode() override;
    std::string GetErrorMsg() override;
    bool Test() override;
    /// A broken condition is tried, and shown, again.
    void PrepareRun() override;
    /// Evaluates the compiled condition on the object (or its geometry); an object that fails, or that may carry
    /// an error element of the check, goes on to DoIt, whose test then takes this evaluation instead of repeating
    /// it. False until the first test of a run has compiled the condition, and for a condition that threw.
    bool PassesPlainly(TGeometryElement& object) override;

private:
    /// The compiled condition, compiled when the text changed; null when the text compiles to nothing.
    /// EConditionError when it does not compile.
    TCondition* CompiledCondition();
    /// Marks the rule broken, shows `fault` once, fails the test.
    bool ConditionBroken(const std::string& fault);
    /// The message value of one property name (see the class comment).
    std::string MessageValue(const std::string& name);

    std::string m_testCondition;
    std::string m_msgProp;
    kernel::ElementPtr<TCondition> m_condition;
    bool m_compiled = false;
    bool m_broken = false;
    bool m_brokenShown = false;
    /// The subject PassesPlainly evaluated last and sent on to DoIt, and its result: the next test of that very
    /// subject takes it. Cleared by that test, by the next PassesPlainly and by a new condition or run.
    const TElement* m_evaluated = nullptr;
    bool m_evaluatedFulfilled = false;
};
