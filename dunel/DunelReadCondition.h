#pragma once

#include "kernel/TElement.h"

#include <functional>
#include <string>

class TCondition;

namespace dunel {

/**
 * A layer's condition for one read: compiled on first need by the condition language (never run as script code)
 * and evaluated once per element.
 *
 * A condition that does not compile shows once, in Czech, what is wrong where in it and lets no element through: a
 * typo must neither flood the user with boxes nor turn the filter into no filter; `Broken` then tells the reader
 * to answer an error. An element whose evaluation fails is left out, and the failure is reported once per read
 * through `report`.
 */
class ReadCondition
{
public:
    explicit ReadCondition(std::string text);
    ~ReadCondition();
    ReadCondition(const ReadCondition&) = delete;
    ReadCondition& operator=(const ReadCondition&) = delete;

    const std::string& Text() const { return m_text; }
    /// True for an empty condition and for no element.
    bool IsTrue(TElement* element, const std::function<void(const std::string&)>& report);
    bool Broken() const { return m_state == State::Broken; }

private:
    enum class State
    {
        NotCompiled,
        Compiled,
        Broken,
    };

    void Compile();

    std::string m_text;
    State m_state = State::NotCompiled;
    kernel::ElementPtr<TCondition> m_condition;
    bool m_evaluationReported = false;
};

/// The protocol message of a condition whose evaluation failed.
std::string ConditionErrorText(const std::string& condition);

} // namespace dunel
