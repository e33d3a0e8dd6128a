#pragma once

// A forester's own shapefiles for Data → Import vrstev: written by GDAL's ogr2ogr with their attributes in
// Windows-1250, and the layer import form answered with them.
#include "ProgramOnDemo.h"

#include "shell/TF_layimpForm.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace app_tests {

/// Whether GDAL's ogr2ogr is at hand (gdal-bin).
inline bool HaveOgr2Ogr()
{
    return !testsupport::CommandOutput("command -v ogr2ogr").empty();
}

/// A GeoJSON position `dx`, `dy` metres from `x0`, `y0`.
inline std::string Position(double x0, double y0, double dx, double dy)
{
    return "[" + std::to_string(x0 + dx) + "," + std::to_string(y0 + dy) + "]";
}

/// The shapefile `folder`/`name`.shp of one feature for each GeoJSON geometry, each with those GeoJSON
/// properties, written by ogr2ogr with its attributes in Windows-1250.
inline void WriteShapefile(const std::string& folder, const std::string& name, const std::string& properties,
                           const std::vector<std::string>& geometries)
{
    std::string features;
    for (const std::string& geometry : geometries)
        features += std::string(features.empty() ? "" : ",") + R"({"type":"Feature","properties":{)" + properties +
                    R"(},"geometry":)" + geometry + "}";
    const std::string source = folder + "/" + name + ".geojson";
    testsupport::WriteBytes(source, R"({"type":"FeatureCollection","features":[)" + features + "]}");
    const std::string out = testsupport::CommandOutput("ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:5514 -lco ENCODING=CP1250 '" + folder +
                                                       "/" + name + ".shp' '" + source + "'");
    ASSERT_TRUE(std::filesystem::exists(folder + "/" + name + ".shp")) << out;
    std::filesystem::remove(source);
}

inline void WriteShapefile(const std::string& folder, const std::string& name, const std::string& properties,
                           const std::string& geometry)
{
    WriteShapefile(folder, name, properties, std::vector<std::string>{geometry});
}

/// What GDAL reads of a shapefile: its geometry type, feature count and fields (name, type, width) as the summary
/// lists them, and every feature with its values and geometry.
inline std::string AsGdalReadsIt(const std::string& shp)
{
    std::string summary;
    std::istringstream lines(testsupport::CommandOutput("ogrinfo -ro -al -so '" + shp + "'"));
    const std::regex field(R"(^[A-Za-z_0-9]+: [A-Za-z0-9()]+ \(\d+\.\d+\)$)");
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, field) || line.rfind("Geometry: ", 0) == 0 || line.rfind("Feature Count: ", 0) == 0)
            summary += line + "\n";
    return summary + testsupport::CommandOutput("ogrinfo -ro -al -q '" + shp + "'");
}

/// The shapefile `folder`/`name`.shp written by ogr2ogr in S-JTSK from a CSV of WKT: `header` names the columns (the
/// geometry's "WKT" first), `types` gives GDAL's .csvt line (empty: the types told by the values), each row one
/// feature; `options` are ogr2ogr's own (the table's encoding, layer options).
inline void WriteShapefileFromCsv(const std::string& folder, const std::string& name, const std::string& header,
                                  const std::string& types, const std::vector<std::string>& rows,
                                  const std::string& options)
{
    const std::string csv = folder + "/" + name + ".csv";
    const std::string csvt = folder + "/" + name + ".csvt";
    std::ofstream out(csv, std::ios::binary);
    out << header << "\n";
    for (const std::string& row : rows)
        out << row << "\n";
    out.close();
    if (!types.empty())
        std::ofstream(csvt, std::ios::binary) << types << "\n";
    const std::string shp = folder + "/" + name + ".shp";
    const std::string said = testsupport::CommandOutput(
        "ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:5514 " + options + " -oo GEOM_POSSIBLE_NAMES=WKT " +
        "-oo KEEP_GEOM_COLUMNS=NO" + (types.empty() ? " -oo AUTODETECT_TYPE=YES" : "") + " '" + shp + "' '" + csv +
        "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(shp)) << said;
    std::filesystem::remove(csv);
    std::filesystem::remove(csvt);
}

/// The layer import form: the folder set, each file double-clicked into the grid, the rows read into `offered`
/// (when given), then `mend` on the grid, and OK. `openedIn` (when given) gets the folder the form opened in.
inline Answer ImportFiles(std::string folder, std::vector<std::string> files,
                          std::vector<std::string>* offered = nullptr, std::string* openedIn = nullptr,
                          std::function<void(QTableWidget&)> mend = {})
{
    return [=](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        if (openedIn)
            *openedIn = form->GetFolder();
        form->SetFolder(folder);
        form->InFilter()->setCurrentIndex(form->InFilter()->findText("Soubory Shape (ArcView)"));
        ASSERT_GE(form->InFilter()->currentIndex(), 0);
        auto* list = modal->findChild<QListWidget*>("InFile");
        auto* grid = modal->findChild<QTableWidget*>("OutLayers");
        ASSERT_TRUE(list && grid);
        for (const std::string& file : files)
        {
            const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(file), Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1) << file;
            list->setCurrentItem(found.front());
            emit list->itemDoubleClicked(found.front());
        }
        for (int row = 0; offered && row < grid->rowCount(); ++row)
            if (QTableWidgetItem* item = grid->item(row, 0); item && !item->text().isEmpty())
                offered->push_back(item->text().toStdString());
        if (mend)
            mend(*grid);
        auto* ok = modal->findChild<QPushButton*>("BitBtn1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

} // namespace app_tests
