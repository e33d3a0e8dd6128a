#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <string>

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

protected:
    /**
     * Takes `record` out of `live` when it is there. Answers true when the record is to go to the owner's deleted
     * set: false when it was not there, or when the owner is new and the record has been freed instead.
     */
    bool VyjmiZaznam(TLesniMnozina* live, TElement* record);

private:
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
