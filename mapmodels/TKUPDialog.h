#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Tgis_Katastr;
class Tgis_ParcelModel;

namespace mapmodels::dialogs {
struct AreaFields;
}

/**
 * The form of the cadastral-area dialog: the areas of the edited geometry, the area's number, codes and names,
 * the two sorted choosers of the model's areas by number and by name, the owner and "Změny jen pro aktuální
 * geometrickou plochu".
 */
class TKUPDialog_Form : public TMevraDialog_Form
{
public:
    TKUPDialog_Form();
    const char* FormClassName() const override { return "TKUPDialog_Form"; }

    void SetModel(Tgis_ParcelModel* model) { m_model = model; }
    QLineEdit* Edit(const char* name) const;
    QComboBox* Combo(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QLabel* Label(const char* name) const;

    mapmodels::dialogs::AreaFields Fields() const;
    /// Fills the area's fields and makes it current.
    void ShowArea(Tgis_Katastr& area);
    /// Fills the two choosers, keeping the texts of the number and name fields.
    void FillChoosers();
    void Chosen(QComboBox* chooser);

private:
    kernel::Ref<Tgis_ParcelModel> m_model;
    bool m_choosing = false;
};

/**
 * Edits a cadastral area (Output) or files a newly drawn area (Input, the geometry) into one: OK writes the
 * fields into the area of the number, which takes the geometry; "Zrušit plochu" (result 3) and cancel change
 * nothing.
 */
class TKUPDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TKUPDialog)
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

    TKUPDialog_Form* AreaForm() const;

private:
    kernel::Ref<TElement> m_frame;
    std::string m_comment;
    std::string m_newObjectText;
    std::string m_oldObjectText;
    std::int32_t m_color = 0;
};
