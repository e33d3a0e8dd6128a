/*
 * Two line readers that stay one line ahead of their caller, so the end of the file is reported
 * together with the last line instead of one call later. One splits the whole decoded file into
 * memory and walks it by index; the other keeps the file open and reads from a byte offset. Each
 * `DejRadek` call takes the stored line, loads the next one and then takes the stored line apart
 * with a scanner. In the parameter reader the last value also stays behind for the typed getters.
 */
#include "kernel/ParameterFile.h"

#include "kernel/CzechCollation.h"
#include "kernel/StringHelpers.h"
#include "kernel/TCtiRadekClass.h"
#include "kernel/TextFileLines.h"
#include "kernel/ValueText.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "platform/RegularFile.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::int32_t kValueLength = 250;
constexpr std::size_t kDefinitionLineLength = 255;

} // namespace

// --- TCteniParametru ---

TCteniParametru::TCteniParametru(const std::string& fileName, bool& ok)
{
    ok = false;
    m_error = fileName.empty();
    if (fileName.empty())
        return;
    const std::optional<std::string> bytes = kernel::ReadFileBytes(fileName);
    if (!bytes)
        return;
    m_lines = kernel::SplitTextLines(kernel::DecodeTextFileBytes(*bytes));
    if (m_lines.empty())
        return; // an empty file counts as not opened
    m_open = true;
    ok = true;
    m_lineCounter = 1;
    m_current = m_lines[0];
    m_next = 1;
}

void TCteniParametru::DejRadek(bool& isValue, bool& isSection, bool& eof, std::string& key, std::string& text)
{
    ++m_lineCounter;
    eof = !m_open || m_next >= m_lines.size();
    isValue = false;
    isSection = false;
    key.clear();
    text.clear();

    const std::string line = kernel::BezVnejsichMezer(m_current);
    // Read ahead; past the last line the current line is emptied, so a call after the end gives nothing
    // instead of the last line again.
    if (!eof)
        m_current = m_lines[m_next++];
    else
        m_current.clear();

    // `m_lastValue` is left alone here, so after a blank or comment line the typed getters still
    // answer for the previous value.
    if (line.empty() || line.front() == ';')
        return;
    TCtiRadekClass scanner(line);
    if (line.front() == '[')
    {
        scanner.StepVp();
        std::string name = scanner.DejStringPoZnak(U']');
        // One nested pair of brackets is kept: "[A[1]B]" names the section A[1]B.
        if (name.find('[') != std::string::npos)
        {
            scanner.StepVp();
            // For "[A[1]B]" the first scan stops at the inner "]" with "A[1"; the step passes that
            // bracket, and the second scan adds "B".
            name += "]" + scanner.DejStringPoZnak(U']');
        }
        text = kernel::UpperCase(kernel::BezVnejsichMezer(name));
        isSection = true;
        m_lastValue = text;
        return;
    }
    key = kernel::UpperCase(kernel::BezVnejsichMezer(scanner.DejStringPoZnak(U'=')));
    // Without a "=" the key is handed out, but `isValue` stays false and the last value is
    // unchanged.
    if (scanner.DosloKChybe())
        return;
    scanner.StepVp();
    text = kernel::BezVnejsichMezer(scanner.DejString(kValueLength));
    isValue = true;
    m_lastValue = text;
}

bool TCteniParametru::DejBooleanParametr() const
{
    if (m_lastValue.empty())
        return false;
    switch (m_lastValue.front())
    {
    case '1':
    case 'A':
    case 'a':
    case 'J':
    case 'j':
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    default:
        return false;
    }
}

double TCteniParametru::DejRealParametr()
{
    TCtiRadekClass scanner(m_lastValue);
    const double value = scanner.DejReal();
    // Each numeric getter overwrites the flag, so a good read clears an earlier failure. Ask
    // `BylaChybaParametru` after each getter, not once at the end.
    m_error = scanner.DosloKChybe();
    return value;
}

double TCteniParametru::DejExtendedParametr()
{
    TCtiRadekClass scanner(m_lastValue);
    const double value = scanner.DejExtended();
    m_error = scanner.DosloKChybe();
    return value;
}

std::int32_t TCteniParametru::DejLongIntParametr()
{
    TCtiRadekClass scanner(m_lastValue);
    const std::int32_t value = scanner.DejLongInt();
    m_error = scanner.DosloKChybe();
    return value;
}

// --- TCtiDefInfa ---

TCtiDefInfa::TCtiDefInfa(const std::string& fileName, bool& ok) : m_fileName(fileName)
{
    ok = false;
    // Set in advance, so every early return below reports failure; it is cleared only once the
    // file is open and not empty.
    m_error = true;
    if (fileName.empty())
        return;
    const std::string path = kernel::ResolveStoredPath(fileName);
    if (!platform::IsRegularFile(path))
        return;
    m_file.open(path, std::ios::binary);
    if (!m_file)
        return;
    m_file.seekg(0, std::ios::end);
    m_size = static_cast<std::int64_t>(m_file.tellg());
    // A failed `tellg` gives -1, so this covers an unreadable size as well as an empty file.
    if (m_size <= 0)
    {
        m_file.close(); // an empty file counts as not opened
        m_size = 0;
        return;
    }
    m_open = true;
    m_error = false;
    ok = true;
    NactiRadek();
}

void TCtiDefInfa::NastavPozici(std::int64_t offset)
{
    // Only the offset moves. The line already read ahead is still the next one `DejRadek` gives,
    // so call `NactiRadek` afterwards to load the line at the new place. In the same way `Pozice`
    // lies past the line read ahead, not past the one last given out.
    m_offset = offset < 0 ? 0 : offset;
}

void TCtiDefInfa::NactiRadek()
{
    m_current.clear();
    if (!m_open)
        return;
    const std::int64_t start = m_offset;
    std::string bytes;
    // An earlier read may have run into the end of the file, and `seekg` does nothing while the
    // fail bit is set.
    m_file.clear();
    m_file.seekg(m_offset);
    while (m_offset < m_size)
    {
        const int c = m_file.get();
        if (c == std::char_traits<char>::eof())
        {
            m_offset = m_size; // the file shrank under us
            break;
        }
        ++m_offset;
        if (c == '\r')
        {
            // In "ab\r\ncd" the CR moves the offset to 3 and the LF to 4, so the next read starts
            // at "c" and no empty line appears between them.
            if (m_offset < m_size && m_file.peek() == '\n')
            {
                m_file.get();
                ++m_offset;
            }
            break;
        }
        if (c == '\n')
            break;
        bytes += static_cast<char>(c);
    }
    // The mark leaves the text only; the offset still counts its bytes, so noted positions remain
    // true file positions.
    if (start == 0 && std::string_view(bytes).starts_with(kernel::kUtf8ByteOrderMark))
        bytes.erase(0, kernel::kUtf8ByteOrderMark.size());
    m_current = kernel::IsValidUtf8(bytes) ? bytes : platform::ToUtf8(bytes, platform::CodePage::Windows1250);
}

void TCtiDefInfa::DejRadek(bool& isSection, bool& eof, std::string& text)
{
    // A line end that closes the file starts no further line: for "a\n" the offset is already 2,
    // the size, when "a" is given out.
    eof = !m_open || AtEnd();
    isSection = false;
    text.clear();
    m_sectionKeyword.clear();

    const std::string line = kernel::BezVnejsichMezer(m_current);
    if (!eof)
        NactiRadek();
    else
        m_current.clear(); // past the last line every call gives nothing

    if (line.empty() || line.front() == ';')
        return;
    if (line.front() == '[')
    {
        TCtiRadekClass scanner(line);
        scanner.StepVp();
        scanner.PreskocMezery();
        // "[layer Roads]" gives the keyword LAYER here and the text "Roads" below.
        m_sectionKeyword = kernel::UpperCase(scanner.DejStringPoMnozinu(kernel::ScanCharSet(" ]")));
        text = kernel::BezVnejsichMezer(scanner.DejStringPoZnak(U']'));
        isSection = true;
        return;
    }
    text = kernel::BezVnejsichMezer(kernel::Utf8Prefix(line, kDefinitionLineLength));
}
