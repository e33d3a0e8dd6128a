// Every dBase field type ogr2ogr writes, at the limits of its width, through Data → Import vrstev and the shipped
// export: GDAL reads the same fields and values from both files, and each number stands in the table as the text
// the user's file held, digit for digit (a Numeric 19.8 holds more digits than a double keeps).
#include "ImportedShapefiles.h"

#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The texts of one field of a dBase table, record by record, as the file holds them (spaces trimmed).
std::vector<std::string> StoredColumn(const std::string& dbf, const std::string& field)
{
    const std::string bytes = testsupport::ReadBytes(dbf);
    if (bytes.size() < 32)
        return {};
    const auto u16 = [&](std::size_t at) { return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8; };
    const std::size_t records = std::size_t(std::uint8_t(bytes[4])) | std::size_t(std::uint8_t(bytes[5])) << 8;
    const std::size_t headerSize = u16(8);
    const std::size_t recordSize = u16(10);
    std::size_t offset = 1;
    for (std::size_t at = 32; at + 32 <= headerSize && bytes[at] != '\r'; at += 32)
    {
        const std::string name = bytes.substr(at, bytes.find('\0', at) - at < 11 ? bytes.find('\0', at) - at : 11);
        const std::size_t length = std::uint8_t(bytes[at + 16]);
        if (name == field)
        {
            std::vector<std::string> column;
            for (std::size_t r = 0; r < records; ++r)
            {
                std::string text = bytes.substr(headerSize + r * recordSize + offset, length);
                text.erase(0, text.find_first_not_of(' '));
                text.erase(text.find_last_not_of(' ') + 1);
                column.push_back(text);
            }
            return column;
        }
        offset += length;
    }
    return {};
}

class FieldValuesRoundTrip : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        folder = scene.temp / "pole";
        fs::create_directories(folder);
    }

    /// Imports the files and writes them again with the shipped export into `out`.
    void RoundTrip(const std::vector<std::string>& files, const std::string& out)
    {
        program->answers.Then(app_tests::ImportFiles(folder, files));
        program->Run("Data", "Import vrstev");
        std::string names;
        for (const std::string& file : files)
        {
            ASSERT_NE(Layer(file.c_str()), nullptr) << file;
            names += (names.empty() ? "\"" : ", \"") + file + "\"";
        }
        const std::string script = scene.root + "export_shp.zarvo";
        std::ofstream(script, std::ios::binary) << "local lesnik = require(\"Lesnik\")\n"
                                                   "assert(lesnik.ExportSHP([[" + out + "]], {" + names + "}) == " +
                                                       std::to_string(files.size()) + ")\n";
        program->tool->ExecuteScript(script);
        app_tests::ProgramStart::Pump();
        EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    }

    std::string folder;
};

TEST_F(FieldValuesRoundTrip, EveryFieldTypeAtItsLimitsGoesOutAsItCameIn)
{
    // One column per type and width a user's table may hold, with the values at the edges of each: the widest
    // texts and numbers, negative ones, the most decimals, nulls, a leap day.
    const std::string types = "String(254),String(1),Integer(9),Integer(4),Integer64(18),Real(19.8),Real(24.15),"
                              "Real(4.1),Real(12.3),Date,Integer(Boolean)";
    const std::string header = "WKT,TEXT254,TEXT1,INT9,INT4,INT18,NUM19_8,NUM24_15,NUM4_1,NUM12_3,DATUM,PRAVDA";
    const std::string longText = std::string(250, 'x') + "ěšč"; // 254 bytes in Windows-1250
    const std::vector<std::string> rows = {
        "\"POINT (-745000 -1045000)\"," + longText + ",a,999999999,9999,999999999999999999,1234567890.12345672,"
        "12345678.123456789012345,99.9,12345678.123,2024-02-29,1",
        "\"POINT (-745010 -1045010)\",Žluťoučký kůň,ž,-99999999,-999,-99999999999999999,-123456789.12345678,"
        "-1234567.123456789012345,-9.9,-1234567.125,1900-01-01,0",
        "\"POINT (-745020 -1045020)\",,,,,,,,,,,",
        "\"POINT (-745030 -1045030)\", ,0,0,0,0,0.00000001,0.000000000000001,0.1,0.001,2099-12-31,1"};
    for (const std::string encoding : {"CP1250", "UTF-8"})
        app_tests::WriteShapefileFromCsv(folder, encoding == "CP1250" ? "pole_1250" : "pole_utf8", header,
                                         "WKT," + types, rows, "-lco ENCODING=" + encoding);
    const std::string out = scene.temp / "export";
    RoundTrip({"pole_1250.shp", "pole_utf8.shp"}, out);

    for (const std::string name : {"pole_1250", "pole_utf8"})
    {
        SCOPED_TRACE(name);
        const std::string source = folder + "/" + name;
        const std::string written = out + "/" + name;
        const std::string gdal = app_tests::AsGdalReadsIt(source + ".shp");
        ASSERT_NE(gdal.find("NUM19_8: Real (19.8)"), std::string::npos) << gdal;
        EXPECT_EQ(app_tests::AsGdalReadsIt(written + ".shp"), gdal);
        for (const char* field : {"INT9", "INT4", "INT18", "NUM19_8", "NUM24_15", "NUM4_1", "NUM12_3"})
        {
            SCOPED_TRACE(field);
            const std::vector<std::string> stored = StoredColumn(source + ".dbf", field);
            ASSERT_EQ(stored.size(), 4u);
            EXPECT_EQ(StoredColumn(written + ".dbf", field), stored);
        }
        EXPECT_EQ(StoredColumn(written + ".dbf", "NUM19_8")[0], "1234567890.12345672");
    }
}

} // namespace
