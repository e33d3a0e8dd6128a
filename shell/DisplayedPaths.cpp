#include "shell/DisplayedPaths.h"

namespace shell {

std::string WithSingleSlashes(const std::string& text)
{
    std::string tidy;
    tidy.reserve(text.size());
    // Whether the run of slashes being read began right after ":" (an address such as "http://" or "file:///").
    bool addressRun = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool slash = text[i] == '/';
        const bool runGoesOn = slash && i > 0 && text[i - 1] == '/';
        if (slash && !runGoesOn)
            addressRun = i > 0 && text[i - 1] == ':';
        if (!runGoesOn || addressRun)
            tidy += text[i];
    }
    return tidy;
}

} // namespace shell
