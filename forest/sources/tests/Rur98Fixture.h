#pragma once

#include "forest/sources/TOvr98.h"
#include "platform/db/FieldDef.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rur98test {

using Row = std::map<std::string, std::string>;

/**
 * A Rur98 table set of its own for one test: the data folder "lhc1" with PHS beside it, a program folder with its
 * code lists, zoz.ini in a configuration folder naming the data folder, and a per-user data folder for the table
 * copies (XDG_DATA_HOME). The data tables are written in the oldest layout, without any column the upgrades add;
 * the test changes what it needs before it creates the module. Messages and dialogs are recorded.
 */
class Rur98Set : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Data() const { return m_root / "sady/lhc1"; }
    std::string Phs() const { return m_root / "sady/PHS"; }
    std::string Program() const { return m_root / "program"; }
    std::string CopyFolder() const { return m_root / "kopie/quorda"; }
    std::string DataFile(const std::string& name) const { return Data() + "/" + name; }

    /// Creates (replaces) a table with its rows; `key` names its leading key fields.
    static void MakeTable(const std::string& path, const std::vector<platform::db::FieldDef>& fields,
                          const std::vector<Row>& rows = {}, const std::vector<std::string>& key = {});
    /// The oldest layout of a data table, by its file name ("ETAZ.DB").
    static std::vector<platform::db::FieldDef> OldestLayout(const std::string& file);
    void WriteDataTable(const std::string& file, const std::vector<Row>& rows = {});
    void WritePhsIni(const std::string& text);
    /// One compartment with one sub-compartment, stand and stand group, each with ID 1 under the row above.
    void WriteChain();

    /// A module on the set, created with FormCreate.
    forest_sources::TOvr98& Create();
    void Destroy() { m_module.reset(); }
    std::vector<std::string> Messages() const { return m_notifier->Texts(); }
    bool Shown(const std::string& text) const;

    testsupport::TempFolder m_root;
    testsupport::RecordingNotifier* m_notifier = nullptr;
    testsupport::RecordingForestDialogs* m_dialogs = nullptr;
    std::unique_ptr<forest_sources::TOvr98> m_module;

private:
    std::unique_ptr<platform::Notifier> m_previousNotifier;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::optional<std::string> m_previousData;
    testsupport::ScopedApplication m_application;
};

/// The field names of a table as pxlib reads them.
std::vector<std::string> PxlibFields(const std::string& path);

} // namespace rur98test
