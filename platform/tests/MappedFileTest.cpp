/*
 * Checks that a mapped file shows exactly the bytes on disk, also after parts of it were given
 * back, and that Close, an empty file and a failed Open all leave no bytes. Open yields a value
 * that tests true on failure, so success is expected as false. Each test writes its files into its
 * own temporary folder.
 */
#include "platform/MappedFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using platform::MappedFile;

TEST(MappedFile, GivesTheBytesOfTheFileAndKeepsThemAfterRelease)
{
    testsupport::TempFolder folder;
    // Several megabytes, so that pages are really handed back, with a pattern that shows a page read wrongly.
    std::string bytes(20 << 20, '\0');
    // i * 7 repeats every 256 bytes and i / 4096 adds one per 4096-byte block, so byte 0 of block
    // 3 is 3 and neighbouring blocks differ.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    testsupport::WriteBytes(folder / "model.mev", bytes);

    MappedFile file;
    ASSERT_FALSE(file.Open(folder / "model.mev"));
    ASSERT_EQ(file.Bytes(), bytes);
    // 10485760 + 123 ends inside a page, not on a boundary.
    file.Release(bytes.size() / 2 + 123);
    file.Release(bytes.size() + 1); // beyond the end: all of it
    EXPECT_EQ(file.Bytes(), bytes) << "pages handed back are read from the file again";
    file.Close();
    EXPECT_TRUE(file.Bytes().empty());
}

TEST(MappedFile, EmptyFileHasNoBytesAndWhatIsNoFileIsAnError)
{
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "empty.mev", "");
    MappedFile file;
    EXPECT_FALSE(file.Open(folder / "empty.mev"));
    EXPECT_TRUE(file.Bytes().empty());
    file.Release(100);

    testsupport::WriteBytes(folder / "first.mev", "MEV0");
    ASSERT_FALSE(file.Open(folder / "first.mev"));
    EXPECT_TRUE(file.Open(folder.Path())) << "a folder";
    EXPECT_TRUE(file.Bytes().empty()) << "a failed open leaves nothing mapped";
    EXPECT_TRUE(file.Open(folder / "missing.mev"));
}
