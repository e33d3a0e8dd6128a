#pragma once

#include "kernel/TTool.h"

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

/**
 * The text-block lines window: a memo (`ListBox`) with the block's lines and two glyph buttons, the upper one
 * closing it with OK (the default), the lower one cancelling. Its caption is the block's name.
 */
class TD_txtblkForm : public QDialog
{
public:
    explicit TD_txtblkForm(QWidget* parent = nullptr);

    QPlainTextEdit* ListBox() const { return m_listBox; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void SetLines(const std::vector<std::string>& lines);
    /// The memo's lines in order; a final line break starts no further line.
    std::vector<std::string> Lines() const;

private:
    QPlainTextEdit* m_listBox;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

/**
 * Lets the user edit the lines of a text block in a plain editor. On OK the block takes the edited lines in the
 * order typed: its sorting is switched off, as a sorted block would reorder them. Any input but a text block
 * opens no window.
 */
class TD_TxtBlkTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TD_TxtBlkTool)

    void DoIt() override;
};
