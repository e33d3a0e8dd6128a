// The saving process of the save-safety tests: it saves the forest unit of one Rur98 set into another through
// copies of the target's tables, as the conversion tool does, and lets the tests end it where they want.
//
//   rur98_save_child <source root> <target root> [options]
//
// The roots are folders laid out as testsupport::Rur98SetBuilder makes them. Options:
//   --stop-at <label> [--stop-count <n>]  ends the process at once (no clean-up, as a crash) at the n-th step
//                                         whose label begins with <label>: "oddeleni <i>" after the i-th
//                                         compartment, and the steps of the final replacing ("kopie zapsány",
//                                         "deník", "přesun <file>", "hotovo")
//   --report-fd <fd>                      writes one byte to <fd> at every step, so a test can kill the process
//                                         at a moment it chooses
//   --tmpfs-size <bytes>                  saves onto a file system of that size mounted over the target's "sady"
//                                         folder (with the folder's files copied onto it first), and copies what
//                                         is there at the end to "sady.vysledek" beside it
//   --file-limit <bytes>                  when no such file system can be mounted: no file may grow beyond that
//
// Exit status: 0 saved, 1 the save was refused (its message on the standard error), 2 the set-up failed,
// 3 ended at the step asked for.
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/KernelPackage.h"
#include "platform/Application.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

/** Shows every text on the standard error; questions get the caller's default. */
class StderrNotifier : public platform::Notifier
{
protected:
    void DoShowInformation(const std::string& text, const std::string&) override { std::cerr << text << "\n"; }
    void DoShowWarning(const std::string& text, const std::string&) override { std::cerr << text << "\n"; }
    void DoShowError(const std::string& text, const std::string&) override { std::cerr << text << "\n"; }
    platform::Answer DoAskYesNo(const std::string&, const std::string&, platform::Answer answer) override
    {
        return answer;
    }
    platform::Answer DoAskYesNoCancel(const std::string&, const std::string&, platform::Answer answer) override
    {
        return answer;
    }
    void DoBeep() override {}
};

struct Options
{
    std::string source;
    std::string target;
    std::string stopAt;
    int stopCount = 1;
    int reportFd = -1;
    long long tmpfsSize = 0;
    long long fileLimit = 0;
};

Options g_options;
int g_seen = 0;

void Step(std::string_view label)
{
    if (g_options.reportFd >= 0)
    {
        const char byte = 's';
        [[maybe_unused]] const ssize_t written = ::write(g_options.reportFd, &byte, 1);
    }
    if (!g_options.stopAt.empty() && label.starts_with(g_options.stopAt) && ++g_seen == g_options.stopCount)
        ::_exit(3);
}

forest_sources::UmisteniProgramu Where(const std::string& root)
{
    return {root + "/nastaveni", root + "/program"};
}

/// Every file under a folder, by its path relative to it.
std::map<std::string, std::string> ReadTree(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    return files;
}

bool WriteMap(const std::string& file, const std::string& text)
{
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

/// A mount namespace of the process's own, with root's rights in it when the process has none.
bool OwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    return WriteMap("/proc/self/setgroups", "deny") &&
           WriteMap("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteMap("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

/// Mounts a file system of the given size over the target's "sady" with the folder's files on it; false when the
/// process cannot mount one.
bool MountSmallFileSystem(const fs::path& sady, long long size)
{
    const std::map<std::string, std::string> files = ReadTree(sady);
    if (!OwnMountNamespace())
        return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = "size=" + std::to_string(size);
    if (::mount("tmpfs", sady.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return false;
    for (const auto& [name, bytes] : files)
    {
        fs::create_directories((sady / name).parent_path());
        std::ofstream out(sady / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
        {
            std::cerr << "the set does not fit the file system\n";
            std::exit(2);
        }
    }
    return true;
}

int Save()
{
    forest_sources::TOvr98 source(Where(g_options.source));
    source.FormCreate();
    kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
    std::vector<kernel::ElementPtr<TOddeleni>> compartments;
    source.TB_LHC.First();
    source.TB_ODD.First();
    forest_sources::NactiLHC_DB98(*header, source);
    while (!source.TB_ODD.Eof())
        compartments.emplace_back(forest_sources::NactiOddeleni_DB98(source));

    forest_sources::TOvr98 target(Where(g_options.target));
    target.FormCreate();
    forest_sources::TableSetSaving::KrokProTesty() = Step;
    try
    {
        forest_sources::TableSetSaving save(target);
        target.VymazZdroj(false);
        forest_sources::UlozLHC_DB98(*header, target);
        int count = 0;
        for (auto& compartment : compartments)
        {
            forest_sources::UlozOddeleni_DB98(*compartment, target);
            Step("oddeleni " + std::to_string(++count));
        }
        save.Dokonci();
    }
    catch (const std::exception& failure)
    {
        std::cerr << forest_sources::ZpravaONeulozeni(target.AdresarDat(), failure) << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: rur98_save_child <source root> <target root> [options]\n";
        return 2;
    }
    g_options.source = argv[1];
    g_options.target = argv[2];
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--stop-at")
            g_options.stopAt = value;
        else if (name == "--stop-count")
            g_options.stopCount = std::atoi(value.c_str());
        else if (name == "--report-fd")
            g_options.reportFd = std::atoi(value.c_str());
        else if (name == "--tmpfs-size")
            g_options.tmpfsSize = std::atoll(value.c_str());
        else if (name == "--file-limit")
            g_options.fileLimit = std::atoll(value.c_str());
    }
    const fs::path sady = fs::path(g_options.target) / "sady";
    bool mounted = false;
    if (g_options.tmpfsSize > 0)
    {
        mounted = MountSmallFileSystem(sady, g_options.tmpfsSize);
        if (mounted)
            std::cerr << "small file system mounted\n";
        if (!mounted && g_options.fileLimit > 0)
        {
            // No file system of our own: writing past a file size fails as a full disk does.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(g_options.fileLimit), RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }

    platform::InstallNotifier(std::make_unique<StderrNotifier>());
    platform::InstallApplication(std::make_unique<platform::HeadlessApplication>());
    forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
    ::setenv("XDG_DATA_HOME", (fs::path(g_options.target) / "kopie").c_str(), 1);
    Kernel_Initialize();
    ForestSources_Initialize();

    int status = 2;
    try
    {
        status = Save();
    }
    catch (const std::exception& failure)
    {
        std::cerr << "set-up failed: " << failure.what() << "\n";
        status = 2;
    }
    if (mounted)
    {
        const fs::path out = fs::path(g_options.target) / "sady.vysledek";
        fs::remove_all(out);
        fs::copy(sady, out, fs::copy_options::recursive);
    }
    return status;
}
