/*
 * Provides the frame that the derived synchronization dialogs fill with their own controls, and
 * drives it from table name to run. A change of the name reopens the table and refills the tracked
 * choosers; the run button then calls the derived validation and, if it passes, the derived run.
 * Controls are found by object name, so creation and lookup have to agree on the names. During a
 * run the sink passes output to the tool, the error label and the gauge.
 */
#include "mapmodels/TSynchronizeTableForm.h"

#include "kernel/MessagePump.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/DialogTexts.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

// Replaces the widget's whole style sheet, so a second call with another property would drop the
// first. "color" and "red" give "color: red;".
void Colour(QWidget* widget, const char* property, const char* colour)
{
    widget->setStyleSheet(QString("%1: %2;").arg(property, colour));
}

} // namespace

TSynchronize_Table_Form::TSynchronize_Table_Form()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* tableRow = new QHBoxLayout();
    tableRow->addWidget(new QLabel("Tabulka:", central));
    m_table = new QLineEdit(central);
    m_table->setObjectName("ed_Table");
    tableRow->addWidget(m_table);
    auto* browse = new QPushButton("...", central);
    browse->setObjectName("b_Table");
    tableRow->addWidget(browse);
    m_indicator = new QLabel(QString::fromUtf8("°"), central);
    m_indicator->setObjectName("p_Indicator");
    Colour(m_indicator, "background", "red");
    tableRow->addWidget(m_indicator);
    layout->addLayout(tableRow);

    // Left empty here and placed before the bottom row, so what derived constructors add later
    // still appears above the buttons.
    m_content = new QVBoxLayout();
    layout->addLayout(m_content);

    auto* bottom = new QHBoxLayout();
    m_protocolBox = new QCheckBox("Protokol", central);
    m_protocolBox->setObjectName("cb_Protocol");
    bottom->addWidget(m_protocolBox);
    m_error = new QLabel(central);
    m_error->setObjectName("l_Error");
    bottom->addWidget(m_error, 1);
    m_run = new QPushButton("Hobluj!", central);
    m_run->setObjectName("b_Run");
    bottom->addWidget(m_run);
    m_close = new QPushButton(QString::fromUtf8("Zavřít"), central);
    m_close->setObjectName("b_Close");
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    m_gauge = new QProgressBar(central);
    m_gauge->setObjectName("Gauge");
    layout->addWidget(m_gauge);

    QObject::connect(m_table, &QLineEdit::textChanged, central, [this] { TableNameChanged(); });
    QObject::connect(browse, &QPushButton::clicked, central, [this] { Browse(); });
    // Keeps the stored flag in step with clicks; SetProtocol covers changes made by code.
    QObject::connect(m_protocolBox, &QCheckBox::toggled, central, [this](bool on) { m_protocol = on; });
    QObject::connect(m_run, &QPushButton::clicked, central, [this] { RunClicked(); });
    QObject::connect(m_close, &QPushButton::clicked, central, [this] { SetModalResult(2); });
}

// Answers null when no combo box has that name, as do the similar lookups below for their own
// types.
QComboBox* TSynchronize_Table_Form::Chooser(const char* name) const
{
    return findChild<QComboBox*>(name);
}

QCheckBox* TSynchronize_Table_Form::Check(const char* name) const
{
    return findChild<QCheckBox*>(name);
}

QLineEdit* TSynchronize_Table_Form::Edit(const char* name) const
{
    return findChild<QLineEdit*>(name);
}

QLabel* TSynchronize_Table_Form::CaptionOf(const char* chooser) const
{
    return findChild<QLabel*>(QString("l_") + chooser);
}

void TSynchronize_Table_Form::SetProtocol(bool protocol)
{
    m_protocol = protocol;
    m_protocolBox->setChecked(protocol);
}

// The grid must already be set on a widget inside this form: the label and combo become children
// of that widget, and SetRequired finds the label by searching the form.
QComboBox* TSynchronize_Table_Form::AddChooser(QGridLayout* grid, int row, const char* name, const char* caption,
                                               bool required, int column)
{
    QWidget* parent = grid->parentWidget();
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString("l_") + name);
    grid->addWidget(label, row, column);
    auto* chooser = new QComboBox(parent);
    chooser->setObjectName(name);
    // A column name can be typed even while no table is open.
    chooser->setEditable(true);
    grid->addWidget(chooser, row, column + 1);
    m_choosers.push_back(chooser);
    SetRequired(name, required);
    return chooser;
}

QCheckBox* TSynchronize_Table_Form::AddCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

void TSynchronize_Table_Form::SetRequired(const char* chooser, bool required)
{
    if (QLabel* label = CaptionOf(chooser))
        Colour(label, "color", required ? "red" : "black");
}

std::string TSynchronize_Table_Form::Column(const char* chooser) const
{
    QComboBox* box = Chooser(chooser);
    // Visibility is tested relative to the form, so a chooser still counts when the form itself is
    // not shown, but not when it or a panel around it is hidden.
    return box && box->isVisibleTo(this) ? ToUtf8(box->currentText().trimmed()) : std::string();
}

// Always answers false, so a validation can return the call directly. An unknown control name only
// means that the focus stays where it is.
bool TSynchronize_Table_Form::Refuse(const std::string& message, const std::string& control)
{
    platform::Notify().ShowInformation(message);
    if (auto* widget = findChild<QWidget*>(FromUtf8(control)))
        widget->setFocus();
    return false;
}

void TSynchronize_Table_Form::ShowProblem(const std::string& message)
{
    platform::Notify().ShowInformation(message);
}

// Runs on each change of the text, so while a path is being typed the partial names are tried too.
// The indicator goes red first and turns lime only after a successful open.
void TSynchronize_Table_Form::TableNameChanged()
{
    Colour(m_indicator, "background", "red");
    // A name that does not open leaves no table open, so "Hobluj!" never runs on the table named before.
    const QString path = m_table->text().trimmed();
    if (path.isEmpty() || !m_rows.Open(ToUtf8(path)))
    {
        m_rows.Close();
        return;
    }
    Colour(m_indicator, "background", "lime");
    const std::vector<std::string> names = m_rows.ColumnNames();
    for (QComboBox* chooser : m_choosers)
    {
        // Clearing the list would lose the chosen column, and adding to an empty combo selects its
        // first item. Restoring the text last keeps the choice, even an empty one or one the new
        // table lacks.
        const QString text = chooser->currentText();
        chooser->clear();
        for (const std::string& name : names)
            chooser->addItem(FromUtf8(name));
        chooser->setEditText(text);
    }
}

void TSynchronize_Table_Form::Browse()
{
    platform::FileDialogRequest request;
    request.filter = "DB tabulky|*.DBF;*.DB";
    // Setting the text triggers the change handler, which opens the table; a cancelled dialog
    // leaves the name untouched.
    if (auto path = platform::Dialogs().OpenFile(request))
        m_table->setText(FromUtf8(*path));
}

void TSynchronize_Table_Form::RunClicked()
{
    // A refusal ends here, before the window is activated, so the focus stays on the control that
    // Refuse selected.
    if (!Validate())
        return;
    Synchronize();
    activateWindow();
}

void TSynchronize_Table_Form::ToolSink::Line(const std::string& line)
{
    // Without a tool there is no sender for the message, and the line is dropped.
    if (TElement* tool = m_form.GetTool())
        tool->PostTextMsg(tm_Protocol, line);
}

void TSynchronize_Table_Form::ToolSink::Status(const std::string& text)
{
    m_form.m_error->setText(FromUtf8(text));
}

void TSynchronize_Table_Form::ToolSink::Progress(int position, int maximum)
{
    // The maximum has to come first, because the bar ignores a value outside its range: position
    // 150 would be lost while the maximum was still 100.
    m_form.m_gauge->setMaximum(maximum);
    m_form.m_gauge->setValue(position);
}

void TSynchronize_Table_Form::ToolSink::Pump()
{
    // Lets waiting messages be handled while the synchronization still holds the call, so the
    // label and gauge can repaint.
    kernel::PumpMessages();
}
