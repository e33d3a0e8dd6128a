// An old Rur97 set whose land tables lack their use columns is read from altered copies in the per-user folder:
// made once, with a box that says where, and read again at the next openings while the set's tables stay as they
// were.
#include "forest/sources/TOvr.h"

#include "testsupport/forest/Rur97SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Every file of a folder with its bytes and its modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Files(const std::string& folder)
{
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                                            entry.last_write_time()};
        }
    return files;
}

class Rur97RecoveryOnce : public rur98test::Rur98Environment
{
protected:
    void SetUp() override
    {
        Rur98Environment::SetUp();
        testsupport::GenerateRur97Unit(m_builder);
        m_builder.Drop("BEZLESI", "Vyuziti");
        m_builder.Drop("JINE_POZ", "Vyuziti");
        m_builder.Drop("JINE_POZ", "Kategorie");
        m_builder.Write();
    }

    /// Opens the set once and answers the folder its non-forest land was read from; the module is closed again.
    std::string Open()
    {
        forest_sources::TOvr modul(m_builder.Umisteni());
        modul.FormCreate();
        EXPECT_NE(modul.Tb_BZL.FindField("Vyuziti"), nullptr);
        EXPECT_NE(modul.Tb_jine.FindField("Kategorie"), nullptr);
        modul.TB_Porost.First();
        modul.TB_Porost.Next();
        modul.Tb_BZL.First();
        EXPECT_EQ(modul.Tb_BZL.FieldByName("BZL").AsInteger(), 5) << "the rows come through the copy";
        EXPECT_EQ(modul.Tb_ost.DatabaseName(), m_builder.Data()) << "a whole table is read where it lies";
        return modul.Tb_BZL.DatabaseName();
    }

    /// The boxes shown since the last call, which forgets them.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> texts = Messages();
        m_notifier->Clear();
        return texts;
    }

    testsupport::Rur97SetBuilder m_builder{m_root / "sada"};
};

TEST_F(Rur97RecoveryOnce, TheCopiesAreMadeAtTheFirstOpeningAndReadUnchangedAtTheNextOnes)
{
    const auto set = Files(m_builder.Data());
    const std::string copy = Open();
    ASSERT_NE(copy, m_builder.Data());
    const std::vector<std::string> first = TakeMessages();
    ASSERT_EQ(first.size(), 2u) << "one box for each altered table";
    for (const std::string& text : first)
        EXPECT_NE(text.find("ve složce \"" + copy + "\""), std::string::npos) << text;
    const auto copies = Files(copy);
    for (int opening = 1; opening < 3; ++opening)
    {
        SCOPED_TRACE(opening);
        EXPECT_EQ(Open(), copy);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
        EXPECT_EQ(Files(copy), copies) << "the copies are neither made again nor altered";
    }
    EXPECT_EQ(Files(m_builder.Data()), set) << "the set's folder is not written";
}

TEST_F(Rur97RecoveryOnce, AChangedOriginalOrALostCopyIsCopiedAgain)
{
    const std::string copy = Open();
    ASSERT_EQ(TakeMessages().size(), 2u);

    // The set is written again with one more piece of non-forest land: its tables lacking columns are copied
    // again, and the copy holds the new row.
    const auto before = Files(copy);
    m_builder.Add("BEZLESI", {{"VAZBA", "1"}, {"ID", "999"}, {"BZL", "7"}});
    m_builder.Write();
    for (const char* table : {"BEZLESI", "JINE_POZ"})
        fs::last_write_time(m_builder.File(table), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(Open(), copy);
    EXPECT_EQ(TakeMessages().size(), 2u);
    const auto after = Files(copy);
    const std::string table = (fs::path(copy) / "BEZLESI.DB").string();
    ASSERT_EQ(after.count(table), 1u);
    EXPECT_NE(after.at(table).first, before.at(table).first) << "the copy was made from the new table";
    EXPECT_EQ(Open(), copy);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});

    // A copy removed from the per-user folder is made again, with its box.
    for (const auto& entry : fs::directory_iterator(copy))
        if (entry.path().stem() == "BEZLESI")
            fs::remove(entry.path());
    EXPECT_EQ(Open(), copy);
    const std::vector<std::string> again = TakeMessages();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].find("BEZLESI.DB"), std::string::npos) << again[0];
}

} // namespace
