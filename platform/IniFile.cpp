/*
 * Parses ini text into classified lines, answers look-ups on them and writes edits back in the
 * file's own encoding. IniDocument is the in-memory half: reads use a lazily built index or the
 * section blocks cut from the lines, and edits raise a revision number. IniFile adds the disk:
 * reads pass through Document, which loads again when the file's stamp differs and nothing is
 * pending. Writes pass through Edit, which compares revisions to learn whether there is anything
 * to save. Block positions and line pointers hold only until lines are inserted or removed, so
 * edits in several places work from the back.
 */
#include "platform/IniFile.h"

#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// An ini file is settings text; anything bigger is not one, and reading it whole would only waste memory.
constexpr std::int64_t kMaxIniFileSize = 16 * 1024 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    return Trim(text, kBlanks);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool IsQuoted(std::string_view text)
{
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

// The Windows ini routines drop one pair of matching quotes around a value.
std::string_view Unquote(std::string_view value)
{
    if (IsQuoted(value))
        return value.substr(1, value.size() - 2);
    return value;
}

// The text to write for a value so that reading it answers the value again.
std::string StoredValue(std::string_view value)
{
    std::string text(value);
    // Line breaks go first, so that one at either end has become a blank by the time the test for
    // quoting looks. The value "a" plus a line feed turns into "a" plus a blank and is therefore
    // stored in quotes.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    // An already quoted value gets a second pair, because reading drops exactly one: "x" with its
    // quotes is stored as ""x"" and comes back as "x", quotes included.
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || IsQuoted(text)))
        return '"' + text + '"';
    return text;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Expects a key already trimmed by the caller, since ParseLine judges the first character after
// trimming too. The emptiness test must stay first, because front() on an empty view is undefined.
bool IsValidKey(std::string_view key)
{
    return !key.empty() && key.find('=') == std::string_view::npos && !HasLineBreak(key) && key.front() != ';' &&
           key.front() != '#' && key.front() != '[';
}

// The empty name passes, as it stands for the lines before the first header. An opening bracket is
// fine inside a name, because ParseLine ends the name at the first closing one.
bool IsValidSection(std::string_view section)
{
    return section.find(']') == std::string_view::npos && !HasLineBreak(section);
}

// Index, blocks and duplicate checks all fold names here; names folded in two different ways would
// no longer find each other.
std::string Fold(std::string_view name)
{
    return FoldFileNameCase(name);
}

std::string IndexKey(std::string_view foldedSection, std::string_view foldedKey)
{
    std::string key(foldedSection);
    // The NUL marks where the section ends, so that section "ab" with key "c" and section "a" with
    // key "bc" do not share an index entry.
    key += '\0';
    key += foldedKey;
    return key;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    const auto [negative, base, digits] = SplitNumberPrefix(TrimBlanks(text));
    text = digits;
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text has to be digits of the base: from_chars stops at the first other character,
    // so "12px" ends early and is refused, as is a number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (base == 16)
    {
        // Hexadecimal texts name the 32 bits, as the old conversion read them ("$FFFFFFFF" is -1).
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        // Negated as unsigned, because the negative of INT32_MIN does not fit a signed 32-bit
        // integer; here 0x80000000 simply maps to itself.
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits)) : bits;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // The magnitude is tested as well as the value, because a huge one wraps in the cast:
    // 18446744073709551615 becomes -1 and would pass the range test alone. 2147483648 is accepted
    // only with a minus sign.
    if (magnitude > 0x80000000u || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

// --- IniDocument ------------------------------------------------------------------------------------------------

IniDocument IniDocument::Parse(std::string_view text)
{
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    IniDocument document;
    std::size_t start = 0;
    // Text that ends in a line end yields no extra empty line: "a" plus a line feed is one line,
    // and Serialize gives that same line back with CR LF.
    while (start < text.size())
    {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
        {
            document.m_lines.push_back(ParseLine(std::string(text.substr(start))));
            break;
        }
        document.m_lines.push_back(ParseLine(std::string(text.substr(start, end - start))));
        start = end + 1;
        // Takes CR LF as one line end. In "a", CR, LF, "b" the CR is at 1, so start moves from 2
        // to 3; without this step a blank line would appear between the two.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return document;
}

std::string IniDocument::Serialize() const
{
    std::string text;
    for (const Line& line : m_lines)
    {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

// Classifies by the first character after trimming, so indented comments and headers count too.
// The text is moved into the line last, because `trimmed` is a view into it.
IniDocument::Line IniDocument::ParseLine(std::string text)
{
    Line line;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
    {
        line.kind = LineKind::Blank;
    }
    else if (trimmed.front() == ';' || trimmed.front() == '#')
    {
        line.kind = LineKind::Comment;
    }
    else if (trimmed.front() == '[')
    {
        const std::size_t close = trimmed.find(']');
        line.kind = LineKind::Header;
        // The name ends at the first "]", and whatever follows stays only in the text: "[ A ] x"
        // has it at 4, so three characters from 1 are taken and trimmed to "A". Without a "]" the
        // rest of the line is the name.
        line.name = TrimBlanks(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    else if (const std::size_t equals = text.find('=');
             equals != std::string::npos && !TrimBlanks(std::string_view(text).substr(0, equals)).empty())
    {
        line.kind = LineKind::Key;
        line.name = TrimBlanks(std::string_view(text).substr(0, equals));
        // For "key = v" the "=" is at 4 and one blank follows, so the prefix is 6. WriteString
        // keeps those characters and replaces what comes after them.
        line.prefix = equals + 1;
        while (line.prefix < text.size() && IsBlank(text[line.prefix]))
            ++line.prefix;
    }
    else
    {
        // This includes a line such as "=value", whose key name would be empty.
        line.kind = LineKind::Other;
    }
    line.folded = Fold(line.name);
    line.text = std::move(text);
    return line;
}

IniDocument::Line IniDocument::MakeKeyLine(std::string_view key, std::string_view value)
{
    Line line;
    line.kind = LineKind::Key;
    line.name = key;
    line.folded = Fold(key);
    line.text = std::string(key) + '=' + StoredValue(value);
    // Counts the key and its "=", matching what ParseLine would find. A value that starts with a
    // blank is stored in quotes, so no blanks ever follow the "=" here.
    line.prefix = key.size() + 1;
    return line;
}

IniDocument::Line IniDocument::MakeHeaderLine(std::string_view section)
{
    Line line;
    line.kind = LineKind::Header;
    line.name = section;
    line.folded = Fold(section);
    line.text = '[' + std::string(section) + ']';
    return line;
}

std::string IniDocument::RawValue(const Line& line)
{
    return std::string(TrimBlanks(std::string_view(line.text).substr(line.prefix)));
}

// Walks the lines once and closes a block at each header and at the end of the text. The positions
// are a snapshot: after an insert or erase, only those before the changed place still hold.
std::vector<IniDocument::Block> IniDocument::Blocks() const
{
    std::vector<Block> blocks;
    std::optional<std::size_t> header;
    std::size_t begin = 0;
    auto close = [&](std::size_t end) {
        // With no line before the first header there is no unnamed block, and an empty document
        // has no blocks at all. AppendSection relies on this.
        if (!header && end == 0)
            return;
        Block block;
        block.header = header;
        block.begin = begin;
        block.end = end;
        block.folded = header ? m_lines[*header].folded : std::string();
        // Take "[A]", "x=1", a blank, ";about B", "[B]" at 0 to 4. Block A has begin 1 and end 4;
        // dropping the comment gives 3 and dropping the blank gives 2, so contentEnd lies right
        // after "x=1". In the last block trailing comments stay part of the content.
        std::size_t content = end;
        if (end < m_lines.size()) // comments right above the next header describe that section
            while (content > begin && m_lines[content - 1].kind == LineKind::Comment)
                --content;
        while (content > begin && m_lines[content - 1].kind == LineKind::Blank)
            --content;
        block.contentEnd = content;
        blocks.push_back(std::move(block));
    };
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind != LineKind::Header)
            continue;
        close(i);
        header = i;
        begin = i + 1;
    }
    close(m_lines.size());
    return blocks;
}

std::vector<IniDocument::Block> IniDocument::BlocksOf(std::string_view section) const
{
    const std::string folded = Fold(TrimBlanks(section));
    std::vector<Block> blocks = Blocks();
    std::erase_if(blocks, [&](const Block& block) { return block.folded != folded; });
    return blocks;
}

// Stores line numbers rather than pointers, so a copied or moved document keeps a valid index.
// Being lazy, it lets a series of edits cost no rebuild until the next look-up.
void IniDocument::BuildIndex() const
{
    if (m_indexed)
        return;
    m_keyIndex.clear();
    m_sectionIndex.clear();
    std::string section;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Header)
        {
            // A repeated header just makes its name current again, which is how the keys of both
            // parts land under one section.
            section = line.folded;
            m_sectionIndex.insert(section);
        }
        else if (line.kind == LineKind::Key)
        {
            // The lines before the first header have no header to register them, so the unnamed
            // section exists as soon as a key stands there.
            if (section.empty())
                m_sectionIndex.insert(section);
            m_keyIndex.emplace(IndexKey(section, line.folded), i); // the first of equal keys wins
        }
    }
    m_indexed = true;
}

// The pointer goes into m_lines and is good only until lines are inserted or removed.
const IniDocument::Line* IniDocument::FindKeyLine(std::string_view section, std::string_view key) const
{
    BuildIndex();
    const auto found = m_keyIndex.find(IndexKey(Fold(TrimBlanks(section)), Fold(TrimBlanks(key))));
    return found == m_keyIndex.end() ? nullptr : &m_lines[found->second];
}

bool IniDocument::SectionExists(std::string_view section) const
{
    BuildIndex();
    return m_sectionIndex.contains(Fold(TrimBlanks(section)));
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKeyLine(section, key) != nullptr;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const
{
    const Line* line = FindKeyLine(section, key);
    if (!line)
        return std::nullopt;
    // The view from Unquote points into the temporary that RawValue returns, which lives until the
    // end of this statement. Keeping the view in a variable first would leave it dangling.
    return std::string(Unquote(RawValue(*line)));
}

// The default stands in for a missing key only: "k=" answers the empty text. ReadInteger differs,
// since it also falls back when the text is no number.
std::string IniDocument::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const std::optional<std::string> value = Find(section, key);
    if (!value)
        return defaultValue;
    return ParseInteger(*value).value_or(defaultValue);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    const std::optional<std::string> value = Find(section, key);
    if (!value)
        return defaultValue;
    // Numbers are tried first, so "2" and "-1" are true and "0" is false. Words other than the two
    // below give the default.
    if (const std::optional<std::int32_t> number = ParseInteger(*value))
        return *number != 0;
    const std::string folded = Fold(*value);
    if (folded == "true")
        return true;
    if (folded == "false")
        return false;
    return defaultValue;
}

std::vector<std::string> IniDocument::ReadSections() const
{
    std::vector<std::string> sections;
    std::unordered_set<std::string> seen;
    // The set only filters repeats; the order comes from walking the lines, which the index could
    // not give.
    for (const Line& line : m_lines)
        if (line.kind == LineKind::Header && seen.insert(line.folded).second)
            sections.push_back(line.name);
    return sections;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    for (const Block& block : BlocksOf(section))
        for (std::size_t i = block.begin; i < block.end; ++i)
            if (m_lines[i].kind == LineKind::Key && seen.insert(m_lines[i].folded).second)
                keys.push_back(m_lines[i].name);
    return keys;
}

std::vector<IniEntry> IniDocument::ReadSectionValues(std::string_view section) const
{
    std::vector<IniEntry> values;
    for (std::string& key : ReadSection(section))
    {
        // Looked up before the key is moved from. For a key that occurs twice this finds the first
        // line, the same one that gave the name.
        std::string value = ReadString(section, key, {});
        values.emplace_back(std::move(key), std::move(value));
    }
    return values;
}

// Removes [first, last) and then tidies the blank lines around the gap. With "x=1", blank, "[B]",
// "y=1", blank, "[C]", removing 2 and 3 leaves two blanks side by side, and the one now at 2 is
// dropped.
void IniDocument::RemoveLines(std::size_t first, std::size_t last)
{
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(last));
    // A removed section leaves its separating blank line behind: never leave two where there was one.
    while (first < m_lines.size() && m_lines[first].kind == LineKind::Blank &&
           (first == 0 || m_lines[first - 1].kind == LineKind::Blank))
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first));
    if (std::all_of(m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, m_lines.size())), m_lines.end(),
                    [](const Line& line) { return line.kind == LineKind::Blank; }))
    {
        // Nothing follows the removed lines: no blank lines are left hanging at the end either.
        m_lines.resize(std::min(first, m_lines.size()));
        while (!m_lines.empty() && m_lines.back().kind == LineKind::Blank)
            m_lines.pop_back();
    }
    Changed();
}

void IniDocument::RemoveBlock(const Block& block)
{
    std::size_t first = block.header.value_or(block.begin);
    // Blocks leaves these comments out of the preceding section's content, so they belong to this
    // one and go with it. Lines after contentEnd stay, as they may describe the next header.
    if (block.header)
        while (first > 0 && m_lines[first - 1].kind == LineKind::Comment)
            --first;
    RemoveLines(first, block.contentEnd);
}

void IniDocument::InsertLines(std::size_t at, std::vector<Line> lines)
{
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    Changed();
}

// Both callers come here only after BlocksOf found no such section. For the unnamed one this means
// that the document is empty or starts with a header.
void IniDocument::AppendSection(std::string_view section, std::vector<Line> keys)
{
    if (TrimBlanks(section).empty())
    {
        // Keys outside any section go to the top, kept apart from a section that follows.
        if (!m_lines.empty() && m_lines.front().kind == LineKind::Header)
            keys.push_back(ParseLine({}));
        InsertLines(0, std::move(keys));
        return;
    }
    std::vector<Line> lines;
    if (!m_lines.empty() && m_lines.back().kind != LineKind::Blank)
        lines.push_back(ParseLine({}));
    lines.push_back(MakeHeaderLine(TrimBlanks(section)));
    for (Line& key : keys)
        lines.push_back(std::move(key));
    InsertLines(m_lines.size(), std::move(lines));
}

bool IniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    key = TrimBlanks(key);
    if (!IsValidKey(key) || !IsValidSection(section))
        return false;
    // Only the first line of the key is rewritten, as that is the one reading answers; later
    // duplicates stay untouched.
    if (const Line* found = FindKeyLine(section, key))
    {
        Line& line = m_lines[static_cast<std::size_t>(found - m_lines.data())];
        std::string text = line.text.substr(0, line.prefix) + StoredValue(value);
        // An identical text leaves the revision alone, and so IniFile::Edit does not touch the
        // file.
        if (text != line.text)
        {
            line.text = std::move(text);
            // Raises the revision without Changed(), because the line keeps its name and position
            // and the index is still right.
            ++m_revision;
        }
        return true;
    }
    const std::vector<Block> blocks = BlocksOf(section);
    if (blocks.empty())
    {
        AppendSection(section, {MakeKeyLine(key, value)});
        return true;
    }
    // After the last key of the section, so that the new key joins its kin rather than the trailing comments.
    const Block& block = blocks.front();
    std::size_t at = block.contentEnd;
    // Lines without "=" count as content here too. A section holding neither kind gets the key at
    // contentEnd, after its own comments.
    for (std::size_t i = block.contentEnd; i > block.begin; --i)
        if (m_lines[i - 1].kind == LineKind::Key || m_lines[i - 1].kind == LineKind::Other)
        {
            at = i;
            break;
        }
    InsertLines(at, {MakeKeyLine(key, value)});
    return true;
}

bool IniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniDocument::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

// Takes every copy of the key, since removing only the first would let a later duplicate show
// through as the new value.
bool IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    const std::string folded = Fold(TrimBlanks(key));
    bool deleted = false;
    const std::vector<Block> blocks = BlocksOf(section);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        for (std::size_t i = block->end; i > block->begin; --i)
            if (m_lines[i - 1].kind == LineKind::Key && m_lines[i - 1].folded == folded)
            {
                m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
                deleted = true;
            }
    // One call after the loop is enough, because nothing consults the index while lines are being
    // erased.
    if (deleted)
        Changed();
    return deleted;
}

bool IniDocument::EraseSection(std::string_view section)
{
    const std::vector<Block> blocks = BlocksOf(section);
    // The blocks were computed once, so the last one must go first; removing an earlier one would
    // shift all those after it.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        RemoveBlock(*block);
    return !blocks.empty();
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries)
{
    if (!IsValidSection(section))
        return false;
    bool complete = true;
    // Writing a key twice keeps one line with the last text, as writing the keys one by one would.
    std::vector<Line> keys;
    std::unordered_map<std::string, std::size_t> positions;
    for (const auto& [name, value] : entries)
    {
        const std::string_view key = TrimBlanks(name);
        if (!IsValidKey(key))
        {
            complete = false;
            continue;
        }
        Line line = MakeKeyLine(key, value);
        // The map gives each folded name its place in `keys`. The entries x=1, y=2, X=3 become
        // "x=3", "y=2": the first spelling and place stay, the last value wins.
        if (const auto [position, added] = positions.emplace(line.folded, keys.size()); !added)
            keys[position->second] = MakeKeyLine(keys[position->second].name, value);
        else
            keys.push_back(std::move(line));
    }
    // An empty list, or one whose keys were all refused, removes the section with its header and
    // comments instead of leaving an empty one.
    if (keys.empty())
    {
        EraseSection(section);
        return complete;
    }
    const std::vector<Block> blocks = BlocksOf(section);
    if (blocks.empty())
    {
        AppendSection(section, std::move(keys));
        return complete;
    }
    // Later copies of the section go; the first keeps its place and its comments, with the new keys where its
    // first key stood.
    for (std::size_t b = blocks.size(); b > 1; --b)
        RemoveBlock(blocks[b - 1]);
    const Block& block = blocks.front();
    std::optional<std::size_t> at;
    for (std::size_t i = block.contentEnd; i > block.begin; --i)
        if (m_lines[i - 1].kind == LineKind::Key || m_lines[i - 1].kind == LineKind::Other)
        {
            // The loop runs downwards, so the last assignment leaves the position of the first
            // removed line. With "[A]", ";c", "x=1", "y=2" it erases 3, then 2, and the new keys
            // go in at 2, below the comment.
            at = i - 1;
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    // contentEnd serves only when no line was erased, and so it has not shifted.
    InsertLines(at.value_or(block.contentEnd), std::move(keys));
    return complete;
}

// --- IniFile ----------------------------------------------------------------------------------------------------

IniFile::IniFile(std::string fileName, CodePage codePage)
    : m_fileName(std::move(fileName)), m_codePage(codePage), m_fileCodePage(codePage)
{
}

// A file that cannot be examined gives the default stamp, so a file that stays missing compares
// equal and is not loaded again on each read.
IniFile::Stamp IniFile::StampOf(const std::string& fileName)
{
    struct stat status
    {
    };
    Stamp stamp;
    if (::stat(fileName.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The inode and
    // change time are compared as well, so a file swapped in with the same size and modification
    // time is still noticed.
    stamp.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return stamp;
}

void IniFile::Load() const
{
    // Everything derived from the file is reset first, so that no early return below leaves text,
    // encoding or flags from the previous load.
    m_document = IniDocument();
    m_loaded = true;
    m_unreadable = false;
    m_fileCodePage = m_codePage;
    m_fileHasBom = false;
    m_stamp = Stamp();

    // Non-blocking, so that a pipe put where the file should be cannot hang the program (it is refused below).
    const int fd = ::open(m_fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // A missing file reads as empty; one that is there but closed to us must not be written over.
        m_unreadable = errno != ENOENT && errno != ENOTDIR;
        // Stamped on failure too, so the open is not repeated on every read. Changing the file's
        // permissions alters its change time, which leads to a new attempt.
        m_stamp = StampOf(m_fileName);
        return;
    }
    struct stat status
    {
    };
    std::string bytes;
    // Asks the open descriptor rather than the name, so the checks apply to the very file being
    // read. A folder can be opened for reading as well, and the regular-file test refuses it.
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxIniFileSize;
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                bytes.resize(done); // the file shrank while we read it: take what is there
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    m_stamp = StampOf(m_fileName);
    if (!ok)
    {
        m_unreadable = true;
        return;
    }
    // The mark outranks the code page given to the constructor. Both facts are remembered for
    // Save, which writes the file back the same way.
    if (std::string_view(bytes).starts_with(kUtf8Bom))
    {
        m_fileHasBom = true;
        m_fileCodePage = CodePage::Utf8;
        m_document = IniDocument::Parse(std::string_view(bytes).substr(kUtf8Bom.size()));
    }
    else
    {
        m_document = IniDocument::Parse(m_codePage == CodePage::Utf8 ? bytes : ToUtf8(bytes, m_codePage));
    }
}

// Pending changes block the reload, as it would discard them. The reference stays valid, but a
// later call may replace the content behind it, so callers should not hold on to pointers into the
// document.
const IniDocument& IniFile::Document() const
{
    if (!m_loaded || (!m_dirty && StampOf(m_fileName) != m_stamp))
        Load();
    return m_document;
}

// Asks the disk and not the loaded text: changes collected for a new file do not make it exist
// until they are written.
bool IniFile::Exists() const
{
    return FileExists(m_fileName);
}

// Refreshes first, so the change applies to the current text, and refuses an unreadable file
// before anything is altered.
template <typename Change> bool IniFile::Edit(Change change)
{
    Document();
    if (m_unreadable)
        throw platform::Named<IniFileError>(KindOfUnopenable(m_fileName, ErrorKind::ReadFailed), m_fileName,
                                            "Unable to write to " + m_fileName);
    IniDocument before = m_document;
    const std::uint64_t revision = m_document.Revision();
    const bool answer = change(m_document);
    // Nothing changed: the name was refused, the text was already the same or there was nothing to
    // delete. The file is not written.
    if (m_document.Revision() == revision)
        return answer;
    const bool wasDirty = m_dirty;
    m_dirty = true;
    if (m_writeThrough)
    {
        try
        {
            Save();
        }
        catch (...)
        {
            // Restores the text and the earlier flag together, so changes that were pending before
            // this call remain pending.
            m_document = std::move(before);
            m_dirty = wasDirty;
            throw;
        }
    }
    return answer;
}

void IniFile::Save()
{
    const std::string text = m_document.Serialize();
    CodePage codePage = m_fileCodePage;
    bool bom = m_fileHasBom;
    if (codePage != CodePage::Utf8 && !CanEncode(text, codePage))
    {
        // The mark has to come with the switch: without it the next Load would decode the UTF-8
        // bytes in the constructor's code page.
        codePage = CodePage::Utf8;
        bom = true;
    }
    std::string bytes;
    // A mark is only ever set together with UTF-8, so the text needs no conversion in this branch.
    if (bom)
        bytes = std::string(kUtf8Bom) + text;
    else
        bytes = codePage == CodePage::Utf8 ? text : FromUtf8(text, codePage);
    if (const std::error_code failed = WriteFileAtomically(m_fileName, bytes))
        throw platform::Named<IniFileError>(KindOfErrno(failed.value(), ErrorKind::WriteFailed), m_fileName,
                                            "Unable to write to " + m_fileName + " (" + failed.message() + ")");
    // Updated only after the write succeeded, so a failure leaves the encoding and the pending
    // flag as they were and the save can be tried again.
    m_fileCodePage = codePage;
    m_fileHasBom = bom;
    m_dirty = false;
    // Takes the stamp of the file just written, so that the next read does not load our own text
    // again.
    m_stamp = StampOf(m_fileName);
}

// Needs no check for an unreadable file: only Edit sets m_dirty, after making that check, and no
// reload happens while it is set.
void IniFile::UpdateFile()
{
    if (m_dirty)
        Save();
}

// This and the reads below each check the file anew, so two calls in a row may see different
// contents. For a consistent set of values, copy Document() and read from the copy.
bool IniFile::SectionExists(std::string_view section) const
{
    return Document().SectionExists(section);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return Document().ValueExists(section, key);
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    return Document().Find(section, key);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return Document().ReadString(section, key, defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    return Document().ReadInteger(section, key, defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return Document().ReadBool(section, key, defaultValue);
}

std::vector<std::string> IniFile::ReadSections() const
{
    return Document().ReadSections();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    return Document().ReadSection(section);
}

std::vector<IniEntry> IniFile::ReadSectionValues(std::string_view section) const
{
    return Document().ReadSectionValues(section);
}

// With write-through on, each call that changes something rewrites the whole file.
bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    return Edit([&](IniDocument& document) { return document.WriteString(section, key, value); });
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    return Edit([&](IniDocument& document) { return document.WriteInteger(section, key, value); });
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return Edit([&](IniDocument& document) { return document.WriteBool(section, key, value); });
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    return Edit([&](IniDocument& document) { return document.DeleteKey(section, key); });
}

bool IniFile::EraseSection(std::string_view section)
{
    return Edit([&](IniDocument& document) { return document.EraseSection(section); });
}

bool IniFile::ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries)
{
    // All entries go through one Edit, so the file is written at most once and a failed write
    // undoes the whole replacement.
    return Edit([&](IniDocument& document) { return document.ReplaceSection(section, entries); });
}

} // namespace platform
