#pragma once

#include "forest/model/FieldAccessors.h"
#include "forest/model/TLesniPrvek.h"

#include <cstdint>
#include <string>

class TEtaz;

/**
 * An afforestation record of a storey, keyed by the tree abbreviation ZAL_DR: the tree to be planted, its
 * share of the storey's afforestation in percent and its area in ha. The storey keeps areas and shares consistent
 * (TEtaz's afforestation operations and TZalesneniMN).
 */
class TZalesneni : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TZalesneni)

    /// The property-colour list with the entries ZAL_DR, ZAL_DR_P and ZAL_P_st.
    void VytvorVlastnosti() override;

    /// The stored abbreviation trimmed.
    std::string GetZAL_DR() const;
    /// Stores the abbreviation normalised to three characters and renames the record after it.
    void SetZAL_DR(const std::string& zkratka);
    TEtaz* OwnerEtaz();
    std::string GetCeleOznaceni();

    bool GetJehlicnaty() const;
    QUORDA_FIELD_ACCESSORS(std::string, ZAL_DRUH, m_zalDruh)
    QUORDA_FIELD_ACCESSORS(double, ZAL_P, m_zalP)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZAL_DR_P, m_zalDrP)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZpZadZal, m_zpZadZal)
    /// ZAL_P to width 6 with 2 decimals; a write reads the text without blanks.
    std::string GetZAL_P_st() const;
    void SetZAL_P_st(const std::string& text);
    std::string GetZAL_DR_zkratka_nebo_nazev_nemecky();
    bool GetZAL_DRvPoradku();
    /// Whether the record's species is a soil-improving one for its storey (TEtazHospodarskySoubor.cpp).
    bool GetZAL_DRjeMelioracni();

private:
    std::string m_zalDruh;
    double m_zalP = 0;
    std::string m_zalDr;
    std::int32_t m_zalDrP = 0;
    std::int32_t m_zpZadZal = 0;
};
