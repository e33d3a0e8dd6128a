#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TSortedEntity;
class Txs_Attributes;
class Txs_Type;
class Txs_AttributeType;
class Txs_Restriction;
class TDTDModelElement;

/**
 * A list of element models: the allowed children of one element in DTD order, or every element model of a DTD.
 * Its name tells whether it is empty ("EMPTY") or not ("ELEMENTS"); setting the name changes nothing.
 */
class TDTDElements : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDTDElements)

    std::string GetName() const override;
    void SetName(const std::string& name) override;

    /// The element model whose name equals `name` exactly (XML names are case-sensitive); null when none.
    /// `types` decides whether schema types (Txs_Type) count, or only plain element models.
    TDTDModelElement* FindModel(const std::string& name, bool types) const;
    /// Detaches every entry without freeing it (the owner of the entries frees them).
    void DetachAll();
};

/**
 * The model of one element of a DTD or schema, named after it: the allowed child elements in order
 * (`DTDElements`, a child list created on first read) and the attributes (`Attributes`, a child named "ATTLIST"
 * created on first read). An element with a schema type (`xs_Type`, held as a child) takes its attributes, its
 * allowed children and its emptiness from the type; chains of types are followed, a loop of them is not.
 *
 * Element models are shared: an element model stands in its DTD's list and in the child lists of every element
 * that allows it, each an owner.
 */
class TDTDModelElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDTDModelElement)

    /// The allowed children (of the type when there is one), created on first read.
    TDTDElements* GetDTDElements();
    /// The attribute list (of the type when there is one), created on first read.
    Txs_Attributes* GetAttributes();
    Txs_Type* GetXsType() const;
    /// Takes the type as a child in place of the former one; a type that is this element or has it in its own
    /// chain of types is refused (the element would own itself).
    void SetXsType(Txs_Type* type);
    /// True when the element allows no child element (an EMPTY element).
    bool GetEmpty();
    /// True when the element has no attributes.
    bool GetNoAttributes();

    bool HasChild(const std::string& name) { return FindChild(name) != nullptr; }
    /// The allowed child of that name; null when none (always for an EMPTY element).
    TDTDModelElement* FindChild(const std::string& name);
    /// Every attribute's Value becomes empty.
    void ClearAttributeValues();

    /// The element model whose lists are used: the end of the chain of types, this element without a type.
    TDTDModelElement* Effective();
    /// Lets go of the allowed children and the type without freeing them (the DTD model breaks its cycles so).
    void ReleaseLinks();

protected:
    TDTDElements* OwnDTDElements() const;
    Txs_Attributes* OwnAttributes() const;

private:
    kernel::Ref<Txs_Type> m_type; ///< it may be freed through the DTD's list
};

/** A named complex type of a schema: an element model that elements refer to by `xs_Type`. */
class Txs_Type : public TDTDModelElement
{
public:
    QUORDA_ELEMENT_CLASS(Txs_Type)
};

/** One attribute of an element model, named after it: the value the writers put out and its schema facets. */
class Txs_Attribute : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Txs_Attribute)

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }
    /// The restriction, a child created on first read.
    Txs_Restriction* GetRestriction();
    /// The simple type (it lives in the model's xs_SimpleTypes); null when none or when it has been freed.
    Txs_AttributeType* GetXsAType() const;
    void SetXsAType(Txs_AttributeType* type);
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    std::string m_value;
    std::string m_comment;
    kernel::Ref<Txs_AttributeType> m_aType; ///< not owned
};

/** A named simple type of a schema. */
class Txs_AttributeType : public Txs_Attribute
{
public:
    QUORDA_ELEMENT_CLASS(Txs_AttributeType)
};

/** The simple types of a schema. */
class Txs_SimpleTypes : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Txs_SimpleTypes)
};

/** The attribute list of an element model ("ATTLIST"), in declaration order. */
class Txs_Attributes : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Txs_Attributes)

    /// A new attribute, appended.
    Txs_Attribute* AddAttribute(const std::string& name, const std::string& value);
    /// The entry at `index` when it is an attribute; null otherwise.
    Txs_Attribute* GetAttribute(int index) const;
    /// The attribute of that name (exactly); null when none.
    Txs_Attribute* FindAttribute(const std::string& name) const;
    /// Sets the value of an existing attribute of that name; nothing when there is none.
    void SetAttributeValue(const std::string& name, const std::string& value);
};

/** The facets a schema restricts a simple type with. */
class Txs_Restriction : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Txs_Restriction)

    const std::string& GetBase() const { return m_base; }
    void SetBase(const std::string& value) { m_base = value; }
    const std::string& GetPattern() const { return m_pattern; }
    void SetPattern(const std::string& value) { m_pattern = value; }
    const std::string& GetMinInclusive() const { return m_minInclusive; }
    void SetMinInclusive(const std::string& value) { m_minInclusive = value; }
    const std::string& GetMaxInclusive() const { return m_maxInclusive; }
    void SetMaxInclusive(const std::string& value) { m_maxInclusive = value; }
    std::int32_t GetMinLength() const { return m_minLength; }
    void SetMinLength(std::int32_t value) { m_minLength = value; }
    std::int32_t GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(std::int32_t value) { m_maxLength = value; }
    /// The enumerated values (string elements named after their values, kept in name order); null until the
    /// first value is added.
    TSortedEntity* GetEnumeration() const;
    /// Adds a value, creating the list (a child) when it is first needed.
    void AddEnumeration(const std::string& value);

private:
    std::string m_base;
    std::string m_pattern;
    std::string m_minInclusive;
    std::string m_maxInclusive;
    std::int32_t m_minLength = 0;
    std::int32_t m_maxLength = 0;
};
