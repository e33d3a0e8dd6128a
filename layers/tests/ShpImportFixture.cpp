/*
 * Writes main files into the test's world and returns what its main tool recorded; both readers
 * pump the tool before they copy the recordings out.
 */
#include "ShpImportFixture.h"

#include "LayersTestSupport.h"

namespace layerstest {

std::string ImportWorld::WriteShp(const std::string& name, const Bytes& bytes) const
{
    const std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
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
