#include "outside/symbol/TPlosneZnacky.h"

#include "device/TDevice.h"
#include "kernel/ErrorSentence.h"
#include "kernel/TMevraMessage.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TPlosnaZnacka.h"
#include "platform/RegularFile.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace symbol {

namespace {

/// A hatch file larger than this is no hatch library: it is refused before it is read.
constexpr std::uintmax_t kMaxFileSize = 4u << 20;

/// Whether a fault of a hatch file is told for the first time in this run of the program. Every area interpret
/// reads the library anew at each redraw: the same missing file would otherwise be reported a dozen times a
/// redraw. Main thread only, as drawing is.
bool FirstTimeTold(const std::string& text)
{
    static std::set<std::string> told;
    return told.insert(text).second;
}

} // namespace

/// The protocol line of a hatch file's fault, the first time it happens.
static void TellHatchFileFault(TElement& library, const std::string& text)
{
    if (FirstTimeTold(text))
        library.PostTextMsg(tm_Protocol, text);
}

} // namespace symbol

QUORDA_DEFINE_ELEMENT_CLASS(TPlosneZnacky, TElement);

void TPlosneZnacky::Destroy()
{
    Clear();
    TElement::Destroy();
}

void TPlosneZnacky::Clear()
{
    for (auto& [code, hatch] : m_made)
        kernel::Free(hatch);
    m_made.clear();
    m_patterns.clear();
}

void TPlosneZnacky::LoadFromFile(const std::string& fileName)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (!error && !platform::IsRegularFile(fileName))
        error = std::make_error_code(std::errc::invalid_argument);
    std::ifstream file;
    if (!error)
        file.open(fileName, std::ios::binary);
    if (error || !file)
    {
        Clear();
        symbol::TellHatchFileFault(*this, "Knihovnu šraf nelze načíst: " + fileName);
        return;
    }
    if (size > symbol::kMaxFileSize)
    {
        Clear();
        symbol::TellHatchFileFault(*this, "Knihovnu šraf nelze načíst: " + fileName + " (příliš velký soubor)");
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    LoadFromText(text.str(), fileName);
}

void TPlosneZnacky::LoadFromText(std::string_view text, const std::string& source)
{
    Clear();
    try
    {
        for (symbol::HatchPattern& pattern : symbol::ParseHatchFile(text))
            m_patterns.emplace(pattern.code, std::move(pattern));
    }
    catch (const symbol::EHatchFileError& error)
    {
        m_patterns.clear();
        symbol::TellHatchFileFault(*this,
                                   "Knihovnu šraf nelze načíst: " + source + " (" + kernel::SayError(error) + ")");
    }
}

TPlosnaZnacka* TPlosneZnacky::VratZnackuDleKodu(int code)
{
    if (const auto made = m_made.find(code); made != m_made.end())
        return made->second;
    const auto pattern = m_patterns.find(code);
    if (pattern == m_patterns.end())
        return nullptr;
    auto* hatch = kernel::NewElement<TPlosnaZnacka>();
    hatch->SetPattern(pattern->second);
    m_made.emplace(code, hatch);
    return hatch;
}

void TPlosneZnacky::PridejVsechnyZnacky()
{
    for (const auto& [code, pattern] : m_patterns)
        VratZnackuDleKodu(code);
}

std::vector<std::string> TPlosneZnacky::VratListKodu() const
{
    std::vector<std::string> codes;
    codes.reserve(m_patterns.size());
    for (const auto& [code, pattern] : m_patterns)
        codes.push_back(std::to_string(code));
    return codes;
}

TPlosneZnacky* NewHatchLibrary(const std::string& fileName)
{
    auto* library = kernel::NewElement<TPlosneZnacky>();
    library->LoadFromFile(fileName);
    return library;
}
