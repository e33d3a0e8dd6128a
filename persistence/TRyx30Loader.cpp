#include "persistence/TRyx30Loader.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "kernel/TMevraClasses.h"
#include "platform/Text.h"
#include "space/TGeometry.h"

#include <unordered_set>
#include <utility>

namespace {

constexpr kernel::PropInfo kRyx30LoaderProperties[] = {
    kernel::Property<&TRyx30Loader::GetDunelElements, &TRyx30Loader::SetDunelElements>("DunelElements"),
    kernel::Property<&TRyx30Loader::GetARE_SRF, &TRyx30Loader::SetARE_SRF>("ARE_SRF"),
    kernel::Property<&TRyx30Loader::GetARE_TEZ, &TRyx30Loader::SetARE_TEZ>("ARE_TEZ"),
    kernel::Property<&TRyx30Loader::GetPNT_SRF, &TRyx30Loader::SetPNT_SRF>("PNT_SRF"),
    kernel::Property<&TRyx30Loader::GetPNT_TEZ, &TRyx30Loader::SetPNT_TEZ>("PNT_TEZ"),
};

struct OldClass
{
    const char* oldName;
    const char* currentName;
};

// The property classes of the older version and the Dunel element classes that took their place.
constexpr OldClass kOldClasses[] = {
    {"TDunelAreaProps", "TDunelAreaElement"},
    {"TDunelLineProps", "TDunelLineElement"},
    {"TDunelPointProps", "TDunelPointElement"},
    {"TDunelTextProps", "TDunelTextElement"},
};

/// The class that replaced an old property class; null for any other name.
const char* CurrentClassOf(const std::string& name)
{
    for (const OldClass& old : kOldClasses)
        if (platform::SameAsciiText(name, old.oldName))
            return old.currentName;
    return nullptr;
}

/// Whether `element` lies somewhere below `root`.
bool HoldsBelow(const TElement& root, const TElement* element)
{
    std::unordered_set<const TElement*> seen{&root};
    std::vector<const TElement*> stack{&root};
    while (!stack.empty())
    {
        const auto* entity = dynamic_cast<const TEntity*>(stack.back());
        stack.pop_back();
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        {
            const TElement* child = entity->Get(i);
            if (child == element)
                return true;
            if (child && seen.insert(child).second)
                stack.push_back(child);
        }
    }
    return false;
}

/// The Dunel element's attributes as the older version named its geometries: "Druh,Barva,Znacka,Presnost".
std::string AttributeName(TDunelElement& dunel)
{
    return dunel.GetPropertyStringByName("Druh") + "," + dunel.GetPropertyStringByName("Barva") + "," +
           dunel.GetPropertyStringByName("Znacka") + "," + dunel.GetPropertyStringByName("Presnost");
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRyx30Loader, TStreamLoader, kRyx30LoaderProperties);

std::string TRyx30Loader::NumberToPropertyName(int number)
{
    if (number == 0)
        return "FileName";
    if (number == 1)
        return "DunelElements";
    return TStreamLoader::NumberToPropertyName(number);
}

void TRyx30Loader::ReadClassRecord()
{
    const std::string name = Reader().ReadString();
    const std::int32_t number = Reader().ReadInteger();
    const char* current = CurrentClassOf(name);
    m_lastPropsClass = current ? number : -1;
    BeginClass(current ? std::string(current) : name);
    ReadClassProperties();
}

void TRyx30Loader::ReadRecords()
{
    m_pending.clear();
    m_positions.clear();
    m_recordsRead = false;
    TStreamLoader::ReadRecords();
    m_recordsRead = true;
    ApplyPending();
}

bool TRyx30Loader::WantsUnmatchedValue(int index)
{
    // The old geometries referred to their property objects through a property the geometry classes no longer have.
    const TElement* element = GetCurrentElement();
    return StoredKind(index) == kernel::tkClass && element && element->Is<TGeometry>();
}

void TRyx30Loader::SetPropertyValue(int index, const kernel::PropValue& value)
{
    TElement* const* reference = std::get_if<TElement*>(&value);
    auto* geometry = dynamic_cast<TGeometry*>(GetCurrentElement());
    if (reference && geometry && StoredKind(index) == kernel::tkClass)
    {
        if (auto* dunel = dynamic_cast<TDunelElement*>(*reference))
        {
            // The geometry's property stays unset, so the reference keeps the Dunel element no more alive.
            ForgetReference(dunel);
            const Link link{geometry, dunel, CurrentRecord()};
            if (m_recordsRead)
                Apply(link);
            else
                m_pending.push_back(link);
            return;
        }
    }
    const TMevraClassProperty* descriptor = CurrentDescriptor(index);
    if (descriptor && descriptor->GetMatchedIndex() < 0)
    {
        // A value read only to see whether it named a Dunel element.
        if (reference && *reference)
            ForgetReference(*reference);
        return;
    }
    TStreamLoader::SetPropertyValue(index, value);
}

bool TRyx30Loader::WillBeKept(const TDunelElement& dunel)
{
    // The old files kept a property object alive through the geometry's reference alone. Now the Dunel element
    // holds the geometry, so one that nothing in the file holds would either be freed with the attributes the
    // geometry was given for, or (holding the load's result) float with no holder at all. Such a geometry is named
    // instead, unless the container entity is going to take the loose Dunel element.
    if (GetContainerEntity())
        return true;
    if (m_positions.empty())
        for (std::size_t i = 0; i < Records().Size(); ++i)
            if (const TElement* element = Records().At(i))
                m_positions.emplace(element, i);
    const auto found = m_positions.find(&dunel);
    return found != m_positions.end() && Records().Has(found->second, persistence::ElementRecords::kHeld);
}

void TRyx30Loader::ApplyPending()
{
    const std::vector<Link> pending = std::exchange(m_pending, {});
    for (const Link& link : pending)
        Apply(link);
}

void TRyx30Loader::Apply(const Link& link)
{
    TGeometry* geometry = link.geometry.Get();
    TDunelElement* dunel = link.dunel.Get();
    if (!geometry || !dunel)
        return;
    if (GetDunelElements())
    {
        if (dunel->GetGeometry() == geometry)
            return;
        if (!dunel->GetGeometry() && WillBeKept(*dunel) && !HoldsBelow(*geometry, dunel))
        {
            dunel->SetGeometry(geometry);
            if (link.record >= 0)
                Records().NoteHeld(static_cast<std::size_t>(link.record));
            return;
        }
    }
    geometry->SetName(AttributeName(*dunel));
}
