/*
 * Publishes the user interface's register of lists, class models and property models as named
 * properties and supplies the child elements behind them. The property tables bind each published
 * name to a getter, with a setter where writing is allowed, and the class definitions attach the
 * tables to their classes. Getters for children go through kernel::NamedChild, so merely reading
 * such a property can add a child to the element.
 */
#include "kernel/TSystemRegister.h"

#include "kernel/NamedChild.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringListElement.h"

namespace {

// Read-only covers the reference, not the content: a script cannot swap a list for another, but
// can work on the list it gets.
constexpr kernel::PropInfo kSystemRegisterProperties[] = {
    kernel::ReadOnly<&TSystemRegister::GetImages>("Images"),
    kernel::ReadOnly<&TSystemRegister::GetCursors>("Cursors"),
    kernel::ReadOnly<&TSystemRegister::GetClassModels>("ClassModels"),
};

constexpr kernel::PropInfo kRegisterClassModelProperties[] = {
    kernel::Property<&TRegisterClassModel::GetAlias, &TRegisterClassModel::SetAlias>("Alias"),
    kernel::Property<&TRegisterClassModel::GetImageIndex, &TRegisterClassModel::SetImageIndex>("ImageIndex"),
    kernel::Property<&TRegisterClassModel::GetImageSelectedIndex, &TRegisterClassModel::SetImageSelectedIndex>(
        "ImageSelectedIndex"),
    kernel::Property<&TRegisterClassModel::GetEditor, &TRegisterClassModel::SetEditor>("Editor"),
    kernel::Property<&TRegisterClassModel::GetInterpret, &TRegisterClassModel::SetInterpret>("Interpret"),
    kernel::Property<&TRegisterClassModel::GetSubClass, &TRegisterClassModel::SetSubClass>("SubClass"),
    kernel::ReadOnly<&TRegisterClassModel::GetPropertyModels>("PropertyModels"),
    kernel::ReadOnly<&TRegisterClassModel::GetShell>("Shell"),
};

constexpr kernel::PropInfo kRegisterClassModelsProperties[] = {
    kernel::ReadOnly<&TRegisterClassModels::GetActualClassModel>("ActualClassModel"),
};

constexpr kernel::PropInfo kRegisterPropertyModelProperties[] = {
    kernel::Property<&TRegisterPropertyModel::GetAlias, &TRegisterPropertyModel::SetAlias>("Alias"),
    kernel::Property<&TRegisterPropertyModel::GetImageIndex, &TRegisterPropertyModel::SetImageIndex>("ImageIndex"),
    kernel::Property<&TRegisterPropertyModel::GetEditor, &TRegisterPropertyModel::SetEditor>("Editor"),
};

} // namespace

// The second argument names the same base class as the declaration in the header, and the third
// the table above; change them together.
QUORDA_DEFINE_ELEMENT_CLASS(TSystemRegister, TOwnerEntity, kSystemRegisterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRegisterClassModel, TInheritanceModel, kRegisterClassModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRegisterClassModels, TInheritanceModelEntity, kRegisterClassModelsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRegisterPropertyModel, TOwnerEntity, kRegisterPropertyModelProperties);

// --- TSystemRegister ---

TStringListElement* TSystemRegister::GetImages()
{
    return kernel::NamedChild<TStringListElement>(*this, "IMAGES");
}

TStringListElement* TSystemRegister::GetCursors()
{
    return kernel::NamedChild<TStringListElement>(*this, "CURSORS");
}

TRegisterClassModels* TSystemRegister::GetClassModels()
{
    // The child's name is written with a space, unlike the published property ClassModels. With
    // another spelling here, an existing child would no longer be found.
    return kernel::NamedChild<TRegisterClassModels>(*this, "CLASS MODELS");
}

// --- TRegisterClassModel ---

TOwnerEntity* TRegisterClassModel::GetPropertyModels()
{
    return kernel::NamedChild<TOwnerEntity>(*this, "PROPERTY MODELS");
}

TOwnerEntity* TRegisterClassModel::GetShell()
{
    return kernel::NamedChild<TOwnerEntity>(*this, "SHELL");
}

// --- TRegisterClassModels ---

const kernel::ElementClass& TRegisterClassModels::GetItemClass() const
{
    return TRegisterClassModel::StaticClass();
}

TRegisterClassModel* TRegisterClassModels::GetActualClassModel() const
{
    // GetActualItem answers the base item type, so the class is tested before the cast; the null
    // test must come first.
    TInheritanceModel* item = GetActualItem();
    return item && item->Is<TRegisterClassModel>() ? static_cast<TRegisterClassModel*>(item) : nullptr;
}
