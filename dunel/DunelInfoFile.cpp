/*
 * Turns the text of a block description into a TDunelInfo. The stream is read whole under a size
 * limit, converted to UTF-8 and cut into lines; a line that splits into name and value is compared
 * with three keys, and its value fills the matching field. A field whose key does not turn up
 * keeps the struct's default.
 */
#include "dunel/DunelInfoFile.h"

#include "dunel/DunelErrors.h"
#include "kernel/CzechCollation.h"
#include "kernel/StringHelpers.h"
#include "kernel/TCtiRadekClass.h"
#include "platform/TextCodec.h"

#include <string>

namespace {

constexpr std::string_view kSystemKey = "SOURADNYSYSTEM";
constexpr std::string_view kCodePageKey = "CODEPAGE";
constexpr std::string_view kRectangleKey = "OPSANYOBDELNIKBLOKU";

/// The whole file as UTF-8 text (it is ASCII in practice; other bytes are taken as Windows-1250).
std::string ReadBoundedText(std::istream& in)
{
    std::string bytes;
    char buffer[4096];
    // A short last chunk puts the stream in a failed state although its bytes are in the buffer;
    // the gcount() test lets them through, and the next pass reads nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > dunel::kMaxInfoFileBytes)
            throw EDunelFile("INFO.TXT je delší než " + std::to_string(dunel::kMaxInfoFileBytes) +
                             " bajtů; popis bloku to není.");
    }
    return platform::ToUtf8(bytes, platform::CodePage::Windows1250);
}

TDoubleRect RegionFromInfoValue(std::string_view value)
{
    TCtiRadekClass scanner(value);
    double numbers[4];
    for (double& number : numbers)
        number = scanner.DejReal();
    // A file minimum of 100, 200 and maximum of 300, 400 give −300, −400, −100, −200: negating
    // reverses the order, so the corners are swapped to keep the smaller values first.
    return {-numbers[2], -numbers[3], -numbers[0], -numbers[1]};
}

} // namespace

TCodePage dunel::CodePageFromInfoValue(std::string_view value)
{
    TCtiRadekClass scanner(kernel::BezVnejsichMezer(value));
    switch (scanner.DejLongInt())
    {
    case 1:
    case 867:
        return TCodePage::cpKamenicky;
    case 2:
    case 852:
        return TCodePage::cp852;
    case 1250:
        return TCodePage::cpWin1250;
    default:
        return TCodePage::cpNone;
    }
}

dunel::TDunelInfo dunel::ReadInfoFile(std::istream& in)
{
    const std::string text = ReadBoundedText(in);
    TDunelInfo info;
    bool systemSeen = false;
    bool codePageSeen = false;
    bool rectangleSeen = false;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // Moved on before the line is examined, so the continue below cannot repeat a line. After
        // a last line without a line feed it is text.size() + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string name;
        std::string value;
        if (!kernel::StringAsParameter(line, name, value))
            continue;
        if (!systemSeen && kernel::SameText(name, kSystemKey))
        {
            // Set by the name alone: a first line with some other value settles on S-JTSK, and a
            // later line cannot change it.
            systemSeen = true;
            const bool gauss = kernel::UpperCase(value) == "GAUSS-KRUGER";
            info.SystemId = gauss ? kSystemGaussKruger : kSystemJTSK;
        }
        else if (!codePageSeen && kernel::SameText(name, kCodePageKey))
        {
            codePageSeen = true;
            info.CodePage = CodePageFromInfoValue(value);
        }
        else if (!rectangleSeen && kernel::SameText(name, kRectangleKey))
        {
            rectangleSeen = true;
            info.Region = RegionFromInfoValue(value);
        }
    }
    return info;
}
