#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

class Tgis_Katastr;
class Tgis_ParcelModel;
class Tgis_Parcela;

/**
 * Cleans a parcel model (`Input`): parts without geometry, parcels left without parts, groups without parcels and
 * parts, and cadastral areas without parcels, groups and geometry are freed, as is an owner left without anything
 * once its part went. Parts with geometry are gathered in `PARAreas`. The number of freed units is reported.
 */
class TSolveParcelModelMishMash : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSolveParcelModelMishMash)
public:
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    bool GetFreeEmptyItems() const { return m_freeEmptyItems; }
    /// Also sets FreeEmptyMajitel.
    void SetFreeEmptyItems(bool flag);
    bool GetFreeEmptyMajitel() const { return m_freeEmptyMajitel; }
    void SetFreeEmptyMajitel(bool flag) { m_freeEmptyMajitel = flag; }
    TElement* GetPARAreas() const { return m_parAreas.Get(); }
    void SetPARAreas(TElement* areas) { m_parAreas = areas; }
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool flag) { m_silentMode = flag; }
    /// The units freed by the last run.
    int FreedCount() const { return m_freed; }

private:
    void CleanKatastr(Tgis_Katastr& area);
    /// Frees the parts without geometry; answers whether a part with geometry is left.
    bool CleanParcel(Tgis_Parcela& parcel);

    bool m_freeEmptyItems = false;
    bool m_freeEmptyMajitel = false;
    kernel::Ref<TElement> m_parAreas;
    bool m_silentMode = false;
    int m_freed = 0;
};
