#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TTypeElement;

/** The base of property sets: named values reached by name besides an element's published properties. */
class TProperties : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProperties)
};

/**
 * A set of named values created when first written: its children are typed values (TStringElement,
 * TIntegerElement, TBooleanElement, or any other TTypeElement a reader put there), each named by its property.
 * Map objects keep their imported attributes in one and fall back to it when a name is not published.
 *
 * The by-name slots answer the children: a name is found without regard to case (the first child of that name);
 * reading converts the child's value by its own type, writing an existing child converts the written value to the
 * child's type, and writing a missing name adds a child of the written kind (text: TStringElement, integer:
 * TIntegerElement, Boolean: TBooleanElement). Reading a missing name answers the empty value and creates
 * nothing. A child that is no typed value reads empty and takes no value.
 *
 * The set owns its children (they record it as owner); its record is the owner entity's.
 */
class TDynamicProperties : public TProperties
{
public:
    QUORDA_ELEMENT_CLASS(TDynamicProperties)

    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
    std::int32_t GetPropertyLongIntByName(const std::string& name) override;
    void SetPropertyLongIntByName(const std::string& name, std::int32_t value) override;
    bool GetPropertyBooleanByName(const std::string& name) override;
    void SetPropertyBooleanByName(const std::string& name, bool value) override;

    /// A new set holding, in order, a copy of each child (same class, stored properties and name), independent
    /// of this one. The caller owns it.
    TDynamicProperties* MakeSelfCopy() const;

private:
    /// The typed value of that name; null when there is none or the child of that name is no typed value.
    TTypeElement* Value(const std::string& name) const;
};
