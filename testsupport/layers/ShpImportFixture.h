#pragma once

#include "testsupport/layers/ShpTestFiles.h"

#include "kernel/TWorld.h"
#include "layers/LumaroPackage.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <memory>
#include <string>
#include <vector>

namespace layerstest {

/**
 * A world whose object model takes the registers, a recording main tool for protocol and progress, a recording
 * notifier for boxes and a folder for the files of one test. Elements a test keeps go before the world.
 */
class ImportWorld
{
public:
    ImportWorld()
    {
        Lumaro_Initialize();
        World = kernel::NewElement<TWorld>();
        m_mainTool = std::make_unique<testsupport::ScopedRecordingMainTool>();
    }
    ~ImportWorld()
    {
        m_kept.clear();
        m_mainTool.reset();
        kernel::Free(World);
    }
    ImportWorld(const ImportWorld&) = delete;
    ImportWorld& operator=(const ImportWorld&) = delete;

    std::string File(const std::string& name) const { return m_folder / name; }
    const testsupport::TempFolder& Folder() const { return m_folder; }
    /// Writes a main file into the folder and answers its path.
    std::string WriteShp(const std::string& name, const Bytes& bytes) const;
    /// Writes a dBase table into the folder with one text field of that name, a record per value in order.
    void WriteTextTable(const std::string& name, const std::string& field,
                        const std::vector<std::string>& values) const;
    template <class T> T* Keep(T* element)
    {
        if (element)
            m_kept.emplace_back(element);
        return element;
    }
    /// The protocol lines and progress records that arrived so far.
    std::vector<std::string> Protocol();
    std::vector<TRecordingMainTool::Record> Records();
    std::vector<std::string> Boxes() { return m_notifier->Texts(); }

private:
    testsupport::TempFolder m_folder;
    std::unique_ptr<testsupport::ScopedRecordingMainTool> m_mainTool;
    testsupport::ScopedRecordingNotifier m_notifier;
    std::vector<kernel::ElementPtr<TElement>> m_kept;
};

} // namespace layerstest
