/*
 * Checks how the text files of a block are split into lines, converted between a code page and
 * UTF-8, and named on disk. ReadLines drives TextLineReader over bytes held in memory, and
 * WriteTextLine is checked both by its raw output and by reading that output back. The last test
 * covers the difference between the name a file is written under and the names it is found by.
 */
#include "dunel/DunelTextFile.h"
#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "platform/TextCodec.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> ReadLines(const std::string& bytes, TCodePage codePage)
{
    std::istringstream in(bytes, std::ios::binary);
    dunel::TextLineReader reader(in, codePage);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(DunelTextFile, EitherLineEndIsRead)
{
    using Lines = std::vector<std::string>;
    // Empty input gives no line at all, a last line without an end still counts, and an end after
    // the last line does not add an empty one. Empty lines in between are kept, so line positions
    // stay right.
    EXPECT_EQ(ReadLines("", TCodePage::cpNone), Lines{});
    EXPECT_EQ(ReadLines("a\r\nb\nc", TCodePage::cpNone), (Lines{"a", "b", "c"}));
    EXPECT_EQ(ReadLines("\r\n\r\nx\r\n", TCodePage::cpNone), (Lines{"", "", "x"}));
}

TEST(DunelTextFile, StringsAreDecodedFromTheBlocksCodePage)
{
    const std::string text = "Žluťoučký kůň";
    struct Row
    {
        TCodePage codePage;
        platform::CodePage encoding;
    };
    // With cpNone the text is treated as Windows-1250, in reading and in writing alike.
    const Row rows[] = {{TCodePage::cp852, platform::CodePage::Cp852},
                        {TCodePage::cpKamenicky, platform::CodePage::Kamenicky},
                        {TCodePage::cpWin1250, platform::CodePage::Windows1250},
                        {TCodePage::cpNone, platform::CodePage::Windows1250}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.codePage));
        const std::string bytes = platform::FromUtf8(text, row.encoding);
        EXPECT_EQ(ReadLines(bytes + "\r\n", row.codePage), std::vector<std::string>{text});
        std::ostringstream out(std::ios::binary);
        dunel::WriteTextLine(out, text, row.codePage);
        EXPECT_EQ(out.str(), bytes + "\r\n");
    }
}

TEST(DunelTextFile, LineBreaksInsideAStringAreWrittenAsBlanks)
{
    std::ostringstream out(std::ios::binary);
    dunel::WriteTextLine(out, "a\r\nb\nc", TCodePage::cpWin1250);
    dunel::WriteTextLine(out, "next", TCodePage::cpWin1250);
    // CR and LF each become one blank, hence the two blanks after "a". A break written as it
    // stands would start a new line and shift "next" from the second place.
    EXPECT_EQ(out.str(), "a  b c\r\nnext\r\n");
    EXPECT_EQ(ReadLines(out.str(), TCodePage::cpWin1250), (std::vector<std::string>{"a  b c", "next"}));
}

TEST(DunelTextFile, OverlongLineIsAClearError)
{
    const std::string bytes(dunel::kMaxTextLineBytes + 1, 'x');
    EXPECT_THROW(ReadLines(bytes, TCodePage::cpNone), EDunelFile);
    // The limit itself is allowed: a line of exactly kMaxTextLineBytes passes, and one byte more
    // throws.
    EXPECT_EQ(ReadLines(std::string(dunel::kMaxTextLineBytes, 'x'), TCodePage::cpNone).size(), 1u);
}

TEST(DunelTextFile, BlockFilesAreWrittenInUpperCaseAndFoundInAnyCase)
{
    testsupport::TempFolder folder;
    // Only the file name is put in upper case, the folder stays as given, and a slash at its end
    // is not doubled.
    EXPECT_EQ(dunel::BlockFilePath(folder.Path(), "tn.lin"), folder / "TN.LIN");
    EXPECT_EQ(dunel::BlockFilePath(folder.Path() + "/", "Info.txt"), folder / "INFO.TXT");
    std::ofstream(folder / "tn.lin") << "x";
    std::ofstream(folder / "Info.Txt") << "x";
    // The search returns the name as it is on disk, not the upper-case form, and nullopt when no
    // file matches.
    EXPECT_EQ(dunel::FindBlockFile(folder.Path(), dunel::kLinFile), folder / "tn.lin");
    EXPECT_EQ(dunel::FindBlockFile(folder.Path(), dunel::kInfoFile), folder / "Info.Txt");
    EXPECT_EQ(dunel::FindBlockFile(folder.Path(), dunel::kAreFile), std::nullopt);
}
