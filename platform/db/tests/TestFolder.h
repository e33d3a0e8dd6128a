/*
 * Gives tests a scratch folder on disk, whole-file byte helpers and a way to run tools. The folder
 * lasts as long as its object, so declare it before whatever opens files in it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dbtest {

/** A fresh folder per test, removed afterwards. */
class TestFolder
{
public:
    // Must run inside a test, since there is no current test info outside one. The process id in
    // the name keeps simultaneous runs of the same test apart.
    TestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() / ("quorda-db-" + std::string(info->test_suite_name()) + "-" +
                                                           info->name() + "-" + std::to_string(::getpid()));
        // An earlier run that was killed may have left a folder of the same name.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder() { std::filesystem::remove_all(m_path); }

    std::string Path() const { return m_path.string(); }
    // Only builds the path; no file is created.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Runs a command line of a test tool and returns what it printed; nothing when the tool is missing.
std::string RunTool(const std::string& command, int* status = nullptr);
bool HasTool(const std::string& name);

} // namespace dbtest
