#pragma once

#include "testsupport/layers/LayersTestSupport.h"
#include "mapmodels/TableSync.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mapmodels_tests {

/// A sink that keeps the protocol lines and the last status text.
class RecordingSink : public mapmodels::sync::Sink
{
public:
    void Line(const std::string& line) override { lines.push_back(line); }
    void Status(const std::string& text) override { status = text; }
    void Pump() override { ++pumps; }

    std::vector<std::string> lines;
    std::string status;
    int pumps = 0;
};

/// A .DBF table made with shapelib's tools: `columns` as dbfcreate takes them ("-s", "NAME", "20", "-n", ...).
inline std::string MakeDbf(testsupport::TempFolder& folder, const std::string& name,
                           const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    const std::string path = folder.Path() + "/" + name;
    std::vector<std::string> create = {"dbfcreate", path};
    create.insert(create.end(), columns.begin(), columns.end());
    EXPECT_TRUE(layerstest::RunProgram(create));
    for (const auto& row : rows)
    {
        std::vector<std::string> add = {"dbfadd", path};
        add.insert(add.end(), row.begin(), row.end());
        EXPECT_TRUE(layerstest::RunProgram(add));
    }
    return path;
}

inline bool HasDbfTools()
{
    return layerstest::HasProgram("dbfcreate") && layerstest::HasProgram("dbfadd");
}

} // namespace mapmodels_tests
