#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TCiselMevra;
class TFPole;
class TKategorie1;
class TKategorie1MN;
class TLHC;
class TLesniMnozina;
class TOrg_UrovenMN;
class TZvlSt;
class TZvlStMN;

/**
 * The base of every element of a forest unit's plan tree, from the header down to the damage records and the
 * categories and statuses attached to them. Each may carry categories, special statuses and organisation levels,
 * and keeps the categories and statuses removed from an element that came from the data source in sets of their
 * own, so a saver can delete them there. All these sets appear on the first request (a leaf costs no empty sets).
 *
 * A new element carries the new-element marker until a loader stores the designation read from its source.
 */
class TLesniPrvek : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniPrvek)

    void Create() override;
    /// True while a set of deleted categories or deleted special statuses holds one.
    bool GetMaSmazany() override;

    // --- Sets ---
    TKategorie1MN* GetKategorie1MN();
    /// The categories of `element`; nil for no element.
    static TKategorie1MN* GetKategorie1MN(TLesniPrvek* element);
    TZvlStMN* GetZvlStMN();
    TOrg_UrovenMN* GetOrg_UrovenMN();
    TKategorie1MN* GetSmazanaKategorie1MN();
    TZvlStMN* GetSmazanyZvlStMN();

    /**
     * Takes the category out of the element's categories. It is freed at once when the element itself is new;
     * otherwise it moves to the deleted categories, where it stays. A category the element does not hold is
     * left alone.
     */
    void SmazKategorii(TKategorie1* kategorie);
    /// The same for a special status.
    void SmazZvlSt(TZvlSt* status);

    /// The category, the special status at a 0-based index; the caller keeps within the count.
    TKategorie1* KategorieIndexem(int index);
    TZvlSt* ZvlStIndexem(int index);
    /// Whether one of the special statuses has this ZVL_STATUT (trimmed, any case).
    bool ExistujeZVL_ST(const std::string& zvlStatut);

    /// The forest-unit header above the element; nil when there is none.
    TLHC* OwnerLHC();

    // --- Published values ---
    std::int32_t GetKontrolaP0110() const { return m_kontrolaP0110; }
    void SetKontrolaP0110(std::int32_t value) { m_kontrolaP0110 = value; }
    /// Whether the element was loaded completely; true from construction, not interpreted by the model.
    bool GetJeNactenCely() const { return m_jeNactenCely; }
    void SetJeNactenCely(bool whole) { m_jeNactenCely = whole; }
    // Sums over the subtree of the storeys' values of the same name (Etaz_...), rounded at the end.
    std::int32_t GetPOCET_KMENUCelkem() { return SumaPodleProperty("Etaz_POCET_KMENU"); }
    std::int32_t GetVYCETNI_ZAKLADNACelkem() { return SumaPodleProperty("Etaz_VYCETNI_ZAKLADNA"); }
    std::int32_t GetTVybCelkem() { return SumaPodleProperty("Etaz_TVyb"); }
    std::int32_t GetTL8_16Celkem() { return SumaPodleProperty("Etaz_TL8_16"); }
    std::int32_t GetTL16_24Celkem() { return SumaPodleProperty("Etaz_TL16_24"); }
    std::int32_t GetTL24_36Celkem() { return SumaPodleProperty("Etaz_TL24_36"); }
    std::int32_t GetTL36_52Celkem() { return SumaPodleProperty("Etaz_TL36_52"); }
    std::int32_t GetTL52_72Celkem() { return SumaPodleProperty("Etaz_TL52_72"); }
    std::int32_t GetTL72_plusCelkem() { return SumaPodleProperty("Etaz_TL72_plus"); }
    std::int32_t GetZasobaCelkem() { return SumaPodleProperty("Etaz_ZAS_CELK"); }
    std::int32_t GetHektarovaZasobaCelkem() { return SumaPodleProperty("Etaz_ZAS_HA"); }
    std::int32_t GetSouseCelkem() { return SumaPodleProperty("Etaz_OBJ_SOUS"); }
    std::int32_t GetTezbyVychovne() { return SumaPodleProperty("Etaz_TV"); }
    /// The regeneration and the thinning felling of the subtree, each sum rounded on its own.
    std::int32_t GetTezbyCelkem();
    /// The distinct owner numbers of the subtree in walk order, joined with ", ".
    std::string GetCisla_Tel();
    /// The forest unit's code sets; nil outside a forest unit.
    TCiselMevra* GetciselMevra();

protected:
    /**
     * Takes `record` out of `live` when it is there. Answers true when the record is to go to the owner's deleted
     * set: false when it was not there, or when the owner is new and the record has been freed instead.
     */
    bool VyjmiZaznam(TLesniMnozina* live, TElement* record);

private:
    std::int32_t m_kontrolaP0110 = 0;
    bool m_jeNactenCely = true;
    kernel::Ref<TKategorie1MN> m_kategorie;
    kernel::Ref<TZvlStMN> m_zvlSt;
    kernel::Ref<TOrg_UrovenMN> m_orgUroven;
    kernel::Ref<TKategorie1MN> m_smazaneKategorie;
    kernel::Ref<TZvlStMN> m_smazaneZvlSt;
};

/** An element that contains area elements: the header, the compartment, the sub-compartment and the stand. */
class TLesniSlozenyPrvek : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniSlozenyPrvek)

    /**
     * The forest-land area below the element: over its children and the elements of every set among them, the
     * area Plocha of stand groups, non-forest land and other land, and PlochaPUPFL of each contained element of
     * this kind. Other areas do not count.
     */
    double GetPlochaPUPFL();
    /// The same sum over the stored areas Vymera.
    double GetVymeraPUPFL();

    /**
     * Refills the table of areas per cadastral territory from the stand groups of the element (a stand): one row
     * per territory code KU_KOD in order of first appearance, its ProPlocha the sum of the groups' areas. The
     * table holds 40 territories; a further one is not recorded and a protocol line names the stand.
     */
    void SpoctiPlochyKatastru();
    /// The area table, created and made a child on first use.
    TFPole* GetPole();
    std::int32_t GetPocetKatastru() const { return m_pocetKatastru; }
    std::int32_t GetPoradiAktualnihoKatastru() const { return m_poradiKatastru; }
    void SetPoradiAktualnihoKatastru(std::int32_t index) { m_poradiKatastru = index; }

private:
    double SoucetPlochPUPFL(const char* areaProperty, bool stored);

    std::int32_t m_pocetKatastru = 0;
    std::int32_t m_poradiKatastru = 0;
    kernel::Ref<TFPole> m_pole;
};

/** One row of an area table: a classifier of at most 30 characters, an area and a count. */
class TRadekPole : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TRadekPole)

    static constexpr std::size_t kDelkaKlasifikatoru = 30;

    const std::string& GetKlasifikator() const { return m_klasifikator; }
    /// A longer text is cut to 30 characters with a warning.
    void SetKlasifikator(const std::string& text);
    double GetProPlocha() const { return m_proPlocha; }
    void SetProPlocha(double area) { m_proPlocha = area; }
    std::int32_t GetSoucet() const { return m_soucet; }
    void SetSoucet(std::int32_t value) { m_soucet = value; }

private:
    std::string m_klasifikator;
    double m_proPlocha = 0;
    std::int32_t m_soucet = 0;
};

/** A fixed table of 40 rows, created with them. */
class TFPole : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFPole)

    static constexpr int kPocetRadku = 40;

    void Create() override;
    /// Row n, counted from 1; nil outside 1 to 40.
    TRadekPole* Radek(int n);
};

namespace forest {

/// Names of the sets of deleted elements: live sets are unnamed and answer their class names.
inline constexpr const char* kSmazaneKategorie = "SmazanaKategorie1MN";
inline constexpr const char* kSmazaneZvlSt = "SmazanyZvlStMN";
inline constexpr const char* kSmazaneDilce = "SmazanyDilecMN";
inline constexpr const char* kSmazaneZalesneni = "SmazaneZalesneniMN";
inline constexpr const char* kSmazanePoskozeni = "SmazanyPoskozeniMN";

/**
 * Gives the element the name its new designation asks for: the prefix of the nearest set that owns it, one
 * blank and the designation; outside every set `prefixOutsideSet` followed by the designation, or, when that
 * is null, the name stays.
 */
void PrejmenujPodleOznaceni(TObecnyLesniPrvek& element, const std::string& designation,
                            const char* prefixOutsideSet = nullptr);

} // namespace forest
