#pragma once

#include "layers/TLayerImportDialog.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTableWidget;

namespace lumaro {
class LayerImportGrid;
}

/**
 * The layer import form: on the left (GroupBox1 "Zdroj") the drive list (the file-system roots), the path of the
 * folder shown (InPath: a folder typed there and confirmed by Enter is shown, Tab completes its name), the folder list
 * and the file list of the chosen file type; on the right the grid of script lines (OutLayers) with its context menu
 * (LayMenu) and the row buttons. The rows and their commands are the grid model's; the form shows them and sends it the
 * operator's edits. A double click on a file adds its layer line.
 */
class TF_layimpForm : public QDialog
{
public:
    TF_layimpForm(lumaro::LayerImportGrid& grid, const std::string& initialDir);

    /// The folder the file list shows.
    const std::string& GetFolder() const { return m_folder; }
    /// Shows `folder` in the path field and the folder and file lists; an unreadable folder says why and shows
    /// the root instead.
    void SetFolder(const std::string& folder);
    /// The folder typed into the path field: shown when it is one, else the field says why and shows the folder
    /// again.
    void GoToTypedFolder();

    /// Adds the line of the file list's entry `name` (a double click on it).
    void AddFile(const std::string& name);

    QTableWidget* OutLayers() const { return m_outLayers; }
    QMenu* LayMenu() const { return m_layMenu; }
    QListWidget* InFile() const { return m_inFile; }
    QListWidget* InDir() const { return m_inDir; }
    QComboBox* InDrive() const { return m_inDrive; }
    QLineEdit* InPath() const { return m_inPath; }
    QComboBox* InFilter() const { return m_inFilter; }
    QLabel* SizeLabel() const { return m_lbSize; }

protected:
    /// Enter in the path field lists the folder typed there and keeps the dialog open (the dialog's default button
    /// would take it otherwise); Tab there completes a folder's name while there is something to complete.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSource(QWidget* parent);
    void BuildButtons(QWidget* parent);
    void BuildMenu();
    /// Runs a command of the grid model on the selected row and shows the grid again.
    void RunOnRow(void (lumaro::LayerImportGrid::*command)());
    /// Puts the grid model's rows into the table and selects its current row.
    void ShowRows();
    void FillFolders();
    void FillFiles();
    void ShowSelectedSize();
    void DriveChanged(const QString& root);

    lumaro::LayerImportGrid& m_grid;
    std::string m_folder;
    bool m_showing = false;
    QComboBox* m_inDrive = nullptr;
    QLineEdit* m_inPath = nullptr;
    QListWidget* m_inDir = nullptr;
    QListWidget* m_inFile = nullptr;
    QComboBox* m_inFilter = nullptr;
    QLabel* m_lbSize = nullptr;
    QTableWidget* m_outLayers = nullptr;
    QMenu* m_layMenu = nullptr;
};

/// Shows TF_layimpForm for TLayerImportDialog; the shell installs it at start.
class LayerImportFormShower : public lumaro::LayerImportForm
{
public:
    bool ShowModal(lumaro::LayerImportGrid& grid, const std::string& initialDir) override;
};
