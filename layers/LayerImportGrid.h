#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumaro {

/**
 * The rows of the layer import dialog's grid and the commands on them, kept apart from the form so tests drive
 * them directly. A row is one model-script line, name=value; its name and value split at the first "=" with outer
 * blanks removed, and a row without "=" is all name. The current row is the grid's selected row.
 *
 * Commands that read a value leave a row without one unchanged ("+", "*", shortening the path): there is no path
 * to work on.
 */
class LayerImportGrid
{
public:
    /// The grid a new form shows: 50 empty rows, the first one current.
    static constexpr int kInitialRows = 50;

    explicit LayerImportGrid(int rows = kInitialRows);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    /// The rows in order.
    const std::vector<std::string>& Rows() const { return m_rows; }
    /// The text of a row; empty outside the grid.
    std::string GetLayer(int row) const;
    /// Sets a row; ignored outside the grid.
    void SetLayer(int row, const std::string& text);
    /// Puts the texts into the rows from the first one on, growing the grid when they are more than its rows.
    void SetLayers(const std::vector<std::string>& texts);

    int GetCurrentRow() const { return m_current; }
    /// Selects a row; ignored outside the grid.
    void SetCurrentRow(int row);

    std::string GetActualLayer() const { return GetLayer(m_current); }
    void SetActualLayer(const std::string& text) { SetLayer(m_current, text); }
    std::string GetActualParam() const;
    /// The current row becomes `name` + "=" + its value.
    void SetActualParam(const std::string& name);
    std::string GetActualValue() const;
    /// The current row becomes its name + "=" + `value`.
    void SetActualValue(const std::string& value);
    /// "+" when the value begins with "+", else empty.
    std::string GetPlus() const;
    /// The value without a leading "+".
    std::string GetPath() const;

    // --- Commands on the current row ---
    /// "+": toggles the leading "+" of the value (search the sub-folders).
    void TogglePlus();
    /// "*": value := "*" + the path's extension (folder, file name and "+" dropped).
    void ReplaceNameByWildcard();
    /// "!": an empty name becomes "!", a leading "!" becomes "-" and a leading "-" becomes "!".
    void ToggleExclamation();
    /// "-": as "!", but an empty name becomes "-".
    void ToggleMinus();
    /// "@": name := "@".
    void SetAmper();
    /// "@DRUH=": name := "!DRUH", a positive kind filter on DRUH.
    void SetDruh();
    /// The colour number the colour dialog opens with: the value, 0 when it is no number.
    std::int32_t ColorOfValue() const;
    /// The row becomes "@COLOR=" + `color`.
    void SetColor(std::int32_t color);
    /// "@COLOR": asks the platform's colour dialog, starting at `ColorOfValue`; cancel gives 0.
    void PickColor();
    /// "@USECOLOR": name := "@USECOLOR", value TRUE unless it reads TRUE (any case), then FALSE.
    void ToggleUseColor();
    /// "@SYMBOL": the row becomes "@SYMBOL=0".
    void SetSymbol();
    /// "@USESYMBOL": as "@USECOLOR" with its own name.
    void ToggleUseSymbol();
    /// "@CONDITION": name := "@CONDITION".
    void SetCondition();
    /// "Zkrátit cestu": the row keeps its name, the value's "+" and the path's file name; the folder goes.
    void ShortenPath();
    /// "Vložit řádek": a row is added, the rows from the current one down move one down, the current is emptied.
    void InsertRow();
    /// "Smazat řádek": the rows below the current one move up and the last row goes; a single row is emptied.
    void DeleteRow();
    /// Swap with the row above (not on the first row); the selection follows.
    void MoveUp();
    /// Swap with the row below (not on the last row); the selection follows.
    void MoveDown();

    /**
     * The line of a double click on a file: `LayerTypeForExt` of its upper-cased extension (for a shapefile the
     * keyword of the shape type in its header: PNT, LIN or ARE), "=", and the file's path, or for a record file of
     * a Dunel block the block folder. It goes into the current row when that is
     * empty, else into the first empty row below; without one the grid grows by a row when its last row is not
     * empty, and the line goes into the last row. Answers the row used.
     */
    int AddFileLine(const std::string& filePath);

private:
    void ToggleMark(char emptyNameMark);
    void ToggleBoolean(const std::string& name);

    std::vector<std::string> m_rows;
    int m_current = 0;
};

/**
 * What a row of the grid makes, in the words of the dialog's user: "linie ze souboru cesty.shp" for
 * "LIN=/data/cesty.shp", "plochy z bloku Porosty.BLK" for a block, "barva 12" for "@COLOR=12"; empty for an empty
 * row. A row the words do not know is shown as it is.
 */
std::string RowInWords(const std::string& row);

/// The line a double click on `filePath` adds: keyword=path (see `LayerImportGrid::AddFileLine`).
std::string LayerLineForFile(const std::string& filePath);

/// One entry of the dialog's file-type filter: its label and its masks, separated by ";".
struct LayerFileFilter
{
    const char* label;
    const char* masks;
};

/// The file-type filter of the dialog, in the order offered; the first is the initial one.
const std::vector<LayerFileFilter>& LayerFileFilters();

/// Whether the file name matches one of the ";"-separated masks, without regard to case.
bool MatchesFilterMasks(std::string_view fileName, std::string_view masks);

} // namespace lumaro
