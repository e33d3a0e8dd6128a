/*
 * Keeps the rules of a comparison as name lists among the children of a class model, and finds the
 * model that applies to an element class. The writing methods go through List, which creates a
 * missing list, while the const readers use FindList and leave the model unchanged. ModelFor puts
 * a one-entry memory in front of the inheritance tree's search. That memory lasts until
 * ForgetLastAnswer, so a tree edited after a lookup needs that call before the next one.
 */
#include "persistence/TCompareClassModel.h"

#include "kernel/PropInfo.h"
#include "kernel/TStringListElement.h"

namespace {

// FindList searches by these texts, so a list stored under another name is not found and List adds
// a new, empty one beside it.
constexpr const char* kKeyPropertiesName = "Key Properties";
constexpr const char* kPropertiesName = "Properties";

constexpr kernel::PropInfo kCompareClassModelProperties[] = {
    kernel::ReadOnly<&TCompareClassModel::GetKeyProperties>("KeyProperties"),
    kernel::ReadOnly<&TCompareClassModel::GetProperties>("Properties"),
    kernel::WriteOnly<&TCompareClassModel::SetNextKeyProperty>("NextKeyProperty"),
    kernel::WriteOnly<&TCompareClassModel::SetNextProperty>("NextProperty"),
};

std::vector<std::string> NamesOf(const TStringListElement* list)
{
    std::vector<std::string> names;
    // A null list gives an empty result, because the loop condition tests the pointer before it
    // asks for the count.
    for (int i = 0; list && i < list->Count(); ++i)
        names.push_back(list->GetNameAtIndex(i));
    return names;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCompareClassModel, TInheritanceModel, kCompareClassModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCompareClassModels, TInheritanceModelEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TCompareStops, TCompareClassModels);

// --- TCompareClassModel ---

TStringListElement* TCompareClassModel::FindList(const char* name) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* list = dynamic_cast<TStringListElement*>(Get(i)); list && list->GetName() == name)
            return list;
    return nullptr;
}

TStringListElement* TCompareClassModel::List(const char* name)
{
    if (TStringListElement* list = FindList(name))
        return list;
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName(name);
    AddElement(list);
    return list;
}

TStringListElement* TCompareClassModel::GetKeyProperties()
{
    return List(kKeyPropertiesName);
}

TStringListElement* TCompareClassModel::GetProperties()
{
    return List(kPropertiesName);
}

void TCompareClassModel::SetNextKeyProperty(const std::string& name)
{
    GetKeyProperties()->AddName(name);
}

void TCompareClassModel::SetNextProperty(const std::string& name)
{
    GetProperties()->AddName(name);
}

std::vector<std::string> TCompareClassModel::KeyPropertyNames() const
{
    return NamesOf(FindList(kKeyPropertiesName));
}

std::vector<std::string> TCompareClassModel::PropertyNames() const
{
    return NamesOf(FindList(kPropertiesName));
}

// --- TCompareClassModels ---

const kernel::ElementClass& TCompareClassModels::GetItemClass() const
{
    return TCompareClassModel::StaticClass();
}

TCompareClassModel* TCompareClassModels::ModelFor(const kernel::ElementClass* cls)
{
    if (!cls)
        return nullptr;
    // A remembered null is an answer too. Only a model that was found and has been freed since
    // forces a new search for the same class.
    if (cls == m_lastClass && (!m_lastFound || m_lastModel))
        return m_lastModel.Get();
    TCompareClassModel* model = dynamic_cast<TCompareClassModel*>(GetItemForClass(cls));
    m_lastClass = cls;
    m_lastModel = model;
    m_lastFound = model != nullptr;
    return model;
}

void TCompareClassModels::ForgetLastAnswer()
{
    m_lastClass = nullptr;
    m_lastModel.Reset();
    m_lastFound = false;
}
