#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TStringListElement.h"

#include <cstdint>
#include <string>

namespace kernel {
class PropertyList;
} // namespace kernel

/**
 * One published property of one object, named after the property: its type information, whether it is stored,
 * and its value as text or as an ordinal.
 *
 * The object is held as a checked reference (kernel::Ref), not as an address: when it dies the property answers as one
 * without instance (empty text, 0, not stored). The type information is the class's constant descriptor and is not
 * owned.
 */
class TProperty : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TProperty)

    void SetInstance(TElement* instance);
    /// The bound object; null without one or once it has died.
    TElement* GetInstance() const;
    /// Stores the descriptor and names the element after the property; null unbinds it.
    void SetPropInfo(const kernel::PropInfo* info);
    const kernel::PropInfo* GetPropInfo() const { return m_info; }

    std::int32_t GetPropIndex() const { return m_propIndex; }
    void SetPropIndex(std::int32_t index) { m_propIndex = index; }
    /// Whether the property goes into streams for the instance (its stored condition evaluated); false without
    /// instance or descriptor.
    bool GetStored() const;
    /// tkUnknown without descriptor.
    kernel::TypeKind GetTypeKind() const;
    /// The value as text, as published properties are read by name; empty without instance or descriptor.
    std::string GetPropString() const;
    /// Writes the value from text, as published properties are written by name; nothing without instance or
    /// descriptor.
    void SetPropString(const std::string& text);
    /// The ordinal value of an integer, character, enumeration or set property (truncated to 32 bits); 0 without
    /// instance, descriptor or read access, and for properties of other kinds.
    std::int32_t GetPropLongInt() const;

private:
    kernel::Ref<TElement> m_instance; ///< the bound object
    const kernel::PropInfo* m_info = nullptr;
    std::int32_t m_propIndex = 0;
};

/**
 * A view of any object's published properties, for editors and scripts: one property at a time (select it by
 * index or name, then read or write `PropString`) or all of them as the view's own name=value list (`IsList`).
 *
 * The view holds its object as a checked reference: once the object dies every access answers empty, as without an
 * instance. Changing the instance drops the selection. The view owns at most one TProperty, the selected one,
 * which the next selection replaces; its list items are its children as in any name=value list.
 *
 * Reading or writing a property by name answers the view's own published properties first (a name both the view
 * and the object publish, such as PropCount, is the view's); every other name is the object's property, which
 * becomes the selected one. A name the object lacks reads empty and writes nothing, and leaves the selection as
 * it was.
 *
 * The view is not created by name and is no stored model: `PropString` is not stored, so copying a view does not
 * write back into its object.
 */
class TInstanceProperties : public TPropertyList
{
public:
    QUORDA_ELEMENT_CLASS(TInstanceProperties)

    /// At most this many published properties make an instance's info array; a class with more cannot be viewed.
    static constexpr int kMaxPropInfos = 16380;

    /// Binds the object (null unbinds): the view is named after its class + "_Instance" and takes its property
    /// list. The previous selection is dropped.
    void SetInstance(TElement* instance);
    /// The bound object; null without one or once it has died.
    TElement* GetInstance() const;
    /// The object's class name; "Unknown class" without object.
    std::string GetInstClassName() const;
    std::int32_t GetPropCount() const { return m_propCount; }

    /// The index of the object's property of that name (ASCII letters without regard to case); −1 when there is
    /// none, no object or no info array.
    int GetIndexForName(const std::string& name) const;
    /// Selects property `index`; ignored outside 0..PropCount−1 or without object or info array.
    void ISetPropIndex(std::int32_t index);
    /// The selected property's index; −1 when none is selected.
    std::int32_t IGetPropIndex() const;
    /// Selects the property of that name; an unknown name keeps the selection.
    void SetPropName(const std::string& name);
    /// The selected property's name; empty when none is selected.
    std::string GetPropName() const;
    std::string IGetPropString() const;
    void ISetPropString(const std::string& text);
    /// The selected property's kind; tkUnknown when none is selected.
    kernel::TypeKind GetTypeKind() const;
    TProperty* GetActualProperty() const { return m_actual; }
    /// Empties the list; true then appends one name=value item per published property of the object, in order,
    /// leaving the last one selected.
    void SetList(bool fill);

    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
    void Destroy() override;

private:
    /// The object when it is alive and its info array exists.
    TElement* ViewedInstance() const;
    void DropSelection();

    kernel::Ref<TElement> m_instance; ///< the bound object
    const kernel::PropertyList* m_infos = nullptr;
    std::int32_t m_propCount = 0;
    TProperty* m_actual = nullptr; ///< owned
};
