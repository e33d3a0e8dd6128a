/*
 * Builds the window for editing a forest unit and ties its fields to the forest model and to the
 * owning dialog. The constructor creates the named controls; later code finds them again by object
 * name, so those names are the link between the parts. SetModel has to come before PrepareShow,
 * which fills the path boxes and sizes the window. After that, Qt signals carry user changes: path
 * edits go into the model and refill the levels below, group and age edits ask the dialog for a
 * new colour, and category edits keep three fields in step. Key presses pass through eventFilter,
 * which moves the focus in a configurable order.
 */
#include "editing/TLHCPDialog.h"

#include "editing/StandDialogRules.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_Taxator.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

// Indexed by level, 0 for ed_LHC down to 4 for ed_Porost. The captions in BuildPorostPanel and the
// switches in RefillBelow and LevelChanged rely on the same order, so a change here must be made
// there too.
constexpr const char* kLevelFields[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};
constexpr int kLevels = 5;
// Marks an entry of the cursor order that means a grid row instead of a control. MoveFocusOnEnter
// cuts it off with substr(3), so its length has to stay three.
constexpr const char* kGridRowPrefix = "SG_";
/// The cursor-movement file's key of the usual order, the first item of the dialog's list.
constexpr const char* kDefaultCursorMoving = "Default";

/// Keeps what the user types into a combo box in upper or lower case; a name chosen from the list, or put there
/// by the dialog, stays as the model spells it.
void KeepTypedCase(QComboBox* box, bool upper)
{
    // Null unless the box is already editable, so setEditable(true) has to be called before this
    // function.
    QLineEdit* edit = box->lineEdit();
    // textEdited fires for typing only, not for setText or setEditText. That leaves names from the
    // list alone and keeps the setText below from calling this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        if (cased == text)
            return;
        // setText puts the cursor at the end; without restoring the position, a letter typed in
        // the middle of a name would throw the user out of place.
        const int position = edit->cursorPosition();
        edit->setText(cased);
        edit->setCursorPosition(position);
    });
}

/// The names of the entity's children in order.
QStringList NamesOf(const TEntity* list)
{
    QStringList names;
    // A null list gives an empty result, so callers may pass a model or collection that is not
    // set. Null children are skipped, so an index in the result need not match the index in the
    // entity.
    if (list)
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* element = list->Get(i))
                names << FromUtf8(element->GetName());
    return names;
}

// Replaces the list of an editable box without changing what its field shows. The text has to be
// saved first, because clear() wipes it and addItems() on an empty box selects the first item.
// Signals of the box are blocked, so no currentTextChanged handler takes the refill for a user's
// edit.
void FillKeepingText(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// Clears both list and text silently. LevelChanged uses it on the lower levels, where an unblocked
// signal would call LevelChanged again for each of them.
void Empty(QComboBox* box)
{
    const QSignalBlocker blocker(box);
    box->clear();
    box->setEditText(QString());
}

} // namespace

// Builds all controls once; values come later through SetModel and PrepareShow. Panels are created
// under Body() and move under m_fields when they are added to its layout.
TLHCPDIalog_Form::TLHCPDIalog_Form(TLHCPDialog& dialog) : m_dialog(dialog)
{
    setObjectName("LHCPDIalog_Form");
    OkButton()->setObjectName("b_OK");
    CancelButton()->setObjectName("b_Storno");
    AddPanelButton("BitBtn1", "Z&rušit plochu", 3);
    // The fields scroll inside the window: on a small screen the window may be cut to the room beside the stand it
    // is about, and it stays usable there.
    m_scroll = new QScrollArea(Body());
    m_scroll->setObjectName("ScrollFields");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* bodyLayout = new QVBoxLayout(Body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_scroll);
    m_fields = new QWidget;
    m_fields->setObjectName("Fields");
    auto* layout = new QVBoxLayout(m_fields);
    layout->addWidget(BuildPorostPanel());
    layout->addWidget(BuildSkupinaPanel());
    layout->addWidget(BuildAreaPanel());
    auto* dynamic = new QWidget(Body());
    dynamic->setObjectName("PanelDynamic");
    auto* dynamicLayout = new QVBoxLayout(dynamic);
    // Column 0 holds the name of a row and column 1 the cell that gets the focus; MoveFocusOnEnter
    // depends on this split.
    m_grid = new QTableWidget(1, 2, dynamic);
    m_grid->setObjectName("SG");
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    dynamicLayout->addWidget(m_grid);
    layout->addWidget(dynamic);
    auto* areaOnlyPanel = new QWidget(Body());
    areaOnlyPanel->setObjectName("PanelAreaOnly");
    auto* areaOnlyLayout = new QVBoxLayout(areaOnlyPanel);
    auto* areaOnly = new QCheckBox(QString::fromUtf8("Změny jen pro aktuální geometrickou plochu"), areaOnlyPanel);
    areaOnly->setObjectName("cb_AreaOnly");
    areaOnly->setToolTip(QString::fromUtf8("Zaškrtnutí znamená, že potvrzené změny se týkají jediné vybrané plochy, v "
                                           "opačném případě celého objektu"));
    areaOnlyLayout->addWidget(areaOnly);
    layout->addWidget(areaOnlyPanel);
    m_scroll->setWidget(m_fields);

    // Runs after setWidget, because only then is m_fields a descendant of Body() and its controls
    // can be found. The search is recursive, so the inner line edits of combo and spin boxes get
    // the filter as well; they are the widgets that receive the keys.
    for (QWidget* control : Body()->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QSpinBox*>(control) || qobject_cast<QCheckBox*>(control) || control == m_grid)
            control->installEventFilter(this);
}

QWidget* TLHCPDIalog_Form::BuildPorostPanel()
{
    auto* panel = new QWidget(Body());
    panel->setObjectName("Panel_Porost");
    auto* grid = new QGridLayout(panel);
    auto caption = [&](const char* text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), panel), row, column);
    };
    // letterCase is positive for upper case, negative for lower case and 0 for text left as typed.
    // The completer is removed so that Qt does not finish a typed name with a similar one from the
    // list, and NoInsert keeps Enter from adding typed text to the list.
    auto combo = [&](const char* name, int row, int column, int letterCase) {
        auto* box = new QComboBox(panel);
        box->setObjectName(name);
        box->setEditable(true);
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        if (letterCase != 0)
            KeepTypedCase(box, letterCase > 0);
        grid->addWidget(box, row, column);
        return box;
    };
    auto label = [&](const char* name, int row, int column) {
        auto* value = new QLabel("---", panel);
        value->setObjectName(name);
        value->setStyleSheet("color: blue;");
        grid->addWidget(value, row, column);
    };
    auto edit = [&](const char* name, int row, int column) {
        auto* value = new QLineEdit(panel);
        value->setObjectName(name);
        grid->addWidget(value, row, column);
        return value;
    };
    const char* captions[] = {"LHC", "LS", "Oddělení", "Dílec", "Porost"};
    for (int level = 0; level < kLevels; ++level)
    {
        caption(captions[level], 0, level);
        // Levels 0 to 3 are typed in upper case, level 4 in lower case.
        QComboBox* box = combo(kLevelFields[level], 1, level, level == 4 ? -1 : 1);
        // currentTextChanged covers typing as well as choosing from the list, so the model follows
        // each keystroke. Code that fills these boxes must block their signals or set
        // m_fillingOnly.
        QObject::connect(box, &QComboBox::currentTextChanged, panel, [this, level] { LevelChanged(level); });
    }
    caption("Vlastník", 2, 0);
    caption("Sk.parcel", 2, 1);
    caption("Katastr", 2, 2);
    caption("Kód parcely", 2, 3);
    label("l_vlastnik", 3, 0);
    label("l_SKP", 3, 1);
    label("l_ku", 3, 2);
    label("l_katparkod", 3, 3);
    // ClickFocus takes these four boxes out of the Tab order; they can still be reached with the
    // mouse.
    for (auto [name, column] :
         {std::pair{"ed_Vlastnik", 0}, std::pair{"ed_SkParc", 1}, std::pair{"ed_KU", 2}, std::pair{"ed_Kategorie", 3}})
        combo(name, 4, column, 0)->setFocusPolicy(Qt::ClickFocus);
    auto* achtung = new QLabel(QString::fromUtf8("Skupina parcel pod porostem nenalezena"), panel);
    achtung->setObjectName("p_Achtung");
    achtung->setStyleSheet("background: red; color: white;");
    achtung->hide();
    grid->addWidget(achtung, 4, 4);

    caption("Kategorie", 5, 0);
    caption("Všechny kategorie", 5, 1);
    caption("Nová:", 5, 2);
    caption("Zvláštní statut:", 5, 3);
    caption("Pozn. ke kategorii:", 5, 4);
    QComboBox* kat = combo("ed_KAT", 6, 0, 0);
    QLineEdit* kats = edit("ed_KATS", 6, 1);
    QComboBox* newKat = combo("ed_NewKAT", 6, 2, 0);
    edit("ed_ZVL_STATUT", 6, 3);
    edit("ed_KAT_Poznamka", 6, 4);
    caption("Taxátor:", 7, 0);
    combo("combo_Taxator", 7, 1, 0);
    QComboBox* rurPro = combo("Combo_RurPro", 7, 2, 0);
    rurPro->addItems({"ODD", "DIL", "POR"});
    rurPro->setCurrentIndex(0);
    // The two category boxes use activated, which only a user's choice raises, while ed_KATS uses
    // textChanged, which setText raises too. So KATSChanged can write to ed_KAT without starting
    // KATClicked, and each writer of ed_KATS gets the dependent fields refreshed.
    QObject::connect(newKat, &QComboBox::activated, panel, [this] { NewKATClicked(); });
    QObject::connect(kats, &QLineEdit::textChanged, panel, [this] { KATSChanged(); });
    QObject::connect(kat, &QComboBox::activated, panel, [this] { KATClicked(); });
    return panel;
}

QWidget* TLHCPDIalog_Form::BuildSkupinaPanel()
{
    auto* panel = new QWidget(Body());
    panel->setObjectName("Panel_Skupina");
    auto* grid = new QGridLayout(panel);
    auto caption = [&](const char* text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), panel), row, column);
    };
    caption("Skupina", 0, 0);
    caption("Věk. stupeň", 0, 1);
    caption("LVS :", 0, 2);
    caption("Šrafa", 0, 3);
    caption("Mez bezlesí", 0, 4);
    auto* skupina = new QComboBox(panel);
    skupina->setObjectName("ed_Skupina");
    skupina->setEditable(true);
    skupina->setCompleter(nullptr);
    skupina->setInsertPolicy(QComboBox::NoInsert);
    KeepTypedCase(skupina, false);
    grid->addWidget(skupina, 1, 0);
    for (auto [name, column] : {std::pair{"ed_VS", 1}, std::pair{"ed_LVS", 2}})
    {
        auto* spin = new QSpinBox(panel);
        spin->setObjectName(name);
        // A value set from code is clamped to this range as well, so an age class above 255 would
        // show as 255.
        spin->setRange(0, 255);
        grid->addWidget(spin, 1, column);
        QObject::connect(spin, &QSpinBox::valueChanged, panel, [this] { VSChanged(); });
    }
    for (auto [name, column] : {std::pair{"ed_Srafa", 3}, std::pair{"ed_MezBezlesi", 4}})
    {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(name);
        grid->addWidget(edit, 1, column);
    }
    auto check = [&](const char* name, const char* text, int row, int column) {
        auto* box = new QCheckBox(QString::fromUtf8(text), panel);
        box->setObjectName(name);
        grid->addWidget(box, row, column);
        return box;
    };
    // Not for the user to change: SkupinaChanged sets this box from the group name and the
    // threshold in ed_MezBezlesi.
    check("cb_Bezlesi", "Bezlesí", 2, 0)->setEnabled(false);
    check("cb_VSdleSK", "Věkový stupeň podle skupiny", 2, 1)->setEnabled(false);
    check("cb_Ifer", "Ifer ...", 2, 2);
    check("cb_user", "Vlastní barvení", 2, 3);
    auto* userLabel = new QLabel("...", panel);
    userLabel->setObjectName("l_User");
    userLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, and the constructor's loop does not pick labels, so the
    // filter is installed here; eventFilter turns the mouse release into UserClicked.
    userLabel->installEventFilter(this);
    grid->addWidget(userLabel, 2, 4);
    auto* color = new QFrame(panel);
    color->setObjectName("p_Color");
    color->setMinimumSize(120, 80);
    color->setAutoFillBackground(true);
    auto* colorLayout = new QVBoxLayout(color);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    auto* shape = new QFrame(color);
    shape->setObjectName("Sh_Ifer");
    shape->hide();
    colorLayout->addWidget(shape);
    grid->addWidget(color, 0, 5, 3, 1);
    QObject::connect(skupina, &QComboBox::currentTextChanged, panel, [this] { SkupinaChanged(); });
    return panel;
}

QWidget* TLHCPDIalog_Form::BuildAreaPanel()
{
    auto* panel = new QWidget(Body());
    panel->setObjectName("Panel4");
    auto* grid = new QGridLayout(panel);
    auto pair = [&](const char* caption, QWidget* value, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), 0, column);
        grid->addWidget(value, 1, column);
    };
    auto label = [&](const char* name, const char* text) {
        auto* value = new QLabel(QString::fromUtf8(text), panel);
        value->setObjectName(name);
        return value;
    };
    pair("Plocha:", label("l_Area", ""), 0);
    auto* vymera = new QLineEdit(panel);
    vymera->setObjectName("ed_Vymera");
    vymera->setPlaceholderText(QString::fromUtf8("neurčena"));
    pair("Výměra (ha):", vymera, 1);
    // What the descriptive data record for the element, beside the field and apart from it: only what the user
    // types into the field becomes the element's own area.
    grid->addWidget(label("l_PopisVymera", ""), 2, 1);
    pair("Počet geometrických ploch:", label("l_AreaCount", "1"), 2);
    pair("Kval:", label("l_Kval", "-"), 3);
    pair("", label("l_Svym", "---"), 4);
    auto* pk = new QComboBox(panel);
    pk->setObjectName("combo_PK");
    pk->setToolTip("Pohyb kurzoru v dialogu");
    // The usual order of the fields: shown in words, looked up under its key in the cursor-movement file.
    pk->addItem(QString::fromUtf8("Výchozí pořadí"), QString::fromLatin1(kDefaultCursorMoving));
    pair("", pk, 5);
    // Never shown: its items serve as the ordered list of field names that MoveFocusOnEnter and
    // FocusFirst read. While it is empty, Enter is not handled by the form and the first focus
    // falls back to a fixed field.
    auto* pkd = new QComboBox(panel);
    pkd->setObjectName("combo_PKD");
    pkd->hide();
    grid->addWidget(pkd, 1, 6);
    QObject::connect(pk, &QComboBox::activated, panel, [this] { PKChanged(); });
    return panel;
}

// Searches all descendants by object name and type, as the helpers below do. The result is null
// when no control has both, and most callers use it unchecked, so a renamed control needs its
// lookups renamed too.
QComboBox* TLHCPDIalog_Form::Combo(const char* name) const
{
    return findChild<QComboBox*>(name);
}

QLineEdit* TLHCPDIalog_Form::Edit(const char* name) const
{
    return findChild<QLineEdit*>(name, Qt::FindChildrenRecursively);
}

QCheckBox* TLHCPDIalog_Form::Check(const char* name) const
{
    return findChild<QCheckBox*>(name);
}

QLabel* TLHCPDIalog_Form::Label(const char* name) const
{
    return findChild<QLabel*>(name);
}

QSpinBox* TLHCPDIalog_Form::Spin(const char* name) const
{
    return findChild<QSpinBox*>(name);
}

QWidget* TLHCPDIalog_Form::Named(const char* name) const
{
    return findChild<QWidget*>(name);
}

// Only stores the references; nothing on screen changes until FillLevels runs. isNew matters there
// only when the model has no current LHC: it decides whether the path left in the boxes is reused
// or blanked.
void TLHCPDIalog_Form::SetModel(Tgis_ForestModel* model, Tgis_Taxator_Collection* taxators, bool isNew)
{
    m_model = model;
    m_taxators = taxators;
    m_isNew = isNew;
}

// --- The forest path ---

void TLHCPDIalog_Form::RefillBelow(int level)
{
    Tgis_ForestModel* model = m_model.Get();
    // The last level has no box below it.
    if (!model || level + 1 >= kLevels)
        return;
    Tgis_ItemsForestUnit* unit = nullptr;
    switch (level)
    {
    case 0:
        unit = model->GetActualLHC();
        break;
    case 1:
        unit = model->GetActualLS();
        break;
    case 2:
        unit = model->GetActualOddeleni();
        break;
    case 3:
        unit = model->GetActualDilec();
        break;
    default:
        break;
    }
    // A unit that is missing or reports no items leaves the next box as it is, which is why
    // LevelChanged empties the lower boxes before calling this.
    if (unit && !unit->GetNoItems())
        FillKeepingText(Combo(kLevelFields[level + 1]), NamesOf(unit->GetItems()));
}

// Writes one changed level into the model and brings the rest of the form into line. For example,
// an edit of ed_LS (level 1) calls SetLS_Cislo, empties levels 2 to 4 and fills the list of
// ed_Oddeleni from the LS that is then current. Only level 4 goes on to load the stand's
// categories and groups.
void TLHCPDIalog_Form::LevelChanged(int level)
{
    Tgis_ForestModel* model = m_model.Get();
    if (m_fillingOnly || !model)
        return;
    const std::string text = ToUtf8(Combo(kLevelFields[level])->currentText());
    // Text that does not parse as a whole number, an empty box included, reaches the model as -1.
    // Levels 3 and 4 are names and pass the text itself.
    const std::int32_t number = editing::stand::WholeNumber(text).value_or(-1);
    switch (level)
    {
    case 0:
        model->SetLHC_Cislo(number);
        break;
    case 1:
        model->SetLS_Cislo(number);
        break;
    case 2:
        model->SetOddeleni_Cislo(number);
        break;
    case 3:
        model->SetDilec_Name(text);
        break;
    default:
        model->SetPorost_Name(text);
        break;
    }
    if (level < kLevels - 1)
    {
        // Names below belonged to the previous unit, so they go before the new list arrives. Only
        // the next level is refilled; the deeper ones wait until the user fills in the level above
        // them.
        for (int below = level + 1; below < kLevels; ++below)
            Empty(Combo(kLevelFields[below]));
        RefillBelow(level);
        return;
    }
    {
        // The silent clear makes the setText below count as a change even when the new stand has
        // the same non-empty categories as the last one. The blocker ends with this block, so that
        // setText does reach KATSChanged.
        const QSignalBlocker blocker(Edit("ed_KATS"));
        Edit("ed_KATS")->clear();
    }
    if (Tgis_Porost* stand = model->GetActualPorost())
    {
        Edit("ed_KATS")->setText(FromUtf8(stand->GetKATS()));
        Edit("ed_ZVL_STATUT")->setText(FromUtf8(stand->GetZVL_STATUT()));
        Edit("ed_KAT_Poznamka")->setText(FromUtf8(stand->GetKAT_Poznamka()));
        // The typed group stays and SkupinaChanged is not called, because FillKeepingText blocks
        // the signals of the box.
        FillKeepingText(Combo("ed_Skupina"), stand->GetNoItems() ? QStringList() : NamesOf(stand->GetItems()));
    }
    // cb_user wins when both boxes are checked, the same order of precedence as in SkupinaChanged.
    if (Check("cb_user")->isChecked())
        m_dialog.SetUserChange(true);
    else if (Check("cb_Ifer")->isChecked())
        m_dialog.SetIferChange(true);
}

// Call it once the grid has its final rows, since the height is fixed from the row count: with 3
// rows and a section size of 30 it is 3 * 31 + 4 = 97 pixels.
void TLHCPDIalog_Form::PrepareShow()
{
    m_grid->setFixedHeight(m_grid->rowCount() * (m_grid->verticalHeader()->defaultSectionSize() + 1) + 4);
    FillLevels();
    FitWindowToFields();
}

void TLHCPDIalog_Form::FitWindowToFields()
{
    // As large as the fields need, as the window was before they could scroll; then it may be cut smaller.
    m_scroll->setMinimumSize(m_fields->minimumSizeHint());
    // Has to come between the two setMinimumSize calls, because the window's hint includes the
    // minimum of the scroll area only while it is set. expandedTo takes the larger value in each
    // direction, so the window may grow here but not shrink: 800 x 300 with a hint of 700 x 500
    // becomes 800 x 500.
    resize(size().expandedTo(minimumSizeHint()));
    m_scroll->setMinimumSize(0, 0);
}

void TLHCPDIalog_Form::FillLevels()
{
    Tgis_ForestModel* model = m_model.Get();
    if (!model)
        return;
    // LevelChanged returns at once while this is set, so showing the model's path cannot write it
    // back or empty the lower boxes. A return added further down would have to reset it first.
    m_fillingOnly = true;
    FillKeepingText(Combo("ed_LHC"), NamesOf(model));
    FillKeepingText(Combo("combo_Taxator"), NamesOf(m_taxators.Get()));
    auto show = [this](int level, const std::string& text) {
        const QSignalBlocker blocker(Combo(kLevelFields[level]));
        Combo(kLevelFields[level])->setEditText(FromUtf8(text));
    };
    auto refillAll = [this] {
        for (int level = 0; level < kLevels - 1; ++level)
            RefillBelow(level);
    };
    // The model's own path takes priority over whatever the boxes still hold. An LS or Oddeleni
    // that is not set is shown as blank instead of as a number.
    if (model->GetActualLHC())
    {
        show(0, std::to_string(model->GetLHC_Cislo()));
        show(1, model->GetActualLS() ? std::to_string(model->GetLS_Cislo()) : std::string());
        show(2, model->GetActualOddeleni() ? std::to_string(model->GetOddeleni_Cislo()) : std::string());
        show(3, model->GetDilec_Name());
        show(4, model->GetPorost_Name());
        refillAll();
    }
    else if (m_isNew)
    {
        // A new area starts from the path entered last.
        std::string texts[kLevels];
        for (int level = 0; level < kLevels; ++level)
            texts[level] = ToUtf8(Combo(kLevelFields[level])->currentText());
        // LevelChanged is switched off here, so the kept path is handed to the model directly,
        // from the top level down. If that yields no current LHC, the whole path is blanked so the
        // boxes do not show a place the model does not have.
        model->SetLHC_Cislo(editing::stand::WholeNumber(texts[0]).value_or(-1));
        model->SetLS_Cislo(editing::stand::WholeNumber(texts[1]).value_or(-1));
        model->SetOddeleni_Cislo(editing::stand::WholeNumber(texts[2]).value_or(-1));
        model->SetDilec_Name(texts[3]);
        model->SetPorost_Name(texts[4]);
        if (model->GetActualLHC())
            refillAll();
        else
            for (int level = 0; level < kLevels; ++level)
                show(level, std::string());
    }
    else
        for (int level = 0; level < kLevels; ++level)
            show(level, std::string());
    m_fillingOnly = false;
}

// --- Group, age class and colour ---

void TLHCPDIalog_Form::SkupinaChanged()
{
    if (Check("cb_user")->isChecked())
    {
        m_dialog.SetUserChange(true);
        return;
    }
    if (Check("cb_Ifer")->isChecked())
    {
        m_dialog.SetIferChange(true);
        return;
    }
    Edit("ed_Srafa")->setText("1");
    const editing::stand::AgeClass age = editing::stand::AgeClassOf(
        ToUtf8(Combo("ed_Skupina")->currentText()), editing::stand::ThresholdOf(ToUtf8(Edit("ed_MezBezlesi")->text())));
    Check("cb_Bezlesi")->setChecked(age.nonForest);
    // setValue raises valueChanged only when the number differs. The direct call after it makes
    // sure the colour is requested also when a new group has the same age class.
    Spin("ed_VS")->setValue(age.ageClass);
    VSChanged();
}

// Also the handler of ed_LVS. It stays silent while cb_Ifer or cb_user is checked, since those
// modes report through SetIferChange and SetUserChange.
void TLHCPDIalog_Form::VSChanged()
{
    if (!Check("cb_Ifer")->isChecked() && !Check("cb_user")->isChecked())
        m_dialog.SetShowColor(true);
}

// --- Categories ---

void TLHCPDIalog_Form::NewKATClicked()
{
    const std::string code = ToUtf8(Combo("ed_NewKAT")->currentText());
    // ed_KATS is the master text of the categories: changing it raises KATSChanged, which updates
    // ed_KAT and the colouring, so nothing else needs setting here.
    Edit("ed_KATS")->setText(FromUtf8(editing::stand::WithCategory(ToUtf8(Edit("ed_KATS")->text()), code)));
}

// Brings ed_KAT, its list and the warning colour into line with ed_KATS. The first code is the one
// ed_KAT shows: if CategoryCodes gives 10 and 31, the field shows 10 and the list offers both.
// With no codes the field is blank.
void TLHCPDIalog_Form::KATSChanged()
{
    // Guards against re-entry, should one of the updates below change ed_KATS again; the flag must
    // be reset at the end or later edits would be ignored.
    if (m_inCategories)
        return;
    m_inCategories = true;
    const std::string kats = ToUtf8(Edit("ed_KATS")->text());
    const std::vector<std::string> codes = editing::stand::CategoryCodes(kats);
    const QString first = codes.empty() ? QString() : FromUtf8(codes.front());
    if (Combo("ed_KAT")->currentText() != first)
        Combo("ed_KAT")->setEditText(first);
    // The list of ed_NewKAT doubles as the set of known codes, so it has to be filled before
    // ed_KATS is judged against it.
    std::vector<std::string> known;
    for (int i = 0; i < Combo("ed_NewKAT")->count(); ++i)
        known.push_back(ToUtf8(Combo("ed_NewKAT")->itemText(i)));
    const bool allKnown = editing::stand::AllCategoriesKnown(kats, known);
    Edit("ed_KATS")->setStyleSheet(allKnown ? QString() : QString("color: red;"));
    // Records the result of the check as a property, so other code can read it without parsing the
    // style sheet.
    Edit("ed_KATS")->setProperty("unknownCategory", !allKnown);
    KATDropDown();
    m_inCategories = false;
}

void TLHCPDIalog_Form::KATDropDown()
{
    QComboBox* kat = Combo("ed_KAT");
    QStringList codes;
    for (const std::string& code : editing::stand::CategoryCodes(ToUtf8(Edit("ed_KATS")->text())))
        codes << FromUtf8(code);
    FillKeepingText(kat, codes);
}

// Choosing a code from the list passes it to WithCategoryFirst. A changed result goes into
// ed_KATS, and KATSChanged then shows the new first code; an unchanged one leaves the field alone.
void TLHCPDIalog_Form::KATClicked()
{
    const std::string kats = ToUtf8(Edit("ed_KATS")->text());
    const std::string moved = editing::stand::WithCategoryFirst(kats, ToUtf8(Combo("ed_KAT")->currentText()));
    if (moved != kats)
        Edit("ed_KATS")->setText(FromUtf8(moved));
}

// --- Cursor movement and the user script ---

void TLHCPDIalog_Form::PKChanged()
{
    QComboBox* pk = Combo("combo_PK");
    // Items without data are looked up by their visible text; the default item carries its key as
    // data because its label is a Czech phrase.
    const QVariant key = pk->currentData();
    m_dialog.SetCursorMovingName(ToUtf8(key.isValid() ? key.toString() : pk->currentText()));
}

void TLHCPDIalog_Form::UserClicked()
{
    m_dialog.RunSetupScript();
}

// Moves the focus to the entry after the current one in combo_PKD and returns its name. An empty
// result means the form had no next entry to offer, and eventFilter then lets the Enter key
// through.
std::string TLHCPDIalog_Form::MoveFocusOnEnter(QWidget* from)
{
    QComboBox* listBox = Combo("combo_PKD");
    if (!listBox || listBox->count() == 0)
        return {};
    std::vector<std::string> list;
    for (int i = 0; i < listBox->count(); ++i)
        list.push_back(ToUtf8(listBox->itemText(i)));
    // The control the focus is in: a listed control itself or the one it belongs to (a combo's editor).
    std::string current;
    // Walks up the parents until a listed name turns up: from the inner editor of ed_LHC the next
    // step up is ed_LHC itself. For the grid or an open cell editor, the walk ends at m_grid and
    // the current row gives the name, for instance SG_abc for a row named abc.
    for (QWidget* each = from; each && current.empty(); each = each->parentWidget())
        if (each == m_grid)
        {
            const int row = m_grid->currentRow();
            QTableWidgetItem* item = row >= 0 ? m_grid->item(row, 0) : nullptr;
            current = kGridRowPrefix + (item ? ToUtf8(item->text()) : std::string());
        }
        else if (std::find(list.begin(), list.end(), ToUtf8(each->objectName())) != list.end())
            current = ToUtf8(each->objectName());
    const std::string next = editing::stand::NextInList(list, current);
    if (next.rfind(kGridRowPrefix, 0) == 0)
    {
        // If no grid row has this name, control drops to the lookup below with the prefixed name.
        const QString rowName = FromUtf8(next.substr(3));
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (m_grid->item(row, 0) && m_grid->item(row, 0)->text() == rowName)
            {
                m_grid->setFocus();
                m_grid->setCurrentCell(row, 1);
                return next;
            }
    }
    QWidget* target = findChild<QWidget*>(FromUtf8(next));
    // A hidden, disabled or missing target must not stop the user, so Qt's own Tab order is used
    // instead. The intended name is still returned, and the key counts as handled.
    if (target && target->isVisible() && target->isEnabled())
        target->setFocus();
    else
        focusNextChild();
    return next;
}

// Returning true stops an event here; what is not handled goes on to the base class.
bool TLHCPDIalog_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == "l_User")
    {
        UserClicked();
        return true;
    }
    // The form filters the whole application's events (key preview): only an Enter in its own window is its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        // MoveFocusOnEnter does its work inside this condition; Enter is swallowed only if it
        // returned a name.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !MoveFocusOnEnter(qobject_cast<QWidget*>(watched)).empty())
            return true;
        // Escape leaves the dialog as Storno does, from whichever field has the focus (a field would keep it).
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && CancelButton() &&
            CancelButton()->isEnabled())
        {
            CancelButton()->click();
            return true;
        }
    }
    return TMevraDialog_Form::eventFilter(watched, event);
}

void TLHCPDIalog_Form::showEvent(QShowEvent* event)
{
    TMevraDialog_Form::showEvent(event);
    // Done at show time because isVisible() is false for a field as long as its window is hidden,
    // and FocusFirst chooses by visibility.
    FocusFirst();
}

// Prefers the first entry of the cursor order. If the list is empty, or that entry is hidden or
// names no widget, the start is the group box when its panel is visible and ed_LHC otherwise.
void TLHCPDIalog_Form::FocusFirst()
{
    QComboBox* listBox = Combo("combo_PKD");
    if (listBox && listBox->count() > 0)
        if (QWidget* first = findChild<QWidget*>(listBox->itemText(0)); first && first->isVisible())
        {
            first->setFocus();
            return;
        }
    if (Named("Panel_Skupina")->isVisible())
        Combo("ed_Skupina")->setFocus();
    else
        Combo("ed_LHC")->setFocus();
}
