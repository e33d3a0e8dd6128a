#include "layers/TDynamicModel.h"

#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TWorld.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "space/TRegister.h"

namespace {

constexpr kernel::PropInfo kDynamicModelProperties[] = {
    // A built model is rebuilt on request, never loaded: a stored index would build a model while a file loads.
    kernel::Property<&TDynamicModel::GetActualModel, &TDynamicModel::SetActualModel>("ActualModel").NotStored(),
    kernel::Property<&TDynamicModel::GetActualIndex, &TDynamicModel::SetActualIndex>("ActualIndex").NotStored(),
    kernel::Property<&TDynamicModel::GetActive, &TDynamicModel::SetActive>("Active"),
};

/// Lets the object model's attribute register release the objects no model holds any more.
void ReleaseRegister()
{
    TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr;
    if (auto* attributeRegister = objectModel ? objectModel->FindElementClass<TRegister>() : nullptr)
        attributeRegister->FreeUnheldObjects();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDynamicModel, TOwnerEntity, kDynamicModelProperties);

void TDynamicModel::Create()
{
    TOwnerEntity::Create();
    m_actualIndex = -1;
}

void TDynamicModel::Destroy()
{
    SetActualModel(nullptr);
    TOwnerEntity::Destroy();
}

TElement* TDynamicModel::Get(int index) const
{
    if (!m_active)
        return TOwnerEntity::Get(index);
    // Building the model is the point of asking: the published reading is a const slot of the entity.
    const_cast<TDynamicModel*>(this)->SetActualIndex(index);
    return GetActualModel();
}

TElement* TDynamicModel::GetActualModel() const
{
    return m_actualModel.Get();
}

void TDynamicModel::SetActualModel(TElement* model)
{
    if (model == m_actualModel.Get())
        return;
    if (TElement* previous = m_actualModel.Get())
    {
        m_actualModel = nullptr;
        kernel::Free(previous);
        ReleaseRegister();
    }
    m_actualModel = model;
}

void TDynamicModel::SetActualIndex(std::int32_t index)
{
    if (index == m_actualIndex)
        return;
    SetActualModel(nullptr);
    auto creator = kernel::MakeElement<TModelByScriptCreator>();
    creator->SetInput(TOwnerEntity::Get(index));
    creator->DoIt();
    SetActualModel(creator->GetOutput());
    m_actualIndex = index;
}

TModelScript* TDynamicModel::FindOrAddScript(const std::string& folder)
{
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = TOwnerEntity::Get(i);
        if (child && child->Is<TModelScript>() && kernel::SameText(child->GetName(), folder))
            return static_cast<TModelScript*>(child);
    }
    auto* script = kernel::NewElement<TModelScript>();
    script->SetName(folder);
    AddElement(script);
    return script;
}
