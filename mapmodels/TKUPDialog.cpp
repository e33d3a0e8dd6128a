/*
 * Lets the user enter or change the data of a cadastral area and assign it to a drawn surface. The
 * form builds its widgets once and finds them later by object name. DoIt fills the choosers and
 * the owner list, shows the area found in the tool's output, runs the base dialog and, after OK,
 * hands the texts to WriteCadastralArea, whose result becomes the new output. Picking an entry in
 * a chooser meanwhile loads that area's data into the fields through Chosen and ShowArea.
 */
#include "mapmodels/TKUPDialog.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ParcelDialogWrites.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "space/TAreaElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using D = TKUPDialog;
namespace dialogs = mapmodels::dialogs;
using dialogs::AreaOf;
using dialogs::FromUtf8;
using dialogs::Hectares;
using dialogs::ToUtf8;

constexpr kernel::PropInfo kKUPDialogProperties[] = {
    kernel::Property<&D::GetFrame, &D::SetFrame>("Frame"),
    kernel::Property<&D::GetComment, &D::SetComment>("Comment"),
    kernel::Property<&D::GetNewObjectText, &D::SetNewObjectText>("NewObjectText"),
    kernel::Property<&D::GetOldObjectText, &D::SetOldObjectText>("OldObjectText"),
    kernel::Property<&D::GetColor, &D::SetColor>("Color"),
};

// DoIt writes after this result alone; the abort code of the extra button, like other codes,
// leaves the data unwritten here.
constexpr int kOkResult = 1;
constexpr int kAbortResult = 3;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TKUPDialog, TMevraDialog, kKUPDialogProperties);

TKUPDialog_Form::TKUPDialog_Form()
{
    setObjectName("KUPDialog_Form");
    AddPanelButton("BitBtn1", "Z&rušit plochu", kAbortResult);
    auto* grid = new QGridLayout(Body());
    int row = 0;
    // The three helpers share the row counter by reference, and each call takes the next grid row,
    // so the order of the calls below is the order on screen. The object names are the keys for
    // Edit, Combo, Check and Label; the results are used without a null test, so a name changed
    // here must be changed at its users too.
    auto label = [&](const char* name, const char* caption) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), Body()), row, 0);
        auto* value = new QLabel(Body());
        value->setObjectName(name);
        grid->addWidget(value, row++, 1);
    };
    auto edit = [&](const char* name, const char* caption) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), Body()), row, 0);
        auto* value = new QLineEdit(Body());
        value->setObjectName(name);
        grid->addWidget(value, row++, 1);
    };
    auto combo = [&](const char* name, const char* caption, bool sorted) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), Body()), row, 0);
        auto* box = new QComboBox(Body());
        box->setObjectName(name);
        // The choosers passed as sorted are plain pick lists. The owner box stays editable because
        // an owner number may be typed, and setEditText needs the edit line.
        box->setEditable(!sorted);
        grid->addWidget(box, row++, 1);
        return box;
    };
    label("l_Area", "Plocha:");
    label("l_AreaCount", "Počet geom.ploch :");
    label("l_SumArea", "celkem:");
    edit("ed_KU", "Číslo");
    QComboBox* byNumber = combo("c_KU", "Katastr", true);
    QComboBox* byName = combo("c_Nazev", "Název", true);
    edit("ed_Nazev", "Název");
    edit("ed_Cislo_", "Jiný kód katastru");
    edit("ed_ORP", "ORP");
    edit("ed_ORP_Nazev", "ORP.................Název");
    edit("ed_Kraj", "Kraj");
    edit("ed_Kraj_Nazev", "Kraj...................Název");
    combo("ed_Vlastnik", "Vlastník", false);
    auto* wholeArea = new QCheckBox("(Celé KU)", Body());
    wholeArea->setObjectName("cb_IsKUMajitel");
    grid->addWidget(wholeArea, row, 0);
    auto* ownerName = new QLabel(".....", Body());
    ownerName->setObjectName("l_MajName");
    grid->addWidget(ownerName, row++, 1);
    auto* areaOnly = new QCheckBox(QString::fromUtf8("Změny jen pro aktuální geometrickou plochu"), Body());
    areaOnly->setObjectName("cb_AreaOnly");
    areaOnly->setToolTip(QString::fromUtf8("Zaškrtnutí znamená, že potvrzené změny se týkají jediné geometrické "
                                           "plochy, v opačném případě zahrnují celý objekt"));
    grid->addWidget(areaOnly, row++, 0, 1, 2);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so refilling
    // the lists does not load an area. Body() as context ends the connection when that widget is
    // destroyed.
    QObject::connect(byNumber, &QComboBox::activated, Body(), [this, byNumber] { Chosen(byNumber); });
    QObject::connect(byName, &QComboBox::activated, Body(), [this, byName] { Chosen(byName); });
}

QLineEdit* TKUPDialog_Form::Edit(const char* name) const
{
    // The type counts as well as the name: "ed_Vlastnik" is a combo box despite its prefix, so it
    // has to be fetched with Combo, and Edit would return null for it.
    return findChild<QLineEdit*>(name);
}

QComboBox* TKUPDialog_Form::Combo(const char* name) const
{
    return findChild<QComboBox*>(name);
}

QCheckBox* TKUPDialog_Form::Check(const char* name) const
{
    return findChild<QCheckBox*>(name);
}

QLabel* TKUPDialog_Form::Label(const char* name) const
{
    return findChild<QLabel*>(name);
}

dialogs::AreaFields TKUPDialog_Form::Fields() const
{
    auto edit = [this](const char* name) { return ToUtf8(Edit(name)->text()); };
    // The values go to the members by position, not by name. The second code comes before the name
    // here, while the form shows them the other way round; since they are all texts, a swap would
    // compile and mix up the data.
    return {
        edit("ed_KU"),        edit("ed_Cislo_"), edit("ed_Nazev"),      edit("ed_ORP"),
        edit("ed_ORP_Nazev"), edit("ed_Kraj"),   edit("ed_Kraj_Nazev"), ToUtf8(Combo("ed_Vlastnik")->currentText())};
}

void TKUPDialog_Form::ShowArea(Tgis_Katastr& area)
{
    // Showing an area also makes it the model's current one. This takes effect as soon as the user
    // picks an area, not on OK.
    if (Tgis_ParcelModel* model = m_model.Get(); model && model->GetActualKatastr() != &area)
        model->SetActualKatastr(&area);
    const dialogs::AreaFields fields = dialogs::FieldsOfArea(area);
    Edit("ed_KU")->setText(FromUtf8(fields.ku));
    Edit("ed_Cislo_")->setText(FromUtf8(fields.cislo_));
    Edit("ed_Nazev")->setText(FromUtf8(fields.nazev));
    Edit("ed_ORP")->setText(FromUtf8(fields.orp));
    Edit("ed_ORP_Nazev")->setText(FromUtf8(fields.orpNazev));
    Edit("ed_Kraj")->setText(FromUtf8(fields.kraj));
    Edit("ed_Kraj_Nazev")->setText(FromUtf8(fields.krajNazev));
    Combo("ed_Vlastnik")->setEditText(FromUtf8(fields.vlastnik));
}

void TKUPDialog_Form::FillChoosers()
{
    QComboBox* byNumber = Combo("c_KU");
    QComboBox* byName = Combo("c_Nazev");
    // Cleared before the model is tested, so without a model the choosers end up empty rather than
    // listing areas of an earlier run.
    byNumber->clear();
    byName->clear();
    Tgis_ParcelModel* model = m_model.Get();
    if (!model)
        return;
    for (int i = 0; i < model->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i)))
        {
            byNumber->addItem(FromUtf8(area->GetName()), area->GetCislo());
            // An area without a name is listed as "?", which keeps it visible and selectable in
            // this chooser.
            byName->addItem(area->GetNazev().empty() ? QString("?") : FromUtf8(area->GetNazev()), area->GetCislo());
        }
    // The items keep their areas' numbers as data, so a choice finds its area after sorting.
    byNumber->model()->sort(0);
    byName->model()->sort(0);
    // Qt selects the first item added to an empty combo box. Resetting to -1 shows that nothing
    // has been chosen yet, and Chosen ignores that index.
    byNumber->setCurrentIndex(-1);
    byName->setCurrentIndex(-1);
}

void TKUPDialog_Form::Chosen(QComboBox* chooser)
{
    Tgis_ParcelModel* model = m_model.Get();
    if (m_choosing || !model || chooser->currentIndex() < 0)
        return;
    // The flag blocks a nested call while ShowArea is changing the model's current area and the
    // widgets.
    m_choosing = true;
    if (Tgis_Katastr* area = model->FindKatastr(chooser->currentData().toInt()))
        ShowArea(*area);
    m_choosing = false;
}

void TKUPDialog::CreateForm()
{
    AdoptDialogForm(new TKUPDialog_Form());
}

TKUPDialog_Form* TKUPDialog::AreaForm() const
{
    return dynamic_cast<TKUPDialog_Form*>(GetForm());
}

void TKUPDialog::DoIt()
{
    TKUPDialog_Form* form = AreaForm();
    if (!form)
        return;
    Tgis_ParcelModel* model = mapmodels::ProjectData<Tgis_ParcelModel>();
    Tgis_Majitele* owners = mapmodels::ProjectData<Tgis_Majitele>();
    // The model must be set first, because FillChoosers and ShowArea both read it from the form.
    form->SetModel(model);
    form->FillChoosers();
    QComboBox* ownerBox = form->Combo("ed_Vlastnik");
    // Clearing the box also wipes its edit line, and the first item added would then appear there
    // as if chosen. The text is therefore saved and put back after the refill.
    const QString ownerText = ownerBox->currentText();
    ownerBox->clear();
    if (owners)
    {
        owners->SetSortByCislo(true);
        for (int i = 0; i < owners->ElementsCount(); ++i)
            if (auto* owner = dynamic_cast<Tgis_Majitel*>(owners->Get(i)))
                ownerBox->addItem(FromUtf8(owner->GetCislo()));
    }
    ownerBox->setEditText(ownerText);

    auto* area = dynamic_cast<Tgis_Katastr*>(GetOutput());
    form->setWindowTitle(FromUtf8((area ? m_oldObjectText : m_newObjectText) + m_comment));
    // These are the values for a single surface: count 1 and a total equal to the drawn area. An
    // object with, say, three surfaces gets the count 3 and its own total further down, while
    // l_Area keeps the drawn one.
    const QString drawn = Hectares(AreaOf(GetInput()));
    form->Label("l_Area")->setText(drawn);
    form->Label("l_SumArea")->setText(drawn);
    form->Label("l_AreaCount")->setText("1");
    QCheckBox* areaOnly = form->Check("cb_AreaOnly");
    areaOnly->setVisible(false);
    if (area)
    {
        // Limiting a change to one surface makes a difference only if the object has several, so
        // the check box appears from two elements upwards.
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(area->GetGeometry()); multi && multi->ElementsCount() > 1)
        {
            areaOnly->setVisible(true);
            form->Label("l_AreaCount")->setText(QString::number(multi->ElementsCount()));
            form->Label("l_SumArea")->setText(Hectares(multi->GetArea()));
        }
        form->ShowArea(*area);
    }
    // Tests isHidden because isVisible stays false until the form itself is on screen. The box
    // thus starts ticked for an object with several surfaces, limiting changes to the current one
    // unless the user unticks it, and unticked otherwise, whatever the last run left.
    areaOnly->setChecked(!areaOnly->isHidden());
    TMevraDialog::DoIt();
    // The model is dereferenced below, so without one even an OK writes nothing and the output
    // stays as it was.
    if (GetResult() != kOkResult || !model)
        return;
    SetOutput(dialogs::WriteCadastralArea(*model, owners, form->Fields(), area, dynamic_cast<TGeometry*>(GetInput()),
                                          areaOnly->isChecked(), m_color));
}
