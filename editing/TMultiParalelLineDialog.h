#pragma once

#include "editing/TLineDialog.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDunelDruh;
class TDunelDruhy;
class TIntegerListElement;

/**
 * The road dialog's form: the line dialog with the central kind (ComboDruh), the satellite kind (ComboDruh1) with
 * the accuracy, the distance and the arc step above the snap panel. The two kind boxes are paired by position.
 */
class TMultiParalelLineDialog_Form : public TLineDialog_Form
{
public:
    TMultiParalelLineDialog_Form();
    const char* FormClassName() const override { return "TMultiParalelLineDialog_Form"; }

    QComboBox* ComboDruh() const { return m_comboDruh; }
    QComboBox* ComboDruh1() const { return m_comboDruh1; }
    QSpinBox* AtrPuv() const { return m_atrPuv; }
    QLineEdit* Distance() const { return m_distance; }
    QCheckBox* UseArcStep() const { return m_useArcStep; }
    QLineEdit* ArcStep() const { return m_arcStep; }
    /// The kind attached to an item of a kind box; null when it has none or the kind is gone.
    static TDunelDruh* KindAt(const QComboBox& box, int index);
    /// The arc step's edit and labels follow the check box.
    void ArcStepClicked();

private:
    QComboBox* m_comboDruh = nullptr;
    QComboBox* m_comboDruh1 = nullptr;
    QSpinBox* m_atrPuv = nullptr;
    QLineEdit* m_distance = nullptr;
    QCheckBox* m_useArcStep = nullptr;
    QLineEdit* m_arcStep = nullptr;
    QLabel* m_arcStep1 = nullptr;
    QLabel* m_arcStep2 = nullptr;
};

/**
 * The dialog of the multi-parallel line editor: the line dialog plus the central and satellite kinds (from the line
 * kinds of the world's kind catalogue listed by DruhyList and Druhy1List), the accuracy, the distance and the arc
 * step. The boxes are listed again from the catalogue at every run. The values are read back from the form for
 * results 1 and 3 to 6, and only with a catalogue.
 */
class TMultiParalelLineDialog : public TLineDialog
{
public:
    QUORDA_ELEMENT_CLASS(TMultiParalelLineDialog)

    void CreateForm() override;
    void DoIt() override;

    TMultiParalelLineDialog_Form* ParallelForm() const;

    std::string GetDruhyList();
    void SetDruhyList(const std::string& text);
    std::string GetDruhy1List();
    void SetDruhy1List(const std::string& text);

    double GetDistance() const { return m_distance; }
    void SetDistance(double value) { m_distance = value; }
    std::int32_t GetSatelitLineSymbol() const { return m_satelitSymbol; }
    void SetSatelitLineSymbol(std::int32_t value) { m_satelitSymbol = value; }
    std::int32_t GetCentralLineColor() const { return m_centralColor; }
    void SetCentralLineColor(std::int32_t value) { m_centralColor = value; }
    std::int32_t GetCentralLineGroup() const { return m_centralGroup; }
    void SetCentralLineGroup(std::int32_t value) { m_centralGroup = value; }
    std::int32_t GetCentralLineSymbol() const { return m_centralSymbol; }
    void SetCentralLineSymbol(std::int32_t value) { m_centralSymbol = value; }
    std::int32_t GetSatelitLineColor() const { return m_satelitColor; }
    void SetSatelitLineColor(std::int32_t value) { m_satelitColor = value; }
    std::int32_t GetSatelitLineGroup() const { return m_satelitGroup; }
    void SetSatelitLineGroup(std::int32_t value) { m_satelitGroup = value; }
    std::int32_t GetAtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(std::int32_t value) { m_atrPuv = value; }
    double GetArcStep() const { return m_arcStep; }
    void SetArcStep(double value) { m_arcStep = value; }
    bool GetUseArcStep() const { return m_useArcStep; }
    void SetUseArcStep(bool value) { m_useArcStep = value; }

private:
    TIntegerListElement* Codes(kernel::Ref<TIntegerListElement>& field);
    /// Adds the integers of the text to the list and lists their line kinds in the box.
    void FillKinds(kernel::Ref<TIntegerListElement>& field, QComboBox* box, const std::string& text);
    /// The box holds the catalogue's line kinds of the codes, in their order.
    static void ListKinds(TDunelDruhy& catalogue, TIntegerListElement& codes, QComboBox& box);

    kernel::Ref<TIntegerListElement> m_centralCodes;
    kernel::Ref<TIntegerListElement> m_satelitCodes;
    double m_distance = 0.0;
    std::int32_t m_satelitSymbol = 0;
    std::int32_t m_centralColor = 0;
    std::int32_t m_centralGroup = 0;
    std::int32_t m_centralSymbol = 0;
    std::int32_t m_satelitColor = 0;
    std::int32_t m_satelitGroup = 0;
    std::int32_t m_atrPuv = 0;
    double m_arcStep = 5.0;
    bool m_useArcStep = true;
};
