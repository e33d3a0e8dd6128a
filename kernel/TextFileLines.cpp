/*
 * Reads and writes whole text files as UTF-8 lines. A read goes from path resolution through the
 * raw bytes to decoding, and only then to line splitting. A write joins the lines, resolves the
 * path in the same way, encodes the text and replaces the file in one step. The functions share no
 * state. A failed read comes back as an empty optional, a failed write is thrown.
 */
#include "kernel/TextFileLines.h"

#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

#include <fstream>
#include <iterator>

namespace kernel {

bool IsValidUtf8(std::string_view bytes)
{
    return platform::IsValidUtf8(bytes);
}

std::string DecodeTextFileBytes(std::string_view bytes)
{
    // Tested first: the mark is itself valid UTF-8, so the next test would accept these bytes and
    // leave the mark at the front of the first line.
    if (bytes.starts_with(kUtf8ByteOrderMark))
        return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return platform::ToUtf8(bytes, platform::CodePage::Windows1250);
}

std::string EncodeTextFileBytes(std::string_view text)
{
    // The choice is made for the whole text, so one character outside Windows-1250 turns the
    // entire file into UTF-8.
    if (platform::CanEncode(text, platform::CodePage::Windows1250))
        return platform::FromUtf8(text, platform::CodePage::Windows1250);
    return std::string(kUtf8ByteOrderMark) + std::string(text);
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
        {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR directly followed by LF is one line end: "a\r\nb" goes on at 3 and gives two lines,
        // while "a\n\rb" gives "a", "" and "b". The length test keeps a CR in the last place from
        // looking past the end.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string ResolveStoredPath(std::string_view storedPath)
{
    std::string path = platform::ToLinuxPath(storedPath);
    // Without a match the translated path goes back as it is, so a new file gets the spelling the
    // caller gave.
    if (std::optional<std::string> existing = platform::FindCaseInsensitive(path))
        return *existing;
    return path;
}

std::optional<std::string> ReadFileBytes(const std::string& storedPath)
{
    const std::string path = ResolveStoredPath(storedPath);
    if (!platform::IsRegularFile(path)) // a FIFO would block the open for ever
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // One read of the size the file has, so a large model file is not grown byte by byte; whatever the file
    // holds beyond that (it grew meanwhile, or it cannot tell its size) is read on after it.
    std::string bytes;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 when it fails, and that must not reach the cast to an unsigned size.
    if (size > 0 && file)
    {
        bytes.resize(static_cast<std::size_t>(size));
        file.read(bytes.data(), size);
        // Cuts off the unfilled tail when the file has become shorter since it was measured.
        bytes.resize(static_cast<std::size_t>(file.gcount()));
    }
    // badbit is kept, so an earlier device error still ends in an empty result below.
    file.clear(file.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& storedPath)
{
    std::optional<std::string> bytes = ReadFileBytes(storedPath);
    if (!bytes)
        return std::nullopt;
    // An empty file gives an empty vector, not nullopt, so callers can tell it from an unreadable
    // one.
    return SplitTextLines(DecodeTextFileBytes(*bytes));
}

void WriteTextFileLines(const std::string& storedPath, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
        text += "\r\n";
    }
    const std::string path = ResolveStoredPath(storedPath);
    if (const std::error_code error = platform::WriteFileAtomically(path, EncodeTextFileBytes(text)))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             path, "Nelze vytvořit soubor " + path + " (" + error.message() + ")");
}

} // namespace kernel
