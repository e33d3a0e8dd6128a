#pragma once

#include "kernel/Ref.h"
#include "mapmodels/OwnerTableSync.h"
#include "mapmodels/TSynchronizeTableForm.h"

class Tgis_Majitele;

/// The owner synchronisation dialog: the owner number column, the owner attribute columns and create mode.
class TSynchronize_Table_Majitele_Form : public TSynchronize_Table_Form
{
public:
    TSynchronize_Table_Majitele_Form();
    const char* FormClassName() const override { return "TSynchronize_TABLE_Majitele_Form"; }

    void SetOwners(Tgis_Majitele* owners) { m_owners = owners; }
    mapmodels::sync::OwnerSyncOptions Options() const;

protected:
    bool Validate() override;
    void Synchronize() override;

private:
    kernel::Ref<Tgis_Majitele> m_owners;
};
