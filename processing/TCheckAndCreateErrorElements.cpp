#include "processing/TCheckAndCreateErrorElements.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "processing/RecheckMemory.h"
#include "processing/TCheckTool.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

namespace {

constexpr kernel::PropInfo kCheckAndCreateProperties[] = {
    kernel::Property<&TCheckAndCreateErrorElements::GetKnownErrors, &TCheckAndCreateErrorElements::SetKnownErrors>(
        "KnownErrors")
        .NotStored(),
    kernel::Property<&TCheckAndCreateErrorElements::GetComment, &TCheckAndCreateErrorElements::SetComment>("Comment"),
};

/// The number of progress positions a run shows at most: each is a posted message, and a layer has some 100,000
/// objects.
constexpr int kProgressSteps = 1000;

TCheckTool* AsCheck(TTool* tool)
{
    return tool && tool->Is<TCheckTool>() ? static_cast<TCheckTool*>(tool) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckAndCreateErrorElements, TTechnology, kCheckAndCreateProperties);

TCheckAndCreateErrorElements::TCheckAndCreateErrorElements() = default;

TCheckAndCreateErrorElements::~TCheckAndCreateErrorElements() = default;

TEntity* TCheckAndCreateErrorElements::GetKnownErrors() const
{
    return m_knownErrors.Get();
}

void TCheckAndCreateErrorElements::SetKnownErrors(TEntity* entity)
{
    m_knownErrors = entity;
}

void TCheckAndCreateErrorElements::DoIt()
{
    TTool::DoIt();
    SetError(0);
    auto* output = kernel::NewElement<TGeometryElementCollection>();
    output->SetName(m_comment);
    SetOutput(output);
    AddElement(output);

    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer || layer->NoElements() || GetNoTools())
        return;
    kernel::Alive self(this);
    kernel::Alive outputAlive(output);
    const bool complete = RunOverLayer();
    // Handlers run while the queue is pumped: they may have freed the technology or its output.
    if (!self || !outputAlive)
        return;
    for (int i = 0; i < ToolsCount(); ++i)
        if (TCheckTool* check = AsCheck(GetTool(i)); check && check->GetHasErrors())
        {
            if (complete)
                check->FindErrors()->ResetAndUpdate();
            output->AddAndUpdateRect(check->GetErrors());
        }
}

bool TCheckAndCreateErrorElements::RunOverLayer()
{
    if (!m_memory)
        m_memory = std::make_unique<processing::RecheckMemory>();
    kernel::Alive self(this);
    const int lastIndex = static_cast<TEntity*>(GetInput())->GetLastIndex();
    // The display of the last run stays open until the technology goes; a new run replaces it.
    if (GetInProgress())
        EndProgress();
    StartProgress(m_comment, 0, lastIndex);
    m_progressShown = -1;
    // Starting and ending the display pump the queue: handlers may have freed the technology or taken its layer.
    if (!self)
        return false;
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return false;
    for (int i = 0; i < ToolsCount(); ++i)
        if (TCheckTool* check = AsCheck(GetTool(i)))
        {
            check->SetFullCheck(true);
            check->SetCreateErrorElements(true);
            check->SetKnownErrors(GetKnownErrors());
            check->PrepareRun();
            m_memory->BeginRun(*check, *layer);
        }

    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        ShowProgress(i, lastIndex);
        kernel::PumpMessages();
        if (!self)
            return false;
        // Handlers may have changed the layer, or taken it away, while the queue was pumped.
        layer = dynamic_cast<TEntity*>(GetInput());
        if (!layer)
            return false;
        if (i >= layer->ElementsCount())
            break;
        TElement* child = layer->Get(i);
        if (child && child->Is<TGeometryElement>() && !RunTools(child))
            return false;
    }

    for (int i = 0; i < ToolsCount(); ++i)
        if (TCheckTool* check = AsCheck(GetTool(i)))
        {
            check->RemoveErrorsOfLostObjects(layer);
            m_memory->EndRun(*check);
        }
    return true;
}

bool TCheckAndCreateErrorElements::RunTools(TElement* object)
{
    auto* mapObject = static_cast<TGeometryElement*>(object);
    for (int j = 0; j < ToolsCount(); ++j)
    {
        TTool* tool = GetTool(j);
        if (!tool)
            continue;
        TCheckTool* check = AsCheck(tool);
        if (check && m_memory->SkipUnchanged(*check, *mapObject))
            continue;
        if (check)
            m_memory->NoteTested(*check, *mapObject);
        kernel::Alive self(this);
        tool->SetInput(object);
        tool->DoIt();
        if (!self)
            return false;
        if (check && check->HasFailedToRun())
        {
            SetError(check->GetError());
            m_memory->Forget(*check);
            return false;
        }
    }
    return true;
}

void TCheckAndCreateErrorElements::ShowProgress(int index, int lastIndex)
{
    const int step = lastIndex / kProgressSteps + 1;
    if (index > lastIndex || (index % step != 0 && index != lastIndex) || index == m_progressShown)
        return;
    SetProgress(index);
    m_progressShown = index;
}
