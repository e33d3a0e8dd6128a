#pragma once

#include "kernel/TTool.h"

#include <memory>
#include <string>

namespace lumaro {

class LayerImportGrid;

/**
 * The layer import form as this library sees it: the window library above installs the one it shows (the
 * layers library itself links no widgets). `ShowModal` shows the form on the grid, with its drive and folder
 * lists at `initialDir` when that folder exists, and answers true when it ended with OK.
 */
class LayerImportForm
{
public:
    virtual ~LayerImportForm() = default;
    virtual bool ShowModal(LayerImportGrid& grid, const std::string& initialDir) = 0;
};

/// Installs the form and answers the one installed before; null uninstalls.
std::unique_ptr<LayerImportForm> InstallLayerImportForm(std::unique_ptr<LayerImportForm> form);
/// The installed form; null when none is.
LayerImportForm* InstalledLayerImportForm();

} // namespace lumaro

/**
 * Lets the operator edit the lines of a model script: DoIt shows the layer import form (the grid holding the
 * Input's lines, a `TStringListElement`, when there is one) at `InitialDir`.
 *
 * OK with rows: the Input is freed and the Output is a new `TStringListElement` of every grid row, rows of the
 * form name=value as named items, other rows (empty ones too) as names only; the caller owns it. Otherwise (Cancel,
 * or no form installed): the Output is the Input, each of its items whose value reads name=value split into a
 * named item, or none.
 */
class TLayerImportDialog : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TLayerImportDialog)

    const std::string& GetInitialDir() const { return m_initialDir; }
    void SetInitialDir(const std::string& folder) { m_initialDir = folder; }

    void DoIt() override;

private:
    std::string m_initialDir;
};
