#include "platform/MappedFile.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Pages are handed back in steps of this many bytes: each hand-back makes every processor the program ran on drop
// its address translations, which costs far more than a page.
constexpr std::size_t kReleaseStep = 8 << 20;

} // namespace

MappedFile::~MappedFile()
{
    Close();
}

std::error_code MappedFile::Open(const std::string& path)
{
    Close();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return {errno, std::generic_category()};
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
    {
        const int error = errno;
        ::close(fd);
        return {error, std::generic_category()};
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0)
    {
        ::close(fd);
        return {};
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int error = errno;
    ::close(fd); // the mapping keeps the file
    if (data == MAP_FAILED)
        return {error, std::generic_category()};
    ::madvise(data, size, MADV_SEQUENTIAL);
    m_data = static_cast<const char*>(data);
    m_size = size;
    return {};
}

void MappedFile::Close()
{
    if (m_data)
        ::munmap(const_cast<char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_released = 0;
}

void MappedFile::Release(std::size_t offset)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = offset < m_size ? offset / page * page : m_size / page * page;
    if (!m_data || end < m_released + kReleaseStep)
        return;
    ::madvise(const_cast<char*>(m_data) + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

} // namespace platform
