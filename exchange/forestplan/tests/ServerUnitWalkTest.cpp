// A forest unit of the forest-plan server database opened through the window's path (login, "Seznam LHC", OK) and
// written as the forest-plan XML: the export walks every compartment of the unit, against a PostgreSQL cluster of
// the test's own.
#include "forest/model/TLesniCelek.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/forestplan/ServerUnitSuite.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using forestplan_tests::Count;
using testsupport::ReadBytes;

/// Unit 123/1 of 30 compartments with ten stands each (one group, storey and species a stand).
class ServerUnitWalk : public forestplan_tests::ServerUnitSuite
{
protected:
    void SetUp() override
    {
        ServerUnitSuite::SetUp();
        if (IsSkipped())
            return;
        const std::string stands = "from generate_series(1, 30) odd, generate_series(1, 10) por";
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) "
                      "select 123, 1, odd, 1, 'a', por::text, '7' " + stands);
        m_db->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P0) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', 1.5 " + stands);
        m_db->Execute("insert into ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, VEK, ZAKM) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', '1', 40, 9 " + stands);
        m_db->Execute("insert into DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', '1', 'SM', 100 " + stands);
    }
};

TEST_F(ServerUnitWalk, TheExportWalksEveryCompartmentOfTheServerUnitTwice)
{
    testsupport::ScopedQtApplication application;
    // The tools' messages go to a queue of the test's own, drained before the application ends.
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kServerLHP);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 30U);

    const std::string first = folder / "server.xml";
    ASSERT_EQ(Export(*unit, first), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
    const std::string text = ReadBytes(first);
    EXPECT_EQ(Count(text, "<ODD "), 30);
    EXPECT_EQ(Count(text, "<POR "), 300);
    EXPECT_EQ(Count(text, "<DRV "), 300);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                         "' '" + first + "'"),
              "");
    EXPECT_TRUE(unit->JeKonecZdroje());

    const std::string second = folder / "znovu.xml";
    ASSERT_EQ(Export(*unit, second), 0);
    // The files differ only in the name of the DTD beside each.
    const auto content = [](const std::string& file) { return file.substr(file.find("<DATAISLH>")); };
    EXPECT_TRUE(content(ReadBytes(second)) == content(text))
        << "a second export goes through the unit again from its first compartment";
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerUnitWalk, AServerThatFailsMidWalkLeavesNoFileThatLooksDelivered)
{
    testsupport::ScopedQtApplication application;
    // The tools' messages go to a queue of the test's own, drained before the application ends.
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 30U);
    // The first compartment is in memory; the server then drops the window's connection.
    m_db->Execute("select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid() and "
                  "datname = current_database()");
    const std::string path = folder / "server.xml";
    bool failed = false;
    try
    {
        failed = Export(*unit, path) != 0;
    }
    catch (const std::exception&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file of part of the unit";
    unit.reset();
    mainTool.Pump();
}

} // namespace
