/*
 * Keeps a tree of models that describe elements and their properties, and carries values or whole
 * elements between the instances those models stand for. An element model finds its instance among
 * its own direct owners, and a property model borrows the instance of the element model above it.
 * A link holds one end as its first child and finds the other by searching its owners upwards.
 * LinkAll runs the links of one model in list order; Link resolves both models, then both
 * instances, and finally writes a property or adds an element. An end that cannot be resolved
 * stops that link without an error.
 */
#include "kernel/TElementModel.h"

#include "kernel/CzechCollation.h"
#include "kernel/ElementHandle.h"
#include "kernel/NamedChild.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TStringListElement.h"

namespace {

// Each name is the key of one child list. The getter, the finder and the emptiness test of a list
// must pass the same key, or they would look at different children.
constexpr const char* kLinks = "LINKS";
constexpr const char* kProperties = "PROPERTIES";
constexpr const char* kElements = "ELEMENTS";
constexpr const char* kImages = "IMAGES";
constexpr const char* kTools = "TOOLS";

constexpr kernel::PropInfo kPropertyModelProperties[] = {
    kernel::Property<&TPropertyModel::GetAlias, &TPropertyModel::SetAlias>("Alias"),
    kernel::Property<&TPropertyModel::GetValue, &TPropertyModel::SetValue>("Value"),
    kernel::Property<&TPropertyModel::GetLinkOnly, &TPropertyModel::SetLinkOnly>("LinkOnly"),
    kernel::ReadOnly<&TPropertyModel::GetLinks>("Links"),
    kernel::ReadOnly<&TPropertyModel::GetNoLinks>("NoLinks"),
    kernel::WriteOnly<&TPropertyModel::SetNewSourceLink>("NewSourceLink"),
    kernel::WriteOnly<&TPropertyModel::SetNewDestinationLink>("NewDestinationLink"),
};

// The write-only New... entries add an item on each write instead of replacing one; the Last...
// entry then reaches the last model of the list so that it can be filled in. ModelProperties and
// Properties are two names for the same list.
constexpr kernel::PropInfo kElementModelProperties[] = {
    kernel::Property<&TElementModel::GetElementClassName, &TElementModel::SetElementClassName>("ElementClassName"),
    kernel::Property<&TElementModel::GetAttachToPropertyName, &TElementModel::SetAttachToPropertyName>(
        "AttachToPropertyName"),
    kernel::Property<&TElementModel::GetComment, &TElementModel::SetComment>("Comment"),
    kernel::ReadOnly<&TElementModel::GetModelProperties>("ModelProperties"),
    kernel::ReadOnly<&TElementModel::GetModelProperties>("Properties"),
    kernel::ReadOnly<&TElementModel::GetModelElements>("ModelElements"),
    kernel::ReadOnly<&TElementModel::GetImages>("Images"),
    kernel::Property<&TElementModel::GetImageIndex, &TElementModel::SetImageIndex>("ImageIndex"),
    kernel::ReadOnly<&TElementModel::GetNoModelProperties>("NoModelProperties"),
    kernel::ReadOnly<&TElementModel::GetNoModelElements>("NoModelElements"),
    kernel::ReadOnly<&TElementModel::GetNoImages>("NoImages"),
    kernel::WriteOnly<&TElementModel::SetNewPropertyName>("NewPropertyName"),
    kernel::ReadOnly<&TElementModel::GetLastPropertyModel>("LastPropertyModel"),
    kernel::WriteOnly<&TElementModel::SetNewElementName>("NewElementName"),
    kernel::WriteOnly<&TElementModel::SetNewImage>("NewImage"),
};

constexpr kernel::PropInfo kModelLinkProperties[] = {
    kernel::ReadOnly<&TModelLink::GetSource>("Source"),
    kernel::ReadOnly<&TModelLink::GetDestination>("Destination"),
};

constexpr kernel::PropInfo kToolModelProperties[] = {
    kernel::Property<&TToolModel::GetDynamicTool, &TToolModel::SetDynamicTool>("DynamicTool"),
    kernel::ReadOnly<&TToolModel::GetModelTools>("ModelTools"),
    kernel::ReadOnly<&TToolModel::GetNoModelTools>("NoModelTools"),
    kernel::WriteOnly<&TToolModel::SetNewToolName>("NewToolName"),
    kernel::ReadOnly<&TToolModel::GetLastTool>("LastTool"),
    kernel::Property<&TToolModel::GetShortCut, &TToolModel::SetShortCut>("ShortCut"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPropertyModel, TOwnerEntity, kPropertyModelProperties);
// An element model is also a property model, so it can have links of its own. HoldingModel and the
// casts in TModelLink::Link depend on this parentage.
QUORDA_DEFINE_ELEMENT_CLASS(TElementModel, TPropertyModel, kElementModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TModelProperties, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TModelLink, TOwnerEntity, kModelLinkProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSourceModelLink, TModelLink);
QUORDA_DEFINE_ELEMENT_CLASS(TDestinationModelLink, TModelLink);
QUORDA_DEFINE_ELEMENT_CLASS(TToolModel, TElementModel, kToolModelProperties);

namespace {

// Looks at the last child only: when that child is of another class the result is null, even if an
// earlier child would fit. A null or empty list gives null as well.
template <class T> T* LastChildAs(const TEntity* list)
{
    if (!list || list->NoElements())
        return nullptr;
    TElement* last = list->Get(list->GetLastIndex());
    return last && last->Is<T>() ? static_cast<T*>(last) : nullptr;
}

// Does not look for a namesake: adding "Area" twice leaves two models, of which
// TModelProperties::PropertyModel finds the first.
template <class T> void AddNamedModel(TEntity& list, const std::string& name)
{
    T* model = kernel::NewElement<T>();
    model->SetName(name);
    list.AddElement(model);
}

// The first element of `cls` above `element`: among its owners, then theirs.
TElement* FindAboveAmongOwners(TElement& element, const kernel::ElementClass& cls)
{
    // Owners are asked in index order and the first hit ends the search, so with several owners
    // the one with the lower index wins.
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TEntity* owner = element.GetOwnerEntity(i))
            if (TElement* found = owner->FindClassInOwners(cls))
                return found;
    return nullptr;
}

} // namespace

// --- TPropertyModel ---

TElement* TPropertyModel::GetInstance()
{
    // Only the first element model found counts. If that one has no instance the result is null,
    // and the search does not go on to a higher model.
    TElement* holder = FindAboveAmongOwners(*this, TElementModel::StaticClass());
    return holder ? static_cast<TElementModel*>(holder)->GetInstance() : nullptr;
}

TOwnerEntity* TPropertyModel::GetLinks()
{
    return kernel::NamedChild<TOwnerEntity>(*this, kLinks);
}

bool TPropertyModel::GetNoLinks() const
{
    return kernel::NoNamedChildren<TOwnerEntity>(*this, kLinks);
}

void TPropertyModel::SetNewSourceLink(TElement* source)
{
    if (!source)
        return;
    // The source becomes the link's first child, where GetTarget reads it. The destination is not
    // stored: it is this model, found again through the link's place in the list.
    auto* link = kernel::NewElement<TSourceModelLink>();
    link->AddElement(source);
    GetLinks()->AddElement(link);
}

void TPropertyModel::SetNewDestinationLink(TElement* destination)
{
    if (!destination)
        return;
    // The reverse of SetNewSourceLink: the given model receives, and this model is the source
    // found from above.
    auto* link = kernel::NewElement<TDestinationModelLink>();
    link->AddElement(destination);
    GetLinks()->AddElement(link);
}

void TPropertyModel::LinkAll()
{
    // The count is read again each time: a property setter run by a link may change the model.
    for (int i = 0;; ++i)
    {
        // The list is looked up again as well, so a list that has gone since the last step ends
        // the loop instead of being used through an old pointer.
        const TOwnerEntity* links = kernel::FindNamedChild<TOwnerEntity>(*this, kLinks);
        if (!links || i >= links->ElementsCount())
            return;
        if (TElement* link = links->Get(i); link && link->Is<TModelLink>())
            static_cast<TModelLink*>(link)->Link();
    }
}

// --- TElementModel ---

TElement* TElementModel::GetInstance()
{
    // Both the name and the class name must match. A model named "Box" for class "TEntity" passes
    // over an owner named "Box" of class "TOwnerEntity". Only direct owners are tried, and the
    // first match wins.
    for (int i = 0; i < GetOwnersCount(); ++i)
    {
        TEntity* owner = GetOwnerEntity(i);
        if (owner && kernel::SameText(owner->GetName(), GetName()) &&
            kernel::SameText(owner->ClassName(), m_elementClassName))
            return owner;
    }
    return nullptr;
}

TModelProperties* TElementModel::GetModelProperties()
{
    return kernel::NamedChild<TModelProperties>(*this, kProperties);
}

TModelProperties* TElementModel::FindModelProperties() const
{
    return kernel::FindNamedChild<TModelProperties>(*this, kProperties);
}

TOwnerEntity* TElementModel::GetModelElements()
{
    return kernel::NamedChild<TOwnerEntity>(*this, kElements);
}

TStringListElement* TElementModel::GetImages()
{
    return kernel::NamedChild<TStringListElement>(*this, kImages);
}

bool TElementModel::GetNoModelProperties() const
{
    return kernel::NoNamedChildren<TModelProperties>(*this, kProperties);
}

bool TElementModel::GetNoModelElements() const
{
    return kernel::NoNamedChildren<TOwnerEntity>(*this, kElements);
}

bool TElementModel::GetNoImages() const
{
    return kernel::NoNamedChildren<TStringListElement>(*this, kImages);
}

void TElementModel::SetNewPropertyName(const std::string& name)
{
    AddNamedModel<TPropertyModel>(*GetModelProperties(), name);
}

TPropertyModel* TElementModel::GetLastPropertyModel() const
{
    return LastChildAs<TPropertyModel>(FindModelProperties());
}

void TElementModel::SetNewElementName(const std::string& name)
{
    AddNamedModel<TElementModel>(*GetModelElements(), name);
}

void TElementModel::SetNewImage(const std::string& line)
{
    GetImages()->AddString(line);
}

// --- TModelProperties ---

TPropertyModel* TModelProperties::PropertyModel(const std::string& name)
{
    // The first property model with the name wins; children of other classes are passed over.
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TPropertyModel>() && kernel::SameText(child->GetName(), name))
            return static_cast<TPropertyModel*>(child);
    // A missing model is created on the spot, so the result is never null and the callers use it
    // unchecked. Even reading a property by name can therefore add a model to the list.
    auto* model = kernel::NewElement<TPropertyModel>();
    model->SetName(name);
    AddElement(model);
    return model;
}

bool TModelProperties::HasPropertyByName(const std::string& name)
{
    // Every name but the empty one counts as present, because PropertyModel creates what it does
    // not find.
    return !name.empty();
}

std::string TModelProperties::GetPropertyStringByName(const std::string& name)
{
    // Reading gives the handle of the model, while writing sets the model's value: after "5" is
    // written to "Area", reading "Area" returns the handle text of that model, not "5".
    return std::to_string(kernel::HandleOf(PropertyModel(name)));
}

void TModelProperties::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    PropertyModel(name)->SetValue(text);
}

// --- TModelLink ---

TElement* TModelLink::GetDestination()
{
    // The base link has no ends, so Link returns at its first check; the two derived classes
    // supply them.
    return nullptr;
}

TElement* TModelLink::GetSource()
{
    return nullptr;
}

TElement* TModelLink::GetTarget() const
{
    return NoElements() ? nullptr : Get(0);
}

TElement* TModelLink::HoldingModel()
{
    // Element models match too, being property models, so a link held by an element model stands
    // for the whole element.
    return FindAboveAmongOwners(*this, TPropertyModel::StaticClass());
}

void TModelLink::LinkTo(TElement* target)
{
    // The old content must go first: GetTarget reads index 0, and a target added behind another
    // would not be seen.
    FreeAll();
    AddElement(target);
}

namespace {

enum class ModelKind
{
    None,
    Property, ///< exactly TPropertyModel: stands for one property of its element's instance
    Element,  ///< TElementModel or a descendant: stands for the instance itself
};

ModelKind KindOfModel(const TElement& model)
{
    // The class is compared exactly, because Is<TPropertyModel>() would also accept every element
    // model and treat it as a property. Another descendant of TPropertyModel gives None.
    if (&model.ClassType() == &TPropertyModel::StaticClass())
        return ModelKind::Property;
    if (model.Is<TElementModel>())
        return ModelKind::Element;
    return ModelKind::None;
}

} // namespace

void TModelLink::Link()
{
    TElement* source = GetSource();
    TElement* destination = GetDestination();
    if (!source || !destination)
        return;
    const ModelKind sourceKind = KindOfModel(*source);
    const ModelKind destinationKind = KindOfModel(*destination);
    // This check also backs the casts below: both accepted kinds are TPropertyModel or descend
    // from it.
    if (sourceKind == ModelKind::None || destinationKind == ModelKind::None)
        return;
    TElement* sourceInstance = static_cast<TPropertyModel*>(source)->GetInstance();
    TElement* destinationInstance = static_cast<TPropertyModel*>(destination)->GetInstance();
    if (!sourceInstance || !destinationInstance)
        return;
    // A property source gives the text of its property, an element source its handle: an instance
    // with handle 7 is written as "7". Nothing is added to an entity in this branch.
    if (destinationKind == ModelKind::Property)
    {
        // An element travels as its handle, which the destination's reference property accepts.
        const std::string value = sourceKind == ModelKind::Property
                                      ? sourceInstance->GetPropertyStringByName(source->GetName())
                                      : std::to_string(kernel::HandleOf(sourceInstance));
        destinationInstance->SetPropertyStringByName(destination->GetName(), value);
        return;
    }
    // Only an element that records its owners may be held by a second entity (a plain one would be freed twice
    // by its two holders), and an element never holds itself.
    auto* entity = dynamic_cast<TEntity*>(destinationInstance);
    // The IndexOf test makes a repeated Link harmless to the list: an instance already held is not
    // added again. From here on the kind of the source no longer matters, so a property source
    // also hands over the whole instance of its element model.
    if (!entity || sourceInstance == destinationInstance || entity->IndexOf(sourceInstance) >= 0)
        return;
    if (sourceInstance->Is<TOwnerElement>() || sourceInstance->Is<TOwnerEntity>())
        entity->AddElement(sourceInstance);
}

// --- TSourceModelLink, TDestinationModelLink ---

TElement* TSourceModelLink::GetDestination()
{
    // Data flows from the held child into the model above the link; TDestinationModelLink swaps
    // the two ends.
    return HoldingModel();
}

TElement* TSourceModelLink::GetSource()
{
    return GetTarget();
}

TElement* TDestinationModelLink::GetDestination()
{
    return GetTarget();
}

TElement* TDestinationModelLink::GetSource()
{
    return HoldingModel();
}

// --- TToolModel ---

TOwnerEntity* TToolModel::GetModelTools()
{
    return kernel::NamedChild<TOwnerEntity>(*this, kTools);
}

TOwnerEntity* TToolModel::FindModelTools() const
{
    return kernel::FindNamedChild<TOwnerEntity>(*this, kTools);
}

bool TToolModel::GetNoModelTools() const
{
    return kernel::NoNamedChildren<TOwnerEntity>(*this, kTools);
}

void TToolModel::SetNewToolName(const std::string& name)
{
    // Tools go into a list of their own, apart from the model elements, although a tool model has
    // both lists.
    AddNamedModel<TToolModel>(*GetModelTools(), name);
}

TToolModel* TToolModel::GetLastTool() const
{
    // Null when there is no tool list yet or it is empty.
    return LastChildAs<TToolModel>(FindModelTools());
}
