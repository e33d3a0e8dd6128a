/*
 * Gives elements their life cycle, messages, searches through owners and access to published
 * properties by name. NewInstance builds an element, Create sets it up and Destroy tears it down;
 * the kernel functions clear outside references to it before the memory goes. TElement itself has
 * no owners, so the walks upward rest on what GetOwnersCount and GetOwnerEntity answer in its
 * descendants. Walks that need visit marks stamp m_id with a base number that ResetBaseID renews.
 * TNameElement adds a stored name.
 */
#include "kernel/TElement.h"

#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/HandlerFailures.h"
#include "kernel/MessageDispatch.h"
#include "kernel/NumberText.h"
#include "kernel/PathQuery.h"
#include "kernel/PostedReceivers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "platform/ComponentStream.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <chrono>
#include <random>

namespace {

// The default of ID is the -1 that Create sets. Whether Name is stored rests on StoreName: no for
// TElement, yes for a TNameElement with a non-empty name.
constexpr kernel::PropInfo kElementProperties[] = {
    kernel::Property<&TElement::GetID, &TElement::SetID>("ID").NotStored().Default(-1),
    kernel::Property<&TElement::GetName, &TElement::SetName>("Name").StoredIf<&TElement::StoreName>(),
    kernel::ReadOnly<&TElement::GetOwnersCount>("OwnersCount"),
    kernel::ReadOnly<&TElement::GetInstanceSize>("Size"),
    kernel::ReadOnly<&TElement::GetWholeSize>("WholeSize"),
    kernel::ReadOnly<&TElement::ClassName>("_ClassName"),
};

} // namespace

// constinit makes the compiler insist on static initialisation, so the record is ready before the
// constructors of global objects run.
constinit const kernel::ElementClass TElement::s_elementClass{
    "TElement", nullptr, kernel::ConstructorOf<TElement>(),        static_cast<int>(sizeof(TElement)), __FILE__,
    false,      true,    kernel::OwnProperties(kElementProperties)};
QUORDA_DEFINE_ELEMENT_CLASS(TNameElement, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TYouShallNotPass, TElement);

namespace {

std::int32_t g_baseID = 0;

} // namespace

// --- Class references ---

namespace kernel {

// Runs the C++ constructor but not Create. The answer is null when the class has no construct
// function.
TElement* ElementClass::NewInstance() const
{
    TElement* element = construct ? construct() : nullptr;
    kernel::NoteCreated(element);
    return element;
}

TElement* ElementClass::CreateInstance() const
{
    TElement* element = NewInstance();
    if (!element)
        return nullptr;
    try
    {
        element->Create();
    }
    catch (...)
    {
        // Create may have done part of its work, so the element is torn down before the error goes
        // on to the caller.
        DiscardHalfBuilt(element);
        throw;
    }
    return element;
}

// A snapshot without null entries, so callers can loop over it while messages change the element's
// owners. It does not keep the owners alive.
std::vector<TEntity*> OwnersOf(const TElement& element)
{
    std::vector<TEntity*> owners;
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TEntity* owner = element.GetOwnerEntity(i))
            owners.push_back(owner);
    return owners;
}

namespace {

/// The handle, the queued messages and the creation watches' note go with the memory, so none reaches whatever
/// is built at this address next.
void ForgetBeforeDelete(TElement& element) noexcept
{
    if (MessagesWaiting())
        OrphanMessagesTo(&element);
    ReleaseHandle(element);
    if (detail::t_innermostWatch)
        detail::ForgetInWatches(&element);
}

} // namespace

void Free(TElement* element)
{
    if (!element)
        return;
    // Destroy may throw, yet the memory goes in either case and the error is passed on afterwards,
    // so the caller must drop the pointer both ways.
    try
    {
        element->Destroy();
    }
    catch (...)
    {
        ForgetBeforeDelete(*element);
        delete element;
        throw;
    }
    // Comes after Destroy so that messages queued to the element while that ran are caught as
    // well.
    ForgetBeforeDelete(*element);
    delete element;
}

// Releases the element without calling Destroy. Unlike Free, it does not accept null.
void FreePlainly(TElement* element) noexcept
{
    ForgetBeforeDelete(*element);
    delete element;
}

void DiscardHalfBuilt(TElement* element) noexcept
{
    try
    {
        element->Destroy();
    }
    catch (...)
    {
        // The construction error is the one the caller needs to see. Not reported: this runs while that error
        // unwinds, and a half-built element that cannot tear itself down fails for the same cause.
    }
    ForgetBeforeDelete(*element);
    delete element;
}

} // namespace kernel

// --- Visit marks ---

std::int32_t GetBaseID()
{
    return g_baseID;
}

void ResetBaseID()
{
    static std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::int32_t> draw(3, 31999);
    std::int32_t next;
    // The results run from -31999 to -3, so a mark cannot equal the -1 of a new element. A draw
    // equal to the current base is repeated: while -500 is in force another 500 is thrown away, or
    // marks of the last walk would look fresh.
    do
        next = -draw(generator);
    while (next == g_baseID);
    g_baseID = next;
}

// --- TElement ---

int TElement::GetInstanceSize() const
{
    return ClassType().instanceSize;
}

int TElement::GetWholeSize()
{
    // The new base starts a walk. GetWholeSizes stamps the element with it, which lets an override
    // that visits children recognise those already counted.
    ResetBaseID();
    return GetWholeSizes();
}

int TElement::GetWholeSizes()
{
    m_id = GetBaseID();
    return GetInstanceSize();
}

std::string TElement::GetName() const
{
    return ClassName();
}

void TElement::SetName(const std::string&)
{
}

TEntity* TElement::GetOwnerEntity(int) const
{
    return nullptr;
}

void TElement::PutOwner(int, TEntity*)
{
}

int TElement::GetOwnersCount() const
{
    return 0;
}

void TElement::Create()
{
    m_id = -1;
}

void TElement::Destroy()
{
}

bool TElement::StoreName() const
{
    return false;
}

void TElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>&)
{
    // The class name that opens the record has been read by whoever created this element.
    m_id = reader.ReadInteger();
}

void TElement::Save(kernel::ComponentWriter& writer)
{
    // The order is fixed by reading: the creator of the element consumes the class name, then Load
    // takes the number.
    writer.WriteString(ClassName());
    writer.WriteInteger(m_id);
}

bool TElement::NoElements() const
{
    return true;
}

TElement* TElement::CreateEnvelope()
{
    // Made without Create, so the envelope has what its constructor gives it plus the name. In a
    // class that keeps the empty SetName of TElement, the name is dropped.
    TElement* envelope = ClassType().NewInstance();
    if (envelope)
        envelope->SetName("Obálka: " + GetName());
    return envelope;
}

void TElement::HandleMessage(TMevraMessage*&, bool&)
{
}

void TElement::OwnersHandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The count is re-read at every step: a handler may detach this element from an owner.
    for (int i = 0; i < GetOwnersCount(); ++i)
    {
        TEntity* owner = GetOwnerEntity(i);
        if (!owner)
            continue;
        try
        {
            owner->HandleMessage(msg, handled);
        }
        catch (const std::exception& error)
        {
            // A handler can clear msg, which is passed by reference, hence the null test. After
            // the failure is shown the next owner is tried, unless handled was already set.
            kernel::ShowHandlerFailure(msg ? msg->GetMessage() : 0, kernel::SayError(error));
        }
        if (handled)
            break;
    }
    // Set even when no owner took the message or there are no owners, so the caller sees it as
    // dealt with.
    handled = true;
}

namespace {

// One message per owner. Data marked to go with the message goes with the last one (delivered last, as the queue
// is first in, first out), so every owner sees it alive; with no owner to tell, it goes at once.
template <class Deliver> void ToOwners(TElement& sender, int message, TElement* data, bool killData, Deliver deliver)
{
    // Taken before any message goes out: a sent message may change them.
    const std::vector<TEntity*> owners = kernel::OwnersOf(sender);
    if (owners.empty())
    {
        if (killData)
            kernel::Free(data);
        return;
    }
    for (std::size_t i = 0; i < owners.size(); ++i)
    {
        const bool last = i + 1 == owners.size();
        // With owners A, B and C the data is marked to go with the message to C alone; marked on
        // an earlier one, it could be freed before the later owners see it.
        deliver(kernel::NewElement<TMevraMessage>(message, &sender, owners[i], data, killData && last));
    }
}

} // namespace

void TElement::SendMsg(int message, TElement* receiver, TElement* data, bool killData)
{
    kernel::NewElement<TMevraMessage>(message, this, receiver, data, killData)->Send();
}

void TElement::PostMsg(int message, TElement* receiver, TElement* data, bool killData)
{
    kernel::NewElement<TMevraMessage>(message, this, receiver, data, killData)->Post();
}

void TElement::SendMsgToOwners(int message, TElement* data, bool killData)
{
    ToOwners(*this, message, data, killData, [](TMevraMessage* msg) { msg->Send(); });
}

void TElement::PostMsgToOwners(int message, TElement* data, bool killData)
{
    ToOwners(*this, message, data, killData, [](TMevraMessage* msg) { msg->Post(); });
}

void TElement::PostTextMsg(int message, const std::string& text, TElement* receiver)
{
    auto* msg = kernel::NewElement<TMevraTextMessage>(message, this, receiver, nullptr, false);
    msg->SetMessageText(text);
    msg->Post();
}

void TElement::PostTextMsgToOwners(int message, const std::string& text)
{
    for (TEntity* owner : kernel::OwnersOf(*this))
    {
        auto* msg = kernel::NewElement<TMevraTextMessage>(message, this, owner, nullptr, false);
        msg->SetMessageText(text);
        msg->Post();
    }
}

void TElement::OnTimer()
{
}

void TElement::AddOwner(TEntity*)
{
}

void TElement::RemoveOwner(TEntity*)
{
}

bool TElement::IsMyOwner(const TEntity*) const
{
    return false;
}

bool TElement::NoOwners() const
{
    return GetOwnersCount() < 1;
}

TEntity* TElement::FindOwnerClass(const kernel::ElementClass&) const
{
    return nullptr;
}

TEntity* TElement::FindOwnerName(const std::string&) const
{
    return nullptr;
}

TElement* TElement::FindClassInOwners(const kernel::ElementClass& cls)
{
    // The element itself counts as a match. The owners are then searched depth first, so an
    // ancestor of the first owner is found before the second owner.
    if (InheritsFrom(cls))
        return this;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i))
            if (TElement* found = owner->FindClassInOwners(cls))
                return found;
    return nullptr;
}

TElement* TElement::FindClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner)
{
    // An element of the class without this owner does not end the search; its own owners are tried
    // next.
    if (InheritsFrom(cls) && IsMyOwner(owner))
        return this;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* mine = GetOwnerEntity(i))
            if (TElement* found = mine->FindClassWithOwnerInOwners(cls, owner))
                return found;
    return nullptr;
}

TElement* TElement::FindFirstClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner)
{
    // Here the first element of the class on a path upward decides. If it lacks this owner the
    // answer for that path is null and nothing above it is tried, though other paths still are.
    if (InheritsFrom(cls))
        return IsMyOwner(owner) ? this : nullptr;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* mine = GetOwnerEntity(i))
            if (TElement* found = mine->FindFirstClassWithOwnerInOwners(cls, owner))
                return found;
    return nullptr;
}

bool TElement::IsPossibleToFree()
{
    const int count = GetOwnersCount();
    // With a single owner that owner is not asked. With more, one refusal from CanFreeElement is
    // enough to keep the element.
    if (count <= 1)
        return true;
    for (int i = 0; i < count; ++i)
    {
        TEntity* owner = GetOwnerEntity(i);
        if (owner && !owner->CanFreeElement(this))
            return false;
    }
    return true;
}

void TElement::ResetID()
{
    ResetBaseID();
    ResetIDs();
}

void TElement::ResetIDs()
{
    m_id = GetBaseID();
}

// --- Path queries and published properties ---

std::string TElement::ExecuteCommandLine(const std::string& query)
{
    return kernel::QueryText(*this, query);
}

std::vector<std::string> TElement::ExecuteCommandLineToList(const std::string& query)
{
    return kernel::QueryList(*this, query);
}

TElement* TElement::ExecuteCommandLineToElement(const std::string& query)
{
    return kernel::QueryElement(*this, query);
}

bool TElement::HasPropertyByName(const std::string& name)
{
    return GetPropIndex(this, name) >= 0;
}

std::string TElement::GetPropertyStringByName(const std::string& name)
{
    return GetPropStringByName(this, name);
}

void TElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    SetPropStringByName(this, name, text);
}

int TElement::GetLastPropertyIndex()
{
    // Gives -1 when there are no properties, so a loop from 0 up to this index does not run.
    return GetPropCount(this) - 1;
}

std::int32_t TElement::GetPropertyLongIntByName(const std::string& name)
{
    return kernel::StrToLongInt(GetPropertyStringByName(name));
}

void TElement::SetPropertyLongIntByName(const std::string& name, std::int32_t value)
{
    SetPropertyStringByName(name, std::to_string(value));
}

bool TElement::GetPropertyBooleanByName(const std::string& name)
{
    const std::string text = GetPropertyStringByName(name);
    // The first letter decides: TRUE, true and T count as true, while empty text and 1 count as
    // false.
    return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

void TElement::SetPropertyBooleanByName(const std::string& name, bool value)
{
    SetPropertyStringByName(name, value ? "TRUE" : "FALSE");
}

// --- TNameElement ---

int TNameElement::GetInstanceSize() const
{
    // Every name element counts its name's terminator, even when it only answers its class name.
    const int nameBytes = GetName().empty() ? 0 : static_cast<int>(m_name.size()) + 1;
    // The name "abc" adds 3 + 1 = 4 bytes. An unnamed element adds 1, because GetName then answers
    // the class name while m_name has length 0.
    return TElement::GetInstanceSize() + nameBytes;
}

std::string TNameElement::GetName() const
{
    return m_name.empty() ? ClassName() : m_name;
}

void TNameElement::SetName(const std::string& name)
{
    m_name = name;
}

bool TNameElement::StoreName() const
{
    return !m_name.empty();
}

void TNameElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TElement::Load(reader, elements);
    // An element saved unnamed wrote its class name, and comes back named so.
    SetName(reader.ReadString());
}

void TNameElement::Save(kernel::ComponentWriter& writer)
{
    TElement::Save(writer);
    writer.WriteString(GetName());
}
