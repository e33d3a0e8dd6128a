#pragma once

#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

/// One key and its text, as a section lists them.
using IniEntry = std::pair<std::string, std::string>;

/**
 * The text of an ini file: "[Section]" lines, "key=value" lines, comments (";" or "#" first) and blank lines,
 * kept line by line so that a rewrite changes only the lines that were changed.
 *
 * Reading behaves as the Windows ini routines do, which the old files were written for: section and key names
 * are compared without regard to case (ASCII and the Central European letters), names and values are trimmed,
 * one pair of matching quotes around a value is dropped, and of two equal keys the first wins. Lines before the
 * first section form the section with the empty name; `ReadSections` does not list it. A section that occurs
 * twice is read as one (its keys in file order). A line without "=" inside a section is kept but is no key.
 *
 * Writing changes the first line of a key in place (keeping the text before the value as written), appends a new
 * key after the last key of its section and a new section at the end after a blank line. Values that reading
 * would change (blanks at either end, a quoted value) are written in quotes so they read back as given.
 * Texts are UTF-8; the code page is the business of `IniFile`, which reads and writes files.
 */
class IniDocument
{
public:
    /// Reads an ini text; line ends may be CR LF, LF or CR, and a leading byte-order mark is skipped.
    static IniDocument Parse(std::string_view text);

    /// The text with CR LF after every line.
    std::string Serialize() const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    /// The key's text, or nothing when the section has no such key.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    /// Decimal, "$" or "0x" hexadecimal; `defaultValue` when the key is missing or its text is no 32-bit integer.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    /// A nonzero integer, or "true"/"false" in any case; `defaultValue` otherwise.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    /// Section names in file order, each once, as first written.
    std::vector<std::string> ReadSections() const;
    /// Key names of the section in file order, each once, as first written.
    std::vector<std::string> ReadSection(std::string_view section) const;
    /// The section's keys with their texts (as `ReadString` answers them), in file order, each key once.
    std::vector<IniEntry> ReadSectionValues(std::string_view section) const;

    /// Sets the key's text, creating the key and the section as needed. Line breaks in the value become
    /// blanks. Answers false (and changes nothing) for a name that an ini file cannot hold: an empty key, a key
    /// with "=" or a line break, or one that would read as a comment or a section; a section with "]" or a line
    /// break.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    /// Writes "1" or "0".
    bool WriteBool(std::string_view section, std::string_view key, bool value);

    /// Removes every line of the key in the section; answers whether there was one.
    bool DeleteKey(std::string_view section, std::string_view key);
    /// Removes the section: its header, its lines and the comment lines right above the header (comments
    /// right above a header describe that section, so those above the next section stay). Answers whether there
    /// was one.
    bool EraseSection(std::string_view section);
    /// Makes the section hold exactly `entries`, in order, where it stands (at the end when it is new). Entries
    /// whose key cannot be held are skipped and make the answer false; so does an impossible section name.
    bool ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries);

    bool IsEmpty() const { return m_lines.empty(); }
    /// Grows with every change of the text; equal revisions mean an unchanged text.
    std::uint64_t Revision() const { return m_revision; }

private:
    enum class LineKind
    {
        Blank,
        Comment,
        Header,
        Key,
        Other
    };

    struct Line
    {
        LineKind kind = LineKind::Blank;
        std::string text;       // the line as it stands in the file, without its line end
        std::string name;       // section name of a header, key name of a key line (trimmed, as written)
        std::string folded;     // `name` folded for comparisons
        std::size_t prefix = 0; // key line: length of the text before the value ("key = ")
    };

    // A run of lines that belong to one section: the header (none for the lines before the first section), the
    // lines after it, and `contentEnd`, the end of its own lines (blank lines and the comments above the next
    // header do not count).
    struct Block
    {
        std::optional<std::size_t> header;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t contentEnd = 0;
        std::string folded;
    };

    static Line ParseLine(std::string text);
    static Line MakeKeyLine(std::string_view key, std::string_view value);
    static Line MakeHeaderLine(std::string_view section);
    static std::string RawValue(const Line& line);

    std::vector<Block> Blocks() const;
    std::vector<Block> BlocksOf(std::string_view section) const;
    const Line* FindKeyLine(std::string_view section, std::string_view key) const;
    void BuildIndex() const;
    void Changed()
    {
        m_indexed = false;
        ++m_revision;
    }
    void RemoveLines(std::size_t first, std::size_t last);
    void RemoveBlock(const Block& block);
    void InsertLines(std::size_t at, std::vector<Line> lines);
    void AppendSection(std::string_view section, std::vector<Line> keys);

    std::vector<Line> m_lines;
    std::uint64_t m_revision = 0;

    // Look-up index, rebuilt on the first read after a change of lines: folded section, a NUL, folded key.
    mutable bool m_indexed = false;
    mutable std::unordered_map<std::string, std::size_t> m_keyIndex;
    mutable std::unordered_set<std::string> m_sectionIndex;
};

/// A file the ini routines could not read or write; the message names the file.
class IniFileError : public Exception
{
public:
    using Exception::Exception;
};

/**
 * An ini file on disk, read and written the way the old program's ini class did it: every read sees the file as
 * it is now (the text is read again when the file changed since the last look), and by default every change is
 * written at once. `SetWriteThrough(false)` collects changes until `UpdateFile`, for callers that write many keys.
 *
 * The file is read in `codePage` (Windows-1250 for the old files) unless it starts with a UTF-8 byte-order mark;
 * it is written back in the code page it was read in, and in UTF-8 with a byte-order mark when its text holds a
 * character that code page lacks, so nothing is lost. Lines end in CR LF. A missing file reads as empty and is
 * created by the first write. Writes replace the file at once (a temporary file in the same folder, then a
 * rename), so a crash leaves the old file or the new one; a read-only file, or one that exists but could not be
 * read, is never replaced: the write raises `IniFileError` and the change is undone.
 */
class IniFile
{
public:
    explicit IniFile(std::string fileName, CodePage codePage = CodePage::Windows1250);

    const std::string& GetFileName() const { return m_fileName; }
    /// The file exists (as a file, not a folder).
    bool Exists() const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<IniEntry> ReadSectionValues(std::string_view section) const;

    /// The writes answer false for names an ini file cannot hold (see `IniDocument`) and raise `IniFileError`
    /// when the file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);
    bool ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries);

    /// Writes collected changes now; nothing happens when there are none. Raises `IniFileError` on failure (the
    /// changes are then still pending).
    void UpdateFile();
    void SetWriteThrough(bool writeThrough) { m_writeThrough = writeThrough; }
    bool HasPendingChanges() const { return m_dirty; }

    /// The text as read (refreshed from the file when it changed and nothing is pending).
    const IniDocument& Document() const;

private:
    struct Stamp
    {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(const std::string& fileName);
    void Load() const;
    template <typename Change> bool Edit(Change change);
    void Save();

    std::string m_fileName;
    CodePage m_codePage;
    bool m_writeThrough = true;
    bool m_dirty = false;

    mutable IniDocument m_document;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false; // exists but could not be read: never overwrite it
    mutable CodePage m_fileCodePage;
    mutable bool m_fileHasBom = false;
};

} // namespace platform
