// A FIFO, a folder or a device named where a user's file is expected is refused at once, never waited on: the shared
// opening of regular files and the memory mapping built on it.
#include "platform/MappedFile.h"
#include "platform/RegularFile.h"

#include "testsupport/FifoGuard.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(FifoInUserFiles, OnlyRegularFilesAreOpened)
{
    testsupport::TempFolder folder;
    const std::string fifo = folder / "vrstva.shp";
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    std::ofstream(folder / "soubor.dbf") << "data";
    struct Row
    {
        const char* name;
        std::string path;
        int flags;
        int error; ///< 0 when it opens
    };
    const Row rows[] = {{"fifo_for_reading", fifo, O_RDONLY, EINVAL},
                        {"fifo_for_writing", fifo, O_RDWR, EINVAL},
                        {"folder", folder.Path(), O_RDONLY, EINVAL},
                        {"device", "/dev/null", O_RDONLY, EINVAL},
                        {"missing", folder / "nic.dbf", O_RDONLY, ENOENT},
                        {"regular", folder / "soubor.dbf", O_RDWR, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        int fd = -1;
        int error = 0;
        EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] {
            fd = platform::OpenRegularFile(row.path, row.flags);
            error = errno;
        }));
        EXPECT_EQ(platform::IsRegularFile(row.path), row.error == 0);
        if (row.error != 0)
        {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, row.error);
            continue;
        }
        ASSERT_GE(fd, 0);
        // The file is handed over in blocking mode, as a plain open gives it, and is not inherited by children.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char bytes[4] = {};
        EXPECT_EQ(::read(fd, bytes, 4), 4);
        ::close(fd);
    }
}

TEST(FifoInUserFiles, AMappedFifoIsRefused)
{
    testsupport::TempFolder folder;
    const std::string fifo = folder / "vykres.dxf";
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    std::error_code error;
    platform::MappedFile mapped;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] { error = mapped.Open(fifo); }));
    EXPECT_EQ(error, std::errc::invalid_argument);
    EXPECT_TRUE(mapped.Bytes().empty());
}

} // namespace
