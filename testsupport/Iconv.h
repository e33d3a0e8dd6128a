#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

/// The text of a Windows-1250 file as the iconv program reads it, in UTF-8; empty when it cannot run.
inline std::string ReadWithIconv(const std::string& path)
{
    std::string text;
    if (std::FILE* pipe = ::popen(("iconv -f CP1250 -t UTF-8 '" + path + "'").c_str(), "r"))
    {
        char buffer[256];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

} // namespace testsupport
