#pragma once

#include "editing/TGraphicEditor.h"

#include <cstdint>
#include <string>
#include <vector>

class TRaster;

/**
 * The raster background editor of a graphic window: loads every raster of a folder into the raster layer, adds
 * rasters dropped on the window, opens the raster dialog for the raster clicked (the upper of overlapping ones;
 * another button: for all rasters), recolours and removes rasters, and shifts one by two clicked points into a
 * shifted copy beside its file.
 *
 * A shifted copy keeps the source's format (a bilevel raster too) and gets a world file; it is written to a
 * temporary file and renamed over the older generation only when complete, and a shift whose target another
 * raster of the layer shows is refused.
 */
class TRasterManipulator : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TRasterManipulator)

    void Create() override;
    void RegisterCursors() override;
    void Activate() override;
    /// A dropped file (77) goes to AddRasterFile; everything else as the editor handles it.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;

    /// One dropped file; an empty name ends the drop.
    void AddRasterFile(const std::string& fileName);
    /// Replaces the layer's rasters by those of Directory.
    void LoadRastersFromDirectory();
    /// Shifts the Input by the vector from the first clicked point to the second.
    void ShiftRaster();

    TDevice* GetAuxDevice() const { return GetDevice(); }
    void SetAuxDevice(TDevice* device) { SetDevice(device); }
    const std::string& GetRasterLayerName() const { return m_rasterLayerName; }
    void SetRasterLayerName(const std::string& name) { m_rasterLayerName = name; }
    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }
    void SetRastersForDevice(bool load);
    void SetRastersForDeviceDirectory(const std::string& directory);

    std::int32_t GetShiftStep() const { return m_step; }
    std::int32_t GetAddedCount() const { return m_added; }

    /// The name of a shifted copy: "shcit_" before the name, swapped with "shcit1_" on every further shift. A
    /// bilevel raster's copy is a CIT (".cit"); any other keeps its extension, since CIT holds one bit per pixel.
    static std::string ShiftedFileName(const std::string& fileName, bool bilevel = false);

private:
    TEntity* RasterLayer();
    void SelectAt(const TDoubleCoord& point, bool gather);
    void RunDialog();
    void DeleteRasters(TEntity* layer, TElement* shown);
    void SetStep(std::int32_t step);
    void DrawShiftMarks();
    /// Writes the shifted copy of `raster` as `target`; false with nothing replaced when that fails.
    bool WriteShiftedCopy(const TRaster& raster, const std::string& target);

    std::string m_rasterLayerName;
    std::string m_directory;
    std::int32_t m_step = 0;
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    std::int32_t m_added = 0;
    std::vector<kernel::Ref<TElement>> m_gathered;
    std::size_t m_current = 0;
};
