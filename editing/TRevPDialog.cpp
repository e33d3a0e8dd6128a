/*
 * Asks for a district's number and name and carries the answer over to the districts of a level. A
 * district in Output is edited; without one, the geometry in Input becomes a new area. The number
 * decides the rest: it can create a district, extend an existing one, renumber the edited one or
 * merge it into another. The district that remains is handed back in Output.
 */
#include "editing/TRevPDialog.h"

#include "editing/LevelExpression.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "space/TAreaElement.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <vector>

namespace {

using editing::area_dialogs::AddLabel;
using editing::area_dialogs::kDeleteResult;
using editing::area_dialogs::kOkResult;
using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

constexpr kernel::PropInfo kRevProperties[] = {
    editing::area_dialogs::kComment,
    editing::area_dialogs::kNewObjectText,
    editing::area_dialogs::kOldObjectText,
    kernel::Property<&TRevPDialog::GetColor, &TRevPDialog::SetColor>("Color"),
    kernel::Property<&TRevPDialog::GetLayerName, &TRevPDialog::SetLayerName>("LayerName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRevPDialog, TMevraDialog, kRevProperties);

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
    // Anything in Output that is not a Tgis_LS, null included, counts as a new area; the form's
    // number and name are then left as they stand.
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
    // Any result but OK, the delete button's too, ends here before a district is touched; acting
    // on it is up to the caller.
    if (GetResult() != kOkResult)
        return;
    // An expression that yields no level leaves the one found in an earlier run in use.
    if (TEntity* level = editing::EvaluateLevel(m_layerName))
        m_level = level;
    const std::int32_t number = form->Cislo()->value();
    const std::string name = ToUtf8(form->Nazev()->text());
    // Gives the first district of that number held directly by the level, or null, also when there
    // is no level. `besides` keeps an edited district from finding itself.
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
        // With number 7 typed and a district 7 in the level, the new area joins it and m_color is
        // not applied; without one, a district 7 is made here.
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
        // Renumbering 3 to 7 merges into district 7 if there is one; otherwise district 3 simply
        // becomes 7.
        if (Tgis_LS* other = districtNumbered(number, edited))
        {
            // The parts are listed first, so that handing them over cannot disturb the loop over
            // the multi-area they come from.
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
            // The geometry now serves the other district, so the emptied one lets go of it before
            // it is freed.
            edited->SetGeometry(nullptr);
            if (TEntity* level = m_level.Get(); level && level->IndexOf(edited) >= 0)
                level->FreeElement(edited);
            // The edited district may be freed by now: from here on `edited` may be tested for
            // null but not dereferenced.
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
