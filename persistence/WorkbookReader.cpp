// Reading an .xlsx file: the zip container through minizip, its XML parts through XmlParser.
#include "kernel/ErrorSentence.h"
#include "persistence/Workbook.h"

#include "persistence/XmlParser.h"

#include <unzip.h>

#include <charconv>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace persistence {

namespace {

// --- The container ---

/** The zip container, each part read whole within the limits. */
class Container
{
public:
    // The handle is owned before the checks run, so a throw from this constructor still closes it.
    // The limits are kept by reference and must outlive the container. A missing file also ends in
    // the first message, since the open fails for it too.
    Container(const std::string& path, const WorkbookLimits& limits) : m_zip(unzOpen64(path.c_str())), m_limits(limits)
    {
        if (!m_zip)
            throw WorkbookError("not a zip container: " + path);
        unz_global_info64 info{};
        if (unzGetGlobalInfo64(m_zip.get(), &info) != UNZ_OK)
            throw WorkbookError("the zip directory cannot be read: " + path);
        if (info.number_entry > m_limits.maxEntries)
            throw WorkbookError("too many parts in the container: " + path);
    }

    /// The part's bytes; nothing when the container has no such part.
    std::optional<std::string> Read(const std::string& name)
    {
        // Locating compares the name with regard to case and makes the part the current one, on
        // which the calls below work. The empty name is what a target that resolves to nothing
        // leaves behind.
        if (name.empty() || unzLocateFile(m_zip.get(), name.c_str(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw WorkbookError("the part cannot be read: " + name);
        // The claimed size is checked first and the bytes counted as they come, since the claim may lie.
        if (info.uncompressed_size > m_limits.maxEntrySize)
            throw WorkbookError("the part is too large: " + name);
        if (unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
            throw WorkbookError("the part cannot be opened: " + name);
        std::string bytes;
        char block[64 * 1024];
        int count = 0;
        // The loop ends with 0 at the end of the part and with a negative count on an error, which
        // is told apart after closing.
        while ((count = unzReadCurrentFile(m_zip.get(), block, sizeof block)) > 0)
        {
            bytes.append(block, static_cast<std::size_t>(count));
            // The total runs on over the parts read through this container, so many parts of
            // allowed size still meet a common limit. At most one block is unpacked beyond a limit
            // before the read is given up.
            m_total += static_cast<std::uint64_t>(count);
            if (bytes.size() > m_limits.maxEntrySize || m_total > m_limits.maxTotalSize)
            {
                unzCloseCurrentFile(m_zip.get());
                throw WorkbookError("the part is too large: " + name);
            }
        }
        // Closing a part that was read to its end also compares the checksum, so damage that
        // unpacks without an error shows up only in this result.
        const int closed = unzCloseCurrentFile(m_zip.get());
        if (count < 0 || closed != UNZ_OK)
            throw WorkbookError("the part is damaged: " + name);
        return bytes;
    }

private:
    struct Closer
    {
        void operator()(void* zip) const { unzClose(zip); }
    };
    std::unique_ptr<void, Closer> m_zip;
    const WorkbookLimits& m_limits;
    std::uint64_t m_total = 0;
};

// --- Parts ---

using Attributes = std::vector<std::pair<std::string, std::string>>;

/// The name without its namespace prefix ("r:id" gives "id").
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first match wins. The pointer leads into the attribute list, which the next start tag
// clears, so a handler must copy what it wants to keep.
const std::string* Find(const Attributes& attributes, std::string_view name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return &value;
    return nullptr;
}

// Takes a null pointer, so the result of Find can be passed on unchecked. The whole text has to be
// the number: "12a", " 12" and a value too large for the type all give nothing.
std::optional<long long> WholeNumber(const std::string* text)
{
    long long value = 0;
    if (!text || text->empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// from_chars ignores the locale, so the decimal separator is the point the file uses whatever the
// system's settings are. As with WholeNumber, text left over gives nothing.
std::optional<double> RealNumber(std::string_view text)
{
    double value = 0.0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// "1", "true" or "on" of a Boolean attribute; a missing value means true (`<b/>`).
bool Flag(const std::string* value)
{
    return !value || *value == "1" || *value == "true" || *value == "on";
}

/** The events of one part as elements with their attributes (local names) and the text inside them. */
class PartHandler : public XmlHandler
{
public:
    void StartElement(const std::string& name) override
    {
        // The attributes arrive as events of their own after the name, so both are only collected
        // here; the derived handler hears of the element in StartTagEnd, when the list is
        // complete.
        m_name = LocalName(name);
        m_attributes.clear();
    }
    void Attribute(const std::string& name, const std::string& value) override
    {
        m_attributes.emplace_back(LocalName(name), value);
    }
    void StartTagEnd(bool) override
    {
        // Pushed before Open is called, so inside Open the last entry is the element itself and
        // Above() its parent. In Characters the same holds for the element that contains the text.
        m_open.push_back(m_name);
        Open(m_name, m_attributes);
    }
    void EndElement() override
    {
        // The name is taken off the stack before Close is called, so Above() would count from the
        // parent there; the handlers below use it in Open and Characters only. back() needs an
        // earlier StartTagEnd for this EndElement.
        const std::string name = std::move(m_open.back());
        m_open.pop_back();
        Close(name);
    }
    void Text(const std::string& text) override { Characters(text); }

protected:
    virtual void Open(const std::string& name, const Attributes& attributes) = 0;
    virtual void Close(const std::string&) {}
    virtual void Characters(const std::string&) {}
    /// The name of the element `up` levels above the one just opened (0: its parent); empty above the root.
    std::string_view Above(std::size_t up = 0) const
    {
        // With sst, si, r and t open, Above() is "r" and Above(1) is "si"; Above(3) finds too few
        // entries and gives the empty name.
        return m_open.size() >= up + 2 ? std::string_view(m_open[m_open.size() - up - 2]) : std::string_view();
    }

private:
    std::string m_name;
    Attributes m_attributes;
    std::vector<std::string> m_open;
};

void Parse(const std::string& bytes, const std::string& part, PartHandler& handler)
{
    std::istringstream in(bytes);
    XmlSource source(in);
    XmlReadOptions options;
    options.sourceName = part;
    options.sourceSize = bytes.size();
    // Only syntax errors are translated, with the part's name in front; a WorkbookError a handler
    // throws over a limit passes through unchanged.
    try
    {
        XmlParser(source, handler, options).Parse();
    }
    catch (const XmlSyntaxError& error)
    {
        throw WorkbookError(part + ": " + kernel::SayError(error));
    }
}

struct Relationship
{
    std::string type;
    std::string target; ///< the part's name inside the container
};

/// Where a relationship target points, from the folder of the part that names it; external targets give nothing.
std::string ResolveTarget(const std::string& folder, const std::string& target)
{
    // A leading slash counts from the container's root, other targets from the folder:
    // "worksheets/sheet1.xml" in "xl/" gives "xl/worksheets/sheet1.xml", and "../docProps/app.xml"
    // gives "docProps/app.xml".
    std::string path = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size())
    {
        // Without a further slash the piece reaches to the end of the path, and `start` then
        // passes the size and ends the loop.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string piece = path.substr(start, slash - start);
        if (piece == "..")
        {
            // A ".." above the root is dropped, so the result does not leave the container.
            if (!pieces.empty())
                pieces.pop_back();
        }
        else if (!piece.empty() && piece != ".")
            pieces.push_back(piece);
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string& piece : pieces)
        resolved += (resolved.empty() ? "" : "/") + piece;
    return resolved;
}

std::string FolderOf(const std::string& part)
{
    // The slash stays on the folder, so names can be appended directly; a part at the root has the
    // empty folder.
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

class RelationshipsHandler : public PartHandler
{
public:
    RelationshipsHandler(std::string folder, const WorkbookLimits& limits)
        : m_folder(std::move(folder)), m_limits(limits)
    {
    }
    std::unordered_map<std::string, Relationship> relationships;

protected:
    void Open(const std::string& name, const Attributes& attributes) override
    {
        if (name != "Relationship")
            return;
        const std::string* id = Find(attributes, "Id");
        const std::string* target = Find(attributes, "Target");
        const std::string* mode = Find(attributes, "TargetMode");
        // External targets are no parts of the container and are left out, as are entries without
        // an id or a target.
        if (!id || !target || (mode && *mode == "External"))
            return;
        if (relationships.size() >= m_limits.maxEntries)
            throw WorkbookError("too many relationships");
        const std::string* type = Find(attributes, "Type");
        // A repeated id replaces the earlier entry. A missing type is stored empty, so a search by
        // kind passes over it, though the id can still be found.
        relationships[*id] = {type ? *type : std::string(), ResolveTarget(m_folder, *target)};
    }

private:
    std::string m_folder;
    const WorkbookLimits& m_limits;
};

/// The relationships of a part ("xl/workbook.xml" has "xl/_rels/workbook.xml.rels"); none without that part.
std::unordered_map<std::string, Relationship> ReadRelationships(Container& container, const std::string& part,
                                                                const WorkbookLimits& limits)
{
    const std::string folder = FolderOf(part);
    // The empty part name stands for the package itself: folder and rest are empty and the name
    // becomes "_rels/.rels".
    const std::string name = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    RelationshipsHandler handler(folder, limits);
    if (const std::optional<std::string> bytes = container.Read(name))
        Parse(*bytes, name, handler);
    return std::move(handler.relationships);
}

// Only the end is compared, because the transitional and strict forms of the standard begin their
// type names differently. The slash in the callers' kinds makes the last segment match as a whole.
bool TypeEndsWith(const Relationship& relationship, std::string_view kind)
{
    return relationship.type.size() >= kind.size() &&
           relationship.type.compare(relationship.type.size() - kind.size(), kind.size(), kind) == 0;
}

struct SheetEntry
{
    // The name and the relationship id as the file gives them; ReadWorkbook resolves the id to a
    // part.
    std::string name;
    std::string relationship;
};

class WorkbookHandler : public PartHandler
{
public:
    explicit WorkbookHandler(const WorkbookLimits& limits) : m_limits(limits) {}
    std::vector<SheetEntry> sheets;
    // Counts the entries of `sheets`, including those ReadWorkbook later skips, so it is no index
    // into the finished workbook.
    std::size_t activeTab = 0;

protected:
    void Open(const std::string& name, const Attributes& attributes) override
    {
        if (name == "sheet")
        {
            if (sheets.size() >= m_limits.maxSheets)
                throw WorkbookError("too many sheets");
            const std::string* sheetName = Find(attributes, "name");
            const std::string* id = Find(attributes, "id");
            // An entry lacking a name or an id is kept all the same, since dropping it would shift
            // the positions activeTab refers to.
            sheets.push_back({sheetName ? *sheetName : std::string(), id ? *id : std::string()});
        }
        else if (name == "workbookView" && !m_viewSeen)
        {
            // Only the first view decides. A missing, unreadable or negative tab number means the
            // first sheet.
            m_viewSeen = true;
            const std::optional<long long> tab = WholeNumber(Find(attributes, "activeTab"));
            activeTab = tab && *tab > 0 ? static_cast<std::size_t>(*tab) : 0;
        }
    }

private:
    const WorkbookLimits& m_limits;
    bool m_viewSeen = false;
};

class SharedStringsHandler : public PartHandler
{
public:
    explicit SharedStringsHandler(const WorkbookLimits& limits) : m_limits(limits) {}
    // Cells refer to these by index, so every closed `si` adds one entry, even an empty one, and
    // `runs` gets its entry in the same step.
    std::vector<std::string> strings;
    /// The pieces of each string written in fonts of their own; empty for a string of one font.
    std::vector<std::vector<TextRun>> runs;

protected:
    void Open(const std::string& name, const Attributes& attributes) override
    {
        if (name == "si")
        {
            // A new string starts with both buffers empty. Bold marks and text then go to the last
            // piece opened, so a piece's `r` has to come before its properties and its text.
            m_current.clear();
            m_runs.clear();
        }
        else if (name == "rPh")
            ++m_phonetic; // reading aids for East Asian texts, not part of the value
        else if (name == "r" && m_phonetic == 0)
            m_runs.emplace_back();
        else if (name == "b" && Above() == "rPr" && !m_runs.empty())
            m_runs.back().bold = Flag(Find(attributes, "val"));
        else if (name == "t")
            m_inText = m_phonetic == 0;
    }
    void Close(const std::string& name) override
    {
        if (name == "t")
            m_inText = false;
        else if (name == "rPh")
            --m_phonetic;
        else if (name == "si")
        {
            if (strings.size() >= m_limits.maxSharedStrings)
                throw WorkbookError("too many shared strings");
            strings.push_back(std::move(m_current));
            // A single piece is no mixture of fonts, so it is dropped and only the plain text
            // stays; two or more are kept in order.
            runs.push_back(m_runs.size() > 1 ? std::move(m_runs) : std::vector<TextRun>{});
            m_current.clear();
            m_runs.clear();
        }
    }
    void Characters(const std::string& text) override
    {
        if (!m_inText)
            return;
        // The text of one element may come in several calls, hence the appending. The full string
        // collects all of it, while a piece takes only text whose `t` lies directly in an `r`.
        m_current += text;
        if (!m_runs.empty() && Above() == "r")
            m_runs.back().text += text;
    }

private:
    const WorkbookLimits& m_limits;
    std::string m_current;
    std::vector<TextRun> m_runs;
    bool m_inText = false;
    // The depth of open phonetic elements; while it is above 0, neither pieces nor texts are
    // taken.
    int m_phonetic = 0;
};

std::string BuiltInNumberFormat(long long id)
{
    static const std::unordered_map<long long, std::string> kBuiltIn = {
        {0, "General"},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13, "# ?\?/?\?"},
        {14, "mm-dd-yy"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "m/d/yy h:mm"},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mmss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
    };
    // An id that is neither here nor defined in the file falls back to "General", so an unknown
    // format does not stop the reading.
    const auto found = kBuiltIn.find(id);
    return found == kBuiltIn.end() ? "General" : found->second;
}

class StylesHandler : public PartHandler
{
public:
    explicit StylesHandler(const WorkbookLimits& limits) : m_limits(limits) {}
    // Filled only when the style sheet closes; cells pick their entry by the index in their `s`
    // attribute.
    std::vector<CellFormat> formats; ///< by cell style index

protected:
    void Open(const std::string& name, const Attributes& attributes) override
    {
        // The parent is checked throughout because the same element names occur elsewhere in the
        // part, as in the differential formats; counting those fonts or `xf` entries would shift
        // the indexes cells and styles use.
        if (name == "numFmt" && Above() == "numFmts")
        {
            const std::optional<long long> id = WholeNumber(Find(attributes, "numFmtId"));
            const std::string* code = Find(attributes, "formatCode");
            if (id && code)
            {
                Count(m_numberFormats.size());
                m_numberFormats[*id] = *code;
            }
        }
        else if (name == "font" && Above() == "fonts")
        {
            // A font is added when it opens, with the defaults, so an empty one still takes its
            // index; its parts fill it in afterwards.
            Count(m_fonts.size());
            m_fonts.emplace_back();
        }
        else if (Above() == "font" && Above(1) == "fonts" && !m_fonts.empty())
            ReadFontPart(name, attributes, m_fonts.back());
        else if (name == "xf" && Above() == "cellXfs")
        {
            Count(m_styles.size());
            const std::optional<long long> numberFormat = WholeNumber(Find(attributes, "numFmtId"));
            const std::optional<long long> font = WholeNumber(Find(attributes, "fontId"));
            // A style without ids refers to number format 0 and the first font. The ids are stored
            // as read and checked in Resolve.
            m_styles.push_back({numberFormat.value_or(0), font.value_or(0), false, 0});
        }
        else if (name == "alignment" && Above() == "xf" && Above(1) == "cellXfs" && !m_styles.empty())
        {
            const std::string* horizontal = Find(attributes, "horizontal");
            m_styles.back().centred = horizontal && *horizontal == "center";
            // 45 stays 45, 135 gives 90 - 135 = -45 and 180 gives -90. Stacked letters and
            // unreadable values leave the rotation at 0.
            const std::optional<long long> rotation = WholeNumber(Find(attributes, "textRotation"));
            // 0 .. 90 turn the text up, 91 .. 180 down by the value less 90; 255 stacks the letters.
            if (rotation && *rotation >= 0 && *rotation <= 90)
                m_styles.back().rotation = static_cast<int>(*rotation);
            else if (rotation && *rotation > 90 && *rotation <= 180)
                m_styles.back().rotation = static_cast<int>(90 - *rotation);
        }
    }
    void Close(const std::string& name) override
    {
        // Styles are joined with their fonts and number formats only here, when the lists are
        // complete, so the order of the sections does not matter.
        if (name == "styleSheet")
            Resolve();
    }

private:
    struct Font
    {
        bool bold = false;
        bool underline = false;
        // Taken from CellFormat, so a font without a size matches a cell that was never formatted.
        double size = CellFormat().fontSize;
        std::int32_t colour = -1;
    };
    struct Style
    {
        long long numberFormat;
        long long font;
        bool centred;
        int rotation;
    };

    static void ReadFontPart(const std::string& name, const Attributes& attributes, Font& font)
    {
        // The value may be missing: `b` and `u` alone switch their property on, "none" switches
        // underlining off, and other kinds of underline count as plain underlining.
        const std::string* value = Find(attributes, "val");
        if (name == "b")
            font.bold = Flag(value);
        else if (name == "u")
            font.underline = !value || *value != "none";
        else if (name == "color")
        {
            // "FFRRGGBB": the alpha byte first.
            const std::string* rgb = Find(attributes, "rgb");
            if (rgb && rgb->size() == 8)
            {
                // "FFFF0000" is read from its third character and gives 0xFF0000. `end` must reach
                // the end of the text, so a foreign character leaves the automatic colour, as do
                // colours given by theme or index.
                char* end = nullptr;
                const unsigned long colour = std::strtoul(rgb->c_str() + 2, &end, 16);
                if (end == rgb->c_str() + 8)
                    font.colour = static_cast<std::int32_t>(colour);
            }
        }
        else if (name == "sz" && value)
        {
            const std::optional<double> size = RealNumber(*value);
            // A size outside this range is ignored and the default stays, which keeps absurd
            // values out of the width estimate.
            if (size && *size > 0 && *size < 1000)
                font.size = *size;
        }
    }

    void Count(std::size_t sofar) const
    {
        // Called with the size before an entry is added, so a list holds at most maxStyles
        // entries; the three lists are counted separately.
        if (sofar >= m_limits.maxStyles)
            throw WorkbookError("too many styles");
    }

    void Resolve()
    {
        formats.clear();
        for (const Style& style : m_styles)
        {
            CellFormat format;
            // A code defined in the file goes before the built-in one of the same id.
            const auto custom = m_numberFormats.find(style.numberFormat);
            format.numberFormat =
                custom != m_numberFormats.end() ? custom->second : BuiltInNumberFormat(style.numberFormat);
            // A font index outside the list leaves the default font instead of failing the whole
            // file.
            if (style.font >= 0 && static_cast<std::size_t>(style.font) < m_fonts.size())
            {
                const Font& font = m_fonts[static_cast<std::size_t>(style.font)];
                format.bold = font.bold;
                format.underline = font.underline;
                format.fontSize = font.size;
                format.fontColour = font.colour;
            }
            format.centred = style.centred;
            format.rotation = style.rotation;
            formats.push_back(std::move(format));
        }
    }

    const WorkbookLimits& m_limits;
    std::unordered_map<long long, std::string> m_numberFormats;
    std::vector<Font> m_fonts;
    std::vector<Style> m_styles;
};

class SheetHandler : public PartHandler
{
public:
    // Only references are kept: the strings, the formats, the sheet and the count must outlive the
    // handler, and strings and formats must be complete before the sheet is parsed.
    SheetHandler(Sheet& sheet, const SharedStringsHandler& strings, const std::vector<CellFormat>& formats,
                 std::size_t& cellCount, const WorkbookLimits& limits)
        : m_sheet(sheet), m_strings(strings.strings), m_runs(strings.runs), m_formats(formats), m_cellCount(cellCount),
          m_limits(limits)
    {
    }

protected:
    void Open(const std::string& name, const Attributes& attributes) override
    {
        if (name == "row")
        {
            const std::string* number = Find(attributes, "r");
            const std::optional<long long> row = WholeNumber(number);
            // A number that is present must be a valid row; only a missing one is allowed, and
            // then the row follows the one before. m_row starts at -1, so the first such row
            // becomes 0.
            if (number && (!row || *row < 1 || *row > kMaxRows))
                throw WorkbookError("a row outside the sheet: " + *number);
            m_row = row ? *row - 1 : m_row + 1;
            m_column = 0;
        }
        else if (name == "c")
            OpenCell(attributes);
        else if (name == "v" && m_inCell)
            m_target = &m_value;
        else if (name == "f" && m_inCell)
            m_target = &m_formula;
        else if (name == "t" && m_inCell && (Above() == "is" || (Above() == "r" && Above(1) == "is")))
            m_target = &m_value;
        else if (name == "col" && Above() == "cols")
            ReadColumns(attributes);
    }
    void Close(const std::string& name) override
    {
        // Text is collected only between the start and end of these elements, so blanks between
        // elements do not get into a value.
        if (name == "v" || name == "t" || name == "f")
            m_target = nullptr;
        else if (name == "c" && m_inCell)
            CloseCell();
    }
    void Characters(const std::string& text) override
    {
        // The pieces of an inline string each have a `t` of their own and are appended to the same
        // value, so the cell gets their joined text without their fonts.
        if (m_target)
            *m_target += text;
    }

private:
    void OpenCell(const Attributes& attributes)
    {
        if (const std::string* reference = Find(attributes, "r"))
        {
            const std::optional<CellPosition> position = ParseCellReference(*reference);
            if (!position)
                throw WorkbookError("a cell outside the sheet: " + *reference);
            // The reference is taken as it stands, even if its row is not that of the enclosing
            // row element; the counters below then follow the cell.
            m_position = *position;
        }
        else
            m_position = {static_cast<std::int32_t>(m_row), static_cast<std::int32_t>(m_column)};
        // ParseCellReference has checked a given reference, so this concerns counted positions: a
        // cell before the first row has row -1, and cells without references can run past the last
        // row or column.
        if (m_position.row < 0 || m_position.row >= kMaxRows || m_position.column < 0 ||
            m_position.column >= kMaxColumns)
            throw WorkbookError("a cell outside the sheet");
        m_row = m_position.row;
        // The column for the next cell, should it carry no reference: after "B3" it is 2, which is
        // C.
        m_column = m_position.column + 1;
        const std::string* type = Find(attributes, "t");
        // A cell without a type is a number, the file format's default.
        m_type = type ? *type : "n";
        const std::optional<long long> style = WholeNumber(Find(attributes, "s"));
        m_style = style.value_or(0);
        // The buffers still hold the previous cell's text, or have been moved from, and must be
        // empty before this one's text is appended.
        m_value.clear();
        m_formula.clear();
        m_inCell = true;
    }

    void CloseCell()
    {
        m_inCell = false;
        m_target = nullptr;
        // The count belongs to ReadWorkbook and runs on over its sheets. It includes cells that
        // are not stored below.
        if (++m_cellCount > m_limits.maxCells)
            throw WorkbookError("too many cells");
        Cell cell;
        // Style 0 and an index beyond the list leave the default formatting.
        if (m_style > 0 && static_cast<std::size_t>(m_style) < m_formats.size())
            cell.format = m_formats[static_cast<std::size_t>(m_style)];
        if (m_type == "s")
        {
            // The value is an index here: "3" means the fourth shared string. Text and pieces are
            // copied, since several cells may name the same string.
            const std::optional<long long> index = WholeNumber(&m_value);
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= m_strings.size())
                throw WorkbookError("a shared string that does not exist: " + m_value);
            cell.kind = Cell::Kind::Text;
            cell.text = m_strings[static_cast<std::size_t>(*index)];
            cell.runs = m_runs[static_cast<std::size_t>(*index)];
        }
        else if (m_type == "b")
        {
            // An empty value leaves the cell Empty, so a cell that has only formatting is not
            // taken for FALSE.
            cell.kind = m_value.empty() ? Cell::Kind::Empty : Cell::Kind::Boolean;
            cell.number = m_value == "1" || m_value == "true" ? 1.0 : 0.0;
        }
        else if (m_type == "str" || m_type == "inlineStr" || m_type == "e" || m_type == "d")
        {
            // Formula results, inline texts, errors and ISO dates are kept as the text the file
            // holds; an error stays readable as "#DIV/0!".
            cell.kind = m_value.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
            cell.text = std::move(m_value);
        }
        else if (!m_value.empty())
        {
            // Reached for type "n" and for types not named above. An empty value skips this and
            // the cell stays Empty; text that is no number fails the file.
            const std::optional<double> number = RealNumber(m_value);
            if (!number)
                throw WorkbookError("a number cell that holds no number: " + m_value);
            cell.kind = Cell::Kind::Number;
            cell.number = *number;
        }
        // The file keeps a formula without its "=".
        if (!m_formula.empty())
            cell.formula = "=" + m_formula;
        // A cell without value, formula or formatting is left out, as Sheet::At answers with an
        // equal default cell for it. A second cell at the same place replaces the first.
        if (cell.kind != Cell::Kind::Empty || !cell.formula.empty() || cell.format != CellFormat())
            m_sheet.cells[m_position] = std::move(cell);
    }

    void ReadColumns(const Attributes& attributes)
    {
        const std::optional<long long> first = WholeNumber(Find(attributes, "min"));
        const std::optional<long long> last = WholeNumber(Find(attributes, "max"));
        const std::string* widthText = Find(attributes, "width");
        const std::optional<double> width = widthText ? RealNumber(*widthText) : std::nullopt;
        // A faulty column entry is skipped and costs only its widths. The upper bound also keeps
        // the loop below within the sheet's columns.
        if (!first || !last || !width || *first < 1 || *last < *first || *last > kMaxColumns || *width < 0)
            return;
        // The file counts columns from 1 and gives a range: min 2 and max 4 set the columns 1 to
        // 3.
        for (long long column = *first; column <= *last; ++column)
            m_sheet.columnWidths[static_cast<std::int32_t>(column - 1)] = *width;
    }

    Sheet& m_sheet;
    const std::vector<std::string>& m_strings;
    const std::vector<std::vector<TextRun>>& m_runs;
    const std::vector<CellFormat>& m_formats;
    std::size_t& m_cellCount;
    const WorkbookLimits& m_limits;
    // The row of the last row or cell element, counted from 0; -1 before the first.
    long long m_row = -1;
    // The column a cell without a reference would take.
    long long m_column = 0;
    CellPosition m_position;
    std::string m_type;
    long long m_style = 0;
    std::string m_value;
    std::string m_formula;
    // Where arriving text goes: m_value, m_formula or, when null, nowhere. It points into this
    // object, so a copied handler would write into the original.
    std::string* m_target = nullptr;
    bool m_inCell = false;
};

const Relationship* FindByType(const std::unordered_map<std::string, Relationship>& relationships,
                               std::string_view kind)
{
    // The map has no fixed order, so among several relationships of one kind any may be returned.
    // The pointer is valid as long as the map is.
    for (const auto& [id, relationship] : relationships)
        if (TypeEndsWith(relationship, kind))
            return &relationship;
    return nullptr;
}

} // namespace

// Follows the container's relationships from the package to the workbook part and from there to
// strings, styles and sheets. Strings and styles are read before the sheets because the cells
// refer to both by index. The result is built locally, so a throw leaves the caller with nothing
// half read.
Workbook ReadWorkbook(const std::string& path, const WorkbookLimits& limits)
{
    Container container(path, limits);

    // The usual place, used when the package names no office document.
    std::string workbookPart = "xl/workbook.xml";
    const auto packageRelationships = ReadRelationships(container, "", limits);
    if (const Relationship* office = FindByType(packageRelationships, "/officeDocument"))
        workbookPart = office->target;
    const std::optional<std::string> workbookBytes = container.Read(workbookPart);
    if (!workbookBytes)
        throw WorkbookError("the container holds no workbook: " + path);
    WorkbookHandler workbookHandler(limits);
    Parse(*workbookBytes, workbookPart, workbookHandler);
    // The targets are resolved from the workbook part's own folder, so a workbook outside "xl/" is
    // followed as well.
    const auto relationships = ReadRelationships(container, workbookPart, limits);

    // A missing part leaves the list empty: that does no harm until a cell asks for a shared
    // string, which then fails as one that does not exist.
    SharedStringsHandler strings(limits);
    if (const Relationship* part = FindByType(relationships, "/sharedStrings"))
        if (const std::optional<std::string> bytes = container.Read(part->target))
            Parse(*bytes, part->target, strings);
    // Without a styles part the list of formats stays empty and the cells keep the default
    // formatting.
    StylesHandler styles(limits);
    if (const Relationship* part = FindByType(relationships, "/styles"))
        if (const std::optional<std::string> bytes = container.Read(part->target))
            Parse(*bytes, part->target, styles);

    Workbook workbook;
    // Shared by the handlers of the sheets, so maxCells holds for the workbook as a whole.
    std::size_t cellCount = 0;
    for (std::size_t i = 0; i < workbookHandler.sheets.size(); ++i)
    {
        const SheetEntry& entry = workbookHandler.sheets[i];
        const auto found = relationships.find(entry.relationship);
        // Chart sheets and dialog sheets hold no cells; the active tab may name one, then the first sheet is active.
        if (found == relationships.end() || !TypeEndsWith(found->second, "/worksheet"))
            continue;
        const std::optional<std::string> bytes = container.Read(found->second.target);
        // Unlike strings and styles, a worksheet the workbook names must be there; leaving it out
        // would silently lose data.
        if (!bytes)
            throw WorkbookError("a sheet part is missing: " + found->second.target);
        Sheet sheet;
        sheet.name = entry.name;
        SheetHandler handler(sheet, strings, styles.formats, cellCount, limits);
        Parse(*bytes, found->second.target, handler);
        // `i` counts the file's entries, the size only the sheets kept so far. With a chart sheet,
        // A and B and active tab 2, B is met when one sheet is stored, so activeSheet becomes 1.
        if (i == workbookHandler.activeTab)
            workbook.activeSheet = workbook.sheets.size();
        workbook.sheets.push_back(std::move(sheet));
    }
    // Also reached when the workbook lists only chart or dialog sheets. A returned workbook
    // therefore has at least one sheet, and activeSheet is a valid index.
    if (workbook.sheets.empty())
        throw WorkbookError("the workbook has no sheet: " + path);
    return workbook;
}

} // namespace persistence
