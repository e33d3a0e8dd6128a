/*
 * Builds the tool's floating window and its strip button, and turns user events into strings
 * written to the tool's published properties. An event runs its handler, which writes through
 * WriteToolProperty, where a standard exception ends as a message on the screen. In the other
 * direction the tool fills the controls between SetUpdating(true) and SetUpdating(false), and in
 * that span the setting handlers change the window at most. The search boxes of a layout page form
 * a chain, each refilled from the element chosen in the one before. Closing does not destroy the
 * window: it posts a message, and the tool then deletes it.
 */
#include "shell/mapsheets/TMapSpacesForm.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "mapdoc/sheets/TMapSK.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/mapsheets/TMapSpacesFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

/// Writes a published property of the tool from a window's event. An error must not pass on from an event, so its
/// cause is shown instead; answers whether the value was written.
bool WriteToolProperty(TElement& tool, const char* name, const std::string& value)
{
    // The name is looked up at run time, so a misspelt or renamed property is not caught by the
    // compiler: the write just answers false, with no message shown.
    const int index = GetPropIndex(&tool, name);
    if (index < 0)
        return false;
    try
    {
        // The setter runs inside this call, so what it raises lands in the catch below too.
        // Setting "Active" to "True", for example, opens the window, and a sheet list that cannot
        // be read is reported from here.
        SetPropByStringOrRaise(&tool, kernel::PropertiesOf(tool.ClassType()).At(index), value);
        return true;
    }
    catch (const std::exception& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
        return false;
    }
}

QString FromUtf8(const std::string& text)
{
    // The length is passed along, so the conversion covers the whole string and does not stop at
    // an embedded zero character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <class W> W* Named(W* widget, const char* name)
{
    // Hands back the same pointer with its own type, so a control can be created, named and
    // assigned in one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* NumberBox(const char* name, int first, int last, QWidget* parent)
{
    // Both bounds are included: 0 to 9 gives ten items. The item text is the number itself, and
    // the tool reads the choice back from that text, not from the index.
    auto* box = Named(new QComboBox(parent), name);
    for (int i = first; i <= last; ++i)
        box->addItem(QString::number(i));
    box->setCurrentIndex(0);
    return box;
}

/// The group element an item holds.
TEntity* GroupOf(const QComboBox* box)
{
    // An empty box has index -1 and gives null, which FillWithChildren takes as "leave the target
    // empty".
    return box->currentIndex() < 0 ? nullptr : static_cast<TEntity*>(box->currentData().value<void*>());
}

/// Fills a box with the names of the entity's children, each item holding its child, and chooses the first.
void FillWithChildren(QComboBox* box, TEntity* entity)
{
    // Cleared before the null test, so a missing entity also removes the old items. The items hold
    // bare pointers and own nothing: they are good only as long as the entity keeps its children,
    // and a box must be refilled if its entity is replaced.
    box->clear();
    if (!entity)
        return;
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (TElement* child = entity->Get(i))
            box->addItem(FromUtf8(child->GetName()), QVariant::fromValue(static_cast<void*>(child)));
    // An entity without children ends at -1, no choice, which empties the next box of the chain in
    // turn.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

} // namespace

// --- The colour panel ---

TColorPanel::TColorPanel(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setAutoFillBackground(true);
    setFixedSize(40, 20);
    SetColor(0);
}

void TColorPanel::SetColor(std::int32_t color)
{
    m_color = color;
    // The platform colour is 0x00BBGGRR.
    const QColor shown(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    // The lowest byte is red: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, so the style
    // gets #0080ff. Passing the number on as RRGGBB would swap red and blue.
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(shown.name()));
}

// --- The window ---

TMapSpaces_Form::TMapSpaces_Form()
{
    setObjectName(QStringLiteral("MapSpaces_Form"));
    setWindowTitle(QStringLiteral("Klady mapových listů"));
    // Qt must not delete the window on close, because the tool still reads its position from it
    // and then deletes it itself.
    setAttribute(Qt::WA_DeleteOnClose, false);

    MSPages = Named(new QTabWidget(this), "MSPages");
    setCentralWidget(MSPages);

    // The derived state map: names under the cursor, and the grid to show.
    SMOPages = Named(new QTabWidget(), "SMOPages");
    auto* names = new QWidget();
    auto* namesGrid = new QGridLayout(names);
    l_50 = Named(new QLabel(), "l_50");
    l_10 = Named(new QLabel(), "l_10");
    l_5 = Named(new QLabel(), "l_5");
    l_25 = Named(new QLabel(), "l_25");
    l_2 = Named(new QLabel(), "l_2");
    const std::pair<const char*, QLabel*> nameRows[] = {
        {"50 :", l_50}, {"10 :", l_10}, {"5 :", l_5}, {"25 :", l_25}, {"2 :", l_2}};
    // Counts the grid rows as they are filled. Five name rows leave it at 5, which is where the
    // search controls below go; another name row moves them down by itself.
    int row = 0;
    for (const auto& [caption, label] : nameRows)
    {
        namesGrid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        namesGrid->addWidget(label, row++, 1, 1, 3);
    }
    Combo_SMO_50 = Named(new QComboBox(), "Combo_SMO_50");
    // A 1:50 000 sheet is 25000 by 20000 and a 1:5 000 sheet 2500 by 2000, so ten columns and ten
    // rows fit in it, numbered 0 to 9.
    Combo_SMO_Col = NumberBox("Combo_SMO_Col", 0, 9, names);
    Combo_SMO_Row = NumberBox("Combo_SMO_Row", 0, 9, names);
    Button1 = Named(new QPushButton(QStringLiteral("Najít")), "Button1");
    namesGrid->addWidget(Combo_SMO_50, row, 0);
    namesGrid->addWidget(Combo_SMO_Col, row, 1);
    namesGrid->addWidget(Combo_SMO_Row, row, 2);
    namesGrid->addWidget(Button1, row, 3);
    SMOPages->addTab(names, QStringLiteral("Názvy"));

    auto* show = new QWidget();
    auto* showLayout = new QVBoxLayout(show);
    cb_ShowSMO = Named(new QCheckBox(QStringLiteral("Zobrazit klad SMO")), "cb_ShowSMO");
    SMOPanel = Named(new QWidget(), "SMOPanel");
    auto* smoPanelLayout = new QHBoxLayout(SMOPanel);
    c_SMOScale = Named(new QComboBox(), "c_SMOScale");
    // The texts are data as well as labels: the chosen one is written as the value of
    // ShowSMOScale, and the tool finds its scale here by comparing with the plain number. A
    // thousands separator would break both ways.
    c_SMOScale->addItems(
        {QStringLiteral("50000"), QStringLiteral("25000"), QStringLiteral("10000"), QStringLiteral("5000")});
    // Index 3 is "5000". It is set before the signals are connected, so no handler runs for it.
    c_SMOScale->setCurrentIndex(3);
    SMOColorPanel = Named(new TColorPanel(), "SMOColorPanel");
    smoPanelLayout->addWidget(new QLabel(QStringLiteral("M 1 :")));
    smoPanelLayout->addWidget(c_SMOScale);
    smoPanelLayout->addWidget(new QLabel(QStringLiteral("Barva:")));
    smoPanelLayout->addWidget(SMOColorPanel);
    cb_ShowSMOOverlay = Named(new QCheckBox(QStringLiteral("Zobrazit překryv")), "cb_ShowSMOOverlay");
    SMOOverlayPanel = Named(new QWidget(), "SMOOverlayPanel");
    auto* overlayLayout = new QHBoxLayout(SMOOverlayPanel);
    ed_SMOOverlayH = Named(new QLineEdit(QStringLiteral("0")), "ed_SMOOverlayH");
    ed_SMOOverlayV = Named(new QLineEdit(QStringLiteral("0")), "ed_SMOOverlayV");
    SMOOverlayColorPanel = Named(new TColorPanel(), "SMOOverlayColorPanel");
    overlayLayout->addWidget(new QLabel(QStringLiteral("dX:")));
    overlayLayout->addWidget(ed_SMOOverlayH);
    overlayLayout->addWidget(new QLabel(QStringLiteral("(m)")));
    overlayLayout->addWidget(new QLabel(QStringLiteral("dY:")));
    overlayLayout->addWidget(ed_SMOOverlayV);
    overlayLayout->addWidget(new QLabel(QStringLiteral("Barva:")));
    overlayLayout->addWidget(SMOOverlayColorPanel);
    showLayout->addWidget(cb_ShowSMO);
    showLayout->addWidget(SMOPanel);
    showLayout->addWidget(cb_ShowSMOOverlay);
    showLayout->addWidget(SMOOverlayPanel);
    showLayout->addStretch();
    SMOPages->addTab(show, QStringLiteral("Zobrazit klad SMO"));
    MSPages->addTab(SMOPages, QStringLiteral("SMO"));

    MSPages->addTab(BuildLayoutPage(false), QStringLiteral("Gusterberg"));
    MSPages->addTab(BuildLayoutPage(true), QStringLiteral("Sv.Štěpán"));

    // A check box emits clicked only for a user's click, not for setChecked. The scale box and the
    // two line edits below signal every change of their text, also one made by the tool while it
    // fills the window, which is why their handlers depend on the updating flag.
    connect(cb_ShowSMO, &QCheckBox::clicked, this, [this] { cb_ShowSMOClick(); });
    connect(cb_ShowSMOOverlay, &QCheckBox::clicked, this, [this] { cb_ShowSMOOverlayClick(); });
    connect(c_SMOScale, &QComboBox::currentTextChanged, this, [this] { c_SMOScaleChange(); });
    connect(ed_SMOOverlayH, &QLineEdit::textChanged, this, [this] { ed_SMOOverlayHChange(); });
    connect(ed_SMOOverlayV, &QLineEdit::textChanged, this, [this] { ed_SMOOverlayVChange(); });
    connect(SMOColorPanel, &QPushButton::clicked, this, [this] { SMOColorPanelClick(); });
    connect(SMOOverlayColorPanel, &QPushButton::clicked, this, [this] { SMOOverlayColorPanelClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    SetOnCloseQuery([this](bool& canClose) { FormCloseQuery(canClose); });
    // All check boxes start unchecked, so this hides both panels and disables the overlap box
    // until the settings are filled in.
    UpdatePanels();
}

// Builds one page for either layout, with the same arrangement; `stepan` picks the object names,
// the members that receive the controls and the handlers. Those members have no initial value, so
// both pages must be built before anything uses them. The page is made without a parent and passes
// to the tab widget when the constructor adds it.
QWidget* TMapSpaces_Form::BuildLayoutPage(bool stepan)
{
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    auto* nameLabel = Named(new QLabel(QStringLiteral("Mimo klad")), stepan ? "l_Stepan" : "l_Gusterberg");
    auto* showBox =
        Named(new QCheckBox(QStringLiteral("Zobrazit klad")), stepan ? "cb_ShowStepan" : "cb_ShowGusterberg");
    auto* color = Named(new TColorPanel(), stepan ? "StepanColorPanel" : "GusterbergColorPanel");
    auto* sectionsBox = Named(new QCheckBox(QStringLiteral("Zobrazit Sekce")),
                              stepan ? "cb_ShowStepanSections" : "cb_ShowGusterbergSections");
    auto* sectionColor = Named(new TColorPanel(), stepan ? "StepanSectionColorPanel" : "GusterbergSectionColorPanel");
    auto* quadrants = Named(new QComboBox(), stepan ? "Combo_S_Q" : "Combo_G_Q");
    auto* columns = Named(new QComboBox(), stepan ? "Combo_S_C" : "Combo_G_C");
    auto* sheets = Named(new QComboBox(), stepan ? "Combo_S_R" : "Combo_G_R");
    auto* find = Named(new QPushButton(QStringLiteral("Najít")), stepan ? "b_FindStepan" : "b_FindGusterberg");
    auto* sectionLabel = Named(new QLabel(QStringLiteral("Sekce:")), stepan ? "l_S_S" : "l_G_S");
    // The section number is not written to the tool when it changes; the tool reads this box at
    // the moment of a search.
    auto* sections = NumberBox(stepan ? "Combo_S_S" : "Combo_G_S", 1, 20, page);

    grid->addWidget(nameLabel, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Hledání:")), 1, 0);
    grid->addWidget(quadrants, 1, 1);
    grid->addWidget(columns, 1, 2);
    grid->addWidget(sheets, 1, 3);
    grid->addWidget(find, 1, 4);
    grid->addWidget(sectionLabel, 2, 0);
    grid->addWidget(sections, 2, 1);
    grid->addWidget(showBox, 3, 0, 1, 2);
    grid->addWidget(color, 3, 2);
    grid->addWidget(sectionsBox, 4, 0, 1, 2);
    grid->addWidget(sectionColor, 4, 2);

    // The two branches mirror each other line by line. A control added to the page needs its
    // member and its connection in both, or one layout is left with an unset pointer.
    if (stepan)
    {
        l_Stepan = nameLabel;
        cb_ShowStepan = showBox;
        StepanColorPanel = color;
        cb_ShowStepanSections = sectionsBox;
        StepanSectionColorPanel = sectionColor;
        Combo_S_Q = quadrants;
        Combo_S_C = columns;
        Combo_S_R = sheets;
        b_FindStepan = find;
        l_S_S = sectionLabel;
        Combo_S_S = sections;
        connect(showBox, &QCheckBox::clicked, this, [this] { cb_ShowStepanClick(); });
        connect(sectionsBox, &QCheckBox::clicked, this, [this] { cb_ShowStepanSectionsClick(); });
        connect(color, &QPushButton::clicked, this, [this] { StepanColorPanelClick(); });
        connect(sectionColor, &QPushButton::clicked, this, [this] { StepanSectionColorPanelClick(); });
        // The activated signal comes only from a user's choice, so refilling a box in code does
        // not run its handler. Each link of the chain therefore calls the next one itself. The
        // third box has no handler, as its text is read when the search button is pressed.
        connect(quadrants, &QComboBox::activated, this, [this] { Combo_S_QClick(); });
        connect(columns, &QComboBox::activated, this, [this] { Combo_S_CClick(); });
        connect(find, &QPushButton::clicked, this, [this] { b_FindStepanClick(); });
    }
    else
    {
        l_Gusterberg = nameLabel;
        cb_ShowGusterberg = showBox;
        GusterbergColorPanel = color;
        cb_ShowGusterbergSections = sectionsBox;
        GusterbergSectionColorPanel = sectionColor;
        Combo_G_Q = quadrants;
        Combo_G_C = columns;
        Combo_G_R = sheets;
        b_FindGusterberg = find;
        l_G_S = sectionLabel;
        Combo_G_S = sections;
        connect(showBox, &QCheckBox::clicked, this, [this] { cb_ShowGusterbergClick(); });
        connect(sectionsBox, &QCheckBox::clicked, this, [this] { cb_ShowGusterbergSectionsClick(); });
        connect(color, &QPushButton::clicked, this, [this] { GusterbergColorPanelClick(); });
        connect(sectionColor, &QPushButton::clicked, this, [this] { GusterbergSectionColorPanelClick(); });
        connect(quadrants, &QComboBox::activated, this, [this] { Combo_G_QClick(); });
        connect(columns, &QComboBox::activated, this, [this] { Combo_G_CClick(); });
        connect(find, &QPushButton::clicked, this, [this] { b_FindGusterbergClick(); });
    }
    return page;
}

void TMapSpaces_Form::SetToolProperty(const char* name, const std::string& value)
{
    // Without a tool the event is dropped, which also covers the time between construction and
    // SetTool.
    if (TElement* tool = GetTool())
        WriteToolProperty(*tool, name, value);
}

void TMapSpaces_Form::SetToolPropertyUnlessUpdating(const char* name, const std::string& value)
{
    // While the tool fills the controls their values come from its own properties; writing them
    // back would run the setters again halfway through the filling.
    if (!m_updating)
        SetToolProperty(name, value);
}

void TMapSpaces_Form::UpdatePanels()
{
    const bool smo = cb_ShowSMO->isChecked();
    SMOPanel->setVisible(smo);
    cb_ShowSMOOverlay->setEnabled(smo);
    // The overlap panel needs both ticks, so unticking the grid hides it while the overlap box
    // keeps its own state for the next time.
    SMOOverlayPanel->setVisible(smo && cb_ShowSMOOverlay->isChecked());
}

void TMapSpaces_Form::cb_ShowSMOClick()
{
    // The panels are skipped here as well, so code that fills the boxes while updating must call
    // UpdatePanels itself afterwards, as ShowWindow does.
    if (m_updating)
        return;
    SetToolProperty("ShowSMO", cb_ShowSMO->isChecked() ? "True" : "False");
    UpdatePanels();
}

void TMapSpaces_Form::cb_ShowSMOOverlayClick()
{
    if (m_updating)
        return;
    SetToolProperty("ShowSMOOverlay", cb_ShowSMOOverlay->isChecked() ? "True" : "False");
    UpdatePanels();
}

void TMapSpaces_Form::c_SMOScaleChange()
{
    SetToolPropertyUnlessUpdating("ShowSMOScale", c_SMOScale->currentText().toStdString());
}

void TMapSpaces_Form::ed_SMOOverlayHChange()
{
    SetToolPropertyUnlessUpdating("ShowSMOOverlayH", ed_SMOOverlayH->text().toStdString());
}

void TMapSpaces_Form::ed_SMOOverlayVChange()
{
    SetToolPropertyUnlessUpdating("ShowSMOOverlayV", ed_SMOOverlayV->text().toStdString());
}

void TMapSpaces_Form::cb_ShowGusterbergClick()
{
    SetToolPropertyUnlessUpdating("ShowGusterberg", cb_ShowGusterberg->isChecked() ? "True" : "False");
}

void TMapSpaces_Form::cb_ShowStepanClick()
{
    SetToolPropertyUnlessUpdating("ShowStepan", cb_ShowStepan->isChecked() ? "True" : "False");
}

// Common to both layouts. The section number and its label follow the tick even while updating;
// only the write to the tool is held back. ShowWindow relies on this and calls the handlers
// directly after setChecked, which sends no click.
void TMapSpaces_Form::SectionsClick(QCheckBox* box, QLabel* label, QComboBox* combo, const char* property)
{
    label->setVisible(box->isChecked());
    combo->setVisible(box->isChecked());
    SetToolPropertyUnlessUpdating(property, box->isChecked() ? "True" : "False");
}

void TMapSpaces_Form::cb_ShowGusterbergSectionsClick()
{
    SectionsClick(cb_ShowGusterbergSections, l_G_S, Combo_G_S, "ShowGusterbergSections");
}

void TMapSpaces_Form::cb_ShowStepanSectionsClick()
{
    SectionsClick(cb_ShowStepanSections, l_S_S, Combo_S_S, "ShowStepanSections");
}

void TMapSpaces_Form::PickPanelColor(TColorPanel* panel, const char* property)
{
    // Tested before the dialog opens, so the user is not asked for a colour that could not be
    // stored.
    if (!GetTool())
        return;
    // The result is empty when no colour was chosen, and then neither the panel nor the property
    // changes.
    const std::optional<std::int32_t> color = platform::Dialogs().PickColor(panel->GetColor());
    if (!color)
        return;
    panel->SetColor(*color);
    // The colour travels as a decimal number in the same byte order the panel holds: pure red,
    // 0x0000FF, is written as "255".
    SetToolProperty(property, std::to_string(*color));
}

void TMapSpaces_Form::SMOColorPanelClick()
{
    PickPanelColor(SMOColorPanel, "ShowSMOColor");
}

void TMapSpaces_Form::SMOOverlayColorPanelClick()
{
    PickPanelColor(SMOOverlayColorPanel, "ShowSMOOverlayColor");
}

void TMapSpaces_Form::GusterbergColorPanelClick()
{
    PickPanelColor(GusterbergColorPanel, "ShowGusterbergColor");
}

void TMapSpaces_Form::GusterbergSectionColorPanelClick()
{
    PickPanelColor(GusterbergSectionColorPanel, "ShowGusterbergSectionsColor");
}

void TMapSpaces_Form::StepanColorPanelClick()
{
    PickPanelColor(StepanColorPanel, "ShowStepanColor");
}

void TMapSpaces_Form::StepanSectionColorPanelClick()
{
    PickPanelColor(StepanSectionColorPanel, "ShowStepanSectionsColor");
}

void TMapSpaces_Form::FillFromChosenGroup(QComboBox* source, QComboBox* target)
{
    FillWithChildren(target, GroupOf(source));
}

// A new choice in the first box makes both later ones stale. The second is refilled and gets its
// first item chosen, and the third is then filled from that item, so the three always fit
// together.
void TMapSpaces_Form::Combo_G_QClick()
{
    FillFromChosenGroup(Combo_G_Q, Combo_G_C);
    Combo_G_CClick();
}

void TMapSpaces_Form::Combo_G_CClick()
{
    FillFromChosenGroup(Combo_G_C, Combo_G_R);
}

void TMapSpaces_Form::Combo_S_QClick()
{
    FillFromChosenGroup(Combo_S_Q, Combo_S_C);
    Combo_S_CClick();
}

void TMapSpaces_Form::Combo_S_CClick()
{
    FillFromChosenGroup(Combo_S_C, Combo_S_R);
}

// Starts the chain from the top. With a null layout the first box is emptied, and the emptiness
// passes through the other two, so no items of an earlier layout remain.
void TMapSpaces_Form::FillQuadrants(TMaps_SK* layout, bool stepan)
{
    FillWithChildren(stepan ? Combo_S_Q : Combo_G_Q, layout);
    if (stepan)
        Combo_S_QClick();
    else
        Combo_G_QClick();
}

void TMapSpaces_Form::b_FindGusterbergClick()
{
    // Written without the updating test, as only the button leads here. The search runs inside
    // this call, in the property's setter; an empty box gives an empty name, which the setter
    // ignores.
    SetToolProperty("FindGusterbergName", Combo_G_R->currentText().toStdString());
}

void TMapSpaces_Form::b_FindStepanClick()
{
    SetToolProperty("FindStepanName", Combo_S_R->currentText().toStdString());
}

void TMapSpaces_Form::Button1Click()
{
    // Only the name of the 1:50 000 sheet is sent. The column and row stay in their boxes, where
    // the tool reads them during the search, so the window has to be open for them to count.
    SetToolProperty("FindSMOName", Combo_SMO_50->currentText().toStdString());
}

// The deletion is left to a message because this runs in the window's own close event, and
// deleting the window here would pull it away from under that event.
void TMapSpaces_Form::FormCloseQuery(bool& canClose)
{
    // The tool frees the window once the message arrives, keeping its last position.
    if (TElement* tool = GetTool())
        kernel::NewElement<TMevraMessage>(TMapSpacesFrame::kWindowClosed, tool, tool, nullptr, false)->Post();
    canClose = true;
}

// --- The strip ---

TMapSpaces_Frame::TMapSpaces_Frame()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("But"));
    m_button->setFlat(true);
    // A checkable button changes its state before it emits clicked, so ButClick already reads the
    // wanted state.
    m_button->setCheckable(true);
    m_button->setToolTip(QStringLiteral("Klady mapových listů"));
    m_button->setText(QStringLiteral("ML"));
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { ButClick(); });
}

// Writes the new state to the tool, whose setter opens or closes the window and sets the button
// again to match. That does not come back here, since setChecked emits no click. When the write
// fails, the button is put back to what the tool reports.
void TMapSpaces_Frame::ButClick()
{
    TDeviceTool* tool = GetTool();
    if (!tool)
        return;
    // Without the sheet list the window cannot open: the button then shows the tool as it stayed.
    if (!WriteToolProperty(*tool, "Active", m_button->isChecked() ? "True" : "False"))
        m_button->setChecked(tool->GetPropertyBooleanByName("Active"));
}
