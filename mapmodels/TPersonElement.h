#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * A person with first name, surname and personal number (the forest inventory persons are such persons). The
 * element's name is the full name: reading it joins the names, writing it splits the text at its first blank.
 * The full name is derived, so only the name parts are stored.
 */
class TPersonElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPersonElement)

    /// The first name and, after a blank, the surname (the other way round with SwapName); the blank only when
    /// the second part is not empty.
    std::string GetFullName() const;
    /// The first word (leading blanks dropped) becomes the first name and the trimmed rest the surname; with
    /// SwapName the first word is the surname and the rest the first name.
    void SetFullName(const std::string& text);

    std::string GetName() const override { return GetFullName(); }
    void SetName(const std::string& name) override { SetFullName(name); }
    bool StoreName() const override { return false; }

    const std::string& GetFirstName() const { return m_firstName; }
    void SetFirstName(const std::string& name);
    const std::string& GetSecondName() const { return m_secondName; }
    void SetSecondName(const std::string& name);
    bool GetSwapName() const { return m_swapName; }
    void SetSwapName(bool swap) { m_swapName = swap; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetPIN() const { return m_pin; }
    void SetPIN(std::int32_t pin) { m_pin = pin; }

private:
    bool m_swapName = false;
    std::string m_firstName;
    std::string m_comment;
    std::string m_secondName;
    std::int32_t m_pin = 0;
};

/** A plain list of persons. */
class TPerson_Collection : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPerson_Collection)
};
