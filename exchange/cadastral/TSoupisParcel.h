#pragma once

#include "exchange/cadastral/ParcelForestOverlay.h"
#include "exchange/cadastral/ParcelListWriter.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TOwnerEntity;
class TPolyLineCollection;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class Tgis_Parcela;
class Tgis_SkupinaParcel;

/**
 * The parcel list: the cadastral parcels that carry forest, with the areas the cadastre records (Vymera) beside
 * the areas the forest map gives for them. Parcels and stand groups are overlaid by building faces from the
 * joined parcel and detail lines; a face belongs to the parcel part and the stand group under its label point.
 *
 * One run writes one list to a workbook: by parcel (`ByPAR`), by parcel group (`ByPAR` and `BySKP`) with the
 * group sums and the small parcels. The by-parcel list can be an HTML page instead (`HTML`). The file goes to
 * `FileName` (else one in the user's documents folder) and is opened for the user.
 *
 * The tool publishes the options and checks the inputs; `cadastral_reports::ParcelForestOverlay` does the overlay
 * and `cadastral_reports::ParcelListWriter` writes the list.
 */
class TSoupisParcel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSoupisParcel)

    void DoIt() override;

    using UnitsOnParcel = cadastral_reports::ParcelForestOverlay::UnitsOnParcel;
    using GroupsOnParcel = cadastral_reports::ParcelForestOverlay::GroupsOnParcel;
    /// The forest units on the parcel's parts (of the group only, when one is given): stand groups with `BySKP`.
    UnitsOnParcel CollectUnitsOnParcel(Tgis_Parcela& parcel, Tgis_SkupinaParcel* group);
    /// Fills the valid parcel groups from the stand groups of `DETAreas`; true when there is one.
    bool CollectValidSKP();
    /// Copies and joins the two line layers and files the merged lines in the tree "LEVEL QT".
    void PrepareLines();
    /// What lies on a parcel of the stand groups numbered min .. max (land-use sheets).
    GroupsOnParcel CollectGroupsOnParcel(Tgis_Parcela& parcel, std::int64_t min, std::int64_t max, bool grouped);

    /// The merged lines of the last run; null before one.
    TPolyLineCollection* GetMergedLines() const { return m_overlay.GetMergedLines(); }

    // --- Published accessors ---
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    TEntity* GetDETLines() const { return m_options.detLines.Get(); }
    void SetDETLines(TEntity* layer) { m_options.detLines = layer; }
    TEntity* GetPARLines() const { return m_options.parLines.Get(); }
    void SetPARLines(TEntity* layer) { m_options.parLines = layer; }
    TEntity* GetDETAreas() const { return m_options.detAreas.Get(); }
    void SetDETAreas(TEntity* layer) { m_options.detAreas = layer; }
    TOwnerEntity* GetValidSKP() const { return m_options.validSKP.Get(); }
    void SetValidSKP(TOwnerEntity* list);
#define QUORDA_FLAG(Name, member)                                                                                      \
    bool Get##Name() const                                                                                             \
    {                                                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    void Set##Name(bool value)                                                                                         \
    {                                                                                                                  \
        member = value;                                                                                                \
    }
    QUORDA_FLAG(AutoValidSKP, m_options.autoValidSKP)
    QUORDA_FLAG(FilterSKP, m_options.filterSKP)
    QUORDA_FLAG(ByPAR, m_options.byPAR)
    QUORDA_FLAG(BySKP, m_options.bySKP)
    QUORDA_FLAG(ByPSK, m_options.byPSK)
    QUORDA_FLAG(LHO, m_options.lho)
    QUORDA_FLAG(Obce, m_options.obce)
    QUORDA_FLAG(SKPComment, m_options.skpComment)
    QUORDA_FLAG(PRLBySKP, m_options.prlBySKP)
    QUORDA_FLAG(PRLPorost, m_options.prlPorost)
    QUORDA_FLAG(PUPFLne, m_options.pupflNe)
    QUORDA_FLAG(Test, m_options.test)
    QUORDA_FLAG(Kultury, m_options.kultury)
    QUORDA_FLAG(HTML, m_options.html)
#undef QUORDA_FLAG
    std::int32_t GetMinODD() const
    {
        return m_options.minOdd;
    }
    void SetMinODD(std::int32_t value)
    {
        m_options.minOdd = value;
    }
    std::int32_t GetMaxOdd() const
    {
        return m_options.maxOdd;
    }
    void SetMaxOdd(std::int32_t value)
    {
        m_options.maxOdd = value;
    }
    double GetTolerance() const
    {
        return m_options.tolerance;
    }
    void SetTolerance(double value)
    {
        m_options.tolerance = value;
    }
    const std::string& GetVlastnikPropertyName() const
    {
        return m_options.vlastnikName;
    }
    void SetVlastnikPropertyName(const std::string& name)
    {
        m_options.vlastnikName = name;
    }
    const std::string& GetVlastnikCisloPropertyName() const
    {
        return m_options.vlastnikCisloName;
    }
    void SetVlastnikCisloPropertyName(const std::string& name)
    {
        m_options.vlastnikCisloName = name;
    }
    const std::string& GetDynamicProps() const
    {
        return m_options.dynamicProps;
    }
    void SetDynamicProps(const std::string& names)
    {
        m_options.dynamicProps = names;
    }
    const std::string& GetPARDynamicProps() const
    {
        return m_options.parDynamicProps;
    }
    void SetPARDynamicProps(const std::string& names)
    {
        m_options.parDynamicProps = names;
    }
    std::int32_t GetMaxPRLRowChars() const
    {
        return m_options.maxPRLRowChars;
    }
    void SetMaxPRLRowChars(std::int32_t value)
    {
        m_options.maxPRLRowChars = value;
    }
    TElement* GetFilterElementForPARZARne() const
    {
        return m_options.filterElement.Get();
    }
    void SetFilterElementForPARZARne(TElement* element)
    {
        m_options.filterElement = element;
    }
    const std::string& GetPoznamkaPropertyName() const
    {
        return m_options.poznamkaName;
    }
    void SetPoznamkaPropertyName(const std::string& name)
    {
        m_options.poznamkaName = name;
    }
    const std::string& GetDruh_BzlPropertyName() const
    {
        return m_options.druhBzlName;
    }
    void SetDruh_BzlPropertyName(const std::string& name)
    {
        m_options.druhBzlName = name;
    }
    const std::string& GetFileName() const
    {
        return m_options.fileName;
    }
    void SetFileName(const std::string& name)
    {
        m_options.fileName = name;
    }
    const std::string& GetLHCName() const
    {
        return m_options.lhcName;
    }
    void SetLHCName(const std::string& name)
    {
        m_options.lhcName = name;
    }

private:
    bool CheckInputs();
    /// The parcel model listed: the property, else the first of the project data.
    Tgis_ParcelModel* ListedParcelModel() const;
    Tgis_ForestModel* OverlaidForestModel() const;
    /// The overlay, told the models and the tolerance of now.
    cadastral_reports::ParcelForestOverlay& Overlay();

    cadastral_reports::ParcelListOptions m_options;
    cadastral_reports::ParcelForestOverlay m_overlay;
};
