#pragma once

#include "dunel/TDunelElement.h"
#include "kernel/Ref.h"
#include "kernel/TIntegerListElement.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/Tgis_Taxator.h"
#include "shell/TMevraDialog.h"
#include "shell/TMevraGraphicFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QScrollArea;
class QTableWidget;
class QWidget;
class TDunelAreaElement;
class TForestModelSelector;
class TIntegerListElement;
class TLHCPDialog;
class TMevraGraphicFrame;
class TParcelModelSelector;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_SkupinaParcel;
class Tgis_Taxator_Collection;

/**
 * The form of the stand attribute dialog: the forest path (LHC, district, compartment, sub-compartment, stand),
 * the cadastre found under the area, categories and surveyor, then in stand-group mode the group with its age
 * class, hatch and colour (shown on a small map of the preview area), the area panel, the grid of free
 * properties and "Změny jen pro aktuální geometrickou plochu". The level fields walk the forest model's current
 * path as the user types or chooses; Enter follows the cursor-movement list when one is chosen.
 */
class TLHCPDIalog_Form : public TMevraDialog_Form
{
public:
    explicit TLHCPDIalog_Form(TLHCPDialog& dialog);
    const char* FormClassName() const override { return "TLHCPDIalog_Form"; }

    QComboBox* Combo(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QLabel* Label(const char* name) const;
    QSpinBox* Spin(const char* name) const;
    QTableWidget* Grid() const { return m_grid; }
    QWidget* Named(const char* name) const;

    void SetModel(Tgis_ForestModel* model, Tgis_Taxator_Collection* taxators, bool isNew);
    Tgis_ForestModel* Model() const { return m_model.Get(); }
    std::int32_t GetIferColor() const { return m_iferColor; }
    void SetIferColor(std::int32_t color) { m_iferColor = color; }

    /// What the form shows on opening (the level lists and the path), at the size its fields need; called before
    /// the modal loop.
    void PrepareShow();
    /// The control Enter moved the focus to; empty when Enter did nothing extra.
    std::string MoveFocusOnEnter(QWidget* from);

    // --- Form events ---
    void LevelChanged(int level);
    void SkupinaChanged();
    void VSChanged();
    void NewKATClicked();
    void KATSChanged();
    void KATDropDown();
    void KATClicked();
    void PKChanged();
    void UserClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildPorostPanel();
    QWidget* BuildSkupinaPanel();
    QWidget* BuildAreaPanel();
    /// The list of the level below `level` from the model's current unit at `level`.
    void RefillBelow(int level);
    void FocusFirst();
    void FillLevels();
    /// The window grows to the size its fields need; cut smaller later (beside a stand on a small screen), they
    /// scroll.
    void FitWindowToFields();

    TLHCPDialog& m_dialog;
    kernel::Ref<Tgis_ForestModel> m_model;
    kernel::Ref<Tgis_Taxator_Collection> m_taxators;
    QTableWidget* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_fields = nullptr;
    bool m_isNew = true;
    bool m_inCategories = false;
    bool m_fillingOnly = false;
    std::int32_t m_iferColor = 0;
};

/**
 * The attribute dialog of one area of the forest map: it places the area in the forest tree down to the stand
 * (stand mode) or the stand group (stand-group mode, `DET`), with categories, cadastre, surveyor and, for groups,
 * age class, hatch and colour. The area editors run it as their Dialog: Input is the area's geometry, Output the
 * map element that holds it (none for a new area); Result 1 writes the model and leaves the element in Output, 3
 * asks the editor to delete the area, anything else writes nothing.
 */
class TLHCPDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TLHCPDialog)

    void CreateForm() override;
    void DoIt() override;

    TLHCPDIalog_Form* StandForm() const;
    TMevraGraphicFrame* GetGFrame() const { return m_gFrame.Get(); }
    /// The folder "START\PKDET.ini" resolves against; the program's root when empty.
    void SetIniBase(const std::string& base) { m_iniBase = base; }
    /// The cursor-movement file as found on disk (case-insensitive); empty when there is none.
    std::string IniFile() const;
    /// Posts the script that sets the user colouring up ("..." of the form).
    void RunSetupScript();

    // --- Published accessors ---
    TElement* GetFrame() const { return m_frame.Get(); }
    void SetFrame(TElement* frame) { m_frame = frame; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& text) { m_comment = text; }
    const std::string& GetNewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const std::string& text) { m_newObjectText = text; }
    const std::string& GetOldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const std::string& text) { m_oldObjectText = text; }
    bool GetDET() const { return m_det; }
    void SetDET(bool det) { m_det = det; }
    std::int32_t GetMezBezlesi() const { return m_mezBezlesi; }
    void SetMezBezlesi(std::int32_t value) { m_mezBezlesi = value; }
    std::string GetColorList() const;
    void SetColorList(const std::string& text);
    std::string GetIfer_ColorList() const;
    void SetIfer_ColorList(const std::string& text);
    std::string GetIfer_SrafaList() const;
    void SetIfer_SrafaList(const std::string& text);
    const std::string& GetIfer_PorostList() const { return m_iferPorostList; }
    void SetIfer_PorostList(const std::string& text) { m_iferPorostList = text; }
    std::int32_t GetColor() const;
    std::int32_t GetZAKColor() const { return m_zakColor; }
    void SetZAKColor(std::int32_t color) { m_zakColor = color; }
    void SetShowColor(bool show);
    const std::string& GetDynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const std::string& names) { m_dynamicProps = names; }
    const std::string& GettxLHC() const { return m_tx[0]; }
    void SettxLHC(const std::string& text) { m_tx[0] = text; }
    const std::string& GettxLS() const { return m_tx[1]; }
    void SettxLS(const std::string& text) { m_tx[1] = text; }
    const std::string& GettxOddeleni() const { return m_tx[2]; }
    void SettxOddeleni(const std::string& text) { m_tx[2] = text; }
    const std::string& GettxDilec() const { return m_tx[3]; }
    void SettxDilec(const std::string& text) { m_tx[3] = text; }
    const std::string& GettxPorost() const { return m_tx[4]; }
    void SettxPorost(const std::string& text) { m_tx[4] = text; }
    const std::string& GettxTaxator() const { return m_tx[5]; }
    void SettxTaxator(const std::string& text) { m_tx[5] = text; }
    const std::string& GettxRurPro() const { return m_tx[6]; }
    void SettxRurPro(const std::string& text) { m_tx[6] = text; }
    bool GetIfer() const { return m_ifer; }
    void SetIfer(bool ifer);
    bool GetUser() const { return m_user; }
    void SetUser(bool user) { m_user = user; }
    void SetIferChange(bool change);
    void SetUserChange(bool change);
    const std::string& GetKATSList() const { return m_katsList; }
    void SetKATSList(const std::string& list) { m_katsList = list; }
    const std::string& GetCursorMoving() const { return m_cursorMoving; }
    void SetCursorMoving(const std::string& text) { m_cursorMoving = text; }
    const std::string& GetCursorMovingName() const { return m_cursorMovingName; }
    void SetCursorMovingName(const std::string& name);
    const std::string& GetUserScript() const { return m_userScript; }
    void SetUserScript(const std::string& script) { m_userScript = script; }
    void SetUserText(const std::string& text);
    TDunelAreaElement* GetARE() const { return m_are.Get(); }
    void SetARE(TDunelAreaElement* area) { m_are = area; }
    std::int32_t GetEdBarva() const { return 0; }
    void SetEdBarva(std::int32_t color);
    std::int32_t GetEdSrafa() const;
    void SetEdSrafa(std::int32_t hatch);
    std::int32_t GetEdVs() const;
    void SetEdVs(std::int32_t ageClass);
    std::string GetPorost() const;
    std::string GetSkupina() const;
    /// What the descriptive data of the forest unit record for the element: its area in hectares, shown as the
    /// Výměra when its area has no recorded one, and its parcel group, shown when the parcel model has none under
    /// it. The stand map built from lines and points records neither. Zero and empty: none.
    double GetPopisVymera() const { return m_popisVymera; }
    void SetPopisVymera(double area) { m_popisVymera = area; }
    const std::string& GetPopisSKP() const { return m_popisSkp; }
    void SetPopisSKP(const std::string& group) { m_popisSkp = group; }

private:
    TForestModelSelector* ForestSelector();
    TParcelModelSelector* ParcelSelector();
    TIntegerListElement* List(const char* name) const;
    TIntegerListElement* EnsureList(const char* name);
    void Prepare(TLHCPDIalog_Form& form, const std::vector<std::string>& names);
    void ShowCadastre(TLHCPDIalog_Form& form);
    void ShowElement(TLHCPDIalog_Form& form, const std::vector<std::string>& names);
    /// Writes the model on OK; false, with the offending field focused, when a number field holds no number.
    bool Write(TLHCPDIalog_Form& form, const std::vector<std::string>& names);
    Tgis_ForestUnit* WriteGroup(TLHCPDIalog_Form& form, bool pathComplete);
    Tgis_ForestUnit* WriteStand(TLHCPDIalog_Form& form, bool pathComplete);
    void AssignTaxator(Tgis_ForestUnit& unit);
    void RunScript(const std::string& path);
    void Redraw();

    kernel::Ref<TElement> m_frame;
    std::string m_comment;
    std::string m_newObjectText;
    std::string m_oldObjectText;
    bool m_det = false;
    std::int32_t m_mezBezlesi = 0;
    std::string m_iferPorostList;
    std::int32_t m_zakColor = 0;
    std::string m_dynamicProps;
    std::string m_tx[7];
    bool m_ifer = false;
    bool m_user = false;
    std::string m_katsList;
    std::string m_cursorMoving;
    std::string m_cursorMovingName;
    std::string m_userScript;
    std::string m_iniBase;
    kernel::Ref<TDunelAreaElement> m_are;
    kernel::Ref<TMevraGraphicFrame> m_gFrame;
    kernel::Ref<TForestModelSelector> m_forestSelector;
    kernel::Ref<TParcelModelSelector> m_parcelSelector;
    kernel::Ref<Tgis_SkupinaParcel> m_foundParcelGroup;
    double m_popisVymera = 0;
    /// The text the area field showed when the element was shown, so OK stores only what the user typed.
    std::string m_shownFixedArea;
    /// The colour and age class of the stand group the dialog opened on (-1: none), as the map draws it: the
    /// group keeps its own colour unless the user gives it another age class.
    std::int32_t m_shownColor = 0;
    int m_shownVs = -1;
    std::string m_popisSkp;
};
