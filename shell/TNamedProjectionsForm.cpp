/*
 * Two Qt front ends for one view tool: a strip of three buttons and a window with a list of named
 * views. Neither keeps view data of its own; a click fetches the tool with GetTool and writes a
 * string property on it by name, and without a tool the click does nothing. The window's handlers
 * also read the name box and the list, which serves as the record of names already taken. Closing
 * the window is reported to the tool by a posted message instead of a property.
 */
#include "shell/TNamedProjectionsForm.h"

#include "device/TDeviceTool.h"
#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TProjectionsFrame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, int left, int width, const char* hint)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setGeometry(left, 0, width, 22);
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

} // namespace

// --- The strip ---

TProjections_Frame::TProjections_Frame()
{
    setObjectName(QStringLiteral("Projections_Frame"));
    setFixedSize(104, 23);
    // The strip has no layout, so the positions are worked out by hand: 3 + 35 ends at 38, 41 + 35
    // at 76 and 80 + 21 at 101, inside the width of 104.
    b_Previous = SpeedButton(this, "b_Previous", 3, 35, "Předchozí výřez");
    b_Previous->setArrowType(Qt::LeftArrow);
    b_Previous->setEnabled(false);
    b_Next = SpeedButton(this, "b_Next", 41, 35, "Následující výřez");
    b_Next->setArrowType(Qt::RightArrow);
    b_Next->setEnabled(false);
    b_UserProjections = SpeedButton(this, "b_UserProjections", 80, 21, "Uložené pohledy");
    b_UserProjections->setText(QStringLiteral("Aa"));
    b_UserProjections->setCheckable(true);
    connect(b_Previous, &QToolButton::clicked, this, [this] { b_PreviousClick(); });
    connect(b_Next, &QToolButton::clicked, this, [this] { b_NextClick(); });
    connect(b_UserProjections, &QToolButton::clicked, this, [this] { b_UserProjectionsClick(); });
}

void TProjections_Frame::b_PreviousClick()
{
    if (TDeviceTool* tool = GetTool())
        tool->SetPropertyStringByName("Previous", "True");
}

void TProjections_Frame::b_NextClick()
{
    if (TDeviceTool* tool = GetTool())
        tool->SetPropertyStringByName("Next", "True");
}

void TProjections_Frame::b_UserProjectionsClick()
{
    // Qt flips a checkable button before it emits clicked, so isChecked is already the new state.
    // A setChecked from code emits no clicked and therefore writes nothing back to the tool.
    if (TDeviceTool* tool = GetTool())
        tool->SetPropertyStringByName("SetUserProjections", b_UserProjections->isChecked() ? "True" : "False");
}

// --- The window of named views ---

TNamedProjections_Form::TNamedProjections_Form()
{
    setObjectName(QStringLiteral("NamedProjections_Form"));
    setWindowTitle(QStringLiteral("Uložené pohledy"));
    // Closing only hides the window; the object must outlive the close until the tool has handled
    // the posted message.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetStayOnTop(true);
    resize(152, 261);

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel1 = Named(new QWidget(client), "Panel1");
    Panel1->setFixedHeight(81);
    auto* panelColumn = new QVBoxLayout(Panel1);
    panelColumn->setContentsMargins(4, 4, 4, 4);
    Edit = Named(new QLineEdit(QStringLiteral("Pohled"), Panel1), "Edit");
    Button1 = Named(new QPushButton(QStringLiteral("Přidat aktuální výřez"), Panel1), "Button1");
    Button2 = Named(new QPushButton(QStringLiteral("Odstranit vybraný"), Panel1), "Button2");
    panelColumn->addWidget(Edit);
    panelColumn->addWidget(Button1);
    panelColumn->addWidget(Button2);
    ListBox = Named(new QListWidget(client), "ListBox");
    column->addWidget(Panel1);
    column->addWidget(ListBox);
    setCentralWidget(client);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // itemClicked comes only from the mouse, so filling the list or moving through it by keyboard
    // shows no view.
    connect(ListBox, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
    SetOnCloseQuery([this](bool& canClose) { FormCloseQuery(canClose); });
}

// The typed text stays in the box, ready to be corrected.
void TNamedProjections_Form::Refuse(const std::string& text)
{
    platform::Notify().ShowInformation(text);
    Edit->setFocus();
}

void TNamedProjections_Form::Button1Click()
{
    TElement* tool = GetTool();
    if (!tool)
        return;
    const QString name = Edit->text();
    if (name.isEmpty())
    {
        Refuse("Zadejte Název !");
        return;
    }
    // The match is on the whole text and case-sensitive: with "Pohled" listed, "Pohled" is refused
    // but "pohled" passes.
    if (!ListBox->findItems(name, Qt::MatchExactly).isEmpty())
    {
        Refuse("Název " + name.toStdString() + " již existuje!");
        return;
    }
    tool->SetPropertyStringByName("NewNamedProjection", name.toStdString());
}

void TNamedProjections_Form::Button2Click()
{
    TElement* tool = GetTool();
    // Null when the list is empty or no row is current; the click is then ignored.
    QListWidgetItem* chosen = ListBox->currentItem();
    if (tool && chosen)
        tool->SetPropertyStringByName("DeleteNamedProjection", chosen->text().toStdString());
}

void TNamedProjections_Form::ListBoxClick()
{
    TElement* tool = GetTool();
    QListWidgetItem* chosen = ListBox->currentItem();
    if (tool && chosen)
        tool->SetPropertyStringByName("ShowNamedProjection", chosen->text().toStdString());
}

// The message is posted because freeing the window from within its own close query would destroy
// it while this handler still runs. Without a tool the window closes all the same.
void TNamedProjections_Form::FormCloseQuery(bool& canClose)
{
    // The tool frees the window and releases its toggle once the message arrives.
    if (TElement* tool = GetTool())
        kernel::NewElement<TMevraMessage>(TProjectionsFrame::kWindowClosed, tool, tool, nullptr, false)->Post();
    canClose = true;
}
