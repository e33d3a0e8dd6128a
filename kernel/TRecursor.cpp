#include "kernel/TRecursor.h"

#include "kernel/TEntity.h"

#include <algorithm>

namespace {

constexpr kernel::PropInfo kRecursorProperties[] = {
    kernel::Property<&TRecursor::GetNotInside, &TRecursor::SetNotInside>("NotInside"),
    kernel::Property<&TRecursor::GetLevel, &TRecursor::SetLevel>("Level"),
};

constexpr kernel::PropInfo kRecursorWithToolsProperties[] = {
    kernel::Property<&TRecursorWithTools::GetBeforeTool, &TRecursorWithTools::SetBeforeTool>("BeforeTool"),
    kernel::Property<&TRecursorWithTools::GetAfterTool, &TRecursorWithTools::SetAfterTool>("AfterTool"),
    kernel::Property<&TRecursorWithTools::GetQGoInsideTool, &TRecursorWithTools::SetQGoInsideTool>("QGoInsideTool"),
};

/// Keeps a walk's bookkeeping balanced when a hook throws: the path and the level are restored on the way out.
class PathStep
{
public:
    PathStep(std::vector<const TElement*>& path, std::int32_t& level, const TElement* entity)
        : m_path(path), m_level(level)
    {
        m_path.push_back(entity);
        ++m_level;
    }
    ~PathStep()
    {
        m_path.pop_back();
        --m_level;
    }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;

private:
    std::vector<const TElement*>& m_path;
    std::int32_t& m_level;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRecursor, TTechnology, kRecursorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRecursorWithTools, TRecursor, kRecursorWithToolsProperties);

// --- TRecursor ---

void TRecursor::DoIt()
{
    m_level = 1;
    TElement* input = GetInput();
    if (!input)
        return;
    PrepareOutPut();
    Visit(input);
}

void TRecursor::Visit(TElement* element)
{
    if (QProcessBefore(element))
        Process(element);
    if (QGoInside(element))
        GoInside(element);
    if (QProcessAfter(element))
        Process(element);
}

void TRecursor::GoInside(TElement* element)
{
    if (m_notInside || !element)
        return;
    // The class record settles the usual entity without a run-time cast, which compares type names along the base
    // chain across the shared libraries: a record's parent is always a C++ base of its class, so its yes is the
    // cast's yes. An element whose record answers no is cast as before.
    auto* entity = element->Is<TEntity>() ? static_cast<TEntity*>(element) : dynamic_cast<TEntity*>(element);
    if (!entity)
        return;
    if (std::find(m_path.begin(), m_path.end(), entity) != m_path.end())
        return; // the entity holds itself somewhere below: entering again would never end
    PathStep step(m_path, m_level, entity);
    const int count = entity->ElementsCount();
    for (int i = 0; i < count && i < entity->ElementsCount(); ++i)
        if (TElement* child = entity->Get(i))
            Visit(child);
}

bool TRecursor::QGoInside(TElement* element)
{
    return element && element->Is<TEntity>();
}

bool TRecursor::QProcessBefore(TElement*)
{
    return false;
}

bool TRecursor::QProcessAfter(TElement*)
{
    return false;
}

void TRecursor::Process(TElement*)
{
}

void TRecursor::PrepareOutPut()
{
}

// --- TRecursorWithTools ---

TTool* TRecursorWithTools::ToolOf(const kernel::Ref<TTool>& ref) const
{
    TTool* tool = ref.Get();
    return tool == this ? nullptr : tool;
}

TTool* TRecursorWithTools::GetBeforeTool() const
{
    return ToolOf(m_beforeTool);
}

void TRecursorWithTools::SetBeforeTool(TTool* tool)
{
    m_beforeTool = tool;
}

TTool* TRecursorWithTools::GetAfterTool() const
{
    return ToolOf(m_afterTool);
}

void TRecursorWithTools::SetAfterTool(TTool* tool)
{
    m_afterTool = tool;
}

TTool* TRecursorWithTools::GetQGoInsideTool() const
{
    return ToolOf(m_qGoInsideTool);
}

void TRecursorWithTools::SetQGoInsideTool(TTool* tool)
{
    m_qGoInsideTool = tool;
}

bool TRecursorWithTools::RunOn(const kernel::Ref<TTool>& ref, TElement* element)
{
    TTool* tool = ToolOf(ref);
    if (!tool)
        return false;
    tool->SetInput(element);
    tool->DoIt();
    return true;
}

bool TRecursorWithTools::QProcessBefore(TElement* element)
{
    RunOn(m_beforeTool, element);
    return false;
}

bool TRecursorWithTools::QProcessAfter(TElement* element)
{
    RunOn(m_afterTool, element);
    return false;
}

bool TRecursorWithTools::QGoInside(TElement* element)
{
    if (!element || !element->Is<TEntity>() || !RunOn(m_qGoInsideTool, element))
        return true;
    // The tool may have been freed by its own run; a tool that is gone has nothing to answer with.
    const TTool* tool = ToolOf(m_qGoInsideTool);
    return tool && tool->GetOutput() != nullptr;
}
