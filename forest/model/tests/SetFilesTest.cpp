// Set files with their companion and backups, and the sharing lock of a set file.
#include "forest/model/SetFiles.h"

#include "ForestProbes.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

void RegisterProbes()
{
    // The class registry is shared by the whole test program, so the flag lets each test ask for
    // the probes while the registration runs once.
    static bool done = false;
    if (done)
        return;
    done = true;
    Forest_Initialize();
    RegisterMevraClass(TXmlProbe::StaticClass());
    RegisterMevraClass(TXmlProbeMN::StaticClass());
    RegisterMevraClass(TVadnyProbe::StaticClass());
}

// A set whose one element carries `mark` in Druh, so each written file can be told apart.
kernel::ElementPtr<TXmlProbeMN> MarkedSet(const std::string& mark)
{
    auto set = MakeElement<TXmlProbeMN>();
    set->SetNovyPrvek("1");
    // SetNovyPrvek has made the new element the current one, so the mark goes to it.
    set->GetAktualniPrvek()->SetPropertyStringByName("Druh", mark);
    return set;
}

void Write(const std::string& mark, const std::string& file)
{
    // Saved with no backups, so tests that use this helper find just the files they named.
    auto set = MarkedSet(mark);
    forest::UlozObjektovySoubor(set.get(), file, 0);
}

// The mark of the set in the file; "-" when nothing could be read.
std::string MarkOf(const std::string& file, bool reportMissing = false)
{
    // The loader hands over ownership, and the pointer frees the set when the mark has been read.
    kernel::ElementPtr<TOwnerEntity> set(forest::NactiObjektovySoubor(file, reportMissing));
    kernel::PumpMessages(); // the loader's progress messages
    // A failed load and an empty set give the same "-", so tests that need to know the reason look
    // at the notifier.
    if (!set || set->ElementsCount() == 0)
        return "-";
    return set->Get(0)->GetPropertyStringByName("Druh");
}

void SetAge(const std::string& file, int secondsAgo)
{
    // Moving the file time back makes one file clearly older than another without waiting between
    // two writes.
    platform::SetFileModified(file, std::chrono::system_clock::now() - std::chrono::seconds(secondsAgo));
}

std::string Crudini(const std::string& file)
{
    return testsupport::CommandOutput("crudini --get '" + file + "' Sdileni Prave_uziva");
}

} // namespace

// The suffix, nn or the backup number, goes in front of the extension, while the lock name has
// .UZI in place of it. A dot in a folder name is not an extension: "/d.x/HsPhs" just gets nn at
// its end. Both kinds of slash are understood.
TEST(SetFile, NamesOfCompanionBackupsAndLock)
{
    EXPECT_EQ(forest::DoprovodnySoubor("/d/HsPhs.mev"), "/d/HsPhsnn.mev");
    EXPECT_EQ(forest::DoprovodnySoubor("/d.x/HsPhs"), "/d.x/HsPhsnn");
    EXPECT_EQ(forest::ZalozniSoubor("/d/HsPhs.mev", 1), "/d/HsPhs1.mev");
    EXPECT_EQ(forest::ZamykaciSoubor("D:\\data\\HsPhs.mev"), "D:\\data\\HsPhs.UZI");
    EXPECT_EQ(forest::ZamykaciSoubor("/data/HsPhs"), "/data/HsPhs.UZI");
}

// The steps build on each other: the set file is 100 seconds old for the first two reads, while
// the companion is first new and then 200 seconds old.
TEST(SetFile, CompanionTakesPrecedenceOnlyWhenNewer)
{
    testsupport::ScopedRecordingMainTool mainTool;
    RegisterProbes();
    testsupport::TempFolder folder;
    const std::string file = folder / "HsPhs.mev";
    const std::string companion = folder / "HsPhsnn.mev";

    Write("set", file);
    Write("companion", companion);
    // Without this the two files would have nearly the same time, and which one is newer would
    // depend on the speed of the writes.
    SetAge(file, 100);
    EXPECT_EQ(MarkOf(file), "companion") << "a newer companion is read";
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(platform::FileExists(companion)) << "both files stay";

    // Now the companion, at 200 seconds, is older than the set file at 100. Reading has a side
    // effect here: it removes the outdated companion.
    SetAge(companion, 200);
    EXPECT_EQ(MarkOf(file), "set") << "an older companion is not read";
    EXPECT_FALSE(platform::FileExists(companion)) << "and is deleted";

    // The companion has to be written again, because the previous read deleted it.
    Write("lone", companion);
    platform::DeleteFile(file);
    EXPECT_EQ(MarkOf(file), "lone") << "a companion without its set file is read";
}

TEST(SetFile, ReadFailuresAndTheWrapper)
{
    testsupport::ScopedRecordingMainTool mainTool;
    RegisterProbes();
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    const std::string missing = folder / "nic.mev";
    EXPECT_EQ(MarkOf(missing), "-");
    EXPECT_TRUE(notifier->GetShown().empty()) << "silent unless asked";
    // The flag concerns missing files alone. The damaged file below is reported although its read
    // does not ask for messages.
    EXPECT_EQ(MarkOf(missing, true), "-");
    testsupport::WriteBytes(folder / "vadny.mev", "MEV0 not really");
    EXPECT_EQ(MarkOf(folder / "vadny.mev"), "-");
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Soubor \"" + missing + "\" neexistuje.",
                                        "Soubor \"" + (folder / "vadny.mev") + "\" nejde načíst jako Mev."}));

    // A root named BaUKL wraps the set: its first child is the answer.
    auto wrapper = MakeElement<TOwnerEntity>();
    wrapper->SetName("BaUKL");
    // The wrapper takes over the set. Its first child is therefore a set and not a marked element,
    // so reading the mark below succeeds only if the loader returns the inner set.
    wrapper->AddElement(MarkedSet("inner").release());
    forest::UlozObjektovySoubor(wrapper.get(), folder / "obal.mev", 0);
    EXPECT_EQ(MarkOf(folder / "obal.mev"), "inner");
    // Still the two messages from above: unwrapping reports nothing.
    EXPECT_EQ(notifier->GetShown().size(), 2u);
}

// Each save moves the existing files one number up before the new one takes the plain name. After
// a to e with three backups, the file holds e and the backups d, c and b; a has dropped out.
TEST(SetFile, ThreeBackupsRotate)
{
    testsupport::ScopedRecordingMainTool mainTool;
    RegisterProbes();
    testsupport::TempFolder folder;
    const std::string file = folder / "sub/HsPhs.mev";
    for (const char* mark : {"a", "b", "c", "d", "e"})
    {
        auto set = MarkedSet(mark);
        forest::UlozObjektovySoubor(set.get(), file, 3);
    }
    EXPECT_EQ(MarkOf(file), "e");
    EXPECT_EQ(MarkOf(forest::ZalozniSoubor(file, 1)), "d");
    EXPECT_EQ(MarkOf(forest::ZalozniSoubor(file, 2)), "c");
    EXPECT_EQ(MarkOf(forest::ZalozniSoubor(file, 3)), "b");
    EXPECT_FALSE(platform::FileExists(forest::ZalozniSoubor(file, 4)));
}

// A save that fails must not rotate anything. If the backups moved before the new content was
// complete, backup 1 would hold "current" and "old2" would be lost.
TEST(SetFile, FailedSaveLeavesTheSetFileAndItsBackups)
{
    testsupport::ScopedRecordingMainTool mainTool;
    RegisterProbes();
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    const std::string file = folder / "HsPhs.mev";
    // Three saves with two backups give the starting state: the file holds "current", backup 1
    // "old1" and backup 2 "old2".
    for (const char* mark : {"old2", "old1", "current"})
    {
        auto set = MarkedSet(mark);
        forest::UlozObjektovySoubor(set.get(), file, 2);
    }
    auto set = MarkedSet("new");
    auto* vadny = kernel::NewElement<TVadnyProbe>();
    // The qualified call runs the base class's AddElement, whatever the probe or set class defines
    // itself.
    vadny->TOwnerEntity::AddElement(kernel::NewElement<TXmlProbe>());
    set->TOwnerEntity::AddElement(vadny);
    // The switch is static and so shared by all probes of this class. It is on just for the one
    // save and is turned off again before anything else is saved or read.
    TVadnyProbe::selhat = true;
    forest::UlozObjektovySoubor(set.get(), file, 2);
    TVadnyProbe::selhat = false;
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Chyba při ukládání do bloku \"" + file + "\"  č.5"}));
    EXPECT_EQ(MarkOf(file), "current");
    EXPECT_EQ(MarkOf(forest::ZalozniSoubor(file, 1)), "old1");
    EXPECT_EQ(MarkOf(forest::ZalozniSoubor(file, 2)), "old2");
    // The set file and its two backups make three, so a leftover of the failed save would be
    // counted as a fourth.
    EXPECT_EQ(platform::FindFiles(folder.Path(), "*", platform::faAnyFile).size(), 3u) << "no temporary file left";
}

TEST(SetFile, ColourListTravelsWithTheSet)
{
    testsupport::ScopedRecordingMainTool mainTool;
    RegisterProbes();
    testsupport::TempFolder folder;
    auto set = MarkedSet("x");
    // The property list is ensured first, because the colour on the next line is stored in it.
    set->ZajistiVlastnosti();
    set->NastavBarvuVlastnosti("PredponaName", 0xFFFF00);
    forest::UlozObjektovySoubor(set.get(), folder / "s.mev", 0);
    kernel::ElementPtr<TOwnerEntity> loaded(forest::NactiObjektovySoubor(folder / "s.mev", false));
    kernel::PumpMessages();
    auto* loadedSet = dynamic_cast<TXmlProbeMN*>(loaded.get());
    ASSERT_NE(loadedSet, nullptr);
    ASSERT_NE(loadedSet->GetVlastnostiMN(), nullptr) << "the list is a child of the set and loads with it";
    EXPECT_EQ(loadedSet->BarvaVlastnosti("PredponaName"), 0xFFFF00);
    // The list is a child of the set but not one of its elements, so the count stays at the one
    // marked element.
    EXPECT_EQ(loadedSet->GetPocetPrvku(), 1);
}

TEST(SetFile, ListFunctions)
{
    testsupport::ScopedRecordingMainTool mainTool;
    std::vector<std::string> list;
    // Entries are compared without regard to case: "A" is not added when "a" is there.
    forest::PridejKdyzChybi(list, "a");
    forest::PridejKdyzChybi(list, "A");
    // A short key is filled with blanks on the left to three characters. "5" and "  5" are
    // therefore the same key, and the first value, x, stays. The longer key "1234" is kept whole.
    forest::PridejHodnotu(list, "5", "x");
    forest::PridejHodnotu(list, "  5", "y");
    forest::PridejHodnotu(list, "1234", "z");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "  5=x", "1234=z"}));

    // No list gives no element, so a caller must be ready for null. Otherwise the caller owns the
    // new element, as the pointer below does.
    EXPECT_EQ(forest::SeznamNaPrvek(nullptr), nullptr);
    kernel::ElementPtr<TStringListElement> element(forest::SeznamNaPrvek(&list));
    ASSERT_EQ(element->Count(), 3);
    EXPECT_EQ(element->Get(1)->GetName(), "  5=x");
    EXPECT_EQ(element->GetString(1), "  5=x");

    auto directory = MakeElement<TOwnerEntity>();
    auto* sub = kernel::NewElement<TOwnerEntity>();
    sub->SetName("podSlozka");
    auto* leaf = kernel::NewElement<TOwnerEntity>();
    leaf->SetName("soubor.mev");
    sub->AddElement(leaf);
    directory->AddElement(sub);
    // The change goes down through the tree: the folder and the file inside it both get upper-case
    // names.
    forest::NazvySouboruVelkymi(directory.get());
    EXPECT_EQ(sub->GetName(), "PODSLOZKA");
    EXPECT_EQ(leaf->GetName(), "SOUBOR.MEV");
}

namespace {

// A set in read-only state with sharing control on, and direct access to its lock file. The order
// of the members matters: the paths are built from the folder, and the set, declared last, is
// destroyed while the folder and the main tool still exist.
struct SharedSet
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    std::string file = folder / "HsPhs.mev";
    std::string lock = folder / "HsPhs.UZI";
    kernel::ElementPtr<TXmlProbeMN> set = MakeElement<TXmlProbeMN>();

    SharedSet()
    {
        // The lock's path comes from the set's file address, so the address is given before the
        // read-only state is touched.
        set->SetAdresaMevu(file);
        set->SetKontrolovatSdileni(true);
        set->SetPouzeCteni(true);
    }
    // The file is opened anew on each call, so the answer is what is on disk now. "-" means that
    // there is no file or no entry, which differs from the "nikdo" of a released lock.
    std::string Holder() const { return platform::IniFile(lock).ReadString("Sdileni", "Prave_uziva", "-"); }
    void HeldBy(const std::string& name) const { platform::IniFile(lock).WriteString("Sdileni", "Prave_uziva", name); }
};

} // namespace

// Leaving the read-only state writes this computer's name into the lock file, and returning to it
// writes "nikdo". The file stays after the release, with just its entry changed.
TEST(SharingLock, TakenAndReleasedByThisComputer)
{
    testsupport::ScopedForestDialogs dialogs;
    SharedSet shared;
    ASSERT_FALSE(platform::FileExists(shared.lock));
    shared.set->SetPouzeCteni(false);
    EXPECT_FALSE(shared.set->GetPouzeCteni());
    EXPECT_EQ(Crudini(shared.lock), forest::JmenoPocitace()) << "read back by an independent ini reader";
    shared.set->SetPouzeCteni(true);
    EXPECT_TRUE(shared.set->GetPouzeCteni());
    EXPECT_EQ(Crudini(shared.lock), "nikdo");
    EXPECT_TRUE(dialogs->Questions().empty());

    // The name is put in upper case to show that the holder is compared without regard to case.
    shared.HeldBy(kernel::UpperCase(forest::JmenoPocitace()));
    shared.set->SetPouzeCteni(false);
    EXPECT_FALSE(shared.set->GetPouzeCteni()) << "a lock this computer holds is taken without a question";
    EXPECT_TRUE(dialogs->Questions().empty());
}

TEST(SharingLock, ForeignHolderIsAsked)
{
    testsupport::ScopedForestDialogs dialogs;
    SharedSet shared;
    shared.HeldBy("JINY-POCITAC");
    // The whole content is kept, not just the holder, so that any rewriting of the file after the
    // answer Ne would be noticed.
    const std::string before = testsupport::ReadBytes(shared.lock);

    // The answer must be scripted before the switch, because the question is asked inside
    // SetPouzeCteni.
    dialogs->ScriptButton(forest::TlacitkoDotazu::Ne);
    shared.set->SetPouzeCteni(false);
    EXPECT_TRUE(shared.set->GetPouzeCteni()) << "Ne leaves the set read-only";
    EXPECT_EQ(testsupport::ReadBytes(shared.lock), before) << "and the lock file unchanged";
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    const auto& question = dialogs->Questions()[0];
    EXPECT_EQ(question.left, 10);
    EXPECT_EQ(question.width, 620);
    EXPECT_EQ(question.label1, "Soubor \"" + shared.file + "\"");
    EXPECT_EQ(question.label2, "je uživatelem \"JINY-POCITAC\" již otevřen pro zápis.");
    EXPECT_EQ(question.label3, "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?");
    EXPECT_FALSE(question.butAnoVsemVisible);

    dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
    shared.set->SetPouzeCteni(false);
    EXPECT_FALSE(shared.set->GetPouzeCteni());
    EXPECT_EQ(shared.Holder(), forest::JmenoPocitace()) << "Ano takes the lock over";
    // Both questions were answered from the script, so no further one was asked.
    EXPECT_EQ(dialogs->Unscripted(), 0);
}

// A release writes "nikdo" only while the lock still names this computer. Clearing it regardless
// would wipe out the entry of the computer that took the lock over.
TEST(SharingLock, ReleaseLeavesAForeignHolder)
{
    testsupport::ScopedForestDialogs dialogs;
    SharedSet shared;
    shared.set->SetPouzeCteni(false);
    shared.HeldBy("JINY-POCITAC"); // taken over meanwhile from another computer
    shared.set->SetPouzeCteni(true);
    EXPECT_TRUE(shared.set->GetPouzeCteni());
    EXPECT_EQ(shared.Holder(), "JINY-POCITAC");
}

// With sharing control off, the read-only state is a plain switch. Taking, returning and an
// explicit UvolniZamek all leave the folder without a lock file.
TEST(SharingLock, WithoutSharingNoFileIsTouched)
{
    testsupport::ScopedForestDialogs dialogs;
    SharedSet shared;
    shared.set->SetKontrolovatSdileni(false);
    shared.set->SetPouzeCteni(false);
    EXPECT_FALSE(shared.set->GetPouzeCteni());
    shared.set->SetPouzeCteni(true);
    EXPECT_TRUE(shared.set->GetPouzeCteni());
    shared.set->SetPouzeCteni(false);
    // Called while the set is writable, the state in which a shared set would have a lock to give
    // back.
    shared.set->UvolniZamek();
    EXPECT_FALSE(platform::FileExists(shared.lock));
    EXPECT_TRUE(dialogs->Questions().empty());
}

// When the lock cannot be written, the set stays read-only, so nobody edits it without holding the
// lock. The failure is told in three messages: the stage reached, the set file's address and the
// history.
TEST(SharingLock, FailureShowsTheStageTheFileAndTheHistory)
{
    testsupport::ScopedForestDialogs dialogs;
    testsupport::ScopedRecordingNotifier notifier;
    SharedSet shared;
    std::filesystem::create_directory(shared.lock); // a folder where the lock file should be: it cannot be written
    shared.set->SetPouzeCteni(false);
    EXPECT_TRUE(shared.set->GetPouzeCteni());
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{" chyba v TLesniMnozina.SetPouzeCteni chy=8",
                                                           "AO=" + shared.file, "historie=h"}));
}
