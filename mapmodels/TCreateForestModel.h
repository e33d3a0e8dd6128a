#pragma once

#include "kernel/Ref.h"
#include "mapmodels/TCreateModelFromLayer.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <cstdint>
#include <string>

class TElement;
class TGeometryElement;
class TGeometry;
class Tgis_ForestModel;
class Tgis_ForestUnit;

/**
 * Builds the forest model from a project's layers (read as TCreateModelFromLayer reads them): every area of the
 * stand group (`SkupinaGroup`, tested first) or stand (`PorostGroup`) kind becomes that unit of the tree
 * LHC > district > compartment > sub-compartment > stand > stand group, found or created on the way from the keys
 * the area carries, and the unit shares the area's geometry. With `CreateByLinesAndPoints` the areas are built
 * from `LinesLayer` instead and each takes its keys from the first label point (of the "PNT" layer) inside it.
 *
 * Keys: LS below 1 reads 1, an empty stand reads "a", a sub-compartment that is empty or does not begin with an
 * ASCII letter reads the stand in upper case; in the lines-and-points mode the stand is then put in lower case.
 *
 * The unit transfer model (`TransferModel`): "DYNAMIC"=X copies property X into the unit (into its dynamic set
 * when it has no such published property); N="FIXEDAREA" and N="FIXEDAREAINDEX" write property N into the shared
 * area geometry; N="KATPAR_KOD" only remembers it for the parcel group; N=Y copies property N into the unit's Y.
 * An item that would write an element link is skipped, as in the layer transfer. With `ParcelModel` and both
 * parcel key names set, each unit is linked to its parcel group; a parcel model that was empty at the start is
 * filled on the way (areas mode only) with the groups' recorded areas, kinds, codes and geometries.
 *
 * In the lines-and-points mode a point with no built area under it, and a second point in an area already named,
 * build nothing; each gives one protocol line with its keys and position, and the run ends with one line counting
 * the built areas that no point named, so a stand map cannot lose stands unseen. Without lines (a box says so), or
 * when the areas could not be built from them (the failing step's box says why), no point finds an area and the
 * run answers Error kNoLines or kAreasNotBuilt instead of an empty model taken for a built one.
 *
 * The unit keys (LHC, LS, compartment, and the parcel keys) are whole numbers, a blank reading 0: an element whose
 * key is any other text builds no unit and counts as a refused value of the run (its box, `Error` kValuesRefused).
 */
class TCreateForestModel : public TCreateModelFromLayer
{
public:
    QUORDA_ELEMENT_CLASS(TCreateForestModel)
public:
    /// The lines-and-points mode had no lines to build areas from.
    static constexpr std::int32_t kNoLines = 3;
    /// The lines-and-points mode could not build areas from its lines.
    static constexpr std::int32_t kAreasNotBuilt = 4;

    void TransferData() override;
    /// The lines-and-points mode.
    virtual void TransferByLinesAndPoints();

    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    Tgis_ParcelModel* GetParcelModel() const { return m_parcelModel.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_parcelModel = model; }
    std::int32_t GetPorostGroup() const { return m_porostGroup; }
    void SetPorostGroup(std::int32_t group) { m_porostGroup = group; }
    std::int32_t GetSkupinaGroup() const { return m_skupinaGroup; }
    void SetSkupinaGroup(std::int32_t group) { m_skupinaGroup = group; }
    const std::string& GetLHCPropertyName() const { return m_lhcName; }
    void SetLHCPropertyName(const std::string& name) { m_lhcName = name; }
    const std::string& GetLSPropertyName() const { return m_lsName; }
    void SetLSPropertyName(const std::string& name) { m_lsName = name; }
    const std::string& GetOddeleniPropertyName() const { return m_oddeleniName; }
    void SetOddeleniPropertyName(const std::string& name) { m_oddeleniName = name; }
    const std::string& GetDilecPropertyName() const { return m_dilecName; }
    void SetDilecPropertyName(const std::string& name) { m_dilecName = name; }
    const std::string& GetPorostPropertyName() const { return m_porostName; }
    void SetPorostPropertyName(const std::string& name) { m_porostName = name; }
    const std::string& GetSkupinaPropertyName() const { return m_skupinaName; }
    void SetSkupinaPropertyName(const std::string& name) { m_skupinaName = name; }
    const std::string& GetKatastrPropertyName() const { return m_katastrName; }
    void SetKatastrPropertyName(const std::string& name) { m_katastrName = name; }
    const std::string& GetSkupinaParcelPropertyName() const { return m_skupinaParcelName; }
    void SetSkupinaParcelPropertyName(const std::string& name) { m_skupinaParcelName = name; }
    bool GetUseAttributes() const { return m_useAttributes; }
    void SetUseAttributes(bool value) { m_useAttributes = value; }
    bool GetCreateByLinesAndPoints() const { return m_createByLinesAndPoints; }
    void SetCreateByLinesAndPoints(bool value) { m_createByLinesAndPoints = value; }
    bool GetSKPByComment() const { return m_skpByComment; }
    void SetSKPByComment(bool value) { m_skpByComment = value; }

protected:
    /// The texts a transfer remembers for the unit's parcel group; "0" until an item names them.
    struct ParcelTexts
    {
        std::string fixedArea = "0";
        std::string fixedAreaIndex = "0";
        std::string katparKod = "0";
    };

    /// The unit for the source's keys (found or created, the model's cursors moved to it); null when the group is
    /// neither kind. `lowerStand` puts the stand in lower case.
    Tgis_ForestUnit* UnitFor(TElement& source, std::int32_t group, bool lowerStand);
    /// Grows the extents of the unit's ancestors (the current cursors) and of the model by the unit's.
    void GrowExtents(Tgis_ForestUnit& unit);
    /// Applies the unit transfer model: source's values into the unit or into the shared area geometry.
    void ApplyUnitTransfer(TElement& source, Tgis_ForestUnit& unit, TGeometry* area, ParcelTexts& texts);
    /// Adds the unit to `AreasLayer` once.
    void AddToAreasLayer(Tgis_ForestUnit& unit);
    /// Links the unit to its parcel group; with `fill` the group takes the texts and the geometry.
    void LinkParcelGroup(TElement& source, Tgis_ForestUnit& unit, TGeometry* geometry, const ParcelTexts& texts,
                         bool fill);
    /// The keys of the source as one text, for the protocol.
    std::string KeysText(TElement& source);
    /**
     * A key of a unit read from the source's attribute: a whole number, a blank 0. Any other text (a word, "12a")
     * names no unit: false, and the value is counted among the run's refused values, so the run ends with its box
     * and an error instead of filing the element under unit 0 or under the digits alone.
     */
    bool ReadKey(TElement& source, const std::string& name, std::int32_t& value);

private:
    kernel::Ref<Tgis_ParcelModel> m_parcelModel;
    std::int32_t m_porostGroup = 0;
    std::int32_t m_skupinaGroup = 0;
    std::string m_lhcName;
    std::string m_lsName;
    std::string m_oddeleniName;
    std::string m_dilecName;
    std::string m_porostName;
    std::string m_skupinaName;
    std::string m_katastrName;
    std::string m_skupinaParcelName;
    bool m_useAttributes = false;
    bool m_createByLinesAndPoints = false;
    bool m_skpByComment = false;
    /// The work objects of the last lines-and-points run: the solved areas, the built areas and their tree.
    kernel::Ref<TElement> m_solved;
    kernel::Ref<TElement> m_builtAreas;
    kernel::Ref<TElement> m_areaTree;
};

/**
 * Fills only the upper levels of the forest model from areas drawn for them: areas of `LHCGroup`, `OddeleniGroup`
 * and `DilecGroup` (tested in this order) give their geometry to the LHC, the compartment or the sub-compartment
 * their keys name (LS below 1 reads 1; the sub-compartment is taken as it is written).
 */
class TCreateSimpleHighLevelForestModel : public TCreateForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TCreateSimpleHighLevelForestModel)
public:
    void TransferData() override;

    std::int32_t GetDilecGroup() const { return m_dilecGroup; }
    void SetDilecGroup(std::int32_t group) { m_dilecGroup = group; }
    std::int32_t GetLHCGroup() const { return m_lhcGroup; }
    void SetLHCGroup(std::int32_t group) { m_lhcGroup = group; }
    std::int32_t GetOddeleniGroup() const { return m_oddeleniGroup; }
    void SetOddeleniGroup(std::int32_t group) { m_oddeleniGroup = group; }

private:
    std::int32_t m_dilecGroup = 0;
    std::int32_t m_lhcGroup = 0;
    std::int32_t m_oddeleniGroup = 0;
};
