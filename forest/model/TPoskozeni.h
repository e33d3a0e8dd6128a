#pragma once

#include "forest/model/FieldAccessors.h"
#include "forest/model/TLesniPrvek.h"

#include <cstdint>
#include <string>

class TDrevina;

/**
 * A damage record of a tree, keyed by its damage code POSKOZ_D: the kind of damage and its extent in percent.
 * The exchange carries the extent in tenths (1 for 10 %); the record keeps it in percent.
 */
class TPoskozeni : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPoskozeni)

    /// The property-colour list with the entries POSKOZ_D and POSKOZ_R.
    void VytvorVlastnosti() override;

    std::int32_t GetPOSKOZ_D() const { return m_poskozD; }
    /// Stores the code and renames the record after it.
    void SetPOSKOZ_D(std::int32_t kod);
    TDrevina* OwnerDrevina();
    std::string GetCeleOznaceni();

    QUORDA_FIELD_ACCESSORS(std::int32_t, POSKOZ_R, m_poskozR)
    QUORDA_FIELD_ACCESSORS(std::int32_t, POSKOZ_ST, m_poskozSt)

    std::string GetPOSKOZ_D_nazev();
    /// The name, " -", the extent and "%".
    std::string GetPOSKOZ_Slovne();
    /// The code, "-", the extent and "%" ("12-30%").
    std::string GetPOSKOZ_ciselne() const;
    /// The extent in tenths, halves to the even neighbour; 0 reads as 1.
    std::int32_t GetPOSKOZ_R10() const;
    void SetPOSKOZ_R10(std::int32_t desetiny) { m_poskozR = desetiny * 10; }
    /// Empty for the code 0.
    std::string GetPOSKOZ_D_xml() const;
    void SetPOSKOZ_D_xml(const std::string& text);
    /// POSKOZ_R10 in decimal; empty while no extent is stored.
    std::string GetPOSKOZ_R_xml() const;
    void SetPOSKOZ_R_xml(const std::string& text);

private:
    std::int32_t m_poskozD = 0;
    std::int32_t m_poskozR = 0;
    std::int32_t m_poskozSt = 0;
};
