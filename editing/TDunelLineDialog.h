#pragma once

#include "dunel/TDunelElement.h"
#include "editing/DunelAttributePanel.h"
#include "editing/TLineDialog.h"
#include "kernel/Ref.h"
#include "kernel/TIntegerListElement.h"
#include "shell/TMevraForm.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TDunelDruh;
class TDunelDruhy;

/**
 * The sixteen-colour picker: panels "0" to "15" in the colours of the palette's first sixteen numbers; a click on
 * one takes its number and closes the picker with result 1.
 */
class TSimpleColordialog : public TMevraForm
{
public:
    TSimpleColordialog();
    const char* FormClassName() const override { return "TSimpleColordialog"; }

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }

protected:
    /// Paints the panels and focuses the panel of the current colour.
    void showEvent(QShowEvent* event) override;

private:
    std::int32_t m_color = 0;
};

/** The Dunel line dialog's form: the kind box, colour, symbol and accuracy, and the grid of dynamic properties. */
class TDunelLineDialog_Form : public TLineDialog_Form
{
public:
    TDunelLineDialog_Form();
    const char* FormClassName() const override { return "TDunelLineDialog_Form"; }

    QComboBox* ComboDruh() const { return m_attributes->ComboDruh(); }
    QPushButton* ColorPanel() const { return m_attributes->ColorPanel(); }
    QSpinBox* Znacka() const { return m_attributes->Znacka(); }
    QSpinBox* AtrPuv() const { return m_attributes->AtrPuv(); }
    QTableWidget* Grid() const { return m_attributes->Grid(); }
    QWidget* PanelDynamic() const { return m_attributes->PanelDynamic(); }
    editing::DunelAttributePanel& Attributes() const { return *m_attributes; }

    /// The colour number in ColorPanel's caption and its colour.
    void ShowColor(std::int32_t color) { m_attributes->ShowColor(color); }
    std::int32_t ShownColor() const { return m_attributes->ShownColor(); }
    /// The kind attached to an item of the kind box; null when it has none or the kind is gone.
    TDunelDruh* KindAt(int index) const { return m_attributes->KindAt(index); }
    /// The picker under the dialog's right edge; ColorPanel takes what it answers.
    void ChooseColor() { m_attributes->ChooseColor(); }

    std::int32_t selectedDruhIndex = 0;

private:
    std::unique_ptr<editing::DunelAttributePanel> m_attributes;
};

/**
 * The line dialog of Dunel lines: besides the line dialog's measures and buttons it sets the line's kind (from
 * the line kinds of the world's kind catalogue, filtered by DruhyList), colour, symbol and accuracy, and the
 * dynamic properties DynamicProps names. A bare polyline gets a new TDunelLineElement around it (the Output),
 * offered the attributes accepted last. The attributes are taken for results 1, 3, 4, 5, 6 and 9 only.
 */
class TDunelLineDialog : public TLineDialog
{
public:
    QUORDA_ELEMENT_CLASS(TDunelLineDialog)

    void CreateForm() override;
    void DoIt() override;

    TDunelLineDialog_Form* DunelForm() const;

    std::string GetDruhyList();
    void SetDruhyList(const std::string& text);
    std::int32_t GetActiveDruhIndex() const;
    void SetActiveDruhIndex(std::int32_t index);
    std::int32_t GetPresnost() const { return m_presnost; }
    void SetPresnost(std::int32_t value) { m_presnost = value; }
    const std::string& GetDynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const std::string& names) { m_dynamicProps = names; }
    std::int32_t GetActiveDruh() const;
    std::string GetActiveDruhText() const;

    /// The first kind catalogue among the children of the world's object model; null without one.
    static TDunelDruhy* Catalogue();

private:
    TIntegerListElement* Codes();
    /// The selection's kind shown: its colour, colour number and symbol.
    void KindChanged();
    /// Lists the element's kind in the kind box when it is missing, and selects it.
    void SelectKind(TDunelDruhy* catalogue, std::int32_t druh);
    /// Writes the accepted attributes into the element; true when any of the four differs from its entry value.
    bool TakeAttributes(TDunelLineElement& line, const std::int32_t entry[4]);

    kernel::Ref<TIntegerListElement> m_codes;
    /// The element made around a bare polyline by the last run: a child until the next run lets go of it.
    kernel::Ref<TDunelLineElement> m_made;
    std::int32_t m_activeDruhIndex = 0;
    std::int32_t m_presnost = 0;
    std::string m_dynamicProps;
};
