#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckTool.h"

#include <string>
#include <unordered_set>

class TEntity;
class Tgis_Parcela;

/**
 * Parcels split across parcel groups: for every parcel part of `ARE_PAR` (each parcel looked at once per run), when
 * some part of its parcel belongs to another parcel group than this part, every part of the parcel is reported.
 * Parts whose geometry already carries an error element are passed over, so a rerun adds nothing. Each error
 * element is named by the part's name, its group number and its cadastral code: name " (" SKUPAR_CIS "," KU_KOD ")".
 * Without `ARE_PAR` the run ends with `Error` −1.
 */
class TCHeckPARDuplication : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCHeckPARDuplication)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    std::string GetErrorMsg() override;

    TEntity* GetARE_PAR() const { return m_parts.Get(); }
    void SetARE_PAR(TEntity* parts) { m_parts = parts; }

private:
    kernel::Ref<TEntity> m_parts;
    /// The parcels examined in the current run.
    std::unordered_set<const Tgis_Parcela*> m_examined;
};
