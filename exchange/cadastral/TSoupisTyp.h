#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"

#include <map>
#include <string>

class TEntity;

/**
 * The typology inventory: the areas of `ARE_` summed by forest-type group (SLT) and forest type (LT) of the
 * typology map. The typology lines and the areas' lines are joined, faces are built around each area, and each
 * face goes to the typology area under its label point ("?" under none). The sums, in hectares with their shares,
 * go to the sheet "Typologie" of a workbook written to `FileName` (else one in the documents folder) and opened.
 * Missing inputs answer `Error` 1, a workbook that cannot be written `Error` 2, each said in a box.
 */
class TSoupisTyp : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSoupisTyp)

    void DoIt() override;

    void JoinTypologyLines();
    void OverlayTypology();
    /// Writes and opens the workbook; false when it could not be written.
    bool WriteTypologySheet();

    /// Square metres by code (as first met), keyed without regard to case; filled by OverlayTypology.
    struct Sum
    {
        std::string code;
        double area = 0.0;
    };
    const std::map<std::string, Sum>& GetSLTSums() const { return m_slt; }
    const std::map<std::string, Sum>& GetLTSums() const { return m_lt; }

    // --- Published accessors ---
    TEntity* GetARE_() const { return m_are.Get(); }
    void SetARE_(TEntity* layer) { m_are = layer; }
    TEntity* GetLIN_() const { return m_lin.Get(); }
    void SetLIN_(TEntity* layer) { m_lin = layer; }
    TEntity* GetAreTYP() const { return m_areTyp.Get(); }
    void SetAreTYP(TEntity* layer) { m_areTyp = layer; }
    TEntity* GetLinTYP() const { return m_linTyp.Get(); }
    void SetLinTYP(TEntity* layer) { m_linTyp = layer; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

private:
    kernel::Ref<TEntity> m_are;
    kernel::Ref<TEntity> m_lin;
    kernel::Ref<TEntity> m_areTyp;
    kernel::Ref<TEntity> m_linTyp;
    std::string m_caption;
    std::string m_fileName;

    kernel::Ref<TPolyLineCollection> m_typologyLines;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    kernel::Ref<TRectEntityQTree> m_areaTree;
    std::map<std::string, Sum> m_slt;
    std::map<std::string, Sum> m_lt;
};
