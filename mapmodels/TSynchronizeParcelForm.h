#pragma once

#include "kernel/Ref.h"
#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/TSynchronizeTableForm.h"

class QWidget;
class Tgis_ParcelModel;

/**
 * The parcel synchronisation dialog: parcels with their parts, or with "Katastry" the cadastral areas, or with
 * "Skupiny Parcel-Vlastnik" the parcel groups and their owners. Switching the mode relabels the choosers and
 * hides what the mode does not use.
 */
class TSynchronize_Table_ParcelModel_Form : public TSynchronize_Table_Form
{
public:
    TSynchronize_Table_ParcelModel_Form();
    const char* FormClassName() const override { return "TSynchronize_Table_ParcelModel_Form"; }

    void SetModel(Tgis_ParcelModel* model);
    Tgis_ParcelModel* Model() const { return m_model.Get(); }
    QWidget* AttributePanel() const { return m_attributes; }
    QWidget* PkPanel() const { return m_pk; }

    mapmodels::sync::ParcelSyncMode Mode() const;
    /// The options the controls give.
    mapmodels::sync::ParcelSyncOptions Options() const;
    void ModeChanged();

protected:
    bool Validate() override;
    void Synchronize() override;

private:
    kernel::Ref<Tgis_ParcelModel> m_model;
    QWidget* m_attributes = nullptr;
    QWidget* m_pk = nullptr;
    int m_fullHeight = 0;
};
