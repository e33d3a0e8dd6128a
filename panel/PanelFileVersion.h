#pragma once

#include "panel/VersionCheck.h"

#include <string>

namespace panel {

/**
 * The version data the panel shows and checks of a program file, read from the file's version section
 * (platform/FileVersion.h) without the object model: the four numbers of the fixed version and the string values
 * of its translation, as stored. A file without readable version data gives zeros and empty texts.
 */
struct PanelFileVersion
{
    VersionNumbers numbers;
    std::string productName;
    std::string companyName;
    std::string fileVersion;
    std::string fileDescription;
    std::string legalCopyright;

    static PanelFileVersion Read(const std::string& path);
};

} // namespace panel
