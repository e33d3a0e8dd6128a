#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/Ref.h"

#include <QMainWindow>
#include <QTextCharFormat>
#include <QTextCursor>

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolBar;
class TMemoFormDevice;

/**
 * The text output window of a listing: the lines a TMemoFormDevice writes, which the user can read, search,
 * recolour, convert between code pages, save and stop. The line being written (the pending line) is always the
 * window's last line, in the current text colour. While a listing runs (busy: between the device's Reset and
 * Close) the window refuses to close; when it closes it offers to save a modified text, frees its device when it
 * still has one, and frees itself.
 */
class TStdtxtForm : public QMainWindow
{
public:
    TStdtxtForm();
    ~TStdtxtForm() override;

    TMemoFormDevice* GetDevice() const;
    void SetDevice(TMemoFormDevice* device);

    // --- What the device writes ---
    void WriteText(const std::string& text);
    void WriteLnText(const std::string& text);
    void ClearText();
    graphics::Color GetTextColor() const { return m_textColor; }
    void SetTextColor(graphics::Color color);
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsModified() const { return m_modified; }
    bool IsClosing() const { return m_closing; }

    // --- Commands ---
    void Open();
    void Save();
    /// Searches case-insensitively from one character after the caret; answers whether it found the text.
    bool Find(const std::string& text);
    void SetFont();
    void Abort();
    /// Shows the code page of the text (or of the selection, with "výběr" checked) in the edit box.
    void ShowCodePage();
    /// Converts the selection from code page 852 when it is 852 text.
    void ConvertToCzech();

    QTextEdit* Text() const { return m_text; }
    QLineEdit* CodePageName() const { return m_codePageName; }
    QCheckBox* SelectionOnly() const { return m_selectionOnly; }
    QCheckBox* WordWrap() const { return m_wordWrap; }
    QLabel* CaretPosition() const { return m_caretPosition; }
    QAction* Action(const char* name) const;

    /// Loads a file as the Open command does, after its dialog.
    void LoadFile(const std::string& path);
    /// Saves to a file as the Save command does, after its dialog: plain text for ".txt" in any case, else RTF.
    void SaveFile(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddAction(QToolBar* bar, const char* name, const char* caption, const char* hint);
    void BuildCodePageBar();
    void ShowCaretPosition();
    /// Replaces the last line by the pending line in the text colour.
    QTextCharFormat PendingFormat() const;
    void RewriteLastLine(QTextCursor& cursor);
    void SetStartFolder(const std::string& path);

    kernel::Ref<TMemoFormDevice> m_device;
    QTextEdit* m_text;
    QLineEdit* m_codePageName = nullptr;
    QCheckBox* m_selectionOnly = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QLabel* m_caretPosition;
    QString m_pendingLine;
    graphics::Color m_textColor = 0;
    bool m_modified = false;
    bool m_busy = false;
    bool m_closing = false;
    std::string m_startFolder;
};
