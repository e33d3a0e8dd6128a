#include "outside/symbol/TPlosneZnacky.h"

#include "device/TDevice.h"
#include "kernel/TMevraMessage.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TPlosnaZnacka.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace symbol {

namespace {

/// A hatch file larger than this is no hatch library: it is refused before it is read.
constexpr std::uintmax_t kMaxFileSize = 4u << 20;

} // namespace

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
    std::ifstream file(fileName, std::ios::binary);
    if (error || !file)
    {
        Clear();
        PostTextMsg(tm_Protocol, "Knihovnu šraf nelze načíst: " + fileName);
        return;
    }
    if (size > symbol::kMaxFileSize)
    {
        Clear();
        PostTextMsg(tm_Protocol, "Knihovnu šraf nelze načíst: " + fileName + " (příliš velký soubor)");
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
        PostTextMsg(tm_Protocol, "Knihovnu šraf nelze načíst: " + source + " (" + error.what() + ")");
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
