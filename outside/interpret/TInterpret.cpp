#include "outside/interpret/TInterpret.h"

#include "device/TDevice.h"
#include "graphics/ListedChildren.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"

#include <algorithm>

namespace {

constexpr kernel::PropInfo kInterpretProperties[] = {
    kernel::Property<&TInterpret::GetNoRect, &TInterpret::SetNoRect>("NoRect"),
};

/// Keeps the walk's path and level balanced when a hook throws.
class EnteredEntity
{
public:
    EnteredEntity(TRecursor& walker, std::vector<const TElement*>& path, const TElement* entity)
        : m_walker(walker), m_path(path)
    {
        m_path.push_back(entity);
        m_walker.SetLevel(m_walker.GetLevel() + 1);
    }
    ~EnteredEntity()
    {
        m_path.pop_back();
        m_walker.SetLevel(m_walker.GetLevel() - 1);
    }
    EnteredEntity(const EnteredEntity&) = delete;
    EnteredEntity& operator=(const EnteredEntity&) = delete;

private:
    TRecursor& m_walker;
    std::vector<const TElement*>& m_path;
};

/// Sets who handed the element over for the length of one Walk.
class CallerScope
{
public:
    CallerScope(const TInterpret*& slot, const TInterpret* caller) : m_slot(slot), m_previous(slot) { slot = caller; }
    ~CallerScope() { m_slot = m_previous; }
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    const TInterpret*& m_slot;
    const TInterpret* m_previous;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterpret, TRecursor, kInterpretProperties);

void TInterpret::Create()
{
    TRecursor::Create();
    SetSubInterprets();
}

void TInterpret::Destroy()
{
    FreeSubInterprets();
    TRecursor::Destroy();
}

// --- Virtual slots ---

bool TInterpret::ProcessOutput()
{
    return m_processOutput;
}

bool TInterpret::IsItsClass(const kernel::ElementClass&)
{
    return true;
}

void TInterpret::SetSubInterprets()
{
}

void TInterpret::FreeSubInterprets()
{
    std::vector<TInterpret*> chain;
    chain.swap(m_subInterprets);
    for (TInterpret* interpret : chain)
        kernel::Free(interpret);
}

void TInterpret::Reset(TDevice* device)
{
    SetDevice(device);
    for (TInterpret* interpret : m_subInterprets)
        interpret->Reset(device);
}

void TInterpret::Close()
{
    for (TInterpret* interpret : m_subInterprets)
        interpret->Close();
}

void TInterpret::BeforeDoIt()
{
}

void TInterpret::AfterDoIt()
{
}

bool TInterpret::CanUniGoInside(TElement*)
{
    return false;
}

void TInterpret::On_tm_ReView(TMevraMessage*&, bool& handled)
{
    TElement* input = GetInput();
    if (!input)
        return;
    DrawAsOften(input);
    handled = true;
}

void TInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    TElement* element = msg ? msg->GetData() : nullptr;
    if (!element)
        return;
    DrawAsOften(element);
    handled = true;
}

// --- The walk ---

void TInterpret::DoIt()
{
    if (TElement* input = GetInput())
        WalkFrom(input);
}

void TInterpret::WalkFrom(TElement* start)
{
    BeforeDoIt();
    SetLevel(1);
    PrepareOutPut();
    WalkOne(start);
    AfterDoIt();
}

void TInterpret::WalkOne(TElement* element)
{
    Visit(element);
}

void TInterpret::GoInside(TElement* element)
{
    auto* entity = dynamic_cast<TEntity*>(element);
    if (GetNotInside() || !entity)
        return;
    if (std::find(m_path.begin(), m_path.end(), entity) != m_path.end())
        return; // the entity holds itself somewhere below: entering again would never end
    EnteredEntity entered(*this, m_path, entity);
    // Children may come and go while hooks run: the count is taken once and each slot is fetched again.
    const int count = entity->ElementsCount();
    if (AnswersFromChildList(*entity))
    {
        // The slot read in place: past the end of a list that shrank it answers null, as Get is not asked then.
        for (int i = 0; i < count; ++i)
        {
            if (IsBroken())
                return;
            if (const TElement* child = entity->ListedChild(i))
                WalkOne(const_cast<TElement*>(child));
        }
        return;
    }
    for (int i = 0; i < count && i < entity->ElementsCount(); ++i)
    {
        if (IsBroken())
            return;
        if (TElement* child = entity->Get(i))
            WalkOne(child);
    }
}

void TInterpret::Process(TElement* element)
{
    if (!element)
        return;
    const kernel::ElementClass& cls = element->ClassType();
    // A sub-interpret may stop the drawing or change the chain of another; the chain is read by index.
    for (std::size_t i = 0; i < m_subInterprets.size(); ++i)
    {
        TInterpret* interpret = m_subInterprets[i];
        if (interpret->IsItsClass(cls))
            interpret->Walk(element, this);
    }
}

void TInterpret::Walk(TElement* element, TInterpret* caller)
{
    if (!element)
        return;
    CallerScope scope(m_caller, caller);
    // Visit's three steps, here without a call into the walker: every element of a drawing passes here.
    if (QProcessBefore(element))
        Process(element);
    if (QGoInside(element))
        GoInside(element);
    if (QProcessAfter(element))
        Process(element);
}

// --- Drawing runs ---

void TInterpret::DrawOnce(TElement* start)
{
    TDevice* device = GetDevice();
    if (device)
        device->Reset();
    Reset(device);
    try
    {
        WalkFrom(start);
    }
    catch (...)
    {
        Close();
        if (TDevice* still = GetDevice())
            still->Close();
        throw;
    }
    Close();
    if (TDevice* still = GetDevice())
        still->Close();
}

void TInterpret::DrawAsOften(TElement* start)
{
    do
    {
        // Clears st_BREAK and st_BREAK_AND_DOIT: a mark found after the walk was set while it ran.
        SetBreak(false);
        SetBusy(true);
        try
        {
            DrawOnce(start);
        }
        catch (...)
        {
            SetBusy(false);
            throw;
        }
        SetBusy(false);
    } while (HasStatus(st_BREAK_AND_DOIT));
    // A break ends this drawing only: left standing it would stop the next DoIt before its first element.
    SetBreak(false);
}

// --- Device and chain ---

TDevice* TInterpret::GetDevice() const
{
    return static_cast<TDevice*>(m_device.Get());
}

void TInterpret::SetDevice(TDevice* device)
{
    m_device = device;
}

void TInterpret::SetNextInterpret(TInterpret* interpret)
{
    if (!interpret || interpret == this ||
        std::find(m_subInterprets.begin(), m_subInterprets.end(), interpret) != m_subInterprets.end())
        return;
    m_subInterprets.push_back(interpret);
}
