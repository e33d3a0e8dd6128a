/*
 * Checks how a hatch library is read from text, from a file and from the shipped file, and what it
 * posts to the protocol when reading fails. The tests put a recording main tool in place first,
 * load a library, call Pump and then compare the codes, the line families and the recorded lines.
 * A good file must leave the protocol empty. A refused file must leave the library empty and post
 * one line that names the fault.
 */
#include "outside/symbol/TPlosneZnacky.h"

#include "device/TDevice.h"
#include "outside/symbol/HatchFile.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TPlosnaZnacka.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using kernel::MakeElement;

namespace {

// Comment, blank line, negative angle and both line endings are mixed on purpose, and 1234 stands
// before 1002 so that a sorted code list can be told from file order. In "0 1.5 3 1" the angle is
// 0, the spacing 1.5 and the dashes 3 and 1.
constexpr const char* kLibrary = "# demo hatches\n"
                                 "1001\n"
                                 "45 2\n"
                                 "\n"
                                 "1234\r\n"
                                 "0 1.5 3 1\r\n"
                                 "90 1.5 2\n"
                                 "1002\n"
                                 "-45 5\n";

/// The library read from `text` written to a file, and the protocol lines it posted.
struct Loaded
{
    explicit Loaded(const std::string& text)
    {
        // Each test case runs in a process of its own, several at once: the file's name is the process's own.
        static int written = 0;
        // The counter separates files within one process, as the loop over refused texts makes a
        // new Loaded for each case.
        path = (std::filesystem::temp_directory_path() /
                ("Srafy-" + std::to_string(::getpid()) + "-" + std::to_string(++written) + ".txt"))
                   .string();
        // Binary mode keeps "\r\n" as written. The stream is a temporary, so it is flushed and
        // closed at the semicolon, before the library opens the file.
        std::ofstream(path, std::ios::binary) << text;
        library->LoadFromFile(path);
        // Posted lines are pumped before a test looks at Protocol().
        main.Pump();
        std::filesystem::remove(path);
    }

    // Declared before the library, so the recorder exists when the library is made and outlives
    // it.
    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TPlosneZnacky> library = MakeElement<TPlosneZnacky>();
    std::string path;
};

} // namespace

TEST(TPlosneZnacky, ReadsTheHatchesOfItsFile)
{
    Loaded loaded(kLibrary);
    EXPECT_TRUE(loaded.main->Protocol().empty());
    EXPECT_EQ(loaded.library->VratListKodu(), (std::vector<std::string>{"1001", "1002", "1234"}));

    TPlosnaZnacka* hatch = loaded.library->VratZnackuDleKodu(1234);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(loaded.library->VratZnackuDleKodu(1234), hatch); // made once
    EXPECT_EQ(hatch->GetCode(), 1234);
    ASSERT_EQ(hatch->GetFamilies().size(), 2u);
    EXPECT_EQ(hatch->GetFamilies()[0].angle, 0.0);
    EXPECT_EQ(hatch->GetFamilies()[0].spacing, 1.5);
    EXPECT_EQ(hatch->GetFamilies()[0].dashes, (std::vector<double>{3, 1}));
    EXPECT_EQ(hatch->GetFamilies()[1].dashes, (std::vector<double>{2, 2})); // an odd count repeats the last
    // An unknown code gives null, whether it lies in the allowed range (1003) or below 1000 (12
    // and 0).
    EXPECT_EQ(loaded.library->VratZnackuDleKodu(1003), nullptr);
    EXPECT_EQ(loaded.library->VratZnackuDleKodu(12), nullptr);
    EXPECT_EQ(loaded.library->VratZnackuDleKodu(0), nullptr);

    loaded.library->PridejVsechnyZnacky();
    EXPECT_NE(loaded.library->VratZnackuDleKodu(1002), nullptr);
    auto device = MakeElement<TDevice>();
    loaded.library->SetDevice(device.get());
    EXPECT_EQ(loaded.library->GetDevice(), device.get());
}

TEST(TPlosneZnacky, AMissingFileGivesAnEmptyLibraryAndOneProtocolLine)
{
    testsupport::ScopedRecordingMainTool main;
    // NewHatchLibrary loads the file itself, so the recorder must already stand; the ElementPtr
    // takes over the returned library.
    kernel::ElementPtr<TPlosneZnacky> library(NewHatchLibrary("/nonexistent/Srafy.txt"));
    main.Pump();
    EXPECT_EQ(library->GetCount(), 0u);
    EXPECT_EQ(main->Protocol(), (std::vector<std::string>{"Knihovnu šraf nelze načíst: /nonexistent/Srafy.txt"}));
    EXPECT_EQ(main->Codes(), (std::vector<int>{tm_Protocol}));
}

TEST(TPlosneZnacky, AFileFaultIsToldOnceARunThoughEveryRedrawReadsTheLibraryAgain)
{
    testsupport::ScopedRecordingMainTool main;
    // A fault is told once a run, so this path must differ from those of other tests, which could
    // already have been reported in the same process.
    const std::string missing = "/nonexistent/" + std::to_string(::getpid()) + "/Srafy.txt";
    // Each library is destroyed at the end of its pass, so the memory of what was told has to live
    // outside the library object.
    for (int redraw = 0; redraw < 11; ++redraw)
        kernel::ElementPtr<TPlosneZnacky> library(NewHatchLibrary(missing));
    // A second path still gets its own line: silence after the first report holds for the same
    // fault, not for every later one.
    kernel::ElementPtr<TPlosneZnacky> other(NewHatchLibrary(missing + ".jiny"));
    main.Pump();
    EXPECT_EQ(main->Protocol(), (std::vector<std::string>{"Knihovnu šraf nelze načíst: " + missing,
                                                          "Knihovnu šraf nelze načíst: " + missing + ".jiny"}));
}

TEST(TPlosneZnacky, ABrokenFileGivesAnEmptyLibraryAndOneProtocolLine)
{
    // Each file breaks its format at one line; the whole library is refused.
    const struct
    {
        const char* name;
        std::string text;
        const char* fault;
    } cases[] = {
        {"code below 1000", "999\n45 2\n", "řádek 1: kód šrafy mimo meze"},
        {"code too large", "1000\n45 2\n99999999999999999999\n0 1\n", "řádek 3: kód šrafy mimo meze"},
        {"code twice", "1000\n45 2\n1000\n0 1\n", "řádek 3: kód šrafy podruhé"},
        {"lines before a code", "45 2\n", "řádek 1: čáry před kódem šrafy"},
        {"hatch without lines", "1000\n1001\n0 1\n", "řádek 2: šrafa bez čar"},
        {"last hatch without lines", "1000\n0 1\n1001\n", "řádek 3: šrafa bez čar"},
        {"one number", "1000\n45.5\n", "řádek 2: chybný počet čísel"},
        {"not a number", "1000\n45 dva\n", "řádek 2: chybné číslo"},
        {"no number at all", "1000\n45 nan\n", "řádek 2: chybné číslo"},
        {"spacing zero", "1000\n45 0\n", "řádek 2: číslo mimo meze"},
        {"angle out of range", "1000\n400 2\n", "řádek 2: číslo mimo meze"},
        {"dash of zero", "1000\n45 2 0 1\n", "řádek 2: číslo mimo meze"},
        {"too many dashes", "1000\n45 2 1 1 1 1 1 1 1 1 1\n", "řádek 2: chybný počet čísel"},
        {"too many families",
         "1000\n" +
             [] {
                 std::string lines;
                 for (int i = 0; i < 17; ++i)
                     lines += "45 2\n";
                 return lines;
             }(),
         "řádek 18: příliš mnoho čar šrafy"},
    };
    for (const auto& c : cases)
    {
        // Every case gets a new file name, so the rule of telling a fault once does not swallow a
        // line expected here.
        Loaded loaded(c.text);
        EXPECT_EQ(loaded.library->GetCount(), 0u) << c.name;
        // An assertion, not an expectation, because the next check indexes the first line.
        ASSERT_EQ(loaded.main->Protocol().size(), 1u) << c.name;
        EXPECT_NE(loaded.main->Protocol()[0].find(c.fault), std::string::npos)
            << c.name << ": " << loaded.main->Protocol()[0];
    }
}

TEST(TPlosneZnacky, ReadingAgainReplacesTheLibrary)
{
    Loaded loaded(kLibrary);
    // The second reading starts afresh instead of merging: 1500 alone remains and the codes of
    // kLibrary are gone.
    loaded.library->LoadFromText("1500\n30 4\n", "druhá");
    EXPECT_EQ(loaded.library->VratListKodu(), (std::vector<std::string>{"1500"}));
    EXPECT_EQ(loaded.library->VratZnackuDleKodu(1001), nullptr);
}

TEST(TPlosneZnacky, TheShippedLibraryReads)
{
    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TPlosneZnacky> library(NewHatchLibrary(QUORDA_SOURCE_DIR "/outside/symbol/symbol/Srafy.txt"));
    main.Pump();
    EXPECT_TRUE(main->Protocol().empty());
    // Pins the size of the shipped file: adding or removing a hatch there means changing this
    // number too.
    EXPECT_EQ(library->GetCount(), 8u);
    EXPECT_NE(library->VratZnackuDleKodu(1234), nullptr);
    // Installed beside the program, where the package looks by default.
    EXPECT_TRUE(std::filesystem::exists(symbol::PathOfLibraries() + "/Srafy.txt")) << symbol::PathOfLibraries();
}
