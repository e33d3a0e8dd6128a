#pragma once

#include "kernel/Ref.h"
#include "mapmodels/ForestTableSync.h"
#include "mapmodels/TSynchronizeTableForm.h"

class Tgis_ForestModel;

/// The forest synchronisation dialog: the address columns of the units and five free property pairs.
class TSynchronize_Table_ForestModel_Form : public TSynchronize_Table_Form
{
public:
    TSynchronize_Table_ForestModel_Form();
    const char* FormClassName() const override { return "TSynchronize_TABLE_ForestModel_Form"; }

    void SetModel(Tgis_ForestModel* model) { m_model = model; }
    Tgis_ForestModel* Model() const { return m_model.Get(); }
    mapmodels::sync::ForestSyncOptions Options() const;

protected:
    bool Validate() override;
    void Synchronize() override;

private:
    kernel::Ref<Tgis_ForestModel> m_model;
};
