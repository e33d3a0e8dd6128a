/*
 * Builds the parcel dialog from caption tables and keeps one set of controls usable in three
 * modes. Two check boxes decide the mode; a change of either relabels, hides or resizes the
 * controls, and the options are then read from what is still in use. Hidden controls keep their
 * contents, so reading the options has to leave them out. Validation and run each collect the
 * options anew from the controls, and the base form calls them in that order.
 */
#include "mapmodels/TSynchronizeParcelForm.h"

#include "mapmodels/DialogTexts.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

namespace sync = mapmodels::sync;

/// A chooser's captions: in parcel mode, then for areas and for groups (null: the mode hides it).
struct Captions
{
    // The object name of the combo box; its label is found under the same name with "l_" in front.
    const char* name;
    const char* parcels;
    const char* areas;
    const char* groups;
};

// The order matters: the constructor marks the first three entries as required, so a new chooser
// put among them shifts the red captions.
constexpr Captions kKeyChoosers[] = {
    {"ed_Katastr", "Položka čísla katastru:  (KU_KOD)...........", "Položka čísla katastru:  (KU_KOD)...........",
     "Položka čísla katastru:  (KU_KOD)..........."},
    {"ed_PARCIS", "Položka čísla parcely: (PARCIS)", "Položka názvu katastru", "Položka Skupiny parcel"},
    {"ed_PARPOD", "Položka podlomení: (PARPOD)", "Položka nového čísla katastru", nullptr},
    {"ed_Parskukn", "Položka druhu parcely: (PAR_SKU_KN)", nullptr, "Položka Vlastník"},
    {"ed_KATUZE_KOD_PUV", "Položka původního katastru: (KATUZE_KOD_PUV)", "Položka poznámka: ( Poznamka)...........",
     nullptr},
};

constexpr Captions kPkChoosers[] = {
    {"ed_PKCIS", "Položka PK čísla: (PKCIS)", "Položka ORP", nullptr},
    {"ed_PKPOD", "Položka PK podlomení: (PKPOD)", "Položka názvu ORP", nullptr},
    {"ed_PK_Dil", "Položka PK dílu: (PK_Dil)", nullptr, nullptr},
};

constexpr const char* kAttributeChoosers[][2] = {
    {"ed_Vymera", "Vymera"},     {"ed_KatparKod", "KATPAR_KOD"}, {"ed_LV", "LV"},
    {"ed_LVC", "LVc"},           {"ed_Kultura", "Kultura"},      {"ed_PUPFL", "PUPFL"},
    {"ed_Vlastnik", "VLASTNIK"},
};

} // namespace

// The controls start in parcel mode, which is what two unticked mode boxes mean, so no mode change
// has to be applied here. The object names set below are the keys by which the other methods find
// the controls; renaming one breaks its lookup.
TSynchronize_Table_ParcelModel_Form::TSynchronize_Table_ParcelModel_Form()
{
    setObjectName("Synchronize_Table_ParcelModel_Form");
    setWindowTitle("Synchronizace parcel s tabulkou");
    auto* keys = new QWidget(this);
    auto* keyGrid = new QGridLayout(keys);
    keyGrid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const Captions& c : kKeyChoosers)
    {
        // Rows 0, 1 and 2 are required, the same three that a later return to parcel mode colours
        // red again.
        AddChooser(keyGrid, row, c.name, c.parcels, row < 3);
        ++row;
    }
    Content()->addWidget(keys);

    m_pk = new QWidget(this);
    m_pk->setObjectName("p_PK");
    auto* pkGrid = new QGridLayout(m_pk);
    pkGrid->setContentsMargins(0, 0, 0, 0);
    row = 0;
    for (const Captions& c : kPkChoosers)
        AddChooser(pkGrid, row++, c.name, c.parcels, false);
    Content()->addWidget(m_pk);

    m_attributes = new QWidget(this);
    m_attributes->setObjectName("p_Attributes");
    auto* attributeGrid = new QGridLayout(m_attributes);
    attributeGrid->setContentsMargins(0, 0, 0, 0);
    // The attribute columns and the three free pairs go two to a row: in one column the dialog is taller than a
    // 1024 × 768 screen.
    int place = 0;
    for (const auto& [name, caption] : kAttributeChoosers)
    {
        // A caption and its combo take two grid columns, so the second chooser of a row starts at
        // column 2. Place 5, for example, gives row 2, columns 2 and 3.
        AddChooser(attributeGrid, place / 2, name, caption, false, 2 * (place % 2));
        ++place;
    }
    // The counter runs on from the seven attributes: pair 1 has place 7 and sits in row 3 beside
    // the last attribute, while pair 2 has place 8 and opens row 4.
    for (int pair = 1; pair <= 3; ++pair, ++place)
    {
        auto* property = new QLineEdit(m_attributes);
        property->setObjectName(QString("Edit%1").arg(pair));
        attributeGrid->addWidget(property, place / 2, 2 * (place % 2));
        auto* column = new QComboBox(m_attributes);
        column->setObjectName(QString("ed_%1").arg(pair));
        column->setEditable(true);
        // These combos are not made by AddChooser, so they must be registered to receive the field
        // names of an opened table.
        TrackChooser(column);
        attributeGrid->addWidget(column, place / 2, 2 * (place % 2) + 1);
    }
    Content()->addWidget(m_attributes);

    auto* options = new QWidget(this);
    auto* optionGrid = new QGridLayout(options);
    optionGrid->setContentsMargins(0, 0, 0, 0);
    optionGrid->addWidget(AddCheck(options, "cb_Katastry", "Katastry"), 0, 0);
    optionGrid->addWidget(AddCheck(options, "cb_Skupiny", "Skupiny Parcel-Vlastnik"), 0, 1);
    optionGrid->addWidget(AddCheck(options, "cb_Compare", "Pouze porovnat - nic nezapisovat !"), 1, 0);
    optionGrid->addWidget(AddCheck(options, "cb_OneKU", "Jen pro katastr:"), 2, 0);
    // This combo lists cadastral areas from the model, not table columns. It is left untracked,
    // since opening a table would otherwise replace its items with field names.
    auto* areas = new QComboBox(options);
    areas->setObjectName("ed_Katastry");
    optionGrid->addWidget(areas, 2, 1);
    optionGrid->addWidget(AddCheck(options, "cb_LogText", "Logické položky jako text (ANO, NE)"), 3, 0);
    optionGrid->addWidget(AddCheck(options, "cb_PUPFLc", "PUPFLc"), 3, 1);
    optionGrid->addWidget(AddCheck(options, "cb_NoMissing", "Nevypisovat chybějící v RYXu"), 4, 0);
    optionGrid->addWidget(AddCheck(options, "cb_FillZero", "Plnit i části s PKCIS=0"), 4, 1);
    optionGrid->addWidget(AddCheck(options, "cb_SumParts", "U řešených parcel sčítat výměry částí"), 5, 0);
    Content()->addWidget(options);

    QObject::connect(Check("cb_Katastry"), &QCheckBox::toggled, options, [this] { ModeChanged(); });
    QObject::connect(Check("cb_Skupiny"), &QCheckBox::toggled, options, [this] { ModeChanged(); });
    // Ticking comparison switches the protocol on as well; unticking it leaves the protocol as it
    // is.
    QObject::connect(Check("cb_Compare"), &QCheckBox::toggled, options, [this](bool on) {
        if (on)
            SetProtocol(true);
    });
}

// Refills the area list from the model. Clearing comes before the null test, so a null model
// leaves an empty list rather than the areas of the previous one.
void TSynchronize_Table_ParcelModel_Form::SetModel(Tgis_ParcelModel* model)
{
    m_model = model;
    QComboBox* areas = Chooser("ed_Katastry");
    areas->clear();
    if (!model)
        return;
    for (int i = 0; i < model->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i)))
            areas->addItem(FromUtf8(area->GetName() + " " + area->GetNazev()), area->GetCislo());
}

// Groups win when both boxes are ticked. The areas box is hidden in group mode but keeps its tick,
// so leaving group mode can lead back to areas instead of parcels.
sync::ParcelSyncMode TSynchronize_Table_ParcelModel_Form::Mode() const
{
    if (Check("cb_Skupiny")->isChecked())
        return sync::ParcelSyncMode::groups;
    if (Check("cb_Katastry")->isChecked())
        return sync::ParcelSyncMode::areas;
    return sync::ParcelSyncMode::parcels;
}

// Fits the controls to the mode after either mode box is toggled. Nothing typed is erased, so
// switching back brings the earlier column choices into use again.
void TSynchronize_Table_ParcelModel_Form::ModeChanged()
{
    const sync::ParcelSyncMode mode = Mode();
    // Zero means not measured yet. The height is taken once, before the panels below are hidden,
    // and serves as the base for later resizing.
    if (m_fullHeight == 0)
        m_fullHeight = height();
    auto apply = [&](const Captions& c) {
        const char* caption = mode == sync::ParcelSyncMode::parcels ? c.parcels
                              : mode == sync::ParcelSyncMode::areas ? c.areas
                                                                    : c.groups;
        QComboBox* chooser = Chooser(c.name);
        QLabel* label = CaptionOf(c.name);
        // A null caption hides both combo and label, after which Column answers empty for that
        // chooser. In area mode this drops "ed_Parskukn", while "ed_PARPOD" stays with another
        // caption.
        chooser->setVisible(caption != nullptr);
        label->setVisible(caption != nullptr);
        if (caption)
            label->setText(QString::fromUtf8(caption));
    };
    for (const Captions& c : kKeyChoosers)
        apply(c);
    for (const Captions& c : kPkChoosers)
        apply(c);
    const bool parcels = mode == sync::ParcelSyncMode::parcels;
    const bool areas = mode == sync::ParcelSyncMode::areas;
    const bool groups = mode == sync::ParcelSyncMode::groups;
    m_attributes->setVisible(parcels);
    m_pk->setVisible(!groups);
    Check("cb_Katastry")->setVisible(!groups);
    // Disabling does not clear the tick, which is why Options tests the mode before it accepts the
    // comparison.
    Check("cb_Compare")->setEnabled(!areas);
    Check("cb_FillZero")->setVisible(parcels);
    Check("cb_SumParts")->setVisible(parcels);
    // Required columns are red only where the mode requires them.
    SetRequired("ed_Katastr", !areas);
    SetRequired("ed_PARCIS", !areas);
    SetRequired("ed_PARPOD", parcels);
    // The reduced height is worked out from the stored one, not the current one, so repeated
    // switching does not shrink the dialog further. With a full height of 700 and a panel hint of
    // 180, area and group mode both give 520.
    resize(width(), parcels ? m_fullHeight : m_fullHeight - m_attributes->sizeHint().height());
}

// Collects the options from the controls. Column answers empty for choosers hidden by the mode or
// inside a hidden panel, so the column reads below need no mode tests of their own.
sync::ParcelSyncOptions TSynchronize_Table_ParcelModel_Form::Options() const
{
    sync::ParcelSyncOptions o;
    o.mode = Mode();
    o.tableName = ToUtf8(TableEdit()->text());
    o.compare = o.mode != sync::ParcelSyncMode::areas && Check("cb_Compare")->isChecked();
    o.protocol = GetProtocol();
    // An index of -1 means that no area is selected, and then there is no number to look up. The
    // area fields keep their defaults in that case, although the box is ticked.
    if (Check("cb_OneKU")->isChecked() && m_model.Get() && Chooser("ed_Katastry")->currentIndex() >= 0)
    {
        o.onlyArea = m_model->FindKatastr(Chooser("ed_Katastry")->currentData().toInt());
        o.onlyAreaText = ToUtf8(Chooser("ed_Katastry")->currentText());
    }
    o.logicalAsText = Check("cb_LogText")->isChecked();
    o.pupflToParts = Check("cb_PUPFLc")->isChecked();
    o.noMissingLines = Check("cb_NoMissing")->isChecked();
    // A box hidden by the mode may still be ticked, so it counts only while it is not hidden.
    o.fillPkcisZero = Check("cb_FillZero")->isChecked() && !Check("cb_FillZero")->isHidden();
    o.sumPartAreas = Check("cb_SumParts")->isChecked() && !Check("cb_SumParts")->isHidden();
    o.katastr = Column("ed_Katastr");
    o.parcis = Column("ed_PARCIS");
    o.parpod = Column("ed_PARPOD");
    o.kind = Column("ed_Parskukn");
    o.katuzePuv = Column("ed_KATUZE_KOD_PUV");
    o.pkcis = Column("ed_PKCIS");
    o.pkpod = Column("ed_PKPOD");
    o.pkDil = Column("ed_PK_Dil");
    o.vymera = Column("ed_Vymera");
    o.katparKod = Column("ed_KatparKod");
    o.lv = Column("ed_LV");
    o.lvc = Column("ed_LVC");
    o.kultura = Column("ed_Kultura");
    o.pupfl = Column("ed_PUPFL");
    o.vlastnik = Column("ed_Vlastnik");
    // The property edits are read directly, without the visibility test of Column, so the mode has
    // to be checked here. Index 0 belongs to the controls numbered 1.
    if (o.mode == sync::ParcelSyncMode::parcels)
        for (int pair = 0; pair < 3; ++pair)
        {
            const QString number = QString::number(pair + 1);
            o.pairs[pair] = {ToUtf8(findChild<QLineEdit*>("Edit" + number)->text().trimmed()),
                             ToUtf8(findChild<QComboBox*>("ed_" + number)->currentText().trimmed())};
        }
    return o;
}

bool TSynchronize_Table_ParcelModel_Form::Validate()
{
    const sync::ParcelSyncOptions options = Options();
    // The tick is passed separately because the options alone cannot tell an unticked box from a
    // ticked one with no area selected.
    if (auto refusal = sync::ValidateParcelSync(Rows().Active(), Check("cb_OneKU")->isChecked(), options))
        return Refuse(refusal->message, refusal->control);
    return true;
}

void TSynchronize_Table_ParcelModel_Form::Synchronize()
{
    Tgis_ParcelModel* model = m_model.Get();
    if (!model)
        return;
    // The sink carries protocol lines, status and progress back to this dialog; it refers to the
    // form and lives only for this call.
    ToolSink sink(*this);
    if (auto problem =
            sync::SynchronizeParcels(*model, mapmodels::ProjectData<Tgis_Majitele>(), Rows(), Options(), sink))
        ShowProblem(*problem);
}
