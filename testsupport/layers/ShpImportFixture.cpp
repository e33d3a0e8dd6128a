/*
 * Puts input files for an import into the test's folder and reads back what the recording main
 * tool holds. Both readers pump that tool first, so their lists include whatever the pump
 * delivers.
 */
#include "testsupport/layers/ShpImportFixture.h"

#include "testsupport/layers/LayersTestSupport.h"

#include "platform/db/Table.h"

namespace layerstest {

std::string ImportWorld::WriteShp(const std::string& name, const Bytes& bytes) const
{
    const std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}

void ImportWorld::WriteTextTable(const std::string& name, const std::string& field,
                                 const std::vector<std::string>& values) const
{
    namespace db = platform::db;
    db::Table table;
    table.SetTableName(File(name));
    table.SetTableType(db::TableType::ttDBase);
    table.CreateTable({{field, db::FieldType::ftString, 20, 0}});
    table.Open();
    // Append starts a record and Post stores it, once per value, so an empty list leaves a table
    // without records.
    for (const std::string& value : values)
    {
        table.Append();
        table.FieldByName(field).SetAsString(value);
        table.Post();
    }
    table.Close();
}

std::vector<std::string> ImportWorld::Protocol()
{
    m_mainTool->Pump();
    return (**m_mainTool).Protocol();
}

std::vector<TRecordingMainTool::Record> ImportWorld::Records()
{
    m_mainTool->Pump();
    return (**m_mainTool).Records();
}

} // namespace layerstest
