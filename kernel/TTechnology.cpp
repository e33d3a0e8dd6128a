/*
 * Keeps a technology's tools in a TTools child, builds them from the tool model and runs them.
 * Reading methods use FindTools and treat a missing list as empty, while adding methods use
 * GetTools, which creates it. CreateSelfByModel leads through CreateDynamicPart to
 * CreateToolByModel, which can recurse when a built tool is itself a technology. Running a tool
 * may free it through its end message, so the DoIt loops compare pointers with the list again
 * before they touch a tool that has run.
 */
#include "kernel/TTechnology.h"

#include "kernel/NamedChild.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElementModel.h"
#include "kernel/TMevraClasses.h"

namespace {

// The write-only entries turn a property write into a call: writing a tool to ToolToFree runs
// FreeTool on it.
constexpr kernel::PropInfo kTechnologyProperties[] = {
    kernel::Property<&TTechnology::GetActiveTool, &TTechnology::SetActiveTool>("ActiveTool").NotStored(),
    kernel::WriteOnly<&TTechnology::AddToolProc>("ToolToAdd"),
    kernel::WriteOnly<&TTechnology::CreateToolByModel>("NewToolByModel"),
    kernel::WriteOnly<&TTechnology::FreeTool>("ToolToFree"),
    kernel::WriteOnly<&TTechnology::RemoveTool>("ToolToRemove"),
};

constexpr kernel::PropInfo kSelectTechnologyProperties[] = {
    kernel::Property<&TSelectTechnology::GetElseTool, &TSelectTechnology::SetElseTool>("ElseTool"),
    kernel::Property<&TSelectTechnology::GetSelIndex, &TSelectTechnology::SetSelIndex>("SelIndex"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTools, TEnvelopeEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TTechnology, TTool, kTechnologyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSeqTechnology, TTechnology);
QUORDA_DEFINE_ELEMENT_CLASS(TIterateTechnology, TTechnology);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectTechnology, TTechnology, kSelectTechnologyProperties);

// --- The tool list ---

TTools* TTechnology::FindTools() const
{
    return FindElementClass<TTools>();
}

TTools* TTechnology::GetTools()
{
    if (TTools* list = FindTools())
        return list;
    auto* list = kernel::NewElement<TTools>();
    AddElement(list);
    return list;
}

void TTechnology::SetTools(TTools* list)
{
    // Held as a child, the list forwards its tools' end messages here and dies with the technology.
    kernel::ReplaceClassChild(*this, list);
}

bool TTechnology::GetNoTools() const
{
    // Asking must not create the list, so a missing one simply counts as having no tools.
    const TTools* list = FindTools();
    return !list || list->NoElements();
}

int TTechnology::ToolsCount() const
{
    const TTools* list = FindTools();
    return list ? list->ElementsCount() : 0;
}

TTool* TTechnology::GetTool(int index) const
{
    const TTools* list = FindTools();
    if (!list || index < 0 || index >= list->ElementsCount())
        return nullptr;
    // A slot may hold null or an element that is no tool; both are tested before the cast.
    TElement* tool = list->Get(index);
    return tool && tool->Is<TTool>() ? static_cast<TTool*>(tool) : nullptr;
}

TTool* TTechnology::GetToolByName(const std::string& name) const
{
    const TTools* list = FindTools();
    TElement* tool = list ? list->FindElementName(name) : nullptr;
    return tool && tool->Is<TTool>() ? static_cast<TTool*>(tool) : nullptr;
}

void TTechnology::AddToolProc(TTool* tool)
{
    AddTool(tool);
}

void TTechnology::AddTool(TTool* tool)
{
    if (tool)
        GetTools()->AddElement(tool);
}

void TTechnology::InsertTool(int index, TTool* tool)
{
    if (tool)
        GetTools()->InsertElement(index, tool);
}

void TTechnology::PutTool(int index, TTool* tool)
{
    // The index is passed on unchecked, unlike in GetTool, and the list is created if there is
    // none yet.
    GetTools()->Put(index, tool);
}

void TTechnology::RemoveTool(TTool* tool)
{
    if (TTools* list = FindTools())
        list->RemoveElement(tool);
}

void TTechnology::FreeTool(TTool* tool)
{
    // The list frees whatever it is handed, listed or not; a stale or foreign tool must not get that far.
    TTools* list = FindTools();
    if (tool && list && list->IndexOf(tool) >= 0)
        list->FreeElement(tool);
}

TTool* TTechnology::CreateTool(const std::string& className, const std::string& name)
{
    // The class is checked before GetTools is called, so a refused name leaves no empty list
    // behind, and the cast below is sure to fit.
    const kernel::ElementClass* cls = GetMevraClass(className);
    if (!cls || !cls->InheritsFrom(TTool::StaticClass()))
        return nullptr;
    return static_cast<TTool*>(GetTools()->CreateElement(className, name));
}

void TTechnology::ExchangeFieldTool(TTool*& field, TTool* newTool)
{
    if (field == newTool)
        return;
    // FreeTool only acts on a tool in the list, so an old field value that is not listed is just
    // overwritten.
    if (field)
    {
        FreeTool(field);
        field = newTool;
        AddTool(newTool);
        return;
    }
    field = newTool;
    if (newTool && GetTools()->IndexOf(newTool) < 0)
        AddTool(newTool);
}

// --- The active tool ---

std::int32_t TTechnology::GetActiveToolIndex()
{
    return m_activeToolIndex;
}

TTool* TTechnology::GetActiveTool()
{
    // An exception while looking up the tool is answered as no active tool.
    try
    {
        if (m_activeToolIndex < 0 || m_activeToolIndex >= ToolsCount())
            return nullptr;
        return GetTool(m_activeToolIndex);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void TTechnology::SetActiveToolIndex(std::int32_t index)
{
    // With three tools, 2 is stored as it is, while 3 and -5 both become -1. GetActiveTool checks
    // the range again, since the list can shrink after the index was stored.
    m_activeToolIndex = index >= 0 && index < ToolsCount() ? index : -1;
}

void TTechnology::SetActiveTool(TTool* tool)
{
    try
    {
        const TTools* list = FindTools();
        SetActiveToolIndex(list && tool ? list->IndexOf(tool) : -1);
    }
    catch (const std::exception&)
    {
        m_activeToolIndex = -1;
    }
}

// --- Building from the model ---

TTool* TTechnology::CreateToolByModel(TToolModel* model)
{
    // A missing model or an empty class name ends quietly; an unknown class or one that is no tool
    // posts a protocol line.
    if (!model || model->GetElementClassName().empty())
        return nullptr;
    const std::string& className = model->GetElementClassName();
    const kernel::ElementClass* cls = GetMevraClass(className);
    if (!cls)
    {
        PostTextMsg(tm_Protocol, "Unknown class: " + className);
        return nullptr;
    }
    if (!cls->InheritsFrom(TTool::StaticClass()))
    {
        PostTextMsg(tm_Protocol, "Class: " + className + " is not a Tool");
        return nullptr;
    }
    auto* tool = static_cast<TTool*>(cls->CreateInstance());
    if (!tool)
        return nullptr;
    tool->SetName(model->GetName());
    AddTool(tool);
    // The model may name a property of this technology that is to refer to the new tool; it is
    // written once the tool has its name and its place in the list.
    if (!model->GetAttachToPropertyName().empty())
        SetObjectPropByName(this, model->GetAttachToPropertyName(), tool);
    // The model must be set before CreateSelfByModel runs: a nested technology reads it there to
    // build its own tools.
    tool->SetSelfModel(model);
    tool->CreateSelfByModel();
    return tool;
}

void TTechnology::CreateSelfByModel()
{
    TTool::CreateSelfByModel();
    if (!GetDynamicTool())
        CreateDynamicPart();
}

void TTechnology::CreateDynamicPart()
{
    // The model and its tool list are fetched again on each pass, so the end test uses the current
    // count even if building a tool changed them.
    for (int i = 0;; ++i)
    {
        const TToolModel* model = GetSelfModel();
        const TOwnerEntity* toolModels = model ? model->FindModelTools() : nullptr;
        if (!toolModels || i >= toolModels->ElementsCount())
            return;
        if (TElement* child = toolModels->Get(i); child && child->Is<TToolModel>())
            CreateToolByModel(static_cast<TToolModel*>(child));
    }
}

void TTechnology::DestroyDynamicPart()
{
    // The tools must still exist while UpdateModel walks them, so this comes before the list is
    // freed.
    UpdateModel();
    if (TTools* list = FindTools())
        list->FreeAll();
}

void TTechnology::UpdateModel()
{
    TTool::UpdateModel();
    for (int i = 0; i < ToolsCount(); ++i)
        if (TTool* tool = GetTool(i))
            tool->UpdateModel();
}

// --- Quitting and activity ---

bool TTechnology::IsPossibleToQuit()
{
    // The first refusal ends the questioning; the technology's own answer is asked for only when
    // no tool refused.
    for (int i = 0; i < ToolsCount(); ++i)
        if (TTool* tool = GetTool(i); tool && !tool->IsPossibleToQuit())
            return false;
    return TTool::IsPossibleToQuit();
}

bool TTechnology::ReadyForZeroActivity()
{
    bool ready = TTool::ReadyForZeroActivity();
    // The call stands left of && on purpose: with `ready` first, one false answer would keep the
    // later tools from being asked.
    for (int i = 0; i < ToolsCount(); ++i)
        if (TTool* tool = GetTool(i))
            ready = tool->ReadyForZeroActivity() && ready;
    return ready;
}

void TTechnology::EndZeroActivity()
{
    TTool::EndZeroActivity();
    for (int i = 0; i < ToolsCount(); ++i)
        if (TTool* tool = GetTool(i))
            tool->EndZeroActivity();
}

void TTechnology::on_tm_EndTask(TMevraMessage*& msg, bool& handled)
{
    // The sender is only compared with the list's entries before it is used: a second end message of a tool that
    // is already gone must not free anything.
    TElement* sender = msg ? msg->GetSender() : nullptr;
    const TTools* list = FindTools();
    if (sender && list && list->IndexOf(sender) >= 0)
        FreeTool(static_cast<TTool*>(sender));
    // Set even when the sender is null or not in the list, so such a message counts as handled
    // too.
    handled = true;
}

// --- TSeqTechnology ---

void TSeqTechnology::DoIt()
{
    IncludeStatus(st_FOCUSED);
    if (NoElements())
        return;
    // Clears the error of an earlier run, which would otherwise outlast a run without failures.
    SetError(0);
    for (int i = 0; i < ToolsCount(); ++i)
    {
        TTool* tool = GetTool(i);
        if (!tool)
            continue;
        // Makes GetActiveTool answer the running tool. The index is not reset afterwards, so after
        // a failure it still points at the tool that failed.
        m_activeToolIndex = i;
        tool->SetParameters(GetParameters());
        tool->SetInput(GetInput());
        tool->DoIt();
        // A tool that pumped messages may have been freed meanwhile; it is used only while still listed.
        if (GetTool(i) != tool)
            continue;
        if (tool->GetError() != 0)
        {
            SetError(tool->GetError());
            return;
        }
        // The output becomes the technology's own input, which the next pass hands on: if the
        // first tool turns A into B, the second receives B. The technology's original input is
        // therefore overwritten by a run, and after a failure Output keeps the result of the last
        // tool that succeeded.
        SetOutput(tool->GetOutput());
        SetInput(GetOutput());
    }
}

// --- TIterateTechnology ---

void TIterateTechnology::TestIterace(bool&)
{
}

void TIterateTechnology::Iterate()
{
}

void TIterateTechnology::DoIt()
{
    IncludeStatus(st_FOCUSED);
    bool stop = false;
    TestIterace(stop);
}

// --- TSelectTechnology ---

TTool* TSelectTechnology::GetElseTool() const
{
    // Freed through another owner, or taken out of the children and kept elsewhere: then there is none.
    TTool* tool = m_elseTool.Get();
    // IndexOf searches the technology's direct children, not its tool list, so an else tool held
    // only as a child is not counted by ToolsCount.
    return tool && IndexOf(tool) >= 0 ? tool : nullptr;
}

void TSelectTechnology::SetElseTool(TTool* tool)
{
    TTool* current = GetElseTool();
    if (current == tool)
        return;
    if (current)
        FreeElement(current);
    m_elseTool = tool;
    // The test keeps a tool that is already a child from being added a second time.
    if (tool && IndexOf(tool) < 0)
        AddElement(tool);
}

void TSelectTechnology::DoIt()
{
    // With three tools, SelIndex 1 picks the second, while 3 or -1 falls through to the else tool.
    // So does a slot inside the range that holds no tool.
    TTool* chosen = m_selIndex >= 0 && m_selIndex < ToolsCount() ? GetTool(m_selIndex) : nullptr;
    if (!chosen)
        chosen = GetElseTool();
    if (!chosen)
        return;
    chosen->SetInput(GetInput());
    chosen->DoIt();
    // Only pointers are compared here, so a tool that died during DoIt is not touched; Error and
    // Output then stay as they were.
    if (chosen != GetElseTool() && GetTool(m_selIndex) != chosen)
        return; // freed while it ran
    SetError(chosen->GetError());
    if (chosen->GetError() == 0)
        SetOutput(chosen->GetOutput());
}
