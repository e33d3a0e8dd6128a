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
/// The application handles pending messages every so many objects: often enough that the window stays alive and
/// a break is heard at once, seldom enough that pumping costs little beside the checks themselves.
constexpr int kPumpEvery = 32;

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
    // A kept run is run again and again through a session: the output of the run before goes (it holds only
    // the checks' errors, which stay with their checks), or only leaves when something else holds it too.
    if (TElement* previous = GetOutput(); previous && IndexOf(previous) >= 0)
    {
        SetOutput(nullptr);
        if (previous->GetOwnersCount() == 1)
            kernel::Free(previous);
        else
            RemoveElement(previous);
    }
    auto* output = kernel::NewElement<TGeometryElementCollection>();
    output->SetName(m_comment);
    SetOutput(output);
    AddElement(output);

    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer || layer->NoElements() || GetNoTools())
        return;
    kernel::Alive self(this);
    kernel::Alive outputAlive(output);
    RunOverLayer();
    // Handlers run while the queue is pumped: they may have freed the technology or its output.
    if (!self)
        return;
    if (!outputAlive)
    {
        EndProgress();
        return;
    }
    for (int i = 0; i < ToolsCount(); ++i)
        if (TCheckTool* check = AsCheck(GetTool(i)); check && check->GetHasErrors())
        {
            // Errors grow as elements join; only a run that took some out needs their extent anew.
            if (m_removedBefore.contains(check) && m_removedBefore[check] != check->GetRemovedErrorsCount())
                check->FindErrors()->ResetAndUpdate();
            output->AddAndUpdateRect(check->GetErrors());
        }
    m_removedBefore.clear();
    // The display closes with the run: the program keeps its runs of checks for the whole session, and displays
    // left open would pile finished work up in the progress window.
    EndProgress();
}

bool TCheckAndCreateErrorElements::RunOverLayer()
{
    if (!m_memory)
        m_memory = std::make_unique<processing::RecheckMemory>();
    kernel::Alive self(this);
    const int lastIndex = static_cast<TEntity*>(GetInput())->GetLastIndex();
    // A display still open (a run its handlers broke off) gives way to the new run's.
    if (GetInProgress())
        EndProgress();
    StartProgress(m_comment, 0, lastIndex);
    m_progressShown = -1;
    m_progressStep = lastIndex / kProgressSteps + 1;
    m_removedBefore.clear();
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
            m_removedBefore[check] = check->GetRemovedErrorsCount();
            if (check->ExaminesWholeLayer())
            {
                // It walks its own layers, once; a layer it misses stops the run, which then reads as not done.
                check->DoIt();
                if (!self)
                    return false;
                if (check->GetError() < 0)
                {
                    SetError(check->GetError());
                    return false;
                }
                continue;
            }
            check->PrepareRun();
            m_memory->BeginRun(*check, *layer);
        }

    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        ShowProgress(i, lastIndex);
        if (i % kPumpEvery == 0)
        {
            kernel::PumpMessages();
            if (!self)
                return false;
            // Handlers may have changed the layer, or taken it away, while the queue was pumped.
            layer = dynamic_cast<TEntity*>(GetInput());
            if (!layer)
                return false;
            if (i >= layer->ElementsCount())
                break;
        }
        TElement* child = layer->Get(i);
        if (child && child->Is<TGeometryElement>() && !RunTools(static_cast<TGeometryElement&>(*child), self))
            return false;
    }

    for (int i = 0; i < ToolsCount(); ++i)
        if (TCheckTool* check = AsCheck(GetTool(i)); check && !check->ExaminesWholeLayer())
        {
            check->RemoveErrorsOfLostObjects(layer);
            m_memory->EndRun(*check);
        }
    return true;
}

bool TCheckAndCreateErrorElements::RunTools(TGeometryElement& object, const kernel::Alive& self)
{
    TTools* tools = FindTools();
    for (int j = 0; tools && j < tools->ElementsCount(); ++j)
    {
        TElement* entry = tools->Get(j);
        if (!entry || !entry->Is<TTool>())
            continue;
        auto* tool = static_cast<TTool*>(entry);
        TCheckTool* check = AsCheck(tool);
        if (check && check->ExaminesWholeLayer())
            continue;
        if (check && check->TestsGeometryOnly())
        {
            if (m_memory->SkipUnchanged(*check, object))
                continue;
            m_memory->NoteTested(*check, object);
        }
        tool->SetInput(&object);
        tool->DoIt();
        // A tool may show a message box, whose loop runs handlers too.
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
    if (m_progressShown >= 0 && index < m_progressShown + m_progressStep && index != lastIndex)
        return;
    SetProgress(index);
    m_progressShown = index;
}
