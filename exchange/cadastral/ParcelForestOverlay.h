#pragma once

#include "kernel/Ref.h"
#include "kernel/TElement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TElement;
class TEntity;
class TForestModelSelector;
class TParcelModelSelector;
class TPolyLineCollection;
class TRectEntityQTree;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class Tgis_Parcela;
class Tgis_ParcelaCast;
class Tgis_Porost;
class Tgis_PorostniSkupina;
class Tgis_SkupinaParcel;

namespace cadastral_reports {

/**
 * Cadastral parcels laid over the forest map: the parcel and detail lines are joined into faces, and each face
 * belongs to the parcel part and the stand group under its label point. The parcel list asks it what lies on a
 * parcel and which parcels a stand covers.
 *
 * The merged lines, their quad tree and the two selectors are the overlay's own; `PrepareLines` builds the lines
 * and the tree afresh, and every question before it has an empty answer.
 */
class ParcelForestOverlay
{
public:
    ParcelForestOverlay();
    ~ParcelForestOverlay();
    ParcelForestOverlay(const ParcelForestOverlay&) = delete;
    ParcelForestOverlay& operator=(const ParcelForestOverlay&) = delete;

    /// The forest model whose stand groups the faces are looked up in; the parcel model of `StandPieces`.
    void SetForestModel(Tgis_ForestModel* model);
    void SetParcelModel(Tgis_ParcelModel* model);
    /// Hectares of a parcel that may stay uncovered before it counts as partly covered.
    void SetTolerance(double hectares) { m_tolerance = hectares; }

    /// Copies and joins the two line layers (the parcel lines never move) and files the merged lines in the tree
    /// "LEVEL QT"; the lines and tree of an earlier call are freed first. `progressText` hears the two steps.
    void PrepareLines(TEntity* parcelLines, TEntity* detailLines,
                      const std::function<void(const std::string&)>& progressText);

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
    /// The forest units on the parcel's parts (of the group only, when one is given): stand groups when
    /// `standGroups`, else their stands.
    UnitsOnParcel CollectUnitsOnParcel(Tgis_Parcela& parcel, Tgis_SkupinaParcel* group, bool standGroups);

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
    /// Grouped, each node also takes the stand groups' note and land-use kind from the two named properties.
    GroupsOnParcel CollectGroupsOnParcel(Tgis_Parcela& parcel, std::int64_t min, std::int64_t max, bool grouped,
                                         const std::string& poznamkaName, const std::string& druhBzlName);

    /** One piece of a stand on one parcel (under one stand group, when asked by stand group). */
    struct StandPiece
    {
        Tgis_Parcela* parcel = nullptr;
        Tgis_ParcelaCast* part = nullptr;
        Tgis_PorostniSkupina* group = nullptr;
        double area = 0.0; ///< square metres
    };
    /// The pieces of the stand on parcels, by stand group name (when `byStandGroup`), parcel number and
    /// subdivision. A stand drawn only through its stand groups spans their extents.
    std::vector<StandPiece> StandPieces(Tgis_Porost& stand, bool byStandGroup);

    /// The stand group under a point of the forest model; null without one.
    Tgis_PorostniSkupina* StandGroupAt(double x, double y);

    /// The merged lines of the last `PrepareLines`; null before one.
    TPolyLineCollection* GetMergedLines() const { return m_mergedLines.get(); }

private:
    kernel::Ref<Tgis_ForestModel> m_forestModel;
    kernel::Ref<Tgis_ParcelModel> m_parcelModel;
    double m_tolerance = 0.0;
    kernel::ElementPtr<TPolyLineCollection> m_mergedLines;
    kernel::ElementPtr<TRectEntityQTree> m_levelTree;
    kernel::ElementPtr<TForestModelSelector> m_forestSelector;
    kernel::ElementPtr<TParcelModelSelector> m_parcelSelector;
};

} // namespace cadastral_reports
