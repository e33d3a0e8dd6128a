// The file, database and environment functions of the forest code.
#include "forest/codelists/ForestEnvironment.h"

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

/** Holds a lock file as another program holding its tables would: open with an exclusive lock. */
class HeldLock
{
public:
    explicit HeldLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        ::flock(m_fd, LOCK_EX);
    }
    ~HeldLock() { ::close(m_fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int m_fd;
};

} // namespace

TEST(ForestEnvironment, ParadoxLockFilesGoUnlessHeld)
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder root;
    std::filesystem::create_directories(root / "LHC1");
    std::filesystem::create_directories(root / "PHS");
    const std::string freeData = root / "LHC1/Pdoxusrs.lck";
    const std::string heldData = root / "LHC1/Paradox.lck";
    const std::string freePhs = root / "PHS/Paradox.lck";
    const std::string other = root / "LHC1/jiny.lck";
    for (const std::string& file : {freeData, heldData, freePhs, other})
        testsupport::WriteBytes(file, "x");
    {
        HeldLock held(heldData);
        forest::SmazZamkyParadoxu(root / "LHC1");
    }
    EXPECT_FALSE(platform::FileExists(freeData));
    EXPECT_FALSE(platform::FileExists(freePhs)) << "the sibling PHS folder is cleaned too";
    EXPECT_TRUE(platform::FileExists(heldData)) << "a lock file another program holds stays";
    EXPECT_TRUE(platform::FileExists(other));
    mainTool.Pump();
    const std::vector<std::string> protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find(heldData), std::string::npos);

    forest::SmazZamkyParadoxu(root / "LHC1"); // now free, and gone without a protocol line
    EXPECT_FALSE(platform::FileExists(heldData));
    mainTool.Pump();
    EXPECT_EQ(mainTool->Protocol().size(), 1u);
}

TEST(ForestEnvironment, WritableFolderAndIniValues)
{
    testsupport::TempFolder folder;
    EXPECT_TRUE(forest::LzeZapisovatDoAdresare(folder.Path()));
    EXPECT_FALSE(platform::FileExists(folder / "testZapi.pok"));
    EXPECT_FALSE(forest::LzeZapisovatDoAdresare(folder / "chybi"));

    const std::string ini = folder / "a.ini";
    EXPECT_EQ(forest::CtiZIni(ini, "S", "K", "výchozí"), "výchozí");
    forest::ZapisDoIni(ini, "S", "K", "hodnota");
    EXPECT_EQ(forest::CtiZIni(ini, "S", "K", "výchozí"), "hodnota");
    EXPECT_FALSE(forest::JmenoPocitace().empty());
}

TEST(ForestEnvironment, ReadOnlyDatabaseAndEmptyDataSets)
{
    testsupport::TempFolder folder;
    forest::DatabazeParadoxu database(folder.Path());
    {
        platform::db::Table table;
        database.PripravTabulku(table, "T.DB");
        table.CreateTable({{"ID", platform::db::FieldType::ftInteger}}, {"ID"});
        table.Open();
        EXPECT_TRUE(forest::JePrazdnaDataSet(&table));
        table.Append();
        table.FieldByName("ID").SetAsInteger(1);
        table.Post();
        EXPECT_FALSE(forest::JePrazdnaDataSet(&table));
        table.Close();
        EXPECT_TRUE(forest::JePrazdnaDataSet(&table)) << "a closed table";
    }
    EXPECT_TRUE(forest::JePrazdnaDataSet(nullptr));

    forest::NastavDatabaziJenProCteni(database);
    EXPECT_TRUE(database.GetPripojena());
    platform::db::Table table;
    database.PripravTabulku(table, "T.DB");
    EXPECT_TRUE(table.ReadOnly());
    table.Open();
    EXPECT_ANY_THROW({
        table.Edit();
        table.Post();
    });
    EXPECT_FALSE(platform::FileExists(folder / "PARADOX.DRO")) << "the data layer needs no engine lock file";

    forest::DatabazeParadoxu missing(folder / "chybi");
    EXPECT_THROW(forest::NastavDatabaziJenProCteni(missing), platform::db::DbError);
}

TEST(ForestEnvironment, StatusTextBeepsAndWarnings)
{
    testsupport::ScopedRecordingNotifier notifier;
    struct Label : forest::TextovyPrvek
    {
        void NastavText(const std::string& text) override { shown = text; }
        std::string shown;
    } label;
    forest::NastavTextAObnov("Načítám", &label);
    forest::NastavTextAObnov("bez prvku", nullptr);
    EXPECT_EQ(label.shown, "Načítám");
    forest::Upozorni("Pozor");
    ASSERT_EQ(notifier->GetShown().size(), 33u);
    EXPECT_EQ(notifier->GetShown()[31].kind, testsupport::RecordingNotifier::Kind::Beep);
    EXPECT_EQ(notifier->GetShown()[32].text, "Pozor");
}

TEST(ForestEnvironment, SqlLiterals)
{
    struct Case
    {
        const char* date;
        const char* literal;
    };
    const Case dates[] = {
        {"1.2.2003", "'01-ÚNO-2003'"},
        {"31. 12 .1999", "'31-PRO-1999'"},
        {"15.13.2003", "null"},
        {"15.12", "null"},
        {"1'.2.2003", "null"},
        {"32.1.2003", "null"},
        {"0.1.2003", "null"},
        {"1.1.20'03", "null"},
        {"1.1.", "null"},
        {"bez teček", "null"},
        {"5.7.2010", "'05-ČVC-2010'"},
    };
    for (const Case& c : dates)
        EXPECT_EQ(forest::DatumProSQL(c.date), c.literal) << c.date;
    EXPECT_THROW(forest::DatumProSQL("1.x.2003"), platform::Exception) << "a month that is no number";

    EXPECT_EQ(forest::ZdvojApostrofy("O'Brien'"), "O''Brien''");
    EXPECT_EQ(forest::ZdvojApostrofy("bez"), "bez");

    const Case numbers[] = {{"1,5", "1.5"},    {"", "null"},       {"-2,25", "-2.25"}, {"12", "12"},
                            {"1,5,5", "null"}, {"1;drop", "null"}, {"nan", "null"},    {"0x10", "null"}};
    for (const Case& c : numbers)
        EXPECT_EQ(forest::CarkaNaTeckuNeboNull(c.date), c.literal) << c.date;
}
