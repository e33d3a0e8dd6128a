#pragma once

#include "mapmodels/FirstMatchIndex.h"
#include "space/TGeometryElementCollection.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class Tgis_Parcela;
class Tgis_SkupinaParcel;

/**
 * The child lists of the parcel model. Each reports its fixed name and ignores name writes. The cadastral area
 * holds one group list and one list of all its parcels; a parcel group holds a list of whole parcels and a list of
 * single parts of parcels.
 */

/** The parcel groups of a cadastral area ("Skupiny parcel"), found by number and by comment through an index. */
class Tgis_SkupinyParcel : public TAreaCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_SkupinyParcel)

    std::string GetName() const override { return "Skupiny parcel"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
    void AddElement(TElement* element) override;
    void RemoveElement(TElement* element) override;

    /// The first group in list order with the number; none when missing.
    Tgis_SkupinaParcel* FindByNumber(std::int32_t number);
    /// The first group in list order whose comment equals the text without regard to case; none when missing.
    Tgis_SkupinaParcel* FindByComment(const std::string& comment);
    /// The highest group number in the list; none without groups.
    std::optional<std::int32_t> HighestNumber();
    /// A group of the list has a new number or comment.
    void GroupKeyChanged(Tgis_SkupinaParcel* group);

private:
    using NumberIndex =
        mapmodels::FirstMatchIndex<std::int32_t,
                                   std::map<std::int32_t, std::vector<std::pair<TElement*, std::uint64_t>>>>;

    void EnsureIndex();

    NumberIndex m_byNumber;
    mapmodels::FirstMatchIndex<std::string> m_byComment;
    mapmodels::ListFollower m_follower;
};

/**
 * All parcels of a cadastral area ("PARCELY K"), found by parcel number, subdivision and former area code through
 * an index that answers what a scan in list order would.
 */
class Tgis_KParcely : public TAreaCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_KParcely)

    std::string GetName() const override { return "PARCELY K"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
    void AddElement(TElement* element) override;
    void RemoveElement(TElement* element) override;

    /// The first parcel in list order with PARCIS and PARPOD and, when `katuzeKodPuv` is not negative, that
    /// KATUZE_KOD_PUV; none when missing.
    Tgis_Parcela* FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv);
    /// A parcel of the list has a new number or subdivision.
    void ParcelKeyChanged(Tgis_Parcela* parcel);

private:
    void EnsureIndex();

    mapmodels::FirstMatchIndex<std::uint64_t> m_index;
    mapmodels::ListFollower m_follower;
};

/** The whole parcels of a parcel group ("Parcely"). */
class Tgis_Parcely : public TAreaCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Parcely)

    std::string GetName() const override { return "Parcely"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
};

/** The single parts of parcels that a parcel group holds ("Parcely_Cast"). */
class Tgis_ParCasti : public TAreaCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParCasti)

    std::string GetName() const override { return "Parcely_Cast"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
};
