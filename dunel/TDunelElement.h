#pragma once

#include "dunel/DunelRecords.h"
#include "kernel/Ref.h"
#include "space/TRegisteredGeometryElement.h"

#include <cstdint>
#include <string>

class TDatasetElement;
class TDunelElement;

namespace dunel {

/**
 * The second element behind an export variant, held as a checked handle (not owned), so one freed elsewhere
 * reads as none.
 */
class ExportLink
{
public:
    TElement* Get() const;
    void Set(TElement* element);
    /// `own` when it is not empty, else the linked element's property of that name (empty without one, or when
    /// asking fails).
    std::string Answer(std::string own, const std::string& name) const;
    /// The linked element when it is a Dunel element, else `self`.
    TDunelElement* Source(TDunelElement* self) const;

private:
    kernel::Ref<TElement> m_element;
};

} // namespace dunel

/**
 * A map object of a Dunel block: one shared geometry and the attributes of its block record. Its object number
 * (Cislo) is its space identifier, the slot it takes in the block's register; its kind (Druh) is its group.
 *
 * The record's 16-bit fields and bytes are published as integers: a value outside the field's range is refused
 * with ERangeError and the field keeps its value, where a silent truncation would put another number into the
 * block.
 *
 * A registered element reads and writes the fields of its record in the kind's attribute table (DBFName) through
 * its object register's table: a property read by a name that is neither published nor dynamic answers the field
 * of that name, and a write to such a name opens the table writable around one edit of the record and posts it.
 */
class TDunelElement : public TRegisteredGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelElement)

    /// The letter of the geometry: blank without one, then 'B' point, 'T' text, 'L' polyline, 'P' area, 'X' other.
    char32_t GetPhysicalObjectType() const;
    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t cislo) { m_cislo = cislo; }
    std::int32_t GetDruh() const { return m_druh; }
    void SetDruh(std::int32_t druh);
    std::int32_t GetBarva() const { return m_barva; }
    void SetBarva(std::int32_t barva);
    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t znacka);
    bool GetVyber() const { return m_vyber; }
    void SetVyber(bool vyber) { m_vyber = vyber; }
    std::int32_t GetPresnost() const { return m_presnost; }
    void SetPresnost(std::int32_t presnost);
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol);

    // --- Overrides of the map object ---
    std::int32_t GetSpaceID() const override;
    std::int32_t GetGroup() const override;
    /// Sets Druh; ERangeError outside −32768..32767, Druh unchanged.
    void SetGroup(std::int32_t group) override;

    // --- Virtual slots added by the Dunel element, in slot order ---
    /// The type letter of the class; the base answers its geometry's letter.
    virtual char32_t GetObjectType() const;
    /// The kind's attribute table in the block directory; empty when the element is not registered.
    virtual std::string GetDBFName() const;
    /// The table of the element's object register; null when it is not registered in a Dunel block register.
    virtual TDatasetElement* GetDBFTable() const;
    /// The element whose attributes are exported for this one: the element itself.
    virtual TDunelElement* GetSourceDunelElement() const;

    // --- The attribute record ---
    /// The object register's table is attached to DBFName and has the field.
    bool HasDBFItem(const std::string& name) override;
    /// The table attached to DBFName and positioned on the record of the register number; true when found.
    bool SetDBFRecord() override;
    /// The field of the table's current record; empty when missing.
    std::string GetDBFFieldAsString(const std::string& name) override;
    /// Sets the field of the table's current record; nothing when missing.
    void SetDBFFieldAsString(const std::string& name, const std::string& value) override;
    /**
     * A published or dynamic property is set as by the base. Otherwise, for a registered element whose table has a
     * field of that name, the record of Cislo is edited in the table opened writable, and the table is read-only
     * again afterwards. A failure of the edit (a table file read-only on disk) is shown as an error box and leaves
     * the file as it was; other names are ignored.
     */
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;

private:
    std::int32_t m_cislo = 0;
    std::int16_t m_druh = 0;
    std::int16_t m_barva = 0;
    std::int16_t m_znacka = 0;
    std::int16_t m_symbol = 0;
    std::uint8_t m_presnost = 0;
    bool m_vyber = false;
};

/** A point of a block; the point geometry's Angle is the symbol's rotation in radians. */
class TDunelPointElement : public TDunelElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointElement)

    char32_t GetObjectType() const override;
};

/**
 * A point with a second element standing behind it during an export (ExportProperties, not owned: it is held as a
 * checked handle, so one freed elsewhere reads as none). A property read by name that the point answers empty is
 * asked of that element.
 */
class TDunelExportPointElement : public TDunelPointElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelExportPointElement)

    TElement* GetExportProperties() const { return m_exportProperties.Get(); }
    void SetExportProperties(TElement* element) { m_exportProperties.Set(element); }

    std::string GetPropertyStringByName(const std::string& name) override;
    /// ExportProperties when that is a Dunel element, else the point itself.
    TDunelElement* GetSourceDunelElement() const override;

private:
    dunel::ExportLink m_exportProperties;
};

/**
 * A line of a block: the areas on its two sides in its direction (0 or less: the outside) and the node links of
 * its record, kept from reading for the writers (NedrziSe for a new line).
 */
class TDunelLineElement : public TDunelElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelLineElement)

    std::int32_t GetLeftArea() const { return m_leftArea; }
    void SetLeftArea(std::int32_t area) { m_leftArea = area; }
    std::int32_t GetRightArea() const { return m_rightArea; }
    void SetRightArea(std::int32_t area) { m_rightArea = area; }
    /// The polyline's length in metres; 0 without a polyline geometry.
    double GetDelka() const;
    const TDrziSe& GetDrziSe() const { return m_drziSe; }
    void SetDrziSe(const TDrziSe& links) { m_drziSe = links; }
    /// LeftArea when `flag` is set, RightArea otherwise.
    std::int32_t GetRightAreaNoForBegin(bool flag) const { return flag ? m_leftArea : m_rightArea; }

    char32_t GetObjectType() const override;

private:
    std::int32_t m_leftArea = 0;
    std::int32_t m_rightArea = 0;
    TDrziSe m_drziSe = NedrziSe;
};

/**
 * An area of a block: a boundary line's number, the father area (0 or less: none) and whether other areas name it
 * as theirs. Hektars and the imposed area are read from the area geometry.
 */
class TDunelAreaElement : public TDunelElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelAreaElement)

    std::int32_t GetLineNo() const { return m_lineNo; }
    void SetLineNo(std::int32_t lineNo) { m_lineNo = lineNo; }
    std::int32_t GetPaterNo() const { return m_paterNo; }
    void SetPaterNo(std::int32_t paterNo) { m_paterNo = paterNo; }
    bool GetHasChildren() const { return m_hasChildren; }
    void SetHasChildren(bool hasChildren) { m_hasChildren = hasChildren; }
    /// The area geometry's area / 10000; 0 without an area geometry.
    double GetHektars() const;
    /// The imposed area and its kind, kept in the area geometry: 0 without one, and writing then does nothing.
    double GetFixedArea() const;
    void SetFixedArea(double area);
    std::int32_t GetFixedAreaIndex() const;
    /// ERangeError outside 0..255.
    void SetFixedAreaIndex(std::int32_t index);

    char32_t GetObjectType() const override;

private:
    std::int32_t m_lineNo = 0;
    std::int32_t m_paterNo = 0;
    bool m_hasChildren = false;
};

/** An area with a second element standing behind it during an export; as TDunelExportPointElement. */
class TDunelExportAreaElement : public TDunelAreaElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelExportAreaElement)

    TElement* GetExportProperties() const { return m_exportProperties.Get(); }
    void SetExportProperties(TElement* element) { m_exportProperties.Set(element); }

    std::string GetPropertyStringByName(const std::string& name) override;
    TDunelElement* GetSourceDunelElement() const override;

private:
    dunel::ExportLink m_exportProperties;
};
