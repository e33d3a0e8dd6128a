#pragma once

#include "kernel/Ref.h"
#include "mapmodels/GroupBalancing.h"
#include "mapmodels/TFindSKPInParcelModel.h"

#include <cstdint>
#include <unordered_set>

class TAreaElement;
class TRectEntityQTree;

/**
 * Shares the recorded area of every parcel group out among the stand-group areas linked to it: each area gets a
 * fixed area (hectares) in proportion to its geometric area, rounded to `aDigit`, so that the group's areas add
 * up to its recorded area (only to the covered share when they cover part of the group). Runs the criteria of the
 * group search first. Groups without linked areas ("CHybí DET"), without geometric area ("Plocha 0") and partly
 * covered ("Část SKP") are listed in "SKP".
 */
class TVyrovnani_SKP_DET : public TFindSKPInParcelModel
{
public:
    QUORDA_ELEMENT_CLASS(TVyrovnani_SKP_DET)
public:
    void TestSkupinaParcel(Tgis_SkupinaParcel* group) override;

    std::int32_t GetaDigit() const { return m_digit; }
    void SetaDigit(std::int32_t digit) { m_digit = digit; }
    bool GetFillVymeraByPlocha() const { return m_fillVymeraByPlocha; }
    void SetFillVymeraByPlocha(bool flag) { m_fillVymeraByPlocha = flag; }

private:
    std::int32_t m_digit = -2;
    bool m_fillVymeraByPlocha = false;
    mapmodels::GroupPieces m_pieces;
};

/**
 * The same balancing over the areas of any area layer (`Ares`) whose reference point lies in the group, found
 * through a quad tree over the layer ("ARES QT"). Groups with no area inside go to "CHybí AREs", groups whose
 * fixed areas still miss the recorded area to "Post Error", and the layer's areas no group took to "Neošetřené
 * plochy".
 */
class TVyrovnani_SKP_ARES : public TFindSKPInParcelModel
{
public:
    QUORDA_ELEMENT_CLASS(TVyrovnani_SKP_ARES)
public:
    void DoIt() override;
    void TestSkupinaParcel(Tgis_SkupinaParcel* group) override;

    TElement* GetAres() const { return m_ares.Get(); }
    void SetAres(TElement* layer) { m_ares = layer; }
    std::int32_t GetaDigit() const { return m_digit; }
    void SetaDigit(std::int32_t digit) { m_digit = digit; }
    bool GetFillVymeraByPlocha() const { return m_fillVymeraByPlocha; }
    void SetFillVymeraByPlocha(bool flag) { m_fillVymeraByPlocha = flag; }

private:
    void CollectPieces(Tgis_SkupinaParcel& group);
    void ReportPostError(Tgis_SkupinaParcel& group, double distributed);
    void ListUntaken();

    kernel::Ref<TElement> m_ares;
    std::int32_t m_digit = -2;
    bool m_fillVymeraByPlocha = false;
    kernel::Ref<TRectEntityQTree> m_tree;
    mapmodels::GroupPieces m_pieces;
    /// The pieces some group took during the run.
    std::unordered_set<TAreaElement*> m_solved;
};
