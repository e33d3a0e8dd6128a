#pragma once

#include "mapmodels/Tgis_KatastralElement.h"

#include <cstdint>
#include <string>

class Tgis_Parcela;
class Tgis_SkupinaParcel;

/**
 * A parcel part: a map area of the parcel model, a child of its parcel. When its parcel is split among groups it
 * links to one group of its own through that group's part list. Values "of the parcel" read 0, false or empty and
 * ignore writes while the part has no parcel. Named by its parcel's name, with "." and its position among the
 * parcel's parts when the parcel has more than one child.
 */
class Tgis_ParcelaCast : public Tgis_ParcelaElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParcelaCast)

    std::string GetName() const override;
    /// Renames the parcel with the text before the first ".".
    void SetName(const std::string& name) override;
    bool StoreName() const override { return false; }

    // --- Overrides ---
    /// The area's owner when the area has one, else its own.
    Tgis_Majitel* GetMajitel() const override;
    Tgis_Katastr* GetKatastr() const override;
    /// The number of its group (its own link first), −1 without.
    std::int32_t GetSKUPAR_CIS() const override;
    void SetKatastr(Tgis_Katastr* katastr) override;
    std::string GetSKUPAR_Comment() const override;
    void SetSKUPAR_CIS(std::int32_t) override {}
    bool GetMultiparcela() const override;
    double GetMultiVymera() const override;

    // --- Links ---
    Tgis_Parcela* GetParcela() const;
    /// Moves the part to the children of another parcel; none is ignored (the part would belong to nothing).
    void SetParcela(Tgis_Parcela* parcela);
    /// Its own group link when present, else its parcel's group.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    /// Moves the part, or its whole parcel, to the group (see the rules in the source).
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);
    /// The group whose part list holds the part; none without.
    Tgis_SkupinaParcel* OwnSkupinaParcel() const;
    /// Leaves the part list of its own group.
    void DropOwnSkupinaParcel();

    // --- Values of the parcel ---
    std::int32_t GetPARCIS() const;
    void SetPARCIS(std::int32_t parcis);
    std::int32_t GetPARPOD() const;
    void SetPARPOD(std::int32_t parpod);
    std::int32_t GetPARCISAbs() const;
    std::int32_t GetKATUZE_KOD_PUV() const;
    /// 1-based position among the parcel's parts; 0 without parcel.
    std::int32_t GetPARCAST() const;
    std::uint8_t GetPAR_SKU_KN() const;
    void SetPAR_SKU_KN(std::uint8_t kind);
    std::int32_t GetLV() const;
    void SetLV(std::int32_t lv);
    std::int32_t GetKultura() const;
    void SetKultura(std::int32_t kultura);
    bool GetPUPFL() const;
    void SetPUPFL(bool flag);
    /// "NE" without parcel.
    std::string GetPUPFL_Text() const;
    void SetPUPFL_Text(const std::string& text);
    /// PKCIS > 0.
    bool GetPK() const { return m_pkcis > 0; }
    /// Sets the parcel's PK.
    void SetPK(bool flag);
    std::string GetPK_Text() const { return mapmodels::YesNoText(GetPK()); }
    std::string GetParName() const;
    void SetParName(const std::string&) {}
    std::string GetParNameAbs() const;
    void SetParNameAbs(const std::string&) {}
    std::string GetParNameAbsDTTO() const;
    double GetPAR_Vymera() const;
    void SetPAR_Vymera(double vymera);

    // --- Own values ---
    std::int32_t GetLVC() const { return m_lvc; }
    void SetLVC(std::int32_t lvc) { m_lvc = lvc; }
    std::int32_t GetKulturaC() const { return m_kulturaC; }
    void SetKulturaC(std::int32_t kultura) { m_kulturaC = kultura; }
    bool GetPUPFLc() const { return m_pupflC; }
    void SetPUPFLc(bool flag) { m_pupflC = flag; }
    bool GetParZar() const { return m_parZar; }
    void SetParZar(bool flag) { m_parZar = flag; }
    bool GetGP() const { return m_gp; }
    void SetGP(bool flag) { m_gp = flag; }
    bool GetNEP() const { return m_nep; }
    void SetNEP(bool flag) { m_nep = flag; }
    std::string GetPUPFLc_Text() const { return mapmodels::YesNoText(m_pupflC); }
    void SetPUPFLc_Text(const std::string& text) { mapmodels::SetFromYesNoText(m_pupflC, text); }
    std::string GetParZar_Text() const { return mapmodels::YesNoText(m_parZar); }
    void SetParZar_Text(const std::string& text) { mapmodels::SetFromYesNoText(m_parZar, text); }
    std::string GetGP_Text() const { return mapmodels::YesNoText(m_gp); }
    void SetGP_Text(const std::string& text) { mapmodels::SetFromYesNoText(m_gp, text); }
    std::string GetNEP_TEXT() const { return mapmodels::YesNoText(m_nep); }
    void SetNEP_TEXT(const std::string& text) { mapmodels::SetFromYesNoText(m_nep, text); }
    std::int32_t GetPKCIS() const { return m_pkcis; }
    void SetPKCIS(std::int32_t pkcis) { m_pkcis = pkcis; }
    std::int32_t GetPKPOD() const { return m_pkpod; }
    void SetPKPOD(std::int32_t pkpod) { m_pkpod = pkpod; }
    std::int32_t GetPK_Dil() const { return m_pkDil; }
    void SetPK_Dil(std::int32_t dil) { m_pkDil = dil; }
    /// PKCIS, then "/" and PKPOD when PKPOD > 0.
    std::string GetPKName() const;
    /// Parses the same form; missing or bad numbers give 0.
    void SetPKName(const std::string& name);
    /// PKCIS when PKPOD ≤ 0, else "../" and PKPOD.
    std::string GetPKNameDtto() const;
    std::int32_t GetSuperID() const { return m_superId; }
    void SetSuperID(std::int32_t id) { m_superId = id; }
    std::int32_t GetATR_PUV() const { return m_atrPuv; }
    void SetATR_PUV(std::int32_t value) { m_atrPuv = value; }
    const std::string& GetZmena() const { return m_zmena; }
    void SetZmena(const std::string& zmena) { m_zmena = zmena; }
    const std::string& GetPoznamka() const { return m_poznamka; }
    void SetPoznamka(const std::string& poznamka) { m_poznamka = poznamka; }

private:
    std::int32_t m_lvc = 0;
    bool m_parZar = false;
    std::int32_t m_pkpod = 0;
    std::int32_t m_pkcis = 0;
    std::int32_t m_superId = 0;
    bool m_pupflC = false;
    std::int32_t m_pkDil = 0;
    bool m_gp = false;
    std::string m_zmena;
    std::string m_poznamka;
    std::int32_t m_kulturaC = 0;
    bool m_nep = false;
    std::int32_t m_atrPuv = 0;
};
