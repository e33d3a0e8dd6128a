#include "layers/TSHPFileElement.h"

#include "graphics/ElementPool.h"
#include "kernel/ElementHandle.h"
#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "layers/TShapeDBFTable.h"
#include "space/TDatasetElement.h"
#include "space/TRegister.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kSHPFileElementProperties[] = {
    kernel::Property<&TSHPFileElement::GetShapeType, &TSHPFileElement::SetShapeType>("ShapeType"),
    kernel::Property<&TSHPFileElement::GetRecNo, &TSHPFileElement::SetRecNo>("RecNo"),
    kernel::Property<&TSHPFileElement::GetBarva, &TSHPFileElement::SetBarva>("Barva"),
    kernel::Property<&TSHPFileElement::GetZnacka, &TSHPFileElement::SetZnacka>("Znacka"),
    kernel::ReadOnly<&TSHPFileElement::GetDBFName>("DBFName"),
    kernel::ReadOnly<&TSHPFileElement::GetDBFTable>("DBFTable"),
};

constexpr kernel::PropInfo kSHPExportElementProperties[] = {
    kernel::Property<&TSHPExportElement::GetExportProperties, &TSHPExportElement::SetExportProperties>(
        "ExportProperties")
        .NotStored(),
};

struct SlotAndRegister
{
    TObjectOwner* slot = nullptr;
    TObjectRegister* objectRegister = nullptr;
};

/// The element's slot (its first owner that is one) and the slot's object register; both null when the element
/// is not registered. What GetObjectRegister finds, with the slot kept for the first-object test.
SlotAndRegister FindSlotAndRegister(const TElement& element)
{
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TEntity* owner = element.GetOwnerEntity(i); owner && owner->Is<TObjectOwner>())
        {
            auto* slot = static_cast<TObjectOwner*>(owner);
            for (int j = 0; j < slot->GetOwnersCount(); ++j)
                if (TEntity* holder = slot->GetOwnerEntity(j); holder && holder->Is<TObjectRegister>())
                    return {slot, static_cast<TObjectRegister*>(holder)};
            return {};
        }
    return {};
}

/// Whether GetOrigElement answers an element for an object in `slot`: the object is alone there, or the slot's
/// first object is a registered map object (the one the others were divided from).
bool HasOrigElement(const TObjectOwner& slot)
{
    if (slot.ElementsCount() == 1)
        return true;
    const TElement* first = slot.Get(0);
    return first && first->Is<TRegisteredGeometryElement>();
}

/// Sets the table on the record of `recNo` in the table of the register's block. Asked for every attribute
/// read: the block's stored name (what GetName answers for a named block) is passed without a copy.
bool SetForBlockRecNo(TShapeDBFTable& table, const TObjectRegister& objectRegister, std::int32_t recNo)
{
    const TBlockRegister* block = objectRegister.GetBlockRegister();
    if (!block)
        return table.SetForBlockRecNo(std::string(), recNo);
    if (block->StoredName().empty())
        return table.SetForBlockRecNo(block->GetName(), recNo);
    return table.SetForBlockRecNo(block->StoredName(), recNo);
}

TShapeDBFTable* AsShapeTable(TDatasetElement* table)
{
    return table && table->Is<TShapeDBFTable>() ? static_cast<TShapeDBFTable*>(table) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSHPFileElement, TRegisteredGeometryElement, kSHPFileElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPAreaElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPLineElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPPointElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPExportElement, TSHPFileElement, kSHPExportElementProperties);

QUORDA_DEFINE_POOLED_ALLOCATION(TSHPAreaElement)

// --- Shapefile element ---

std::string TSHPFileElement::GetPropertyStringByName(const std::string& name)
{
    // Asked for every attribute of every element shown: the slot, the object register and the table are found
    // once per value, and the table keeps the path it made from the block's name.
    try
    {
        std::string text = TPropertyGeometryElement::GetPropertyStringByName(name);
        if (!text.empty())
            return text;
        const SlotAndRegister where = FindSlotAndRegister(*this);
        TShapeDBFTable* table = where.objectRegister ? AsShapeTable(where.objectRegister->GetDBF()) : nullptr;
        if (!table)
            return text;
        // Without an undivided object in the slot GetDBFName answers no path, and the table is asked with none.
        const bool attached = HasOrigElement(*where.slot) ? SetForBlockRecNo(*table, *where.objectRegister, m_recNo)
                                                          : table->SetForNameRecNo(std::string(), m_recNo);
        return attached ? table->GetFieldAsString(name) : text;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void TSHPFileElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (GetPropIndex(this, name) >= 0)
        TRegisteredGeometryElement::SetPropertyStringByName(name, text);
}

std::int32_t TSHPFileElement::GetSpaceID() const
{
    return m_recNo;
}

std::string TSHPFileElement::GetDBFName() const
{
    if (!GetOrigElement())
        return {};
    return kernel::ChangeFileExt(GetBlockName(), ".DBF");
}

TDatasetElement* TSHPFileElement::GetDBFTable() const
{
    TObjectRegister* objectRegister = GetObjectRegister();
    return objectRegister ? objectRegister->GetDBF() : nullptr;
}

TShapeDBFTable* TSHPFileElement::ShapeTable() const
{
    return AsShapeTable(GetDBFTable());
}

bool TSHPFileElement::HasDBFItem(const std::string& name)
{
    TShapeDBFTable* table = ShapeTable();
    return table && table->SetForName(GetDBFName()) && table->FieldExists(name);
}

bool TSHPFileElement::SetDBFRecord()
{
    TShapeDBFTable* table = ShapeTable();
    return table && table->SetForNameRecNo(GetDBFName(), m_recNo);
}

std::string TSHPFileElement::GetDBFFieldAsString(const std::string& name)
{
    TShapeDBFTable* table = ShapeTable();
    return table ? table->GetFieldAsString(name) : std::string();
}

void TSHPFileElement::SetDBFFieldAsString(const std::string& name, const std::string& value)
{
    if (TShapeDBFTable* table = ShapeTable())
        table->SetFieldAsString(name, value);
}

// --- Export element ---

TElement* TSHPExportElement::GetExportProperties() const
{
    return m_exportProperties.Get();
}

void TSHPExportElement::SetExportProperties(TElement* element)
{
    m_exportProperties = element;
}

std::string TSHPExportElement::GetPropertyStringByName(const std::string& name)
{
    std::string text = TSHPFileElement::GetPropertyStringByName(name);
    if (text.empty())
        if (TElement* properties = GetExportProperties())
            text = properties->GetPropertyStringByName(name);
    return text;
}
