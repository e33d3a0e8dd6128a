/*
 * Helpers for tests that compare against external programs and files. RunProgram connects a child
 * process by two pipes, writes its input, reads its output to the end and only then collects the
 * exit status. The rest looks up programs on the search path, moves whole files to and from memory
 * and finds the test data.
 */
#include "testsupport/layers/LayersTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace layerstest {

std::optional<std::string> RunProgram(const std::vector<std::string>& args, const std::string& input)
{
    int out[2];
    int in[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    if (::pipe(in) != 0)
    {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    // The child drops the parent's pipe ends. If it kept in[1], its own standard input would never
    // reach the end.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    // The argument vector needs writable strings, so it points into these copies, which must stay
    // unchanged until the spawn. `args` must name at least the program.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    if (spawned == 0 && !input.empty())
    {
        // Small inputs only: the pipe buffer holds them before the program reads.
        [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    // The read returns 0 only once every write end is closed, which is why the parent closed its
    // out[1] after the spawn.
    while ((count = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(count));
    ::close(out[0]);
    // Tested this late so that a failed start also closes all the pipe ends first.
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    // Waiting comes after the reading: a child with more output than the pipe holds would block
    // and never exit. Death by a signal counts as failure too.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

bool HasProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size())
    {
        // Without a further colon, find gives npos and min cuts it to the length. For "/a:/b" the
        // folders are 0 to 2 and 3 to 5; start then becomes 6, past the length of 5, and the loop
        // ends.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Replaces the content of an existing file.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string TestDataFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* folder = std::getenv("QUORDA_TESTDATA_DIR"); folder && *folder)
        return folder;
    return QUORDA_TESTDATA_DIR;
}

} // namespace layerstest
