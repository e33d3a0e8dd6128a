#include "layers/TShapeAttributes.h"

#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeDBFTable.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometryElement.h"

namespace {

constexpr kernel::PropInfo kShapeAttributesProperties[] = {
    kernel::ReadOnly<&TShapeAttributes::GetFound>("Found"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TShapeAttributes, TTool, kShapeAttributesProperties);

TSHPFileElement* lumaro::ShapeObjectOf(TElement* element)
{
    if (auto* shape = dynamic_cast<TSHPFileElement*>(element))
        return shape;
    auto* object = dynamic_cast<TPropertyGeometryElement*>(element);
    auto* link = object ? dynamic_cast<TSHPAttributeLink*>(object->GetProperties()) : nullptr;
    return link ? link->GetSource() : nullptr;
}

std::vector<std::pair<std::string, std::string>> lumaro::ShapeAttributes(TElement* element)
{
    std::vector<std::pair<std::string, std::string>> row;
    TSHPFileElement* shape = ShapeObjectOf(element);
    if (!shape || !shape->SetDBFRecord())
        return row;
    auto* table = dynamic_cast<TShapeDBFTable*>(shape->GetDBFTable());
    if (!table)
        return row;
    for (const std::string& name : table->FieldNames())
        row.emplace_back(name, table->GetFieldAsString(name));
    return row;
}

void TShapeAttributes::DoIt()
{
    TTool::DoIt();
    m_found = false;
    SetOutput(nullptr);
    const std::vector<std::pair<std::string, std::string>> row = lumaro::ShapeAttributes(GetInput());
    if (row.empty())
        return;
    auto* list = kernel::NewElement<TStringListElement>();
    for (const auto& [name, value] : row)
        list->AddElement(kernel::NewElement<TStringElement>(name, value));
    m_found = true;
    SetOutput(list);
}
