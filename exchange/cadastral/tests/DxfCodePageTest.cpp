// The code page of a drawing's names and texts: GDAL's drawings carry UTF-8 names under ANSI_1252, drawings of
// Windows programs true Windows-1252 or Windows-1250 bytes; each reads as the text it was written from.
#include "exchange/cadastral/TDxfImport.h"

#include "dunel/TDunelTextElement.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/cadastral/DxfFiles.h"

#include <algorithm>
#include <filesystem>

namespace {

using cadastraltest::DxfWriter;

// Imports small DXF drawings and checks that layer names and texts arrive as the right UTF-8,
// whatever bytes and code page the drawing holds. Read runs the import into linPar; the layer
// names are then recovered from the protocol records of mainTool, and the texts from the imported
// elements. One test has ogr2ogr write its drawing and is skipped without GDAL, the other composes
// its drawings from chosen bytes.
class DxfCodePage : public cadastraltest::CadastralFixture
{
protected:
    // Neither linPar nor the protocol is emptied here, so a caller that reads a second drawing
    // must do that first.
    void Read(const std::string& path)
    {
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetFileName(path);
        reader->SetLines(linPar.get());
        reader->DoIt();
        mainTool.Pump();
    }

    /// The layer names the protocol lists, as "LAYER: name".
    std::vector<std::string> LayersListed()
    {
        std::vector<std::string> layers;
        // The 7 is the length of "LAYER: ", and the name ends before the next " [". In "LAYER:
        // Lesy [" the bracket is found at 11, so 11 - 0 - 7 = 4 characters are taken. Without a
        // bracket the count becomes huge and substr takes the rest of the record.
        for (const auto& record : mainTool->Records())
            if (const std::size_t at = record.text.find("LAYER: "); at != std::string::npos)
                layers.push_back(record.text.substr(at + 7, record.text.find(" [", at) - at - 7));
        return layers;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < linPar->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TDunelTextElement*>(linPar->Get(i)))
                texts.push_back(text->GetText());
        return texts;
    }
};

TEST_F(DxfCodePage, NamesAndTextsOgr2ogrWritesReadAsTheirUtf8)
{
    if (testsupport::CommandOutput("ogr2ogr --version").rfind("GDAL", 0) != 0)
        GTEST_SKIP() << "GDAL's tools are not installed";
    // The raw strings need the delimiter j because the label style contains )" itself, which would
    // end a plain raw string. The backslashes before the quotes are JSON's own escapes.
    const std::string json = WriteFile(
        "porosty.geojson",
        R"j({"type":"FeatureCollection","features":[)j"
        R"j({"type":"Feature","properties":{"Layer":"Hranice_porostů"},)j"
        R"j("geometry":{"type":"LineString","coordinates":[[0,0],[5,5]]}},)j"
        R"j({"type":"Feature","properties":{"Layer":"Popisy_čísel",)j"
        R"j("OGR_STYLE":"LABEL(f:\"Arial\",t:\"Hájovna č. 5 ů\",s:2.5g)"},)j"
        R"j("geometry":{"type":"Point","coordinates":[7,8]}}]})j");
    const std::string dxf = folder / "porosty.dxf";
    testsupport::CommandOutput("ogr2ogr -f DXF '" + dxf + "' '" + json + "'");
    ASSERT_TRUE(std::filesystem::exists(dxf));
    // GDAL names ANSI_1252 and writes the names' bytes as UTF-8.
    ASSERT_NE(testsupport::ReadBytes(dxf).find("ANSI_1252"), std::string::npos);
    // Without these bytes under that code page the drawing would not show the mismatch the test is
    // about, so a different output of GDAL stops it here.
    ASSERT_NE(testsupport::ReadBytes(dxf).find("Hranice_porostů"), std::string::npos);
    Read(dxf);
    const auto layers = LayersListed();
    EXPECT_NE(std::find(layers.begin(), layers.end(), "Hranice_porostů"), layers.end())
        << testing::PrintToString(layers);
    EXPECT_NE(std::find(layers.begin(), layers.end(), "Popisy_čísel"), layers.end()) << testing::PrintToString(layers);
    // The label's text as GDAL's own reader gives it.
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al -q '" + dxf + "'");
    ASSERT_NE(ogr.find("Text (String) = Hájovna č. 5 ů"), std::string::npos) << ogr;
    EXPECT_EQ(Texts(), std::vector<std::string>{"Hájovna č. 5 ů"});
}

TEST_F(DxfCodePage, TrueWindowsCodePagesKeepTheirBytesMeaning)
{
    // "Stra\xDF" and "e" are separate literals because a hex escape takes every hex digit after
    // it, so \xDFe would be read as one number.
    const struct
    {
        const char* name;
        const char* codePage;
        std::string layerBytes;
        std::string textBytes;
        std::string layer;
        std::string text;
    } cases[] = {
        {"western", "ANSI_1252", "Caf\xC9_\xD8re", "Stra\xDF" "e \xE9t\xE9", "CafÉ_Øre", "Straße été"},
        // Capitals and š, ž, ť of Windows-1250 form valid UTF-8 ("Ý" then "Š" reads as one character there).
        {"czech", "ANSI_1250", "V\xDD\x8A" "KA_\xC8\x9A", "Lesn\xED cesta \xF8\xEC\x9E", "VÝŠKA_Čš", "Lesní cesta řěž"},
        {"utf8_under_1252", "ANSI_1252", "Hranice_porost\xC5\xAF", "Str\xC3\xA1\xC5\x88", "Hranice_porostů", "Stráň"},
        {"no_code_page", "", "Hranice_porost\xF9", "\xB9\x9D", "Hranice_porostů", "ąť"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expectations compare complete lists, so names and texts left from the previous row
        // would make them fail.
        linPar->FreeAll();
        mainTool->Clear();
        DxfWriter drawing;
        if (*c.codePage)
            drawing.Header(c.codePage);
        drawing.Section("TABLES").Pair(0, "TABLE").Pair(2, "LAYER");
        drawing.Pair(0, "LAYER").Pair(2, c.layerBytes).Pair(70, "0").Pair(62, "7").Pair(6, "CONTINUOUS");
        drawing.Pair(0, "ENDTAB").EndSection();
        drawing.Section("ENTITIES").Text(1, 2, 2.5, 0, c.textBytes).EndSection();
        Read(WriteFile(std::string(c.name) + ".dxf", drawing.Finished()));
        EXPECT_EQ(LayersListed(), std::vector<std::string>{c.layer});
        EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    }
}

} // namespace
