#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TParcelModelSelector;
class Tgis_Majitele;
class Tgis_ParcelModel;

namespace mapmodels::dialogs {
struct ParcelFields;
}

/**
 * The form of the parcel dialog: the area panel, the group panel (owner, cadastral area, group, category), the
 * parcel panel (parcel mode only), "Změny jen pro aktuální geometrickou plochu" and the grid of dynamic
 * properties. Its combo choices move the model's current area and group as the operator picks them.
 */
class TKatastrPDialog_Form : public TMevraDialog_Form
{
public:
    TKatastrPDialog_Form();
    const char* FormClassName() const override { return "TKatastrPDialog_Form"; }

    void SetModel(Tgis_ParcelModel* model, Tgis_Majitele* owners);
    Tgis_ParcelModel* Model() const { return m_model.Get(); }
    void SetOnlyPSKManipulate(bool only) { m_onlyMove = only; }
    void SetParcelMode(bool parcels) { m_parcelMode = parcels; }

    QLineEdit* Edit(const char* name) const;
    QComboBox* Combo(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QLabel* Label(const char* name) const;
    QTableWidget* Grid() const { return m_grid; }
    QWidget* GridPanel() const { return m_gridPanel; }
    QWidget* ParcelPanel() const { return m_parcelPanel; }
    QPushButton* AbortButton() const { return m_abort; }

    /// The fields of the form as texts and flags.
    mapmodels::dialogs::ParcelFields Fields() const;
    void ShowFields(const mapmodels::dialogs::ParcelFields& fields);

    // --- Form events ---
    void FillAreas();
    void AreaChosen();
    void GroupChosen();
    void ParcelChosen();
    void OwnerEdited();
    void NumberEdited();
    void BuildingClicked();
    void RecomputeKind();
    void SizeGrid();

private:
    QWidget* BuildAreaPanel();
    QWidget* BuildGroupPanel();
    QWidget* BuildParcelPanel();

    kernel::Ref<Tgis_ParcelModel> m_model;
    kernel::Ref<Tgis_Majitele> m_owners;
    QWidget* m_parcelPanel = nullptr;
    QWidget* m_gridPanel = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_abort = nullptr;
    bool m_onlyMove = false;
    bool m_parcelMode = true;
};

/**
 * Edits one area of the parcel map: a parcel part with its parcel (PAR), or a parcel group. Input is the area's
 * geometry, Output the element (none for a newly drawn area, which OK files into the model). "Zrušit plochu"
 * (result 3) and cancel change nothing but the current path the combos picked.
 */
class TKatastrPDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TKatastrPDialog)
public:
    void CreateForm() override;
    void DoIt() override;

    TElement* GetFrame() const { return m_frame.Get(); }
    void SetFrame(TElement* frame) { m_frame = frame; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetNewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const std::string& text) { m_newObjectText = text; }
    const std::string& GetOldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const std::string& text) { m_oldObjectText = text; }
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    bool GetPAR() const { return m_par; }
    void SetPAR(bool parcels) { m_par = parcels; }
    bool GetOnlyPSKManipulate() const { return m_onlyMove; }
    void SetOnlyPSKManipulate(bool only) { m_onlyMove = only; }
    const std::string& GetDynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const std::string& names) { m_dynamicProps = names; }
    const std::string& GetIniFile() const { return m_iniFile; }
    void SetIniFile(const std::string& file) { m_iniFile = file; }

    TKatastrPDialog_Form* ParcelForm() const;

private:
    TParcelModelSelector* Selector();
    void Prepare(TKatastrPDialog_Form& form, const std::vector<std::string>& names);
    void ShowElement(TKatastrPDialog_Form& form, TElement* output, TElement* input);
    void Write(TKatastrPDialog_Form& form, const std::vector<std::string>& names);

    kernel::Ref<TElement> m_frame;
    std::string m_comment;
    std::string m_newObjectText;
    std::string m_oldObjectText;
    std::int32_t m_color = 0;
    bool m_par = true;
    bool m_onlyMove = false;
    std::string m_dynamicProps;
    std::string m_iniFile;
    kernel::Ref<TParcelModelSelector> m_selector;
};
