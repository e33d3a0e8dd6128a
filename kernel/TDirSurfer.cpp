/*
 * Walks a folder tree to gather matching paths, and offers file functions on stored paths. Search
 * starts SearchFolder at the root; a folder's matches pass through AddToList into the shared
 * m_folderList, AddDirToPaths moves them sorted into m_paths, and then the subfolders follow by
 * recursion. Apart from GetFilesInSubDirs, which runs a surfer, the functions in the kernel
 * namespace turn the stored path into one on disk with ResolveStoredPath and hand it to the
 * platform functions.
 */
#include "kernel/TDirSurfer.h"

#include "kernel/CzechCollation.h"
#include "kernel/FileNameParts.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty, since a lone slash would mean the root of the file system.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The root as a full Linux path, "." and ".." resolved by name (links stay links).
std::string ExpandRoot(const std::string& root)
{
    const std::string path = root.empty() ? std::string(".") : kernel::ResolveStoredPath(root);
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute, the search goes on with the resolved path, which may
    // be relative.
    if (error)
        return path;
    return full.lexically_normal().string();
}

} // namespace

TDirSurfer::TDirSurfer(const std::string& root, std::string mask, std::uint16_t attributes)
    : m_root(ExpandRoot(root)), m_mask(std::move(mask)), m_attributes(attributes)
{
}

bool TDirSurfer::OKFilter(const std::string&)
{
    return true;
}

void TDirSurfer::AddToList(const std::string& path)
{
    if (OKFilter(path))
        m_folderList.push_back(path);
}

void TDirSurfer::AddDirToPaths()
{
    std::sort(m_folderList.begin(), m_folderList.end(),
              [](const std::string& a, const std::string& b) { return kernel::CompareText(a, b) < 0; });
    m_paths.insert(m_paths.end(), m_folderList.begin(), m_folderList.end());
    m_folderList.clear();
}

void TDirSurfer::Search()
{
    // A name with a zero byte names no folder; the system would read it only up to the zero.
    if (m_root.find('\0') != std::string::npos || m_mask.find('\0') != std::string::npos)
        return;
    struct stat status = {};
    if (m_oneFileSystem && ::stat(m_root.c_str(), &status) == 0)
        m_rootDevice = status.st_dev;
    SearchFolder(m_root);
}

bool TDirSurfer::OnRootFileSystem(const std::string& folder) const
{
    struct stat status = {};
    // A folder that stat cannot read counts as foreign and so lands in SkippedFolders. Without the
    // one-file-system setting stat is not called here.
    return !m_oneFileSystem || (::stat(folder.c_str(), &status) == 0 && status.st_dev == m_rootDevice);
}

void TDirSurfer::SearchFolder(const std::string& directory)
{
    const std::string folder = WithSlash(directory);
    m_folderList.clear();
    for (const platform::FileEntry& entry : platform::FindFiles(folder, m_mask, m_attributes))
    {
        // An entry with no attribute bits can share none with the request, hence the second test.
        if ((entry.attributes & m_attributes) != 0 || entry.attributes == 0)
            AddToList(folder + entry.name);
    }
    // Must come before the descent: SearchFolder clears m_folderList on entry, so matches still in
    // it would be lost.
    AddDirToPaths();
    // Subfolders are listed with a mask of their own, so a search for *.txt still reaches files in
    // folders whose names do not match it.
    for (const platform::FileEntry& entry : platform::FindFiles(folder, "*.*", platform::faDirectory))
    {
        if ((entry.attributes & platform::faDirectory) == 0 || entry.isLink)
            continue;
        if (OnRootFileSystem(folder + entry.name))
            SearchFolder(folder + entry.name);
        else
            m_skippedFolders.push_back(folder + entry.name);
    }
}

namespace kernel {

std::vector<std::string> GetFilesInSubDirs(const std::string& root, const std::string& mask, std::uint16_t attributes)
{
    TDirSurfer surfer(root, mask, attributes);
    surfer.Search();
    // The surfer is local, so its list can be moved out instead of copied.
    return surfer.TakePaths();
}

std::vector<std::string> GetFilesInDir(const std::string& dir, const std::string& mask, std::uint32_t attributes)
{
    // The folder and the mask as the search sees them: whatever follows the last separator is the mask.
    const std::string pattern = dir + mask;
    const std::string storedFolder = ExtractFilePath(pattern);
    // Stays empty for a search in the current folder, so the results are then bare names.
    const std::string folder = storedFolder.empty() ? std::string() : WithSlash(ResolveStoredPath(storedFolder));
    std::vector<std::string> paths;
    for (const platform::FileEntry& entry : platform::FindFiles(folder, ExtractFileName(pattern), attributes))
    {
        // Unlike in SearchFolder, entries without attribute bits are left out.
        if ((entry.attributes & attributes) != 0)
            paths.push_back(folder + entry.name);
    }
    return paths;
}

std::int64_t SizeOfFile(const std::string& path)
{
    return platform::GetFileSize(ResolveStoredPath(path)).value_or(0);
}

bool DeleteDirectory(const std::string& dir)
{
    std::string folder = dir;
    // A lone separator is kept, as cutting it would leave an empty name.
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    // The disk is accessed through path, while the messages show the folder as the caller wrote
    // it.
    const std::string path = ResolveStoredPath(folder);
    if (!platform::DirectoryExists(path))
        return true;
    for (const platform::FileEntry& entry : platform::FindFiles(path, "*.*", platform::faAnyFile))
    {
        // Subfolders stay (the folder then cannot be removed); a link is deleted as the link it is.
        if ((entry.attributes & platform::faDirectory) != 0 && !entry.isLink)
            continue;
        if (platform::DeleteFile(WithSlash(path) + entry.name))
        {
            platform::Notify().ShowInformation("Při rušení adresáře nelze smazat soubor \n" +
                                               JoinFileName(folder, entry.name));
            return false;
        }
    }
    if (platform::RemoveDirectory(path))
    {
        platform::Notify().ShowInformation("Adresář " + folder + "nelze zrušit !");
        return false;
    }
    return true;
}

void UseNotePadFor(const std::string& path)
{
    // No answer: the desktop reports itself when it cannot open the file.
    (void)platform::OpenInDesktop(ResolveStoredPath(path));
}

} // namespace kernel
