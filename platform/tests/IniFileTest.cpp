/*
 * Checks the reading and changing of INI files at two levels. IniDocument works on text in memory:
 * Parse keeps the lines, the lookups and edits work on them, and Serialize gives back what was not
 * touched. IniFile ties such a document to a path, adding encoding, permissions and the moment of
 * writing. By default each change goes to disk at once, and a write that fails is undone in memory
 * too. The sample text is shared by several tests, so changing it changes their expected results.
 */
#include "platform/IniFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::IniDocument;
using platform::IniEntry;
using platform::IniFile;

namespace {

using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// An options file as the old program left them: comments, blank lines, keys before any section, odd spacing.
const char* const kSample = "; Options of Ryx\r\n"
                            "Version=3\r\n"
                            "\r\n"
                            "[Options]\r\n"
                            "ScriptDirectory = C:\\Ryx\\Script\r\n"
                            "# a comment in the other style\r\n"
                            "StartScript=\"start.zarvo\"\r\n"
                            "Title='Lesní hospodářský plán'\r\n"
                            "Empty=\r\n"
                            "Scale=5000\r\n"
                            "scale=1000\r\n"
                            "\r\n"
                            "; window placement\r\n"
                            "[MainForm]\r\n"
                            "Left=10\r\n"
                            "JustAWord\r\n"
                            "Top=20\r\n"
                            "\r\n"
                            "[options]\r\n"
                            "Late=yes\r\n"
                            "[Seznam]\r\n"
                            "1=ODD=ANO\r\n"
                            "2=DIL\r\n";

} // namespace

TEST(IniDocument, ReadsValuesAsTheWindowsRoutinesDo)
{
    const IniDocument ini = IniDocument::Parse(kSample);
    struct Row
    {
        const char* section;
        const char* key;
        const char* expected; // nullptr: missing
    };
    // Each row stands for one reading rule. The last one asks for the text of a comment as a key
    // and must not find it.
    const Row rows[] = {
        {"Options", "ScriptDirectory", "C:\\Ryx\\Script"}, // trimmed around "="
        {"OPTIONS", "scriptdirectory", "C:\\Ryx\\Script"}, // names ignore case
        {"Options", "StartScript", "start.zarvo"},         // one pair of quotes dropped
        {"Options", "Title", "Lesní hospodářský plán"},
        {"Options", "Empty", ""},
        {"Options", "Scale", "5000"}, // the first of two equal keys wins
        {"Options", "Late", "yes"},   // a section written twice reads as one
        {"", "Version", "3"},         // keys before any section
        {"MainForm", "JustAWord", nullptr},
        {"MainForm", "Top", "20"},
        {"Seznam", "1", "ODD=ANO"}, // the first "=" splits
        {"Options", "Left", nullptr},
        {"Nowhere", "Left", nullptr},
        {"Options", "; Options of Ryx", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        const std::optional<std::string> value = ini.Find(row.section, row.key);
        // The three lookups have to agree on whether the key exists; "<default>" occurs nowhere in
        // the sample, so it can only come from the caller.
        EXPECT_EQ(value.has_value(), row.expected != nullptr);
        // An existing key with an empty value counts as present: "Empty" reads as "" and not as
        // the default.
        EXPECT_EQ(ini.ValueExists(row.section, row.key), row.expected != nullptr);
        EXPECT_EQ(ini.ReadString(row.section, row.key, "<default>"), row.expected ? row.expected : "<default>");
    }
    EXPECT_TRUE(ini.SectionExists("mainform"));
    // The empty name stands for the lines above the first header, which hold Version here.
    EXPECT_TRUE(ini.SectionExists(""));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
}

TEST(IniDocument, ListsSectionsAndKeysInFileOrder)
{
    const IniDocument ini = IniDocument::Parse(kSample);
    // The lines above the first header are not listed as a section, and the second copy,
    // [options], is folded into the first and its spelling.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Options", "MainForm", "Seznam"}));
    // Scale appears once although two lines carry it, and Late comes last because it stands in the
    // section's second copy.
    EXPECT_EQ(ini.ReadSection("options"),
              (std::vector<std::string>{"ScriptDirectory", "StartScript", "Title", "Empty", "Scale", "Late"}));
    // JustAWord has no "=", so it is not a key, yet it stays in the text when the document is
    // written.
    EXPECT_EQ(ini.ReadSection("MainForm"), (std::vector<std::string>{"Left", "Top"}));
    EXPECT_EQ(ini.ReadSectionValues("Seznam"), (std::vector<IniEntry>{{"1", "ODD=ANO"}, {"2", "DIL"}}));
    EXPECT_TRUE(ini.ReadSection("Nowhere").empty());
    EXPECT_TRUE(IniDocument::Parse("").ReadSections().empty());
}

TEST(IniDocument, ReadsEveryLineEnd)
{
    // The four texts end their lines with CR LF, with LF and no end on the last line, with CR
    // alone, and with a mixture behind a byte-order mark. All must give the same two entries; the
    // mark must not become part of "[A]".
    for (const char* text :
         {"[A]\r\nx=1\r\ny=2\r\n", "[A]\nx=1\ny=2", "[A]\rx=1\ry=2\r", "\xEF\xBB\xBF[A]\nx=1\r\ny=2\n"})
    {
        SCOPED_TRACE(text);
        const IniDocument ini = IniDocument::Parse(text);
        EXPECT_EQ(ini.ReadSectionValues("A"), (std::vector<IniEntry>{{"x", "1"}, {"y", "2"}}));
    }
    // Writing settles on CR LF, while the blank line and the comment keep their places.
    EXPECT_EQ(IniDocument::Parse("[A]\nx=1\n\n; c\n").Serialize(), "[A]\r\nx=1\r\n\r\n; c\r\n");
}

TEST(IniDocument, RewritesOnlyWhatChanged)
{
    IniDocument ini = IniDocument::Parse(kSample);
    // Without a change the text comes back byte for byte, including spacing, quotes and the line
    // that is no key. The edits below rely on this: whatever they do not name must stay as it was.
    EXPECT_EQ(ini.Serialize(), kSample);

    // The line keeps its own spelling and the spaces around "="; only the value is replaced.
    EXPECT_TRUE(ini.WriteString("OPTIONS", "scriptdirectory", "D:\\Data"));
    EXPECT_TRUE(ini.WriteString("Options", "scale", "2000"));  // the line that reads, the first
    EXPECT_TRUE(ini.WriteString("MainForm", "Width", "800"));  // after the last key, before the blank line
    EXPECT_TRUE(ini.WriteString("Options", "NewOption", "x")); // the section's first copy
    // A new section goes to the end of the text, set off by a blank line.
    EXPECT_TRUE(ini.WriteString("PRINT", "RasterizeLinesByMevra", "True"));
    // A key without a section joins Version above the first header; at the end of the text it
    // would belong to [PRINT].
    EXPECT_TRUE(ini.WriteString("", "Build", "7"));

    EXPECT_EQ(ini.Serialize(), "; Options of Ryx\r\n"
                               "Version=3\r\n"
                               "Build=7\r\n"
                               "\r\n"
                               "[Options]\r\n"
                               "ScriptDirectory = D:\\Data\r\n"
                               "# a comment in the other style\r\n"
                               "StartScript=\"start.zarvo\"\r\n"
                               "Title='Lesní hospodářský plán'\r\n"
                               "Empty=\r\n"
                               "Scale=2000\r\n"
                               "scale=1000\r\n"
                               "NewOption=x\r\n"
                               "\r\n"
                               "; window placement\r\n"
                               "[MainForm]\r\n"
                               "Left=10\r\n"
                               "JustAWord\r\n"
                               "Top=20\r\n"
                               "Width=800\r\n"
                               "\r\n"
                               "[options]\r\n"
                               "Late=yes\r\n"
                               "[Seznam]\r\n"
                               "1=ODD=ANO\r\n"
                               "2=DIL\r\n"
                               "\r\n"
                               "[PRINT]\r\n"
                               "RasterizeLinesByMevra=True\r\n");
}

TEST(IniDocument, WritesKeysOutsideSectionsAboveTheFirstSection)
{
    IniDocument ini = IniDocument::Parse("[A]\r\nx=1\r\n");
    // There is no line above the header yet, so one is made, with a blank line to separate it from
    // the section.
    ini.WriteString("", "top", "1");
    EXPECT_EQ(ini.Serialize(), "top=1\r\n\r\n[A]\r\nx=1\r\n");
    IniDocument empty;
    // In an empty document the section starts on the first line, without the blank line that
    // otherwise precedes a new one.
    empty.WriteString("LOCK", "ID", "jan@pc");
    EXPECT_EQ(empty.Serialize(), "[LOCK]\r\nID=jan@pc\r\n");
}

TEST(IniDocument, ValuesReadBackAsWritten)
{
    // Reading trims spaces and drops one pair of quotes, so a value such as " leading" or
    // "\"quoted\"" would change if it were written bare. Only the round trip is checked here, not
    // the form used in the file.
    const char* const values[] = {"",         "plain", " leading", "trailing ",    "\"quoted\"",
                                  "'single'", "\"",    "a=b;c",    "Žluťoučký kůň"};
    for (const char* value : values)
    {
        SCOPED_TRACE(value);
        IniDocument ini;
        ASSERT_TRUE(ini.WriteString("S", "k", value));
        EXPECT_EQ(IniDocument::Parse(ini.Serialize()).ReadString("S", "k", "<none>"), value);
    }
    IniDocument ini;
    // A line break inside a value would start a new line of the file, so CR and LF each become a
    // space, which makes two here.
    ini.WriteString("S", "k", "two\r\nlines");
    EXPECT_EQ(ini.Serialize(), "[S]\r\nk=two  lines\r\n");
}

TEST(IniDocument, RefusesNamesAFileCannotHold)
{
    IniDocument ini = IniDocument::Parse("[S]\r\nk=1\r\n");
    // Each of these would read back as something else: a blank name is no key, "=" would split too
    // early, a line break would cut the line, and a leading ";", "#" or "[" would make it a
    // comment or a header.
    for (const char* key : {"", "  ", "a=b", "a\nb", ";x", "#x", "[x"})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(ini.WriteString("S", key, "v"));
    }
    // The bracket would end the header early, and a line break would tear it apart.
    EXPECT_FALSE(ini.WriteString("a]b", "k", "v"));
    EXPECT_FALSE(ini.WriteString("a\r\nb", "k", "v"));
    // Refused writes must leave no trace, not even an empty section [a]b].
    EXPECT_EQ(ini.Serialize(), "[S]\r\nk=1\r\n");
    EXPECT_TRUE(ini.WriteString("S", "  spaced  ", "v")); // names are trimmed, as reading trims them
    EXPECT_EQ(ini.ReadString("S", "spaced", ""), "v");
}

TEST(IniDocument, DeletesKeysAndSections)
{
    IniDocument ini = IniDocument::Parse(kSample);
    // Had only the first line gone, the lookup would fall to scale=1000 and the key would seem to
    // have changed its value instead of vanishing.
    EXPECT_TRUE(ini.DeleteKey("options", "SCALE")); // both lines: the key is gone, not uncovered
    EXPECT_FALSE(ini.ValueExists("Options", "Scale"));
    // The result tells whether something was removed, so a repeated call returns false.
    EXPECT_FALSE(ini.DeleteKey("Options", "Scale"));
    EXPECT_FALSE(ini.DeleteKey("Nowhere", "x"));

    EXPECT_TRUE(ini.EraseSection("OPTIONS")); // both copies; the comment above [MainForm] stays with it
    EXPECT_FALSE(ini.EraseSection("Options"));
    EXPECT_FALSE(ini.SectionExists("Options"));
    // Scale and the [options] copy are gone, while the comment about the window placement, which
    // stood inside the erased range, remains above its header.
    EXPECT_EQ(ini.Serialize(), "; Options of Ryx\r\n"
                               "Version=3\r\n"
                               "\r\n"
                               "; window placement\r\n"
                               "[MainForm]\r\n"
                               "Left=10\r\n"
                               "JustAWord\r\n"
                               "Top=20\r\n"
                               "\r\n"
                               "[Seznam]\r\n"
                               "1=ODD=ANO\r\n"
                               "2=DIL\r\n");
    EXPECT_TRUE(ini.EraseSection("Seznam"));
    EXPECT_TRUE(ini.EraseSection("MainForm"));
    // The blank line that separated the sections goes too, so the text does not end in an empty
    // line.
    EXPECT_EQ(ini.Serialize(), "; Options of Ryx\r\nVersion=3\r\n"); // with the comment above [MainForm]
}

TEST(IniDocument, ReplacesASectionWhereItStands)
{
    IniDocument ini = IniDocument::Parse("[A]\r\n; about A\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    // "a" and "A" are the same key: the first gives the spelling and the place, the last gives the
    // value, hence a=9. The comment and the blank line of the section stay, and its second copy
    // with w=4 goes.
    EXPECT_TRUE(ini.ReplaceSection("a", {{"a", "1"}, {"b", ""}, {"A", "9"}}));
    EXPECT_EQ(ini.Serialize(), "[A]\r\n; about A\r\na=9\r\nb=\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_EQ(ini.ReadSectionValues("A"), (std::vector<IniEntry>{{"a", "9"}, {"b", ""}}));

    // False reports that at least one entry was refused; it does not mean that nothing was
    // changed.
    EXPECT_FALSE(ini.ReplaceSection("C", {{"ok", "1"}, {"bad=key", "2"}})); // the good one is still written
    EXPECT_EQ(ini.ReadSectionValues("C"), (std::vector<IniEntry>{{"ok", "1"}}));

    EXPECT_TRUE(ini.ReplaceSection("B", {})); // an empty list leaves no section
    EXPECT_FALSE(ini.SectionExists("B"));
}

TEST(IniDocument, ReadsIntegersAndBooleans)
{
    const IniDocument ini = IniDocument::Parse("[N]\r\ndec=42\r\nneg=-7\r\nplus=+5\r\nhex=$1F\r\nchex=0x10\r\n"
                                               "all=$FFFFFFFF\r\nmax=2147483647\r\nmin=-2147483648\r\n"
                                               "over=2147483648\r\nreal=2.5\r\nword=abc\r\nempty=\r\n"
                                               "yes=True\r\nno=FALSE\r\nzero=0\r\n");
    struct Row
    {
        const char* key;
        std::int32_t expected;
    };
    // The default -99 is not among the values, so it shows where reading gave up. $FFFFFFFF fills
    // all 32 bits and reads as -1, whereas decimal 2147483648, one above the largest value, is
    // refused rather than wrapped round. A fraction is not cut to a whole number either.
    const Row rows[] = {{"dec", 42},   {"neg", -7},        {"plus", 5},        {"hex", 31},   {"chex", 16},
                        {"all", -1},   {"max", INT32_MAX}, {"min", INT32_MIN}, {"over", -99}, {"real", -99},
                        {"word", -99}, {"empty", -99},     {"missing", -99}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.ReadInteger("N", row.key, -99), row.expected);
    }
    // In these four checks the default is the opposite of the expected answer, so it cannot hide a
    // failed reading. Any number but 0 counts as true, as 42 does here.
    EXPECT_TRUE(ini.ReadBool("N", "dec", false));
    EXPECT_TRUE(ini.ReadBool("N", "yes", false));
    EXPECT_FALSE(ini.ReadBool("N", "no", true));
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    // A word that is neither a number nor a known truth value falls back to the default, as does a
    // missing key.
    EXPECT_TRUE(ini.ReadBool("N", "word", true));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));

    IniDocument written;
    written.WriteInteger("N", "i", -12);
    written.WriteBool("N", "b", true);
    // Booleans are written as a digit, although the words True and False are understood when
    // reading.
    EXPECT_EQ(written.Serialize(), "[N]\r\ni=-12\r\nb=1\r\n");
}

TEST(IniFile, ReadsAndWritesWindows1250WithCrLf)
{
    TempFolder folder;
    const std::string path = folder / "Ryx.INI";
    // "Lesní" and "Žluťoučký" in Windows-1250, LF line ends as some editors leave them.
    WriteBytes(path, "; pozn\xE1mka\n[Options]\nTitle=Lesn\xED\nOwner=\x8Elu\x9Dou\xE8k\xFD\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.Exists());
    // The value reaches the caller in UTF-8, so the single byte ED in the file has become the two
    // bytes of "í".
    EXPECT_EQ(ini.ReadString("Options", "Title", ""), "Lesní");
    EXPECT_EQ(ini.ReadString("options", "owner", ""), "Žluťoučký");

    ini.WriteString("Options", "Title", "Kůň");
    // The new value is encoded as Windows-1250 again, the untouched accented lines keep their
    // bytes, and the LF line ends become CR LF throughout.
    EXPECT_EQ(ReadBytes(path), "; pozn\xE1mka\r\n[Options]\r\nTitle=K\xF9\xF2\r\nOwner=\x8Elu\x9Dou\xE8k\xFD\r\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Ryx.INI"}); // no temporary file left
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite)
{
    TempFolder folder;
    const std::string path = folder / "new.ini";
    IniFile ini(path);
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadString("OPTIONS", "RootDirectory", "dflt"), "dflt");
    EXPECT_FALSE(ini.SectionExists("OPTIONS"));
    // Deleting from a file that does not exist reports that nothing was removed and must not
    // create the file.
    EXPECT_FALSE(ini.DeleteKey("OPTIONS", "RootDirectory"));
    EXPECT_FALSE(ini.EraseSection("OPTIONS"));
    EXPECT_FALSE(fs::exists(path)); // nothing changed, nothing written

    ini.WriteString("OPTIONS", "RootDirectory", "/srv/ryx");
    EXPECT_EQ(ReadBytes(path), "[OPTIONS]\r\nRootDirectory=/srv/ryx\r\n");

    IniFile inMissingFolder(folder / "no/such/folder.ini");
    EXPECT_THROW(inMissingFolder.WriteString("A", "b", "c"), platform::IniFileError);
    // Had the change stayed in memory, this object would show a value that no one else could ever
    // see.
    EXPECT_EQ(inMissingFolder.ReadString("A", "b", "none"), "none"); // the failed change is undone
}

TEST(IniFile, ReadsSeeWhatOthersWrote)
{
    TempFolder folder;
    const std::string path = folder / "shared.ini";
    // Two objects on one path act like two running programs that share the file.
    IniFile first(path);
    IniFile second(path);
    first.WriteString("LOCK", "ID", "jan@pc1");
    // The second object was created before the file existed, so it has to look at the disk again
    // and not trust what it first found.
    EXPECT_EQ(second.ReadString("LOCK", "ID", ""), "jan@pc1");
    second.WriteString("LOCK", "ID", "eva@pc2");
    EXPECT_EQ(first.ReadString("LOCK", "ID", ""), "eva@pc2");

    WriteBytes(path, "[LOCK]\r\nID=someone else\r\n"); // another program, same size or not
    EXPECT_EQ(first.ReadString("LOCK", "ID", ""), "someone else");
    // Once the file is gone, the last known value must not be served from memory.
    fs::remove(path);
    EXPECT_EQ(first.ReadString("LOCK", "ID", "gone"), "gone");
}

TEST(IniFile, CollectsChangesUntilUpdateFile)
{
    TempFolder folder;
    const std::string path = folder / "batch.ini";
    WriteBytes(path, "[Options]\r\nA=1\r\n");
    IniFile ini(path);
    // From here on changes gather in memory, and several of them cost a single write.
    ini.SetWriteThrough(false);
    ini.WriteString("Options", "A", "2");
    ini.WriteString("Options", "B", "3");
    EXPECT_TRUE(ini.HasPendingChanges());
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nA=1\r\n");
    // Looking at the file again, as reads do otherwise, would bring back the old value and lose
    // the change.
    EXPECT_EQ(ini.ReadString("Options", "A", ""), "2"); // pending changes are what this object reads
    ini.UpdateFile();
    EXPECT_FALSE(ini.HasPendingChanges());
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nA=2\r\nB=3\r\n");
}

TEST(IniFile, NeverReplacesAFileItMayNotWrite)
{
    TempFolder folder;
    const std::string path = folder / "locked.ini";
    WriteBytes(path, "[A]\r\nx=1\r\n");
    ::chmod(path.c_str(), 0444);
    IniFile ini(path);
    // The folder is writable, so replacing the file by rename would succeed; the file's own mode
    // has to be respected instead.
    EXPECT_THROW(ini.WriteString("A", "x", "2"), platform::IniFileError);
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    EXPECT_EQ(ReadBytes(path), "[A]\r\nx=1\r\n");

    const std::string pipe = folder / "pipe.ini"; // read without hanging, refused as a file
    ::mkfifo(pipe.c_str(), 0600);
    // Opening a FIFO for reading normally waits until someone writes to it, so an ordinary open
    // would hang the test here.
    IniFile notAFile(pipe);
    EXPECT_EQ(notAFile.ReadString("A", "x", "none"), "none");
    EXPECT_THROW(notAFile.WriteString("A", "x", "2"), platform::IniFileError);
    // A replacement by rename would have put a regular file in the place of the pipe.
    EXPECT_TRUE(fs::is_fifo(pipe));

    if (::geteuid() != 0) // root reads everything; the case cannot arise for it
    {
        const std::string closed = folder / "closed.ini";
        WriteBytes(closed, "[A]\r\nx=1\r\n");
        ::chmod(closed.c_str(), 0200);
        // Mode 0200 allows writing but not reading. The contents look empty to the object, and
        // writing them back with the new key would wipe out x=1, so the write has to be refused.
        IniFile unreadable(closed);
        EXPECT_EQ(unreadable.ReadString("A", "x", "none"), "none");
        EXPECT_THROW(unreadable.WriteString("A", "y", "2"), platform::IniFileError);
        ::chmod(closed.c_str(), 0600);
        // The mode was opened up first, since otherwise the test itself could not read the file.
        EXPECT_EQ(ReadBytes(closed), "[A]\r\nx=1\r\n");
    }
}

TEST(IniFile, KeepsPermissionsLinksAndEncoding)
{
    TempFolder folder;
    const std::string real = folder / "real.ini";
    const std::string link = folder / "link.ini";
    WriteBytes(real, "[A]\r\nx=1\r\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    // The write goes through the link to the file behind it. Replacing the path as given would
    // turn the link into a separate file and leave the real one stale.
    IniFile(link).WriteString("A", "x", "2");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "[A]\r\nx=2\r\n");
    // A replaced file is a new one to the system, so its former mode has to be carried over; 0640
    // differs from what a new file usually gets.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));

    // A file in UTF-8 with a byte-order mark stays so.
    const std::string utf8 = folder / "utf8.ini";
    WriteBytes(utf8, "\xEF\xBB\xBF[A]\r\nx=Lesní\r\n");
    IniFile modern(utf8);
    EXPECT_EQ(modern.ReadString("A", "x", ""), "Lesní");
    // The letters of this value would fit Windows-1250 as well, so it is the mark in the file that
    // decides the encoding.
    modern.WriteString("A", "y", "Kůň");
    EXPECT_EQ(ReadBytes(utf8), "\xEF\xBB\xBF[A]\r\nx=Lesní\r\ny=Kůň\r\n");

    // A text Windows-1250 cannot hold is not lost to "?": the file becomes UTF-8 with a byte-order mark.
    const std::string old = folder / "old.ini";
    WriteBytes(old, "[A]\r\nx=Lesn\xED\r\n");
    IniFile(old).WriteString("A", "path", "/home/Σ");
    // The whole text changes encoding, not just the new line: the byte ED of the old value is now
    // "í" in UTF-8.
    EXPECT_EQ(ReadBytes(old), "\xEF\xBB\xBF[A]\r\nx=Lesní\r\npath=/home/Σ\r\n");
    // A new object knows nothing of the switch and has to recognise the encoding from the mark.
    EXPECT_EQ(IniFile(old).ReadString("A", "path", ""), "/home/Σ");
}
