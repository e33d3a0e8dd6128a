#pragma once

#include "kernel/TEntity.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/thematicmaps/ThematicLayerRows.h"
#include "shell/thematicmaps/ThematicMapsPackage.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace thematic_tests {

/// What a layer holds: nothing at all, an empty data element, or data with elements.
enum class Data
{
    None,
    Empty,
    Full,
};

/// A new last layer of the entity (a map or a connection) named `name`, of the kind text `type`.
inline TThematicLayer* AddLayer(TEntity& owner, const std::string& name, Data data, const std::string& type = "")
{
    auto* layer = kernel::NewElement<TThematicLayer>();
    layer->SetName(name);
    layer->SetLayerName(name);
    layer->SetLayerType(type);
    owner.AddElement(layer);
    if (data != Data::None)
    {
        auto* content = kernel::NewElement<TEntity>();
        if (data == Data::Full)
            content->AddElement(kernel::NewElement<TElement>());
        layer->AddElement(content);
    }
    return layer;
}

inline TThematicMap* AddMap(TThematicMaps& maps, const std::string& name)
{
    maps.SetNewMap(name);
    return maps.GetLastMap();
}

inline TThematicConnection* AddConnection(TEntity& owner, const std::string& name, int type)
{
    auto* connection = kernel::NewElement<TThematicConnection>();
    connection->SetName(name);
    connection->SetConnectionType(type);
    owner.AddElement(connection);
    return connection;
}

/// How many layer editor rows the window holds (the rows have no meta-object of their own to find them by).
inline int RowCount(QWidget* window)
{
    int rows = 0;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (dynamic_cast<TThematicLayerEditor_Frame*>(widget))
            ++rows;
    return rows;
}

/// The Qt application, a recording main tool and scripted colour dialogs, with the editors registered.
class ThematicTest : public ::testing::Test
{
protected:
    ThematicTest() { ThematicMapEditors_Initialize(); }

    /// The texts of the scripts posted so far (message 112) and their senders.
    std::vector<std::string> Scripts()
    {
        std::vector<std::string> texts;
        for (const auto& record : mainTool->Records())
            if (record.code == 112)
                texts.push_back(record.text);
        return texts;
    }
    std::vector<const TElement*> ScriptSenders()
    {
        std::vector<const TElement*> senders;
        for (const auto& record : mainTool->Records())
            if (record.code == 112)
                senders.push_back(record.sender);
        return senders;
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingDialogs dialogs;
    kernel::ElementPtr<TThematicMaps> maps = kernel::MakeElement<TThematicMaps>();
};

} // namespace thematic_tests
