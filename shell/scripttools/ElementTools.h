#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "outside/zarvo/TCreateElement.h"

#include <cstdint>
#include <string>

/**
 * The script tools that work on elements and their properties. Scripts create them by class name, set their
 * options by name or by number (NumberToPropertyName), call `DoIt` and read `Result` or `Output`.
 *
 * Shared rules: a tool never owns `Input`, `Output` or an element given to one of its options (they are checked
 * references, so one freed meanwhile reads as none), and never raises for a missing or wrong input: `Output` then
 * stays none and `Result` at its first value. Reals written to `Result` use the kernel's float text and decimal
 * separator (12,5 in the Czech setting); texts read as numbers go through kernel::StrToExtended (0 when
 * unreadable); sums and means are kept in extended precision.
 */

/// `Output` becomes `Input`'s child of the class `ElementClassName` named `ElementName`, made and added when there
/// is none. Nothing changes when `Input` is no entity or the class is not registered.
class TFindOrCreateElement : public TCreateElement
{
public:
    QUORDA_ELEMENT_CLASS(TFindOrCreateElement)

    void DoIt() override;
};

/// `Output` becomes the first (`aFirst`) or the nearest owner of `Input`, of the class `NameOfClass`, that is held
/// by `anOwner`; none when any of them is missing or the class is not registered.
class TFindClassInOwnersWithOwner : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindClassInOwnersWithOwner)

    const std::string& GetNameOfClass() const { return m_nameOfClass; }
    void SetNameOfClass(const std::string& name) { m_nameOfClass = name; }
    TEntity* GetAnOwner() const { return m_anOwner.Get(); }
    void SetAnOwner(TEntity* owner) { m_anOwner = owner; }
    bool GetAFirst() const { return m_aFirst; }
    void SetAFirst(bool first) { m_aFirst = first; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_nameOfClass;
    kernel::Ref<TEntity> m_anOwner;
    bool m_aFirst = false;
};

/// `Result` "true" when `anEntity` is one of `Input`'s owners, else "false".
class TIsMyOwner : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TIsMyOwner)

    TEntity* GetAnEntity() const { return m_anEntity.Get(); }
    void SetAnEntity(TEntity* entity) { m_anEntity = entity; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    kernel::Ref<TEntity> m_anEntity;
};

/// `Result` becomes `Input`'s property `PropertyName` as text (empty without an input).
class TGetPropertyStringByName : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TGetPropertyStringByName)

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_propertyName;
};

/**
 * Writes the text `PropertyValue` into `Input`'s property `PropertyName` by the kernel's checked path (an element
 * reference must be the handle of a live element of the property's class). Commands that take an element
 * (write-only element properties, which adopt, move or free what they are given) are not written: a script gives
 * those their element directly, where the script package checks what it may hand over. A value the property
 * refuses is shown in a box naming the property, its element and the value, and `Error` is 1 (0 otherwise).
 */
class TSetPropertyStringByName : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSetPropertyStringByName)

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    const std::string& GetPropertyValue() const { return m_propertyValue; }
    void SetPropertyValue(const std::string& value) { m_propertyValue = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_propertyName;
    std::string m_propertyValue;
};

/// `Output` becomes a copy of `Input` (CreateElementCopy), or none. A running script owns the copy (freed with
/// the run unless something holds it); a C++ caller owns it.
class TCreateElementCopy : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateElementCopy)

    void DoIt() override;
};

/**
 * Moves `anElement` inside `Input`'s child list: `Where` "D" down (toward the end) or "U" up by `aNumber` places,
 * "F" to the first or "L" to the last place (first letter, any case). Nothing happens unless `Input` is an entity
 * that `anElement` names among its owners. An empty `Where` is stored as "D" and `aNumber` 0 as 1. The class
 * registry keeps its own order: it is never reordered.
 */
class TMoveElement : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMoveElement)

    TElement* GetAnElement() const { return m_anElement.Get(); }
    void SetAnElement(TElement* element) { m_anElement = element; }
    const std::string& GetWhere() const { return m_where; }
    void SetWhere(const std::string& where) { m_where = where; }
    std::int32_t GetANumber() const { return m_aNumber; }
    void SetANumber(std::int32_t number) { m_aNumber = number; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    kernel::Ref<TElement> m_anElement;
    std::string m_where;
    std::int32_t m_aNumber = 0;
};

/// Adds `IncValue` to the value of a `TIntegerElement` input (wrapping around at the ends of the 32-bit range).
class TInc : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TInc)

    std::int32_t GetIncValue() const { return m_incValue; }
    void SetIncValue(std::int32_t value) { m_incValue = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::int32_t m_incValue = 0;
};

/// `Result` becomes the sum of the children's `PropertyToSum`, rounded to 10^`Digit` when `Digit` is not 0; "0"
/// without children or property name.
class TSumProperty : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TSumProperty)

    const std::string& GetPropertyToSum() const { return m_propertyToSum; }
    void SetPropertyToSum(const std::string& name) { m_propertyToSum = name; }
    std::int32_t GetDigit() const { return m_digit; }
    void SetDigit(std::int32_t digit) { m_digit = digit; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_propertyToSum;
    std::int32_t m_digit = 0;
};

/// `Result` becomes the mean of the children's `PropertyToAverage`, weighted by `PropertyToWeight` when it is given
/// (a weight not above 0, or unreadable, counts as 1), rounded as TSumProperty rounds.
class TAverageProperty : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TAverageProperty)

    const std::string& GetPropertyToAverage() const { return m_propertyToAverage; }
    void SetPropertyToAverage(const std::string& name) { m_propertyToAverage = name; }
    const std::string& GetPropertyToWeight() const { return m_propertyToWeight; }
    void SetPropertyToWeight(const std::string& name) { m_propertyToWeight = name; }
    std::int32_t GetDigit() const { return m_digit; }
    void SetDigit(std::int32_t digit) { m_digit = digit; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_propertyToAverage;
    std::string m_propertyToWeight;
    std::int32_t m_digit = 0;
};

/// `Result` becomes the direction (radians, 0 to 2π) of the sum of the children's vectors, each of length
/// `PropertyToValue` in the direction `PropertyToAngle`; rounded as TSumProperty rounds.
class TSumVectors : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TSumVectors)

    const std::string& GetPropertyToAngle() const { return m_propertyToAngle; }
    void SetPropertyToAngle(const std::string& name) { m_propertyToAngle = name; }
    const std::string& GetPropertyToValue() const { return m_propertyToValue; }
    void SetPropertyToValue(const std::string& name) { m_propertyToValue = name; }
    std::int32_t GetDigit() const { return m_digit; }
    void SetDigit(std::int32_t digit) { m_digit = digit; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_propertyToAngle;
    std::string m_propertyToValue;
    std::int32_t m_digit = 0;
};
