#pragma once

#include "kernel/TTool.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

/**
 * The folder-picking form: the buttons "Nový adr." (shows the edit for a new folder's name and "Použít"), OK and
 * "Storno" on Panel1; the directory list (the folders from the root down to the chosen one, then those inside it)
 * and the drive list bound to it on Panel2; a status bar showing the list's folder. Enter presses OK, or "Použít"
 * while a new folder's name is typed.
 */
class Tf_SelectDir : public QDialog
{
public:
    Tf_SelectDir();

    /// The folder the directory list shows.
    std::string GetDirectory() const;
    void SetDirectory(const std::string& directory);

    /// Creates the folder named by the edit inside the list's folder; an empty name does nothing.
    void UseNewDirectory();
    void StartNewDirectory();
    void HideNewDirectory();

    QListWidget* DirectoryList() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QComboBox* DriveList() const { return m_drives; }
    QLineEdit* NewDirectoryName() const { return m_newDir; }
    QPushButton* UseButton() const { return m_use; }
    QStatusBar* Status() const { return m_status; }

private:
    void ShowDirectoryInStatus();
    void FillList();

    QListWidget* m_list;
    QPushButton* m_ok;
    QComboBox* m_drives;
    QLineEdit* m_newDir;
    QPushButton* m_use;
    QStatusBar* m_status;
    std::string m_directory;
};

/**
 * Lets the user pick a folder: DoIt shows Tf_SelectDir at Directory (dropped when the folder no longer exists) and
 * answers `result` true with the chosen Directory on OK; the main tool's folder callback, when a host set one, is
 * asked instead of the form. Directory, Left and Top stay between runs, so the next run
 * starts at the last folder and place.
 */
class TSelectDirDialog : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectDirDialog)

    void DoIt() override;

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    std::int32_t GetLeft() const { return m_left; }
    void SetLeft(std::int32_t left) { m_left = left; }
    std::int32_t GetTop() const { return m_top; }
    void SetTop(std::int32_t top) { m_top = top; }
    bool GetResult() const { return m_result; }
    void SetResult(bool result) { m_result = result; }

private:
    std::string m_directory;
    std::string m_caption;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    bool m_result = false;
};
