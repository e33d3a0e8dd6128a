#pragma once

#include "editing/TAreaAttributeDialog.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;
class QSpinBox;
class TEntity;

/** The form of the district dialog: number (0 to 1000) and name. */
class TRevPDialog_Form : public TMevraDialog_Form
{
public:
    TRevPDialog_Form();
    const char* FormClassName() const override { return "TRevPDialog_Form"; }
    QSpinBox* Cislo() const { return m_cislo; }
    QLineEdit* Nazev() const { return m_nazev; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    QSpinBox* m_cislo = nullptr;
    QLineEdit* m_nazev = nullptr;
    QPushButton* m_delete = nullptr;
};

/**
 * The attribute dialog of a forest district (`Tgis_LS`) area of the district level: areas of one number are
 * gathered into one district; renumbering a district to the number of another merges it into that one.
 */
class TRevPDialog : public TAreaAttributeDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRevPDialog)
    void CreateForm() override;
    void DoIt() override;
    TRevPDialog_Form* RevForm() const;

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& name) { m_layerName = name; }

private:
    kernel::Ref<TEntity> m_level;
    std::int32_t m_color = 0;
    std::string m_layerName;
};
