#pragma once

#include "editing/TAreaAttributeDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

/** The form of the water dialog: the water body's name and the area in hectares. */
class TVODPDialog_Form : public TMevraDialog_Form
{
public:
    TVODPDialog_Form();
    const char* FormClassName() const override { return "TVODPDialog_Form"; }
    QLineEdit* Name() const { return m_name; }
    QLabel* AreaLabel() const { return m_area; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    QLineEdit* m_name = nullptr;
    QLabel* m_area = nullptr;
    QPushButton* m_delete = nullptr;
};

/**
 * The attribute dialog of a water area: a Dunel area whose water body's name is kept in a dynamic property; a new
 * area gets the kind, colour and symbol set on the dialog.
 */
class TVodPDialog : public TFramedAreaDialog
{
public:
    QUORDA_ELEMENT_CLASS(TVodPDialog)
    void CreateForm() override;
    void DoIt() override;
    TVODPDialog_Form* VodForm() const;

    std::int32_t GetGroup() const { return m_group; }
    void SetGroup(std::int32_t group) { m_group = group; }
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol) { m_symbol = symbol; }
    const std::string& GetDynamicProp() const { return m_dynamicProp; }
    void SetDynamicProp(const std::string& name) { m_dynamicProp = name; }

private:
    std::int32_t m_group = 0;
    std::int32_t m_color = 0;
    std::int32_t m_symbol = 0;
    std::string m_dynamicProp;
};
