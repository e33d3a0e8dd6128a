#pragma once

#include "kernel/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class TElement;
class TEntity;
class TOwnerEntity;
class TTool;
class Tgis_ForestModel;
class Tgis_Katastr;
class Tgis_Oddeleni;
class Tgis_ParcelModel;
class Tgis_Parcela;
class Tgis_Porost;
class Tgis_PorostniSkupina;
class Tgis_SkupinaParcel;

namespace persistence {
struct Workbook;
}

namespace cadastral_reports {

class ParcelForestOverlay;
class ReportSheet;

/** What the parcel list lists and how: the models, the line layers and the switches of one list. */
struct ParcelListOptions
{
    kernel::Ref<Tgis_ParcelModel> parcelModel;
    kernel::Ref<Tgis_ForestModel> forestModel;
    kernel::Ref<TEntity> detLines;
    kernel::Ref<TEntity> parLines;
    kernel::Ref<TEntity> detAreas;
    /// The parcel groups that `filterSKP` keeps.
    kernel::Ref<TOwnerEntity> validSKP;
    bool autoValidSKP = false;
    bool filterSKP = false;
    bool byPAR = false;
    bool bySKP = false;
    bool byPSK = false;
    std::int32_t minOdd = 0;
    std::int32_t maxOdd = 0;
    double tolerance = 0.0;
    bool lho = false;
    std::string vlastnikName;
    std::string vlastnikCisloName;
    std::string dynamicProps;
    std::string parDynamicProps;
    bool obce = false;
    bool skpComment = false;
    bool prlBySKP = false;
    bool prlPorost = false;
    std::int32_t maxPRLRowChars = 0;
    bool pupflNe = false;
    kernel::Ref<TElement> filterElement;
    bool test = false;
    bool kultury = false;
    std::string poznamkaName;
    std::string druhBzlName;
    bool html = false;
    std::string fileName;
    std::string lhcName;

    /// True when the group is one of `validSKP`.
    bool IsValidGroup(Tgis_SkupinaParcel* group) const;
};

/**
 * Writes one parcel list to its file and opens it for the user: by parcel (`byPAR`), as an HTML page (`html`), by
 * parcel group (`byPAR` and `bySKP`) with the group sums and the small parcels, the land-use change sheets
 * (`kultury`), or by stands. The file goes to `fileName`, else to one in the user's documents folder.
 *
 * The overlay answers what lies where; progress goes to the tool that runs the list. The writer fills in the
 * defaults an empty option stands for (the row width of stand texts by group, the land-use property names), as
 * the options of the tool that runs it.
 */
class ParcelListWriter
{
public:
    ParcelListWriter(ParcelListOptions& options, ParcelForestOverlay& overlay, TTool& progress);

    /// Writes the list the options ask for; the inputs were checked. False when the file could not be written (a
    /// box said so).
    bool Write();

    /// The stand-text lines of the stand groups: pieces "compartment sub-compartment" joined by "," up to
    /// `maxPRLRowChars` characters a line.
    std::vector<std::string> PRLRows(const std::vector<Tgis_PorostniSkupina*>& standGroups) const;

private:
    struct GroupSums;
    void PrepareLines();

    // The by-parcel list
    void ListParcels(ReportSheet& sheet, Tgis_Katastr& area);
    void ListParcelsHtml(std::string& page, Tgis_Katastr& area);
    /// The stand text "Oddeleni Dilec[ Porost]" of the stands on a parcel, joined with ","; the last stand group.
    std::string StandsText(Tgis_Parcela& parcel, Tgis_PorostniSkupina*& lastGroup);
    void WriteExtraColumns(ReportSheet& sheet, const std::string& first, Tgis_Parcela& parcel,
                           Tgis_PorostniSkupina* group);

    // The list by stands
    bool ListByStands();
    /// The stands below the compartment in tree order.
    static void CollectStands(Tgis_Oddeleni& compartment, std::vector<Tgis_Porost*>& stands);
    /// The compartments of the forest model in number order.
    std::vector<Tgis_Oddeleni*> CollectCompartments();
    void WriteForestHeader(ReportSheet& sheet);
    /// The pieces of the stand on parcels, one row each.
    void ListStand(ReportSheet& sheet, Tgis_Porost& stand);

    // The land-use change sheets
    void ListKultury(persistence::Workbook& book);
    void WriteKulturyHeader(ReportSheet& sheet, const char* caption, const char* groupHeading);
    void WriteToKultura10Rows(ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels);
    void WriteGroupRows(ReportSheet& sheet, const std::vector<Tgis_Parcela*>& parcels, std::int64_t min);
    /// Columns A .. G of a row block; answers the area written.
    void WriteKulturyParcel(ReportSheet& sheet, Tgis_Parcela& parcel, double mare);

    // The by-parcel-group list
    void ListGroups(ReportSheet& sheet, Tgis_Katastr& area);
    void ListGroup(ReportSheet& sheet, Tgis_SkupinaParcel& group, GroupSums& sums);
    void ListSmallParcels(ReportSheet& sheet, Tgis_SkupinaParcel& group);

    ParcelListOptions& m_options;
    ParcelForestOverlay& m_overlay;
    TTool& m_progress;
    std::int32_t m_row = 1;
};

} // namespace cadastral_reports
