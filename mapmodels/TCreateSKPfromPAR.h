#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TFindRectEntityInQTreeByXY;
class TPolyLineAreaElement;
class TRectEntityQTree;
class Tgis_Katastr;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/**
 * Rebuilds the parcel groups of a parcel model from its parts. Every part that counts (`ParZar`) goes to the group
 * of its cadastral area keyed by the reference area it lies in (`FrameAreas`), the chosen part attributes and its
 * owner; parts that do not count go to group 0 ("NPZ"). The groups are numbered, coloured and listed in `ARE_SKP`;
 * with a parcel line layer (`LIN_PAR`) each group then gets the areas walked out of the lines between groups, an
 * island beyond the first becoming a group of its own ("+") unless `SimpleKatparMode` is set.
 *
 * The key's pieces are joined with "|", so that pieces of different lengths never run together into one key. All
 * checks that can stop a run come before anything is changed; a part whose `NumberByProperty` holds text that is no
 * whole number stops it with a box and `Error` kNumberNotRead.
 */
class TCreateSKPfromPAR : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateSKPfromPAR)
public:
    /// A part's `NumberByProperty` holds no whole number.
    static constexpr std::int32_t kNumberNotRead = 5;

    void DoIt() override;

    TElement* GetARE_PAR() const { return m_arePar.Get(); }
    void SetARE_PAR(TElement* layer) { m_arePar = layer; }
    TElement* GetLIN_PAR() const { return m_linPar.Get(); }
    void SetLIN_PAR(TElement* layer) { m_linPar = layer; }
    TElement* GetARE_SKP() const { return m_areSkp.Get(); }
    void SetARE_SKP(TElement* layer) { m_areSkp = layer; }
    TElement* GetLIN_SKP() const { return m_linSkp.Get(); }
    void SetLIN_SKP(TElement* layer) { m_linSkp = layer; }
    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    TElement* GetFrameAreas() const { return m_frameAreas.Get(); }
    void SetFrameAreas(TElement* areas) { m_frameAreas = areas; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetSKPColor() const { return m_skpColor; }
    void SetSKPColor(std::int32_t colour) { m_skpColor = colour; }
    bool GetSimpleKatparMode() const { return m_simpleKatparMode; }
    void SetSimpleKatparMode(bool flag) { m_simpleKatparMode = flag; }
    bool GetResetParZar() const { return m_resetParZar; }
    void SetResetParZar(bool flag) { m_resetParZar = flag; }
    bool GetSolveParZar() const { return m_solveParZar; }
    void SetSolveParZar(bool flag) { m_solveParZar = flag; }
    bool GetParzarByKATPAR_KOD13() const { return m_parzarByKatparKod13; }
    void SetParzarByKATPAR_KOD13(bool flag) { m_parzarByKatparKod13 = flag; }
    bool GetUseKATPAR_KOD() const { return m_useKatparKod; }
    void SetUseKATPAR_KOD(bool flag) { m_useKatparKod = flag; }
    bool GetUseSuperID() const { return m_useSuperId; }
    void SetUseSuperID(bool flag) { m_useSuperId = flag; }
    bool GetUsePUPFL() const { return m_usePupfl; }
    void SetUsePUPFL(bool flag) { m_usePupfl = flag; }
    bool GetUsePUPFLc() const { return m_usePupflC; }
    void SetUsePUPFLc(bool flag) { m_usePupflC = flag; }
    const std::string& GetByPropertyList() const { return m_byPropertyList; }
    void SetByPropertyList(const std::string& list) { m_byPropertyList = list; }
    const std::string& GetNumberByProperty() const { return m_numberByProperty; }
    void SetNumberByProperty(const std::string& name) { m_numberByProperty = name; }

    /// The grouping key of a counting part; `reference` is its reference piece ("l…" or "nl").
    std::string GroupingKey(Tgis_ParcelaCast& part, const std::string& reference) const;

private:
    bool CheckParameters(TEntity*& arePar, TEntity*& areSkp, TEntity*& linSkp);
    bool CheckParts(TEntity& arePar);
    void PrepareReferenceAreas();
    void BuildGroups(Tgis_ParcelModel& model, TEntity& areSkp, TEntity& linSkp);
    void FileParts(Tgis_ParcelModel& model, Tgis_Katastr& area, TFindRectEntityInQTreeByXY* search);
    void NumberAndList(Tgis_Katastr& area, TEntity& areSkp);
    std::string ReferencePiece(const Tgis_ParcelaCast& part, TFindRectEntityInQTreeByXY* search) const;
    void SolveParZar(Tgis_ParcelModel& model, TEntity& arePar);
    void BuildGeometry(Tgis_ParcelModel& model, TEntity& linPar, TEntity& areSkp, TEntity& linSkp);
    void SplitOffIsland(Tgis_SkupinaParcel& group, TPolyLineAreaElement& island, TEntity& areSkp);

    kernel::Ref<TElement> m_arePar;
    kernel::Ref<TElement> m_linPar;
    kernel::Ref<TElement> m_areSkp;
    kernel::Ref<TElement> m_linSkp;
    kernel::Ref<Tgis_ParcelModel> m_model;
    kernel::Ref<TElement> m_frameAreas;
    std::string m_comment;
    std::int32_t m_skpColor = 0;
    bool m_simpleKatparMode = false;
    bool m_resetParZar = false;
    bool m_solveParZar = false;
    bool m_parzarByKatparKod13 = false;
    bool m_useKatparKod = false;
    bool m_useSuperId = false;
    bool m_usePupfl = false;
    bool m_usePupflC = false;
    std::string m_byPropertyList;
    std::string m_numberByProperty;
    std::vector<std::string> m_keyProperties;
    kernel::Ref<TRectEntityQTree> m_referenceTree;
};
