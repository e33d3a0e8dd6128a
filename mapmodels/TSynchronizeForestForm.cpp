/*
 * Builds the dialog that matches a table with the forest model and turns its controls into a
 * ForestSyncOptions. Controls are tied to the code by object name alone: the constructor gives the
 * names, and Options looks the same names up again. Validate and Synchronize each read the options
 * afresh, so both see what the controls hold at that moment. The work itself is done by functions
 * of the sync namespace, which get the rows and, for the run, the model and a sink bound to this
 * form.
 */
#include "mapmodels/TSynchronizeForestForm.h"

#include "mapmodels/DialogTexts.h"
#include "mapmodels/Tgis_ForestModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using mapmodels::dialogs::ToUtf8;

namespace sync = mapmodels::sync;

} // namespace

TSynchronize_Table_ForestModel_Form::TSynchronize_Table_ForestModel_Form()
{
    setObjectName("Synchronize_TABLE_ForestModel_Form");
    setWindowTitle("Synchronizace lesa s tabulkou");
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    AddChooser(grid, 0, "ed_LHC", "Položka LHC", false);
    AddChooser(grid, 1, "ed_ODD", "Položka Oddělení", true);
    AddChooser(grid, 2, "ed_DIL", "Položka Dílec", true);
    AddChooser(grid, 3, "ed_POR", "Položka Porost", false);
    AddChooser(grid, 4, "ed_PSK", "Položka Porostní skupina", false);
    grid->addWidget(new QLabel(QString::fromUtf8("2) Ostatní vlastnosti:"), panel), 5, 0, 1, 2);
    // Pairs 1 to 5 take grid rows 6 to 10, below the heading in row 5; the check boxes that follow
    // count on rows 11 and 12 being free.
    for (int pair = 1; pair <= 5; ++pair)
    {
        auto* property = new QLineEdit(panel);
        property->setObjectName(QString("Edit%1").arg(pair));
        grid->addWidget(property, 5 + pair, 0);
        auto* column = new QComboBox(panel);
        column->setObjectName(QString("ed_%1").arg(pair));
        column->setEditable(true);
        TrackChooser(column);
        grid->addWidget(column, 5 + pair, 1);
    }
    grid->addWidget(AddCheck(panel, "cb_CHeck", "Jen kontrolovat "), 11, 0);
    grid->addWidget(AddCheck(panel, "cb_BZL", "Vynechat PSK nad hodnotu"), 12, 0);
    auto* value = new QSpinBox(panel);
    value->setObjectName("ed_BZL");
    value->setRange(0, 999999);
    grid->addWidget(value, 12, 1);
    Content()->addWidget(panel);
}

sync::ForestSyncOptions TSynchronize_Table_ForestModel_Form::Options() const
{
    sync::ForestSyncOptions o;
    o.tableName = ToUtf8(TableEdit()->text());
    o.protocol = GetProtocol();
    o.checkOnly = Check("cb_CHeck")->isChecked();
    o.skipGroupsAbove = Check("cb_BZL")->isChecked();
    o.skipValue = findChild<QSpinBox*>("ed_BZL")->value();
    o.lhc = Column("ed_LHC");
    o.oddeleni = Column("ed_ODD");
    o.dilec = Column("ed_DIL");
    o.porost = Column("ed_POR");
    o.skupina = Column("ed_PSK");
    for (int pair = 0; pair < 5; ++pair)
    {
        const QString number = QString::number(pair + 1);
        // Control names count from 1 and the array from 0: pairs[0] comes from Edit1 and ed_1. The
        // lookups are used without a null test, so a name changed in the constructor must be
        // changed here too.
        o.pairs[pair] = {ToUtf8(findChild<QLineEdit*>("Edit" + number)->text().trimmed()),
                         ToUtf8(findChild<QComboBox*>("ed_" + number)->currentText().trimmed())};
    }
    return o;
}

bool TSynchronize_Table_ForestModel_Form::Validate()
{
    if (auto refusal = sync::ValidateForestSync(Rows().Active(), Options()))
        return Refuse(refusal->message, refusal->control);
    return true;
}

void TSynchronize_Table_ForestModel_Form::Synchronize()
{
    Tgis_ForestModel* model = m_model.Get();
    // The model is set from outside by SetModel; without one the run ends quietly, with no problem
    // shown.
    if (!model)
        return;
    ToolSink sink(*this);
    if (auto problem = sync::SynchronizeForest(*model, Rows(), Options(), sink))
        ShowProblem(*problem);
}
