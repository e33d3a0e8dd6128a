#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TLesniPrvek.h"

#include <cstdint>
#include <string>

class TPorost;

/**
 * The small records a stand carries in lists: its forest categories (a stand may belong to several overlapping
 * ones), its special statuses and its organisation levels. Editors, grids, scripts and the exchange formats read
 * and replace a whole list at once through the text forms of the sets: the codes joined with "/" (or blanks), and
 * the write-only "Nova…" forms that rebuild the list from such a text, the last element added being current.
 * Rebuilding frees the old records; only removing one record through its owner keeps it as deleted.
 */

/** One forest category of an element, such as "10" or "31a". */
class TKategorie1 : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TKategorie1)

    void VytvorVlastnosti() override;

    const std::string& GetKATEGORIE() const { return m_kategorie; }
    void SetKATEGORIE(const std::string& kategorie) { m_kategorie = kategorie; }
    /// KAT_SPEC of the stand that owns the category; 0 outside a stand.
    std::int32_t GetKAT_SPEC();
    TPorost* OwnerPorost();
    std::string GetCeleOznaceni();

private:
    std::string m_kategorie;
};

class TKategorie1MN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TKategorie1MN)

    void Create() override;
    TKategorie1* GetKategorie1() const;
    /// The codes in set order joined with "/", blank ones left out.
    std::string GetKategorieVcetnePrekryvu();
    std::string GetKategorieVcetnePrekryvuSMezerama();
    /// Replaces the whole list by the codes of a "/"-separated text.
    void SetNovaKategorieVcetnePrekryvu(const std::string& text);
    void SetNovaKategorieVcetnePrekryvuSCarkama(const std::string& text);
    /// The main category of the stand that owns the first category as a number ("31a" → 311); 0 for an empty
    /// set or outside a stand.
    std::int32_t GetKATEGORIEint();
    bool ExistujeKategorie(const std::string& kategorie);
};

/** One special status of an element. */
class TZvlSt : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TZvlSt)

    void VytvorVlastnosti() override;

    const std::string& GetZVL_STATUT() const { return m_zvlStatut; }
    /// Renames the status in its set, then stores the code.
    void SetZVL_STATUT(const std::string& zvlStatut);
    bool GetZ_Porostu() const { return m_zPorostu; }
    void SetZ_Porostu(bool fromStand) { m_zPorostu = fromStand; }
    /**
     * The code as reported outside the enterprise export: "29" reads "53" unless the header above has
     * ExportProTrumo on. A status outside a stand of a loaded unit reads its own code.
     */
    std::string GetZVL_STATUT_P();
    /// ZVL_STATUT_P, or an empty text when a status before this one in its stand's set reports the same.
    std::string GetZVL_STATUT_XML();
    /// The code as a number, the statuses 2, 6, 10 and 11 brought to the front (the code minus 50).
    std::int32_t GetCisloZvlStInduktDopredu() const;
    TPorost* OwnerPorost();
    std::string GetCeleOznaceni();

private:
    std::string m_zvlStatut;
    bool m_zPorostu = false;
};

class TZvlStMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TZvlStMN)

    void Create() override;
    TZvlSt* GetZvlSt() const;
    std::string GetZvlStVcetnePrekryvu();
    void SetNovaZvlStVcetnePrekryvu(const std::string& text);
    void SetNovaZvlStVcetnePrekryvuSCarkama(const std::string& text);
    /// Puts the statuses of a "/"-separated text in front of the present ones, which stay (a code may repeat).
    void SetZvlStVcetnePrekryvuBezMazani(const std::string& text);
    bool ExistujeZvlSt(const std::string& zvlStatut);
};

/** One organisation-level record of an element; the set's order is the order of the levels. */
class TOrg_Uroven : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOrg_Uroven)

    std::int32_t GetORG_UROVEN() const { return m_orgUroven; }
    void SetORG_UROVEN(std::int32_t code) { m_orgUroven = code; }
    TPorost* OwnerPorost();
    std::string GetCeleOznaceni();

private:
    std::int32_t m_orgUroven = 0;
};

class TOrg_UrovenMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TOrg_UrovenMN)

    void Create() override;
    /// Always creates a record of that name: one element may hold several records of the same level.
    void SetNovyPrvek(const std::string& shortName) override;
    TOrg_Uroven* GetOrg_Uroven() const;
};

namespace forest {

/**
 * Replaces the elements of the set by one per part of `text` cut at `separator`: the old elements are freed
 * (other children stay), each part names its element and is written into `property`. An empty text leaves the
 * set empty; a separator at the end adds no empty last element.
 */
void NahradSeznam(TLesniMnozina& set, const std::string& property, const std::string& text,
                  const std::string& separator);

} // namespace forest
