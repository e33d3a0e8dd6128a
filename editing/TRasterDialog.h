#pragma once

#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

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
