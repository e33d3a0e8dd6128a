/*
 * Runs the tools that open a modal dialog for comparing a table with the project's parcels or
 * forest, or for writing it into them or into the owner list. Create builds the matching dialog,
 * and AdoptDialog links dialog and tool to each other. DoIt then settles which model or list to
 * use, hands it to the dialog and ends in ShowDialog. Without data or a dialog the run ends
 * quietly, and Destroy takes the dialog down with the tool.
 */
#include "mapmodels/TSynchronizeTableTools.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/TSynchronizeForestForm.h"
#include "mapmodels/TSynchronizeOwnerForm.h"
#include "mapmodels/TSynchronizeParcelForm.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <QCheckBox>

namespace {

using M = TSynchronize_Table_Model;
using P = TSynchronize_Table_ParcelModel;
using F = TSynchronize_Table_ForestModel;
using O = TSynchronize_Table_Majitele;

constexpr kernel::PropInfo kModelProperties[] = {
    kernel::Property<&M::GetTableName, &M::SetTableName>("TableName"),
    kernel::Property<&M::GetErrorsToProtocol, &M::SetErrorsToProtocol>("ErrorsToProtocol"),
};

constexpr kernel::PropInfo kParcelProperties[] = {
    kernel::Property<&P::GetParcelModel, &P::SetParcelModel>("ParcelModel"),
    kernel::Property<&P::GetdbKatastr, &P::SetdbKatastr>("db_KatastrPropertyName"),
    kernel::Property<&P::GetdbParcis, &P::SetdbParcis>("db_ParcisPropertyName"),
    kernel::Property<&P::GetdbParpod, &P::SetdbParpod>("db_ParpodPropertyName"),
    kernel::Property<&P::GetdbDruhParcely, &P::SetdbDruhParcely>("db_DruhParcelyPropertyName"),
};

constexpr kernel::PropInfo kForestProperties[] = {
    kernel::Property<&F::GetForestModel, &F::SetForestModel>("ForestModel"),
};

constexpr kernel::PropInfo kOwnerProperties[] = {
    kernel::Property<&O::GetMajitele, &O::SetMajitele>("Majitele"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSynchronize_Table_Model, TTool, kModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSynchronize_Table_ParcelModel, TSynchronize_Table_Model, kParcelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSynchronize_Table_ForestModel, TSynchronize_Table_Model, kForestProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSynchronize_Table_Majitele, TSynchronize_Table_Model, kOwnerProperties);

void TSynchronize_Table_Model::Destroy()
{
    // The QPointer reads null if the dialog has already been destroyed elsewhere, and deleting
    // null does nothing. The dialog goes first because it holds a link back to this tool.
    delete m_dialog.data();
    TTool::Destroy();
}

void TSynchronize_Table_Model::AdoptDialog(TSynchronize_Table_Form* dialog)
{
    m_dialog = dialog;
    dialog->SetTool(this);
}

void TSynchronize_Table_Model::ShowDialog()
{
    // The dialog can be deleted independently of the tool, which leaves the QPointer null.
    if (!m_dialog)
        return;
    // The flag is copied at each showing, so a change of ErrorsToProtocol between two runs takes
    // effect on the next one.
    m_dialog->SetProtocol(m_errorsToProtocol);
    m_dialog->ShowModal();
}

void TSynchronize_Table_ParcelModel::Create()
{
    TSynchronize_Table_Model::Create();
    AdoptDialog(new TSynchronize_Table_ParcelModel_Form());
}

TSynchronize_Table_ParcelModel_Form* TSynchronize_Table_ParcelModel::ParcelDialog() const
{
    // The cast gives null both for a missing dialog and for one of another type, so the single
    // check in DoIt covers both cases.
    return dynamic_cast<TSynchronize_Table_ParcelModel_Form*>(Dialog());
}

void TSynchronize_Table_ParcelModel::DoIt()
{
    // The project's model wins on every run; one set through the property is used only when the
    // project has none.
    if (Tgis_ParcelModel* project = mapmodels::ProjectData<Tgis_ParcelModel>())
        m_model = project;
    if (!m_model.Get() || !ParcelDialog())
        return;
    ParcelDialog()->SetModel(m_model.Get());
    ShowDialog();
}

void TSynchronize_Table_ForestModel::Create()
{
    TSynchronize_Table_Model::Create();
    AdoptDialog(new TSynchronize_Table_ForestModel_Form());
}

TSynchronize_Table_ForestModel_Form* TSynchronize_Table_ForestModel::ForestDialog() const
{
    return dynamic_cast<TSynchronize_Table_ForestModel_Form*>(Dialog());
}

void TSynchronize_Table_ForestModel::DoIt()
{
    if (Tgis_ForestModel* project = mapmodels::ProjectData<Tgis_ForestModel>())
        m_model = project;
    if (!m_model.Get() || !ForestDialog())
        return;
    ForestDialog()->SetModel(m_model.Get());
    ShowDialog();
}

void TSynchronize_Table_Majitele::Create()
{
    TSynchronize_Table_Model::Create();
    AdoptDialog(new TSynchronize_Table_Majitele_Form());
}

TSynchronize_Table_Majitele_Form* TSynchronize_Table_Majitele::OwnerDialog() const
{
    return dynamic_cast<TSynchronize_Table_Majitele_Form*>(Dialog());
}

void TSynchronize_Table_Majitele::DoIt()
{
    // The order is the reverse of the parcel and forest tools: a list already set is kept. A list
    // found here is stored in m_owners, so the next run uses it again without asking the project.
    if (!m_owners.Get())
        m_owners = mapmodels::ProjectData<Tgis_Majitele>();
    if (!m_owners.Get() || !OwnerDialog())
        return;
    OwnerDialog()->SetOwners(m_owners.Get());
    ShowDialog();
}
