#pragma once

#include "editing/DunelAttributePanel.h"
#include "editing/TPointDialog.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;
class TDunelDruh;
class TDunelDruhy;
class TDunelPointElement;

/**
 * The Dunel point dialog's form: above the simple point form's buttons, the kind box ComboDruh, the colour panel
 * (a click opens the sixteen-colour picker), the symbol box ed_Znacka (0 to 32767) and ed_AtrPuv, then the grid SG
 * of dynamic properties in PanelDynamic. The value label and box of the simple form are not used.
 */
class TDunelPointDialog_Form : public TSimplePointDialog_Form
{
public:
    TDunelPointDialog_Form();
    const char* FormClassName() const override { return "TDunelPointDialog_Form"; }

    QComboBox* ComboDruh() const { return m_attributes->ComboDruh(); }
    QPushButton* ColorPanel() const { return m_attributes->ColorPanel(); }
    QSpinBox* Znacka() const { return m_attributes->Znacka(); }
    QTableWidget* Grid() const { return m_attributes->Grid(); }
    QWidget* PanelDynamic() const { return m_attributes->PanelDynamic(); }
    editing::DunelAttributePanel& Attributes() const { return *m_attributes; }

    void ShowColor(std::int32_t color) { m_attributes->ShowColor(color); }
    /// The number in ColorPanel's caption; 0 when it is not a number.
    std::int32_t ShownColor() const { return m_attributes->ShownColor(); }
    /// The kind attached to an item of the kind box; null when it has none or the kind is gone.
    TDunelDruh* KindAt(int index) const { return m_attributes->KindAt(index); }
    void ChooseColor() { m_attributes->ChooseColor(); }

private:
    std::unique_ptr<editing::DunelAttributePanel> m_attributes;
};

/**
 * The point dialog of Dunel points: kind (from the point kinds B of the world's kind catalogue, filtered by
 * DruhyList), colour, symbol and the dynamic properties DynamicProps names. A bare point gets a new
 * TDunelPointElement around it, offered the attributes shown last. A kind chosen in the box goes to the point at
 * once (NewDruh, with message 50 before and after so the editor redraws it); a run that ends in anything but
 * acceptance (1) or turning (4) gives the point back the kind, colour and symbol it came with. Accepted, a point
 * whose kind is in DruhyListAngle sets AngleCHange, so the editor turns it next.
 */
class TDunelPointDialog : public TSimplePointDialog
{
public:
    QUORDA_ELEMENT_CLASS(TDunelPointDialog)

    void CreateForm() override;
    void DoIt() override;

    std::string GetDruhyList();
    void SetDruhyList(const std::string& text);
    std::string GetDruhyListAngle();
    void SetDruhyListAngle(const std::string& text);
    std::int32_t GetActiveDruhIndex() const;
    void SetActiveDruhIndex(std::int32_t index);
    /// Writes the kind (and the shown colour and symbol) into the Output at once, between two messages 50.
    void SetNewDruh(std::int32_t kind);
    const std::string& GetDynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const std::string& names) { m_dynamicProps = names; }

    TDunelPointDialog_Form* DunelForm() const;

private:
    TIntegerListElement* Codes();
    TIntegerListElement* AngleCodes();
    /// The selection's kind shown (colour, symbol), then written to the point (NewDruh).
    void KindChanged();
    void SelectKind(TDunelDruhy& catalogue, std::int32_t druh);
    /// The kind, colour and symbol written with message 50 before and after.
    void ApplyToPoint(TDunelPointElement& point, std::int32_t druh, std::int32_t barva, std::int32_t znacka);
    void TakeAttributes(TDunelPointElement& point);

    kernel::Ref<TIntegerListElement> m_codes;
    kernel::Ref<TIntegerListElement> m_angleCodes;
    std::int32_t m_activeDruhIndex = 0;
    std::string m_dynamicProps;
};
