#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class tgis_Tel;

/**
 * An owner as the parcel model uses it: an owner number with name and address. It holds the cadastral elements it
 * owns (cadastral areas and parcel parts) as children; a title deed holds the owner made for it.
 *
 * The first character of the number encodes the owner kind: MAJ_DRUH and MAJ_KOD are read from the number unless
 * FixMaj makes the stored fields count. The element's name is the number, or the full name (with the address)
 * when FullNameToName is set; name writes are ignored.
 */
class Tgis_Majitel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Majitel)

    std::string GetName() const override;
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }

    const std::string& GetCislo() const { return m_cislo; }
    void SetCislo(const std::string& cislo) { m_cislo = cislo; }
    const std::string& GetJmeno() const { return m_jmeno; }
    void SetJmeno(const std::string& jmeno) { m_jmeno = jmeno; }
    const std::string& GetPrijmeni() const { return m_prijmeni; }
    void SetPrijmeni(const std::string& prijmeni) { m_prijmeni = prijmeni; }
    const std::string& GetAdresa() const { return m_adresa; }
    void SetAdresa(const std::string& adresa) { m_adresa = adresa; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    /// With FixMaj the stored kind; else the first character of the number as a digit, 0 when it is none.
    std::int32_t GetMAJ_DRUH() const;
    void SetMAJ_DRUH(std::int32_t druh) { m_majDruh = druh; }
    /// With FixMaj the stored code; else the number from its second character on, "0" for a shorter number.
    std::string GetMAJ_KOD() const;
    void SetMAJ_KOD(const std::string& kod) { m_majKod = kod; }
    bool GetSwapJmeno() const { return m_swapJmeno; }
    void SetSwapJmeno(bool swap) { m_swapJmeno = swap; }
    bool GetFullNameToName() const { return m_fullNameToName; }
    void SetFullNameToName(bool flag) { m_fullNameToName = flag; }
    bool GetAdresaToName() const { return m_adresaToName; }
    void SetAdresaToName(bool flag) { m_adresaToName = flag; }
    bool GetFixMaj() const { return m_fixMaj; }
    void SetFixMaj(bool flag) { m_fixMaj = flag; }

    /// Jmeno, a blank and Prijmeni (Prijmeni first with SwapJmeno); the blank is always there.
    std::string GetFullName() const;
    /// The owner's first owner that is a title deed; none without.
    tgis_Tel* GetTel() const;
    /// The title deed has more than one owner; false without title deed.
    bool GetMultimajitel() const;
    /// Fills number, names and address from a land-register person, or from the person holding a share; any
    /// other element, and none, change nothing.
    void SetBy(TElement* source);

private:
    std::int32_t m_majDruh = 0;
    std::string m_cislo;
    std::string m_majKod;
    std::string m_comment;
    std::string m_adresa;
    std::string m_jmeno;
    std::string m_prijmeni;
    bool m_fullNameToName = false;
    bool m_swapJmeno = false;
    bool m_adresaToName = false;
    bool m_fixMaj = false;
};

/**
 * The owner list of a project, with a current owner. Owners are looked up by their number, compared exactly
 * (so "0001" is not "1").
 */
class Tgis_Majitele : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Majitele)

    /// The first owner whose number equals the text, made current (none clears the current owner).
    Tgis_Majitel* FindMajitel(const std::string& cislo);
    /// FindMajitel; when none, a new owner of that number added to the list and made current.
    Tgis_Majitel* FindOrCreateMajitel(const std::string& cislo);
    /// The argument when it is none or already in this list; else the list's owner of its number (made
    /// current), else a new copy of it added and made current.
    Tgis_Majitel* ImportMajitel(Tgis_Majitel* owner);

    Tgis_Majitel* GetActualMajitel() const { return m_actualMajitel.Get(); }
    void SetActualMajitel(Tgis_Majitel* owner) { m_actualMajitel = owner; }
    void SetFindMajitelCislo(const std::string& cislo) { FindMajitel(cislo); }
    /// When true, sorts the owners by their numbers read as reals.
    void SetSortByCislo(bool sort);

private:
    kernel::Ref<Tgis_Majitel> m_actualMajitel;
};
