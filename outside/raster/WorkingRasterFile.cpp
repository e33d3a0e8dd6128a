/*
 * Stores raster rows uncompressed in a file at fixed offsets, so they can be written and read in
 * any order. CreateWorkingFile opens an emptied file and hands its descriptor to the object, which
 * closes it in Finish or on destruction. Reads and writes first check the row range, then move one
 * row at a time through Transfer. A bit per row, set by writing and consulted by reading, decides
 * whether the file or the background byte supplies a row.
 */
#include "outside/raster/RasterFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace raster {
namespace {

/**
 * Rows at row × row bytes in a plain file. Which rows were written is remembered (a bit a row), so a row never
 * written reads as the background without the file being filled first.
 */
class WorkingRasterFile : public RasterFile
{
public:
    WorkingRasterFile(int descriptor, const RasterLayout& layout)
        : m_descriptor(descriptor), m_layout(layout), m_written(static_cast<std::size_t>(layout.height), false)
    {
    }
    ~WorkingRasterFile() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    int ReadRows(std::int32_t firstRow, std::int32_t count, void* buffer) override
    {
        if (!InRange(firstRow, count))
            return Fail("Řádek " + std::to_string(firstRow) + " leží mimo rastr");
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t row = firstRow; row < firstRow + count; ++row, bytes += m_layout.rowBytes)
        {
            if (!m_written[static_cast<std::size_t>(row)])
            {
                // The file may end before this row's place or hold a gap of zeros there, so the
                // background comes from memory.
                std::memset(bytes, m_layout.backgroundByte, static_cast<std::size_t>(m_layout.rowBytes));
                continue;
            }
            if (!Transfer(row, bytes, false))
                return Fail("Řádek " + std::to_string(row) + " rastru nelze přečíst: " + std::strerror(errno));
        }
        return kRasterOk;
    }

    int WriteRows(std::int32_t firstRow, std::int32_t count, const void* buffer) override
    {
        if (!InRange(firstRow, count))
            return Fail("Řádek " + std::to_string(firstRow) + " leží mimo rastr");
        auto* bytes = static_cast<const std::uint8_t*>(buffer);
        for (std::int32_t row = firstRow; row < firstRow + count; ++row, bytes += m_layout.rowBytes)
        {
            if (!Transfer(row, const_cast<std::uint8_t*>(bytes), true))
                return Fail("Řádek " + std::to_string(row) + " rastru nelze zapsat: " + std::strerror(errno));
            // Set only after the whole row went out; when a later row fails, the rows before it
            // stay written and marked.
            m_written[static_cast<std::size_t>(row)] = true;
        }
        return kRasterOk;
    }

    void SetGeoreference(const Georeference&) override {}

    bool Finish(std::string&) override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        // With -1 here the destructor does not close the descriptor again, and InRange refuses
        // further reads and writes.
        m_descriptor = -1;
        return true;
    }

private:
    bool InRange(std::int32_t firstRow, std::int32_t count) const
    {
        // Subtracting firstRow instead of adding it to count avoids integer overflow. With 100
        // rows, firstRow 90 and count 10 pass, while count 11 fails.
        return m_descriptor >= 0 && firstRow >= 0 && count >= 0 && count <= m_layout.height - firstRow;
    }

    /// One whole row from or to its place; short transfers are continued.
    bool Transfer(std::int32_t row, std::uint8_t* bytes, bool write)
    {
        auto offset = static_cast<off_t>(row) * m_layout.rowBytes;
        std::size_t left = static_cast<std::size_t>(m_layout.rowBytes);
        while (left > 0)
        {
            ssize_t done =
                write ? ::pwrite(m_descriptor, bytes, left, offset) : ::pread(m_descriptor, bytes, left, offset);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
            {
                // A transfer of zero bytes, such as a read past the end, does not set errno, yet
                // the callers build their message from it.
                if (done == 0)
                    errno = EIO;
                return false;
            }
            bytes += done;
            offset += done;
            left -= static_cast<std::size_t>(done);
        }
        return true;
    }

    int m_descriptor;
    RasterLayout m_layout;
    std::vector<bool> m_written;
};

} // namespace

std::unique_ptr<RasterFile> CreateWorkingFile(const std::string& fileName, const RasterLayout& layout,
                                              std::string& error)
{
    int descriptor = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        error = "Soubor " + fileName + " nelze vytvořit: " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<WorkingRasterFile>(descriptor, layout);
}

} // namespace raster
