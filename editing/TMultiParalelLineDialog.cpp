/*
 * Lets the user choose a line kind for a central line and one for its satellite lines, with
 * accuracy, distance and arc step. Each list of kind codes lives in a child element, and the combo
 * boxes are filled from it through the kind catalogue. The two boxes are paired by position:
 * choosing an item in one selects the item at the same index in the other. DoIt refills the boxes,
 * loads the members into the form, runs the base dialog and, for the accepting results, copies the
 * form back into the members.
 */
#include "editing/TMultiParalelLineDialog.h"

#include "editing/TDunelDruhy.h"
#include "editing/TDunelLineDialog.h"
#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <sstream>

namespace {

constexpr kernel::PropInfo kMultiParalelDialogProperties[] = {
    kernel::Property<&TMultiParalelLineDialog::GetDistance, &TMultiParalelLineDialog::SetDistance>("Distance"),
    kernel::Property<&TMultiParalelLineDialog::GetSatelitLineSymbol, &TMultiParalelLineDialog::SetSatelitLineSymbol>(
        "SatelitLineSymbol"),
    kernel::Property<&TMultiParalelLineDialog::GetCentralLineColor, &TMultiParalelLineDialog::SetCentralLineColor>(
        "CentralLineColor"),
    kernel::Property<&TMultiParalelLineDialog::GetCentralLineGroup, &TMultiParalelLineDialog::SetCentralLineGroup>(
        "CentralLineGroup"),
    kernel::Property<&TMultiParalelLineDialog::GetCentralLineSymbol, &TMultiParalelLineDialog::SetCentralLineSymbol>(
        "CentralLineSymbol"),
    kernel::Property<&TMultiParalelLineDialog::GetSatelitLineColor, &TMultiParalelLineDialog::SetSatelitLineColor>(
        "SatelitLineColor"),
    kernel::Property<&TMultiParalelLineDialog::GetSatelitLineGroup, &TMultiParalelLineDialog::SetSatelitLineGroup>(
        "SatelitLineGroup"),
    kernel::Property<&TMultiParalelLineDialog::GetAtrPuv, &TMultiParalelLineDialog::SetAtrPuv>("AtrPuv"),
    kernel::Property<&TMultiParalelLineDialog::GetArcStep, &TMultiParalelLineDialog::SetArcStep>("ArcStep"),
    kernel::Property<&TMultiParalelLineDialog::GetUseArcStep, &TMultiParalelLineDialog::SetUseArcStep>("UseArcStep"),
    kernel::Property<&TMultiParalelLineDialog::GetDruhyList, &TMultiParalelLineDialog::SetDruhyList>("DruhyList"),
    kernel::Property<&TMultiParalelLineDialog::GetDruhy1List, &TMultiParalelLineDialog::SetDruhy1List>("Druhy1List"),
};

// The spin box clamps to this limit, so a given accuracy of 12 would show as 10 and be stored as
// 10 when the dialog is accepted.
constexpr int kMaxAccuracy = 10;

// A kind named "road" with code 12 is listed as "road[12]".
QString KindItemText(const TDunelDruh& kind)
{
    return QString::fromStdString(kind.GetName() + "[" + std::to_string(kind.GetKOD()) + "]");
}

/// The line kind of that code in the catalogue; null when it lists none.
TDunelDruh* LineKind(TDunelDruhy& catalogue, std::int32_t code)
{
    // A catalogue without a line collection ends the search at once, through the null test in the
    // loop condition. Elements that are no line kind are skipped, and the first kind with the code
    // wins.
    TDunelDruhCollection* lines = catalogue.GetL();
    for (int i = 0; lines && i < lines->ElementsCount(); ++i)
        if (auto* kind = dynamic_cast<TDunelDruh*>(lines->Get(i)); kind && kind->GetKOD() == code)
            return kind;
    return nullptr;
}

void AddKind(QComboBox& box, TDunelDruh& kind)
{
    // The item carries the kind's handle, which KindAt turns back into the element, so the caption
    // is never parsed.
    box.addItem(KindItemText(kind), QVariant::fromValue<qlonglong>(kernel::HandleOf(&kind)));
}

// Compares the elements themselves, not codes or captions; -1 means the kind is not listed.
int IndexOfKind(const QComboBox& box, const TDunelDruh& kind)
{
    for (int i = 0; i < box.count(); ++i)
        if (TMultiParalelLineDialog_Form::KindAt(box, i) == &kind)
            return i;
    return -1;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMultiParalelLineDialog, TLineDialog, kMultiParalelDialogProperties);

// --- The form ---

TMultiParalelLineDialog_Form::TMultiParalelLineDialog_Form()
{
    setObjectName("MultiParalelLineDialog_Form");
    setWindowTitle("MultiParalelLineDialog_Form");
    // The cast is unchecked: it relies on the base form having given the top panel a vertical box
    // layout.
    auto* top = static_cast<QVBoxLayout*>(TopPanel()->layout());

    auto* panel2 = new QFrame(TopPanel());
    panel2->setObjectName("Panel2");
    auto* central = new QGridLayout(panel2);
    auto* l1 = new QLabel(QString::fromUtf8("Osová linie:"), panel2);
    l1->setObjectName("l_1");
    m_comboDruh = new QComboBox(panel2);
    m_comboDruh->setObjectName("ComboDruh");
    m_comboDruh->setToolTip(QString::fromUtf8("Druh linie"));
    central->addWidget(l1, 0, 0);
    central->addWidget(m_comboDruh, 0, 1);
    top->addWidget(panel2);

    auto* group = new QFrame(TopPanel());
    group->setObjectName("GroupPanel");
    auto* satellite = new QGridLayout(group);
    auto* l2 = new QLabel(QString::fromUtf8("Satelitní linie:"), group);
    l2->setObjectName("l_2");
    m_comboDruh1 = new QComboBox(group);
    m_comboDruh1->setObjectName("ComboDruh1");
    m_comboDruh1->setToolTip(QString::fromUtf8("Druh linie"));
    auto* label4 = new QLabel(QString::fromUtf8("Atr.původu:"), group);
    label4->setObjectName("Label4");
    m_atrPuv = new QSpinBox(group);
    m_atrPuv->setObjectName("ed_AtrPuv");
    m_atrPuv->setRange(0, kMaxAccuracy);
    m_atrPuv->setToolTip(QString::fromUtf8("Atribut původu (přesnost) linie"));
    satellite->addWidget(l2, 0, 0);
    satellite->addWidget(m_comboDruh1, 0, 1);
    satellite->addWidget(label4, 1, 0);
    satellite->addWidget(m_atrPuv, 1, 1);
    top->addWidget(group);

    auto* panel3 = new QFrame(TopPanel());
    panel3->setObjectName("Panel3");
    auto* distance = new QGridLayout(panel3);
    auto* label5 = new QLabel(QString::fromUtf8("Vzdálenost"), panel3);
    label5->setObjectName("Label5");
    auto* label6 = new QLabel(QString::fromUtf8("paralelky(m)"), panel3);
    label6->setObjectName("Label6");
    m_distance = new QLineEdit(panel3);
    m_distance->setObjectName("ed_Distance");
    m_useArcStep = new QCheckBox(panel3);
    m_useArcStep->setObjectName("cb_ArcStep");
    m_useArcStep->setChecked(true);
    m_arcStep1 = new QLabel(QString::fromUtf8("Krok oblouku"), panel3);
    m_arcStep1->setObjectName("l_ArcStep1");
    m_arcStep2 = new QLabel(QString::fromUtf8("v % vzd. linií"), panel3);
    m_arcStep2->setObjectName("l_ArcStep2");
    // Only a starting text: DoIt replaces it with the dialog's own arc step before the form runs.
    m_arcStep = new QLineEdit(QStringLiteral("5"), panel3);
    m_arcStep->setObjectName("ed_ArcStep");
    distance->addWidget(label5, 0, 0);
    distance->addWidget(label6, 1, 0);
    distance->addWidget(m_distance, 0, 1, 2, 1);
    distance->addWidget(m_useArcStep, 2, 0);
    distance->addWidget(m_arcStep1, 2, 1);
    distance->addWidget(m_arcStep2, 3, 1);
    distance->addWidget(m_arcStep, 2, 2, 2, 1);
    top->addWidget(panel3);
    // Above the snap panel.
    top->removeWidget(SnapPanel());
    // The snap panel was placed by the base form, so it is taken out and appended again to end up
    // last. A further panel has to be added before this step.
    top->addWidget(SnapPanel());

    // The clicked signal comes from the user, not from setChecked, so DoIt calls ArcStepClicked
    // itself after setting the box.
    QObject::connect(m_useArcStep, &QCheckBox::clicked, this, [this] { ArcStepClicked(); });
    // The activated signal comes only from a choice by the user, so the two handlers cannot set
    // each other off. An index past the end of the other box leaves that box as it was.
    QObject::connect(m_comboDruh, &QComboBox::activated, this, [this](int index) {
        if (index < m_comboDruh1->count())
            m_comboDruh1->setCurrentIndex(index);
    });
    QObject::connect(m_comboDruh1, &QComboBox::activated, this, [this](int index) {
        if (index < m_comboDruh->count())
            m_comboDruh->setCurrentIndex(index);
    });
}

void TMultiParalelLineDialog_Form::ArcStepClicked()
{
    // Only the enabling changes: the step keeps its text while disabled, and DoIt still reads it
    // back.
    const bool on = m_useArcStep->isChecked();
    m_arcStep->setEnabled(on);
    m_arcStep1->setEnabled(on);
    m_arcStep2->setEnabled(on);
}

TDunelDruh* TMultiParalelLineDialog_Form::KindAt(const QComboBox& box, int index)
{
    // An empty box has the current index -1, so it reads as no kind here and callers need no test
    // of their own.
    if (index < 0 || index >= box.count())
        return nullptr;
    const QVariant handle = box.itemData(index);
    if (!handle.isValid())
        return nullptr;
    // The class passed with the handle is what the static cast relies on; the two must name the
    // same type.
    return static_cast<TDunelDruh*>(kernel::ElementOfHandle(handle.toLongLong(), TDunelDruh::StaticClass()));
}

// --- The dialog ---

void TMultiParalelLineDialog::CreateForm()
{
    AdoptDialogForm(new TMultiParalelLineDialog_Form());
}

TMultiParalelLineDialog_Form* TMultiParalelLineDialog::ParallelForm() const
{
    // Null when there is no form or when it is of another class, so callers must test the result.
    return dynamic_cast<TMultiParalelLineDialog_Form*>(GetForm());
}

TIntegerListElement* TMultiParalelLineDialog::Codes(kernel::Ref<TIntegerListElement>& field)
{
    // The remembered list is used only while it is still a child of the dialog. If it was removed,
    // a new empty list takes its place, which is why even the getters can add a child.
    if (TIntegerListElement* codes = field.Get(); codes && IndexOf(codes) >= 0)
        return codes;
    auto* codes = kernel::NewElement<TIntegerListElement>();
    AddElement(codes);
    field = codes;
    return codes;
}

void TMultiParalelLineDialog::FillKinds(kernel::Ref<TIntegerListElement>& field, QComboBox* box,
                                        const std::string& text)
{
    TIntegerListElement* codes = Codes(field);
    std::stringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece, ',');)
    {
        std::int64_t code = 0;
        // Pieces that are no whole number are skipped: "3,abc,7" adds 3 and 7. The limits passed
        // make the narrowing to 32 bits lossless.
        if (kernel::TryReadWholeNumber(piece, INT32_MIN, INT32_MAX, code))
            codes->AddInteger(static_cast<std::int32_t>(code));
    }
    // The codes are kept even when there is no catalogue or no form yet; DoIt lists them once both
    // exist.
    if (TDunelDruhy* catalogue = TDunelLineDialog::Catalogue(); catalogue && box)
        ListKinds(*catalogue, *codes, *box);
}

void TMultiParalelLineDialog::ListKinds(TDunelDruhy& catalogue, TIntegerListElement& codes, QComboBox& box)
{
    // Clearing also drops the selection, so DoIt has to choose the current items after this.
    // Unknown codes leave no gap: for codes 3, 99, 7 with 99 unknown, kind 7 stands at index 1,
    // and the pairing of the boxes goes by these indexes.
    box.clear();
    // A code that names no line kind is not listed: an item without a kind would set nothing.
    for (int i = 0; i < codes.ElementsCount(); ++i)
        if (TDunelDruh* kind = LineKind(catalogue, codes.GetInteger(i)))
            AddKind(box, *kind);
}

std::string TMultiParalelLineDialog::GetDruhyList()
{
    // The text comes from the code list, not from the box, so it also holds codes the catalogue
    // does not know.
    return Codes(m_centralCodes)->ValuesText();
}

void TMultiParalelLineDialog::SetDruhyList(const std::string& text)
{
    TMultiParalelLineDialog_Form* form = ParallelForm();
    FillKinds(m_centralCodes, form ? form->ComboDruh() : nullptr, text);
}

std::string TMultiParalelLineDialog::GetDruhy1List()
{
    return Codes(m_satelitCodes)->ValuesText();
}

void TMultiParalelLineDialog::SetDruhy1List(const std::string& text)
{
    TMultiParalelLineDialog_Form* form = ParallelForm();
    FillKinds(m_satelitCodes, form ? form->ComboDruh1() : nullptr, text);
}

void TMultiParalelLineDialog::DoIt()
{
    // Set before anything can return, so the output is the input whatever the user answers.
    SetOutput(GetInput());
    TMultiParalelLineDialog_Form* form = ParallelForm();
    TDunelDruhy* catalogue = TDunelLineDialog::Catalogue();
    if (!form)
    {
        TLineDialog::DoIt();
        return;
    }
    QComboBox* central = form->ComboDruh();
    QComboBox* satellite = form->ComboDruh1();
    // The boxes are listed again from the catalogue of now: the lists may have been set before the catalogue was
    // made, or under a catalogue a project opened since has replaced.
    if (catalogue)
    {
        ListKinds(*catalogue, *Codes(m_centralCodes), *central);
        ListKinds(*catalogue, *Codes(m_satelitCodes), *satellite);
    }
    // A central kind that the catalogue knows but the list lacks is appended and selected: with
    // kinds 3 and 7 listed and group 9 given, it becomes index 2. Its satellite kind is appended
    // along with it, when the catalogue has one for that code.
    if (catalogue)
        if (TDunelDruh* kind = LineKind(*catalogue, m_centralGroup))
        {
            if (IndexOfKind(*central, *kind) < 0)
            {
                AddKind(*central, *kind);
                if (TDunelDruh* satelliteKind = LineKind(*catalogue, m_satelitGroup))
                    AddKind(*satellite, *satelliteKind);
            }
            central->setCurrentIndex(IndexOfKind(*central, *kind));
        }
    form->AtrPuv()->setValue(m_atrPuv);
    form->Distance()->setText(QString::fromStdString(kernel::FloatToStr(m_distance)));
    form->ArcStep()->setText(QString::fromStdString(kernel::FloatToStr(m_arcStep)));
    form->UseArcStep()->setChecked(m_useArcStep);
    form->ArcStepClicked();
    if (central->currentIndex() < 0 && central->count() > 0)
        central->setCurrentIndex(0);
    // The satellite selection follows the central index; the given satellite group matters only
    // when its kind was appended above. An index of -1 passes the test too and deselects the
    // satellite box, so the satellite values then stay as given.
    if (central->currentIndex() < satellite->count())
        satellite->setCurrentIndex(central->currentIndex());
    // Shown before each run, whatever the flag writers decided for this button.
    if (QPushButton* resume = form->Button("b_Continue"))
        resume->setVisible(true);
    TLineDialog::DoIt();
    const std::int32_t result = GetResult();
    // Result 1 and results 3 to 6 take the form's values over. With others, such as 2 (Storno) or
    // 9 (swap), the members keep what they held before the form ran. Without a catalogue nothing
    // is read back either, distance and accuracy included.
    if (!catalogue || !(result == 1 || (result >= 3 && result <= 6)))
        return;
    // An empty kind box keeps the values the dialog was given.
    if (TDunelDruh* kind = TMultiParalelLineDialog_Form::KindAt(*central, central->currentIndex()))
    {
        // Code, colour and symbol are taken from the same kind together, so the three values agree
        // with each other.
        m_centralGroup = kind->GetKOD();
        m_centralColor = kind->GetBarva();
        m_centralSymbol = kind->GetZnacka();
    }
    if (TDunelDruh* kind = TMultiParalelLineDialog_Form::KindAt(*satellite, satellite->currentIndex()))
    {
        m_satelitGroup = kind->GetKOD();
        m_satelitColor = kind->GetBarva();
        m_satelitSymbol = kind->GetZnacka();
    }
    m_atrPuv = form->AtrPuv()->value();
    // Distance and arc step are still text here; writing them through the named properties leaves
    // the conversion to the property system.
    SetPropertyStringByName("Distance", form->Distance()->text().toStdString());
    SetPropertyStringByName("ArcStep", form->ArcStep()->text().toStdString());
    m_useArcStep = form->UseArcStep()->isChecked();
}
