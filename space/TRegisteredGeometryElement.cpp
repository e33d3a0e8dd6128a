/*
 * Links a map object to its register by climbing the owner chain: object to slot, slot to object
 * register, object register to block register. Each query walks that chain afresh and ends in
 * null, -1 or an empty string when a link is absent, so no registration state is kept in the
 * object. Access to properties by name tries the inherited properties and turns to the table hooks
 * only for a registered object. SetDBFRecord has to succeed before a field is read or written,
 * because the field hooks work on the current record.
 */
#include "space/TRegisteredGeometryElement.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "space/TRegister.h"

#include <exception>

namespace {

// IsDone is the one entry here with a setter. The others are worked out from the owners, so
// CreateDuplicate, which copies only what can be both read and written, passes over them and the
// copy starts outside the register.
constexpr kernel::PropInfo kRegisteredGeometryElementProperties[] = {
    kernel::ReadOnly<&TRegisteredGeometryElement::GetOrigNo>("OrigNo"),
    kernel::Property<&TRegisteredGeometryElement::GetIsDone, &TRegisteredGeometryElement::SetIsDone>("IsDone"),
    kernel::ReadOnly<&TRegisteredGeometryElement::GetObjectRegister>("ObjectRegister"),
    kernel::ReadOnly<&TRegisteredGeometryElement::GetBlockRegister>("BlockRegister"),
    kernel::ReadOnly<&TRegisteredGeometryElement::GetBlockName>("BlockName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRegisteredGeometryElement, TPropertyGeometryElement, kRegisteredGeometryElementProperties);

TObjectOwner* TRegisteredGeometryElement::Slot() const
{
    // An object can have several owners of different kinds, so they are tested in order and the
    // first slot wins. Null owner entries are skipped.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i); owner && owner->Is<TObjectOwner>())
            return static_cast<TObjectOwner*>(owner);
    return nullptr;
}

TObjectRegister* TRegisteredGeometryElement::GetObjectRegister() const
{
    const TObjectOwner* slot = Slot();
    if (!slot)
        return nullptr;
    for (int i = 0; i < slot->GetOwnersCount(); ++i)
        if (TEntity* owner = slot->GetOwnerEntity(i); owner && owner->Is<TObjectRegister>())
            return static_cast<TObjectRegister*>(owner);
    return nullptr;
}

TBlockRegister* TRegisteredGeometryElement::GetBlockRegister() const
{
    const TObjectRegister* objectRegister = GetObjectRegister();
    if (!objectRegister)
        return nullptr;
    for (int i = 0; i < objectRegister->GetOwnersCount(); ++i)
        if (TEntity* owner = objectRegister->GetOwnerEntity(i); owner && owner->Is<TBlockRegister>())
            return static_cast<TBlockRegister*>(owner);
    return nullptr;
}

TRegisteredGeometryElement* TRegisteredGeometryElement::GetOrigElement() const
{
    TObjectOwner* slot = Slot();
    if (!slot || !GetObjectRegister())
        return nullptr;
    // Alone in the slot, the object is its own original; the const_cast is needed because this
    // const method returns a modifiable pointer. With a slot holding A then B, both A and B answer
    // A.
    if (slot->ElementsCount() == 1)
        return const_cast<TRegisteredGeometryElement*>(this);
    TElement* first = slot->Get(0);
    return first && first->Is<TRegisteredGeometryElement>() ? static_cast<TRegisteredGeometryElement*>(first) : nullptr;
}

std::int32_t TRegisteredGeometryElement::GetOrigNo() const
{
    const TObjectRegister* objectRegister = GetObjectRegister();
    // A register is reached only through a slot, so when objectRegister is set, Slot() is not null
    // here.
    return objectRegister ? objectRegister->IndexOf(Slot()) : -1;
}

std::string TRegisteredGeometryElement::GetBlockName() const
{
    const TObjectRegister* objectRegister = GetObjectRegister();
    return objectRegister ? objectRegister->GetBlockName() : std::string();
}

bool TRegisteredGeometryElement::HasDBFItem(const std::string&)
{
    return false;
}

std::string TRegisteredGeometryElement::GetDBFFieldAsString(const std::string&)
{
    return {};
}

void TRegisteredGeometryElement::SetDBFFieldAsString(const std::string&, const std::string&)
{
}

bool TRegisteredGeometryElement::SetDBFRecord()
{
    return false;
}

TRegisteredGeometryElement* TRegisteredGeometryElement::CreateDuplicate()
{
    // ClassType() is the class of the actual object, so a descendant duplicates as itself. An
    // instance that fails the cast is freed, and the caller gets null.
    TElement* created = ClassType().CreateInstance();
    auto* copy = dynamic_cast<TRegisteredGeometryElement*>(created);
    if (!copy)
    {
        kernel::Free(created);
        return nullptr;
    }
    // From the rectangle entity's properties on: the entity's own (LastIndex and before) describe its list.
    const int first = GetPropIndex(this, "LastIndex") + 1;
    const kernel::PropertyList& properties = kernel::PropertiesOf(ClassType());
    // One index serves both objects because they have the same class and so the same property
    // list.
    for (int i = first; i < properties.Count(); ++i)
    {
        const kernel::PropInfo* info = properties.At(i);
        if (info && info->CanRead() && info->CanWrite())
            SetPropString(copy, i, GetPropString(this, i));
    }
    return copy;
}

bool TRegisteredGeometryElement::HasPropertyByName(const std::string& name)
{
    try
    {
        // The inherited properties are asked first, so the table is consulted only for names they
        // don't know.
        if (TPropertyGeometryElement::HasPropertyByName(name))
            return true;
        return GetObjectRegister() && HasDBFItem(name);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string TRegisteredGeometryElement::GetPropertyStringByName(const std::string& name)
{
    try
    {
        std::string text = TPropertyGeometryElement::GetPropertyStringByName(name);
        // Empty text counts as no answer, so an existing property with an empty value also falls
        // through to the table. The record must be positioned before its field is read.
        if (text.empty() && GetObjectRegister() && SetDBFRecord())
            text = GetDBFFieldAsString(name);
        return text;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void TRegisteredGeometryElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    try
    {
        // The choice rests on existence, not on empty text as in reading: an existing property
        // takes the write even when it is empty. The base test is called by its qualified name
        // because the override also answers true for table fields, which would send their writes
        // to the wrong place.
        if (TPropertyGeometryElement::HasPropertyByName(name))
            TPropertyGeometryElement::SetPropertyStringByName(name, text);
        else if (GetObjectRegister() && SetDBFRecord())
            SetDBFFieldAsString(name, text);
    }
    catch (const std::exception&)
    {
    }
}
