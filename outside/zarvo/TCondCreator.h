#pragma once

#include "kernel/TElement.h"
#include "outside/zarvo/ConditionProgram.h"

#include <string>

/**
 * A compiled condition: takes an element as its object number 0 and answers true or false (the language is
 * described at zarvo::ConditionProgram). Made by TCondCreator; whoever takes it owns it and frees it with
 * kernel::Free.
 *
 * The object is not owned and not watched: set it before each evaluation. A condition made by class without a
 * program (there is no condition) is always true.
 */
class TCondition : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TCondition)

    /// The text the condition was compiled from.
    const std::string& GetText() const { return m_program.GetText(); }

    /// Sets the object the property names are read on; the language knows only object number 0, so any other
    /// number raises EConditionError.
    void SetObject(int number, TElement* element);
    TElement* GetObject(int number) const;

    /// The condition's value for the object. EConditionError when no object is set (unless there is nothing to
    /// evaluate); exceptions of property reads pass on.
    bool Evaluate() const;

private:
    friend class TCondCreator;

    zarvo::ConditionProgram m_program;
    TElement* m_object = nullptr;
};

/**
 * The condition compiler: given a text in `Condition` and run with `DoIt`, it holds the compiled condition, or
 * none for a text without any condition (empty or blanks), which callers count as fulfilled. A text that does not
 * compile raises EConditionError from `DoIt` and leaves none.
 *
 * Compiling goes through a process-wide cache keyed by the text, so callers that create a compiler per tested
 * element pay for parsing once. The compiler owns the condition it holds until `TakeCondition`; freeing the
 * compiler frees a condition not taken, and each run frees the previous one.
 */
class TCondCreator : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TCondCreator)

    const std::string& GetCondition() const { return m_text; }
    void SetCondition(const std::string& text) { m_text = text; }

    /// Compiles `Condition`.
    void DoIt();
    /// The condition held, null when none; still owned by the compiler.
    TCondition* GetResult() const { return m_result; }
    /// Hands the condition held (null when none) to the caller, who frees it.
    TCondition* TakeCondition();

    void Destroy() override;

private:
    std::string m_text;
    TCondition* m_result = nullptr;
};
