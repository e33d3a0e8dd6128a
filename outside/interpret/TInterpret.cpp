#include "outside/interpret/TInterpret.h"

#include "device/TDevice.h"
#include "graphics/ListedChildren.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TSuperList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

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

/// The child list of any entity, reached as its derived classes reach it: a walk that fetches a list into the cache
/// before reading it needs the list's address while the list itself is still in memory only.
struct ChildListOf : TEntity
{
    /// Null for an entity that never had children (no list is made for it).
    static const TSuperList* Of(const TEntity& entity)
    {
        // Pointers to the members are formed through this class, which may name them, and apply to any entity.
        constexpr bool (TEntity::*hasList)() const = &ChildListOf::HasList;
        constexpr TSuperList& (TEntity::*list)() = &ChildListOf::List;
        if (!(entity.*hasList)())
            return nullptr;
        return &(const_cast<TEntity&>(entity).*list)();
    }
};

/**
 * Fetches into the cache, a few children ahead of a walk over a long child list, what drawing those children will
 * read: the child, its child list, the list's slots and the elements in them (a polygon's vertices). Each step is
 * one level deeper, taken a few children after the step above it, by when that level has arrived: the walk then
 * finds in the cache what it would otherwise wait for from memory, level by level, for every child (elements,
 * lists and slots lie wherever they were allocated, out of reach of the processor's own fetching).
 *
 * Only addresses that are in the cache already are read, and only through the lists as they stand: a list that
 * changed while a child was walked (a handler may add or free children) starts the steps over. A fetch changes
 * nothing; the walk reads what it reads whether or not it was fetched.
 */
class ReadAhead
{
public:
    /// Lists shorter than this are walked without: a fetch pays off some children ahead.
    static constexpr int kLongList = 16;

    explicit ReadAhead(const TEntity& parent) : m_parent(parent), m_version(parent.ChildListVersion()) {}

    /// Before the walk of the child at `index`.
    void Before(int index)
    {
        if (m_parent.ChildListVersion() != m_version)
        {
            m_version = m_parent.ChildListVersion();
            m_entities.fill(nullptr);
        }
        // The slots of the walked list itself lie in a row, but far from everything else the drawing reads.
        if (const TSuperList* own = ChildListOf::Of(m_parent); own && index + kOwnSlotsAhead < own->Count())
            Fetch(&*(own->begin() + (index + kOwnSlotsAhead)), 0);
        if (const TElement* element = m_parent.ListedChild(index + kElementAhead))
            FetchHead(element);
        const TElement* child = m_parent.ListedChild(index + kListAhead);
        const TEntity* entity = child && IsEntity(*child) ? static_cast<const TEntity*>(child) : nullptr;
        m_entities[Slot(index + kListAhead)] = entity;
        if (const TSuperList* list = entity ? ChildListOf::Of(*entity) : nullptr)
            FetchBlock(list, sizeof(TSuperList));
        if (const TSuperList* list = ListAt(index + kSlotsAhead); list && !list->Empty())
            FetchBlock(&*list->begin(), static_cast<std::size_t>(list->Count()) * sizeof(TElement*));
        if (const TSuperList* list = ListAt(index + kGrandchildrenAhead))
        {
            int fetched = 0;
            for (const TElement* grandchild : *list)
            {
                if (++fetched > kGrandchildren)
                    break;
                if (grandchild)
                    FetchHead(grandchild);
            }
        }
    }

private:
    static constexpr int kOwnSlotsAhead = 48;
    static constexpr int kElementAhead = 24;
    static constexpr int kListAhead = 12;
    static constexpr int kSlotsAhead = 6;
    static constexpr int kGrandchildrenAhead = 3;
    static constexpr int kGrandchildren = 8;
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kHead = 48;

    static std::size_t Slot(int index) { return static_cast<std::size_t>(index) % kRing; }

    /// The head of an object (its type and first fields, where an element keeps its list and a coordinate its
    /// values), which may straddle two lines.
    static void FetchHead(const void* object)
    {
        Fetch(object, 0);
        Fetch(object, kHead - 1);
    }

    /// A block of at most two lines' length, or the first two lines of a longer one (a long list is fetched as the
    /// walk reaches it anyway).
    static void FetchBlock(const void* block, std::size_t bytes)
    {
        Fetch(block, 0);
        Fetch(block, std::min(bytes, kLine + 1) - 1);
    }

    /// The line `offset` bytes into an object, which may lie past the object's end: a fetch never faults, and the
    /// address is reckoned as a number, not as a pointer into the object.
    static void Fetch(const void* object, std::size_t offset)
    {
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(object) + offset));
    }

    const TSuperList* ListAt(int index) const
    {
        const TEntity* entity = m_entities[Slot(index)];
        return entity ? ChildListOf::Of(*entity) : nullptr;
    }

    /// Whether the element is an entity, kept by its type record: a walk meets few types, many times each.
    bool IsEntity(const TElement& element)
    {
        const std::type_info* type = &typeid(element);
        TypeAnswer& answer = m_types[(reinterpret_cast<std::uintptr_t>(type) >> 4) % m_types.size()];
        if (answer.type != type)
            answer = {type, dynamic_cast<const TEntity*>(&element) != nullptr};
        return answer.entity;
    }

    static constexpr std::size_t kRing = 16;
    static_assert(kRing > kListAhead && kListAhead > kSlotsAhead && kSlotsAhead > kGrandchildrenAhead);
    struct TypeAnswer
    {
        const std::type_info* type = nullptr;
        bool entity = false;
    };

    const TEntity& m_parent;
    std::uint64_t m_version;
    std::array<const TEntity*, kRing> m_entities{}; ///< by index: the children kListAhead steps looked at
    std::array<TypeAnswer, 8> m_types{};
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
        const auto walk = [&](auto before) {
            for (int i = 0; i < count; ++i)
            {
                if (IsBroken())
                    return;
                before(i);
                if (const TElement* child = entity->ListedChild(i))
                    WalkOne(const_cast<TElement*>(child));
            }
        };
        if (count < ReadAhead::kLongList)
            walk([](int) {});
        else
        {
            ReadAhead ahead(*entity);
            walk([&ahead](int index) { ahead.Before(index); });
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
