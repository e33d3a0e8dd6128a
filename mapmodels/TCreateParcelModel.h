#pragma once

#include "kernel/Ref.h"
#include "mapmodels/TCreateModelFromLayer.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <cstdint>
#include <string>

/**
 * Builds the parcel model from a project's cadastral layers (read as TCreateModelFromLayer reads them): areas of
 * `KatastrGroup` (tested first), `ParcelaGroup` and `SkupinaParcelGroup` become cadastral areas, parcel parts
 * (each a new part of the parcel its numbers name) and parcel groups, and the unit shares the area's geometry.
 * Parts get their record kind, their group and their owner; with a transfer model, parcels sum the recorded areas
 * of their parts (a part that repeats the parcel's whole area adds nothing). The line layer is moved on the way,
 * optionally as new Dunel line elements sharing the geometries.
 *
 * The cadastral area number is read with `KatastrPropertyName`; when the first element of a run reads no number
 * there, the two cadastral property names are exchanged for good. The numbers (cadastral area, parcel group,
 * parcel number and subdivision, the record kind as a number) are whole numbers, a blank reading 0: an area with
 * any other text there builds nothing and counts as a refused value of the run (its box, `Error` kValuesRefused),
 * instead of becoming parcel 0 or the parcel of the digits alone.
 */
class TCreateParcelModel : public TCreateModelFromLayer
{
public:
    QUORDA_ELEMENT_CLASS(TCreateParcelModel)
public:
    void TransferData() override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    TElement* GetMajitele() const { return m_majitele.Get(); }
    void SetMajitele(TElement* owners) { m_majitele = owners; }
    std::int32_t GetKatastrGroup() const { return m_katastrGroup; }
    void SetKatastrGroup(std::int32_t group) { m_katastrGroup = group; }
    std::int32_t GetSkupinaParcelGroup() const { return m_skupinaParcelGroup; }
    void SetSkupinaParcelGroup(std::int32_t group) { m_skupinaParcelGroup = group; }
    std::int32_t GetParcelaGroup() const { return m_parcelaGroup; }
    void SetParcelaGroup(std::int32_t group) { m_parcelaGroup = group; }
    const std::string& GetKatastrPropertyName() const { return m_katastrName; }
    void SetKatastrPropertyName(const std::string& name) { m_katastrName = name; }
    const std::string& GetKatastrPropertyName1() const { return m_katastrName1; }
    void SetKatastrPropertyName1(const std::string& name) { m_katastrName1 = name; }
    const std::string& GetKatastrNazevPropertyName() const { return m_katastrNazevName; }
    void SetKatastrNazevPropertyName(const std::string& name) { m_katastrNazevName = name; }
    const std::string& GetSkupinaParcelPropertyName() const { return m_skupinaParcelName; }
    void SetSkupinaParcelPropertyName(const std::string& name) { m_skupinaParcelName = name; }
    const std::string& GetParcisPropertyName() const { return m_parcisName; }
    void SetParcisPropertyName(const std::string& name) { m_parcisName = name; }
    const std::string& GetParpodPropertyName() const { return m_parpodName; }
    void SetParpodPropertyName(const std::string& name) { m_parpodName = name; }
    const std::string& GetKATUZE_KOD_PUVPropertyName() const { return m_katuzeName; }
    void SetKATUZE_KOD_PUVPropertyName(const std::string& name) { m_katuzeName = name; }
    const std::string& GetPARSKUKNPropertyName() const { return m_parskuknName; }
    void SetPARSKUKNPropertyName(const std::string& name) { m_parskuknName = name; }
    bool GetPARSKUKNasText() const { return m_parskuknAsText; }
    /// True fills an empty PKText with "PK" and an empty GPText with "GP".
    void SetPARSKUKNasText(bool value);
    const std::string& GetPKText() const { return m_pkText; }
    void SetPKText(const std::string& text) { m_pkText = text; }
    const std::string& GetGPText() const { return m_gpText; }
    void SetGPText(const std::string& text) { m_gpText = text; }
    const std::string& GetVlastnikPropertyName() const { return m_vlastnikName; }
    void SetVlastnikPropertyName(const std::string& name) { m_vlastnikName = name; }
    bool GetParcisPodInOne() const { return m_parcisPodInOne; }
    void SetParcisPodInOne(bool value) { m_parcisPodInOne = value; }
    std::int32_t GetStavebniParcelaValue() const { return m_stavebniParcelaValue; }
    void SetStavebniParcelaValue(std::int32_t value) { m_stavebniParcelaValue = value; }
    bool GetChangeLinesToDunel() const { return m_changeLinesToDunel; }
    void SetChangeLinesToDunel(bool value) { m_changeLinesToDunel = value; }
    std::int32_t GetKatastrID() const { return m_katastrID; }
    void SetKatastrID(std::int32_t id) { m_katastrID = id; }
    bool GetSKPByComment() const { return m_skpByComment; }
    void SetSKPByComment(bool value) { m_skpByComment = value; }
    bool GetFindLinesInAreas() const { return m_findLinesInAreas; }
    void SetFindLinesInAreas(bool value) { m_findLinesInAreas = value; }
    std::int32_t GetLineGroup() const { return m_lineGroup; }
    void SetLineGroup(std::int32_t value) { m_lineGroup = value; }
    std::int32_t GetLineColor() const { return m_lineColor; }
    void SetLineColor(std::int32_t value) { m_lineColor = value; }
    std::int32_t GetLineSymbol() const { return m_lineSymbol; }
    void SetLineSymbol(std::int32_t value) { m_lineSymbol = value; }
    bool GetDontSumVym() const { return m_dontSumVym; }
    void SetDontSumVym(bool value) { m_dontSumVym = value; }

private:
    /// The line pass; false when the "LIN" layer is missing.
    bool TransferLines();
    /// The cadastral area number of the element (exchanging the two names at the run's first reading of none);
    /// false for a number refused.
    bool KatastrNumber(TElement& element, std::int32_t& number);
    /// A number of the element's property `name`, refused as ReadWholeNumber refuses, naming the element's numbers.
    bool ReadNumber(TElement& element, const std::string& name, std::int32_t& value);
    /// The parcel part of the element in the current parcel group; null when no parcel could be made.
    TElement* ParcelPart(TElement& element, TElement*& parcel);
    /// One area of the "ARE" layer into the model.
    void TransferArea(TElement& child, Tgis_ParcelModel& tree);
    /// A line transfer item from `source` into `target`.
    void ApplyLineItem(TElement& source, TElement& target, const std::string& name, const std::string& value);

    kernel::Ref<TElement> m_majitele;
    std::int32_t m_katastrGroup = 0;
    std::int32_t m_skupinaParcelGroup = 0;
    std::int32_t m_parcelaGroup = 0;
    std::string m_katastrName;
    std::string m_katastrName1;
    std::string m_katastrNazevName;
    std::string m_skupinaParcelName;
    std::string m_parcisName;
    std::string m_parpodName;
    std::string m_katuzeName;
    std::string m_parskuknName;
    bool m_parskuknAsText = false;
    std::string m_pkText;
    std::string m_gpText;
    std::string m_vlastnikName;
    bool m_parcisPodInOne = false;
    std::int32_t m_stavebniParcelaValue = 0;
    bool m_changeLinesToDunel = false;
    std::int32_t m_katastrID = 0;
    bool m_skpByComment = false;
    bool m_findLinesInAreas = false;
    std::int32_t m_lineGroup = 0;
    std::int32_t m_lineColor = 0;
    std::int32_t m_lineSymbol = 0;
    bool m_dontSumVym = false;
    /// Whether this run has read a cadastral area number yet (the name exchange happens at the first reading).
    bool m_katastrRead = false;
};

namespace mapmodels {

/// Parcel number and subdivision from one text "number/subdivision": the head without outer blanks (a first
/// character that is no digit read as a minus sign) and the leading digits after the first "/" (a mark may follow
/// them). A head that is then no integer, or a subdivision that is not blank but starts with no digit, makes the
/// number not `whole` (and that part 0).
struct ParcelNumber
{
    std::int32_t parcis = 0;
    std::int32_t parpod = 0;
    bool whole = true;
};
ParcelNumber SplitParcelNumber(const std::string& text);

} // namespace mapmodels
