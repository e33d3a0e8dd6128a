#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <cstdint>
#include <string>

/**
 * Lists of integer codes below an area element: its owner numbers and its multi-valued nature-protection codes.
 * Each list reads and writes as one text: the values joined with "$" (the exchange form, "0" standing for an
 * empty list) or with "/". Writing a whole text replaces the list; adding one value keeps the list free of
 * repeats, and "VymazVse" added empties it. The owner numbers are always rebuilt from a written text; a code
 * list only when the text differs from what it holds, so writing back what was read keeps the records.
 */

/** One owner number of an area element that has several owners. */
class TNasobny_Vlastnik : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TNasobny_Vlastnik)

    std::int32_t GetCISLO_TEL() const { return m_cislo; }
    /// Renames the record in its set after the number, then stores it.
    void SetCISLO_TEL(std::int32_t cislo);

private:
    std::int32_t m_cislo = 0;
};

/** One value of a multi-valued integer code. */
class TNasobny_LongInt : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TNasobny_LongInt)

    std::int32_t GetCISLO_LongInt() const { return m_cislo; }
    void SetCISLO_LongInt(std::int32_t cislo);

private:
    std::int32_t m_cislo = 0;
};

class TNasobny_VlastnikMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TNasobny_VlastnikMN)

    void Create() override;

    std::string GetSDolarem();
    /// Rebuilds the list from a "$"-separated text.
    void SetSDolarem(const std::string& text);
    std::string GetSLomitkem();
    void SetSLomitkem(const std::string& text);
    /// The "$" form, "0" for an empty list; written "0" empties the list.
    std::string GetXML();
    void SetXML(const std::string& text);
    /// Adds the number of the text unless a record has it; "VymazVse" empties the list; a blank text does nothing.
    /// A text that is no whole number (blanks inside allowed) raises platform::Exception and adds nothing.
    void Pridej(const std::string& text);
    bool ExistujeHodnota(std::int32_t cislo) const;
};

class TNasobny_LongIntMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TNasobny_LongIntMN)

    void Create() override;

    std::string GetSDolarem();
    /// Blanks removed; the list is rebuilt only when the text differs from the present "$" form.
    void SetSDolarem(const std::string& text);
    std::string GetSLomitkem();
    void SetSLomitkem(const std::string& text);
    std::string GetXML();
    void SetXML(const std::string& text);
    /// Adds the number of the text (0 for a blank) unless a record has it; "VymazVse" empties it. A text that is no
    /// whole number (blanks inside allowed) raises platform::Exception and adds nothing.
    void Pridej(const std::string& text);
    bool ExistujeHodnota(std::int32_t cislo) const;
};
