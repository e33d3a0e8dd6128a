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

constexpr kernel::PropInfo kDunelPointDialogProperties[] = {
    kernel::Property<&TDunelPointDialog::GetDruhyList, &TDunelPointDialog::SetDruhyList>("DruhyList"),
    kernel::Property<&TDunelPointDialog::GetDruhyListAngle, &TDunelPointDialog::SetDruhyListAngle>("DruhyListAngle"),
    kernel::Property<&TDunelPointDialog::GetActiveDruhIndex, &TDunelPointDialog::SetActiveDruhIndex>("ActiveDruhIndex"),
    kernel::WriteOnly<&TDunelPointDialog::SetNewDruh>("NewDruh"),
    kernel::Property<&TDunelPointDialog::GetDynamicProps, &TDunelPointDialog::SetDynamicProps>("DynamicProps"),
};

/// Symbol numbers are 16-bit fields of the block format.
constexpr int kMaxSymbol = 32767;
constexpr int kMaxAccuracy = 10;
constexpr std::int32_t kAcceptResult = 1;
constexpr std::int32_t kTurnResult = 4;

void Paint(QPushButton& panel, std::int32_t number)
{
    std::int32_t colour = 0;
    try
    {
        colour = DejBarvicku(number);
    }
    catch (const std::exception&)
    {
        colour = 0;
    }
    const QColor shown(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor text = shown.lightness() < 128 ? Qt::white : Qt::black;
    panel.setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(shown.name(), text.name()));
}

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ','))
    {
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        if (first != std::string::npos)
            names.push_back(name.substr(first, last - first + 1));
    }
    return names;
}

QString KindItemText(const TDunelDruh& kind)
{
    return QString::fromStdString(kind.GetName() + "[" + std::to_string(kind.GetKOD()) + "]");
}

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
    auto* layout = static_cast<QVBoxLayout*>(Body()->layout());
    auto* group = new QFrame(Body());
    group->setObjectName("GroupPanel");
    auto* grid = new QGridLayout(group);
    m_comboDruh = new QComboBox(group);
    m_comboDruh->setObjectName("ComboDruh");
    m_comboDruh->setToolTip(QString::fromUtf8("Druh linie"));
    grid->addWidget(m_comboDruh, 0, 0, 1, 2);
    auto* label5 = new QLabel(QString::fromUtf8("Barva:"), group);
    label5->setObjectName("Label5");
    m_colorPanel = new QPushButton(QStringLiteral("0"), group);
    m_colorPanel->setObjectName("ColorPanel");
    grid->addWidget(label5, 1, 0);
    grid->addWidget(m_colorPanel, 1, 1);
    auto* label6 = new QLabel(QString::fromUtf8("Značka:"), group);
    label6->setObjectName("Label6");
    m_znacka = new QSpinBox(group);
    m_znacka->setObjectName("ed_Znacka");
    m_znacka->setRange(0, kMaxSymbol);
    grid->addWidget(label6, 2, 0);
    grid->addWidget(m_znacka, 2, 1);
    auto* label4 = new QLabel(QString::fromUtf8("Atr.původu:"), group);
    label4->setObjectName("Label4");
    auto* accuracy = new QSpinBox(group);
    accuracy->setObjectName("ed_AtrPuv");
    accuracy->setRange(0, kMaxAccuracy);
    accuracy->setToolTip(QString::fromUtf8("Atribut původu (přesnost) linie"));
    grid->addWidget(label4, 3, 0);
    grid->addWidget(accuracy, 3, 1);
    layout->insertWidget(0, group);

    m_panelDynamic = new QWidget(Body());
    m_panelDynamic->setObjectName("PanelDynamic");
    auto* dynamic = new QVBoxLayout(m_panelDynamic);
    dynamic->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(0, 2, m_panelDynamic);
    m_grid->setObjectName("SG");
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 64);
    m_grid->setColumnWidth(1, 183);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    dynamic->addWidget(m_grid);
    layout->insertWidget(1, m_panelDynamic);

    QObject::connect(m_colorPanel, &QPushButton::clicked, this, [this] { ChooseColor(); });
    ShowColor(0);
}

void TDunelPointDialog_Form::ShowColor(std::int32_t color)
{
    m_colorPanel->setText(QString::number(color));
    Paint(*m_colorPanel, color);
}

std::int32_t TDunelPointDialog_Form::ShownColor() const
{
    return m_colorPanel->text().toInt();
}

TDunelDruh* TDunelPointDialog_Form::KindAt(int index) const
{
    if (index < 0 || index >= m_comboDruh->count())
        return nullptr;
    const QVariant handle = m_comboDruh->itemData(index);
    if (!handle.isValid())
        return nullptr;
    return static_cast<TDunelDruh*>(kernel::ElementOfHandle(handle.toLongLong(), TDunelDruh::StaticClass()));
}

void TDunelPointDialog_Form::ChooseColor()
{
    TSimpleColordialog picker;
    picker.SetColor(ShownColor());
    picker.setWindowTitle(QString::fromUtf8("Barvy"));
    picker.adjustSize();
    picker.move(frameGeometry().right() + 1, frameGeometry().top());
    picker.ShowModal();
    ShowColor(picker.GetColor());
}

// --- The dialog ---

void TDunelPointDialog::CreateForm()
{
    AdoptDialogForm(new TDunelPointDialog_Form());
    if (TDunelPointDialog_Form* form = DunelForm())
    {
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
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool all = upper == "ALL";
    TIntegerListElement* codes = Codes();
    if (!all)
        codes->SetValuesString(text);
    TDunelDruhy* catalogue = TDunelLineDialog::Catalogue();
    TDunelPointDialog_Form* form = DunelForm();
    if (!catalogue || !form)
        return;
    QComboBox* box = form->ComboDruh();
    box->clear();
    TDunelDruhCollection* points = catalogue->GetB();
    for (int i = 0; points && i < points->ElementsCount(); ++i)
    {
        auto* kind = dynamic_cast<TDunelDruh*>(points->Get(i));
        if (!kind)
            continue;
        if (all)
            codes->AddInteger(kind->GetKOD());
        else if (!codes->ValueExists(kind->GetKOD()))
            continue;
        box->addItem(KindItemText(*kind), QVariant::fromValue<qlonglong>(kernel::HandleOf(kind)));
    }
    box->setCurrentIndex(m_activeDruhIndex < box->count() ? m_activeDruhIndex : -1);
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
    form->ShowColor(kind->GetBarva());
    form->Znacka()->setValue(kind->GetZnacka());
    SetNewDruh(kind->GetKOD());
}

void TDunelPointDialog::ApplyToPoint(TDunelPointElement& point, std::int32_t druh, std::int32_t barva,
                                     std::int32_t znacka)
{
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
    catalogue.SetFindBDruhKod(druh);
    TDunelDruhCollection* points = catalogue.GetB();
    TDunelDruh* kind = points ? points->GetActualDruh() : nullptr;
    if (!kind || kind->GetKOD() != druh)
        return; // a kind the catalogue lacks leaves the box as it was
    QComboBox* box = form->ComboDruh();
    int index = -1;
    for (int i = 0; i < box->count() && index < 0; ++i)
        if (form->KindAt(i) == kind)
            index = i;
    if (index < 0)
    {
        box->addItem(KindItemText(*kind), QVariant::fromValue<qlonglong>(kernel::HandleOf(kind)));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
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
    point.SetZnacka(form->Znacka()->value());
    point.SetBarva(form->ShownColor());
    SetAngleCHange(AngleCodes()->ValueExists(point.GetDruh()));
    const std::vector<std::string> names = SplitNames(m_dynamicProps);
    if (names.empty())
        return;
    if (!point.GetProperties())
        point.SetProperties(kernel::NewElement<TDynamicProperties>());
    QTableWidget* grid = form->Grid();
    for (const std::string& name : names)
    {
        std::string value;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (QTableWidgetItem* key = grid->item(row, 0); key && key->text().toStdString() == name)
            {
                const QTableWidgetItem* cell = grid->item(row, 1);
                value = cell ? cell->text().toStdString() : std::string();
                break;
            }
        point.GetProperties()->SetPropertyStringByName(name, value);
    }
}

void TDunelPointDialog::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    TDunelDruhy* catalogue = TDunelLineDialog::Catalogue();
    TDunelPointDialog_Form* form = DunelForm();
    const std::vector<std::string> names = SplitNames(m_dynamicProps);
    if (form)
    {
        QTableWidget* grid = form->Grid();
        grid->setRowCount(static_cast<int>(names.size()));
        for (int row = 0; row < static_cast<int>(names.size()); ++row)
            grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(names[row])));
        if (names.empty())
            form->PanelDynamic()->hide();
    }
    TDunelPointElement* point = nullptr;
    if (auto* geometry = dynamic_cast<TPointElement*>(input))
    {
        point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(geometry);
    }
    else if ((point = dynamic_cast<TDunelPointElement*>(input)))
    {
        if (catalogue)
            SelectKind(*catalogue, point->GetDruh());
        if (form)
        {
            form->ShowColor(point->GetBarva());
            form->Znacka()->setValue(point->GetZnacka());
            for (int row = 0; row < static_cast<int>(names.size()); ++row)
                form->Grid()->setItem(
                    row, 1, new QTableWidgetItem(QString::fromStdString(point->GetPropertyStringByName(names[row]))));
        }
    }
    else
        return;
    // What the point came with, for a run the operator does not accept.
    const std::int32_t entryDruh = point->GetDruh();
    const std::int32_t entryBarva = point->GetBarva();
    const std::int32_t entryZnacka = point->GetZnacka();
    SetOutput(point);
    kernel::Ref<TDunelPointElement> keep(point);
    if (form && form->ComboDruh()->currentIndex() < 0 && form->ComboDruh()->count() > 0)
    {
        form->ComboDruh()->setCurrentIndex(0);
        KindChanged();
    }
    kernel::Alive self(this);
    if (!GetDontShowForm())
        TMevraDialog::DoIt();
    if (!self || !keep)
        return;
    if (GetDontShowForm() || GetResult() == kAcceptResult)
        TakeAttributes(*point);
    else if (GetResult() != kTurnResult &&
             (point->GetDruh() != entryDruh || point->GetBarva() != entryBarva || point->GetZnacka() != entryZnacka))
        ApplyToPoint(*point, entryDruh, entryBarva, entryZnacka);
}
