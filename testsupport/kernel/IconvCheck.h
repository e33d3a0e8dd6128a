#pragma once

#include <iconv.h>
#include <optional>
#include <string>

namespace probes {

/// The C library's converter over a whole text, as an independent check of our code pages and written bytes.
/// Nothing when iconv lacks one of the encodings or cannot convert the text completely.
inline std::optional<std::string> Iconv(const char* from, const char* to, const std::string& text)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace probes
