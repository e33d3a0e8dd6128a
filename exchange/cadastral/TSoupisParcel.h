#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/ModelSelectors.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TForestModelSelector;
class TOwnerEntity;
class TPolyLineCollection;
class TRectEntityQTree;
class Tgis_ForestModel;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_Katastr;
class Tgis_ParcelModel;
class Tgis_Parcela;
class Tgis_PorostniSkupina;
class Tgis_SkupinaParcel;

namespace cadastral_reports {
class ReportSheet;
}
namespace persistence {
struct Workbook;
}

/**
 * The parcel list: the cadastral parcels that carry forest, with the areas the cadastre records (Vymera) beside
 * the areas the forest map gives for them. Parcels and stand groups are overlaid by building faces from the
 * joined parcel and detail lines; a face belongs to the parcel part and the stand group under its label point.
 *
 * One run writes one list to a workbook: by parcel (`ByPAR`), by parcel group (`ByPAR` and `BySKP`) with the
 * group sums and the small parcels. The by-parcel list can be an HTML page instead (`HTML`). The file goes to
 * `FileName` (else one in the user's documents folder) and is opened for the user.
 */
class TSoupisParcel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSoupisParcel)

    void DoIt() override;

    /** What lies on a parcel. */
    struct UnitsOnParcel
    {
        /// The stand groups (by parcel group) or stands found on it, each once, in the order met.
        std::vector<TElement*> units;
        Tgis_PorostniSkupina* lastGroup = nullptr;
        /// Square metres of the parts not covered, when `partial`; else 0.
        double difference = 0.0;
        bool partial = false;
    };
    /// The forest units on the parcel's parts (of the group only, when one is given).
    UnitsOnParcel CollectUnitsOnParcel(Tgis_Parcela& parcel, Tgis_SkupinaParcel* group);
    /// Fills the valid parcel groups from the stand groups of `DETAreas`; true when there is one.
    bool CollectValidSKP();
    /// Copies and joins the two line layers and files the merged lines in the tree "LEVEL QT".
    void PrepareLines();

    /** What lies on a parcel of the stand groups numbered min .. max (land-use sheets). */
    struct GroupsOnParcel
    {
        struct Node
        {
            std::string name;  ///< the number text of the stand groups (grouped)
            double area = 0.0; ///< square metres of the faces
            std::vector<Tgis_PorostniSkupina*> standGroups;
            std::string poznamka;
            std::string druhBzl;
        };
        /// By number (grouped), else one node under 0.
        std::vector<Node> nodes;
    };
    GroupsOnParcel CollectGroupsOnParcel(Tgis_Parcela& parcel, std::int64_t min, std::int64_t max, bool grouped);
    /// The stand-text lines of the stand groups: pieces "compartment sub-compartment" joined by "," up to
    /// `MaxPRLRowChars` characters a line.
    std::vector<std::string> PRLRows(const std::vector<Tgis_PorostniSkupina*>& standGroups) const;

    /// The merged lines of the last run (a child of the tool); null before one.
    TPolyLineCollection* GetMergedLines() const { return m_mergedLines.Get(); }

    // --- Published accessors ---
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    TEntity* GetDETLines() const { return m_detLines.Get(); }
    void SetDETLines(TEntity* layer) { m_detLines = layer; }
    TEntity* GetPARLines() const { return m_parLines.Get(); }
    void SetPARLines(TEntity* layer) { m_parLines = layer; }
    TEntity* GetDETAreas() const { return m_detAreas.Get(); }
    void SetDETAreas(TEntity* layer) { m_detAreas = layer; }
    TOwnerEntity* GetValidSKP() const { return m_validSKP.Get(); }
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
    QUORDA_FLAG(AutoValidSKP, m_autoValidSKP)
    QUORDA_FLAG(FilterSKP, m_filterSKP)
    QUORDA_FLAG(ByPAR, m_byPAR)
    QUORDA_FLAG(BySKP, m_bySKP)
    QUORDA_FLAG(ByPSK, m_byPSK)
    QUORDA_FLAG(LHO, m_lho)
    QUORDA_FLAG(Obce, m_obce)
    QUORDA_FLAG(SKPComment, m_skpComment)
    QUORDA_FLAG(PRLBySKP, m_prlBySKP)
    QUORDA_FLAG(PRLPorost, m_prlPorost)
    QUORDA_FLAG(PUPFLne, m_pupflNe)
    QUORDA_FLAG(Test, m_test)
    QUORDA_FLAG(Kultury, m_kultury)
    QUORDA_FLAG(HTML, m_html)
#undef QUORDA_FLAG
    std::int32_t GetMinODD() const
    {
        return m_minOdd;
    }
    void SetMinODD(std::int32_t value)
    {
        m_minOdd = value;
    }
    std::int32_t GetMaxOdd() const
    {
        return m_maxOdd;
    }
    void SetMaxOdd(std::int32_t value)
    {
        m_maxOdd = value;
    }
    double GetTolerance() const
    {
        return m_tolerance;
    }
    void SetTolerance(double value)
    {
        m_tolerance = value;
    }
    const std::string& GetVlastnikPropertyName() const
    {
        return m_vlastnikName;
    }
    void SetVlastnikPropertyName(const std::string& name)
    {
        m_vlastnikName = name;
    }
    const std::string& GetVlastnikCisloPropertyName() const
    {
        return m_vlastnikCisloName;
    }
    void SetVlastnikCisloPropertyName(const std::string& name)
    {
        m_vlastnikCisloName = name;
    }
    const std::string& GetDynamicProps() const
    {
        return m_dynamicProps;
    }
    void SetDynamicProps(const std::string& names)
    {
        m_dynamicProps = names;
    }
    const std::string& GetPARDynamicProps() const
    {
        return m_parDynamicProps;
    }
    void SetPARDynamicProps(const std::string& names)
    {
        m_parDynamicProps = names;
    }
    std::int32_t GetMaxPRLRowChars() const
    {
        return m_maxPRLRowChars;
    }
    void SetMaxPRLRowChars(std::int32_t value)
    {
        m_maxPRLRowChars = value;
    }
    TElement* GetFilterElementForPARZARne() const
    {
        return m_filterElement.Get();
    }
    void SetFilterElementForPARZARne(TElement* element)
    {
        m_filterElement = element;
    }
    const std::string& GetPoznamkaPropertyName() const
    {
        return m_poznamkaName;
    }
    void SetPoznamkaPropertyName(const std::string& name)
    {
        m_poznamkaName = name;
    }
    const std::string& GetDruh_BzlPropertyName() const
    {
        return m_druhBzlName;
    }
    void SetDruh_BzlPropertyName(const std::string& name)
    {
        m_druhBzlName = name;
    }
    const std::string& GetFileName() const
    {
        return m_fileName;
    }
    void SetFileName(const std::string& name)
    {
        m_fileName = name;
    }
    const std::string& GetLHCName() const
    {
        return m_lhcName;
    }
    void SetLHCName(const std::string& name)
    {
        m_lhcName = name;
    }

private:
    struct GroupSums;
    bool CheckInputs();
    /// The parcel model listed: the property, else the first of the project data.
    Tgis_ParcelModel* ListedParcelModel() const;
    Tgis_ForestModel* OverlaidForestModel() const;
    Tgis_PorostniSkupina* StandGroupAt(double x, double y);
    bool IsValidGroup(Tgis_SkupinaParcel* group) const;

    // The by-parcel list
    void ListParcels(cadastral_reports::ReportSheet& sheet, Tgis_Katastr& area);
    void ListParcelsHtml(std::string& page, Tgis_Katastr& area);
    /// The stand text "Oddeleni Dilec[ Porost]" of the stands on a parcel, joined with ","; the last stand group.
    std::string StandsText(Tgis_Parcela& parcel, Tgis_PorostniSkupina*& lastGroup);
    void WriteExtraColumns(cadastral_reports::ReportSheet& sheet, const std::string& first, Tgis_Parcela& parcel,
                           Tgis_PorostniSkupina* group);

    // The list by stands
    void ListByStands();
    /// The stands below the compartment in tree order.
    static void CollectStands(Tgis_Oddeleni& compartment, std::vector<Tgis_Porost*>& stands);
    /// The compartments of the forest model in number order.
    std::vector<Tgis_Oddeleni*> CollectCompartments();
    void WriteForestHeader(cadastral_reports::ReportSheet& sheet);
    /// The pieces of the stand on parcels, one row each.
    void ListStand(cadastral_reports::ReportSheet& sheet, Tgis_Porost& stand);

    // The land-use change sheets
    void ListKultury(persistence::Workbook& book);
    void WriteKulturyHeader(cadastral_reports::ReportSheet& sheet, const char* caption, const char* groupHeading);
    void WriteToKultura10Rows(cadastral_reports::ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels);
    void WriteGroupRows(cadastral_reports::ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels,
                        std::int64_t min);
    /// Columns A .. G of a row block; answers the area written.
    void WriteKulturyParcel(cadastral_reports::ReportSheet& sheet, Tgis_Parcela& parcel, double mare);

    // The by-parcel-group list
    void ListGroups(cadastral_reports::ReportSheet& sheet, Tgis_Katastr& area);
    void ListGroup(cadastral_reports::ReportSheet& sheet, Tgis_SkupinaParcel& group, GroupSums& sums);
    void ListSmallParcels(cadastral_reports::ReportSheet& sheet, Tgis_SkupinaParcel& group);

    kernel::Ref<TEntity> m_detLines;
    kernel::Ref<TEntity> m_parLines;
    kernel::Ref<TEntity> m_detAreas;
    kernel::Ref<TOwnerEntity> m_validSKP;
    bool m_autoValidSKP = false;
    bool m_filterSKP = false;
    bool m_byPAR = false;
    bool m_bySKP = false;
    bool m_byPSK = false;
    std::int32_t m_minOdd = 0;
    std::int32_t m_maxOdd = 0;
    double m_tolerance = 0.0;
    bool m_lho = false;
    std::string m_vlastnikName;
    std::string m_vlastnikCisloName;
    std::string m_dynamicProps;
    std::string m_parDynamicProps;
    bool m_obce = false;
    bool m_skpComment = false;
    bool m_prlBySKP = false;
    bool m_prlPorost = false;
    std::int32_t m_maxPRLRowChars = 0;
    bool m_pupflNe = false;
    kernel::Ref<TElement> m_filterElement;
    bool m_test = false;
    bool m_kultury = false;
    std::string m_poznamkaName;
    std::string m_druhBzlName;
    bool m_html = false;
    std::string m_fileName;
    std::string m_lhcName;
    kernel::Ref<Tgis_ParcelModel> m_parcelModel;
    kernel::Ref<Tgis_ForestModel> m_forestModel;

    std::int32_t m_row = 1;
    kernel::Ref<TPolyLineCollection> m_mergedLines;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    kernel::Ref<TForestModelSelector> m_forestSelector;
    kernel::Ref<TParcelModelSelector> m_parcelSelector;
};
