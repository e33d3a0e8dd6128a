/*
 * Turns a list of script lines into an edited one by way of a form that other code installs. The
 * form sits in one slot shared by the install and query functions and by DoIt. DoIt copies the
 * Input's lines into a grid, shows the form on it, and builds a new list from the rows or hands
 * the Input back with its items split.
 */
#include "layers/TLayerImportDialog.h"

#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/LayerImportGrid.h"

#include <exception>
#include <vector>

namespace {

constexpr kernel::PropInfo kLayerImportDialogProperties[] = {
    kernel::Property<&TLayerImportDialog::GetInitialDir, &TLayerImportDialog::SetInitialDir>("InitialDir"),
};

std::unique_ptr<lumaro::LayerImportForm>& FormSlot()
{
    static std::unique_ptr<lumaro::LayerImportForm> form;
    return form;
}

/// The lines an input list shows: its values, or name=value for items that were split already.
std::vector<std::string> LinesOf(const TStringListElement& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
    {
        // A named item A with value b shows as A=b; an unnamed item shows its value alone.
        const std::string name = list.GetNameAtIndex(i);
        lines.push_back(name.empty() ? list.GetString(i) : name + "=" + list.GetString(i));
    }
    return lines;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLayerImportDialog, TTool, kLayerImportDialogProperties);

std::unique_ptr<lumaro::LayerImportForm> lumaro::InstallLayerImportForm(std::unique_ptr<LayerImportForm> form)
{
    // The former form is moved out first, since assigning over the slot would destroy it.
    std::unique_ptr<LayerImportForm> previous = std::move(FormSlot());
    FormSlot() = std::move(form);
    return previous;
}

lumaro::LayerImportForm* lumaro::InstalledLayerImportForm()
{
    return FormSlot().get();
}

void TLayerImportDialog::DoIt()
{
    TTool::DoIt();
    TElement* input = GetInput();
    auto* lines = input && input->Is<TStringListElement>() ? static_cast<TStringListElement*>(input) : nullptr;

    lumaro::LayerImportGrid grid;
    if (lines)
        grid.SetLayers(LinesOf(*lines));
    lumaro::LayerImportForm* form = lumaro::InstalledLayerImportForm();
    // With no form, a cancel, or OK on an empty grid, control drops to the code below that keeps
    // the Input.
    if (form && form->ShowModal(grid, m_initialDir) && grid.RowCount() > 0)
    {
        auto* output = kernel::NewElement<TStringListElement>();
        for (const std::string& row : grid.Rows())
            if (row.find('=') != std::string::npos)
                output->AddNameIsValue(row);
            else
                output->AddName(row);
        if (lines)
        {
            // The tool lets go of the list before it is freed, so Input is not left pointing at
            // it.
            SetInput(nullptr);
            kernel::Free(lines);
        }
        SetOutput(output);
        return;
    }
    if (lines)
    {
        try
        {
            lines->ParamToNames();
        }
        catch (const std::exception&)
        {
            // Items that cannot be split stay as they are; the list is still the answer.
        }
    }
    SetOutput(lines);
}
