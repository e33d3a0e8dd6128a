/*
 * Gives every tool its common machinery: status bits, a parameter list, progress messages, setup
 * from a model and the task messages. Most of the state is a bit in the status word, and the
 * parameter list and the model are looked up among the children on each use instead of being held
 * in fields. A run begins with DoIt, which sets st_FOCUSED, and ends when the quit message clears
 * it and the owners are told. Progress follows one bit, st_Progress: StartProgress sets it, the
 * other progress calls do nothing without it, and CloseProgress clears it. Many virtual methods
 * are empty here and serve as hooks for descendants.
 */
#include "kernel/TTool.h"

#include "kernel/MainThread.h"
#include "kernel/MessagePump.h"
#include "kernel/NamedChild.h"
#include "kernel/TElementModel.h"
#include "kernel/TMevraClasses.h"

namespace {

constexpr kernel::PropInfo kProgressMessageProperties[] = {
    kernel::Property<&TProgressMessage::GetProcessName, &TProgressMessage::SetProcessName>("ProcessName"),
    kernel::Property<&TProgressMessage::GetMinProgress, &TProgressMessage::SetMinProgress>("MinProgress"),
    kernel::Property<&TProgressMessage::GetMaxProgress, &TProgressMessage::SetMaxProgress>("MaxProgress"),
    kernel::Property<&TProgressMessage::GetProgress, &TProgressMessage::SetProgress>("Progress"),
};

// InProgress has no setter, because its bit has to change together with the start and end
// messages. NextParameter has only a setter: each element written to it is filed under its own
// name, so a script can pass several parameters through one property.
constexpr kernel::PropInfo kToolProperties[] = {
    kernel::Property<&TTool::GetInput, &TTool::SetInput>("Input").NotStored(),
    kernel::Property<&TTool::GetOutput, &TTool::SetOutput>("Output").NotStored(),
    kernel::Property<&TTool::GetBusy, &TTool::SetBusy>("Busy").NotStored(),
    kernel::Property<&TTool::GetIdle, &TTool::SetIdle>("Idle").NotStored(),
    kernel::Property<&TTool::GetZeroActivity, &TTool::SetZeroActivity>("ZeroActivity"),
    kernel::Property<&TTool::GetHighActivity, &TTool::SetHighActivity>("HighActivity"),
    kernel::ReadOnly<&TTool::GetInProgress>("InProgress"),
    kernel::Property<&TTool::GetBreakWork, &TTool::SetBreak>("BreakWork").NotStored(),
    kernel::Property<&TTool::GetDynamicTool, &TTool::SetDynamicTool>("DynamicTool"),
    kernel::Property<&TTool::GetSelfModel, &TTool::SetSelfModel>("SelfModel").NotStored(),
    kernel::Property<&TTool::GetError, &TTool::SetError>("Error").NotStored(),
    kernel::WriteOnly<&TTool::AddNamedParameter>("NextParameter"),
    kernel::Property<&TTool::GetNoProgress, &TTool::SetNoProgress>("NoProgress"),
    kernel::Property<&TTool::GetClient, &TTool::SetClient>("Client"),
};

constexpr kernel::PropInfo kResultToolProperties[] = {
    kernel::Property<&TResultTool::GetResult, &TResultTool::SetResult>("Result").NotStored(),
};

constexpr kernel::PropInfo kBooleanToolProperties[] = {
    kernel::Property<&TBooleanTool::GetResult, &TBooleanTool::SetResult>("Result").NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TParameters, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TToolProperties, TOwnerElement);
QUORDA_DEFINE_ELEMENT_CLASS(TProgressMessage, TMevraMessage, kProgressMessageProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTool, TOwnerEntity, kToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TResultTool, TTool, kResultToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBooleanTool, TTool, kBooleanToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOrdinalTool, TTool);

// --- Input, output and status ---

TElement* TTool::GetInput() const
{
    return m_input.Get();
}

TElement* TTool::GetOutput() const
{
    return m_output.Get();
}

void TTool::SetInput(TElement* input)
{
    m_input = input;
}

void TTool::SetOutput(TElement* output)
{
    m_output = output;
}

void TTool::SetBusy(bool value)
{
    value ? IncludeStatus(st_BUSY) : ExcludeStatus(st_BUSY);
}

void TTool::SetIdle(bool value)
{
    value ? IncludeStatus(st_IDLE) : ExcludeStatus(st_IDLE);
}

void TTool::SetZeroActivity(bool value)
{
    value ? IncludeStatus(st_ZeroActivity) : ExcludeStatus(st_ZeroActivity);
}

// The bit is cleared before the message is posted, so a tool asked through ReadyForZeroActivity
// while that message is handled can answer true. Each call with false posts while st_ZeroActivity
// is set, even if the tool was not in high activity.
void TTool::SetHighActivity(bool value)
{
    if (value)
    {
        IncludeStatus(st_HighActivity);
        return;
    }
    ExcludeStatus(st_HighActivity);
    if (HasStatus(st_ZeroActivity))
        PostMsg(tm_ZeroActivity);
}

void TTool::SetNoProgress(bool value)
{
    value ? IncludeStatus(st_NoProgress) : ExcludeStatus(st_NoProgress);
}

bool TTool::GetBreakWork() const
{
    return HasStatus(st_BREAK) || HasStatus(st_BREAK_AND_DOIT);
}

void TTool::SetBreak(bool value)
{
    if (value)
    {
        IncludeStatus(st_BREAK);
        return;
    }
    // Both bits have to go, since GetBreakWork answers true for either of them.
    ExcludeStatus(st_BREAK);
    ExcludeStatus(st_BREAK_AND_DOIT);
}

// The bit stays set after DoIt returns; on_tm_QuitTask is what clears it.
void TTool::DoIt()
{
    IncludeStatus(st_FOCUSED);
}

bool TTool::IsPossibleToQuit()
{
    return true;
}

// The wait is recorded even when the answer is false. That is what makes a later
// SetHighActivity(false) post tm_ZeroActivity, and it lasts until EndZeroActivity or
// SetZeroActivity(false).
bool TTool::ReadyForZeroActivity()
{
    IncludeStatus(st_ZeroActivity);
    return !HasStatus(st_HighActivity);
}

void TTool::EndZeroActivity()
{
    ExcludeStatus(st_ZeroActivity);
}

// --- Parameters ---

TParameters* TTool::FindParameters() const
{
    return FindElementClass<TParameters>();
}

// Access by index and adding come through here, so even reading a parameter by index creates the
// list. Lookup by name, FreeParameters and GetNoParameters use FindParameters and leave a tool
// without a list as it is.
TParameters* TTool::GetParameters()
{
    if (TParameters* list = FindParameters())
        return list;
    auto* list = kernel::NewElement<TParameters>();
    AddElement(list);
    return list;
}

void TTool::SetParameters(TParameters* list)
{
    // The same list again (a technology handing its list out on every run) must not be freed under itself.
    kernel::ReplaceClassChild(*this, list);
}

TElement* TTool::GetNameParameter(const std::string& name)
{
    const TParameters* list = FindParameters();
    return list ? list->GetElement(name) : nullptr;
}

void TTool::SetNameParameter(const std::string& name, TElement* element)
{
    GetParameters()->SetElement(name, element);
}

void TTool::AddNamedParameter(TElement* element)
{
    if (element)
        SetNameParameter(element->GetName(), element);
}

TElement* TTool::GetParameter(int index)
{
    return GetParameters()->Get(index);
}

void TTool::PutParameter(int index, TElement* element)
{
    GetParameters()->Put(index, element);
}

void TTool::AddParameter(TElement* element)
{
    GetParameters()->AddElement(element);
}

void TTool::FreeParameter(TElement* element)
{
    GetParameters()->FreeElement(element);
}

// Empties the list but keeps it as a child, so other tools that share the list find it empty too.
void TTool::FreeParameters()
{
    if (TParameters* list = FindParameters())
        list->FreeAll();
}

bool TTool::GetNoParameters() const
{
    const TParameters* list = FindParameters();
    return !list || list->NoElements();
}

// --- Numbered properties ---

std::string TTool::NumberToPropertyName(int)
{
    // No number has a name in the base, so GetPropertyNumber gives empty text and
    // SetPropertyNumber ignores the write until a descendant overrides this.
    return {};
}

std::string TTool::GetPropertyNumber(int number)
{
    const std::string name = NumberToPropertyName(number);
    return name.empty() ? std::string() : GetPropertyStringByName(name);
}

void TTool::SetPropertyNumber(int number, const std::string& text)
{
    const std::string name = NumberToPropertyName(number);
    if (!name.empty())
        SetPropertyStringByName(name, text);
}

// --- Progress ---

namespace {

// The caller fills in what its code needs before Post. The other numbers stay 0, so a tm_Progress
// message carries a position but no valid range.
TProgressMessage* NewProgressMessage(int code, TElement* sender)
{
    return kernel::NewElement<TProgressMessage>(code, sender, nullptr, nullptr, false);
}

} // namespace

// When the start is refused, st_Progress stays clear and the later progress calls turn into
// no-ops, so a tool can report progress without checking whether a display was opened.
void TTool::StartProgress(const std::string& processName, std::int32_t minProgress, std::int32_t maxProgress)
{
    // Only the main thread may open a display: the message would otherwise reach windows of another thread.
    if (HasStatus(st_NoProgress) || !kernel::IsMainThread())
        return;
    TProgressMessage* msg = NewProgressMessage(tm_ProgressStart, this);
    msg->SetProcessName(processName);
    msg->SetMinProgress(minProgress);
    msg->SetMaxProgress(maxProgress);
    msg->Post();
    // Set before pumping, so that handlers run by the pump find the progress open and may already
    // update or end it.
    IncludeStatus(st_Progress);
    kernel::PumpMessages();
}

// Posts without pumping and does not compare the value with the range given at the start. Only
// st_Progress is tested, so setting NoProgress in the middle of a run does not silence a display
// that is already open.
void TTool::SetProgress(std::int32_t value)
{
    if (!HasStatus(st_Progress))
        return;
    TProgressMessage* msg = NewProgressMessage(tm_Progress, this);
    msg->SetProgress(value);
    msg->Post();
}

void TTool::SetMaxProgress(std::int32_t value)
{
    if (!HasStatus(st_Progress))
        return;
    TProgressMessage* msg = NewProgressMessage(tm_ProgressMax, this);
    msg->SetMaxProgress(value);
    msg->Post();
}

void TTool::SetProgressText(const std::string& text)
{
    if (HasStatus(st_Progress))
        PostTextMsg(tm_ProgressText, text);
}

void TTool::EndProgress()
{
    CloseProgress(true);
}

void TTool::CloseProgress(bool pump)
{
    if (!HasStatus(st_Progress))
        return;
    PostMsg(tm_ProgressEnd);
    // Cleared before the pump: a handler that calls EndProgress again finds nothing open, and no
    // second end message is posted.
    ExcludeStatus(st_Progress);
    if (pump)
        kernel::PumpMessages();
}

// --- Tool model ---

TToolModel* TTool::GetSelfModel() const
{
    return FindElementClass<TToolModel>();
}

void TTool::SetSelfModel(TToolModel* model)
{
    kernel::ReplaceClassChild(*this, model);
}

// Goes through the property models in order, each one's value and then its own links, and finishes
// with the links of the model itself. Without a model the tool is left unchanged.
void TTool::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
    {
        PostTextMsg(tm_Protocol, "Tool: " + GetName() + " class: " + ClassName() + " Has no model!");
        return;
    }
    SetDynamicTool(model->GetDynamicTool());
    // Counts are read again each time: setters run here may change the model.
    for (int i = 0;; ++i)
    {
        const TModelProperties* properties = model->FindModelProperties();
        if (!properties || i >= properties->ElementsCount())
            break;
        // Children that are not property models are skipped and do not end the loop.
        TElement* child = properties->Get(i);
        if (!child || !child->Is<TPropertyModel>())
            continue;
        auto* propertyModel = static_cast<TPropertyModel*>(child);
        // A link-only property model adds its links, but its value is not written to the tool.
        if (!propertyModel->GetLinkOnly())
            SetPropertyStringByName(propertyModel->GetName(), propertyModel->GetValue());
        propertyModel->LinkAll();
    }
    model->LinkAll();
}

void TTool::CreateDynamicPart()
{
}

void TTool::DestroyDynamicPart()
{
}

// The reverse of CreateSelfByModel, but silent when there is no model. Link-only property models
// receive a value here too, although CreateSelfByModel will not apply it.
void TTool::UpdateModel()
{
    TToolModel* model = GetSelfModel();
    const TModelProperties* properties = model ? model->FindModelProperties() : nullptr;
    if (!properties)
        return;
    for (int i = 0; i < properties->ElementsCount(); ++i)
        if (TElement* child = properties->Get(i); child && child->Is<TPropertyModel>())
            static_cast<TPropertyModel*>(child)->SetValue(GetPropertyStringByName(child->GetName()));
}

// --- Messages ---

void TTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // Both arguments are references. The inherited handler may set msg to null, and reading its
    // code after that would crash, hence the test below; a descendant that calls this method first
    // needs the same test.
    handled = false;
    TOwnerEntity::HandleMessage(msg, handled);
    if (!msg)
        return;
    switch (msg->GetMessage())
    {
    case tm_StartTask:
        on_tm_StartTask(msg, handled);
        break;
    case tm_EndTask:
        on_tm_EndTask(msg, handled);
        break;
    case tm_QuitTask:
        on_tm_QuitTask(msg, handled);
        break;
    case tm_Done:
        on_tm_Done(msg, handled);
        break;
    default:
        break;
    }
}

void TTool::on_tm_StartTask(TMevraMessage*&, bool&)
{
}

void TTool::on_tm_QuitTask(TMevraMessage*&, bool&)
{
    // A refused quit leaves st_FOCUSED set and tells the owners nothing, so the tool simply goes
    // on.
    if (!IsPossibleToQuit())
        return;
    ExcludeStatus(st_FOCUSED);
    PostMsgToOwners(tm_EndTask, nullptr, false);
}

void TTool::on_tm_EndTask(TMevraMessage*&, bool&)
{
}

void TTool::on_tm_Done(TMevraMessage*&, bool&)
{
}

void TTool::Destroy()
{
    // Pumping here could run a handler that frees this tool a second time; the end message is only posted.
    CloseProgress(false);
    TOwnerEntity::Destroy();
}

// --- Module routine ---

bool CreateAndExecuteTool(const std::string& className, TElement* input)
{
    // The holder frees the element on each way out, including the early returns and an exception
    // from DoIt.
    kernel::ElementPtr<TElement> created(CreateElementByName(className));
    if (!created)
        return false;
    if (!created->Is<TTool>())
        return false;
    auto* tool = static_cast<TTool*>(created.get());
    tool->SetInput(input);
    tool->DoIt();
    // True means only that DoIt returned. The tool's Error value is gone with the tool, so a
    // caller that needs it has to create and run the tool itself.
    return true;
}
