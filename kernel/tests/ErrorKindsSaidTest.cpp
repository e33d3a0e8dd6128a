// The errors of the lower layers carry a kind and a file beside their English detail; the place that shows one says
// it in one Czech sentence naming the file, and the detail goes to the protocol.
#include "ElementProbes.h"

#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/TWorld.h"
#include "platform/ErrorKind.h"
#include "platform/Exception.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

using kernel::MakeElement;
using platform::ErrorKind;
using probes::DispatchingQueue;
using probes::ScopedMainTool;

namespace {

// One system error number, the kind it must map to and the words its sentence must hold; `name`
// serves the failure trace alone.
struct KindRow
{
    const char* name;
    int errorNumber;
    ErrorKind kind;
    const char* said; ///< a part of the sentence that tells this kind from the others
};

// Rows may share a kind. ENOSPC and EDQUOT both give NoSpace with the same words, while EACCES and
// EROFS both give NoPermission but are looked up by different words. EXDEV must come out as
// Failed, which is also the fallback the test passes.
const KindRow kSystemErrors[] = {
    {"missing", ENOENT, ErrorKind::NotFound, "neexistuje"},
    {"full_disk", ENOSPC, ErrorKind::NoSpace, "na disku není volné místo"},
    {"quota", EDQUOT, ErrorKind::NoSpace, "na disku není volné místo"},
    {"no_right", EACCES, ErrorKind::NoPermission, "nemáte potřebná práva"},
    {"read_only_disk", EROFS, ErrorKind::NoPermission, "jen pro čtení"},
    {"loop_of_links", ELOOP, ErrorKind::LinkLoop, "symbolické odkazy v kruhu"},
    {"a_folder", EISDIR, ErrorKind::NotRegularFile, "není obyčejný soubor"},
    {"a_file_as_folder", ENOTDIR, ErrorKind::NotAFolder, "vede přes soubor tam, kde má být složka"},
    {"in_use", EBUSY, ErrorKind::Busy, "používá jiný program"},
    {"disk_fault", EIO, ErrorKind::DiskFailure, "disk hlásí chybu"},
    {"other", EXDEV, ErrorKind::Failed, "nelze pracovat"},
};

} // namespace

// Sends each number through twice, as a filesystem_error and as a bare error code with the path
// beside it, and wants the same sentence from both.
TEST(ErrorKindsSaid, ASystemErrorOnAFileIsSaidByItsKindNamingTheFile)
{
    const std::string file = "/data/Rur98/LHC1/ETAZ.DB";
    for (const KindRow& row : kSystemErrors)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::KindOfErrno(row.errorNumber, ErrorKind::Failed), row.kind);
        // The words given here are part of what(), so a sentence that merely passed the
        // exception's text on would fail the checks below.
        const std::filesystem::filesystem_error error("filesystem error", file,
                                                      std::error_code(row.errorNumber, std::generic_category()));
        const std::string sentence = kernel::SayError(error);
        EXPECT_NE(sentence.find(row.said), std::string::npos) << sentence;
        EXPECT_NE(sentence.find("\"" + file + "\""), std::string::npos) << sentence;
        EXPECT_EQ(sentence.find("filesystem error"), std::string::npos) << sentence;
        // The system's wording is asked for at run time, so the check does not depend on how this
        // platform phrases the error.
        EXPECT_EQ(sentence.find(std::error_code(row.errorNumber, std::generic_category()).message()), std::string::npos)
            << "the system's English stays out: " << sentence;
        // An error code carries no path, so the file has to be handed over separately.
        const std::string coded = kernel::SayErrorCode(std::error_code(row.errorNumber, std::generic_category()), file);
        EXPECT_EQ(coded, sentence);
    }
}

TEST(ErrorKindsSaid, EachKindIsOneCzechSentenceWithWhatToDo)
{
    // Walks the enumerators by number: NotFound has to stay the first and Failed the last of the
    // named kinds, or a kind outside that range goes unchecked.
    for (int k = static_cast<int>(ErrorKind::NotFound); k <= static_cast<int>(ErrorKind::Failed); ++k)
    {
        const auto kind = static_cast<ErrorKind>(k);
        SCOPED_TRACE(platform::ErrorKindName(kind));
        const std::string named = kernel::ErrorKindSentence(kind, "/a/b.DB");
        const std::string unnamed = kernel::ErrorKindSentence(kind, "");
        ASSERT_FALSE(named.empty());
        ASSERT_FALSE(unnamed.empty());
        EXPECT_TRUE(named.ends_with('.')) << named;
        // Without a file the quotes must go too, not just the name between them.
        EXPECT_EQ(unnamed.find("\"\""), std::string::npos) << "no empty name: " << unnamed;
        if (kind != ErrorKind::OutOfMemory)
            EXPECT_NE(named.find("\"/a/b.DB\""), std::string::npos) << named;
    }
    // The empty answer marks a kind without a sentence; for such an error SayError gives the
    // exception's own text, as the next test shows.
    EXPECT_EQ(kernel::ErrorKindSentence(ErrorKind::Unnamed, "/a/b.DB"), "");
}

// SayError returns the sentence and, for a named error, also posts the detail as a message.
// PumpMessages then delivers it to the main tool, here a recorder.
TEST(ErrorKindsSaid, AnUnnamedErrorIsTheSystemsOwnTextAndANamedOnesDetailGoesToTheProtocol)
{
    // Declared before the tool, so it is destroyed after it and drops what is still waiting only
    // then.
    DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    World = kernel::NewElement<TWorld>(); // the detail is the world's protocol line
    EXPECT_EQ(kernel::SayError(platform::Exception("Tabulka LHC.DB nemá řádek")), "Tabulka LHC.DB nemá řádek");
    // The zero also shows that the queue is empty here, so the one message counted below belongs
    // to the named error.
    EXPECT_EQ(kernel::PumpMessages(), 0) << "an unnamed error has no detail of its own";

    const platform::Named<platform::Exception> named(
        ErrorKind::Truncated, "/sada/ETAZ.DB",
        "Not a valid Paradox table (the header names 6 blocks, the file is truncated)");
    const std::string sentence = kernel::SayError(named);
    EXPECT_EQ(sentence,
              "Soubor \"/sada/ETAZ.DB\" je zkrácený: končí dřív, než udává jeho obsah. Obnovte ho ze zálohy.");
    EXPECT_EQ(kernel::PumpMessages(), 1);
    // Stops the test when nothing was recorded, since the next lines read seen[0].
    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, tm_Protocol);
    EXPECT_NE(mainTool->seen[0].text.find("the file is truncated"), std::string::npos) << mainTool->seen[0].text;

    // Memory running out is its own kind.
    EXPECT_EQ(kernel::SayError(std::bad_alloc()), kernel::ErrorKindSentence(ErrorKind::OutOfMemory, ""));
    // Freed after the last SayError, because the protocol line goes through the world.
    kernel::Free(World);
}

TEST(ErrorKindsSaid, APathLookedUpNowIsSaidByWhatStandsThere)
{
    testsupport::TempFolder temp;
    const std::string loop = temp / "smycka.DB";
    // The target is the link's own name, taken relative to the folder it lies in, so following it
    // never reaches a file.
    std::filesystem::create_symlink("smycka.DB", loop);
    const std::string folder = temp / "slozka.DB";
    std::filesystem::create_directory(folder);
    const std::string file = temp / "soubor.DB";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is looked up.
    std::ofstream(file) << "x";
    EXPECT_EQ(platform::KindOfUnopenable(temp / "neni.DB"), ErrorKind::NotFound);
    EXPECT_EQ(platform::KindOfUnopenable(loop), ErrorKind::LinkLoop);
    EXPECT_EQ(platform::KindOfUnopenable(folder), ErrorKind::NotRegularFile);
    // A plain file that exists gives no reason of its own, so the kind passed by the caller comes
    // back.
    EXPECT_EQ(platform::KindOfUnopenable(file, ErrorKind::Damaged), ErrorKind::Damaged);
}
