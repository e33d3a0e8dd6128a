#pragma once

#include "editing/TGraphicEditor.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMevraDialog.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRaster;
class TRectEntity;

/// The results of the raster dialog besides OK (1) and Storno (2).
enum TRasterDialogResult : std::int32_t
{
    rdr_Delete = 3,
    rdr_LoadFolder = 4,
    rdr_Shift = 6,
    rdr_NextRaster = 8,
};

/** The raster dialog's form: the page of one raster and the page of all rasters above the OK, Storno, delete row. */
class TRasterDialog_Form : public TMevraDialog_Form
{
public:
    TRasterDialog_Form();
    const char* FormClassName() const override { return "TRasterDialog_Form"; }

    QTabWidget* Pages() const { return m_pages; }
    QWidget* RasterPage() const { return m_rasterPage; }
    QWidget* AllPage() const { return m_allPage; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* ColorPanel() const { return m_color; }
    QPushButton* AllColorPanel() const { return m_allColor; }
    QLineEdit* FolderField() const { return m_folder; }
    /// The value label of a caption ("Soubor:", "Typ:", ...).
    QLabel* Value(const char* caption) const;

    /// Shows or hides the page of one raster; hidden, the page of all rasters is the only one.
    void ShowRasterPage(bool show);
    bool AllRastersActive() const;
    void SetAllRastersActive(bool all);
    /// A colour panel's colour (a map colour, red in the lowest byte).
    static std::int32_t PanelColor(const QPushButton* panel);
    static void SetPanelColor(QPushButton* panel, std::int32_t color);

private:
    void PageChanged();
    void ChooseFolder();
    void ChooseColor(QPushButton* panel);

    QTabWidget* m_pages;
    QWidget* m_rasterPage;
    QWidget* m_allPage;
    QPushButton* m_delete;
    QPushButton* m_next;
    QPushButton* m_color;
    QPushButton* m_allColor;
    QLineEdit* m_folder;
};

/**
 * Shows a raster's file, size, type, compression, tiling and pixel sizes, and its colour, which a bilevel raster
 * may change; on its other page the colour of all rasters of the layer (its Output) and the folder to load them
 * from. OK takes the colour of the page shown; the page of all rasters clears the Input on OK and on delete.
 */
class TRasterDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRasterDialog)

    void CreateForm() override;
    void DoIt() override;

    TElement* GetRasterLayer() const { return GetOutput(); }
    std::int32_t GetColor() const;
    std::int32_t GetAllColor() const;
    void SetAllColor(std::int32_t color);
    bool GetAllRasters() const;
    void SetAllRasters(bool all);
    std::string GetDirectory() const;
    void SetDirectory(const std::string& directory);
    bool GetNext() const { return m_next; }
    void SetNext(bool next) { m_next = next; }

    TRasterDialog_Form* RasterForm() const;

private:
    bool m_next = false;
    std::int32_t m_allColor = 0;
    std::string m_directory;
};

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

/** The raster transformer's form: the pages "Nový", "Umístění" and "Transformace". */
class TRasterTransformer_Form : public TMevraForm
{
public:
    TRasterTransformer_Form();
    const char* FormClassName() const override { return "TRasterTransformer_Form"; }
    QTabWidget* Pages() const { return m_pages; }

private:
    QTabWidget* m_pages;
};

/**
 * A small window that opens a raster file (a JPEG); the pages for placing and transforming it are not yet
 * usable. The form shows while the tool is active.
 */
class TRasterTransformer : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TRasterTransformer)

    void RegisterCursors() override;
    void Activate() override;
    void Deactivate() override;
    void Destroy() override;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    /// True asks for a JPEG file; a chosen one becomes FileName and the page "Umístění" opens.
    void SetDoOpen(bool open);
    TRasterTransformer_Form* GetForm() const { return m_form.data(); }

private:
    std::string m_fileName;
    QPointer<TRasterTransformer_Form> m_form;
};
