#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TEntity;

/**
 * The import of layers, one road for Data → Import vrstev (the menu's script) and the main tool's command 102:
 * the model-script lines of the Input (the layer import dialog's output) are expanded against DataDirectory and
 * every layer is read into the Output, the project's "DATA". Shapefile objects always come as Dunel elements, in
 * the import's default style, whatever the options' SHP_AsDunel says. A layer whose files gave nothing (the reader
 * said why) is freed again; an element a line creates by class name stays as it is. An Output that is not a map
 * entity gets the read layers moved into it; without an Output the read model becomes the Output and the caller
 * owns it.
 *
 * What escapes a reader ends the run after the empty layers are gone, and is thrown on to the caller.
 * NewLayersCount says how many layers the run added; they are the Output's last children. `Error` is the model
 * builder's: non-zero when a layer was read only in part (its reader's box said why; what it read stays).
 */
class TLayerImporter : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TLayerImporter)

    void DoIt() override;

    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& folder) { m_dataDirectory = folder; }
    std::int32_t GetNewLayersCount() const { return m_newLayers; }
    /// What the readers said for the status line (a layer converted to S-JTSK); empty when nothing.
    const std::string& GetNotes() const { return m_notes; }

    /// The objects of a layer: its children's children, a child without any (a raster, a table) as one.
    static int ObjectCount(TElement* layer);

private:
    /// The interpret layers from `first` on that hold no object are freed; answers how many children stay.
    static int DropEmptyLayers(TEntity& data, int first);

    std::string m_dataDirectory;
    std::int32_t m_newLayers = 0;
    std::string m_notes;
};
