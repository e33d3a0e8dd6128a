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
/// How many places ahead an object of the layer is fetched.
constexpr int kFetchAhead = 4;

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
    m_memory->BeginLayerRun();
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
    // Read afresh: the checks' memories were only now started.
    m_planTools = nullptr;
    m_plan.clear();
    Plan();

    m_lastPosition = layer->ElementsCount() - 1;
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
            m_lastPosition = layer->ElementsCount() - 1;
        }
        // The objects lie scattered in memory: one a few places on is fetched while this one is checked.
        if (i + kFetchAhead < layer->ElementsCount())
            if (const TElement* ahead = layer->Get(i + kFetchAhead))
                __builtin_prefetch(ahead);
        TElement* child = layer->Get(i);
        if (child && child->Is<TGeometryElement>() && !RunTools(static_cast<TGeometryElement&>(*child), i, self))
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

inline const std::vector<TCheckAndCreateErrorElements::PlannedTool>& TCheckAndCreateErrorElements::Plan()
{
    // The tools are a child list of the technology: while neither list changed, the same tools stand in the same
    // places (a tool freed or taken out leaves its list, and a list freed leaves the technology's).
    if ((!m_plan.empty() || m_planTools) && m_planVersion == ChildListVersion() &&
        (!m_planTools || m_planToolsVersion == m_planTools->ChildListVersion())) [[likely]]
        return m_plan;
    return Replan();
}

const std::vector<TCheckAndCreateErrorElements::PlannedTool>& TCheckAndCreateErrorElements::Replan()
{
    m_plan.clear();
    m_planTools = FindTools();
    m_planVersion = ChildListVersion();
    m_planToolsVersion = m_planTools ? m_planTools->ChildListVersion() : 0;
    for (int j = 0; m_planTools && j < m_planTools->ElementsCount(); ++j)
    {
        PlannedTool planned;
        if (TElement* entry = m_planTools->Get(j); entry && entry->Is<TTool>())
        {
            planned.tool = static_cast<TTool*>(entry);
            planned.check = AsCheck(planned.tool);
            planned.wholeLayer = planned.check && planned.check->ExaminesWholeLayer();
            if (planned.check && !planned.wholeLayer && planned.check->TestsGeometryOnly())
                planned.memory = m_memory ? m_memory->Started(*planned.check) : nullptr;
        }
        m_plan.push_back(planned);
    }
    return m_plan;
}

bool TCheckAndCreateErrorElements::RunTools(TGeometryElement& object, int position, const kernel::Alive& self)
{
    // The object's geometry is read once for all the checks that remember what they saw, and again only after a
    // tool ran (a tool may change or replace it).
    processing::RecheckMemory::Object seen;
    bool looked = false;
    // Handlers run only inside a tool's DoIt here: the plan is asked again after each.
    const std::vector<PlannedTool>* plan = &Plan();
    for (std::size_t j = 0; j < plan->size(); ++j)
    {
        const PlannedTool planned = (*plan)[j];
        if (!planned.tool || planned.wholeLayer)
            continue;
        if (planned.memory)
        {
            if (!looked)
            {
                seen = m_memory->Look(object, position);
                looked = true;
            }
            if (processing::RecheckMemory::SkipUnchanged(*planned.memory, seen))
                continue;
            processing::RecheckMemory::NoteTested(*planned.memory, seen);
        }
        // Most objects pass a check that can tell so at once; they need no Input set and no test's bookkeeping.
        // The last object still becomes the tool's Input, as a run that tested it whole leaves it.
        if (planned.check && planned.check->PassesPlainly(object))
        {
            if (position == m_lastPosition)
                planned.tool->SetInput(&object);
            continue;
        }
        planned.tool->SetInput(&object);
        planned.tool->DoIt();
        looked = false;
        // A tool may show a message box, whose loop runs handlers too.
        if (!self)
            return false;
        if (planned.check && planned.check->HasFailedToRun())
        {
            SetError(planned.check->GetError());
            m_memory->Forget(*planned.check);
            m_planTools = nullptr;
            m_plan.clear();
            return false;
        }
        plan = &Plan();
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
