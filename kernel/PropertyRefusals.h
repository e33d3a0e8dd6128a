#pragma once

#include <string>

class TElement;

namespace kernel {

struct PropInfo;

/**
 * Collects the values the text setters refuse (SetPropByString and what calls it: SetPropString,
 * SetPropStringByName, TElement::SetPropertyStringByName and its overrides) on this thread while it lives, instead
 * of a box for each. A reader of a file or a tool's batch run writes a value per row, and a file with one bad column
 * would show a box per row and then answer success; under a collection the run learns how many values were
 * refused, says them once (Summary) and answers an error. The refused values keep what the elements held.
 *
 * Collections nest; the innermost one collects. A reader that pumps messages lifts the collection while it does
 * (Pause), so a value the user types then gets its own box. The collection belongs to the calling thread (the model
 * lives on the main thread).
 */
class PropertyRefusals
{
public:
    PropertyRefusals();
    ~PropertyRefusals();
    PropertyRefusals(const PropertyRefusals&) = delete;
    PropertyRefusals& operator=(const PropertyRefusals&) = delete;

    /// How many values were refused while the collection lived.
    int Count() const { return m_count; }
    /// The first refused value as the setter's box would have said it ("Vlastnost VEK prvku TPorost nelze nastavit
    /// na hodnotu "šedesát""), without a full stop; empty when none was.
    const std::string& First() const { return m_first; }
    /// One sentence for the run's box: the first refusal and, with more, how many there were in all; empty when none.
    std::string Summary() const;

    /// Lifts every collection of the calling thread for its lifetime: refusals are shown one by one again.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        PropertyRefusals* m_lifted;
    };

    /// Counts the refusal into the thread's innermost collection; false when none collects (the caller shows it).
    static bool Note(const TElement& element, const PropInfo& info, const std::string& text);
    /// The same for a value a run converts itself before it stores it (`what` names the value).
    static bool Note(const TElement& element, const std::string& what, const std::string& text);

private:
    PropertyRefusals* m_outer;
    int m_count = 0;
    std::string m_first;
};

} // namespace kernel
