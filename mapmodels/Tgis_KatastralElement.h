#pragma once

#include "space/TGeometryElement.h"

#include <cstdint>
#include <string>

class Tgis_Katastr;
class Tgis_Majitel;

/**
 * Any element of the parcel model: cadastral area, parcel group, parcel or parcel part. It carries a number
 * (area code, group number or parcel number), colour and symbol numbers and the identifier of the source data,
 * and reads its owner: by default its first owner that is a `Tgis_Majitel` (the owner holds what it owns as
 * children). Every cadastral element may hold several area geometries, gathered in one multi-area.
 */
class Tgis_KatastralElement : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_KatastralElement)

    // --- Virtual slots added by the cadastral element, in slot order ---
    /// The first owner that is an owner of the parcel model.
    virtual Tgis_Majitel* GetMajitel() const;
    /// Moves the element from its owner's children to the new owner's (none only leaves the old owner).
    virtual void SetMajitel(Tgis_Majitel* owner);
    /// True here.
    virtual bool GetSameMajitel() const;

    // --- Overrides ---
    bool GetMultiElement() const override { return true; }
    const kernel::ElementClass* GetMultiElementClass() const override;

    // --- Published accessors ---
    const std::string& GetaID() const { return m_aId; }
    void SetaID(const std::string& id) { m_aId = id; }
    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t cislo);
    std::int32_t GetBarva() const { return m_barva; }
    void SetBarva(std::int32_t barva) { m_barva = barva; }
    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t znacka) { m_znacka = znacka; }
    /// The owner's number, "0" without owner; writes are ignored.
    std::string GetVlastnik() const;
    void SetVlastnik(const std::string&) {}
    std::int32_t GetMAJ_DRUH() const;
    std::string GetMAJ_KOD() const;
    std::string GetMAJ_Name() const;
    std::string GetMAJ_Adresa() const;

protected:
    /// The owner the element itself is a child of, whatever its class reads as its owner.
    Tgis_Majitel* OwnOwner() const;
    /// Runs after the number changed; the elements that are looked up by their keys tell their lists.
    virtual void KeyChanged() {}

private:
    std::int32_t m_znacka = 0;
    std::int32_t m_barva = 0;
    std::string m_aId;
    std::int32_t m_cislo = 0;
};

/**
 * Any element of parcels: parcel group, parcel or parcel part. It adds the recorded area (Vymera, hectares), the
 * area quality and parcel codes, the title-deed identifier, and read access to its cadastral area's values.
 */
class Tgis_ParcelaElement : public Tgis_KatastralElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParcelaElement)

    // --- Virtual slots added by the parcel element, in slot order ---
    /// The geometric area of the own area geometry in square metres; 0 without one.
    virtual double GetPlocha() const;
    virtual Tgis_Katastr* GetKatastr() const = 0;
    virtual std::int32_t GetSKUPAR_CIS() const = 0;
    /// Nothing here.
    virtual void SetKatastr(Tgis_Katastr* katastr);
    /// Empty here.
    virtual std::string GetSKUPAR_Comment() const;
    /// Nothing here.
    virtual void SetSKUPAR_Comment(const std::string& comment);
    virtual void SetSKUPAR_CIS(std::int32_t cislo) = 0;
    /// The stored recorded area.
    virtual double GetVymera() const;
    /// False here.
    virtual bool GetMultiparcela() const;
    /// 0 here.
    virtual double GetMultiVymera() const;

    // --- Published accessors ---
    double GetPlocha_ha() const { return GetPlocha() / 10000; }
    void SetVymera(double vymera) { m_vymera = vymera; }
    void SetAddVymera(double vymera) { m_vymera += vymera; }
    /// The area's Cislo and KU_KOD_; −1 without area.
    std::int32_t GetKU_KOD() const;
    std::int32_t GetKU_KOD_() const;
    std::string GetKU_Nazev() const;
    std::string GetKU_Poznamka() const;
    std::string GetKraj() const;
    std::string GetKraj_Nazev() const;
    std::string GetORP_Nazev() const;
    std::int32_t GetORP() const;
    /// The cadastral area itself has an owner (which then counts for everything below it).
    bool GetIsKUMajitel() const { return GetKUMajitel() != nullptr; }
    Tgis_Majitel* GetKUMajitel() const;
    std::int32_t GetKATPAR_KOD() const { return m_katparKod; }
    void SetKATPAR_KOD(std::int32_t kod) { m_katparKod = kod; }
    std::uint8_t GetKVAL_P() const { return m_kvalP; }
    void SetKVAL_P(std::uint8_t kval) { m_kvalP = kval; }
    const std::string& GetTEL_ID() const { return m_telId; }
    void SetTEL_ID(const std::string& id) { m_telId = id; }

private:
    std::uint8_t m_kvalP = 0;
    double m_vymera = 0;
    std::int32_t m_katparKod = 0;
    std::string m_telId;
};

namespace mapmodels {

/// The first owner of `element` that is a T, as a T.
template <class T> T* OwnerOfClass(const TElement& element)
{
    return static_cast<T*>(element.FindOwnerClass(T::StaticClass()));
}

/// "ANO" for true, "NE" for false.
const char* YesNoText(bool flag);
/// The flag a yes/no text sets: true when its upper case begins with "A"; the empty text leaves `flag` as it is.
void SetFromYesNoText(bool& flag, const std::string& text);

} // namespace mapmodels
