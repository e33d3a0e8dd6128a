#include "layers/TSHPFileElement.h"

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

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSHPFileElement, TRegisteredGeometryElement, kSHPFileElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPAreaElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPLineElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPPointElement, TSHPFileElement);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPExportElement, TSHPFileElement, kSHPExportElementProperties);

// --- Shapefile element ---

std::string TSHPFileElement::GetPropertyStringByName(const std::string& name)
{
    // Asked for every attribute of every element shown: SetDBFRecord and GetDBFFieldAsString would each find the
    // object register and its table again.
    try
    {
        std::string text = TPropertyGeometryElement::GetPropertyStringByName(name);
        if (!text.empty())
            return text;
        TShapeDBFTable* table = ShapeTable();
        if (!table || !table->SetForNameRecNo(GetDBFName(), m_recNo))
            return text;
        return table->GetFieldAsString(name);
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
    TDatasetElement* table = GetDBFTable();
    return table && table->Is<TShapeDBFTable>() ? static_cast<TShapeDBFTable*>(table) : nullptr;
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
