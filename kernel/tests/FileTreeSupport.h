#pragma once

#include "testsupport/TempFolder.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace probes {

/**
 * Builds a small folder tree for file tests: each path is relative to `root`; a path ending in "/" is a folder,
 * any other a file holding its own name as text.
 */
inline void MakeTree(const std::string& root, std::initializer_list<const char*> paths)
{
    std::filesystem::create_directories(root);
    for (const char* path : paths)
    {
        const std::string full = root + "/" + path;
        if (full.back() == '/')
            std::filesystem::create_directories(full);
        else
        {
            std::filesystem::create_directories(std::filesystem::path(full).parent_path());
            testsupport::WriteBytes(full, path);
        }
    }
}

/// A Linux path written the old way, with "\" separators ("/tmp/x" gives "\tmp\x").
inline std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace probes
