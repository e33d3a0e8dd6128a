/*
 * Edits the rows of the layer import grid as plain text and turns them into words for the user.
 * Commands take the current row apart into name and value, change one of them and write the whole
 * row back, so the text is the only state besides the row list and the selected index. The list is
 * never empty and the index always points into it; inserting, deleting and moving rows must keep
 * both true. The free functions build the line for a chosen file, reading a shapefile's header for
 * its keyword, and match file names against filter masks.
 */
#include "layers/LayerImportGrid.h"

#include "kernel/FileNameParts.h"
#include "kernel/StringHelpers.h"
#include "kernel/ValueText.h"
#include "layers/TModelScript.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <utility>

namespace lumaro {

namespace {

std::string NameOf(const std::string& row)
{
    std::string name;
    std::string value;
    kernel::StringAsParameter(row, name, value);
    return name;
}

std::string ValueOf(const std::string& row)
{
    std::string name;
    std::string value;
    kernel::StringAsParameter(row, name, value);
    return value;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

/**
 * The keyword a shapefile is read with by the shape type its header gives (the little-endian integer at byte 32):
 * points and multipoints as points, polylines as lines, anything else (polygons, a file that cannot be read) as
 * areas. A line or point file read as areas would yield nothing.
 */
std::string ShapeFileKeyword(const std::string& path)
{
    // The path may differ in case from the name on disk; when no match is found the path is tried
    // as given.
    const std::string found = platform::FindCaseInsensitive(path).value_or(path);
    if (!platform::IsRegularFile(found))
        return "ARE";
    std::ifstream file(found, std::ios::binary);
    // 36 bytes reach just to the end of the four-byte type at offset 32. A shorter file fails the
    // read and counts as areas.
    unsigned char header[36] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return "ARE";
    // Puts the bytes together by hand, so the result does not depend on the machine's byte order:
    // 3, 0, 0, 0 gives 3, hence "LIN". The top byte is made unsigned before the shift so that it
    // cannot overflow a signed int.
    const std::int32_t type = static_cast<std::int32_t>(header[32] | header[33] << 8 | header[34] << 16 |
                                                        static_cast<std::uint32_t>(header[35]) << 24);
    switch (type)
    {
    case 1: case 8: case 11: case 18: case 21: case 28:
        return "PNT";
    case 3: case 13: case 23:
        return "LIN";
    default:
        return "ARE";
    }
}

} // namespace

std::string RowInWords(const std::string& row)
{
    std::string name;
    std::string value;
    kernel::StringAsParameter(row, name, value);
    if (name.empty() && value.empty())
        return {};
    struct Kind
    {
        std::string_view keyword;
        const char* words;
    };
    static constexpr Kind kKinds[] = {{"PNT", "body"},  {"LIN", "linie"},   {"ARE", "plochy"}, {"TXT", "texty"},
                                      {"RAS", "rastr"}, {"TAB", "tabulka"}, {"FILE", "soubor"}};
    static constexpr Kind kSettings[] = {{"@COLOR", "barva"},        {"@USECOLOR", "použít barvu"},
                                         {"@SYMBOL", "značka"},      {"@USESYMBOL", "použít značku"},
                                         {"@CONDITION", "podmínka"}, {"!DRUH", "jen druh"}};
    // Only the copy used for the comparison is upper-cased; a row that matches nothing is returned
    // in its own spelling.
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A setting is recognised even without a value, while a kind of layer below needs one:
    // "@COLOR=" gives "barva", but "LIN=" falls through and is shown as it is.
    for (const Kind& setting : kSettings)
        if (upper == setting.keyword)
            return value.empty() ? std::string(setting.words) : std::string(setting.words) + " " + value;
    for (const Kind& kind : kKinds)
        if (upper == kind.keyword && !value.empty())
        {
            // For "LIN=+/data/cesty/" the plus is cut off and the trailing slash dropped, which
            // leaves "cesty" as the last part: "linie ze souboru cesty (i v podsložkách)". Without
            // dropping the slash the last part would be empty.
            const bool deeper = value.front() == '+';
            std::string path = deeper ? value.substr(1) : value;
            while (path.size() > 1 && IsSeparator(path.back()))
                path.pop_back();
            const std::size_t slash = path.find_last_of("/\\");
            const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            const bool block = file.size() > 4 && (file.ends_with(".BLK") || file.ends_with(".blk"));
            return std::string(kind.words) + (block ? " z bloku " : " ze souboru ") + file +
                   (deeper ? " (i v podsložkách)" : "");
        }
    return row;
}

// At least one row is created even for zero or a negative count, because the current row starts at
// 0 and has to exist.
LayerImportGrid::LayerImportGrid(int rows) : m_rows(static_cast<std::size_t>(rows > 0 ? rows : 1))
{
}

std::string LayerImportGrid::GetLayer(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[static_cast<std::size_t>(row)] : std::string();
}

void LayerImportGrid::SetLayer(int row, const std::string& text)
{
    if (row >= 0 && row < RowCount())
        m_rows[static_cast<std::size_t>(row)] = text;
}

void LayerImportGrid::SetLayers(const std::vector<std::string>& texts)
{
    // The grid only grows here; rows beyond the last text keep what they held.
    if (texts.size() > m_rows.size())
        m_rows.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_rows[i] = texts[i];
}

void LayerImportGrid::SetCurrentRow(int row)
{
    if (row >= 0 && row < RowCount())
        m_current = row;
}

std::string LayerImportGrid::GetActualParam() const
{
    return NameOf(GetActualLayer());
}

void LayerImportGrid::SetActualParam(const std::string& name)
{
    // The value is read before the row is overwritten: "LIN" set on "ARE=/a.shp" gives
    // "LIN=/a.shp". A row without "=" is all name, so its old text is lost and an empty value
    // follows.
    SetActualLayer(name + "=" + GetActualValue());
}

std::string LayerImportGrid::GetActualValue() const
{
    return ValueOf(GetActualLayer());
}

void LayerImportGrid::SetActualValue(const std::string& value)
{
    SetActualLayer(GetActualParam() + "=" + value);
}

std::string LayerImportGrid::GetPlus() const
{
    const std::string value = GetActualValue();
    return !value.empty() && value.front() == '+' ? "+" : "";
}

std::string LayerImportGrid::GetPath() const
{
    const std::string value = GetActualValue();
    return !value.empty() && value.front() == '+' ? value.substr(1) : value;
}

void LayerImportGrid::TogglePlus()
{
    const std::string value = GetActualValue();
    if (value.empty())
        return;
    SetActualValue(value.front() == '+' ? value.substr(1) : "+" + value);
}

void LayerImportGrid::ReplaceNameByWildcard()
{
    if (GetActualValue().empty())
        return;
    // The path is taken without its plus: "+/data/cesty.shp" becomes "*.shp".
    SetActualValue("*" + kernel::ExtractFileExt(GetPath()));
}

// Both toggles share this; they differ only in the mark given to an empty name. "!DRUH" becomes
// "-DRUH" and back again, and a name that starts with neither mark stays as it is.
void LayerImportGrid::ToggleMark(char emptyNameMark)
{
    const std::string name = GetActualParam();
    if (name.empty())
        SetActualParam(std::string(1, emptyNameMark));
    else if (name.front() == '!')
        SetActualParam("-" + name.substr(1));
    else if (name.front() == '-')
        SetActualParam("!" + name.substr(1));
}

void LayerImportGrid::ToggleExclamation()
{
    ToggleMark('!');
}

void LayerImportGrid::ToggleMinus()
{
    ToggleMark('-');
}

void LayerImportGrid::SetAmper()
{
    SetActualParam("@");
}

void LayerImportGrid::SetDruh()
{
    SetActualParam("!DRUH");
}

std::int32_t LayerImportGrid::ColorOfValue() const
{
    const std::string value = GetActualValue();
    std::int32_t color = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), color);
    // The number has to fill the whole value: "12" gives 12, while "12a", an empty value or a
    // number too large for 32 bits gives 0.
    return error == std::errc() && end == value.data() + value.size() ? color : 0;
}

void LayerImportGrid::SetColor(std::int32_t color)
{
    // Replaces the whole row, so a file name or another setting that stood there is lost.
    SetActualLayer("@COLOR=" + std::to_string(color));
}

void LayerImportGrid::PickColor()
{
    SetColor(platform::Dialogs().PickColor(ColorOfValue()).value_or(0));
}

void LayerImportGrid::ToggleBoolean(const std::string& name)
{
    // Looks at the value alone, whatever the row's name was. "LIN=/a.shp" becomes
    // "@USECOLOR=TRUE", and a second call makes it FALSE.
    const bool isTrue = kernel::AsciiUpperCase(GetActualValue()) == "TRUE";
    SetActualLayer(name + "=" + (isTrue ? "FALSE" : "TRUE"));
}

void LayerImportGrid::ToggleUseColor()
{
    ToggleBoolean("@USECOLOR");
}

void LayerImportGrid::SetSymbol()
{
    SetActualLayer("@SYMBOL=0");
}

void LayerImportGrid::ToggleUseSymbol()
{
    ToggleBoolean("@USESYMBOL");
}

void LayerImportGrid::SetCondition()
{
    SetActualParam("@CONDITION");
}

void LayerImportGrid::ShortenPath()
{
    if (GetActualValue().empty())
        return;
    // Keeps the plus apart while the folder is cut off: "LIN=+/data/cesty.shp" becomes
    // "LIN=+cesty.shp".
    SetActualLayer(GetActualParam() + "=" + GetPlus() + kernel::ExtractFileName(GetPath()));
}

void LayerImportGrid::InsertRow()
{
    // The index stays the same and so now selects the new empty row.
    m_rows.insert(m_rows.begin() + m_current, std::string());
}

void LayerImportGrid::DeleteRow()
{
    // The last remaining row is emptied instead of removed, since the grid must keep a row for the
    // index to point at.
    if (RowCount() == 1)
    {
        m_rows.front().clear();
        return;
    }
    m_rows.erase(m_rows.begin() + m_current);
    // Needed when the bottom row was deleted: with five rows and row 4 selected, four remain and
    // the selection goes to 3.
    if (m_current >= RowCount())
        m_current = RowCount() - 1;
}

void LayerImportGrid::MoveUp()
{
    if (m_current <= 0)
        return;
    std::swap(m_rows[static_cast<std::size_t>(m_current)], m_rows[static_cast<std::size_t>(m_current - 1)]);
    --m_current;
}

void LayerImportGrid::MoveDown()
{
    if (m_current >= RowCount() - 1)
        return;
    std::swap(m_rows[static_cast<std::size_t>(m_current)], m_rows[static_cast<std::size_t>(m_current + 1)]);
    ++m_current;
}

int LayerImportGrid::AddFileLine(const std::string& filePath)
{
    const std::string line = LayerLineForFile(filePath);
    int row = m_current;
    while (row < RowCount() && !GetLayer(row).empty())
        ++row;
    // Every row from the current one down is filled. With 50 such rows the grid grows to 51 and
    // the line goes into row 50. Empty rows above the current one are not used.
    if (row == RowCount())
    {
        if (!m_rows.back().empty())
            m_rows.emplace_back();
        row = RowCount() - 1;
    }
    SetLayer(row, line);
    return row;
}

std::string LayerLineForFile(const std::string& filePath)
{
    const std::string extension = kernel::AsciiUpperCase(kernel::ExtractFileExt(filePath));
    std::string path = filePath;
    if (DunelLayer(extension))
    {
        // The record file stands for its block: the layer reads the folder.
        path = kernel::ExtractFilePath(filePath);
        // Drops the separator left at the end of the folder, so "/data/Porosty.BLK/" becomes
        // "/data/Porosty.BLK"; a lone "/" is kept.
        while (path.size() > 1 && IsSeparator(path.back()))
            path.pop_back();
    }
    // The extension includes its dot and is already in upper case. The header is read from the
    // original file path.
    const std::string keyword = extension == ".SHP" ? ShapeFileKeyword(filePath) : LayerTypeForExt(extension);
    return keyword + "=" + path;
}

const std::vector<LayerFileFilter>& LayerFileFilters()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<LayerFileFilter> kFilters = {
        {"Dunel objekty", "tn.are;tn.pnt;tn.lin;tn.ttx"},
        {"Rastry", "*.ras;*.rak;*.tif;*.bmp;*.cit"},
        {"Data projektu (*.mev)", "*.MEV"},
        {"Soubory Shape (ArcView)", "*.SHP"},
        {"Microstation DGN", "*.DGN"},
        {"Tabulka *.DBF", "*.DBF"},
        {"Tabulka *.DB", "*.DB"},
        {"ARC ASC", "*.ASC"},
        {"Všechny soubory", "*.*"},
    };
    return kFilters;
}

bool MatchesFilterMasks(std::string_view fileName, std::string_view masks)
{
    while (!masks.empty())
    {
        const std::size_t end = masks.find(';');
        // Without a further ";" `end` is npos, and substr takes all that is left as the last mask.
        // For "*.ras;*.rak" the first mask ends at 5, and six characters are removed to reach the
        // second.
        const std::string_view mask = masks.substr(0, end);
        // Empty masks, as between two separators, are skipped, so an empty list matches no file.
        if (!mask.empty() && platform::MatchesMask(fileName, mask))
            return true;
        if (end == std::string_view::npos)
            break;
        masks.remove_prefix(end + 1);
    }
    return false;
}

} // namespace lumaro
