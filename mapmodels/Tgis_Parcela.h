#pragma once

#include "mapmodels/Tgis_KatastralElement.h"

#include <cstdint>
#include <string>

class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/**
 * A parcel: its number (Cislo, negative for one numbering kind) and subdivision, the land-register values and its
 * parts as direct children. It belongs to its area through the area's parcel list and to at most one group
 * through that group's parcel list. Named "number/subdivision" (the subdivision only when above 0).
 */
class Tgis_Parcela : public Tgis_ParcelaElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Parcela)

    std::string GetName() const override;
    /// Splits at the first "/": the number before it and the subdivision after it (0 when missing or not an
    /// integer).
    void SetName(const std::string& name) override;
    bool StoreName() const override { return false; }

    // --- Overrides ---
    /// The owner of the first part; none without parts.
    Tgis_Majitel* GetMajitel() const override;
    /// Written to every part.
    void SetMajitel(Tgis_Majitel* owner) override;
    /// Every part after the first one with an owner reads that same owner.
    bool GetSameMajitel() const override;
    /// The sum of the parts' Plocha.
    double GetPlocha() const override;
    Tgis_Katastr* GetKatastr() const override;
    /// The number of its group, −1 without.
    std::int32_t GetSKUPAR_CIS() const override;
    /// Moves the parcel to another area's parcel list. None takes it out of its area; a parcel that nothing else
    /// holds then is freed.
    void SetKatastr(Tgis_Katastr* katastr) override;
    std::string GetSKUPAR_Comment() const override;
    void SetSKUPAR_CIS(std::int32_t) override {}
    bool GetMultiparcela() const override;
    double GetMultiVymera() const override;

    // --- Operations ---
    /// A new part added as a child.
    Tgis_ParcelaCast* NewParCast();
    /// The first part whose geometry is hit by the point.
    Tgis_ParcelaCast* FindParCastByXY(double x, double y);
    Tgis_ParcelaCast* FindParCastByPK(std::int32_t pkcis, std::int32_t pkpod, bool gp, bool checkGp);
    Tgis_ParcelaCast* FindParCastByPKDil(std::int32_t pkcis, std::int32_t pkpod, std::int32_t pkDil, bool gp,
                                         bool checkGp);
    Tgis_ParcelaCast* FindParCastByDil(std::int32_t pkDil, bool gp, bool checkGp);
    /// The same searches started after `previous` (from the first child when none); none when `previous` is the
    /// last child or is not a child.
    Tgis_ParcelaCast* FindNextParCastByPK(Tgis_ParcelaCast* previous, std::int32_t pkcis, std::int32_t pkpod, bool gp,
                                          bool checkGp);
    Tgis_ParcelaCast* FindNextParCastByPKDil(Tgis_ParcelaCast* previous, std::int32_t pkcis, std::int32_t pkpod,
                                             std::int32_t pkDil, bool gp, bool checkGp);
    Tgis_ParcelaCast* FindNextParCastByDil(Tgis_ParcelaCast* previous, std::int32_t pkDil, bool gp, bool checkGp);
    /// The first child that is a part; none without.
    Tgis_ParcelaCast* FirstParCast() const;
    /// The number of children that are parts.
    int ParCastCount() const;

    // --- Published accessors ---
    std::int32_t GetPARCIS() const { return GetCislo(); }
    void SetPARCIS(std::int32_t parcis) { SetCislo(parcis); }
    std::int32_t GetPARCISAbs() const;
    std::int32_t GetPARPOD() const { return m_parpod; }
    void SetPARPOD(std::int32_t parpod);
    /// 1 for a negative number, else 2; plus 3 with PK.
    std::uint8_t GetPAR_SKU_KN() const;
    /// The sign of the number from the kind (negative for 1, 4 and 6), then PK for kinds above 2.
    void SetPAR_SKU_KN(std::uint8_t kind);
    std::int32_t GetKATUZE_KOD_PUV() const { return m_katuzeKodPuv; }
    void SetKATUZE_KOD_PUV(std::int32_t kod) { m_katuzeKodPuv = kod; }
    std::int32_t GetLV() const { return m_lv; }
    void SetLV(std::int32_t lv) { m_lv = lv; }
    std::int32_t GetKultura() const { return m_kultura; }
    void SetKultura(std::int32_t kultura) { m_kultura = kultura; }
    bool GetParZar() const { return m_parZar; }
    void SetParZar(bool flag) { m_parZar = flag; }
    bool GetPUPFL() const { return m_pupfl; }
    void SetPUPFL(bool flag) { m_pupfl = flag; }
    bool GetPK() const { return m_pk; }
    void SetPK(bool flag) { m_pk = flag; }
    std::string GetParZar_Text() const { return mapmodels::YesNoText(m_parZar); }
    void SetParZar_Text(const std::string& text) { mapmodels::SetFromYesNoText(m_parZar, text); }
    std::string GetPUPFL_Text() const { return mapmodels::YesNoText(m_pupfl); }
    void SetPUPFL_Text(const std::string& text) { mapmodels::SetFromYesNoText(m_pupfl, text); }
    /// The group whose parcel list holds the parcel.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    /// Leaves the current group's parcel list and joins the new group's (none: no group).
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);

protected:
    void KeyChanged() override;

private:
    template <class Match> Tgis_ParcelaCast* FindPartFrom(int start, Match match) const;
    int StartAfter(Tgis_ParcelaCast* previous) const;

    std::int32_t m_parpod = 0;
    std::int32_t m_lv = 0;
    std::int32_t m_kultura = 0;
    bool m_parZar = false;
    bool m_pupfl = false;
    bool m_pk = false;
    std::int32_t m_katuzeKodPuv = 0;
};
