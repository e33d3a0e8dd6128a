#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "mapmodels/FirstMatchIndex.h"
#include "mapmodels/Tgis_ForestUnit.h"

#include <cstdint>
#include <optional>
#include <string>

class TOwnerEntity;
class Tgis_Dilec;
class Tgis_LHC;
class Tgis_LS;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_PorostniSkupina;

/**
 * The graphic forest model: the root of the forest tree, whose elements are the forest management units (LHC).
 * It keeps a chain of current units, one per level (LHC → district → compartment → sub-compartment → stand →
 * stand group), which callers move by writing a number or a name, creating missing units when AutoCreate is set.
 *
 * Setting a cursor clears every cursor below it; a find whose key equals the current unit of its level returns it
 * at once and leaves the lower cursors alone. The cursors are checked references, so none of them ever answers a
 * freed unit. Nothing of the model is stored: a loaded model starts with empty cursors and AutoCreate off. The
 * LHCs, like the units of every child list, are found by key through an index that answers as a scan in list
 * order would.
 */
class Tgis_ForestModel : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ForestModel)

    /// Clears the cursors first, then frees the units.
    void FreeAll() override;
    void AddElement(TElement* element) override;
    void RemoveElement(TElement* element) override;
    /// An LHC of the model has a new number.
    void LHCKeyChanged(Tgis_LHC* lhc);

    // --- Find (never creates) ---
    Tgis_LHC* FindLHC(std::int32_t cislo);
    Tgis_LS* FindLS(std::int32_t cislo);
    Tgis_Oddeleni* FindOddeleni(std::int32_t cislo);
    Tgis_Dilec* FindDilec(const std::string& name);
    Tgis_Porost* FindPorost(const std::string& name);
    Tgis_PorostniSkupina* FindSkupina(const std::string& name);

    // --- Find or create under the current unit above ---
    Tgis_LHC* FindOrCreateLHC(std::int32_t cislo);
    Tgis_LS* FindOrCreateLS(std::int32_t cislo);
    Tgis_Oddeleni* FindOrCreateOddeleni(std::int32_t cislo);
    Tgis_Dilec* FindOrCreateDilec(const std::string& name);
    Tgis_Porost* FindOrCreatePorost(const std::string& name);
    Tgis_PorostniSkupina* FindOrCreateSkupina(const std::string& name);
    Tgis_Porost* FindOrCreatePorostPath(std::int32_t lhc, std::int32_t ls, std::int32_t oddeleni,
                                        const std::string& dilec, const std::string& porost);
    Tgis_PorostniSkupina* FindOrCreateSkupinaPath(std::int32_t lhc, std::int32_t ls, std::int32_t oddeleni,
                                                  const std::string& dilec, const std::string& porost,
                                                  const std::string& skupina);

    // --- Compartments of the current LHC ---
    std::int32_t GetOddeleniCount();
    /// A new entity "ODDS" listing every compartment of the current LHC, district by district; the caller frees
    /// it, which only detaches the compartments.
    TOwnerEntity* GetOddeleniList();

    // --- Cursors ---
    Tgis_LHC* GetActualLHC() const;
    void SetActualLHC(Tgis_LHC* lhc);
    Tgis_LS* GetActualLS() const;
    void SetActualLS(Tgis_LS* ls);
    Tgis_Oddeleni* GetActualOddeleni() const;
    void SetActualOddeleni(Tgis_Oddeleni* oddeleni);
    Tgis_Dilec* GetActualDilec() const;
    void SetActualDilec(Tgis_Dilec* dilec);
    Tgis_Porost* GetActualPorost() const;
    void SetActualPorost(Tgis_Porost* porost);
    Tgis_PorostniSkupina* GetActualSkupina() const;
    void SetActualSkupina(Tgis_PorostniSkupina* skupina);

    // --- Published accessors ---
    /// Numbers of the current units, −1 without; names, empty without. Writes address through find or
    /// find-or-create as AutoCreate says.
    std::int32_t GetLHC_Cislo() const;
    void SetLHC_Cislo(std::int32_t cislo);
    std::int32_t GetLS_Cislo() const;
    void SetLS_Cislo(std::int32_t cislo);
    std::int32_t GetOddeleni_Cislo() const;
    void SetOddeleni_Cislo(std::int32_t cislo);
    std::string GetDilec_Name() const;
    void SetDilec_Name(const std::string& name);
    std::string GetPorost_Name() const;
    void SetPorost_Name(const std::string& name);
    std::string GetSkupina_Name() const;
    void SetSkupina_Name(const std::string& name);
    bool GetAutoCreate() const { return m_autoCreate; }
    void SetAutoCreate(bool flag) { m_autoCreate = flag; }
    /// Recomputes the extents of the whole tree, whatever value is written.
    void SetUpdateAll(bool);
    /// Sorts every child list of the tree, whatever value is written.
    void SetSort(bool);

    /// The state of the stand map this model heads as it was last built or read (mapmodels::StandMapState of its
    /// parts), so that a new build can tell whether the session changed it; none for a model made otherwise (an
    /// import, or a map with a value that could not be read). Not stored.
    const std::optional<std::uint64_t>& GetBuiltState() const { return m_builtState; }
    void SetBuiltState(std::optional<std::uint64_t> state) { m_builtState = state; }

private:
    /// The current LHC, else the model's first LHC made current.
    Tgis_LHC* CurrentOrFirstLHC();

    kernel::Ref<Tgis_Dilec> m_actualDilec;
    kernel::Ref<Tgis_LHC> m_actualLHC;
    kernel::Ref<Tgis_LS> m_actualLS;
    kernel::Ref<Tgis_Oddeleni> m_actualOddeleni;
    kernel::Ref<Tgis_Porost> m_actualPorost;
    kernel::Ref<Tgis_PorostniSkupina> m_actualSkupina;
    bool m_autoCreate = false;
    std::optional<std::uint64_t> m_builtState;
    mapmodels::NumberedChildren<Tgis_LHC, &Tgis_CisloForestUnit::GetCislo> m_lhcs; ///< the LHCs by number
};
