/*
 * Builds the column choosers of the owner dialog on the shared table form and turns the state of
 * its controls into an options record. The base form opens the table and, when the run button is
 * pressed, calls the validation first and the run only if that passed. Both read the controls
 * afresh, so no copy of the options is stored here.
 */
#include "mapmodels/TSynchronizeOwnerForm.h"

#include "mapmodels/DialogTexts.h"
#include "mapmodels/Tgis_Majitel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

using mapmodels::dialogs::ToUtf8;

namespace sync = mapmodels::sync;

} // namespace

TSynchronize_Table_Majitele_Form::TSynchronize_Table_Majitele_Form()
{
    setObjectName("Synchronize_TABLE_Majitele_Form");
    setWindowTitle("Synchronizace Majitelů s tabulkou");
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    // Only the owner number is captioned as required; the other six columns may stay empty without
    // a red caption.
    AddChooser(grid, 0, "ed_Vlastnik", "Položka čísla Majitele:  (VLASTNIK)...........", true);
    AddChooser(grid, 1, "ed_MAJ_DRUH", "Položka pro MAJ_DRUH:", false);
    AddChooser(grid, 2, "ed_MAJ_KOD", "Položka pro MAJ_KOD:", false);
    AddChooser(grid, 3, "ed_PRIJMENI", "Položka Příjmení:", false);
    AddChooser(grid, 4, "ed_JMENO", "Položka Jméno:", false);
    AddChooser(grid, 5, "ed_ADRESA", "Položka Adresa:", false);
    AddChooser(grid, 6, "ed_COMMENT", "Položka Komentář:", false);
    // The choosers fill grid rows 0 to 6, so the two boxes follow in rows 7 and 8 and span both
    // the caption and the combo column.
    grid->addWidget(AddCheck(panel, "cb_FixMAJ", "Fixní hodnoty MAJ_DRUH a MAJ_KOD (negenerují se z č.vlastníka)"), 7,
                    0, 1, 2);
    grid->addWidget(AddCheck(panel, "cb_CreateNew", "Vytvářet neexistující majitele v MEVRAu podle tabulky"), 8, 0, 1,
                    2);
    Content()->addWidget(panel);
}

sync::OwnerSyncOptions TSynchronize_Table_Majitele_Form::Options() const
{
    sync::OwnerSyncOptions o;
    o.tableName = ToUtf8(TableEdit()->text());
    o.protocol = GetProtocol();
    o.fixMaj = Check("cb_FixMAJ")->isChecked();
    o.createMissing = Check("cb_CreateNew")->isChecked();
    o.vlastnik = Column("ed_Vlastnik");
    o.majDruh = Column("ed_MAJ_DRUH");
    o.majKod = Column("ed_MAJ_KOD");
    o.prijmeni = Column("ed_PRIJMENI");
    o.jmeno = Column("ed_JMENO");
    o.adresa = Column("ed_ADRESA");
    o.comment = Column("ed_COMMENT");
    return o;
}

bool TSynchronize_Table_Majitele_Form::Validate()
{
    if (auto refusal = sync::ValidateOwnerSync(Rows().Active(), Options()))
        return Refuse(refusal->message, refusal->control);
    return true;
}

void TSynchronize_Table_Majitele_Form::Synchronize()
{
    Tgis_Majitele* owners = m_owners.Get();
    // Without owners set there is nothing to write to, and the run ends without a message.
    if (!owners)
        return;
    ToolSink sink(*this);
    if (auto problem = sync::SynchronizeOwners(*owners, Rows(), Options(), sink))
        ShowProblem(*problem);
}
