/*
 * Gathers refused property values in the innermost live collection of the current thread. Each
 * collection remembers the one before it and puts it back when destroyed, so collections and
 * pauses must end in reverse order of creation, on the thread that made them. A refusal goes to
 * the innermost collection alone, which words the first one in full and merely counts later ones.
 */
#include "kernel/PropertyRefusals.h"

#include "kernel/PropInfo.h"
#include "kernel/TElement.h"

namespace kernel {

namespace {

constinit thread_local PropertyRefusals* t_innermost = nullptr;

} // namespace

PropertyRefusals::PropertyRefusals() : m_outer(t_innermost)
{
    t_innermost = this;
}

PropertyRefusals::~PropertyRefusals()
{
    t_innermost = m_outer;
}

std::string PropertyRefusals::Summary() const
{
    if (m_count == 0)
        return {};
    std::string text = m_first;
    if (m_count > 1)
        text += "; odmítnutých hodnot celkem: " + std::to_string(m_count);
    return text + ".";
}

bool PropertyRefusals::Note(const TElement& element, const PropInfo& info, const std::string& text)
{
    return Note(element, std::string(info.name), text);
}

bool PropertyRefusals::Note(const TElement& element, const std::string& what, const std::string& text)
{
    PropertyRefusals* collection = t_innermost;
    // False tells the caller that no collection took the refusal.
    if (!collection)
        return false;
    if (collection->m_count++ == 0)
    {
        // The element's class says what kind of row it is, its own name (where it has one) which row.
        const std::string className = element.ClassName();
        const std::string name = element.GetName();
        collection->m_first = "Vlastnost " + what + " prvku " + className +
                              (name.empty() || name == className ? std::string() : " \"" + name + "\"") +
                              " nelze nastavit na hodnotu \"" + text + "\"";
    }
    return true;
}

PropertyRefusals::Pause::Pause() : m_lifted(t_innermost)
{
    // Until the pause ends Note answers false, unless a new collection is opened inside it.
    t_innermost = nullptr;
}

PropertyRefusals::Pause::~Pause()
{
    t_innermost = m_lifted;
}

} // namespace kernel
