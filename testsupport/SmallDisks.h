#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

/**
 * A small disk for one test: a tmpfs of `kilobytes` mounted on `folder` (made when missing) while the object
 * lives, to meet a full disk as a user meets it ("No space left on device"). Mounting needs root where mounts are
 * allowed; `Mounted()` is false otherwise, and the test skips.
 */
class SmallDisk
{
public:
    SmallDisk(const std::string& folder, int kilobytes) : m_folder(folder)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

/**
 * A folder its user cannot write while the object lives. An ordinary user gets `chmod a-w`; root, whom
 * permissions do not stop, gets a read-only bind mount of the folder on itself ("Read-only file system"), where
 * mounts are allowed. `Made()` is false when neither could be done, and the test skips.
 */
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const std::string& folder) : m_folder(folder)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        if (::geteuid() != 0)
        {
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove, error);
            m_chmod = !error;
            return;
        }
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_mounted = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        {
            ::umount2(folder.c_str(), MNT_DETACH);
            m_mounted = false;
        }
    }
    ~UnwritableFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        if (m_chmod)
        {
            std::error_code ignored;
            std::filesystem::permissions(m_folder, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool Made() const { return m_mounted || m_chmod; }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_chmod = false;
};

} // namespace testsupport
