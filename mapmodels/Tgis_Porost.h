#pragma once

#include "mapmodels/Tgis_ForestUnit.h"

#include <cstdint>
#include <string>

class Tgis_Majitel;
class Tgis_SkupinaParcel;

/**
 * A stand (porost) of a sub-compartment, keyed by its name (POR is its first character), holding its stand
 * groups. It carries the category and special-status lists of the forest plan and its link to a parcel group:
 * the group's stand list holds it, and MultiKatastr tells that some of its stand groups lie in other groups.
 *
 * Plocha is the geometric area of its own geometry in square metres; without one, the sum of its stand groups'
 * geometric areas, also in square metres (the groups themselves read hectares).
 */
class Tgis_Porost : public Tgis_ItemsForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Porost)

    void SetName(const std::string& name) override;

    Tgis_Dilec* Get_Dilec() const override;
    Tgis_LHC* Get_LHC() const override;
    Tgis_LS* Get_LS() const override;
    Tgis_Oddeleni* Get_Oddeleni() const override;
    double GetPlocha() const override;
    double GetVymera() const override;
    Tgis_Taxator* Get_Taxator() const override;
    std::string GetRurPro() const override;
    const kernel::ElementClass* ItemListClass() const override;
    const kernel::ElementClass* ItemClass() const override;

    // --- Key ---
    char32_t GetPorost() const { return mapmodels::KeyLetter(this); }
    /// Names the stand with the single character.
    void SetPorost(char32_t letter);

    // --- Categories ---
    const std::string& GetKATS() const { return m_kats; }
    void SetKATS(const std::string& kats) { m_kats = kats; }
    std::string GetKAT() const;
    void SetKAT(const std::string& category);
    void SetNextKAT(const std::string& category);
    const std::string& GetZVL_STATUT() const { return m_zvlStatut; }
    void SetZVL_STATUT(const std::string& statut) { m_zvlStatut = statut; }
    void SetNextZVL_STATUT(const std::string& statut);
    const std::string& GetKAT_Poznamka() const { return m_katPoznamka; }
    void SetKAT_Poznamka(const std::string& remark) { m_katPoznamka = remark; }
    std::uint8_t GetKVAL_P() const { return m_kvalP; }
    void SetKVAL_P(std::uint8_t kval) { m_kvalP = kval; }

    // --- Parcel-group link ---
    bool GetMultiKatastr() const { return m_multiKatastr; }
    void SetMultiKatastr(bool multi) { m_multiKatastr = multi; }
    /// The group whose stand list holds the stand; none without.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    /// Moves the stand to the group's stand list (none only leaves the current one).
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);
    std::int32_t GetSK_PARC() const;
    std::int32_t GetKU_KOD() const;
    std::uint8_t GetKATPAR_KOD() const;
    Tgis_Majitel* GetMajitel() const;
    std::string GetVLASTNIK() const;
    void IgnoreByte(std::uint8_t) {}

private:
    std::uint8_t m_kvalP = 0;
    bool m_multiKatastr = false;
    std::string m_kats;
    std::string m_zvlStatut;
    std::string m_katPoznamka;
};
