/*
 * Gives map objects of a Dunel block their type letters, range-checked record fields and access to
 * their attribute record. An element's block name, letter and kind make up its table path, and its
 * object register supplies one table object that the elements of that register share. That table
 * has a single attached file and a single current record, so SetDBFRecord has to run before fields
 * are read or written one by one. SetPropertyStringByName does its own positioning and closes the
 * table afterwards. The export variants answer from themselves first and then from the element
 * linked to them.
 */
#include "dunel/TDunelElement.h"

#include "dunel/CheckedFields.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelDBFTable.h"
#include "kernel/ElementHandle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TDatasetElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <exception>

namespace {

// The read-only entries have no stored value of their own: each read works them out from the
// geometry, class, block or register.
constexpr kernel::PropInfo kDunelElementProperties[] = {
    kernel::ReadOnly<&TDunelElement::GetPhysicalObjectType>("PhysicalObjectType"),
    kernel::ReadOnly<&TDunelElement::GetObjectType>("ObjectType"),
    kernel::Property<&TDunelElement::GetCislo, &TDunelElement::SetCislo>("Cislo"),
    kernel::Property<&TDunelElement::GetDruh, &TDunelElement::SetDruh>("Druh"),
    kernel::Property<&TDunelElement::GetBarva, &TDunelElement::SetBarva>("Barva"),
    kernel::Property<&TDunelElement::GetZnacka, &TDunelElement::SetZnacka>("Znacka"),
    kernel::Property<&TDunelElement::GetVyber, &TDunelElement::SetVyber>("Vyber"),
    kernel::Property<&TDunelElement::GetPresnost, &TDunelElement::SetPresnost>("Presnost"),
    kernel::Property<&TDunelElement::GetSymbol, &TDunelElement::SetSymbol>("Symbol"),
    kernel::ReadOnly<&TDunelElement::GetDBFName>("DBFName"),
    kernel::ReadOnly<&TDunelElement::GetSourceDunelElement>("SourceDunelElement"),
    kernel::ReadOnly<&TDunelElement::GetDBFTable>("DBFTable"),
};

constexpr kernel::PropInfo kDunelExportPointElementProperties[] = {
    kernel::Property<&TDunelExportPointElement::GetExportProperties, &TDunelExportPointElement::SetExportProperties>(
        "ExportProperties"),
};

constexpr kernel::PropInfo kDunelLineElementProperties[] = {
    kernel::Property<&TDunelLineElement::GetLeftArea, &TDunelLineElement::SetLeftArea>("LeftArea"),
    kernel::Property<&TDunelLineElement::GetRightArea, &TDunelLineElement::SetRightArea>("RightArea"),
    kernel::ReadOnly<&TDunelLineElement::GetDelka>("Delka"),
};

constexpr kernel::PropInfo kDunelAreaElementProperties[] = {
    kernel::Property<&TDunelAreaElement::GetLineNo, &TDunelAreaElement::SetLineNo>("LineNo"),
    kernel::Property<&TDunelAreaElement::GetPaterNo, &TDunelAreaElement::SetPaterNo>("PaterNo"),
    kernel::Property<&TDunelAreaElement::GetHasChildren, &TDunelAreaElement::SetHasChildren>("HasChildren"),
    kernel::ReadOnly<&TDunelAreaElement::GetHektars>("Hektars"),
    kernel::Property<&TDunelAreaElement::GetFixedArea, &TDunelAreaElement::SetFixedArea>("FixedArea"),
    kernel::Property<&TDunelAreaElement::GetFixedAreaIndex, &TDunelAreaElement::SetFixedAreaIndex>("FixedAreaIndex"),
};

constexpr kernel::PropInfo kDunelExportAreaElementProperties[] = {
    kernel::Property<&TDunelExportAreaElement::GetExportProperties, &TDunelExportAreaElement::SetExportProperties>(
        "ExportProperties"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelElement, TRegisteredGeometryElement, kDunelElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointElement, TDunelElement);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelExportPointElement, TDunelPointElement, kDunelExportPointElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelLineElement, TDunelElement, kDunelLineElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelAreaElement, TDunelElement, kDunelAreaElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelExportAreaElement, TDunelAreaElement, kDunelExportAreaElementProperties);

// --- Export link ---

TElement* dunel::ExportLink::Get() const
{
    return m_element.Get();
}

void dunel::ExportLink::Set(TElement* element)
{
    m_element = element;
}

std::string dunel::ExportLink::Answer(std::string own, const std::string& name) const
{
    // The handle is resolved once, so the test and the call below work on the same pointer.
    TElement* linked = Get();
    if (!own.empty() || !linked)
        return own;
    try
    {
        return linked->GetPropertyStringByName(name);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

TDunelElement* dunel::ExportLink::Source(TDunelElement* self) const
{
    // A linked element that is not a Dunel element can still answer properties through Answer, but
    // it is never handed out as the source.
    TElement* linked = Get();
    return linked && linked->Is<TDunelElement>() ? static_cast<TDunelElement*>(linked) : self;
}

// --- Dunel element ---

char32_t TDunelElement::GetPhysicalObjectType() const
{
    const TGeometry* geometry = GetGeometry();
    if (!geometry)
        return U' ';
    if (geometry->Is<TPointElement>())
        return U'B';
    if (geometry->Is<TTextElement>())
        return U'T';
    if (geometry->Is<TPolyLineElement>())
        return U'L';
    if (geometry->Is<TAreaElement>())
        return U'P';
    return U'X';
}

void TDunelElement::SetDruh(std::int32_t druh)
{
    // The check raises before the assignment: 40000 does not fit into 16 bits, so the old kind
    // stays.
    m_druh = dunel::CheckedInt16(druh);
}

void TDunelElement::SetBarva(std::int32_t barva)
{
    m_barva = dunel::CheckedInt16(barva);
}

void TDunelElement::SetZnacka(std::int32_t znacka)
{
    m_znacka = dunel::CheckedInt16(znacka);
}

void TDunelElement::SetPresnost(std::int32_t presnost)
{
    // Stored in one byte: 255 is accepted, 256 raises and leaves the old value.
    m_presnost = dunel::CheckedByte(presnost);
}

void TDunelElement::SetSymbol(std::int32_t symbol)
{
    m_symbol = dunel::CheckedInt16(symbol);
}

std::int32_t TDunelElement::GetSpaceID() const
{
    return m_cislo;
}

std::int32_t TDunelElement::GetGroup() const
{
    return m_druh;
}

void TDunelElement::SetGroup(std::int32_t group)
{
    // Goes through SetDruh so that a group number gets the same range check as a kind.
    SetDruh(group);
}

char32_t TDunelElement::GetObjectType() const
{
    // The base class has no letter of its own, so without a geometry it answers a blank; the
    // point, line and area classes override this with a fixed letter.
    return GetPhysicalObjectType();
}

std::string TDunelElement::GetDBFName() const
{
    const std::string block = GetBlockName();
    if (block.empty())
        return {};
    // The letter comes from the virtual call, so a line names its table with 'L' even before it
    // has a geometry. Narrowing to char loses nothing, since the letters used here are ASCII.
    return GetDBFNameForDunelObject(block, static_cast<char>(GetObjectType()), m_druh);
}

TDatasetElement* TDunelElement::GetDBFTable() const
{
    TObjectRegister* objectRegister = GetObjectRegister();
    if (!objectRegister || !objectRegister->Is<TDunelObjectRegister>())
        return nullptr;
    return objectRegister->GetDBF();
}

TDunelElement* TDunelElement::GetSourceDunelElement() const
{
    // The slot is const but hands out an element that callers may change, hence the cast.
    return const_cast<TDunelElement*>(this);
}

namespace {

// A missing table and a table of another class both become null, so callers need only one test.
TDunelDBFTable* DunelTableOf(const TDunelElement& element)
{
    TDatasetElement* table = element.GetDBFTable();
    return table && table->Is<TDunelDBFTable>() ? static_cast<TDunelDBFTable*>(table) : nullptr;
}

} // namespace

bool TDunelElement::HasDBFItem(const std::string& name)
{
    TDunelDBFTable* table = DunelTableOf(*this);
    // FieldExists cuts its argument down to the field part, so it works on a copy and the caller's
    // name stays whole.
    std::string field = name;
    // Asking is not free of side effects: SetForName may switch the shared table to another file,
    // and the record another element was positioned on is then lost.
    return table && table->SetForName(GetDBFName()) && table->FieldExists(field);
}

bool TDunelElement::SetDBFRecord()
{
    TDunelDBFTable* table = DunelTableOf(*this);
    // The lookup uses GetOrigNo, whereas SetPropertyStringByName finds its record by Cislo.
    return table && table->SetForNameCislo(GetDBFName(), GetOrigNo());
}

std::string TDunelElement::GetDBFFieldAsString(const std::string& name)
{
    TDunelDBFTable* table = DunelTableOf(*this);
    // Reads whatever record is current, which belongs to this element only after its own
    // SetDBFRecord.
    return table ? table->GetFieldAsString(name) : std::string();
}

void TDunelElement::SetDBFFieldAsString(const std::string& name, const std::string& value)
{
    // Unlike SetPropertyStringByName, this neither positions the table nor reopens it writable,
    // and a failure is not reported.
    if (TDunelDBFTable* table = DunelTableOf(*this))
        table->SetFieldAsString(name, value);
}

void TDunelElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    // The qualified call bypasses virtual dispatch, so no override further down decides whether a
    // name goes to the base or to the table.
    if (TPropertyGeometryElement::HasPropertyByName(name))
    {
        TRegisteredGeometryElement::SetPropertyStringByName(name, text);
        return;
    }
    TDunelDBFTable* table = GetObjectRegister() ? DunelTableOf(*this) : nullptr;
    const std::string path = GetDBFName();
    if (!table || !HasDBFItem(name))
        return;
    platform::db::Table* dataset = table->GetTable();
    try
    {
        // HasDBFItem has just opened the table. It is closed before the flag changes, so that
        // SetForNameCislo opens it anew as writable and moves to the record. If that record is not
        // found, nothing is written.
        dataset->Close();
        table->SetReadOnly(false);
        if (table->SetForNameCislo(path, m_cislo))
            table->EditField(name, text);
    }
    catch (const std::exception& error)
    {
        // The error ends here as a message, so the caller cannot tell a failed write from a
        // successful one, and the clean-up below still runs.
        platform::Notify().ShowError(kernel::SayError(error));
    }
    // Closing has its own try block: a failure here must not skip the return to read-only.
    try
    {
        dataset->Close();
    }
    catch (const std::exception&)
    {
    }
    // The table goes back to its other users read-only and closed, so SetDBFRecord is needed again
    // before the next field is read.
    table->SetReadOnly(true);
}

// --- Points ---

char32_t TDunelPointElement::GetObjectType() const
{
    // Fixed by the class: a point element holding a text geometry still answers 'B' here, while
    // PhysicalObjectType answers 'T'.
    return U'B';
}

std::string TDunelExportPointElement::GetPropertyStringByName(const std::string& name)
{
    // The point's own lookup finishes before the link is asked, so any non-empty value of its own
    // wins.
    return m_exportProperties.Answer(TDunelPointElement::GetPropertyStringByName(name), name);
}

TDunelElement* TDunelExportPointElement::GetSourceDunelElement() const
{
    return m_exportProperties.Source(TDunelPointElement::GetSourceDunelElement());
}

// --- Lines ---

double TDunelLineElement::GetDelka() const
{
    const TGeometry* geometry = GetGeometry();
    if (!geometry || !geometry->Is<TPolyLineElement>())
        return 0.0;
    try
    {
        return static_cast<const TPolyLineElement*>(geometry)->GetLength();
    }
    catch (const std::exception&)
    {
        // A length that cannot be computed reads as 0, the same as having no polyline, so 0 alone
        // does not tell the two apart.
        return 0.0;
    }
}

char32_t TDunelLineElement::GetObjectType() const
{
    return U'L';
}

// --- Areas ---

namespace {

TAreaElement* AreaGeometry(const TGeometryElement& element)
{
    // The pointer is mutable even though the element is const, which lets the setters below write
    // through it.
    TGeometry* geometry = element.GetGeometry();
    return geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement*>(geometry) : nullptr;
}

} // namespace

double TDunelAreaElement::GetHektars() const
{
    TAreaElement* area = AreaGeometry(*this);
    // Square metres to hectares: 25000 becomes 2.5.
    return area ? area->GetArea() / 10000.0 : 0.0;
}

double TDunelAreaElement::GetFixedArea() const
{
    const TAreaElement* area = AreaGeometry(*this);
    return area ? area->GetFixedArea() : 0.0;
}

void TDunelAreaElement::SetFixedArea(double value)
{
    if (TAreaElement* area = AreaGeometry(*this))
        area->SetFixedArea(value);
}

std::int32_t TDunelAreaElement::GetFixedAreaIndex() const
{
    const TAreaElement* area = AreaGeometry(*this);
    return area ? area->GetFixedAreaIndex() : 0;
}

void TDunelAreaElement::SetFixedAreaIndex(std::int32_t index)
{
    // Checked before the geometry is looked at, so 256 raises even for an element without an area
    // geometry.
    const std::uint8_t checked = dunel::CheckedByte(index);
    if (TAreaElement* area = AreaGeometry(*this))
        area->SetFixedAreaIndex(checked);
}

char32_t TDunelAreaElement::GetObjectType() const
{
    return U'P';
}

std::string TDunelExportAreaElement::GetPropertyStringByName(const std::string& name)
{
    return m_exportProperties.Answer(TDunelAreaElement::GetPropertyStringByName(name), name);
}

TDunelElement* TDunelExportAreaElement::GetSourceDunelElement() const
{
    // The inherited answer, the area itself, is the fallback when no Dunel element is linked.
    return m_exportProperties.Source(TDunelAreaElement::GetSourceDunelElement());
}
