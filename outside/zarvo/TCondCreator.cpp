/*
 * Compiles condition texts into elements that can be evaluated against an object. TCondCreator
 * moves the compiled program into a new TCondition and keeps that until it is taken, replaced or
 * destroyed.
 */
#include "outside/zarvo/TCondCreator.h"

#include "kernel/PropInfo.h"

#include <utility>

namespace {

constexpr kernel::PropInfo kCondCreatorProperties[] = {
    kernel::Property<&TCondCreator::GetCondition, &TCondCreator::SetCondition>("Condition"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCondition, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TCondCreator, TElement, kCondCreatorProperties);

// --- TCondition ---

void TCondition::SetObject(int number, TElement* element)
{
    if (number != 0)
        throw EConditionError("Podmínka nemá objekt číslo " + std::to_string(number));
    m_object = element;
}

TElement* TCondition::GetObject(int number) const
{
    if (number != 0)
        throw EConditionError("Podmínka nemá objekt číslo " + std::to_string(number));
    return m_object;
}

bool TCondition::Evaluate() const
{
    // Comes before the object test, so an empty condition is true even with no object set.
    if (m_program.Empty())
        return true;
    if (!m_object)
        throw EConditionError("Podmínka \"" + m_program.GetText() + "\" nemá objekt");
    return m_program.Evaluate(*m_object);
}

// --- TCondCreator ---

void TCondCreator::DoIt()
{
    // The member is cleared before compiling, so a text that throws leaves null and no pointer to
    // the freed condition.
    kernel::Free(std::exchange(m_result, nullptr));
    zarvo::ConditionProgram program = zarvo::CompileConditionCached(m_text);
    if (program.Empty())
        return;
    TCondition* condition = kernel::NewElement<TCondition>();
    condition->m_program = std::move(program);
    m_result = condition;
}

TCondition* TCondCreator::TakeCondition()
{
    // Clearing the member keeps the next DoIt or Destroy from freeing what the caller now owns.
    return std::exchange(m_result, nullptr);
}

void TCondCreator::Destroy()
{
    kernel::Free(std::exchange(m_result, nullptr));
    TElement::Destroy();
}
