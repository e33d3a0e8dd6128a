#include "graphics/TGroupper.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"

#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kPropsAndClassProperties[] = {
    kernel::Property<&TPropsAndClass::GetOwnerClassName, &TPropsAndClass::SetOwnerClassName>("OwnerClassName"),
    kernel::Property<&TPropsAndClass::GetSocketName, &TPropsAndClass::SetSocketName>("SocketName"),
    kernel::Property<&TPropsAndClass::GetSocketClassName, &TPropsAndClass::SetSocketClassName>("SocketClassName"),
};

constexpr kernel::PropInfo kGroupperProperties[] = {
    kernel::Property<&TGroupper::GetCriterion, &TGroupper::SetCriterion>("Criterion"),
    kernel::Property<&TGroupper::GetOwnerClass, &TGroupper::SetOwnerClass>("OwnerClass"),
    kernel::WriteOnly<&TGroupper::SetNextAssigment>("NextAssigment"),
    kernel::Property<&TGroupper::GetDoItEmpty, &TGroupper::SetDoItEmpty>("DoItEmpty"),
};

/// The key of a level whose values join to nothing.
constexpr const char* kEmptyKey = "___";

/// Groups and sockets receive elements, so only entity classes that can be constructed serve.
bool IsGroupClass(const kernel::ElementClass* cls)
{
    return cls && cls->construct && cls->InheritsFrom(TEntity::StaticClass());
}

/// A new entity of `cls` through its virtual constructor, named `name`.
TEntity* NewEntity(const kernel::ElementClass& cls, const std::string& name)
{
    auto* entity = static_cast<TEntity*>(cls.CreateInstance());
    entity->SetName(name);
    return entity;
}

/// Grows the extent of `entity` by `element`, then those of its owners upwards, as long as they are rectangle
/// entities. Each entity grows once, also when owners are shared or form a cycle.
void UpgradeRects(TEntity* entity, TElement* element)
{
    std::vector<TEntity*> pending{entity};
    std::unordered_set<TEntity*> seen;
    while (!pending.empty())
    {
        TEntity* next = pending.back();
        pending.pop_back();
        auto* rect = dynamic_cast<TRectEntity*>(next);
        if (!rect || !seen.insert(next).second)
            continue;
        rect->UpdateRect(element);
        for (int i = 0; i < next->GetOwnersCount(); ++i)
            pending.push_back(next->GetOwnerEntity(i));
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPropsAndClass, TPropertyList, kPropsAndClassProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGroupper, TTool, kGroupperProperties);

TEntity* TGroupper::GetCriterion() const
{
    // Whoever frees the child through the tool's list leaves the field behind; only a present child counts.
    return m_criterion && IndexOf(m_criterion) >= 0 ? m_criterion : nullptr;
}

void TGroupper::SetCriterion(TEntity* criterion)
{
    if (criterion == this)
        return;
    if (TEntity* current = GetCriterion(); current && current != criterion)
        FreeElement(current);
    m_criterion = criterion;
    // A criterion read back from a stream may already be among the children.
    if (criterion && IndexOf(criterion) < 0)
        AddElement(criterion);
}

std::string TGroupper::GetOwnerClass() const
{
    return m_ownerClass ? m_ownerClass->name : std::string();
}

void TGroupper::SetOwnerClass(const std::string& name)
{
    m_ownerClass = GetMevraClass(name);
}

void TGroupper::SetNextAssigment(const std::string& text)
{
    if (!m_assignments)
        m_assignments = kernel::NewElement<TStringListElement>();
    m_assignments->AddNameIsValue(text);
}

void TGroupper::Destroy()
{
    kernel::Free(std::exchange(m_assignments, nullptr));
    TTool::Destroy();
}

void TGroupper::DoIt()
{
    kernel::PumpMessages();
    // Read after the pump: a handler may have changed them.
    TElement* input = GetInput();
    TEntity* criterion = GetCriterion();
    if (!input || !criterion)
        return;
    if (!m_ownerClass)
        m_ownerClass = &TNameEntity::StaticClass();
    if (!GetOutput())
        SetOutput(kernel::NewElement<TOwnerEntity>());
    auto* root = dynamic_cast<TEntity*>(GetOutput());
    if (!root)
        return;

    TEntity* target = nullptr;
    if (auto* level = dynamic_cast<TPropertyList*>(criterion))
        target = DoGroup(root, *level, input);
    else
    {
        target = root;
        for (int i = 0; i < criterion->ElementsCount() && target; ++i)
            if (auto* level = dynamic_cast<TPropertyList*>(criterion->Get(i)))
                target = DoGroup(target, *level, input);
    }
    if (!target)
        return;

    CopyAssignments(input, target);
    if (m_doItEmpty)
        return;
    target->AddElement(input);
    UpgradeRects(target, input);
}

TEntity* TGroupper::DoGroup(TEntity* entity, TPropertyList& level, TElement* input)
{
    level.FillFromElement(input);
    std::string key = level.GetCatenation();
    if (key.empty())
        key = kEmptyKey;

    const auto* props = dynamic_cast<const TPropsAndClass*>(&level);
    const kernel::ElementClass* socketClass = nullptr;
    if (props && !props->GetSocketClassName().empty())
    {
        socketClass = GetMevraClass(props->GetSocketClassName());
        if (!IsGroupClass(socketClass))
            return nullptr;
    }

    if (auto* group = dynamic_cast<TEntity*>(entity->FindElementName(key)))
    {
        if (!socketClass)
            return group;
        if (auto* socket = dynamic_cast<TEntity*>(group->FindElementName(props->GetSocketName())))
            return socket;
        // A group without its socket is not reused: a second group of the same name is made below.
    }

    const kernel::ElementClass* groupClass = m_ownerClass;
    if (props && !props->GetOwnerClassName().empty())
        groupClass = GetMevraClass(props->GetOwnerClassName());
    if (!IsGroupClass(groupClass))
        groupClass = &TOwnerEntity::StaticClass();

    TEntity* group = NewEntity(*groupClass, key);
    entity->AddElement(group);
    if (!socketClass)
        return group;
    TEntity* socket = NewEntity(*socketClass, props->GetSocketName());
    group->AddElement(socket);
    return socket;
}

void TGroupper::CopyAssignments(TElement* input, TEntity* target)
{
    if (!m_assignments)
        return;
    for (int i = 0; i < m_assignments->Count(); ++i)
    {
        const std::string targetProperty = m_assignments->GetNameAtIndex(i);
        const std::string sourceProperty = m_assignments->GetString(i);
        try
        {
            // Reading a property the input lacks gives empty text; writing that would clear the target's.
            std::string value = input->GetPropertyStringByName(sourceProperty);
            if (value.empty() && !input->HasPropertyByName(sourceProperty))
                continue;
            target->SetPropertyStringByName(targetProperty, value);
        }
        catch (const std::exception&)
        {
            // One failing assignment does not stop the others.
        }
    }
}
