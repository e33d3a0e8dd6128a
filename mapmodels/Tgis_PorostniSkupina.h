#pragma once

#include "mapmodels/Tgis_ForestUnit.h"

#include <cstdint>
#include <string>

class Tgis_Majitel;
class Tgis_SkupinaParcel;

/**
 * A stand group (porostní skupina) of a stand, keyed by its name (PSK). It carries its own geometry and reads its
 * areas in hectares; its categories belong to its stand, and a property it leaves empty is read from the stand.
 * Its parcel group is its own link when it has one, else its stand's. It may hold felling areas ("TEZ") and user
 * areas ("USER").
 */
class Tgis_PorostniSkupina : public Tgis_ForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostniSkupina)

    // --- Virtual slots added by the stand group, in slot order ---
    virtual char32_t GetDilec() const;
    virtual std::uint8_t GetKATPAR_KOD() const;
    virtual std::int32_t GetKU_KOD() const;
    virtual std::uint8_t GetKVAL_P() const;
    virtual std::int32_t GetLHC() const;
    virtual std::int32_t GetLS_Kod() const;
    virtual std::int32_t GetOddeleni() const;
    virtual char32_t GetPorost() const;
    virtual std::int32_t GetSK_PARC() const;
    virtual std::string GetSkupina() const;
    virtual std::string GetVLASTNIK() const;
    virtual void SetDilec(char32_t letter);
    virtual void SetKATPAR_KOD(std::uint8_t code);
    virtual void SetKU_KOD(std::int32_t code);
    virtual void SetKVAL_P(std::uint8_t code);
    virtual void SetLHC(std::int32_t number);
    virtual void SetLS_Kod(std::int32_t number);
    virtual void SetOddeleni(std::int32_t number);
    virtual void SetPorost(char32_t letter);
    virtual void SetSK_PARC(std::int32_t number);
    virtual void SetSkupina(const std::string& name);
    virtual void SetVEK_ST(std::uint8_t ageClass);
    virtual void SetVLASTNIK(const std::string& owner);

    // --- Overrides ---
    void SetName(const std::string& name) override;
    Tgis_Dilec* Get_Dilec() const override;
    Tgis_LHC* Get_LHC() const override;
    Tgis_LS* Get_LS() const override;
    Tgis_Oddeleni* Get_Oddeleni() const override;
    Tgis_Porost* Get_Porost() const override;
    /// Moves the group to the stand's list (none only leaves the current one).
    void Set_Porost(Tgis_Porost* stand) override;
    /// Hectares.
    double GetPlocha() const override;
    double GetVymera() const override;
    /// Kept in the group's own field and never read back.
    void SetVymera(double area) override { m_vymera = area; }
    Tgis_Taxator* Get_Taxator() const override;
    std::string GetRurPro() const override;
    std::int32_t GetGroup() const override { return 110; }
    /// The own answer, else (when empty) the stand's.
    std::string GetPropertyStringByName(const std::string& name) override;

    /// The area of its line or area geometry in square metres; 0 without.
    double GetGeometricArea() const;

    // --- Published accessors ---
    /// The name up to its first ".", blanks trimmed.
    std::string GetPureSkupina() const;
    /// The designation a forester reads on a stand map: compartment number, sub-compartment and stand ("28a3"),
    /// with "/" and the group's name when its stand has more groups ("1A1/2"); the group's name without a stand.
    std::string GetOznaceni() const;
    std::uint8_t GetVEK_ST() const { return m_vekSt; }
    std::uint8_t GetLVS() const { return m_lvs; }
    void SetLVS(std::uint8_t lvs) { m_lvs = lvs; }
    bool GetSameKVAL_P() const;
    /// The own link when there is one, else the stand's.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);
    /// The group whose stand-group list holds this group itself; none without.
    Tgis_SkupinaParcel* OwnSkupinaParcel() const;
    std::int32_t GetKU_KOD_() const;
    std::int32_t GetORP() const;
    std::string GetKU_Nazev() const;
    std::string GetORP_Nazev() const;
    std::string GetKraj() const;
    std::string GetKraj_Nazev() const;
    std::int32_t GetLV() const;
    std::int32_t GetLVc() const;
    Tgis_Majitel* GetMajitel() const;
    std::int32_t GetMAJ_DRUH() const;
    std::string GetMAJ_KOD() const;
    std::string GetMAJ_Name() const;
    std::string GetMAJ_Adresa() const;
    /// The stand's lists; empty, and writes ignored, without a stand.
    std::string GetKATS() const;
    void SetKATS(const std::string& kats);
    std::string GetZVL_STATUT() const;
    void SetZVL_STATUT(const std::string& statut);
    std::string GetKAT_Poznamka() const;
    void SetKAT_Poznamka(const std::string& remark);
    std::string GetKAT() const;
    void SetKAT(const std::string& category);
    void SetNextKAT(const std::string& category);
    void SetNextZVL_STATUT(const std::string& statut);
    /// The stored value of the Vymera write (for the stream only).
    double GetStoredVymera() const { return m_vymera; }
    std::uint8_t GetStoredKVAL_P() const { return m_kvalP; }

private:
    double m_vymera = 0;
    std::uint8_t m_vekSt = 0;
    std::uint8_t m_kvalP = 0;
    std::uint8_t m_lvs = 0;
};
