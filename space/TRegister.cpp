/*
 * Files map objects under a block name, a kind letter and a number, so that each can be reached
 * again by those three keys. Registration runs downwards: the block register works out the letter,
 * picks or creates the object register of that name, and that register puts the object into the
 * slot whose child index is the number. Lookup takes the same path and ends at the first object of
 * the slot. Slots count among an object's owners, and the cleanup relies on this to tell which
 * objects nothing else holds. The tool at the end does one such lookup from its properties.
 */
#include "space/TRegister.h"

#include "graphics/ElementPool.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TDatasetElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <cstdio>

namespace {

// Both are read-only because neither is free to choose: the block name is read from the owning
// block register, and the table is replaced only through the protected SetDBF.
constexpr kernel::PropInfo kObjectRegisterProperties[] = {
    kernel::ReadOnly<&TObjectRegister::GetBlockName>("BlockName"),
    kernel::ReadOnly<&TObjectRegister::GetDBF>("DBF"),
};

constexpr kernel::PropInfo kRegisterObjectSelectorProperties[] = {
    kernel::Property<&TRegisterObjectSelector::GetBlockName, &TRegisterObjectSelector::SetBlockName>("BlockName"),
    kernel::Property<&TRegisterObjectSelector::GetObjectNo, &TRegisterObjectSelector::SetObjectNo>("ObjectNo"),
    kernel::Property<&TRegisterObjectSelector::GetObjectType, &TRegisterObjectSelector::SetObjectType>("ObjectType"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TObjectOwner, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TObjectRegister, TRectEntity, kObjectRegisterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBlockRegister, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TRegister, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TRegisterObjectSelector, TTool, kRegisterObjectSelectorProperties);

// The letter also serves as the name of the object register, so changing one here would file new
// objects where lookups by the old letter no longer find them. Objects without geometry still get
// a register, the one named "X".
char space::ObjectKindLetter(const TGeometryElement& object)
{
    const TGeometry* geometry = object.GetGeometry();
    if (!geometry)
        return 'X';
    if (geometry->Is<TPointElement>())
        return 'B';
    if (geometry->Is<TTextElement>())
        return 'T';
    if (geometry->Is<TPolyLineElement>())
        return 'L';
    if (geometry->Is<TAreaElement>())
        return 'P';
    return 'X';
}

std::string GetDBFNameForObject(const std::string& dir, char letter, std::int16_t number)
{
    char digits[16];
    // The precision pads with zeros and never cuts: 7 gives "0007" and 12345 stays "12345". The
    // longest 16-bit value, "-32768", fits the buffer easily.
    std::snprintf(digits, sizeof digits, "%4.4d", static_cast<int>(number));
    return dir + "\\" + letter + digits + ".DBF";
}

// --- Slot ---

QUORDA_DEFINE_POOLED_ALLOCATION(TObjectOwner)

void TObjectOwner::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    if (TElement* copy = msg ? msg->GetData() : nullptr)
        AddElement(copy);
}

void TObjectOwner::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The base class runs first and gets the pointer by reference, so it may change it; that is
    // why msg is tested again below. The handled flag is not consulted, so a division adds its
    // copy even when the base has set it.
    TOwnerEntity::HandleMessage(msg, handled);
    if (msg && msg->GetMessage() == tm_DivideGeometry)
        on_tm_DivideGeometry(msg, handled);
}

std::string TObjectOwner::GetPropertyStringByName(const std::string& name)
{
    std::string text = TOwnerEntity::GetPropertyStringByName(name);
    // An empty text does not tell a missing property from an empty value, so both fall through to
    // the first object. An empty slot returns the empty text as it is.
    if (!text.empty() || ElementsCount() == 0)
        return text;
    TElement* first = Get(0);
    if (!first)
        return text;
    try
    {
        return first->GetPropertyStringByName(name);
    }
    catch (const std::exception&)
    {
        platform::Notify().Beep();
        return {};
    }
}

// --- Object register ---

TDatasetElement* TObjectRegister::GetDBF()
{
    return m_dbf;
}

TObjectOwner* TObjectRegister::CreateObjectOwner()
{
    return kernel::NewElement<TObjectOwner>();
}

void TObjectRegister::SetDBF(TDatasetElement* dbf)
{
    // Setting the same table again must do nothing: without this test the table would be freed and
    // its dangling pointer stored.
    if (dbf == m_dbf)
        return;
    kernel::Free(m_dbf);
    m_dbf = dbf;
}

void TObjectRegister::RegisterObject(TGeometryElement* object)
{
    if (!object)
        return;
    const std::int32_t number = object->GetSpaceID();
    if (number > 0 && number <= space::kMaxObjectNumber)
        SetObject(number, object);
}

void TObjectRegister::SetObject(std::int32_t number, TElement* object)
{
    // Slot 0 is never used and numbers above the limit would cost a slot each up to them.
    if (!object || number <= 0 || number > space::kMaxObjectNumber)
        return;
    // The index is the number, so gaps are filled first. With slots 0 to 2 present, number 5 adds
    // slots 3, 4 and 5, making six children. CreateObjectOwner is virtual, so the new slots are of
    // the descendant's class.
    while (ElementsCount() <= number)
        AddElement(CreateObjectOwner());
    // The class record answers what a dynamic_cast would, without its walk (every object read is registered).
    if (TElement* slot = Get(number); slot && slot->Is<TEntity>())
        static_cast<TEntity*>(slot)->AddElement(object);
    // The extent is only extended here; RemoveObject makes no matching call to shrink it.
    UpdateRect(object);
}

TObjectOwner* TObjectRegister::GetSlot(std::int32_t number) const
{
    if (number < 0 || number >= ElementsCount())
        return nullptr;
    return dynamic_cast<TObjectOwner*>(Get(number));
}

TGeometryElement* TObjectRegister::GetObject(std::int32_t number) const
{
    // GetSlot would answer for number 0, since that slot exists, but no object is ever filed
    // there.
    if (number <= 0)
        return nullptr;
    const TObjectOwner* slot = GetSlot(number);
    if (!slot || slot->ElementsCount() == 0)
        return nullptr;
    // After a division the slot holds several objects, and only the first is answered; the pieces
    // are reached through GetSlot.
    TElement* first = slot->Get(0);
    return first && first->Is<TGeometryElement>() ? static_cast<TGeometryElement*>(first) : nullptr;
}

void TObjectRegister::RemoveObject(std::int32_t number)
{
    if (TObjectOwner* slot = GetSlot(number))
        slot->FreeAll();
}

std::string TObjectRegister::GetBlockName() const
{
    const TBlockRegister* block = GetBlockRegister();
    return block ? block->GetName() : std::string();
}

const TBlockRegister* TObjectRegister::GetBlockRegister() const
{
    // No pointer to the block is stored; it is found among the owners each time, so a register not
    // yet added to a block has no block name.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i); owner && owner->Is<TBlockRegister>())
            return static_cast<const TBlockRegister*>(owner);
    return nullptr;
}

void TObjectRegister::Destroy()
{
    kernel::Free(m_dbf);
    // Cleared before the base class tears down the rest, so that GetDBF cannot hand out the freed
    // table.
    m_dbf = nullptr;
    TRectEntity::Destroy();
}

// --- Block register ---

void TBlockRegister::RegisterObject(TElement* object)
{
    if (!object || !object->Is<TGeometryElement>())
        return;
    auto* element = static_cast<TGeometryElement*>(object);
    GetObjectRegister(space::ObjectKindLetter(*element))->RegisterObject(element);
    // This runs whether or not the number was accepted: an object numbered 0 gets no slot but
    // still widens the block's extent.
    UpdateRect(element);
}

void TBlockRegister::RegisterLogicObject(TElement* object)
{
    // The letter test of the original order (area, line, text, point) gives the same letter: the classes are
    // disjoint. An element that is not a map object has no number to register under.
    RegisterObject(object);
}

TObjectRegister* TBlockRegister::GetObjectRegister(char letter)
{
    const std::string name(1, letter);
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (child && child->Is<TObjectRegister>() && kernel::SameText(child->GetName(), name))
            return static_cast<TObjectRegister*>(child);
    }
    // Reached when no child matches. The new register takes the letter exactly as given, and later
    // requests match it in either case, so 'l' and 'L' share one register.
    auto* created = kernel::NewElement<TObjectRegister>();
    created->SetName(name);
    AddElement(created);
    return created;
}

TGeometryElement* TBlockRegister::GetObject(char letter, std::int32_t number)
{
    // Asking is not free of side effects: looking up 'T' in a block without texts adds an empty
    // "T" register and then answers null. RemoveObject behaves the same way.
    return GetObjectRegister(letter)->GetObject(number);
}

void TBlockRegister::RemoveObject(char letter, std::int32_t number)
{
    GetObjectRegister(letter)->RemoveObject(number);
}

// --- Register ---

TBlockRegister* TRegister::GetBlockRegister(const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (child && child->Is<TBlockRegister>() && kernel::SameText(child->GetName(), name))
            return static_cast<TBlockRegister*>(child);
    }
    return nullptr;
}

TBlockRegister* TRegister::GetAndCreateBlockRegister(const std::string& name, const std::string& className)
{
    // An empty name finds nothing, so creating for it would add a new unnamed block register on every call.
    if (name.empty())
        return nullptr;
    if (TBlockRegister* found = GetBlockRegister(name))
        return found;
    TElement* created = CreateElementByName(className);
    if (!created)
        return nullptr;
    if (!created->Is<TBlockRegister>())
    {
        // The element has not been added to any owner yet, so it must be freed here or it would
        // leak.
        kernel::Free(created);
        return nullptr;
    }
    created->SetName(name);
    AddElement(created);
    return static_cast<TBlockRegister*>(created);
}

namespace {

/// Frees the objects of the slot that no one but the slot holds; answers how many went.
int FreeObjectsHeldOnlyBySlot(TObjectOwner& slot)
{
    int freed = 0;
    // Runs backwards because taking out child i shifts the ones after it, which have already been
    // visited.
    for (int i = slot.ElementsCount() - 1; i >= 0; --i)
    {
        TElement* object = slot.Get(i);
        // The object goes only when its single owner is this very slot. One for which
        // RecordsOwners is false stays, whatever its owner count says.
        if (!object || !kernel::RecordsOwners(*object) || object->GetOwnersCount() != 1 || !object->IsMyOwner(&slot))
            continue;
        slot.FreeElementIndex(i);
        ++freed;
    }
    return freed;
}

// Slots are tested as TEntity, a wider class than the TObjectOwner used when freeing, so a block
// is also kept for filled slots of another entity class.
bool HoldsAnyObject(const TBlockRegister& block)
{
    for (int r = 0; r < block.ElementsCount(); ++r)
    {
        auto* objects = dynamic_cast<TObjectRegister*>(block.Get(r));
        if (!objects)
            continue;
        for (int n = 0; n < objects->ElementsCount(); ++n)
            if (auto* slot = dynamic_cast<TEntity*>(objects->Get(n)); slot && slot->ElementsCount() > 0)
                return true;
    }
    return false;
}

} // namespace

int TRegister::FreeUnheldObjects()
{
    int total = 0;
    // The start value -1 only lets the first pass run; it is reset before anything is added to the
    // total. Passes that free 1, 4 and 0 objects give 5, and the pass that frees nothing ends the
    // loop.
    for (int freed = -1; freed != 0; total += freed)
    {
        freed = 0;
        for (int b = 0; b < ElementsCount(); ++b)
        {
            auto* block = dynamic_cast<TBlockRegister*>(Get(b));
            for (int r = 0; block && r < block->ElementsCount(); ++r)
            {
                auto* objects = dynamic_cast<TObjectRegister*>(block->Get(r));
                for (int n = 0; objects && n < objects->ElementsCount(); ++n)
                    if (auto* slot = dynamic_cast<TObjectOwner*>(objects->Get(n)))
                        freed += FreeObjectsHeldOnlyBySlot(*slot);
            }
        }
    }
    // Must follow the passes above, which may have emptied a block. Blocks that never held an
    // object go too, so a block register pointer obtained before this call may no longer be valid
    // afterwards. The loop runs backwards because removal shifts later children.
    for (int b = ElementsCount() - 1; b >= 0; --b)
        if (auto* block = dynamic_cast<TBlockRegister*>(Get(b)); block && !HoldsAnyObject(*block))
            FreeElementIndex(b);
    return total;
}

// --- Selector ---

void TRegisterObjectSelector::DoIt()
{
    if (!World)
        return;
    TObjectModel* model = World->GetObjectModel();
    auto* attributeRegister = model ? model->FindElementClass<TRegister>() : nullptr;
    if (!attributeRegister)
        return;
    TBlockRegister* block = attributeRegister->GetBlockRegister(m_blockName);
    if (!block)
        return;
    // Checked only once the block is found, so an empty type together with an unknown block name
    // returns quietly instead of raising.
    if (m_objectType.empty())
        throw platform::Exception("TRegisterObjectSelector: ObjectType is empty");
    // Only the first character counts, so "Line" looks under 'L'. When the number has no object,
    // Output is set to null rather than left alone.
    SetOutput(block->GetObject(m_objectType.front(), m_objectNo));
}
