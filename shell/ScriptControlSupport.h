#pragma once

#include "kernel/Ref.h"
#include "shell/TControlTool.h"

#include <functional>
#include <string>
#include <vector>

class TOwnerEntity;

/*
 * What the script-bound controls share: creating their widget for the application, posting their scripts, and
 * the element lists they fill from their input.
 */
namespace script_controls {

/// The application keeps the widget until exit unless a window takes it before.
void KeepForApplication(QWidget* widget);

/// Gives the tool a new widget of class W that the application keeps until a window takes it.
template <class W> W* NewControl(TControlTool& tool)
{
    auto* control = new W();
    KeepForApplication(control);
    tool.SetControl(control);
    return control;
}

/// Posts the script file name as text message 112 from `sender` to the main tool; nothing for an empty name.
void PostScript(TElement* sender, const std::string& script);

/// A handler that posts the script `script` answers at the moment of the event, while the tool lives.
template <class Tool> std::function<void()> Poster(Tool* tool, const std::string& (Tool::*script)() const)
{
    kernel::Ref<Tool> self(tool);
    return [self, script] {
        if (Tool* live = self.Get())
            PostScript(live, (live->*script)());
    };
}

/// The children of an entity in order; none for any other element or none.
std::vector<TElement*> ChildrenOf(TElement* input);

/// The Boolean property `name` of an element (false when it has none), inverted when asked.
bool CheckFromProperty(TElement* element, const std::string& name, bool reverse);

/**
 * A container child of a list tool ("ListBox_Select", "ListBox_Check") that lists elements of the tool's input
 * without taking them from it. It remembers what it listed by checked reference, so that emptying it touches no
 * element freed since: an element still held elsewhere is let go, one that only the container still holds (its
 * input was freed first) goes with it.
 */
class ListedElements
{
public:
    explicit ListedElements(const char* name) : m_name(name) {}

    /// The container (created on first use), emptied and filled with `elements`.
    TOwnerEntity* Refill(TEntity& tool, const std::vector<TElement*>& elements);
    /// Empties the container (before the tool goes).
    void Release(TEntity& tool);

private:
    /// Takes the first `count` entries out: live elements held elsewhere are let go, those held only here are
    /// freed, entries of elements freed since are dropped untouched.
    void DropEntries(TOwnerEntity& container, int count);

    const char* m_name;
    std::vector<kernel::Ref<TElement>> m_listed;
};

} // namespace script_controls
