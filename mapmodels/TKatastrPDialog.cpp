/*
 * Lets an operator edit a parcel part or a parcel group and writes the form back to the parcel
 * model on OK. DoIt drives one run: Prepare loads the lists and grid rows, ShowElement fills the
 * widgets from Output or the drawn Input, the base dialog runs, and Write hands the fields to the
 * model. Field values live in the widgets, found by object name, so those strings tie building,
 * filling and reading together. The handlers keep dependent widgets in step and rely on which Qt
 * signals also fire for changes made by code. Form and dialog both move the model's current area
 * and group.
 */
#include "mapmodels/TKatastrPDialog.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelDialogWrites.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using D = TKatastrPDialog;
namespace dialogs = mapmodels::dialogs;
using dialogs::AreaOf;
using dialogs::FromUtf8;
using dialogs::Hectares;
using dialogs::ToUtf8;

// Ties the published names to the accessor pairs; the class definition below takes this table.
// OnlyPSKManipulate is kept in m_onlyMove, and PAR in m_par.
constexpr kernel::PropInfo kKatastrPDialogProperties[] = {
    kernel::Property<&D::GetFrame, &D::SetFrame>("Frame"),
    kernel::Property<&D::GetComment, &D::SetComment>("Comment"),
    kernel::Property<&D::GetNewObjectText, &D::SetNewObjectText>("NewObjectText"),
    kernel::Property<&D::GetOldObjectText, &D::SetOldObjectText>("OldObjectText"),
    kernel::Property<&D::GetColor, &D::SetColor>("Color"),
    kernel::Property<&D::GetPAR, &D::SetPAR>("PAR"),
    kernel::Property<&D::GetOnlyPSKManipulate, &D::SetOnlyPSKManipulate>("OnlyPSKManipulate"),
    kernel::Property<&D::GetDynamicProps, &D::SetDynamicProps>("DynamicProps"),
    kernel::Property<&D::GetIniFile, &D::SetIniFile>("IniFile"),
};

// DoIt compares the dialog's result with this value, and Write runs for no other result.
constexpr int kOkResult = 1;
constexpr int kAbortResult = 3;
const char* const kAreaOnlyHint = "Zaškrtnutí znamená, že potvrzené změny se týkají jediné geometrické plochy, v "
                                  "opačném případě zahrnují celý objekt";

// Counts the areas of an element's geometry: a multi-area geometry gives its element count,
// another geometry counts as 1, and an element without geometry gives 0.
int AreaCount(TGeometryElement& element)
{
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(element.GetGeometry()))
        return multi->ElementsCount();
    return element.GetNoGeometry() ? 0 : 1;
}

// Refills an editable chooser without losing what the operator typed. Null entries are skipped,
// and a null list just empties the chooser.
void FillWithNames(QComboBox* box, const TEntity* list)
{
    // The text is saved first because clearing the box and adding the first item both change the
    // current item, and with it the edit text.
    const QString text = box->currentText();
    box->clear();
    if (list)
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* element = list->Get(i))
                box->addItem(FromUtf8(element->GetName()));
    box->setEditText(text);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TKatastrPDialog, TMevraDialog, kKatastrPDialogProperties);

// --- The form ---

TKatastrPDialog_Form::TKatastrPDialog_Form()
{
    setObjectName("KatastrPDialog_Form");
    // The button closes with its own result, which differs from kOkResult, so DoIt skips Write.
    m_abort = AddPanelButton("BitBtn1", "Z&rušit plochu", kAbortResult);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(BuildAreaPanel());
    layout->addWidget(BuildGroupPanel());
    m_parcelPanel = BuildParcelPanel();
    layout->addWidget(m_parcelPanel);
    auto* areaOnly = new QCheckBox(QString::fromUtf8("Změny jen pro aktuální geometrickou plochu"), Body());
    areaOnly->setObjectName("cb_AreaOnly");
    areaOnly->setToolTip(QString::fromUtf8(kAreaOnlyHint));
    layout->addWidget(areaOnly);
    m_gridPanel = new QWidget(Body());
    m_gridPanel->setObjectName("p_SG");
    auto* gridLayout = new QVBoxLayout(m_gridPanel);
    // Column 0 holds the property names and column 1 their values. The grid starts without rows;
    // Prepare sets them from the dynamic property names.
    m_grid = new QTableWidget(0, 2, m_gridPanel);
    m_grid->setObjectName("SG");
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(1, 250);
    gridLayout->addWidget(m_grid);
    layout->addWidget(m_gridPanel);
}

// Lays out caption and value pairs, the caption in the given column and the value in the next one,
// so pairs in one row start at columns 0 and 2.
QWidget* TKatastrPDialog_Form::BuildAreaPanel()
{
    auto* panel = new QWidget(Body());
    auto* grid = new QGridLayout(panel);
    auto caption = [&](const char* name, const char* text, int row, int column) {
        auto* label = new QLabel(QString::fromUtf8(text), panel);
        // The caption is named after its field plus "Caption", for example "ed_PCVymeraCaption".
        // ShowElement builds the same name to hide a field together with its caption, so the
        // suffix must match there.
        label->setObjectName(QString(name) + "Caption");
        grid->addWidget(label, row, column);
    };
    auto label = [&](const char* name, const char* text, int row, int column) {
        caption(name, text, row, column);
        auto* value = new QLabel(panel);
        value->setObjectName(name);
        grid->addWidget(value, row, column + 1);
    };
    auto edit = [&](const char* name, const char* text, int row, int column) {
        caption(name, text, row, column);
        auto* value = new QLineEdit(panel);
        value->setObjectName(name);
        grid->addWidget(value, row, column + 1);
    };
    label("l_Area", "Plocha:", 0, 0);
    edit("ed_Vymera", "Výměra:", 0, 2);
    label("l_AreaCount", "Počet částí parcely:", 1, 0);
    label("l_pcArea", "Plocha části:", 2, 0);
    edit("ed_PCVymera", "Výměra části:", 2, 2);
    label("l_pcNumber", "Číslo části parcely :", 3, 0);
    return panel;
}

QWidget* TKatastrPDialog_Form::BuildGroupPanel()
{
    auto* panel = new QWidget(Body());
    auto* grid = new QGridLayout(panel);
    auto combo = [&](const char* name, const char* caption, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
        auto* box = new QComboBox(panel);
        box->setObjectName(name);
        box->setEditable(true);
        grid->addWidget(box, row, 1);
        return box;
    };
    QComboBox* owner = combo("ed_Vlastnik", "Vlastník", 0);
    auto* ownerName = new QLabel(".....", panel);
    ownerName->setObjectName("l_MajName");
    grid->addWidget(ownerName, 0, 2);
    auto* wholeArea = new QCheckBox("(Celé KU)", panel);
    wholeArea->setObjectName("cb_IsKUMajitel");
    grid->addWidget(wholeArea, 0, 3);
    QComboBox* area = combo("ed_KU", "Katastr", 1);
    auto* areaName = new QLabel(".....", panel);
    areaName->setObjectName("l_KUNazev");
    grid->addWidget(areaName, 1, 2);
    QComboBox* group = combo("ed_SkParc", "Sk.parcel", 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Kód parcely"), panel), 3, 0);
    auto* category = new QLineEdit(panel);
    category->setObjectName("ed_Kategorie");
    grid->addWidget(category, 3, 1);

    // editTextChanged also fires when code changes the text, so the owner's colour and name follow
    // both typing and filling. The activated signal reports the operator's choice only, so setting
    // the area text from code does not refill the groups; ShowElement calls AreaChosen itself for
    // that.
    QObject::connect(owner, &QComboBox::editTextChanged, panel, [this] { OwnerEdited(); });
    QObject::connect(area, &QComboBox::activated, panel, [this] { AreaChosen(); });
    QObject::connect(group, &QComboBox::activated, panel, [this] { GroupChosen(); });
    return panel;
}

QWidget* TKatastrPDialog_Form::BuildParcelPanel()
{
    auto* panel = new QWidget(Body());
    panel->setObjectName("p_Parcela");
    auto* grid = new QGridLayout(panel);
    int row = 0;
    int column = 0;
    // Places widgets in call order, three caption and widget pairs to a row, so moving a call
    // shifts the widgets after it. The eighth widget, ed_PKPod, comes to row 2 with its caption in
    // column 2 and its field in column 3.
    auto place = [&](QWidget* widget, const char* caption) {
        if (caption)
            grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, column);
        grid->addWidget(widget, row, column + 1);
        column += 2;
        if (column >= 6)
        {
            column = 0;
            ++row;
        }
    };
    auto edit = [&](const char* name, const char* caption) {
        auto* value = new QLineEdit(panel);
        value->setObjectName(name);
        place(value, caption);
        return value;
    };
    auto check = [&](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), panel);
        box->setObjectName(name);
        // A check box carries its own text, so its caption cell stays empty.
        place(box, nullptr);
        return box;
    };
    QLineEdit* number = edit("ed_Cislo", "Číslo");
    edit("ed_Podlomeni", "Podlomení");
    auto* parcel = new QComboBox(panel);
    parcel->setObjectName("ed_Parcela");
    parcel->setEditable(true);
    place(parcel, nullptr);
    QCheckBox* building = check("cb_Stavebni", "Stavební");
    edit("ed_LV", "LV");
    edit("ed_LVC", "LVc");
    QLineEdit* pk = edit("ed_PKCis", "PK Číslo");
    edit("ed_PKPod", "- Podlomení");
    edit("ed_PK_Dil", "PK díl");
    edit("ed_Kultura", "Kultura");
    edit("ed_SuperID", "Super ID");
    check("cb_PUPFL", "PUPFL");
    check("cb_PUPFLc", "PUPFLc");
    check("cb_PARZAR", "PARZAR");
    QCheckBox* gp = check("cb_GP", "Grafický příděl");
    QCheckBox* nep = check("cb_NEP", "NEP");
    auto* kind = new QLabel(panel);
    kind->setObjectName("l_PARSKUKN");
    place(kind, "Druh číslování:");
    edit("ed_Poznamka", "Poznámka:");
    edit("ed_KATUZE_KOD_PUV", "Původní katastr");
    edit("ed_ATR_PUV", "Původ (přesnost):");

    // textChanged also fires for setText, so filling the number from code runs NumberEdited too.
    // The check boxes use clicked, which setChecked does not emit; this keeps NumberEdited and
    // BuildingClicked from calling each other in a loop.
    QObject::connect(number, &QLineEdit::textChanged, panel, [this] { NumberEdited(); });
    QObject::connect(pk, &QLineEdit::textChanged, panel, [this] { NumberEdited(); });
    QObject::connect(building, &QCheckBox::clicked, panel, [this] { BuildingClicked(); });
    QObject::connect(gp, &QCheckBox::clicked, panel, [this] { RecomputeKind(); });
    QObject::connect(nep, &QCheckBox::clicked, panel, [this] { RecomputeKind(); });
    QObject::connect(parcel, &QComboBox::activated, panel, [this] { ParcelChosen(); });
    return panel;
}

QLineEdit* TKatastrPDialog_Form::Edit(const char* name) const
{
    // The lookup goes by widget class and object name and gives null if either differs. Callers
    // use the result directly, so a name passed here must be one set in the constructor or a Build
    // method. Combo, Check and Label follow the same rule.
    return findChild<QLineEdit*>(name);
}

QComboBox* TKatastrPDialog_Form::Combo(const char* name) const
{
    return findChild<QComboBox*>(name);
}

QCheckBox* TKatastrPDialog_Form::Check(const char* name) const
{
    return findChild<QCheckBox*>(name);
}

QLabel* TKatastrPDialog_Form::Label(const char* name) const
{
    return findChild<QLabel*>(name);
}

void TKatastrPDialog_Form::SetModel(Tgis_ParcelModel* model, Tgis_Majitele* owners)
{
    m_model = model;
    m_owners = owners;
    QComboBox* owner = Combo("ed_Vlastnik");
    const QString text = owner->currentText();
    // Signals are blocked so that OwnerEdited does not run for the passing texts while the list is
    // rebuilt. ShowElement calls OwnerEdited once at its end, which brings the colour and name up
    // to date.
    owner->blockSignals(true);
    owner->clear();
    if (owners)
    {
        // The sort setting is made on the passed collection itself and has to come before the loop
        // that reads it in order.
        owners->SetSortByCislo(true);
        for (int i = 0; i < owners->ElementsCount(); ++i)
            if (auto* each = dynamic_cast<Tgis_Majitel*>(owners->Get(i)))
                owner->addItem(FromUtf8(each->GetCislo()));
    }
    owner->setEditText(text);
    owner->blockSignals(false);
}

// Collects the widgets into one record, including those of a hidden parcel panel, as they exist in
// both modes. Numbers stay texts. The building flag is not read, since the sign of the parcel
// number carries it.
dialogs::ParcelFields TKatastrPDialog_Form::Fields() const
{
    dialogs::ParcelFields fields;
    auto edit = [this](const char* name) { return ToUtf8(Edit(name)->text()); };
    auto combo = [this](const char* name) { return ToUtf8(Combo(name)->currentText()); };
    auto check = [this](const char* name) { return Check(name)->isChecked(); };
    fields.ku = combo("ed_KU");
    fields.skParc = combo("ed_SkParc");
    fields.vlastnik = combo("ed_Vlastnik");
    fields.kategorie = edit("ed_Kategorie");
    fields.vymera = edit("ed_Vymera");
    fields.pcVymera = edit("ed_PCVymera");
    fields.cislo = edit("ed_Cislo");
    fields.podlomeni = edit("ed_Podlomeni");
    fields.katuzeKodPuv = edit("ed_KATUZE_KOD_PUV");
    fields.atrPuv = edit("ed_ATR_PUV");
    fields.lv = edit("ed_LV");
    fields.lvc = edit("ed_LVC");
    fields.kultura = edit("ed_Kultura");
    fields.pkcis = edit("ed_PKCis");
    fields.pkpod = edit("ed_PKPod");
    fields.pkDil = edit("ed_PK_Dil");
    fields.superId = edit("ed_SuperID");
    fields.poznamka = edit("ed_Poznamka");
    fields.pupfl = check("cb_PUPFL");
    fields.pupflc = check("cb_PUPFLc");
    fields.parZar = check("cb_PARZAR");
    fields.gp = check("cb_GP");
    fields.nep = check("cb_NEP");
    fields.isKuMajitel = check("cb_IsKUMajitel");
    return fields;
}

// The counterpart of Fields: a member added to the record needs a line in both methods, under the
// same widget name.
void TKatastrPDialog_Form::ShowFields(const dialogs::ParcelFields& fields)
{
    auto edit = [this](const char* name, const std::string& text) { Edit(name)->setText(FromUtf8(text)); };
    auto combo = [this](const char* name, const std::string& text) { Combo(name)->setEditText(FromUtf8(text)); };
    combo("ed_KU", fields.ku);
    combo("ed_SkParc", fields.skParc);
    combo("ed_Vlastnik", fields.vlastnik);
    edit("ed_Kategorie", fields.kategorie);
    edit("ed_Vymera", fields.vymera);
    edit("ed_PCVymera", fields.pcVymera);
    edit("ed_Cislo", fields.cislo);
    edit("ed_Podlomeni", fields.podlomeni);
    edit("ed_KATUZE_KOD_PUV", fields.katuzeKodPuv);
    edit("ed_ATR_PUV", fields.atrPuv);
    edit("ed_LV", fields.lv);
    edit("ed_LVC", fields.lvc);
    edit("ed_Kultura", fields.kultura);
    edit("ed_PKCis", fields.pkcis);
    edit("ed_PKPod", fields.pkpod);
    edit("ed_PK_Dil", fields.pkDil);
    edit("ed_SuperID", fields.superId);
    edit("ed_Poznamka", fields.poznamka);
    Check("cb_PUPFL")->setChecked(fields.pupfl);
    Check("cb_PUPFLc")->setChecked(fields.pupflc);
    Check("cb_PARZAR")->setChecked(fields.parZar);
    Check("cb_GP")->setChecked(fields.gp);
    Check("cb_NEP")->setChecked(fields.nep);
    Check("cb_IsKUMajitel")->setChecked(fields.isKuMajitel);
    // Set after the texts, since filling ed_Cislo runs NumberEdited. A number of 0 ticks the box
    // here, while NumberEdited leaves the box as it stands for 0.
    Check("cb_Stavebni")->setChecked(kernel::StrToLongInt(fields.cislo) <= 0);
    // Needed although the text changes already trigger it: setChecked emits no clicked signal, so
    // the final states of cb_GP and cb_NEP would otherwise not reach the kind.
    RecomputeKind();
}

void TKatastrPDialog_Form::FillAreas()
{
    // The model itself is the list of areas. Without a model the chooser keeps its items.
    if (Tgis_ParcelModel* model = m_model.Get())
        FillWithNames(Combo("ed_KU"), model);
}

// Makes the area typed or picked the model's current one, then rebuilds what depends on it: the
// groups, the parcels in parcel mode and the area's name. The group text ends up empty, so a
// caller that wants to keep it must save it first.
void TKatastrPDialog_Form::AreaChosen()
{
    Tgis_ParcelModel* model = m_model.Get();
    if (!model)
        return;
    // The model is given the number, and the area is read back from it; a null area leaves the
    // choosers empty and the name as dots.
    model->SetKatastr_Cislo(kernel::StrToLongInt(ToUtf8(Combo("ed_KU")->currentText())));
    Tgis_Katastr* area = model->GetActualKatastr();
    QComboBox* groups = Combo("ed_SkParc");
    groups->clear();
    if (area && area->GetSkupinyParcel())
    {
        // When only moving between groups is allowed, the list is limited to groups whose owner
        // equals the owner field. That field must therefore be filled before this method runs.
        const std::string owner = ToUtf8(Combo("ed_Vlastnik")->currentText());
        const TEntity* list = area->GetSkupinyParcel();
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(list->Get(i));
                group && (!m_onlyMove || group->GetVlastnik() == owner))
                groups->addItem(FromUtf8(group->GetName()));
    }
    if (m_parcelMode)
        FillWithNames(Combo("ed_Parcela"), area ? area->GetParcely() : nullptr);
    // Adding the first item to the empty chooser makes it current and puts its name in the edit
    // field; clearing the text avoids showing a group nobody picked.
    groups->setEditText(QString());
    Label("l_KUNazev")->setText(area && !area->GetNazev().empty() ? FromUtf8(area->GetNazev()) : ".....");
}

void TKatastrPDialog_Form::GroupChosen()
{
    // Passes the number from the text rather than the row, which would not match the area's group
    // list when AreaChosen has filtered by owner.
    if (Tgis_ParcelModel* model = m_model.Get())
        model->SetSkupinaParcel_Cislo(kernel::StrToLongInt(ToUtf8(Combo("ed_SkParc")->currentText())));
}

// Copies the chosen parcel's number, subdivision and group into the fields, taking the chooser's
// row as the index into the current area's parcels. Without a model, an area or a selected row the
// fields stay as they are.
void TKatastrPDialog_Form::ParcelChosen()
{
    Tgis_ParcelModel* model = m_model.Get();
    Tgis_Katastr* area = model ? model->GetActualKatastr() : nullptr;
    const int index = Combo("ed_Parcela")->currentIndex();
    TEntity* parcels = area ? area->GetParcely() : nullptr;
    auto* parcel = parcels && index >= 0 ? dynamic_cast<Tgis_Parcela*>(parcels->Get(index)) : nullptr;
    if (!parcel)
        return;
    Edit("ed_Cislo")->setText(FromUtf8(parcel->GetPropertyStringByName("PARCIS")));
    Edit("ed_Podlomeni")->setText(FromUtf8(parcel->GetPropertyStringByName("PARPOD")));
    // This changes the text only: setEditText does not emit activated, so GroupChosen does not run
    // and the model's current group stays.
    Combo("ed_SkParc")->setEditText(FromUtf8(parcel->GetPropertyStringByName("Skupar_Cis")));
}

void TKatastrPDialog_Form::OwnerEdited()
{
    std::string name;
    const dialogs::OwnerLook look =
        dialogs::LookOfOwner(m_owners.Get(), ToUtf8(Combo("ed_Vlastnik")->currentText()), name);
    // Two results get a background, red for none and lime for unknown; for others the style sheet
    // is emptied, which removes an earlier colour.
    const char* colour = look == dialogs::OwnerLook::none ? "red" : look == dialogs::OwnerLook::unknown ? "lime" : "";
    Combo("ed_Vlastnik")->setStyleSheet(*colour ? QString("QComboBox { background: %1; }").arg(colour) : QString());
    // Keeps the result as a plain number on the widget, so it can be read without parsing the
    // style sheet.
    Combo("ed_Vlastnik")->setProperty("ownerLook", static_cast<int>(look));
    Label("l_MajName")->setText(FromUtf8(name));
}

void TKatastrPDialog_Form::NumberEdited()
{
    const int number = kernel::StrToLongInt(ToUtf8(Edit("ed_Cislo")->text()));
    // The sign marks a building parcel: -12 ticks the box and 12 clears it. With 0 there is no
    // sign to go by, so the operator's choice stays.
    if (number != 0)
        Check("cb_Stavebni")->setChecked(number < 0);
    RecomputeKind();
}

// Carries the box over to the number's sign: ticking it turns 12 into -12, and clearing it turns
// -12 back into 12. The new text runs NumberEdited, which finds the sign already matching the box,
// so the exchange ends there. A number of 0 is left alone.
void TKatastrPDialog_Form::BuildingClicked()
{
    const int number = kernel::StrToLongInt(ToUtf8(Edit("ed_Cislo")->text()));
    if (number != 0)
    {
        const int magnitude = number < 0 ? -number : number;
        Edit("ed_Cislo")->setText(QString::number(Check("cb_Stavebni")->isChecked() ? -magnitude : magnitude));
    }
    RecomputeKind();
}

// Derives the numbering kind from both numbers and the two flags. The label is for display; Fields
// does not read it back.
void TKatastrPDialog_Form::RecomputeKind()
{
    const int kind = dialogs::ParSkuKn(ToUtf8(Edit("ed_Cislo")->text()), ToUtf8(Edit("ed_PKCis")->text()),
                                       Check("cb_GP")->isChecked(), Check("cb_NEP")->isChecked());
    Label("l_PARSKUKN")->setText(QString::number(kind));
}

void TKatastrPDialog_Form::SizeGrid()
{
    m_grid->setColumnWidth(1, 250);
    // Fits the height to the rows, with one pixel more per row and 4 for the frame. With a section
    // size of 30, three rows give 3 * 31 + 4 = 97. The row count must be set before this.
    m_grid->setFixedHeight(m_grid->rowCount() * (m_grid->verticalHeader()->defaultSectionSize() + 1) + 4);
}

// --- The dialog ---

void TKatastrPDialog::CreateForm()
{
    AdoptDialogForm(new TKatastrPDialog_Form());
}

TKatastrPDialog_Form* TKatastrPDialog::ParcelForm() const
{
    // Gives null when the dialog's form is missing or of another class; DoIt then returns without
    // doing anything.
    return dynamic_cast<TKatastrPDialog_Form*>(GetForm());
}

// Creates the selector on first use, registers it as a tool and keeps it, so later runs reuse it.
// Prepare therefore initialises it again for each run.
TParcelModelSelector* TKatastrPDialog::Selector()
{
    if (!m_selector.Get())
    {
        auto* selector = kernel::NewElement<TParcelModelSelector>();
        AddTool(selector);
        m_selector = selector;
    }
    return m_selector.Get();
}

void TKatastrPDialog::Prepare(TKatastrPDialog_Form& form, const std::vector<std::string>& names)
{
    TParcelModelSelector* selector = Selector();
    selector->InitSelector();
    QTableWidget* grid = form.Grid();
    grid->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
    {
        grid->setItem(row, 0, new QTableWidgetItem(FromUtf8(names[row])));
        // The value column gets an item even while empty, because ShowElement writes through
        // item(row, 1) without a null check.
        grid->setItem(row, 1, new QTableWidgetItem());
    }
    form.GridPanel()->setVisible(!names.empty());
    form.SetParcelMode(m_par);
    form.SetOnlyPSKManipulate(m_onlyMove);
    // The mode flags go in before the form is used, since AreaChosen reads both of them.
    form.SetModel(selector->GetParcelModel(), mapmodels::ProjectData<Tgis_Majitele>());
}

// Fills the form for one element and sets the model's current path to match. Mode settings come
// first, then the defaults, the element's own values, and last the choosers, which need the
// current area and the owner text. It relies on Prepare having set the model and the grid rows.
void TKatastrPDialog::ShowElement(TKatastrPDialog_Form& form, TElement* output, TElement* input)
{
    Tgis_ParcelModel* model = form.Model();
    const bool isNew = output == nullptr;
    form.ParcelPanel()->setVisible(m_par);
    if (!m_par)
    {
        form.findChild<QLabel*>("l_AreaCountCaption")->setText("Počet Geom.ploch");
        for (const char* name : {"l_pcArea", "l_pcNumber", "ed_PCVymera"})
        {
            form.findChild<QWidget*>(name)->setVisible(false);
            form.findChild<QWidget*>(QString(name) + "Caption")->setVisible(false);
        }
        // In group mode the owner is shown but cannot be edited.
        form.Combo("ed_Vlastnik")->setEnabled(false);
        form.Check("cb_IsKUMajitel")->setEnabled(false);
    }
    // A pure move leaves the group chooser as the way to pick a target, so area, category and the
    // abort button are switched off.
    if (m_onlyMove)
    {
        form.Combo("ed_KU")->setEnabled(false);
        form.Edit("ed_Kategorie")->setEnabled(false);
        form.AbortButton()->setEnabled(false);
    }
    form.setWindowTitle(FromUtf8((isNew ? m_newObjectText : m_oldObjectText) + m_comment));
    if (isNew && m_par && model)
    {
        // A newly drawn part takes its place from its reference point. The old current area is
        // dropped first, so that if the selector finds nothing there, no area is preselected. A
        // group found brings its area with it; otherwise an area alone is used.
        model->SetActualKatastr(nullptr);
        if (auto* drawn = dynamic_cast<TRectEntity*>(input))
        {
            TParcelModelSelector* selector = Selector();
            selector->SetX(drawn->GetRefX());
            selector->SetY(drawn->GetRefY());
            selector->DoIt();
            if (Tgis_SkupinaParcel* group = selector->GetActualSkupinaParcel())
            {
                model->SetActualKatastr(group->GetKatastr());
                model->SetActualSkupinaParcel(group);
            }
            else if (Tgis_Katastr* area = selector->GetActualKatastr())
                model->SetActualKatastr(area);
        }
    }
    // Defaults for a newly drawn area: its own size, one part and an unknown total. The branches
    // below replace the count and total when an existing element supplies them.
    form.Label("l_pcArea")->setText(Hectares(AreaOf(input)));
    form.Label("l_AreaCount")->setText("1");
    form.Label("l_Area")->setText("?");
    QCheckBox* areaOnly = form.Check("cb_AreaOnly");
    areaOnly->setChecked(m_par);
    areaOnly->setVisible(!isNew);

    // Both the element's class and the mode must match; an Output that fits neither branch keeps
    // the defaults.
    if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(output); part && m_par)
    {
        areaOnly->setVisible(false);
        form.ShowFields(dialogs::FieldsOfPart(*part));
        Tgis_Parcela* parcel = part->GetParcela();
        // A part may have no parcel, in which case the total stays "?" and the count stays 1.
        if (parcel)
        {
            form.Label("l_Area")->setText(Hectares(parcel->GetPlocha()));
            form.Label("l_AreaCount")->setText(QString::number(parcel->ParCastCount()));
        }
        form.Label("l_pcNumber")->setText(QString::number(part->GetPARCAST()));
        if (model)
        {
            model->SetActualKatastr(part->GetKatastr());
            model->SetActualSkupinaParcel(part->GetSkupinaParcel());
            model->SetActualParcela(parcel);
            model->SetActualParCast(part);
        }
        Tgis_Majitel* owner = part->GetMajitel();
        form.Combo("ed_Vlastnik")->setToolTip(FromUtf8(dialogs::OwnerHint(owner)));
    }
    else if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(output); group && !m_par)
    {
        auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry());
        // The choice between one area and the whole group matters only with several areas, so a
        // group with a single area does not show the box.
        areaOnly->setVisible(multi && multi->ElementsCount() > 1);
        form.Edit("ed_Vymera")->setText(FromUtf8(group->GetPropertyStringByName("Vymera")));
        form.Combo("ed_KU")->setEditText(QString::number(group->GetKU_KOD()));
        form.Combo("ed_SkParc")->setEditText(FromUtf8(group->GetName()));
        form.Edit("ed_Kategorie")->setText(QString::number(group->GetKATPAR_KOD()));
        form.Label("l_Area")->setText(Hectares(group->GetPlocha()));
        form.Label("l_AreaCount")->setText(QString::number(AreaCount(*group)));
        form.Combo("ed_Vlastnik")->setEditText(FromUtf8(group->GetVlastnik()));
        form.Combo("ed_Vlastnik")->setToolTip(QString());
        if (model)
        {
            model->SetActualKatastr(group->GetKatastr());
            model->SetActualSkupinaParcel(group);
        }
    }
    // The names in column 0 are used as property names to read the values. A new element has none
    // to read, so its values start empty.
    if (output)
        for (int row = 0; row < form.Grid()->rowCount(); ++row)
            form.Grid()->item(row, 1)->setText(
                FromUtf8(output->GetPropertyStringByName(ToUtf8(form.Grid()->item(row, 0)->text()))));
    // A hidden box must not influence Write, so it is cleared; in parcel mode it was ticked above.
    // isHidden is used because isVisible is also false while the form itself is not on screen.
    if (areaOnly->isHidden())
        areaOnly->setChecked(false);

    // What the form shows on opening: the areas, and the current area and group of the model.
    form.SizeGrid();
    form.FillAreas();
    Tgis_Katastr* area = model ? model->GetActualKatastr() : nullptr;
    if (area)
    {
        Tgis_SkupinaParcel* group = model->GetActualSkupinaParcel();
        // The group text is taken before AreaChosen, which empties the group chooser, and is put
        // back afterwards together with the model's current group.
        const QString groupText = group ? FromUtf8(group->GetName()) : form.Combo("ed_SkParc")->currentText();
        // AreaChosen reads the area from this field, so the text has to be set before the call.
        form.Combo("ed_KU")->setEditText(FromUtf8(area->GetName()));
        form.AreaChosen();
        if (group)
            model->SetActualSkupinaParcel(group);
        form.Combo("ed_SkParc")->setEditText(groupText);
    }
    else if (!isNew)
    {
        // An existing element without a current area must not show texts left in the choosers. For
        // a new one they are kept as they stand.
        form.Combo("ed_KU")->setEditText(QString());
        form.Combo("ed_SkParc")->setEditText(QString());
    }
    // Runs even if the owner text did not change, because SetModel filled the list with signals
    // blocked.
    form.OwnerEdited();
}

// Hands the form to the writer for the current mode and publishes the element it returns as
// Output. Without a model, nothing is written and Output stays unchanged.
void TKatastrPDialog::Write(TKatastrPDialog_Form& form, const std::vector<std::string>& names)
{
    Tgis_ParcelModel* model = form.Model();
    if (!model)
        return;
    // An Input that is not a geometry gives null here. In the same way a new element, or an Output
    // of the other class, reaches the writer as null.
    auto* geometry = dynamic_cast<TGeometry*>(GetInput());
    const dialogs::ParcelFields fields = form.Fields();
    TElement* written = nullptr;
    if (m_par)
        written = dialogs::WriteParcelPart(*model, mapmodels::ProjectData<Tgis_Majitele>(), fields,
                                           dynamic_cast<Tgis_ParcelaCast*>(GetOutput()), geometry, m_color);
    else
        written = dialogs::WriteParcelGroup(*model, fields, dynamic_cast<Tgis_SkupinaParcel*>(GetOutput()), geometry,
                                            form.Check("cb_AreaOnly")->isChecked(), m_onlyMove, m_color);
    // Output is set before the check, so a writer that returns null also clears it.
    SetOutput(written);
    if (!written || names.empty())
        return;
    std::vector<std::string> values;
    // The values are gathered in row order, which is the order of names, so the two lists match by
    // index.
    for (int row = 0; row < form.Grid()->rowCount(); ++row)
        values.push_back(form.Grid()->item(row, 1) ? ToUtf8(form.Grid()->item(row, 1)->text()) : std::string());
    dialogs::WriteNamedProperties(*written, names, values);
}

void TKatastrPDialog::DoIt()
{
    TKatastrPDialog_Form* form = ParcelForm();
    if (!form)
        return;
    // The names are split once and passed to both Prepare and Write, which keeps the grid rows and
    // the written properties in the same order.
    const std::vector<std::string> names = dialogs::SplitNames(m_dynamicProps);
    Prepare(*form, names);
    ShowElement(*form, GetOutput(), GetInput());
    // The base class runs the dialog. The fields have to be filled before this call, and the
    // result is read after it.
    TMevraDialog::DoIt();
    if (GetResult() == kOkResult)
        Write(*form, names);
}
