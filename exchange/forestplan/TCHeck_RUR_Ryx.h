#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TCommandLine;
class TElement;
class TEntity;
class TLesniCelek;
class TOwnerEntity;
class TRectEntity;
class Tgis_ForestModel;

/// The `Error` codes of the comparison of the stand map with the descriptive data (scripts compare them with 0).
enum TCHeck_RUR_RyxError : std::int32_t
{
    crr_OK = 0,      ///< the comparison was made
    crr_NotMade = 1, ///< no stand map or layer, no data in the folder, or data that cannot be read: said in a box
};

/**
 * Compares the stand map (`ForestModel`, with the stand-group areas of `DETLayer`) with the descriptive data of the
 * same forest unit (the folder `RURDirectory`, read by a forest unit of its own) before a delivery. Every stand
 * group, non-forest, other-area and other-land record of the descriptive data is looked up in the map and, where
 * asked, its area and area quality compared. `Output` is the entity "Kontrola Ryx RUR" with the lists "Chybí v
 * Grafice" (missing on the map), "Chybí v TAXu" (map areas no descriptive record matched), "Nesoulad vlastností"
 * (differing properties) and, with a user script, "USER" (what the script reported through `NextUserError`).
 * `Consistency` is the share of the compared items found on the map, in percent (100 when nothing was compared);
 * property differences do not lower it. The protocol's header says which side the letters L (the map) and T (the
 * descriptive data) of a difference stand for.
 *
 * A run that builds its result frees the results of earlier runs the tool holds, wherever else they are shown: a
 * caller that shows the result hands the one shown so far to the next run, which replaces it. A run that fails,
 * also by an exception of the descriptive data's load, says why in a box, answers `Error` 1 and leaves no result,
 * no descriptive unit in the world and no progress display open.
 *
 * With `RyxForcePorost` the map is changed: a missing stand is created and the map's stand groups of the
 * sub-compartment are moved under the stand that the descriptive data put them in.
 */
class TCHeck_RUR_Ryx : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCHeck_RUR_Ryx)

    void DoIt() override;
    void Destroy() override;
    std::string NumberToPropertyName(int number) override;

    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    TEntity* GetDETLayer() const;
    void SetDETLayer(TEntity* layer);
    const std::string& GetRURDirectory() const { return m_rurDirectory; }
    void SetRURDirectory(const std::string& folder) { m_rurDirectory = folder; }
    bool GetProtocol() const { return m_protocol; }
    void SetProtocol(bool on) { m_protocol = on; }
    bool Get_Plocha() const { return m_plocha; }
    void Set_Plocha(bool on) { m_plocha = on; }
    bool Get_Vymera() const { return m_vymera; }
    void Set_Vymera(bool on) { m_vymera = on; }
    bool Get_KVAL_P() const { return m_kvalP; }
    void Set_KVAL_P(bool on) { m_kvalP = on; }
    double Get_Tolerance() const { return m_tolerance; }
    void Set_Tolerance(double tolerance) { m_tolerance = tolerance; }
    std::int32_t GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(std::int32_t value) { m_maxValue = value; }
    bool GetUseMaxValue() const { return m_useMaxValue; }
    void SetUseMaxValue(bool on) { m_useMaxValue = on; }
    bool GetRyxNoEtaz() const { return m_ryxNoEtaz; }
    void SetRyxNoEtaz(bool on) { m_ryxNoEtaz = on; }
    bool GetRyxForcePorost() const { return m_ryxForcePorost; }
    void SetRyxForcePorost(bool on) { m_ryxForcePorost = on; }
    const std::string& GetUserScript() const { return m_userScript; }
    void SetUserScript(const std::string& path) { m_userScript = path; }
    TElement* GetUserE() const;
    /// Adds an error of the user script, placed at the map's current stand group; nothing without a user script.
    void SetNextUserError(const std::string& text);
    TElement* GetActualUserError() const;
    TElement* GetActualRURElement() const;
    TElement* GetActualRyxElement() const;
    bool GetActualTAXisPorostniSkupina() const { return m_taxIsGroup; }
    std::int32_t GetConsistency() const { return m_consistency; }

private:
    void Compare(Tgis_ForestModel& model);
    void EndRun();
    void DropPartialResult();
    void FreeEarlierResults(TElement& current);
    void CompareCompartment();
    void CompareStand(TElement& stand, const std::string& odd, const std::string& dil);
    void CompareItem(TElement& item, const std::string& prefix, std::string designation, const std::string& odd,
                     const std::string& dil, const std::string& por);
    void AddDifference(TRectEntity*& pair, const std::string& name, TElement& graphic, const std::string& text);
    void ReportUnmatchedAreas();
    void WriteProtocol();
    TOwnerEntity* AddMissing(const std::string& name);

    kernel::Ref<Tgis_ForestModel> m_forestModel;
    kernel::Ref<TEntity> m_detLayer;
    std::string m_rurDirectory;
    bool m_protocol = false;
    bool m_plocha = true;
    bool m_vymera = false;
    bool m_kvalP = false;
    double m_tolerance = 0.01;
    std::int32_t m_maxValue = 0;
    bool m_useMaxValue = false;
    bool m_ryxNoEtaz = false;
    bool m_ryxForcePorost = false;
    std::string m_userScript;
    kernel::Ref<TElement> m_userE;
    kernel::Ref<TElement> m_actualUserError;
    kernel::Ref<TElement> m_actualRUR;
    kernel::Ref<TElement> m_actualRyx;
    bool m_taxIsGroup = false;
    std::int32_t m_consistency = 0;

    // State of one run.
    TLesniCelek* m_unit = nullptr;
    TCommandLine* m_script = nullptr;
    bool m_scriptLoaded = false;
    TOwnerEntity* m_missingGraphic = nullptr;
    TRectEntity* m_missingTax = nullptr;
    TRectEntity* m_differences = nullptr;
    std::unordered_set<const TElement*> m_matched;
    /// The map's stand groups of the current sub-compartment by name (with RyxForcePorost).
    std::unordered_map<std::string, TElement*> m_subCompartmentGroups;
    int m_compared = 0;
    int m_missing = 0;
};
