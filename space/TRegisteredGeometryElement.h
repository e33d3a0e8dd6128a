#pragma once

#include "space/TGeometryElement.h"

#include <cstdint>
#include <string>

class TBlockRegister;
class TObjectOwner;
class TObjectRegister;

/**
 * A map object whose further attributes live in a record of its block's attribute table. Its object number is its
 * GetSpaceID, which descendants answer from their record number (−1 here, so a base object is never registered).
 *
 * Reading a property by name answers the published or run-time property first; when that text is empty and the
 * object is registered, the table record's field of that name (through the DBF hooks, which descendants replace
 * with the table access; the base hooks have no table). Writing goes to the published or run-time property when
 * there is one, else to the record. Failures of the table access are swallowed: reads answer empty, writes are
 * dropped, existence tests answer false.
 *
 * After a division the copy joins the same slot of the register (its owner), so `GetOrigElement` answers the
 * undivided object, first in the slot.
 */
class TRegisteredGeometryElement : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TRegisteredGeometryElement)

    bool GetIsDone() const { return m_isDone; }
    void SetIsDone(bool done) { m_isDone = done; }

    // --- Virtual slots added by the registered map object, in slot order ---
    /// The object register of the slot holding the object; null when it is not registered.
    virtual TObjectRegister* GetObjectRegister() const;
    /// The block register holding that object register; null when none.
    virtual TBlockRegister* GetBlockRegister() const;
    /// Null when not registered; the object itself when alone in its slot; else the slot's first object when that
    /// is a registered map object (the one the others were divided from), else null.
    virtual TRegisteredGeometryElement* GetOrigElement() const;
    /// The number of the object's slot (its object number); −1 when not registered.
    virtual std::int32_t GetOrigNo() const;
    /// The block register's name; empty when not registered.
    virtual std::string GetBlockName() const;
    /// Whether the attribute table has a field of that name; false here.
    virtual bool HasDBFItem(const std::string& name);
    /// The field of the current record as text; empty here.
    virtual std::string GetDBFFieldAsString(const std::string& name);
    /// Writes the field of the current record; nothing here.
    virtual void SetDBFFieldAsString(const std::string& name, const std::string& value);
    /// Positions the attribute table on this object's record; false here (no table).
    virtual bool SetDBFRecord();
    /**
     * A new object of the same class (made through its virtual constructor) with every published property from
     * the rectangle entity's on copied as text; referenced elements (the geometry, the property set) are shared,
     * not copied. The caller owns the result.
     */
    virtual TRegisteredGeometryElement* CreateDuplicate();

    // --- Overrides ---
    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;

private:
    /// The slot holding the object: its first owner that is a slot.
    TObjectOwner* Slot() const;

    bool m_isDone = false;
};
