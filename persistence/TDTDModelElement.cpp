/*
 * Keeps what a DTD or schema says about an element: its allowed children, its attributes with
 * their values, and the restrictions on those values. An element model may point to a type, which
 * may point to a further one; list getters, tests and look-ups follow that chain first and work on
 * the lists of its last model, so elements sharing a type share its lists too. GetDTDElements and
 * GetAttributes create a missing list, while the tests and look-ups add nothing. ReleaseLinks cuts
 * the references between models so that TDTDModel can free them.
 */
#include "persistence/TDTDModelElement.h"

#include "kernel/PropInfo.h"
#include "kernel/TSortedEntity.h"
#include "kernel/TStringElement.h"

namespace {

// Reading DTDElements or Attributes may add an empty list to the model, whereas Empty and
// NoAttributes can be read without changing it.
constexpr kernel::PropInfo kDTDModelElementProperties[] = {
    kernel::ReadOnly<&TDTDModelElement::GetDTDElements>("DTDElements"),
    kernel::ReadOnly<&TDTDModelElement::GetAttributes>("Attributes"),
    kernel::Property<&TDTDModelElement::GetXsType, &TDTDModelElement::SetXsType>("xs_Type"),
    kernel::ReadOnly<&TDTDModelElement::GetEmpty>("Empty"),
    kernel::ReadOnly<&TDTDModelElement::GetNoAttributes>("NoAttributes"),
};

constexpr kernel::PropInfo kXsAttributeProperties[] = {
    kernel::Property<&Txs_Attribute::GetValue, &Txs_Attribute::SetValue>("Value"),
    kernel::ReadOnly<&Txs_Attribute::GetRestriction>("Restriction"),
    kernel::Property<&Txs_Attribute::GetXsAType, &Txs_Attribute::SetXsAType>("xs_AType"),
    kernel::Property<&Txs_Attribute::GetComment, &Txs_Attribute::SetComment>("Comment"),
};

constexpr kernel::PropInfo kXsRestrictionProperties[] = {
    kernel::Property<&Txs_Restriction::GetBase, &Txs_Restriction::SetBase>("base"),
    kernel::Property<&Txs_Restriction::GetPattern, &Txs_Restriction::SetPattern>("Pattern"),
    kernel::Property<&Txs_Restriction::GetMinInclusive, &Txs_Restriction::SetMinInclusive>("minInclusive"),
    kernel::Property<&Txs_Restriction::GetMaxInclusive, &Txs_Restriction::SetMaxInclusive>("maxInclusive"),
    kernel::Property<&Txs_Restriction::GetMinLength, &Txs_Restriction::SetMinLength>("minLength"),
    kernel::Property<&Txs_Restriction::GetMaxLength, &Txs_Restriction::SetMaxLength>("maxLength"),
    kernel::ReadOnly<&Txs_Restriction::GetEnumeration>("Enumeration"),
};

/// Longest chain of types followed; a longer one can only be a loop made by hand.
constexpr int kMaxTypeChain = 32;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDTDElements, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TDTDModelElement, TOwnerEntity, kDTDModelElementProperties);
// Being derived from TDTDModelElement, a type also passes Is<TDTDModelElement>(), so code that
// wants plain element models must rule out Txs_Type as well.
QUORDA_DEFINE_ELEMENT_CLASS(Txs_Type, TDTDModelElement);
QUORDA_DEFINE_ELEMENT_CLASS(Txs_Attribute, TOwnerEntity, kXsAttributeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Txs_AttributeType, Txs_Attribute);
QUORDA_DEFINE_ELEMENT_CLASS(Txs_SimpleTypes, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Txs_Attributes, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Txs_Restriction, TOwnerEntity, kXsRestrictionProperties);

// --- TDTDElements ---

std::string TDTDElements::GetName() const
{
    // The name follows from the content: a list without entries reads as "EMPTY", and the first
    // entry added turns it into "ELEMENTS". SetName therefore ignores what it is given.
    return ElementsCount() == 0 ? "EMPTY" : "ELEMENTS";
}

void TDTDElements::SetName(const std::string&)
{
}

// Returns the first entry of that name in list order. With `types` false schema types are skipped,
// so a type and an element of the same name are not confused.
TDTDModelElement* TDTDElements::FindModel(const std::string& name, bool types) const
{
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* entry = Get(i);
        if (!entry || !entry->Is<TDTDModelElement>() || (!types && entry->Is<Txs_Type>()))
            continue;
        if (entry->GetName() == name)
            return static_cast<TDTDModelElement*>(entry);
    }
    return nullptr;
}

void TDTDElements::DetachAll()
{
    // Runs from the end because each removal shifts the later entries down; counting up would skip
    // every second one.
    for (int i = ElementsCount() - 1; i >= 0; --i)
        RemoveElementIndex(i);
}

// --- TDTDModelElement ---

TDTDElements* TDTDModelElement::OwnDTDElements() const
{
    return FindElementClass<TDTDElements>();
}

Txs_Attributes* TDTDModelElement::OwnAttributes() const
{
    return FindElementClass<Txs_Attributes>();
}

// Follows the types to the last model of the chain, which holds the lists in use. For an element
// of type T whose own type is B, two hops lead to B and the third finds no type, so B is returned.
// In a loop the walk stops after kMaxTypeChain hops at whatever model it has reached.
TDTDModelElement* TDTDModelElement::Effective()
{
    TDTDModelElement* model = this;
    for (int hop = 0; hop < kMaxTypeChain; ++hop)
    {
        Txs_Type* type = model->GetXsType();
        if (!type)
            break;
        model = type;
    }
    return model;
}

TDTDElements* TDTDModelElement::GetDTDElements()
{
    // The list is sought and created on the last type, so a child added through one element is
    // allowed in the others of that type.
    TDTDModelElement* model = Effective();
    if (TDTDElements* list = model->OwnDTDElements())
        return list;
    auto* list = kernel::NewElement<TDTDElements>();
    model->AddElement(list);
    return list;
}

Txs_Attributes* TDTDModelElement::GetAttributes()
{
    TDTDModelElement* model = Effective();
    if (Txs_Attributes* list = model->OwnAttributes())
        return list;
    auto* list = kernel::NewElement<Txs_Attributes>();
    list->SetName("ATTLIST");
    model->AddElement(list);
    return list;
}

Txs_Type* TDTDModelElement::GetXsType() const
{
    return m_type.Get();
}

void TDTDModelElement::SetXsType(Txs_Type* type)
{
    Txs_Type* current = GetXsType();
    // Without this return, setting the same type again would pass it to FreeElement and then store
    // and add it.
    if (type == current)
        return;
    if (type)
    {
        // A type whose chain leads back here is refused silently and the old type stays. If T1 has
        // type T2, giving T2 the type T1 steps from T1 to T2, which is this model, and returns.
        TDTDModelElement* step = type;
        for (int hop = 0; step && hop < kMaxTypeChain; ++hop)
        {
            if (step == this)
                return;
            step = step->GetXsType();
        }
    }
    // The reference alone does not prove that the type is still a child, hence the search before
    // letting go of it.
    if (current && IndexOf(current) >= 0)
        FreeElement(current);
    m_type = type;
    if (type)
        AddElement(type);
}

bool TDTDModelElement::GetEmpty()
{
    // Looks for the list without creating it; a missing list and one without entries both count as
    // empty.
    const TDTDElements* list = Effective()->OwnDTDElements();
    return !list || list->ElementsCount() == 0;
}

bool TDTDModelElement::GetNoAttributes()
{
    const Txs_Attributes* list = Effective()->OwnAttributes();
    return !list || list->ElementsCount() == 0;
}

TDTDModelElement* TDTDModelElement::FindChild(const std::string& name)
{
    // Types in the list are matched as well as element models, and the first entry of that name
    // wins.
    const TDTDElements* list = Effective()->OwnDTDElements();
    return list ? list->FindModel(name, true) : nullptr;
}

// Keeps the attributes and blanks their values; with a type, this shows in every element sharing
// its list.
void TDTDModelElement::ClearAttributeValues()
{
    Txs_Attributes* list = Effective()->OwnAttributes();
    if (!list)
        return;
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (Txs_Attribute* attribute = list->GetAttribute(i))
            attribute->SetValue({});
}

// Works on this model's own list, not the effective one: TDTDModel calls it for every entry, types
// included, so each gives up its own links. Attributes stay.
void TDTDModelElement::ReleaseLinks()
{
    if (TDTDElements* list = OwnDTDElements())
        list->DetachAll();
    if (Txs_Type* type = GetXsType(); type && IndexOf(type) >= 0)
        RemoveElement(type);
    m_type = 0;
}

// --- Txs_Attribute ---

Txs_Restriction* Txs_Attribute::GetRestriction()
{
    if (auto* restriction = FindElementClass<Txs_Restriction>())
        return restriction;
    auto* restriction = kernel::NewElement<Txs_Restriction>();
    AddElement(restriction);
    return restriction;
}

Txs_AttributeType* Txs_Attribute::GetXsAType() const
{
    return m_aType.Get();
}

// Stores the reference only; unlike SetXsType it does not add the type as a child.
void Txs_Attribute::SetXsAType(Txs_AttributeType* type)
{
    m_aType = type;
}

// --- Txs_Attributes ---

Txs_Attribute* Txs_Attributes::AddAttribute(const std::string& name, const std::string& value)
{
    // Does not look for an existing attribute of that name; callers wanting unique names check
    // first, as TDTDModel::DeclareAttribute does.
    auto* attribute = kernel::NewElement<Txs_Attribute>();
    attribute->SetName(name);
    attribute->SetValue(value);
    AddElement(attribute);
    return attribute;
}

Txs_Attribute* Txs_Attributes::GetAttribute(int index) const
{
    // An index out of range, an empty entry and an entry of another class all give null, so loops
    // over the list must test the result.
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    TElement* entry = Get(index);
    return entry && entry->Is<Txs_Attribute>() ? static_cast<Txs_Attribute*>(entry) : nullptr;
}

Txs_Attribute* Txs_Attributes::FindAttribute(const std::string& name) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (Txs_Attribute* attribute = GetAttribute(i); attribute && attribute->GetName() == name)
            return attribute;
    return nullptr;
}

void Txs_Attributes::SetAttributeValue(const std::string& name, const std::string& value)
{
    // A name that was not declared is ignored; no attribute is added for it.
    if (Txs_Attribute* attribute = FindAttribute(name))
        attribute->SetValue(value);
}

// --- Txs_Restriction ---

TSortedEntity* Txs_Restriction::GetEnumeration() const
{
    // Null until AddEnumeration has made the list, so reading the property adds no child.
    return FindElementClass<TSortedEntity>();
}

void Txs_Restriction::AddEnumeration(const std::string& value)
{
    TSortedEntity* list = GetEnumeration();
    if (!list)
    {
        list = kernel::NewElement<TSortedEntity>();
        list->SetName("Enumeration");
        AddElement(list);
    }
    list->AddElement(kernel::NewElement<TStringElement>(value, value));
}
