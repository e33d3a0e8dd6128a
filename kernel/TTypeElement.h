#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerElement.h"

#include <cstdint>
#include <string>

/// The kinds of typed values, ordinals 0 to 7.
enum class TType : std::uint8_t
{
    _Boolean,
    _Char,
    _Byte,
    _Float,
    _String,
    _Integer,
    _Pointer,
    _Other
};

inline constexpr const char* kTTypeIds[] = {"_Boolean", "_Char",    "_Byte",    "_Float",
                                            "_String",  "_Integer", "_Pointer", "_Other"};
constexpr kernel::EnumInfo EnumInfoOf(TType)
{
    return kernel::EnumTable<TType::_Other>("TType", kTTypeIds);
}

/**
 * A typed value: the conversions between the value kinds (`AsString`, `AsInteger`, `AsFloat`, `AsBoolean`,
 * `AsByte`, `AsChar`, `AsPointer`) that callers use to read a value without knowing its class.
 *
 * This base holds no value: every getter answers the empty value (0, false, NUL, the empty text, no element),
 * every setter does nothing, the type is `_Other`. Each value class answers and accepts what its conversion table
 * names and leaves the rest to this base; no conversion raises, unreadable text is ignored or reads as empty.
 *
 * Characters are those of the old 8-bit texts: a character element keeps a Windows-1250 code (0 to 255) and shows
 * it as the Unicode character of that code. Element values are held as checked handles, never as addresses, so
 * a freed element reads as none.
 *
 * The published `As...` properties and `Text` are views of the one stored `Value` of each class, so they are
 * never stored themselves.
 */
class TTypeElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TTypeElement)

    // --- Virtual slots added by the typed value, in slot order ---
    virtual TType GetType() const;
    virtual std::string GetTypeAsString() const;
    virtual std::uint8_t GetAsByte() const;
    virtual void SetAsByte(std::uint8_t value);
    virtual std::int32_t GetAsInteger() const;
    virtual void SetAsInteger(std::int32_t value);
    virtual char32_t GetAsChar() const;
    virtual void SetAsChar(char32_t value);
    virtual std::string GetAsString() const;
    virtual void SetAsString(const std::string& value);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(double value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool value);
    virtual TElement* GetAsPointer() const;
    virtual void SetAsPointer(TElement* value);
    /// The element's name with its ASCII letters upper-cased.
    virtual std::string GetUpperName() const;
    /// A new element of the same class with the same value and name and no owners; the caller owns it.
    virtual TTypeElement* SelfCopy() const;

    /// The name as stored: empty for an unnamed element (whose `GetName` answers its class name).
    std::string GetStoredName() const { return StoreName() ? GetName() : std::string(); }

    /// `AsByte` as the property tables see it (an integer property); writing keeps the low 8 bits.
    std::int32_t GetPublishedByte() const { return GetAsByte(); }
    void SetPublishedByte(std::int32_t value) { SetAsByte(static_cast<std::uint8_t>(value)); }

protected:
    /// A new unowned instance of this element's class carrying this element's stored name.
    TTypeElement* NewOfSameClass() const;
};

/** A Boolean value; reads as "true"/"false" and takes "TRUE"/"FALSE" in any case. */
class TBooleanElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TBooleanElement)

    using TTypeElement::Create;
    void Create(bool value);
    void Create(const std::string& name, bool value);

    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::uint8_t GetAsByte() const override;
    void SetAsByte(std::uint8_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TTypeElement* SelfCopy() const override;

private:
    bool m_value = false;
};

/**
 * One character of the old 8-bit texts, kept as its Windows-1250 code (0 to 255). Characters that code page
 * lacks are not taken. The character 0 reads as the empty text.
 */
class TCharElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TCharElement)

    using TTypeElement::Create;
    void Create(char32_t value);
    void Create(const std::string& name, char32_t value);

    char32_t GetValue() const;
    void SetValue(char32_t value);
    std::uint8_t GetCode() const { return m_code; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::uint8_t GetAsByte() const override;
    void SetAsByte(std::uint8_t value) override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    char32_t GetAsChar() const override;
    void SetAsChar(char32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    TTypeElement* SelfCopy() const override;

private:
    std::uint8_t m_code = 0;
};

/** An unsigned 8-bit integer; out-of-range writes leave it unchanged, text keeps its low 8 bits. */
class TByteElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TByteElement)

    using TTypeElement::Create;
    void Create(std::uint8_t value);
    void Create(const std::string& name, std::uint8_t value);

    /// Published as `Value` through GetPublishedByte/SetPublishedByte.
    std::uint8_t GetValue() const { return m_value; }
    void SetValue(std::uint8_t value) { m_value = value; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::uint8_t GetAsByte() const override;
    void SetAsByte(std::uint8_t value) override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    char32_t GetAsChar() const override;
    void SetAsChar(char32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TTypeElement* SelfCopy() const override;

private:
    std::uint8_t m_value = 0;
};

/**
 * A real. As text it reads in the default scientific form (" 1.50000000000000E+0000") and takes either decimal
 * separator; as an integer it reads truncated toward zero, 0 when that does not fit 32 bits.
 */
class TFloatElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TFloatElement)

    using TTypeElement::Create;
    void Create(double value);
    void Create(const std::string& name, double value);

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    TTypeElement* SelfCopy() const override;

private:
    double m_value = 0.0;
};

/**
 * A signed 32-bit integer. Text that is no integer and reals outside the 32-bit range leave it unchanged. As an
 * element (`AsPointer`) the value is a checked handle: a handle of no live element reads as none.
 */
class TIntegerElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TIntegerElement)

    using TTypeElement::Create;
    void Create(std::int32_t value);
    void Create(const std::string& name, std::int32_t value);

    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::uint8_t GetAsByte() const override;
    void SetAsByte(std::uint8_t value) override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TElement* GetAsPointer() const override;
    void SetAsPointer(TElement* value) override;
    TTypeElement* SelfCopy() const override;

private:
    std::int32_t m_value = 0;
};
