#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TDrevina;
class TEntity;
class TEtaz;
class TLHC;

/**
 * The flat stand view: one object whose published properties name the attributes of the current stand of a forest
 * unit, so that grids, cursor rules, condition texts and scripts read and write them by name without walking the
 * tree. Each property belongs to a level (the unit, compartment, sub-compartment, stand, stand group, storey,
 * species, damage record, afforestation row, land records, a row of the forest-management record) and is read or
 * written, at the moment of access, on the current element of that level as the header's chain of current
 * elements reaches it. Most properties mirror the same-named property of that element through its own accessors;
 * the others are derived here, and the view adds checks (read-only integers, 1 meaning in order), warnings and
 * actions (write-only: writing any value runs them).
 *
 * The view keeps no data of the unit and caches nothing: callers create one, point it at a header, use it and free
 * it. It is created only by code, never by class name. Its switches are the program's (forest::Prepinace()).
 */
class TLHCPrezCele : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLHCPrezCele)

    /// The levels a property is read on.
    enum class Uroven : std::uint8_t
    {
        Celek,
        Oddeleni,
        Dilec,
        Porost,
        Skupina,
        Etaz,
        Drevina,     ///< read guarded (nothing created), written through the current species
        DrevinaVzdy, ///< the current species, created when missing
        Poskozeni,
        Zalesneni,
        JinyPozemek,
        Bezlesi,
        Ostatni,
        RadekEvidence,
        Majitel, ///< the owner record of the stand's owner kind and code; none when no record matches
    };

    /// The header whose current elements the view follows; not owned (a header freed meanwhile reads as none).
    TLHC* GetLHC() const;
    void SetLHC(TLHC* header);
    /// The list of recognised species; not owned, none unless a caller gives one.
    TEntity* GetUznaneDreviny() const;
    void SetUznaneDreviny(TEntity* list);

    /// The header; raises when none was given (a fault of the caller).
    TLHC& Celek() const;
    /// The element a read of the level goes to; null for a guarded level without a current element and for an
    /// owner record that does not exist. Placeholders are created as the level's walk creates them.
    TElement* PrvekProCteni(Uroven uroven);
    /// The element a write of the level goes to (created when missing).
    TElement* PrvekProZapis(Uroven uroven);

    // --- Values derived in the view ---
    std::string GetZkrUznDr() const;
    std::string GetOddDilPorPskEtMinus();
    std::int32_t GetProvadetDrevinaExit() const;
    std::int32_t GetZobrazovatPoskozeni() const;
    std::string GetMAJ_NAZ1();
    std::string GetMAJ_NAZ2();
    std::string GetMAJ_NAZ3();
    std::string GetKategorieVcetnePrekryvu();
    void SetKategorieVcetnePrekryvu(const std::string& text);
    std::int32_t GetVyberny_LES();
    std::string GetPSK_CELEOZNACENI();
    std::int32_t GetAlesponJednoZAL_P_st_BAR();
    double GetZAL_P_ETAZ();
    void SetZAL_P_ETAZ(double area);
    std::int32_t GetPOSKOZ_R26();
    std::int32_t GetPOSKOZ_R26ZaEtaz();
    std::int32_t GetPOSKOZ_R26_17ZaEtaz();
    std::int32_t GetPOSKOZ_RZaEtaz();
    std::int32_t GetZAL_P_st_BAR();

private:
    /// The current storey when the current stand has a stand group and the storey has species; null otherwise
    /// (the damage sums read 0 then).
    TEtaz* EtazSDrevinami();
    std::int32_t PoskozeniZaEtaz(bool (*kod)(std::int32_t));

    kernel::Ref<TLHC> m_lhc;
    kernel::Ref<TEntity> m_uznaneDreviny;
};
