#include "editing/TTypPDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/LevelExpression.h"
#include "kernel/PictureFormat.h"
#include "kernel/PropInfo.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <vector>

namespace {

using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

constexpr int kOkResult = 1;
constexpr int kDeleteResult = 3;

using Texts = TAreaAttributeDialog;
using Framed = TFramedAreaDialog;
constexpr kernel::PropInfo kComment = kernel::Property<&Texts::GetComment, &Texts::SetComment>("Comment");
constexpr kernel::PropInfo kNewObjectText =
    kernel::Property<&Texts::GetNewObjectText, &Texts::SetNewObjectText>("NewObjectText");
constexpr kernel::PropInfo kOldObjectText =
    kernel::Property<&Texts::GetOldObjectText, &Texts::SetOldObjectText>("OldObjectText");
constexpr kernel::PropInfo kFrame = kernel::Property<&Framed::GetFrame, &Framed::SetFrame>("Frame");
constexpr kernel::PropInfo kBigFrame = kernel::Property<&Framed::GetBigFrame, &Framed::SetBigFrame>("BigFrame");

constexpr kernel::PropInfo kTypProperties[] = {kComment, kNewObjectText, kOldObjectText, kFrame, kBigFrame};

constexpr kernel::PropInfo kRevProperties[] = {
    kComment,
    kNewObjectText,
    kOldObjectText,
    kernel::Property<&TRevPDialog::GetColor, &TRevPDialog::SetColor>("Color"),
    kernel::Property<&TRevPDialog::GetLayerName, &TRevPDialog::SetLayerName>("LayerName"),
};

constexpr kernel::PropInfo kVodProperties[] = {
    kComment,
    kNewObjectText,
    kOldObjectText,
    kFrame,
    kBigFrame,
    kernel::Property<&TVodPDialog::GetGroup, &TVodPDialog::SetGroup>("Group"),
    kernel::Property<&TVodPDialog::GetColor, &TVodPDialog::SetColor>("Color"),
    kernel::Property<&TVodPDialog::GetSymbol, &TVodPDialog::SetSymbol>("Symbol"),
    kernel::Property<&TVodPDialog::GetDynamicProp, &TVodPDialog::SetDynamicProp>("DynamicProp"),
};

/// The typology fields and the properties they show and write, in the order they are written.
struct TypField
{
    const char* edit;
    const char* property;
};
constexpr TypField kTypFields[] = {
    {"ed_Vymera", "Vymera"}, {"ed_LT", "LT"},         {"ed_SLT", "SLT"}, {"ed_LO", "LES_OBL"}, {"ed_LOcast", "LO_CAST"},
    {"ed_Udrzba", "Udrzba"}, {"ed_Zmena", "Zmena"},   {"ed_TVL", "TVL"}, {"ed_PLT", "PLT"},    {"ed_PLT_Nazev", "PLT_Nazev"},
};

QLabel* AddLabel(QGridLayout* grid, QWidget* parent, const char* text, int row, int column)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    grid->addWidget(label, row, column);
    return label;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTypPDialog, TMevraDialog, kTypProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRevPDialog, TMevraDialog, kRevProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVodPDialog, TMevraDialog, kVodProperties);

// --- Typology ---

TTypPDialog_Form::TTypPDialog_Form()
{
    setObjectName("TypPDialog_Form");
    m_delete = AddPanelButton("b_Delete", "Zrušit plochu", kDeleteResult);
    auto* grid = new QGridLayout(Body());
    AddLabel(grid, Body(), "Plocha:", 0, 0);
    m_area = AddLabel(grid, Body(), "", 0, 1);
    m_area->setObjectName("l_Area");
    const std::pair<const char*, const char*> edits[] = {
        {"ed_LT", "LT :"},    {"ed_SLT", "SLT :"},        {"ed_LO", "PLO :"}, {"ed_LOcast", "PLO část :"},
        {"ed_Vymera", "Výměra :"}, {"ed_TVL", "TVL:"}, {"ed_Udrzba", "Údržba:"}, {"ed_PLT", "PLT:"},
        {"ed_PLT_Nazev", "PLT Název :"}};
    int row = 1;
    for (auto [name, caption] : edits)
    {
        AddLabel(grid, Body(), caption, row, 0);
        auto* edit = new QLineEdit(Body());
        edit->setObjectName(name);
        grid->addWidget(edit, row++, 1);
    }
    Edit("ed_SLT")->setEnabled(false);
    m_zmenaLabel = AddLabel(grid, Body(), "Změna:", row++, 0);
    m_zmenaLabel->setObjectName("l_Zmena");
    m_zmena = new QPlainTextEdit(Body());
    m_zmena->setObjectName("ed_Zmena");
    m_zmena->setMaximumHeight(m_zmena->fontMetrics().height() * 2 + 8);
    grid->addWidget(m_zmena, row, 0, 1, 2);
    QObject::connect(Edit("ed_LT"), &QLineEdit::textChanged, Body(),
                     [this](const QString& text) { Edit("ed_SLT")->setText(text.left(2)); });
    QObject::connect(m_zmena, &QPlainTextEdit::textChanged, Body(), [this] { ZmenaChanged(); });
}

QLineEdit* TTypPDialog_Form::Edit(const char* name) const
{
    return findChild<QLineEdit*>(name);
}

void TTypPDialog_Form::ZmenaChanged()
{
    if (m_inChange)
        return;
    m_inChange = true;
    QString text = m_zmena->toPlainText();
    if (text.contains('\n'))
    {
        text.remove('\r');
        text.remove('\n');
        const QSignalBlocker blocker(m_zmena);
        m_zmena->setPlainText(text);
    }
    m_zmenaLabel->setText(QString::fromUtf8("Změna [%1]").arg(text.size()));
    m_inChange = false;
}

void TTypPDialog::CreateForm()
{
    AdoptDialogForm(new TTypPDialog_Form());
}

TTypPDialog_Form* TTypPDialog::TypForm() const
{
    return dynamic_cast<TTypPDialog_Form*>(GetForm());
}

void TTypPDialog::DoIt()
{
    TTypPDialog_Form* form = TypForm();
    auto* area = dynamic_cast<TAreaElement*>(GetInput());
    if (!form || !area)
        return;
    form->AreaLabel()->setText(FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()))));
    auto* element = dynamic_cast<TGeometryElement*>(GetOutput());
    form->DeleteButton()->setEnabled(element != nullptr);
    if (element)
    {
        form->setWindowTitle(FromUtf8(FormTitle(true)));
        for (const TypField& field : kTypFields)
        {
            const QString value = FromUtf8(element->GetPropertyStringByName(field.property));
            if (std::string(field.edit) == "ed_Zmena")
                form->Zmena()->setPlainText(value);
            else if (std::string(field.edit) != "ed_LT")
                form->Edit(field.edit)->setText(value);
        }
        // The forest type last: it puts its first two characters into the SLT field again.
        form->Edit("ed_LT")->setText(FromUtf8(element->GetPropertyStringByName("LT")));
    }
    else
    {
        form->setWindowTitle(FromUtf8(FormTitle(false)));
        form->Edit("ed_TVL")->setText("  -");
    }
    TMevraDialog::DoIt();
    if (GetResult() != kOkResult)
        return;
    if (!element)
    {
        auto* type = kernel::NewElement<Tgis_LT>();
        type->SetGeometry(area);
        element = type;
    }
    SetOutput(element);
    for (const TypField& field : kTypFields)
    {
        const QString value = std::string(field.edit) == "ed_Zmena" ? form->Zmena()->toPlainText()
                                                                    : form->Edit(field.edit)->text();
        element->SetPropertyStringByName(field.property, ToUtf8(value));
    }
    element->SetPropertyStringByName("Barva", "9");
    element->SetPropertyStringByName("ZNACKA", "1");
}

// --- District ---

TRevPDialog_Form::TRevPDialog_Form()
{
    setObjectName("RevPDialog_Form");
    m_delete = AddPanelButton("b_Delete", "Zrušit plochu", kDeleteResult);
    auto* grid = new QGridLayout(Body());
    AddLabel(grid, Body(), "číslo:", 0, 0);
    m_cislo = new QSpinBox(Body());
    m_cislo->setObjectName("ed_Cislo");
    m_cislo->setRange(0, 1000);
    grid->addWidget(m_cislo, 0, 1);
    AddLabel(grid, Body(), "název:", 1, 0);
    m_nazev = new QLineEdit(Body());
    m_nazev->setObjectName("ed_Nazev");
    grid->addWidget(m_nazev, 1, 1);
}

void TRevPDialog::CreateForm()
{
    AdoptDialogForm(new TRevPDialog_Form());
}

TRevPDialog_Form* TRevPDialog::RevForm() const
{
    return dynamic_cast<TRevPDialog_Form*>(GetForm());
}

void TRevPDialog::DoIt()
{
    TRevPDialog_Form* form = RevForm();
    if (!form)
        return;
    auto* edited = dynamic_cast<Tgis_LS*>(GetOutput());
    form->DeleteButton()->setEnabled(edited != nullptr);
    if (edited)
    {
        form->setWindowTitle(FromUtf8(FormTitle(true)));
        form->Nazev()->setText(FromUtf8(edited->GetNazev()));
        form->Cislo()->setValue(edited->GetCislo());
    }
    else
        form->setWindowTitle(FromUtf8(FormTitle(false)));
    TMevraDialog::DoIt();
    if (GetResult() != kOkResult)
        return;
    if (TEntity* level = editing::EvaluateLevel(m_layerName))
        m_level = level;
    const std::int32_t number = form->Cislo()->value();
    const std::string name = ToUtf8(form->Nazev()->text());
    auto districtNumbered = [this](std::int32_t wanted, const Tgis_LS* besides) -> Tgis_LS* {
        TEntity* level = m_level.Get();
        for (int i = 0; level && i < level->ElementsCount(); ++i)
            if (auto* district = dynamic_cast<Tgis_LS*>(level->Get(i));
                district && district != besides && district->GetCislo() == wanted)
                return district;
        return nullptr;
    };
    Tgis_LS* result = edited;
    if (!edited)
    {
        result = districtNumbered(number, nullptr);
        if (!result)
        {
            result = kernel::NewElement<Tgis_LS>();
            result->SetCislo(number);
            result->SetNazev(name);
            result->SetBarva(m_color);
            result->SetZnacka(1);
        }
        result->AddGeometry(dynamic_cast<TGeometry*>(GetInput()));
    }
    else if (edited->GetCislo() != number)
    {
        if (Tgis_LS* other = districtNumbered(number, edited))
        {
            std::vector<TGeometry*> parts;
            if (auto* multi = dynamic_cast<TMultiAreaElement*>(edited->GetGeometry()))
            {
                for (int i = 0; i < multi->ElementsCount(); ++i)
                    if (auto* part = dynamic_cast<TGeometry*>(multi->Get(i)))
                        parts.push_back(part);
            }
            else if (TGeometry* single = edited->GetGeometry())
                parts.push_back(single);
            for (TGeometry* part : parts)
                other->AddGeometry(part);
            edited->SetGeometry(nullptr);
            if (TEntity* level = m_level.Get(); level && level->IndexOf(edited) >= 0)
                level->FreeElement(edited);
            result = other;
        }
        else
            edited->SetCislo(number);
    }
    // An area joining an existing district leaves that district's name alone; an edited district takes the name.
    if (edited)
        result->SetNazev(name);
    SetOutput(result);
}

// --- Water ---

TVODPDialog_Form::TVODPDialog_Form()
{
    setObjectName("VODPDialog_Form");
    m_delete = AddPanelButton("b_Delete", "&Zrušit plochu", kDeleteResult);
    auto* grid = new QGridLayout(Body());
    AddLabel(grid, Body(), "REKA_NADRZ:", 0, 0);
    m_name = new QLineEdit(Body());
    m_name->setObjectName("ed_Name");
    grid->addWidget(m_name, 1, 0, 1, 2);
    AddLabel(grid, Body(), "Plocha:", 2, 0);
    m_area = AddLabel(grid, Body(), "", 2, 1);
    m_area->setObjectName("l_Area");
}

void TVodPDialog::CreateForm()
{
    AdoptDialogForm(new TVODPDialog_Form());
}

TVODPDialog_Form* TVodPDialog::VodForm() const
{
    return dynamic_cast<TVODPDialog_Form*>(GetForm());
}

void TVodPDialog::DoIt()
{
    TVODPDialog_Form* form = VodForm();
    auto* area = dynamic_cast<TAreaElement*>(GetInput());
    if (!form || !area)
        return;
    form->AreaLabel()->setText(FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()) / 10000)));
    TElement* output = GetOutput();
    auto* water = dynamic_cast<TDunelAreaElement*>(output);
    if (output)
    {
        form->setWindowTitle(FromUtf8(FormTitle(true)));
        if (!water)
            return;
        TDynamicProperties* properties = water->GetProperties();
        form->Name()->setText(properties && !m_dynamicProp.empty()
                                  ? FromUtf8(properties->GetPropertyStringByName(m_dynamicProp))
                                  : QString());
        form->DeleteButton()->setEnabled(true);
    }
    else
    {
        form->DeleteButton()->setEnabled(false);
        form->setWindowTitle(FromUtf8(FormTitle(false)));
    }
    TMevraDialog::DoIt();
    if (GetResult() != kOkResult)
        return;
    if (!water)
    {
        water = kernel::NewElement<TDunelAreaElement>();
        water->SetGeometry(area);
        water->SetDruh(m_group);
        water->SetBarva(m_color);
        water->SetZnacka(m_symbol);
    }
    SetOutput(water);
    // The name goes into the free property set itself: a Dunel element answers some names from its register.
    if (water->GetNoProperties())
        water->SetProperties(kernel::NewElement<TDynamicProperties>());
    if (!m_dynamicProp.empty())
        water->GetProperties()->SetPropertyStringByName(m_dynamicProp, ToUtf8(form->Name()->text()));
}
