#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/TSynchronizeTableForm.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <QPointer>

#include <string>

class TSynchronize_Table_ForestModel_Form;
class TSynchronize_Table_Majitele_Form;
class TSynchronize_Table_ParcelModel_Form;

/**
 * The base of the tools that open a table synchronisation dialog. TableName is kept for scripts; the dialog takes
 * its table from the operator. A subclass makes its dialog when it is created (the application's, linked back to
 * the tool) and frees it with the tool.
 */
class TSynchronize_Table_Model : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSynchronize_Table_Model)
public:
    void Destroy() override;

    const std::string& GetTableName() const { return m_tableName; }
    void SetTableName(const std::string& name) { m_tableName = name; }
    bool GetErrorsToProtocol() const { return m_errorsToProtocol; }
    void SetErrorsToProtocol(bool flag) { m_errorsToProtocol = flag; }

    TSynchronize_Table_Form* Dialog() const { return m_dialog.data(); }

protected:
    void AdoptDialog(TSynchronize_Table_Form* dialog);
    /// Sets "Protokol" from ErrorsToProtocol and shows the dialog modally.
    void ShowDialog();

private:
    std::string m_tableName;
    bool m_errorsToProtocol = false;
    QPointer<TSynchronize_Table_Form> m_dialog;
};

/// Compares or writes the project's parcel model ("DATA") with a table.
class TSynchronize_Table_ParcelModel : public TSynchronize_Table_Model
{
public:
    QUORDA_ELEMENT_CLASS(TSynchronize_Table_ParcelModel)
public:
    void Create() override;
    /// Takes the parcel model of "DATA" (replacing one a script set); does nothing without a model.
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    const std::string& GetdbKatastr() const { return m_katastr; }
    void SetdbKatastr(const std::string& name) { m_katastr = name; }
    const std::string& GetdbParcis() const { return m_parcis; }
    void SetdbParcis(const std::string& name) { m_parcis = name; }
    const std::string& GetdbParpod() const { return m_parpod; }
    void SetdbParpod(const std::string& name) { m_parpod = name; }
    const std::string& GetdbDruhParcely() const { return m_druh; }
    void SetdbDruhParcely(const std::string& name) { m_druh = name; }

    TSynchronize_Table_ParcelModel_Form* ParcelDialog() const;

private:
    kernel::Ref<Tgis_ParcelModel> m_model;
    std::string m_katastr, m_parcis, m_parpod, m_druh;
};

/// Checks or writes named properties of the stand groups of the project's forest model ("DATA") from a table.
class TSynchronize_Table_ForestModel : public TSynchronize_Table_Model
{
public:
    QUORDA_ELEMENT_CLASS(TSynchronize_Table_ForestModel)
public:
    void Create() override;
    /// Takes the forest model of "DATA" (replacing one a script set); does nothing without a model.
    void DoIt() override;

    Tgis_ForestModel* GetForestModel() const { return m_model.Get(); }
    void SetForestModel(Tgis_ForestModel* model) { m_model = model; }
    TSynchronize_Table_ForestModel_Form* ForestDialog() const;

private:
    kernel::Ref<Tgis_ForestModel> m_model;
};

/// Writes the owners of a table into the project's owner list, creating missing ones on request.
class TSynchronize_Table_Majitele : public TSynchronize_Table_Model
{
public:
    QUORDA_ELEMENT_CLASS(TSynchronize_Table_Majitele)
public:
    void Create() override;
    /// Takes the owner list of "DATA" only when none is set; does nothing without one.
    void DoIt() override;

    Tgis_Majitele* GetMajitele() const { return m_owners.Get(); }
    void SetMajitele(Tgis_Majitele* owners) { m_owners = owners; }
    TSynchronize_Table_Majitele_Form* OwnerDialog() const;

private:
    kernel::Ref<Tgis_Majitele> m_owners;
};
