/*
 * Lets an operator set the kind, colour, symbol and dynamic properties of a point element through
 * a form. DoIt shows the input's values, notes what the point came with, runs the form and then
 * either takes the form's values or puts the noted ones back. Putting back is needed because a
 * choice in the kind box does not wait for acceptance: it runs through KindChanged and SetNewDruh
 * to ApplyToPoint, which writes into the Output. The form has to exist before the kind list is
 * set, or only the codes are stored and the box is left unfilled.
 */
#include "editing/TDunelPointDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "editing/TDunelLineDialog.h"
#include "graphics/ColorNumbers.h"
#include "kernel/ElementHandle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "shell/TInterfaceTool.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <exception>
#include <sstream>
#include <vector>

namespace {

// NewDruh can only be written because its value goes straight into the point; the dialog has no
// field to read it back from.
constexpr kernel::PropInfo kDunelPointDialogProperties[] = {
    kernel::Property<&TDunelPointDialog::GetDruhyList, &TDunelPointDialog::SetDruhyList>("DruhyList"),
    kernel::Property<&TDunelPointDialog::GetDruhyListAngle, &TDunelPointDialog::SetDruhyListAngle>("DruhyListAngle"),
    kernel::Property<&TDunelPointDialog::GetActiveDruhIndex, &TDunelPointDialog::SetActiveDruhIndex>("ActiveDruhIndex"),
    kernel::WriteOnly<&TDunelPointDialog::SetNewDruh>("NewDruh"),
    kernel::Property<&TDunelPointDialog::GetDynamicProps, &TDunelPointDialog::SetDynamicProps>("DynamicProps"),
};

constexpr std::int32_t kAcceptResult = 1;
// A run ended with this result neither takes the form's attributes nor restores the old ones, so
// the kind already written by the box stays on the point.
constexpr std::int32_t kTurnResult = 4;

// Gives the owner's list, making it on first use. A list that is no longer among the owner's
// children counts as lost: an empty one replaces it, without the former codes.
TIntegerListElement* ListChild(TEntity& owner, kernel::Ref<TIntegerListElement>& field)
{
    if (TIntegerListElement* list = field.Get(); list && owner.IndexOf(list) >= 0)
        return list;
    auto* list = kernel::NewElement<TIntegerListElement>();
    owner.AddElement(list);
    field = list;
    return list;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointDialog, TSimplePointDialog, kDunelPointDialogProperties);

// --- The form ---

TDunelPointDialog_Form::TDunelPointDialog_Form()
{
    setObjectName("DunelPointDialog_Form");
    setWindowTitle("DunelPointDialog_Form");
    ValueLabel()->hide();
    ValueBox()->hide();
    // The cast relies on the body having a vertical box layout. Inserting at 0 and 1 puts the
    // attribute group on top and the property grid right below it, ahead of whatever the layout
    // already holds.
    auto* layout = static_cast<QVBoxLayout*>(Body()->layout());
    m_attributes = std::make_unique<editing::DunelAttributePanel>(Body(), this);
    layout->insertWidget(0, m_attributes->Group());
    layout->insertWidget(1, m_attributes->PanelDynamic());
}

// --- The dialog ---

void TDunelPointDialog::CreateForm()
{
    AdoptDialogForm(new TDunelPointDialog_Form());
    if (TDunelPointDialog_Form* form = DunelForm())
    {
        // The handler holds a checked reference instead of a bare this, so a signal that comes
        // after the dialog is gone does nothing. Qt emits activated for a user's choice only, not
        // for setCurrentIndex; code that selects an item and wants the point changed must call
        // KindChanged itself.
        kernel::Ref<TDunelPointDialog> self(this);
        QObject::connect(form->ComboDruh(), &QComboBox::activated, form, [self] {
            if (TDunelPointDialog* dialog = self.Get())
                dialog->KindChanged();
        });
    }
}

TDunelPointDialog_Form* TDunelPointDialog::DunelForm() const
{
    return dynamic_cast<TDunelPointDialog_Form*>(GetForm());
}

TIntegerListElement* TDunelPointDialog::Codes()
{
    return ListChild(*this, m_codes);
}

TIntegerListElement* TDunelPointDialog::AngleCodes()
{
    return ListChild(*this, m_angleCodes);
}

std::string TDunelPointDialog::GetDruhyList()
{
    return Codes()->ValuesText();
}

void TDunelPointDialog::SetDruhyList(const std::string& text)
{
    // For a text that means all kinds the stored codes stay untouched, so GetDruhyList goes on
    // giving the earlier list.
    const bool all = editing::ListsAllKinds(text);
    TIntegerListElement* codes = Codes();
    if (!all)
        codes->SetValuesString(text);
    TDunelDruhy* catalogue = TDunelLineDialog::Catalogue();
    TDunelPointDialog_Form* form = DunelForm();
    if (!catalogue || !form)
        return;
    // The index remembered by SetActiveDruhIndex is handed over here, which lets it be set before
    // the box has any items. KindChanged then also writes the selected kind into the Output if
    // that is already a Dunel point.
    form->Attributes().FillKinds(catalogue->GetB(), *codes, all, m_activeDruhIndex);
    KindChanged();
}

std::string TDunelPointDialog::GetDruhyListAngle()
{
    return AngleCodes()->ValuesText();
}

void TDunelPointDialog::SetDruhyListAngle(const std::string& text)
{
    AngleCodes()->SetValuesString(text);
}

std::int32_t TDunelPointDialog::GetActiveDruhIndex() const
{
    // Reads the box and not m_activeDruhIndex: after setting 5 on a box of 3 items, the field
    // holds 5 while this still gives the box's own index.
    TDunelPointDialog_Form* form = DunelForm();
    return form ? form->ComboDruh()->currentIndex() : -1;
}

void TDunelPointDialog::SetActiveDruhIndex(std::int32_t index)
{
    m_activeDruhIndex = index;
    if (TDunelPointDialog_Form* form = DunelForm())
    {
        if (index >= 0 && index < form->ComboDruh()->count())
            form->ComboDruh()->setCurrentIndex(index);
        KindChanged();
    }
}

void TDunelPointDialog::KindChanged()
{
    TDunelPointDialog_Form* form = DunelForm();
    if (!form || form->ComboDruh()->count() == 0)
        return;
    const TDunelDruh* kind = form->KindAt(form->ComboDruh()->currentIndex());
    if (!kind)
        return;
    // Colour and symbol must be shown before SetNewDruh, which reads both back from the form; the
    // other way round the point would get the new kind with the previous kind's colour and symbol.
    form->ShowColor(kind->GetBarva());
    form->Znacka()->setValue(kind->GetZnacka());
    SetNewDruh(kind->GetKOD());
}

void TDunelPointDialog::ApplyToPoint(TDunelPointElement& point, std::int32_t druh, std::int32_t barva,
                                     std::int32_t znacka)
{
    // Pumping messages runs other handlers, which may free the point; the reference is tested
    // before the point is written. The first pump lets the owners handle the message while the
    // point still has its old attributes.
    kernel::Ref<TDunelPointElement> keep(&point);
    PostMsgToOwners(tm_Resize);
    kernel::PumpMessages();
    if (!keep)
        return;
    point.SetDruh(druh);
    point.SetBarva(barva);
    point.SetZnacka(znacka);
    PostMsgToOwners(tm_Resize);
    kernel::PumpMessages();
}

void TDunelPointDialog::SetNewDruh(std::int32_t kind)
{
    auto* point = dynamic_cast<TDunelPointElement*>(GetOutput());
    TDunelPointDialog_Form* form = DunelForm();
    if (!point || !form)
        return;
    ApplyToPoint(*point, kind, form->ShownColor(), form->Znacka()->value());
}

void TDunelPointDialog::SelectKind(TDunelDruhy& catalogue, std::int32_t druh)
{
    TDunelPointDialog_Form* form = DunelForm();
    if (!form)
        return;
    // The search leaves its find as the collection's actual kind. Comparing the code guards
    // against an actual kind that is not the one asked for.
    catalogue.SetFindBDruhKod(druh);
    TDunelDruhCollection* points = catalogue.GetB();
    TDunelDruh* kind = points ? points->GetActualDruh() : nullptr;
    if (!kind || kind->GetKOD() != druh)
        return; // a kind the catalogue lacks leaves the box as it was
    form->ComboDruh()->setCurrentIndex(form->Attributes().ItemOfKind(*kind));
}

void TDunelPointDialog::TakeAttributes(TDunelPointElement& point)
{
    TDunelPointDialog_Form* form = DunelForm();
    if (!form)
        return;
    // An empty kind box has no kind to give: the point keeps its own.
    if (TDunelLineDialog::Catalogue())
        if (const TDunelDruh* kind = form->KindAt(form->ComboDruh()->currentIndex()))
            point.SetDruh(kind->GetKOD());
    // Colour and symbol come from the form, not from the kind, so values the operator changed
    // after choosing the kind are kept.
    point.SetZnacka(form->Znacka()->value());
    point.SetBarva(form->ShownColor());
    // Must follow SetDruh, since it asks about the accepted kind: with 12 in the angle list, a
    // point changed from 13 to 12 sets the flag.
    SetAngleCHange(AngleCodes()->ValueExists(point.GetDruh()));
    form->Attributes().StorePropertyValues(editing::SplitNames(m_dynamicProps), point);
}

void TDunelPointDialog::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    TDunelDruhy* catalogue = TDunelLineDialog::Catalogue();
    TDunelPointDialog_Form* form = DunelForm();
    const std::vector<std::string> names = editing::SplitNames(m_dynamicProps);
    if (form)
        form->Attributes().ShowPropertyNames(names);
    TDunelPointElement* point = nullptr;
    if (auto* geometry = dynamic_cast<TPointElement*>(input))
    {
        // The form is not filled from a bare point, so it still shows the values of the previous
        // run.
        point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(geometry);
    }
    else if ((point = dynamic_cast<TDunelPointElement*>(input)))
    {
        if (catalogue)
            SelectKind(*catalogue, point->GetDruh());
        if (form)
        {
            // Shows the point's own colour and symbol, which may differ from its kind's.
            // SelectKind does not go through KindChanged, so opening the dialog does not overwrite
            // them.
            form->ShowColor(point->GetBarva());
            form->Znacka()->setValue(point->GetZnacka());
            form->Attributes().ShowPropertyValues(names, *point);
        }
    }
    else
        return;
    // What the point came with, for a run the operator does not accept.
    const std::int32_t entryDruh = point->GetDruh();
    const std::int32_t entryBarva = point->GetBarva();
    const std::int32_t entryZnacka = point->GetZnacka();
    // The Output has to be set before KindChanged below, which writes to it, and after the entry
    // values are read, or that write would be taken for the original state.
    SetOutput(point);
    kernel::Ref<TDunelPointElement> keep(point);
    if (form && form->ComboDruh()->currentIndex() < 0 && form->ComboDruh()->count() > 0)
    {
        form->ComboDruh()->setCurrentIndex(0);
        KindChanged();
    }
    // The form's run can end with the dialog or the point freed, so both are tested before either
    // is used again.
    kernel::Alive self(this);
    if (!GetDontShowForm())
        TMevraDialog::DoIt();
    if (!self || !keep)
        return;
    // Without a shown form the form's values are taken whatever the result. Otherwise, a point
    // that came with kind 5, was switched to 7 and then cancelled gets 5 back; an unchanged point
    // is not written or redrawn. Dynamic properties need no restoring, as they are written on
    // acceptance only.
    if (GetDontShowForm() || GetResult() == kAcceptResult)
        TakeAttributes(*point);
    else if (GetResult() != kTurnResult &&
             (point->GetDruh() != entryDruh || point->GetBarva() != entryBarva || point->GetZnacka() != entryZnacka))
        ApplyToPoint(*point, entryDruh, entryBarva, entryZnacka);
}
