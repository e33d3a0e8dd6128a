/*
 * Shows the length and vertex count of a line and asks what to do with it, the answer being the
 * modal result of the button pressed. DoIt finds the line in the input, then either hands the
 * figures to ExternalDialog, when one is set, or fills the Qt form, runs it and reads it back. The
 * snap tool owns the snap settings; the form and the exchange record hold copies, loaded before
 * the dialog and written back after it. The form's buttons are found by object name, which ties
 * the setters to the constructor.
 */
#include "editing/TLineDialog.h"

#include "kernel/PictureFormat.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kSimpleLineDialogProperties[] = {
    kernel::Property<&TSimpleLineDialog::GetSnapTool, &TSimpleLineDialog::SetSnapTool>("SnapTool"),
    kernel::Property<&TSimpleLineDialog::GetFreeToDelete, &TSimpleLineDialog::SetFreeToDelete>("FreeToDelete"),
    kernel::Property<&TSimpleLineDialog::GetFreeToChangeGeometry, &TSimpleLineDialog::SetFreeToChangeGeometry>(
        "FreeToChangeGeometry"),
    kernel::Property<&TSimpleLineDialog::GetAllowSwapDirection, &TSimpleLineDialog::SetAllowSwapDirection>(
        "AllowSwapDirection"),
};

/// The length picture: three decimals, and a text for a line that has no length.
constexpr const char* kLengthPicture = "0.000;;Neni co měřit";

/// The buttons whose visibility follows FreeToChangeGeometry.
constexpr const char* kGeometryButtons[] = {"b_DeletePoint", "b_Close", "b_Continue", "b_Swap"};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSimpleLineDialog, TMevraDialog, kSimpleLineDialogProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLineDialog, TSimpleLineDialog);

// --- The simple line dialog ---

TPolyLineElement* TSimpleLineDialog::LineOf(TElement* input)
{
    // The input may be the line itself or an object whose geometry is a line. Any other input,
    // null included, gives null, and DoIt then shows nothing.
    if (auto* line = dynamic_cast<TPolyLineElement*>(input))
        return line;
    if (auto* element = dynamic_cast<TGeometryElement*>(input))
        return dynamic_cast<TPolyLineElement*>(element->GetGeometry());
    return nullptr;
}

// --- The form ---

TLineDialog_Form::TLineDialog_Form()
{
    setObjectName("LineDialog_Form");
    setWindowTitle("LineDialog_Form");
    setWindowFlags(Qt::Tool);
    Panel()->hide();
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    m_topPanel = new QWidget(Body());
    m_topPanel->setObjectName("TopPanel");
    auto* top = new QVBoxLayout(m_topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    auto* measures = new QFrame(m_topPanel);
    measures->setObjectName("Bevel1");
    measures->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(measures);
    auto* label1 = new QLabel(QString::fromUtf8("Délka:"), measures);
    label1->setObjectName("Label1");
    m_length = new QLabel(measures);
    m_length->setObjectName("l_length");
    auto* label2 = new QLabel(QString::fromUtf8("Počet bodů:"), measures);
    label2->setObjectName("Label2");
    m_count = new QLabel(measures);
    m_count->setObjectName("l_Count");
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_length, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_count, 1, 1);
    top->addWidget(measures);
    layout->addWidget(m_topPanel);

    m_snapPanel = new QFrame(Body());
    m_snapPanel->setObjectName("SnapPanel");
    auto* snap = new QGridLayout(m_snapPanel);
    m_snapToLine = new QCheckBox(QString::fromUtf8("Chytání"), m_snapPanel);
    m_snapToLine->setObjectName("cb_SnapToLine");
    m_snapToLinePoint = new QCheckBox(QString::fromUtf8("Bodu linie"), m_snapPanel);
    m_snapToLinePoint->setObjectName("cb_SnapToLinePoint");
    m_snapToLineBody = new QCheckBox(QString::fromUtf8("Těla linie"), m_snapPanel);
    m_snapToLineBody->setObjectName("cb_SnapToLineBody");
    auto* label3 = new QLabel(QString::fromUtf8("vzdálenost(m):"), m_snapPanel);
    label3->setObjectName("Label3");
    // The 2 shows until LoadSnapSettings puts in the distance of the snap tool; with no tool it
    // stays.
    m_snapDistance = new QLineEdit(QStringLiteral("2"), m_snapPanel);
    m_snapDistance->setObjectName("ed_SnapDistance");
    snap->addWidget(m_snapToLine, 0, 0, 1, 2);
    snap->addWidget(m_snapToLinePoint, 1, 0, 1, 2);
    snap->addWidget(m_snapToLineBody, 2, 0, 1, 2);
    snap->addWidget(label3, 3, 0);
    snap->addWidget(m_snapDistance, 3, 1);
    layout->addWidget(m_snapPanel);
    QObject::connect(m_snapToLine, &QCheckBox::clicked, this, [this] { ApplySnapEnabling(); });

    m_buttons = new QWidget(Body());
    m_buttons->setObjectName("ButtonPanel");
    // AddResultButton reaches this layout through m_buttons, so it must be installed before the
    // first call.
    auto* buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_buttons);
    // The standard buttons move into the column: OK ends the line, Storno stays the second.
    OkButton()->setText(QString::fromUtf8("&Ukončit linii"));
    buttons->addWidget(OkButton());
    buttons->addWidget(CancelButton());
    // The number is the modal result that tells which button was pressed. The column follows the
    // order of these calls and not the numbers: 7 stands between 4 and 5.
    AddResultButton("b_DeleteLine", "Zrušit linii", 3);
    AddResultButton("b_DeletePoint", "Zrušit &bod", 4);
    QPushButton* copy = AddResultButton("b_CreateCopy", "vytvořit kopii linie", 7);
    QPalette red = copy->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    copy->setPalette(red);
    // Stays hidden until SetFreeToChangeGeometry finds the geometry locked but deletion allowed.
    copy->hide();
    AddResultButton("b_Close", "U&zavřít", 5);
    AddResultButton("b_Continue", "&Pokračovat", 6);
    AddResultButton("BitBtn1", "&Další", 8);
    AddResultButton("b_Swap", "O&točit", 9);
    resize(118, 327);
}

// Ties a button to a modal result. The lambda holds its own copy of modalResult, because it runs
// after this call has returned. The object name is the key by which Button finds the button again.
QPushButton* TLineDialog_Form::AddResultButton(const char* name, const char* caption, int modalResult)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), m_buttons);
    button->setObjectName(name);
    m_buttons->layout()->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, this, [this, modalResult] { SetModalResult(modalResult); });
    return button;
}

// Gives null for a name that no button bears. The setters use the result without a test, so a name
// changed in the constructor must be changed in them and in kGeometryButtons as well.
QPushButton* TLineDialog_Form::Button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

// Disabled controls keep their values, so StoreSnapSettings still writes them to the tool when
// snapping is off.
void TLineDialog_Form::ApplySnapEnabling()
{
    const bool on = m_snapToLine->isChecked();
    m_snapToLinePoint->setEnabled(on);
    m_snapToLineBody->setEnabled(on);
    m_snapDistance->setEnabled(on);
}

void TLineDialog_Form::showEvent(QShowEvent* event)
{
    TMevraDialog_Form::showEvent(event);
    // Set at each showing, so the keyboard starts at the button that ends the line even if another
    // one had the focus before.
    OkButton()->setFocus();
}

// --- The line dialog ---

void TLineDialog::CreateForm()
{
    AdoptDialogForm(new TLineDialog_Form());
}

// Null as long as there is no form or when it is of another type. The callers test for this, so
// the two flag setters can run before the form exists and then just store their value.
TLineDialog_Form* TLineDialog::LineForm() const
{
    return dynamic_cast<TLineDialog_Form*>(GetForm());
}

void TLineDialog::SetFreeToDelete(bool value)
{
    m_freeToDelete = value;
    if (TLineDialog_Form* form = LineForm())
        form->Button("b_DeleteLine")->setVisible(value);
}

void TLineDialog::SetFreeToChangeGeometry(bool value)
{
    m_freeToChangeGeometry = value;
    TLineDialog_Form* form = LineForm();
    if (!form)
        return;
    for (const char* name : kGeometryButtons)
        form->Button(name)->setVisible(value);
    // The copy button shows when value is false and m_freeToDelete is true, and is hidden in the
    // other three cases. m_freeToDelete counts as it stands at this call.
    form->Button("b_CreateCopy")->setVisible(!value && m_freeToDelete);
}

void TLineDialog::ShowMeasures(double length, std::int32_t count)
{
    if (TLineDialog_Form* form = LineForm())
    {
        form->Length()->setText(QString::fromStdString(kernel::FormatFloat(kLengthPicture, length)));
        form->Count()->setText(QString::number(count));
    }
}

void TLineDialog::LoadSnapSettings()
{
    TPointLineSnapTool* snap = GetSnapTool();
    TLineDialog_Form* form = LineForm();
    if (!snap || !form)
        return;
    form->SnapToLine()->setChecked(snap->GetSnapToLine());
    form->SnapToLinePoint()->setChecked(snap->GetSnapToLinePoint());
    form->SnapToLineBody()->setChecked(snap->GetSnapToLineBody());
    // The distance passes as text through the published property, here and in StoreSnapSettings,
    // so the form needs no number conversion of its own.
    form->SnapDistance()->setText(QString::fromStdString(GetPropStringByName(snap, "SnapDistance")));
    // setChecked does not emit clicked, so the handler connected in the constructor has not run
    // and the enabling must be brought into line here.
    form->ApplySnapEnabling();
}

void TLineDialog::StoreSnapSettings()
{
    TPointLineSnapTool* snap = GetSnapTool();
    TLineDialog_Form* form = LineForm();
    if (!snap || !form)
        return;
    snap->SetSnapToLine(form->SnapToLine()->isChecked());
    snap->SetSnapToLinePoint(form->SnapToLinePoint()->isChecked());
    snap->SetSnapToLineBody(form->SnapToLineBody()->isChecked());
    SetPropStringByName(snap, "SnapDistance", form->SnapDistance()->text().toStdString());
}

// Without a snap tool the snap fields keep their defaults and hasSnapTool is not set. The current
// result goes in too, so a handler that does not touch it leaves the result as it was.
LineDialogExchange TLineDialog::NewExchange(double length, std::int32_t count) const
{
    LineDialogExchange exchange;
    exchange.count = count;
    exchange.length = length;
    if (const TPointLineSnapTool* snap = GetSnapTool())
    {
        exchange.hasSnapTool = true;
        exchange.snapToLine = snap->GetSnapToLine();
        exchange.snapToLinePoint = snap->GetSnapToLinePoint();
        exchange.snapToLineBody = snap->GetSnapToLineBody();
        exchange.snapDistance = snap->GetSnapDistance();
    }
    exchange.result = GetResult();
    return exchange;
}

// Takes back the three switches; snapDistance is not written to the tool.
void TLineDialog::StoreExchangedSnap(const LineDialogExchange& exchange)
{
    if (TPointLineSnapTool* snap = GetSnapTool())
    {
        snap->SetSnapToLine(exchange.snapToLine);
        snap->SetSnapToLinePoint(exchange.snapToLinePoint);
        snap->SetSnapToLineBody(exchange.snapToLineBody);
    }
}

void TLineDialog::DoIt()
{
    TPolyLineElement* line = LineOf(GetInput());
    if (!line)
        return;
    const double length = line->GetLength();
    const std::int32_t count = line->GetCoordsCount();
    // A handler replaces the form entirely: it gets the figures and settings in one record and
    // leaves its answer in the same record, which is why the record is read again after the call.
    if (ExternalDialog)
    {
        LineDialogExchange exchange = NewExchange(length, count);
        ExternalDialog(exchange);
        SetResult(exchange.result);
        StoreExchangedSnap(exchange);
        return;
    }
    ShowMeasures(length, count);
    LoadSnapSettings();
    // RunForm handles events until the dialog closes, and this object may be destroyed meanwhile.
    // self notices that, and StoreSnapSettings, which works on members, is then left out.
    kernel::Alive self(this);
    RunForm();
    if (self)
        StoreSnapSettings();
}
