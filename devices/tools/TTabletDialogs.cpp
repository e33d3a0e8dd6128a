/*
 * Builds the two forms of the tablet tool and carries values between their widgets and the
 * manager. The settings form decides nothing itself: the manager fills it, runs it and reads it
 * back, and its Test button reaches the manager through a property set by name. The point-table
 * form works directly on the table it is given: a click on a check box switches the point, calls
 * the refit function and rewrites the list. Since rewriting the list raises the same signal as a
 * click, a flag tells the two apart.
 */
#include "devices/tools/TTabletDialogs.h"

#include "devices/TTransformationTable.h"
#include "devices/tools/TTabletManagerFrame.h"
#include "kernel/NumberText.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NamedButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}

} // namespace

namespace devices::tools {

std::string SignedResidual(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", std::fabs(value));
    std::string digits = text;
    // The C locale decides what snprintf writes as the decimal point; if it is not '.', the digits
    // stay as printed.
    if (const std::size_t point = digits.find('.'); point != std::string::npos)
        digits[point] = kernel::DecimalSeparator;
    return (value < 0 ? "-" : "+") + digits;
}

} // namespace devices::tools

// --- The settings dialog ---

TTabletDialog_Form::TTabletDialog_Form()
{
    setObjectName("TabletDialog_Form");
    setWindowTitle(QString::fromUtf8("Tablet"));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* grid = new QGridLayout(body);

    grid->addWidget(NamedLabel("Label1", "Konfigurační soubor:", body), 0, 0);
    m_configFile = new QLineEdit(body);
    m_configFile->setObjectName("ed_ConfigFile");
    grid->addWidget(m_configFile, 0, 1, 1, 3);
    QPushButton* choose = NamedButton("b_ConfigFile", "...", body);
    grid->addWidget(choose, 0, 4);
    QObject::connect(choose, &QPushButton::clicked, this, [this] { ChooseConfigFile(); });

    grid->addWidget(NamedLabel("Label2", "Tolerance pohybu:", body), 1, 0);
    m_tolerance = new QSpinBox(body);
    m_tolerance->setObjectName("ed_MoveTolerance");
    // The default range of a QSpinBox ends at 99 and would clip larger tolerances. Values of 0 or
    // below can be typed here and are corrected by the tablet.
    m_tolerance->setRange(INT_MIN, INT_MAX);
    grid->addWidget(m_tolerance, 1, 1);

    grid->addWidget(NamedLabel("Label3", "Tlačítko - Akce", body), 2, 0);
    // Buttons are numbered from 1, array places from 0: i = 2 is button 3, named "ed_3" and placed
    // in grid row 5.
    for (int i = 0; i < 4; ++i)
    {
        const std::size_t at = static_cast<std::size_t>(i);
        grid->addWidget(new QLabel(QString::number(i + 1), body), 3 + i, 0);
        m_actions[at] = new QSpinBox(body);
        m_actions[at]->setObjectName(QString("ed_%1").arg(i + 1));
        // The range matches the codes ActionName knows, with 0 as "-", and keeps each code to the
        // single digit that the manager's BActionsString needs.
        m_actions[at]->setRange(0, 4);
        grid->addWidget(m_actions[at], 3 + i, 1);
        m_actionNames[at] = new QLabel("-", body);
        m_actionNames[at]->setObjectName(QString("l_Action%1").arg(i + 1));
        grid->addWidget(m_actionNames[at], 3 + i, 2, 1, 2);
        // The label is both captured and given as the connection's context object, so the
        // connection ends when the label is destroyed.
        QLabel* name = m_actionNames[at];
        QObject::connect(m_actions[at], &QSpinBox::valueChanged, name,
                         [name](int action) { name->setText(Text(TTabletManagerFrame::ActionName(action))); });
    }

    grid->addWidget(NamedLabel("Label4", "Ch.Delay", body), 7, 0);
    // The delays are free text, not checked here; the manager turns them into numbers and replaces
    // what it cannot read with its default.
    m_charDelay = new QLineEdit(body);
    m_charDelay->setObjectName("ed_CharDelay");
    grid->addWidget(m_charDelay, 7, 1);
    grid->addWidget(NamedLabel("Label5", "Ex.Delay", body), 8, 0);
    m_extraDelay = new QLineEdit(body);
    m_extraDelay->setObjectName("ed_ExtraDelay");
    grid->addWidget(m_extraDelay, 8, 1);

    m_test = NamedButton("b_Test", "Test", body);
    grid->addWidget(m_test, 9, 0);
    // Setting "Test" runs the manager's SetTest, which reads this form's fields and writes the
    // outcome back into it. Without a tool the click does nothing.
    QObject::connect(m_test, &QPushButton::clicked, this, [this] {
        if (TElement* tool = GetTool())
            tool->SetPropertyStringByName("Test", "True");
    });
    m_status = NamedLabel("l_Status", "Zatím nic...", body);
    grid->addWidget(m_status, 9, 1, 1, 4);
    grid->addWidget(NamedLabel("Label6", "X:", body), 10, 0);
    m_x = NamedLabel("l_X", "-", body);
    grid->addWidget(m_x, 10, 1);
    grid->addWidget(NamedLabel("Label7", "Y:", body), 11, 0);
    m_y = NamedLabel("l_Y", "-", body);
    grid->addWidget(m_y, 11, 1);
    grid->addWidget(NamedLabel("Label8", "Tlačítko:", body), 12, 0);
    m_button = NamedLabel("l_Button", "-", body);
    grid->addWidget(m_button, 12, 1);
    m_memo = new QPlainTextEdit(body);
    m_memo->setObjectName("Memo1");
    m_memo->setReadOnly(true);
    grid->addWidget(m_memo, 13, 0, 1, 5);

    auto* buttons = new QHBoxLayout();
    m_ok = NamedButton("b_OK", "&OK", body);
    m_close = NamedButton("b_Close", "&Zavřít", body);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, 14, 0, 1, 5);
    // The manager takes the form's values over on result 1; with another result it puts its
    // earlier settings back.
    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { SetModalResult(1); });
    QObject::connect(m_close, &QPushButton::clicked, this, [this] { SetModalResult(2); });
}

void TTabletDialog_Form::ChooseConfigFile()
{
    platform::FileDialogRequest request;
    request.title = "Konfigurační soubor tabletu";
    request.filter = "soubory *.tot,*.cfg|*.tot|*.cfg|všechny soubory|*.*";
    request.fileName = ConfigFile();
    // A cancelled file dialog gives no value, and the name already entered stays.
    if (std::optional<std::string> chosen = platform::Dialogs().OpenFile(request))
        SetConfigFile(*chosen);
}

std::string TTabletDialog_Form::ConfigFile() const
{
    return Utf8(m_configFile->text());
}

void TTabletDialog_Form::SetConfigFile(const std::string& file)
{
    m_configFile->setText(Text(file));
}

std::int32_t TTabletDialog_Form::MoveTolerance() const
{
    return m_tolerance->value();
}

void TTabletDialog_Form::SetMoveTolerance(std::int32_t tolerance)
{
    m_tolerance->setValue(tolerance);
}

std::int32_t TTabletDialog_Form::ButtonAction(int button) const
{
    // The button must be 1 to 4, as ActionEdit uses button - 1 as the array index.
    return ActionEdit(button)->value();
}

void TTabletDialog_Form::SetButtonAction(int button, std::int32_t action)
{
    ActionEdit(button)->setValue(action);
    // The name is set here as well because valueChanged is not raised when the value stays the
    // same, as with 0 in a fresh box. It is read back from the box since the range limits it: an
    // action of 7 is held, and named, as 4.
    ActionLabel(button)->setText(Text(TTabletManagerFrame::ActionName(ActionEdit(button)->value())));
}

std::string TTabletDialog_Form::CharDelayText() const
{
    return Utf8(m_charDelay->text());
}

std::string TTabletDialog_Form::ExtraDelayText() const
{
    return Utf8(m_extraDelay->text());
}

void TTabletDialog_Form::SetDelays(std::uint32_t charDelay, std::uint16_t extraDelay)
{
    m_charDelay->setText(QString::number(charDelay));
    m_extraDelay->setText(QString::number(extraDelay));
}

void TTabletDialog_Form::ShowPosition(const std::string& x, const std::string& y, const std::string& button)
{
    m_x->setText(Text(x));
    m_y->setText(Text(y));
    m_button->setText(Text(button));
}

void TTabletDialog_Form::SetStatusText(const std::string& text)
{
    m_status->setText(Text(text));
}

void TTabletDialog_Form::AddPortMessage(const std::string& line)
{
    m_memo->appendPlainText(Text(line));
}

void TTabletDialog_Form::ClearPortMessages()
{
    m_memo->clear();
}

// --- The point-table dialog ---

TTransformationTableDialog_Form::TTransformationTableDialog_Form()
{
    setObjectName("TransformationTableDialog_Form");
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* layout = new QHBoxLayout(body);
    m_list = new QListWidget(body);
    m_list->setObjectName("CheckListBox1");
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout();
    layout->addLayout(buttons);
    struct ButtonRow
    {
        const char* name;
        const char* caption;
        int result; ///< 0: no result (disabled)
    };
    const ButtonRow rows[] = {
        {"b_New", "&Nová", kNew},   {"b_More", "&Další body", kMorePoints}, {"b_Open", "&Otevřít", 0},
        {"b_Use", "&Použít", kUse}, {"b_Cancel", "&Storno", kCancel},       {"b_Recompute", "Přepočítat", 0},
    };
    for (const ButtonRow& row : rows)
    {
        // The object name is the key by which Button finds the widget later, so the names in the
        // rows must stay distinct.
        QPushButton* button = NamedButton(row.name, row.caption, body);
        buttons->addWidget(button);
        if (row.result == 0)
        {
            button->setEnabled(false);
            continue;
        }
        // A copy is captured because the rows are local to the constructor and gone by the time a
        // button is clicked.
        const int result = row.result;
        QObject::connect(button, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
    }
    buttons->addStretch();
    // itemChanged is raised for a new text or stored index as well as for a check mark, so Fill's
    // own writes arrive here too and are held back by m_filling.
    QObject::connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            PointToggled(m_list->row(item));
    });
}

QPushButton* TTransformationTableDialog_Form::Button(const char* name) const
{
    // Null when no button has that object name.
    return findChild<QPushButton*>(name);
}

std::string TTransformationTableDialog_Form::PointLine(const TIDBod& point)
{
    // Point 3 with residuals 0.012 and -0.4 gives "3.  dx:+0.012  dy:-0.400" after the blanks,
    // with the program's separator.
    return "        " + std::to_string(point.GetCislo()) +
           ".  dx:" + devices::tools::SignedResidual(static_cast<double>(point.GetOdchX())) +
           "  dy:" + devices::tools::SignedResidual(static_cast<double>(point.GetOdchY()));
}

void TTransformationTableDialog_Form::Show(TTransformationTable* table, Refit refit)
{
    // The table is borrowed, not owned, and both it and the refit function are used again at each
    // toggle.
    m_table = table;
    m_refit = std::move(refit);
    Fill();
}

void TTransformationTableDialog_Form::Fill()
{
    // The lines are rewritten in place: Fill also runs from the list's own change signal, whose item must live on.
    m_filling = true;
    // Counts list rows apart from table places, since places without a point are skipped: if place
    // 1 of three is empty, place 2 is shown in row 1.
    int row = 0;
    for (int i = 0; m_table && i < m_table->ElementsCount(); ++i)
    {
        const TIDBod* point = m_table->Point(i);
        if (!point)
            continue;
        QListWidgetItem* item = m_list->item(row);
        if (!item)
        {
            // Constructing the item with the list as parent appends it; as the rows are filled in
            // order, it lands exactly at row.
            item = new QListWidgetItem(m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(Text(PointLine(*point)));
        // The table place is stored in the item because the row number may differ from it;
        // PointToggled reads it back.
        item->setData(Qt::UserRole, i);
        item->setCheckState(point->GetActive() ? Qt::Checked : Qt::Unchecked);
        ++row;
    }
    // Rows left from a longer table are removed from the end. takeItem gives up ownership, hence
    // the delete.
    while (m_list->count() > row)
        delete m_list->takeItem(row);
    m_filling = false;
}

void TTransformationTableDialog_Form::PointToggled(int row)
{
    QListWidgetItem* item = m_list->item(row);
    TIDBod* point = item && m_table ? m_table->Point(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!point)
        return;
    // The point's state is flipped rather than copied from the check box. This works because Fill
    // has left the two in agreement, so one click means one change.
    point->SetActive(!point->GetActive());
    if (m_refit)
        m_refit();
    m_list->setCurrentRow(row);
    // A new fit can move the residuals of the other points too, so the whole list is rewritten,
    // not just this row.
    Fill();
}
