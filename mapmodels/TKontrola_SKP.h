#pragma once

#include "kernel/Ref.h"
#include "mapmodels/TFindSKPInParcelModel.h"

/**
 * The structural check of a parcel model and of its parcel area layer (`ARE_PAR`), on the walk of the group
 * search: empty areas and groups, parts without area or group, gaps in the group numbering, parcels whose parts'
 * recorded areas do not add up, groups whose parcels' areas or recorded areas do not add up, and group 0 holding
 * what it must not hold. Every finding goes into a list of the output "SKP"; the `Er_` properties read those
 * lists by name, making a missing one. Problems of the layer itself rename the list of `Er_PARNoKU`.
 */
class TKontrola_SKP : public TFindSKPInParcelModel
{
public:
    QUORDA_ELEMENT_CLASS(TKontrola_SKP)
public:
    void TestSkupinaParcel(Tgis_SkupinaParcel* group) override;
    void StartKatastr(Tgis_Katastr* area) override;
    void StartTest() override;

    // --- Published result lists ---
    TRectEntity* GetEr_MultiPARCheckSum() { return ResultList("MultiPAR SUM!"); }
    TRectEntity* GetEr_PARNoSKP() { return ResultList("PAR bez SKP!"); }
    TRectEntity* GetEr_PARNoKU() { return ResultList("PAR bez KU!"); }
    TRectEntity* GetEr_KUNumbering() { return ResultList("Číslování SKP!"); }
    TRectEntity* GetEr_KUNoPAR() { return ResultList("KU bez PARcel!"); }
    TRectEntity* GetEr_KUNoSKP() { return ResultList("KU bez SKP!"); }
    TRectEntity* GetEr_EmptyKU() { return ResultList("Prázdné KU!"); }
    TRectEntity* GetEr_EmptySKP() { return ResultList("Prázdná SKP!"); }
    TRectEntity* GetEr_SKPNoPar() { return ResultList("SKP neobsahuje PARcely!"); }
    TRectEntity* GetEr_SKPNoDET() { return ResultList("SKP nemá DET!"); }
    TRectEntity* GetEr_SKP0Parzar() { return ResultList("SKP0 obsahuje PARZAR ANO!"); }
    TRectEntity* GetEr_SKP0Geometry() { return ResultList("SKP0 má Geometrii!"); }
    TRectEntity* GetEr_SKP0DET() { return ResultList("SKP0 má DET!"); }
    TRectEntity* GetEr_SKPParzar() { return ResultList("SKP obsahuje PARZAR NE!"); }
    TRectEntity* GetEr_SKPPart() { return ResultList("SKP část!"); }
    TRectEntity* GetEr_SKP_PARCheckSum() { return ResultList("SKP:PAR SUM!"); }
    TRectEntity* GetEr_SKPKvalp() { return ResultList("SKP Chybná KVAL_P!"); }
    TRectEntity* GetEr_SKPDETKvalp() { return ResultList("SKP:DET nesoulad KVAL_P!"); }
    TRectEntity* GetEr_SKP_DETCheckSum() { return ResultList("SKP:DET SUM!"); }

    // --- Published layers ---
    TElement* GetARE_DET() const { return m_areDet.Get(); }
    void SetARE_DET(TElement* layer) { m_areDet = layer; }
    TElement* GetARE_PAR() const { return m_arePar.Get(); }
    void SetARE_PAR(TElement* layer) { m_arePar = layer; }

private:
    void CheckNumbering(Tgis_Katastr& area);
    void CheckParcelSums(Tgis_Katastr& area);

    kernel::Ref<TElement> m_areDet;
    kernel::Ref<TElement> m_arePar;
};
