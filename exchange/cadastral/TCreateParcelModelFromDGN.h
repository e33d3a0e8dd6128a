#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapdoc/sheets/TMapSK.h"

#include <cstdint>
#include <string>
#include <vector>

class TAreaElement;
class TEntity;
class TOwnerEntity;
class TRectEntity;
class TTransformationTable;
class TTransformation_Kolinearni2D;
class Tgis_ParcelModel;
class TtmpText;

/**
 * Fills the parcel model and its two layers from an exchange file of the cadastral map. `DoIt` is a fixed template
 * of virtual steps: check the parameters, check the file, load it, build the model (prepare boundary lines and
 * texts, build areas from the lines, make parcel parts from areas and texts), finish; a step that leaves `Error` at
 * 1 or more ends the run. This class reads a MicroStation drawing by levels; the VGI and VFK readers derive from it
 * and replace single steps.
 *
 * Results: boundary lines (Dunel line elements) in `LIN_PAR`, parcel parts sharing their area geometry in
 * `ARE_PAR`, and cadastral area > parcel group > parcel > part in the model. A part is shared by its parcel and by
 * `ARE_PAR`.
 *
 * Whole ellipses and circles of the border levels are drawn in `LIN_PAR` but left out of the areas: drawings use
 * them as symbols inside parcels, where they would cut rings out of the parcels' areas. Every parcel number that
 * ends in no area, and every area that gets more than one, is named with its place in the protocol and counted in
 * one warning.
 *
 * A drawing in the sheet coordinates of a historical cadastral layout is moved into the model by a projective
 * transformation per sheet, fitted on the sheet's four corners. The transformation is all or nothing: every point is
 * computed first, and when one lies in no sheet or its sheet cannot be fitted, nothing is moved, `TrafoFinished`
 * stays false and one protocol line names the point.
 */
class TCreateParcelModelFromDGN : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateParcelModelFromDGN)

    // --- Virtual slots added here, in slot order ---
    virtual void PrepareLines();
    virtual void CreateAreas();
    virtual void CreateParcels();
    virtual void CreateParcel(TtmpText* text, std::int32_t parcis, std::int32_t parpod, TAreaElement* area);
    virtual void CheckParameters();
    virtual void CheckFile();
    virtual void LoadFile();
    virtual void BuildModel();
    virtual void Finish();

    void DoIt() override;
    void Destroy() override;

    /// The level "Level " + `number` of the levels entity; null without levels or such a level.
    TRectEntity* LevelByName(const std::string& number) const;
    /// The sheet transformation of the prepared lines and texts (only when `TrafoRequired`).
    void TransformBySheets();
    /// Fits the transformation of the sheet; true when it can be used. The same sheet as before answers at once.
    bool SheetTransformation(TMap_SK* sheet);

    /// The levels read from the drawing (a child of the tool); null before a load.
    TRectEntity* GetLevels() const { return m_levels.Get(); }
    /// The areas built by the last run (a child of the tool); null before.
    TEntity* GetAreas() const { return m_areas.Get(); }
    /// The texts that name parcels (a child of the tool).
    TOwnerEntity* GetTexts() const { return m_texts.Get(); }

    // --- Published accessors ---
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    TEntity* GetARE_PAR() const { return m_arePar.Get(); }
    void SetARE_PAR(TEntity* layer) { m_arePar = layer; }
    TEntity* GetLIN_PAR() const { return m_linPar.Get(); }
    void SetLIN_PAR(TEntity* layer) { m_linPar = layer; }
    TEntity* GetLIN_PARSLU() const { return m_linParSlu.Get(); }
    void SetLIN_PARSLU(TEntity* layer) { m_linParSlu = layer; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& GetParcelyLevels() const { return m_parcelyLevels; }
    void SetParcelyLevels(const std::string& levels) { m_parcelyLevels = levels; }
    const std::string& GetKatastrLevels() const { return m_katastrLevels; }
    void SetKatastrLevels(const std::string& levels) { m_katastrLevels = levels; }
    const std::string& GetTextParcelyLevel() const { return m_textParcelyLevel; }
    void SetTextParcelyLevel(const std::string& level) { m_textParcelyLevel = level; }
    const std::string& GetTextStavebniLevel() const { return m_textStavebniLevel; }
    void SetTextStavebniLevel(const std::string& level) { m_textStavebniLevel = level; }
    const std::string& GetTextKatastrLevel() const { return m_textKatastrLevel; }
    void SetTextKatastrLevel(const std::string& level) { m_textKatastrLevel = level; }

    /// Kind, colour and symbol of one class of lines.
    struct LineStyle
    {
        std::int32_t group = 0;
        std::int32_t color = 0;
        std::int32_t symbol = 0;
    };
#define QUORDA_LINE_STYLE_ACCESSORS(Name, member)                                                                      \
    std::int32_t GetLin_##Name##Group() const { return member.group; }                                                 \
    void SetLin_##Name##Group(std::int32_t v) { member.group = v; }                                                    \
    std::int32_t GetLin_##Name##Color() const { return member.color; }                                                 \
    void SetLin_##Name##Color(std::int32_t v) { member.color = v; }                                                    \
    std::int32_t GetLin_##Name##Symbol() const { return member.symbol; }                                               \
    void SetLin_##Name##Symbol(std::int32_t v) { member.symbol = v; }
    QUORDA_LINE_STYLE_ACCESSORS(Parcela, m_parcela)
    QUORDA_LINE_STYLE_ACCESSORS(Katastr, m_katastr)
    QUORDA_LINE_STYLE_ACCESSORS(Budova, m_budova)
    QUORDA_LINE_STYLE_ACCESSORS(DPM, m_dpm)
#undef QUORDA_LINE_STYLE_ACCESSORS

    std::int32_t GetAre_ParcelaColor() const { return m_areParcelaColor; }
    void SetAre_ParcelaColor(std::int32_t color) { m_areParcelaColor = color; }
    std::int32_t GetKU_KOD() const { return m_kuKod; }
    void SetKU_KOD(std::int32_t kod) { m_kuKod = kod; }
    std::int32_t GetCoordinateSystem() const { return m_coordinateSystem; }
    void SetCoordinateSystem(std::int32_t system) { m_coordinateSystem = system; }
    TMaps_SK* GetGusterberg() const { return m_gusterberg.Get(); }
    void SetGusterberg(TMaps_SK* layout) { m_gusterberg = layout; }
    TMaps_SK* GetStepan() const { return m_stepan.Get(); }
    void SetStepan(TMaps_SK* layout) { m_stepan = layout; }
    bool GetTrafoRequired() const { return m_trafoRequired; }
    void SetTrafoRequired(bool flag) { m_trafoRequired = flag; }
    bool GetTrafoFinished() const { return m_trafoFinished; }
    void SetTrafoFinished(bool flag) { m_trafoFinished = flag; }
    const std::string& GetUserDialog() const { return m_userDialog; }
    void SetUserDialog(const std::string& script) { m_userDialog = script; }
    bool GetTest() const { return m_test; }
    void SetTest(bool flag) { m_test = flag; }
    std::int32_t GetTXErr() const { return m_txErr; }
    void SetTXErr(std::int32_t count) { m_txErr = count; }
    bool GetWithOutDialog() const { return m_withOutDialog; }
    void SetWithOutDialog(bool flag) { m_withOutDialog = flag; }

protected:
    const LineStyle& ParcelaStyle() const { return m_parcela; }
    const LineStyle& KatastrStyle() const { return m_katastr; }
    const LineStyle& BudovaStyle() const { return m_budova; }
    const LineStyle& DPMStyle() const { return m_dpm; }
    /// A new empty text list (named `name`) in place of the old one.
    TOwnerEntity& ResetTexts(const std::string& name);
    /// The levels entity in place of the old one (the tool holds it as a child); null drops it.
    void ReplaceLevels(TRectEntity* levels);
    /// Runs the user's script (message 112 to the main tool) and lets it run.
    void RunUserDialog();
    /// Recomputes the extent of the layer when it is a rectangle entity.
    static void UpdateLayer(TEntity* layer);

private:
    /// The lines of the comma-separated levels into `LIN_PAR` with the style; the running maximum of their MaxY.
    void TakeLevelLines(const std::string& levels, const LineStyle& style, double& maxY);
    /// The texts of one level into the text list, "-" put before each with `building`.
    void TakeLevelTexts(const std::string& level, bool building);
    /// The sheet of the layout that holds the point, fitted; null (with the reason in `failure`) when none.
    TMap_SK* FittedSheetFor(TMaps_SK& layout, double x, double y, std::string& failure);

    LineStyle m_parcela;
    LineStyle m_katastr;
    LineStyle m_budova;
    LineStyle m_dpm;
    kernel::Ref<TEntity> m_arePar;
    kernel::Ref<TEntity> m_linPar;
    kernel::Ref<TEntity> m_linParSlu;
    std::string m_fileName;
    std::string m_parcelyLevels;
    std::string m_katastrLevels;
    std::string m_textParcelyLevel;
    std::string m_textStavebniLevel;
    std::string m_textKatastrLevel;
    std::int32_t m_areParcelaColor = 0;
    std::int32_t m_kuKod = 0;
    std::int32_t m_coordinateSystem = 0;
    kernel::Ref<TMaps_SK> m_gusterberg;
    kernel::Ref<TMaps_SK> m_stepan;
    bool m_trafoRequired = false;
    bool m_trafoFinished = false;
    std::string m_userDialog;
    bool m_test = false;
    std::int32_t m_txErr = 0;
    bool m_withOutDialog = false;

    kernel::Ref<TRectEntity> m_levels;
    /// The lines the drawing made of whole ellipses and circles: drawn with the borders, never made into areas.
    std::vector<kernel::Ref<TElement>> m_ellipseLines;
    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TOwnerEntity> m_texts;
    kernel::Ref<TTransformationTable> m_trafoTable;
    kernel::Ref<TTransformation_Kolinearni2D> m_trafo;
    kernel::Ref<TMap_SK> m_lastSheet;
};
