/*
 * Builds the shared attribute widgets and moves values between them and Dunel kinds and geometry
 * elements. Kind items carry element handles instead of pointers, so a kind is looked up again at
 * each access and may come back null. The colour number has no field of its own: the button
 * caption holds it, written by ShowColor and read back by ShownColor. The property grid keeps
 * names in column 0 and values in column 1, so ShowPropertyNames has to create the rows before
 * values are shown or stored.
 */
#include "editing/DunelAttributePanel.h"

#include "editing/TDunelDruhy.h"
#include "editing/TDunelLineDialog.h"
#include "graphics/ColorNumbers.h"
#include "kernel/ElementHandle.h"
#include "kernel/TIntegerListElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"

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

namespace editing {

namespace {

/// Symbol numbers are 16-bit signed in the block format: the spin box offers no number that would not fit.
constexpr int kMaxSymbol = 32767;
constexpr int kMaxAccuracy = 10;

// A kind named "Road" with code 12 reads "Road[12]".
QString KindItemText(const TDunelDruh& kind)
{
    return QString::fromStdString(kind.GetName() + "[" + std::to_string(kind.GetKOD()) + "]");
}

// The handle is stored as qlonglong because KindAt reads it back with toLongLong.
QVariant KindHandle(TDunelDruh& kind)
{
    return QVariant::fromValue<qlonglong>(kernel::HandleOf(&kind));
}

} // namespace

// Qt parents own the widgets, so the member pointers do not own anything. The form is only
// remembered here; ChooseColor reads its geometry, so it must still exist by then.
DunelAttributePanel::DunelAttributePanel(QWidget* parent, QWidget* form) : m_form(form)
{
    m_group = new QFrame(parent);
    m_group->setObjectName("GroupPanel");
    auto* grid = new QGridLayout(m_group);
    m_comboDruh = new QComboBox(m_group);
    m_comboDruh->setObjectName("ComboDruh");
    m_comboDruh->setToolTip(QString::fromUtf8("Druh linie"));
    grid->addWidget(m_comboDruh, 0, 0, 1, 2);
    auto* label5 = new QLabel(QString::fromUtf8("Barva:"), m_group);
    label5->setObjectName("Label5");
    m_colorPanel = new QPushButton(QStringLiteral("0"), m_group);
    m_colorPanel->setObjectName("ColorPanel");
    grid->addWidget(label5, 1, 0);
    grid->addWidget(m_colorPanel, 1, 1);
    auto* label6 = new QLabel(QString::fromUtf8("Značka:"), m_group);
    label6->setObjectName("Label6");
    m_znacka = new QSpinBox(m_group);
    m_znacka->setObjectName("ed_Znacka");
    m_znacka->setRange(0, kMaxSymbol);
    grid->addWidget(label6, 2, 0);
    grid->addWidget(m_znacka, 2, 1);
    auto* label4 = new QLabel(QString::fromUtf8("Atr.původu:"), m_group);
    label4->setObjectName("Label4");
    m_atrPuv = new QSpinBox(m_group);
    m_atrPuv->setObjectName("ed_AtrPuv");
    m_atrPuv->setRange(0, kMaxAccuracy);
    m_atrPuv->setToolTip(QString::fromUtf8("Atribut původu (přesnost) linie"));
    grid->addWidget(label4, 3, 0);
    grid->addWidget(m_atrPuv, 3, 1);

    m_panelDynamic = new QWidget(parent);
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

    // The lambda captures this while m_group is the connection's context: the link ends with the
    // group, and the panel object must live as long as the button can be clicked.
    QObject::connect(m_colorPanel, &QPushButton::clicked, m_group, [this] { ChooseColor(); });
    // Gives the button its background from the start, so caption and colour agree before any
    // element is shown.
    ShowColor(0);
}

void DunelAttributePanel::ShowColor(std::int32_t color)
{
    m_colorPanel->setText(QString::number(color));
    PaintColorPanel(*m_colorPanel, color);
}

std::int32_t DunelAttributePanel::ShownColor() const
{
    return m_colorPanel->text().toInt();
}

void DunelAttributePanel::ChooseColor()
{
    TSimpleColordialog picker;
    picker.SetColor(ShownColor());
    picker.setWindowTitle(QString::fromUtf8("Barvy"));
    picker.adjustSize();
    // QRect::right() is left + width - 1, hence the + 1: a frame at x 100 that is 300 wide has
    // right() 399, and the picker starts at 400.
    picker.move(m_form->frameGeometry().right() + 1, m_form->frameGeometry().top());
    picker.ShowModal();
    // The picker's number is taken whether a panel was clicked or the picker was closed.
    ShowColor(picker.GetColor());
}

TDunelDruh* DunelAttributePanel::KindAt(int index) const
{
    // A box without a selection reports index -1, which ends here as null.
    if (index < 0 || index >= m_comboDruh->count())
        return nullptr;
    const QVariant handle = m_comboDruh->itemData(index);
    if (!handle.isValid())
        return nullptr;
    return static_cast<TDunelDruh*>(kernel::ElementOfHandle(handle.toLongLong(), TDunelDruh::StaticClass()));
}

// activeIndex counts the items that reach the box, not positions in the catalogue: with kinds 1,
// 2, 3 and codes holding 1 and 3, index 1 selects kind 3.
void DunelAttributePanel::FillKinds(TDunelDruhCollection* kinds, TIntegerListElement& codes, bool all, int activeIndex)
{
    m_comboDruh->clear();
    for (int i = 0; kinds && i < kinds->ElementsCount(); ++i)
    {
        auto* kind = dynamic_cast<TDunelDruh*>(kinds->Get(i));
        if (!kind)
            continue;
        // With `all` the code list is an output: codes are added to what it already holds.
        // Otherwise it is only a filter.
        if (all)
            codes.AddInteger(kind->GetKOD());
        else if (!codes.ValueExists(kind->GetKOD()))
            continue;
        m_comboDruh->addItem(KindItemText(*kind), KindHandle(*kind));
    }
    // An index beyond the items, such as 2 in a box of two, leaves the box without a selection
    // instead of on some other kind.
    m_comboDruh->setCurrentIndex(activeIndex < m_comboDruh->count() ? activeIndex : -1);
}

// Items match by the identity of the kind, not by its code or caption. An item whose kind is gone
// resolves to null and so never matches.
int DunelAttributePanel::ItemOfKind(TDunelDruh& kind)
{
    for (int i = 0; i < m_comboDruh->count(); ++i)
        if (KindAt(i) == &kind)
            return i;
    m_comboDruh->addItem(KindItemText(kind), KindHandle(kind));
    return m_comboDruh->count() - 1;
}

void DunelAttributePanel::ShowPropertyNames(const std::vector<std::string>& names)
{
    m_grid->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(names[row])));
    if (names.empty())
        m_panelDynamic->hide();
}

void DunelAttributePanel::ShowPropertyValues(const std::vector<std::string>& names, TPropertyGeometryElement& element)
{
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
        m_grid->setItem(row, 1,
                        new QTableWidgetItem(QString::fromStdString(element.GetPropertyStringByName(names[row]))));
}

// Rows are found by the name in column 0, so the order of `names` need not follow the grid.
void DunelAttributePanel::StorePropertyValues(const std::vector<std::string>& names,
                                              TPropertyGeometryElement& element) const
{
    if (names.empty())
        return;
    // The properties object must exist before the loop, which writes straight through
    // GetProperties().
    if (!element.GetProperties())
        element.SetProperties(kernel::NewElement<TDynamicProperties>());
    for (const std::string& name : names)
    {
        // Stays empty when no row bears the name or the row has no value cell; the property is
        // then set to an empty string.
        std::string value;
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (QTableWidgetItem* key = m_grid->item(row, 0); key && key->text().toStdString() == name)
            {
                const QTableWidgetItem* cell = m_grid->item(row, 1);
                value = cell ? cell->text().toStdString() : std::string();
                // The first row with the name wins when names repeat.
                break;
            }
        element.GetProperties()->SetPropertyStringByName(name, value);
    }
}

void PaintColorPanel(QPushButton& panel, std::int32_t number)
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
    // The lowest byte is red, then green, then blue: 0x000080 gives red 128, a lightness of 64 and
    // therefore white text.
    const QColor shown(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor text = shown.lightness() < 128 ? Qt::white : Qt::black;
    panel.setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(shown.name(), text.name()));
}

// Only spaces are trimmed and inner ones stay: " a b ,,c " gives "a b" and "c".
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

// The whole text must match, without trimming: "all" is accepted, " ALL" and "ALL,5" are not. The
// unsigned char parameter keeps toupper defined for bytes above 127.
bool ListsAllKinds(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper == "ALL";
}

} // namespace editing
