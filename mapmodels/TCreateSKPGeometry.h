#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TEntity;
class Tgis_ParcelModel;

/**
 * Gives the parcel groups of a parcel model new geometry without regrouping their parts: the lines of the parcel
 * line layer (`LIN_PAR`) that separate groups or cadastral areas become the group boundary lines (`LIN_SKP`), the
 * areas walked out of them go to the group whose part lies under each area's reference point, and the groups are
 * listed in `ARE_SKP`. A group whose parts form several islands gets a geometry of several areas. Replacing
 * geometry that exists is confirmed first.
 */
class TCreateSKPGeometry : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateSKPGeometry)
public:
    void DoIt() override;

    TElement* GetLIN_PAR() const { return m_linPar.Get(); }
    void SetLIN_PAR(TElement* layer) { m_linPar = layer; }
    TElement* GetARE_SKP() const { return m_areSkp.Get(); }
    void SetARE_SKP(TElement* layer) { m_areSkp = layer; }
    TElement* GetLIN_SKP() const { return m_linSkp.Get(); }
    void SetLIN_SKP(TElement* layer) { m_linSkp = layer; }
    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetSKPColor() const { return m_skpColor; }
    void SetSKPColor(std::int32_t colour) { m_skpColor = colour; }
    bool GetFreeEmptySKP() const { return m_freeEmptySkp; }
    void SetFreeEmptySKP(bool flag) { m_freeEmptySkp = flag; }
    bool GetUseParZar() const { return m_useParZar; }
    void SetUseParZar(bool flag) { m_useParZar = flag; }

private:
    void InitialiseGroups(Tgis_ParcelModel& model, TEntity& areSkp, TEntity& linSkp);

    kernel::Ref<TElement> m_linPar;
    kernel::Ref<TElement> m_areSkp;
    kernel::Ref<TElement> m_linSkp;
    kernel::Ref<Tgis_ParcelModel> m_model;
    std::string m_comment;
    std::int32_t m_skpColor = 0;
    bool m_freeEmptySkp = false;
    bool m_useParZar = false;
};
