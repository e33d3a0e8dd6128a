// Replays fuzz inputs through a fuzz target without libFuzzer: `fuzz_replays <target> <file or folder>...` feeds
// every file named, and every file inside every folder named, in name order. Built with the ordinary compiler and the
// test build's sanitizers, so `make test` replays the kept fault inputs without clang.
#include "fuzz/ReplayTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const fuzz::ReplayTarget* target = nullptr;
    for (const fuzz::ReplayTarget& known : fuzz::ReplayTargets())
        if (argc > 1 && std::strcmp(known.name, argv[1]) == 0)
            target = &known;
    if (!target)
    {
        std::fprintf(stderr, "usage: fuzz_replays <target> <file or folder>...; targets:");
        for (const fuzz::ReplayTarget& known : fuzz::ReplayTargets())
            std::fprintf(stderr, " %s", known.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i)
    {
        const std::filesystem::path named(argv[i]);
        if (std::filesystem::is_directory(named))
        {
            for (const auto& entry : std::filesystem::directory_iterator(named))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else if (std::filesystem::is_regular_file(named))
            inputs.push_back(named);
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
        std::fflush(stdout);
        target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
