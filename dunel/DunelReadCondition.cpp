/*
 * Filters elements by a condition text that is compiled when the first element needs it. IsTrue
 * drives the work: it calls Compile while the state is NotCompiled, and from then on the state and
 * the stored condition decide the answer without compiling again.
 */
#include "dunel/DunelReadCondition.h"

#include "kernel/ErrorSentence.h"
#include "outside/zarvo/TCondCreator.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

dunel::ReadCondition::ReadCondition(std::string text) : m_text(std::move(text))
{
}

dunel::ReadCondition::~ReadCondition() = default;

std::string dunel::ConditionErrorText(const std::string& condition)
{
    return "Condition processing Error\r\n" + condition;
}

void dunel::ReadCondition::Compile()
{
    auto creator = kernel::MakeElement<TCondCreator>();
    creator->SetCondition(m_text);
    try
    {
        creator->DoIt();
        m_condition.reset(creator->TakeCondition());
        // Reached only when both calls above succeeded; an exception from either leads to Broken
        // instead.
        m_state = State::Compiled;
    }
    catch (const std::exception& error)
    {
        m_state = State::Broken;
        // The compiler's text names the fault, its position and the condition.
        platform::Notify().ShowError(std::string("Podmínku výběru nelze přeložit: ") + kernel::SayError(error) +
                                     ". Nenačte se žádný prvek.");
    }
}

bool dunel::ReadCondition::IsTrue(TElement* element, const std::function<void(const std::string&)>& report)
{
    if (m_text.empty() || !element)
        return true;
    if (m_state == State::NotCompiled)
        Compile();
    if (m_state == State::Broken)
        return false;
    if (!m_condition)
        return true; // blanks only: there is no condition
    try
    {
        m_condition->SetObject(0, element);
        const bool result = m_condition->Evaluate();
        // Slot 0 is emptied here and in the handler, so the condition does not keep pointing to an
        // element that may be gone later.
        m_condition->SetObject(0, nullptr);
        return result;
    }
    catch (const std::exception& error)
    {
        m_condition->SetObject(0, nullptr);
        if (!m_evaluationReported && report)
        {
            // Set before the call, so an exception from report cannot bring the message twice.
            // Without a report function the flag stays false, and a later call that has one still
            // reports.
            m_evaluationReported = true;
            report(ConditionErrorText(m_text) + "\r\n" + kernel::SayError(error));
        }
        return false;
    }
}
