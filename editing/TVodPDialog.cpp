/*
 * Edits the name of a water area and shows its size. The form has one editable field; DoIt loads
 * it from the element's dynamic properties, runs the base dialog and writes it back on OK. Which
 * property holds the name, and which kind, colour and symbol a new element gets, is set on the
 * dialog beforehand.
 */
#include "editing/TVodPDialog.h"

#include "dunel/TDunelElement.h"
#include "kernel/PictureFormat.h"
#include "mapmodels/DialogTexts.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

using editing::area_dialogs::AddLabel;
using editing::area_dialogs::kDeleteResult;
using editing::area_dialogs::kOkResult;
using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

// The last four entries make the dialog's settings reachable by name; they have to be set before
// DoIt, which reads them.
constexpr kernel::PropInfo kVodProperties[] = {
    editing::area_dialogs::kComment,
    editing::area_dialogs::kNewObjectText,
    editing::area_dialogs::kOldObjectText,
    editing::area_dialogs::kFrame,
    editing::area_dialogs::kBigFrame,
    kernel::Property<&TVodPDialog::GetGroup, &TVodPDialog::SetGroup>("Group"),
    kernel::Property<&TVodPDialog::GetColor, &TVodPDialog::SetColor>("Color"),
    kernel::Property<&TVodPDialog::GetSymbol, &TVodPDialog::SetSymbol>("Symbol"),
    kernel::Property<&TVodPDialog::GetDynamicProp, &TVodPDialog::SetDynamicProp>("DynamicProp"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVodPDialog, TMevraDialog, kVodProperties);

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

// Gives null when the current form is missing or of another class, which DoIt checks first.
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
    // The sign is dropped and the value divided by 10000, so an area of -25000 shows as 2.5.
    form->AreaLabel()->setText(FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()) / 10000)));
    TElement* output = GetOutput();
    auto* water = dynamic_cast<TDunelAreaElement*>(output);
    if (output)
    {
        form->setWindowTitle(FromUtf8(FormTitle(true)));
        // An output that is no Dunel area ends the method here, before the dialog runs, so that
        // element is neither edited nor replaced.
        if (!water)
            return;
        TDynamicProperties* properties = water->GetProperties();
        // The field stays empty when the element has no property set or no property name is
        // configured.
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
    // Kind, colour and symbol are given to a newly created element only; an existing one keeps its
    // own.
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
    // The property set exists by now, because the step above creates it when absent. An empty name
    // skips the write.
    if (!m_dynamicProp.empty())
        water->GetProperties()->SetPropertyStringByName(m_dynamicProp, ToUtf8(form->Name()->text()));
}
