/*
 * Lets the user draw or edit a Dunel line and set its kind, colour, symbol, accuracy and dynamic
 * properties. DoIt takes the Input as the line, or makes a new line around an input geometry,
 * shows its values and runs either the ExternalDialog callback or the base dialog. The attributes
 * are written back when TakesAttributes accepts the result. The form's selectedDruhIndex ties the
 * kind combo to the kinds: KindChanged and SelectKind set it, GetActiveDruh and TakeAttributes
 * read it.
 */
#include "editing/TDunelLineDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "graphics/ColorNumbers.h"
#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TWorld.h"
#include "space/TDynamicProperties.h"
#include "space/TPolyElement.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr kernel::PropInfo kDunelLineDialogProperties[] = {
    kernel::Property<&TDunelLineDialog::GetDruhyList, &TDunelLineDialog::SetDruhyList>("DruhyList"),
    kernel::Property<&TDunelLineDialog::GetActiveDruhIndex, &TDunelLineDialog::SetActiveDruhIndex>("ActiveDruhIndex"),
    kernel::Property<&TDunelLineDialog::GetPresnost, &TDunelLineDialog::SetPresnost>("Presnost"),
    kernel::Property<&TDunelLineDialog::GetDynamicProps, &TDunelLineDialog::SetDynamicProps>("DynamicProps"),
    kernel::ReadOnly<&TDunelLineDialog::GetActiveDruh>("ActiveDruh"),
    kernel::ReadOnly<&TDunelLineDialog::GetActiveDruhText>("ActiveDruhText"),
};

constexpr int kPickerColours = 16;

// Accepts a whole decimal number with optional spaces around it and leaves value untouched on
// failure. For " 42 " the trim keeps two characters from position 1; "12a" fails because stol used
// 2 of 3 characters. The range test matters where long has 64 bits, and the catch covers text
// without digits and numbers too large for long.
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    const std::string trimmed = [&] {
        const auto first = text.find_first_not_of(' ');
        const auto last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }();
    if (trimmed.empty())
        return false;
    std::size_t used = 0;
    try
    {
        const long number = std::stol(trimmed, &used);
        if (used != trimmed.size() || number < INT32_MIN || number > INT32_MAX)
            return false;
        value = static_cast<std::int32_t>(number);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

/// The results after which the dialog's attributes go to the line: the line is kept, ended or changed, not left.
bool TakesAttributes(std::int32_t result)
{
    switch (result)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
        return true;
    default:
        return false;
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelLineDialog, TLineDialog, kDunelLineDialogProperties);

// --- The colour picker ---

TSimpleColordialog::TSimpleColordialog()
{
    setObjectName("SimpleColordialog");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Panel1 stands for colour 0 and Panel16 for 15. The click handler reads the colour back from
    // the caption, so the caption has to stay a plain number, and showEvent finds the buttons by
    // these object names.
    for (int i = 0; i < kPickerColours; ++i)
    {
        auto* panel = new QPushButton(QString::number(i), central);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFixedSize(75, 18);
        panel->setFlat(true);
        layout->addWidget(panel);
        QObject::connect(panel, &QPushButton::clicked, this, [this, panel] {
            m_color = panel->text().toInt();
            SetModalResult(1);
        });
    }
    setCentralWidget(central);
}

void TSimpleColordialog::showEvent(QShowEvent* event)
{
    TMevraForm::showEvent(event);
    for (int i = 0; i < kPickerColours; ++i)
        if (auto* panel = findChild<QPushButton*>(QStringLiteral("Panel%1").arg(i + 1)))
        {
            editing::PaintColorPanel(*panel, i);
            if (i == m_color)
                panel->setFocus();
        }
}

// --- The form ---

TDunelLineDialog_Form::TDunelLineDialog_Form()
{
    setObjectName("DunelLineDialog_Form");
    setWindowTitle("DunelLineDialog_Form");
    auto* top = static_cast<QVBoxLayout*>(TopPanel()->layout());
    m_attributes = std::make_unique<editing::DunelAttributePanel>(TopPanel(), this);
    // Editable, so that a code missing from the list can be typed; GetActiveDruh and
    // TakeAttributes parse that text.
    m_attributes->ComboDruh()->setEditable(true);
    top->addWidget(m_attributes->Group());
    top->addWidget(m_attributes->PanelDynamic());
    SnapPanel()->setToolTip(QString::fromUtf8("Parametry chytání"));
}

// --- The dialog ---

void TDunelLineDialog::CreateForm()
{
    AdoptDialogForm(new TDunelLineDialog_Form());
    if (TDunelLineDialog_Form* form = DunelForm())
    {
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so code
        // that moves the selection calls KindChanged itself where it wants the kind's colour and
        // symbol. The lambda tests the Ref, so a signal that arrives after the dialog element is
        // gone does nothing.
        kernel::Ref<TDunelLineDialog> self(this);
        QObject::connect(form->ComboDruh(), &QComboBox::activated, form, [self] {
            if (TDunelLineDialog* dialog = self.Get())
                dialog->KindChanged();
        });
    }
}

TDunelLineDialog_Form* TDunelLineDialog::DunelForm() const
{
    return dynamic_cast<TDunelLineDialog_Form*>(GetForm());
}

TDunelDruhy* TDunelLineDialog::Catalogue()
{
    if (!World || !World->GetObjectModel())
        return nullptr;
    return static_cast<TDunelDruhy*>(World->GetObjectModel()->FindElementClass(TDunelDruhy::StaticClass()));
}

// The remembered list is used as long as it is still a child; otherwise a new one is added and
// remembered.
TIntegerListElement* TDunelLineDialog::Codes()
{
    if (TIntegerListElement* codes = m_codes.Get(); codes && IndexOf(codes) >= 0)
        return codes;
    auto* codes = kernel::NewElement<TIntegerListElement>();
    AddElement(codes);
    m_codes = codes;
    return codes;
}

std::string TDunelLineDialog::GetDruhyList()
{
    return Codes()->ValuesText();
}

// Items that are not whole numbers are skipped: 3, x and 7 add the codes 3 and 7. The codes are
// stored even without a form or catalogue; with both, the combo is filled from the L kinds and
// KindChanged brings the form in line with the selected entry.
void TDunelLineDialog::SetDruhyList(const std::string& text)
{
    const bool all = editing::ListsAllKinds(text);
    TIntegerListElement* codes = Codes();
    if (!all)
        for (const std::string& item : editing::SplitNames(text))
            if (std::int32_t code = 0; ReadInteger(item, code))
                codes->AddInteger(code);
    TDunelDruhy* catalogue = Catalogue();
    TDunelLineDialog_Form* form = DunelForm();
    if (!catalogue || !form)
        return;
    form->Attributes().FillKinds(catalogue->GetL(), *codes, all, m_activeDruhIndex);
    KindChanged();
}

std::int32_t TDunelLineDialog::GetActiveDruhIndex() const
{
    TDunelLineDialog_Form* form = DunelForm();
    return form ? form->ComboDruh()->currentIndex() : -1;
}

// The index is remembered first, because SetDruhyList passes it to FillKinds when the combo is
// filled later. An index outside the combo leaves its selection alone.
void TDunelLineDialog::SetActiveDruhIndex(std::int32_t index)
{
    m_activeDruhIndex = index;
    if (TDunelLineDialog_Form* form = DunelForm())
    {
        if (index >= 0 && index < form->ComboDruh()->count())
            form->ComboDruh()->setCurrentIndex(index);
        KindChanged();
    }
}

// The kind at the selected index goes before the text. For an entry without a kind the text is
// parsed, so "412" gives 412 and text that is no number gives 0.
std::int32_t TDunelLineDialog::GetActiveDruh() const
{
    TDunelLineDialog_Form* form = DunelForm();
    if (!form)
        return 0;
    if (const TDunelDruh* kind = form->KindAt(form->selectedDruhIndex))
        return kind->GetKOD();
    std::int32_t code = 0;
    ReadInteger(form->ComboDruh()->currentText().toStdString(), code);
    return code;
}

std::string TDunelLineDialog::GetActiveDruhText() const
{
    TDunelLineDialog_Form* form = DunelForm();
    return form ? form->ComboDruh()->currentText().toStdString() : std::string();
}

// Replaces the colour and symbol shown with the kind's own. An entry without a kind, such as a
// bare code added by SelectKind, updates just the index.
void TDunelLineDialog::KindChanged()
{
    TDunelLineDialog_Form* form = DunelForm();
    if (!form || form->ComboDruh()->count() == 0)
        return;
    form->selectedDruhIndex = form->ComboDruh()->currentIndex();
    if (const TDunelDruh* kind = form->KindAt(form->selectedDruhIndex))
    {
        form->ShowColor(kind->GetBarva());
        form->Znacka()->setValue(kind->GetZnacka());
    }
}

// The search also moves the current kind of the catalogue and of its L list. A code the catalogue
// lacks becomes a text item: 999 is added once at the end, and findText finds it the next time.
void TDunelLineDialog::SelectKind(TDunelDruhy* catalogue, std::int32_t druh)
{
    TDunelLineDialog_Form* form = DunelForm();
    if (!form || !catalogue)
        return;
    QComboBox* box = form->ComboDruh();
    catalogue->SetFindLDruhKod(druh);
    TDunelDruhCollection* lines = catalogue->GetL();
    TDunelDruh* kind = lines ? lines->GetActualDruh() : nullptr;
    int index = -1;
    if (kind)
        index = form->Attributes().ItemOfKind(*kind);
    else
    {
        const QString text = QString::number(druh);
        index = box->findText(text);
        if (index < 0)
        {
            box->addItem(text);
            index = box->count() - 1;
        }
    }
    // No activated signal follows, so KindChanged does not run and selectedDruhIndex has to be set
    // here.
    box->setCurrentIndex(index);
    form->selectedDruhIndex = index;
}

// Writes the form's values into the line and tells whether kind, colour, symbol or accuracy
// differs from entry, which holds them in that order: with entry {412, 3, 7, 2} and colour 5
// chosen the answer is true. The accuracy is also kept in m_presnost, which DoIt shows for the
// next new line.
bool TDunelLineDialog::TakeAttributes(TDunelLineElement& line, const std::int32_t entry[4])
{
    TDunelLineDialog_Form* form = DunelForm();
    if (!form)
        return false;
    line.SetBarva(form->ShownColor());
    m_presnost = form->AtrPuv()->value();
    line.SetPresnost(m_presnost);
    line.SetZnacka(form->Znacka()->value());
    if (Catalogue())
    {
        if (const TDunelDruh* kind = form->KindAt(form->selectedDruhIndex))
            line.SetDruh(kind->GetKOD());
        else if (std::int32_t code = 0; ReadInteger(form->ComboDruh()->currentText().toStdString(), code))
            line.SetDruh(code);
    }
    const bool changed = line.GetDruh() != entry[0] || line.GetBarva() != entry[1] || line.GetZnacka() != entry[2] ||
                         line.GetPresnost() != entry[3];
    form->Attributes().StorePropertyValues(editing::SplitNames(m_dynamicProps), line);
    return changed;
}

void TDunelLineDialog::DoIt()
{
    // The element made last time now belongs to whoever took it (the editor, a layer); unclaimed, it goes.
    if (TDunelLineElement* made = m_made.Get(); made && IndexOf(made) >= 0 && made != GetInput())
        FreeElement(made);
    m_made.Reset();
    SetOutput(GetInput());
    TDunelDruhy* catalogue = Catalogue();
    TDunelLineDialog_Form* form = DunelForm();
    const std::vector<std::string> names = editing::SplitNames(m_dynamicProps);
    if (form)
        form->Attributes().ShowPropertyNames(names);
    // Kind, colour, symbol and accuracy as they were at the start. For a new line they stay 0, so
    // taking colour 4 counts as a change.
    std::int32_t entry[4] = {0, 0, 0, 0};
    double length = 0;
    std::int32_t count = 0;
    auto* line = dynamic_cast<TDunelLineElement*>(GetInput());
    if (line)
    {
        if (const TPolyLineElement* geometry = LineOf(line))
        {
            length = geometry->GetLength();
            count = geometry->GetCoordsCount();
        }
        entry[0] = line->GetDruh();
        entry[1] = line->GetBarva();
        entry[2] = line->GetZnacka();
        entry[3] = line->GetPresnost();
        if (!ExternalDialog && catalogue)
            SelectKind(catalogue, line->GetDruh());
        if (form)
        {
            form->ShowColor(line->GetBarva());
            form->AtrPuv()->setValue(line->GetPresnost());
            form->Znacka()->setValue(line->GetZnacka());
            form->Attributes().ShowPropertyValues(names, *line);
        }
    }
    else
    {
        // The Input is no Dunel line, so a new one is made, with the Input as its geometry if it
        // is one. The line is a child of this dialog until someone takes it, and m_made lets the
        // next run find it.
        line = kernel::NewElement<TDunelLineElement>();
        if (auto* geometry = dynamic_cast<TGeometry*>(GetInput()))
            line->SetGeometry(geometry);
        AddElement(line);
        m_made = line;
        SetOutput(line);
        if (const TPolyLineElement* geometry = LineOf(line))
        {
            length = geometry->GetLength();
            count = geometry->GetCoordsCount();
        }
        if (form)
            form->AtrPuv()->setValue(m_presnost);
    }
    if (form && form->ComboDruh()->currentIndex() < 0 && form->ComboDruh()->count() > 0)
    {
        form->ComboDruh()->setCurrentIndex(0);
        form->selectedDruhIndex = 0;
        KindChanged();
    }

    // The line may be destroyed while the callback or the dialog runs, so keep is tested before
    // line is used again.
    kernel::Ref<TDunelLineElement> keep(line);
    if (ExternalDialog)
    {
        LineDialogExchange exchange = NewExchange(length, count);
        exchange.kinds = GetDruhyList();
        exchange.kind = entry[0];
        exchange.colour = line->GetBarva();
        exchange.symbol = line->GetZnacka();
        exchange.accuracy = line->GetPresnost();
        ExternalDialog(exchange);
        SetResult(exchange.result);
        if (!keep || !TakesAttributes(exchange.result))
            return;
        line->SetDruh(exchange.kind);
        line->SetBarva(exchange.colour);
        line->SetZnacka(exchange.symbol);
        line->SetPresnost(exchange.accuracy);
        if (exchange.kind != entry[0] || exchange.colour != entry[1] || exchange.symbol != entry[2] ||
            exchange.accuracy != entry[3])
            SetModified(true);
        StoreExchangedSnap(exchange);
        return;
    }
    // Running the dialog may destroy this object as well, so self has to be tested first:
    // GetResult and TakeAttributes need it alive.
    kernel::Alive self(this);
    TLineDialog::DoIt();
    if (self && keep && TakesAttributes(GetResult()) && TakeAttributes(*line, entry))
        SetModified(true);
}
