/*
 * Writes listings through a text file device into a temporary folder and compares the bytes on
 * disk. Setting the file name creates the file or empties an existing one, writes go straight to
 * disk, and Close clears the name. Reset returns to the same file and appends.
 */
#include "shell/TTextFileDevice.h"
#include "shell/tests/CommandOutput.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace text_file_device_tests {

namespace {

/// The file converted by iconv from Windows-1250 to UTF-8, as an outside reader would see it.
std::string Iconv1250(const std::string& path)
{
    // The single quotes keep a path with spaces together as one argument.
    return shell_tests::CommandOutput("iconv -f CP1250 -t UTF-8 '" + path + "'");
}

class TTextFileDevice : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
    kernel::ElementPtr<::TTextFileDevice> device = kernel::MakeElement<::TTextFileDevice>();
};

} // namespace

TEST_F(TTextFileDevice, WritesLinesInWindows1250WithCrLf)
{
    const std::string path = folder / "vypis.txt";
    device->SetPropertyStringByName("FileName", path);
    EXPECT_EQ(device->GetPropertyStringByName("FileName"), path);
    EXPECT_EQ(device->GetPage(), nullptr) << "a file has no page";
    device->WriteText("Porost ");
    device->WriteLnText("1a – č. 5");
    device->WriteLnText("Žluťoučký kůň");
    // WriteText ends no line, so Porost joins the text after it. Each accented letter and the dash
    // take one byte here, for example E8 for č.
    EXPECT_EQ(testsupport::ReadBytes(path), "Porost 1a \x96 \xE8. 5\r\n\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n")
        << "flushed at once";
    device->Close();
    EXPECT_EQ(device->GetFileName(), "") << "closed";
    EXPECT_EQ(Iconv1250(path), "Porost 1a – č. 5\r\nŽluťoučký kůň\r\n");
}

TEST_F(TTextFileDevice, ACharacterOutsideWindows1250TurnsTheFileIntoUtf8)
{
    const std::string path = folder / "vypis.txt";
    device->SetFileName(path);
    device->WriteLnText("Plocha 5 m²ěš");
    device->WriteLnText("objem 3 m³ € ∑");
    device->Close();
    // The ² in the first line has no place in Windows-1250, so the file starts with the UTF-8 mark
    // EF BB BF. The euro sign alone would not have caused this.
    EXPECT_EQ(testsupport::ReadBytes(path), "\xEF\xBB\xBFPlocha 5 m²ěš\r\nobjem 3 m³ € ∑\r\n");
}

TEST_F(TTextFileDevice, ADrawingPassAppendsToTheListing)
{
    const std::string path = folder / "vypis.txt";
    device->SetFileName(path);
    device->WriteLnText("hlavička");
    device->Reset();
    device->WriteLnText("řádek 1");
    device->Close();
    // The device still knows which file to continue, although its name reads empty after Close.
    device->Reset();
    device->WriteLnText("řádek 2");
    device->Close();
    EXPECT_EQ(Iconv1250(path), "hlavička\r\nřádek 1\r\nřádek 2\r\n");

    // Setting the name again starts the file empty.
    device->SetFileName(path);
    device->Close();
    EXPECT_EQ(testsupport::ReadBytes(path), "");
}

TEST_F(TTextFileDevice, AFileThatCannotBeCreatedRaisesAndLaterWritesDoNothing)
{
    const std::string path = folder / "chybi/vypis.txt";
    EXPECT_THROW(device->SetFileName(path), EInOutError);
    EXPECT_EQ(device->GetFileName(), "");
    device->WriteLnText("nic");
    // The failed SetFileName left nothing open. A write is then ignored silently, while Close
    // raises.
    EXPECT_THROW(device->Close(), EInOutError) << "close of a file that is not open";
    EXPECT_EQ(device->GetHandle(), 0);
}

} // namespace text_file_device_tests
