#pragma once

#include "graphics/PaletteEditorHook.h"
#include "shell/TMevraForm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TColorPalette;

/**
 * The palette editor: one grid row per palette entry (its index, a swatch of its colour, its editable name),
 * R/G/B spin edits on the selected row, loading and saving palette files, a reset to the 16 standard colours and
 * a colour count that can grow or cut the list. The rows are copies: the palette handed in is not touched, the
 * caller takes the rows (Rows) when the form closes with OK.
 *
 * Colours are Windows colours 0x00BBGGRR. Files go through the graphics library's palette file reader and
 * writer, so names come back from a load and save cycle as they were. Questions and errors go through the
 * platform notifier, file and colour choices through the platform's standard dialogs.
 *
 * F1 opens the help page "TFormColor_" + the focused control's name, else that of the form's help context 16.
 * The grid edits names only while the mouse is over the name column.
 */
class TFormColor : public TMevraForm
{
public:
    /// The modal results of the two closing buttons.
    static constexpr int kModalOk = 1;
    static constexpr int kModalCancel = 2;

    TFormColor();

    const char* FormClassName() const override { return "TFormColor"; }

    /// Copies the palette's entries into the rows (an entry that is no colour reads as black).
    void SetPalette(const TColorPalette& palette);
    /// Stores the name; the caption shows it, or "Color palette" when it is empty.
    void SetPaletteFileName(const std::string& fileName);
    const std::string& GetPaletteFileName() const { return m_fileName; }
    /// Shows or hides the modified mark.
    void SetModified(bool modified);
    bool GetModified() const { return m_modified; }
    void SetSelecti(int row) { m_selected = row; }
    int GetSelecti() const { return m_selected; }

    /// The rows as they stand: colour and the text of the name cell.
    std::vector<graphics::PaletteRow> Rows() const;

    // --- The buttons' actions ---
    void b_OrigClick();
    void b_LoadClick();
    void b_SaveClick();
    /// Gives the rows the count of `ed_CCount`: rows are cut from the end or black rows named "Color " + index
    /// are added.
    void b_CCountOKClick();
    /// Asks whether to save a modified palette, then closes with OK.
    void b_OKClick();

    QTableWidget* Grid() const { return m_grid; }

private:
    void BuildControls();
    void SetRows(const std::vector<graphics::PaletteRow>& rows);
    /// The row's colour into the three spin edits, without writing back.
    void FillComponents(int row);
    /// The spin edits' colour into the remembered row.
    void ComponentChanged();
    void PickRowColor(int row);
    void UpdateCountButton();

    QTableWidget* m_grid = nullptr;
    QSpinBox* m_red = nullptr;
    QSpinBox* m_green = nullptr;
    QSpinBox* m_blue = nullptr;
    QSpinBox* m_count = nullptr;
    QPushButton* m_countOk = nullptr;
    QLabel* m_modifiedMark = nullptr;

    std::vector<std::int32_t> m_colors; ///< one per grid row
    std::string m_fileName;
    bool m_modified = false;
    int m_selected = -1;
    /// True while the spin edits are being filled from a row, so their change does not write back.
    bool m_filling = false;
};

/// The editor NastavBarvicky opens: a TFormColor on the palette, shown modally; its rows when it closes with OK.
std::optional<graphics::PaletteEdit> EditPaletteInForm(const TColorPalette& palette, const std::string& fileName);
