#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/TTool.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TBlockRegister;
class TDatasetElement;
class TGeometryElement;

namespace space {

/// The highest object number the register keeps; numbers run from 1.
inline constexpr std::int32_t kMaxObjectNumber = 500000;

/// The object kind letter of a map object, chosen from its geometry's class: "B" point, "T" text, "L" polyline,
/// "P" area, "X" any other geometry or none.
char ObjectKindLetter(const TGeometryElement& object);

} // namespace space

/**
 * The file of a block's attribute table: Dir + "\" + Letter + Number as at least four zero-padded digits + ".DBF"
 * (C:\data, 'L', 7 gives C:\data\L0007.DBF). The "\" is kept because the result is stored and compared as the
 * block format writes it; the table layer translates it when the file is opened.
 */
std::string GetDBFNameForObject(const std::string& dir, char letter, std::int16_t number);

/**
 * One slot of an object register: the map objects registered under one object number. Normally one object; after
 * a division of that object the first (undivided) object comes first and the pieces follow it, all under the same
 * number. The slot is one of the objects' owners.
 */
class TObjectOwner : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TObjectOwner)

    /// Adds the copy made by a divided map object (the message's Data) to the slot.
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The slot's own property; when its text is empty, the first object's answer (an exception of the object
    /// beeps and leaves the text empty).
    std::string GetPropertyStringByName(const std::string& name) override;

    /// Every object registered has a slot of its own: slots come from a pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
};

/**
 * The register of one object kind (named by its letter) of one block: slots by object number, so the slot of
 * number N is child N and reaching an object by number is no search. Slots are dense: registering N creates every
 * missing slot up to N (slot 0 exists but is never used), and removing a number empties its slot but keeps it, so
 * numbers never shift.
 *
 * The attribute table (`DBF`) is a dataset element that a descendant creates on first request; the register frees
 * it when it is destroyed. The base has none.
 */
class TObjectRegister : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TObjectRegister)

    // --- Virtual slots added by the object register, in slot order ---
    /// The attribute table; null here.
    virtual TDatasetElement* GetDBF();
    /// A new empty slot; descendants make their own slot class.
    virtual TObjectOwner* CreateObjectOwner();

    /// Registers the object under its GetSpaceID when that is 1..kMaxObjectNumber; anything else is ignored.
    void RegisterObject(TGeometryElement* object);
    /// Adds the object to slot `number` (1..kMaxObjectNumber; null and other numbers are ignored), creating the
    /// missing slots up to it, and grows the register's extent by the object.
    void SetObject(std::int32_t number, TElement* object);
    /// The first object of slot `number` when it is a map object; null for no slot or an empty one.
    TGeometryElement* GetObject(std::int32_t number) const;
    /// The slot of that number; null when there is none.
    TObjectOwner* GetSlot(std::int32_t number) const;
    /// Frees (or detaches, when others hold them) the objects of slot `number`; the slot stays.
    void RemoveObject(std::int32_t number);
    /// The name of the first block register among the owners; empty when none.
    std::string GetBlockName() const;
    /// The first block register among the owners; null when none.
    const TBlockRegister* GetBlockRegister() const;

    void Destroy() override;

protected:
    /// Stores the table a descendant created (the previous one is freed); the register owns it.
    void SetDBF(TDatasetElement* dbf);
    TDatasetElement* DBFField() const { return m_dbf; }

private:
    TDatasetElement* m_dbf = nullptr;
};

/**
 * The attribute register of one block (named by the block): one object register per object kind letter, created
 * on demand. Block readers derive their own class to create object registers with table access.
 */
class TBlockRegister : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TBlockRegister)

    // --- Virtual slots added by the block register, in slot order ---
    /// RegisterObject for an element known to be a map object: the letter is tested area, line, text, point.
    /// Anything that is not a map object is ignored.
    virtual void RegisterLogicObject(TElement* object);
    /// A map object goes to the object register of its letter (created when missing) under its number; then the
    /// block's extent grows by it. Anything else is ignored.
    virtual void RegisterObject(TElement* object);
    /// The object register named by the letter (case ignored), created and added when missing.
    virtual TObjectRegister* GetObjectRegister(char letter);
    virtual TGeometryElement* GetObject(char letter, std::int32_t number);
    virtual void RemoveObject(char letter, std::int32_t number);
};

/**
 * The attribute register: the block registers of every block read, by block name (case ignored). A model keeps one
 * as a child; TRegisterObjectSelector looks for it in the world's object model.
 */
class TRegister : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRegister)

    // --- Virtual slots added by the register, in slot order ---
    /// The block register of that name (case ignored); null for an empty name or none.
    virtual TBlockRegister* GetBlockRegister(const std::string& name);
    /**
     * The block register of that name; when missing, one of the class registered as `className` is created, named
     * `name` as given and added. Null for an empty name, an unknown class name (the registry reports it) and a class
     * that is not a block register (nothing is added).
     */
    virtual TBlockRegister* GetAndCreateBlockRegister(const std::string& name, const std::string& className);

    /**
     * Releases what only the register still holds: an object whose one owner is its slot leaves the slot and is
     * freed (repeated until nothing more goes, since freeing an area may leave its lines held by their slots
     * alone), and a block register without any object left goes with its object registers and tables. Objects
     * that a model or layer still holds keep their slots, so their attribute lookups go on working. Answers how
     * many objects were freed.
     */
    int FreeUnheldObjects();
};

/**
 * Finds a registered map object: DoIt sets Output to the object numbered `ObjectNo` of the kind letter that begins
 * `ObjectType` in the block `BlockName` of the register in the world's object model. Without a world, a register
 * or such a block nothing happens (Output stays). An empty `ObjectType` raises platform::Exception.
 */
class TRegisterObjectSelector : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRegisterObjectSelector)

    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    std::int32_t GetObjectNo() const { return m_objectNo; }
    void SetObjectNo(std::int32_t number) { m_objectNo = number; }
    const std::string& GetObjectType() const { return m_objectType; }
    void SetObjectType(const std::string& type) { m_objectType = type; }

    void DoIt() override;

private:
    std::string m_blockName;
    std::int32_t m_objectNo = 0;
    std::string m_objectType;
};
