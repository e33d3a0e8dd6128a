#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

/**
 * A regular file mapped into memory for one pass of reading: its bytes without a copy, and pages the reader has
 * passed handed back, so that reading a large file does not keep all of it resident beside what is built from it.
 * Pages handed back are read from the file again if they are looked at once more. An empty file maps to no bytes.
 */
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Maps the file (replacing any mapped before); an error for what cannot be mapped (a folder, a pipe).
    std::error_code Open(const std::string& path);
    void Close();

    std::string_view Bytes() const { return {m_data, m_size}; }
    /// Lets the system drop the whole pages before byte `offset` from memory (in steps of some megabytes).
    void Release(std::size_t offset);

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_released = 0; ///< bytes from the start handed back so far
};

} // namespace platform
