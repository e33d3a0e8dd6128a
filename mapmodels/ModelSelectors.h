#pragma once

#include "kernel/Ref.h"
#include "mapmodels/ForestFrameIndex.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_ForestUnit.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "shell/TFrameTool.h"

#include <memory>
#include <string>

/**
 * Finds the forest unit of the frame class under (X, Y): the model's tree is walked down from its LHCs, every
 * level filtered by the units' extents before the exact hit test (so a model of many units answers from the few
 * whose extents hold the point), and the first unit of the frame class in tree order that the point hits is the
 * answer (`ActualFrame`, the Output); `ActualReferenceFrame` is the unit of the reference class on the way down.
 * While the point stays in the last answer that answer stands without a search. The model is the first forest
 * model of the object model's "DATA" when the selector is made.
 *
 * `ActualLHC` .. `ActualSkupina` are references kept for scripts: writing one level clears every level below it.
 *
 * Callers that set the classes by class (SetFrameClass, SetReferenceFrameClass) use SetFrameClassName and
 * SetReferenceFrameClassName with the class's name.
 */
class TForestModelSelector : public TFrameSelector
{
public:
    QUORDA_ELEMENT_CLASS(TForestModelSelector)
public:
    void InitSelector() override;
    void DoIt() override;

    Tgis_ForestModel* GetForestModel() const { return m_model.Get(); }
    void SetForestModel(Tgis_ForestModel* model) { m_model = model; }
    /// The name of the frame class; empty when none is kept.
    std::string GetFrameClassName() const;
    void SetFrameClassName(const std::string& name);
    std::string GetReferenceFrameClassName() const;
    void SetReferenceFrameClassName(const std::string& name);
    Tgis_ForestUnit* GetActualFrame() const;
    void SetActualFrame(Tgis_ForestUnit* unit);
    Tgis_ForestUnit* GetActualReferenceFrame() const { return m_reference.Get(); }
    void SetActualReferenceFrame(Tgis_ForestUnit* unit) { m_reference = unit; }

    Tgis_LHC* GetActualLHC() const { return m_lhc.Get(); }
    void SetActualLHC(Tgis_LHC* unit);
    Tgis_LS* GetActualLS() const { return m_ls.Get(); }
    void SetActualLS(Tgis_LS* unit);
    Tgis_Oddeleni* GetActualOddeleni() const { return m_oddeleni.Get(); }
    void SetActualOddeleni(Tgis_Oddeleni* unit);
    Tgis_Dilec* GetActualDilec() const { return m_dilec.Get(); }
    void SetActualDilec(Tgis_Dilec* unit);
    Tgis_Porost* GetActualPorost() const { return m_porost.Get(); }
    void SetActualPorost(Tgis_Porost* unit);
    Tgis_PorostniSkupina* GetActualSkupina() const { return m_skupina.Get(); }
    void SetActualSkupina(Tgis_PorostniSkupina* unit) { m_skupina = unit; }

    /// For a run of many points over a model whose units keep their extents and places until ForgetUnits (a tool
    /// placing a layer's areas in the model): files the units once (mapmodels/ForestFrameIndex.h), so that each
    /// point costs the units near it, not a walk over the model; the answers stay the walk's. Call it after the
    /// model and the classes are set; changing either drops the filing.
    void FileUnits();
    void ForgetUnits() { m_filed.reset(); }
    /// Whether FileUnits filed the units (it does not where the model's shape leaves the answer to the walk).
    bool UnitsFiled() const { return m_filed != nullptr; }

private:
    /// The first unit of the frame class under the point below `unit`; null when none.
    Tgis_ForestUnit* Search(Tgis_ForestUnit& unit);
    bool IsReferenceClass(const kernel::ElementClass* cls) const;

    kernel::Ref<Tgis_ForestModel> m_model;
    const kernel::ElementClass* m_frameClass = nullptr;
    const kernel::ElementClass* m_referenceClass = nullptr;
    kernel::Ref<Tgis_ForestUnit> m_reference;
    kernel::Ref<Tgis_LHC> m_lhc;
    kernel::Ref<Tgis_LS> m_ls;
    kernel::Ref<Tgis_Oddeleni> m_oddeleni;
    kernel::Ref<Tgis_Dilec> m_dilec;
    kernel::Ref<Tgis_Porost> m_porost;
    kernel::Ref<Tgis_PorostniSkupina> m_skupina;
    std::unique_ptr<mapmodels::ForestFrameIndex> m_filed;
};

/**
 * Finds the cadastral area, parcel group (the Output), parcel and parcel part under (X, Y) in the parcel model:
 * areas and groups filtered by their extents, a group with geometry of its own hit by it, else through its
 * parcels' parts or its own parts (always through them with `SelectByParcely`); an area without groups answers
 * a part of its parcels. The group held stands while the point stays in it. The model is the first parcel model
 * of the object model's "DATA" when the selector is made.
 */
class TParcelModelSelector : public TFrameSelector
{
public:
    QUORDA_ELEMENT_CLASS(TParcelModelSelector)
public:
    void InitSelector() override;
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    bool GetSelectByParcely() const { return m_selectByParcely; }
    void SetSelectByParcely(bool value) { m_selectByParcely = value; }
    Tgis_Katastr* GetActualKatastr() const { return m_katastr.Get(); }
    void SetActualKatastr(Tgis_Katastr* area) { m_katastr = area; }
    Tgis_SkupinaParcel* GetActualSkupinaParcel() const;
    void SetActualSkupinaParcel(Tgis_SkupinaParcel* group);
    Tgis_Parcela* GetActualParcela() const { return m_parcela.Get(); }
    void SetActualParcela(Tgis_Parcela* parcel) { m_parcela = parcel; }
    Tgis_ParcelaCast* GetActualParCast() const { return m_parCast.Get(); }
    void SetActualParCast(Tgis_ParcelaCast* part) { m_parCast = part; }

private:
    /// Whether the point lies in the group; sets the part (and the parcel) found on the way.
    bool InGroup(Tgis_SkupinaParcel& group);

    kernel::Ref<Tgis_ParcelModel> m_model;
    bool m_selectByParcely = false;
    kernel::Ref<Tgis_Katastr> m_katastr;
    kernel::Ref<Tgis_Parcela> m_parcela;
    kernel::Ref<Tgis_ParcelaCast> m_parCast;
};

namespace mapmodels {

/// The selectors by name.
void RegisterModelSelectors();

} // namespace mapmodels
