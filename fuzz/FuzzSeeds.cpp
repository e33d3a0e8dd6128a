// Writes the seed corpora the project's own writers can make: a model tree as object-model stream, component
// stream and object-model XML, an ini file, tables in dBase and Paradox form, a workbook, Rur98 units, NMEA
// sentences, a model script in its text form and a palette file. Run at build time with the seed folder as its
// argument; the fuzz targets start from these files and the hand-written seeds in fuzz/seeds/.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Lhp160Input.h"
#include "fuzz/Rur98UnitInput.h"

#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/forest/Rur97SetBuilder.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "devices/NmeaParser.h"
#include "editing/EditingPackage.h"
#include "editing/GeometryAnnotation.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "testsupport/cadastral/DgnFiles.h"
#include "testsupport/cadastral/DxfFiles.h"

#include "graphics/PaletteFile.h"
#include <stdexcept>
#include <vector>
#include "outside/raster/CitCodec.h"
#include "outside/raster/RasterWriter.h"
#include "outside/raster/WorldFile.h"
#include "graphics/TColorPalette.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TPointerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "layers/LumaroPackage.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"
#include "persistence/TLoader.h"
#include "persistence/TMevraXMLSaver.h"
#include "persistence/TStreamSaver.h"
#include "persistence/Workbook.h"
#include "platform/IniFile.h"
#include "platform/db/DbfStore.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/Session.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A small model: named entities, a shared child, a name=value list and a reference.
kernel::ElementPtr<TOwnerEntity> SampleTree()
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("Lesní celek");
    auto* stand = kernel::NewElement<TOwnerEntity>();
    stand->SetName("porost 1a");
    auto* other = kernel::NewElement<TOwnerEntity>();
    other->SetName("porost 2b");
    auto* species = kernel::NewElement<TStringElement>("druh", "SM");
    root->AddElement(stand);
    root->AddElement(other);
    stand->AddElement(species);
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName("údaje");
    list->AddNameString("výměra", "12.5");
    list->AddNameString("věk", "80");
    stand->AddElement(list);
    auto* pointer = kernel::NewElement<TPointerElement>();
    pointer->SetElement(other);
    root->AddElement(pointer);
    return root;
}

std::string Folder(const std::string& root, const char* target)
{
    const std::string folder = root + "/" + target;
    fs::create_directories(folder);
    return folder;
}

void WriteModelFiles(const std::string& root)
{
    auto tree = SampleTree();
    {
        kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
        saver->SetFileName(Folder(root, "object_stream") + "/tree.mev");
        saver->SetInput(tree.get());
        saver->DoIt();
    }
    {
        kernel::ElementPtr<TSaver> saver(kernel::NewElement<TSaver>());
        saver->SetName(Folder(root, "component_stream") + "/tree.tpf");
        saver->SetInput(tree.get());
        saver->DoIt();
    }
    for (const char* target : {"mevra_xml_loader", "xml_parser", "xml_node_loader"})
    {
        kernel::ElementPtr<TMevraXMLSaver> saver(kernel::NewElement<TMevraXMLSaver>());
        saver->SetFileName(Folder(root, target) + "/tree.xml");
        saver->SetInput(tree.get());
        saver->DoIt();
    }
}

void WriteIniFile(const std::string& root)
{
    platform::IniDocument document;
    document.WriteString("Nastavení", "Složka", "C:\\Lesy\\Data");
    document.WriteString("Nastavení", "Počet", "12");
    document.WriteString("Barvy", "Porost", "$00FF00");
    for (const char* target : {"ini_file", "parameter_file"})
        std::ofstream(Folder(root, target) + "/settings.ini", std::ios::binary) << document.Serialize();
}

std::vector<platform::db::Value> Row(int number, const char* name, double area)
{
    return {platform::db::Value(number), platform::db::Value(name), platform::db::Value(area),
            platform::db::Value(number % 2 == 0)};
}

void WriteTables(const std::string& root)
{
    using platform::db::FieldType;
    const std::vector<platform::db::FieldDef> fields = {
        {"CISLO", FieldType::ftInteger, 0, 0, false},
        {"NAZEV", FieldType::ftString, 20, 0, false},
        {"VYMERA", FieldType::ftFloat, 10, 2, false},
        {"PLATNY", FieldType::ftBoolean, 0, 0, false},
    };
    const std::string dbf = Folder(root, "dbase") + "/porosty.dbf";
    platform::db::CreateDbfTable(dbf, fields);
    if (auto store = platform::db::OpenDbfStore(dbf, true))
    {
        store->Insert(Row(1, "porost 1a", 12.5));
        store->Insert(Row(2, "porost 2b", 3.25));
        store->Flush();
    }
    const platform::db::Session session;
    const std::string db = Folder(root, "paradox") + "/porosty.db";
    platform::db::CreateParadoxTable(db, fields, 1);
    if (auto store = platform::db::OpenParadoxStore(db, session, true))
    {
        store->Insert(Row(1, "porost 1a", 12.5));
        store->Insert(Row(2, "porost 2b", 3.25));
        store->Flush();
    }
}

/// The data tables of a small Rur97 set, each as its own Paradox seed: they carry the older set's column types.
void WriteRur97Tables(const std::string& root)
{
    const std::string work = root + "/rur97-work";
    testsupport::Rur97SetBuilder builder(work);
    testsupport::GenerateRur97Unit(builder);
    builder.Write();
    const std::string paradox = Folder(root, "paradox");
    for (const auto& entry : std::filesystem::directory_iterator(builder.Data()))
        if (entry.path().extension() == ".DB")
            std::filesystem::copy_file(entry.path(), paradox + "/rur97-" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(work);
}

/// A workbook of two sheets with texts, numbers, a Boolean, formats and a column width, and the same with the
/// report cells added.
/// A kind table as the catalogue reads it: point, line, area and text kinds, one name with Czech letters.
void WriteKindTable(const std::string& root)
{
    using platform::db::FieldType;
    using platform::db::Value;
    const std::vector<platform::db::FieldDef> fields = {
        {"NAZEV", FieldType::ftString, 30, 0, false},     {"KOD_OBJEKT", FieldType::ftInteger, 0, 0, false},
        {"DISP_BARVA", FieldType::ftInteger, 0, 0, false}, {"DISP_ZNAC", FieldType::ftInteger, 0, 0, false},
        {"TYP_OBJEKT", FieldType::ftString, 1, 0, false},  {"TRIDA", FieldType::ftString, 10, 0, false},
        {"REZERVA", FieldType::ftInteger, 0, 0, false},
    };
    const std::string dbf = Folder(root, "kind_table") + "/znacky.dbf";
    platform::db::CreateDbfTable(dbf, fields);
    if (auto store = platform::db::OpenDbfStore(dbf, true))
    {
        store->Insert({Value("Bod"), Value(10), Value(3), Value(101), Value("B"), Value("pevne"), Value(0)});
        store->Insert({Value("Žlutá čára"), Value(20), Value(14), Value(202), Value("L"), Value("linie"), Value(7)});
        store->Insert({Value("Les"), Value(30), Value(2), Value(301), Value("P"), Value("plochy"), Value(0)});
        store->Insert({Value("Popis"), Value(40), Value(1), Value(0), Value("T"), Value("texty"), Value(0)});
        store->Flush();
    }
}

void WriteWorkbook(const std::string& root)
{
    persistence::Workbook workbook;
    workbook.sheets.resize(2);
    workbook.sheets[0].name = "Porosty";
    workbook.sheets[1].name = "Souhrn";
    workbook.activeSheet = 1;
    persistence::Cell& text = workbook.sheets[0].Edit({0, 0});
    text.kind = persistence::Cell::Kind::Text;
    text.text = "Smrk ztepilý";
    text.format.bold = true;
    text.format.rotation = 45;
    persistence::Cell& number = workbook.sheets[0].Edit({1, 1});
    number.kind = persistence::Cell::Kind::Number;
    number.number = 12.5;
    number.format.numberFormat = "#,##0.00";
    persistence::Cell& flag = workbook.sheets[1].Edit({2, 2});
    flag.kind = persistence::Cell::Kind::Boolean;
    flag.number = 1;
    workbook.sheets[0].columnWidths[0] = 20;
    persistence::WriteWorkbook(workbook, Folder(root, "workbook") + "/two-sheets.xlsx");
    // The report cells: formulas with their computed values, a coloured font and a text of two fonts.
    persistence::Sheet& report = workbook.sheets[1];
    report.Edit({0, 0}) = persistence::FormulaCell("=SUM(B1:B3)", 4.25);
    report.Edit({1, 0}) = persistence::QuotedTextCell("12 a,13 b");
    persistence::Cell& red = report.Edit({2, 0});
    red = persistence::TextCell("chyba");
    red.format.fontColour = 0xFF0000;
    persistence::Cell& runs = report.Edit({3, 0});
    runs = persistence::TextCell("VÝMĚRA / PLOCHA");
    runs.runs = {{"VÝMĚRA", true}, {" / PLOCHA", false}};
    persistence::WriteWorkbook(workbook, Folder(root, "workbook") + "/report-cells.xlsx");
}

/// Generated units in both layouts of the storey table, saved by the Rur98 saver into empty sets, whose data
/// tables make the inputs of the Rur98 unit target.
void WriteRur98Units(const std::string& root)
{
    namespace rur98 = forest_sources::rur98;
    const std::string work = root + "/rur98-work";
    ::setenv("XDG_DATA_HOME", (work + "/kopie").c_str(), 1);
    forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
    ForestSources_Initialize();
    for (const auto& [layout, name] : {std::pair{rur98::Layout::Rur2011, "rur2011"}, {rur98::Layout::Pre2011, "pre2011"}})
    {
        testsupport::Rur98SetBuilder source(work + "/zdroj-" + name, layout);
        testsupport::Rur98UnitSize size;
        size.compartments = 2;
        size.stands = 3;
        size.textLength = 300;
        testsupport::GenerateRur98Unit(source, size);
        source.Write();
        testsupport::Rur98SetBuilder target(work + "/cil-" + name, layout);
        target.Write();
        {
            forest_sources::TOvr98 from(source.Umisteni());
            from.FormCreate();
            forest_sources::TOvr98 to(target.Umisteni());
            to.FormCreate();
            auto header = kernel::MakeElement<TLHC>();
            from.TB_LHC.First();
            from.TB_ODD.First();
            forest_sources::NactiLHC_DB98(*header, from);
            to.TB_LHC.First();
            forest_sources::UlozLHC_DB98(*header, to);
            while (!from.TB_ODD.Eof())
            {
                kernel::ElementPtr<TOddeleni> compartment(forest_sources::NactiOddeleni_DB98(from));
                forest_sources::UlozOddeleni_DB98(*compartment, to);
            }
        }
        std::ofstream(Folder(root, "rur98_unit") + "/" + name + ".bin", std::ios::binary)
            << fuzz::PackRur98Tables(target.Data());
    }
    fs::remove_all(work);
}

/// A receiver's second of sentences, made by the parser's own sentence writer, fed in chunks of 7 and of 82.
/// A generated unit of two compartments as an LHP160 file, with and without one description record per
/// sub-compartment.
void WriteLhp160(const std::string& root)
{
    const std::string lhp = testsupport::Lhp160Soubor(testsupport::Lhp160Celek(2));
    std::string tlh;
    for (int i = 0; i < 4; ++i)
        tlh += testsupport::Lhp160Popis({"", "Popis " + std::to_string(i), "", "", "zdrav\xFD", "prob\xEDrka"});
    std::ofstream(Folder(root, "lhp160") + "/celek.bin", std::ios::binary) << fuzz::PackLhp160(lhp, tlh);
    std::ofstream(Folder(root, "lhp160") + "/bez-popisu.bin", std::ios::binary) << lhp;
}

void WriteNmea(const std::string& root)
{
    using devices::NmeaParser;
    const std::string second =
        NmeaParser::Sentence("GPGGA,080000.000,4936.741,N,01443.407,E,1,07,1.2,450.000,M,0.0,M,,") +
        NmeaParser::Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
        NmeaParser::Sentence("GPGSV,2,1,06,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45") +
        NmeaParser::Sentence("GPGSV,2,2,06,24,33,111,,31,05,020,12") +
        NmeaParser::Sentence("GNRMC,080000.00,A,4936.7410,N,01443.4070,E,0.0,0.0,010524,,,A");
    for (const char chunk : {'\x06', '\x51'})
        std::ofstream(Folder(root, "nmea") + "/second-" + std::to_string(chunk + 1) + ".nmea", std::ios::binary)
            << chunk << second;
}

/// A model script of layers of every kind, with property lines, in its text form.
void WriteModelScript(const std::string& root)
{
    auto script = kernel::MakeElement<TModelScript>();
    script->AddLayerOrParameter("ARE", "porosty.shp");
    script->AddLayerOrParameter("!DRUH", "1,2");
    script->AddLayerOrParameter("@COLOR", "12");
    script->AddLayerOrParameter("LIN", "+*.BLK");
    script->AddLayerOrParameter(">MERITKO", "5000");
    script->AddLayerOrParameter("RAS", "sub\\*.TIF");
    script->AddLayerOrParameter("PNT", "C:\\Data\\body.shp");
    script->AddLayerOrParameter("ELEMENT", "TAreaCollection");
    auto writer = kernel::MakeElement<TStringListFromModelScript>();
    writer->SetInput(script.get());
    writer->DoIt();
    kernel::ElementPtr<TElement> output(writer->GetOutput());
    std::vector<std::string> lines;
    if (auto* list = dynamic_cast<TStringListElement*>(output.get()))
        for (int i = 0; i < list->Count(); ++i)
            lines.push_back(list->GetString(i));
    kernel::WriteTextFileLines(Folder(root, "model_script") + "/model.msc", lines);
}

/// A palette of named and unnamed colours, one with a name that starts with a blank.
void WritePalette(const std::string& root)
{
    auto palette = kernel::MakeElement<TColorPalette>();
    palette->AddColorName(0xFFFFFF, "Color 0");
    palette->AddColorName(0x008000, "Lesní porost");
    palette->AddColorName(0x1E140A, " s mezerou");
    palette->AddColorName(0x000000, "");
    graphics::SavePaletteFile(*palette, Folder(root, "palette_file") + "/Paleta.txt");
}

/// The cadastral files of the tests: a VFK area in both code pages, one with arcs; VGI parcel objects and the
/// sectioned variant; DGN drawings in 2-D and 3-D.
void WriteCadastralFiles(const std::string& root)
{
    using cadastraltest::VfkWriter;
    using cadastraltest::VgiWriter;
    const std::string vfk = Folder(root, "vfk_import");
    std::ofstream(vfk + "/two-parcels.vfk", std::ios::binary) << VfkWriter::TwoParcels().Bytes();
    VfkWriter windows = VfkWriter::TwoParcels();
    windows.SetHeader("&HCODEPAGE;\"EE8MSWIN1250\"");
    windows.AddArc("900", {1, 2, 4});
    std::ofstream(vfk + "/windows-arc.vfk", std::ios::binary) << windows.Bytes(platform::CodePage::Windows1250);
    const std::string vgi = Folder(root, "vgi_import");
    // The target reads an even first byte as VGI, an odd one as the sectioned text: "&" (38) and "1" (49).
    std::ofstream(vgi + "/two-parcels.vgi", std::ios::binary) << VgiWriter::TwoParcels().Bytes();
    std::ofstream(vgi + "/sectioned.txt", std::ios::binary) << "1\r\n" + VgiWriter::Sectioned().Bytes();

    // A drawing of every element kind the reader handles, and a 3-D one.
    cadastraltest::DgnWriter drawing(false, -700000, -1100000);
    drawing.LineString(10, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    drawing.Line(11, 0, 0, 100, 100);
    drawing.Line(10, 5, 5, 6, 6, true);
    drawing.Arc(10, 0, -90, 10, 5, 30, 50, 50);
    drawing.Cell(1, 1601, 3, 50, 50);
    drawing.SetRange(49, 49, 51, 51);
    drawing.Text(20, "12/3", 50, 50);
    drawing.Text(21, "7", 50, 50);
    drawing.Text(30, "600001", 0, 0);
    drawing.TextNode(20, 20, 20);
    drawing.Text(20, "1", 20, 20, 1, 2000, 0, true);
    drawing.Text(20, "2", 20, 20, 1, 2000, 0, true);
    const std::string dgn = Folder(root, "dgn_import");
    std::ofstream(dgn + "/elements.dgn", std::ios::binary) << drawing.Data();
    cadastraltest::DgnWriter solid(true);
    solid.Line(1, 0, 0, 1, 1);
    solid.Arc(1, 0, 360, 3, 3, 0, 0, 0);
    solid.Text(20, "5", 0, 0);
    std::ofstream(dgn + "/three-d.dgn", std::ios::binary) << solid.Data();

    // A drawing of every entity the DXF reader takes, with tables, a block with a base point and one it skips.
    cadastraltest::DxfWriter dxf;
    dxf.Header("ANSI_1250");
    dxf.Section("TABLES").Pair(0, "TABLE").Pair(2, "LAYER").Pair(0, "LAYER").Pair(2, "HRANICE").Pair(62, "7");
    dxf.Pair(6, "CONTINUOUS").Pair(0, "ENDTAB").EndSection();
    dxf.Section("BLOCKS").Block("ZNAK", 5, 5).Line(5, 5, 6, 5).Circle(5, 5, 0.5).EndBlock();
    dxf.Block("DVA", 0, 0).Insert("ZNAK", 0, 0, 2, 2, 45).EndBlock().EndSection();
    dxf.Section("ENTITIES").Line(0, 0, 1, 1).Polyline({{0, 0}, {1, 0}, {1, 1}}, true).Arc(0, 0, 3, 350, 10);
    dxf.Insert("DVA", 10, 10, 1, 1, 90).Pair(0, "LWPOLYLINE").Pair(10, "0").Pair(20, "0").EndSection();
    std::ofstream(Folder(root, "dxf_import") + "/entities.dxf", std::ios::binary) << dxf.Finished();
}

/// FST files as the standard lays them out: a unit generated and written as a folder of the standard, and a code
/// list with Czech names.
void WriteFstFiles(const std::string& root)
{
    testsupport::Rur98SetBuilder builder(root + "/fst-work");
    testsupport::Rur98UnitSize size;
    size.compartments = 2;
    size.stands = 2;
    testsupport::GenerateRur98Unit(builder, size);
    const std::string work = root + "/fst-work/fst";
    testsupport::WriteFstFolder(builder, work);
    for (const char* file : {"PP.FST", "BZL.FST", "JP.FST", "LHC.FST"})
        std::filesystem::copy_file(work + "/" + file, Folder(root, "fst_data") + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ofstream(Folder(root, "fst_code_list") + "/Cis_055.FST", std::ios::binary)
        << testsupport::FstCodeListBytes("Katastry", {"KOD", "NAZEV"}, {{"600001", "Žďár"}, {"600002", "Třeboň"}});
    std::filesystem::remove_all(root + "/fst-work");
}

/// A square stand named `name` at (x, y), and a label of it whose text box starts at (labelX, labelY).
TGeometryTextAnnotation* LabelledStand(TGeometryElementCollection& stands, TGeometryAnnotationCollection& layer,
                                       const char* name, double x, double y, double labelX, double labelY)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const auto& [px, py] : {std::pair{x, y}, {x, y + 100}, {x + 100, y + 100}, {x + 100, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    auto* stand = kernel::NewElement<TGeometryElement>();
    stand->SetName(name);
    stand->SetGeometry(area);
    stands.AddAndUpdateRect(stand);
    auto* label = kernel::NewElement<TGeometryTextAnnotation>();
    layer.AddElement(label);
    label->AddElement(area);
    annotation::PlaceLabel(*label, TDoubleRect{labelX, labelY, labelX + 20, labelY + 8}, labelX, labelY);
    return label;
}

/// Project data with a label layer: a label moved off its stand with a leader line, a hidden linked label, and a
/// label whose stand was deleted (a lost anchor).
void WriteLabelLayer(const std::string& root)
{
    Editing_Initialize();
    auto data = kernel::MakeElement<TOwnerEntity>();
    data->SetName("DATA");
    auto* stands = kernel::NewElement<TGeometryElementCollection>();
    auto* layer = kernel::NewElement<TGeometryAnnotationCollection>();
    layer->SetName("Popisy");
    layer->SetElementClassName("TGeometryElement");
    layer->SetPropertyName("Name");
    layer->SetStyle(4);
    data->AddElement(stands);
    data->AddElement(layer);
    TGeometryTextAnnotation* moved = LabelledStand(*stands, *layer, "12a", 0, 0, 150, 150);
    moved->SetAngle(0.25);
    annotation::UpdateLeaders(*moved);
    TGeometryTextAnnotation* main = LabelledStand(*stands, *layer, "7", 200, 0, 240, 40);
    auto* linked = kernel::NewElement<TGeometryTextAnnotation>();
    layer->AddElement(linked);
    linked->AddElement(main->MainGeometry());
    linked->SetVisible(false);
    main->AddElement(linked);
    TGeometryTextAnnotation* lost = LabelledStand(*stands, *layer, "3", 400, 0, 420, 150);
    annotation::UpdateLeaders(*lost);
    auto* deleted = static_cast<TGeometryElement*>(stands->Get(stands->GetLastIndex()));
    kernel::Free(deleted->GetGeometry());
    stands->FreeElement(deleted);

    kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
    saver->SetFileName(Folder(root, "object_stream") + "/labels.mev");
    saver->SetInput(data.get());
    saver->DoIt();
}

} // namespace

/// Rasters as the raster writer makes them (a black and white CCITT group 4 GeoTIFF and an LZW colour one), and
/// their world files.
void WriteRasters(const std::string& root)
{
    const std::string rasters = Folder(root, "raster_element");
    const std::string worlds = Folder(root, "world_file");
    for (const bool colour : {false, true})
    {
        const std::string file = rasters + (colour ? "/colour.tif" : "/bilevel.tif");
        {
            raster::RasterWriter writer;
            writer.SetHeight(24);
            writer.SetWidth(40);
            writer.SetBitDepth(colour ? 24 : 1);
            writer.SetColorModel(colour ? raster::kModelRgb : raster::kModelBlackWhite);
            writer.SetBackground(16777215u);
            writer.SetCompression(colour ? raster::rcLzw : raster::rcCcittGroup4);
            if (writer.CreateFile(file, raster::kCreateMode, false) != raster::kRasterOk)
                throw std::runtime_error(writer.LastError());
            writer.SetGeoreference(1100000, 700000, 24, 40);
            std::vector<unsigned char> row(static_cast<std::size_t>(writer.RowBytes()));
            for (int y = 0; y < 24; ++y)
            {
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = static_cast<unsigned char>((y * 37 + i * 11) & 0xFF);
                writer.GetLineAccess()->WriteRows(y, 1, row.data());
            }
            writer.Finish();
        }
        fs::rename(raster::ReplaceExtension(file, ".tfw"),
                   worlds + (colour ? "/colour.tfw" : "/bilevel.tfw"));
    }
    // A CIT coded by our own writer, placed, with runs that cross byte edges.
    const std::int32_t width = 45, height = 24;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>((width + 7) / 8 * height), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if ((x * 3 + y * 5) % 11 < 4)
                rows[static_cast<std::size_t>(y * ((width + 7) / 8) + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    std::string bytes, error;
    if (!raster::EncodeCit(width, height, rows, raster::PixelPlacement{2, 2, -700001, -1100001}, bytes, error))
        throw std::runtime_error(error);
    std::ofstream(Folder(root, "cit_raster") + "/written.cit", std::ios::binary) << bytes;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    fuzz::PrepareOnce();
    Lumaro_Initialize();
    const std::string root = argv[1];
    try
    {
        WriteModelFiles(root);
        WriteIniFile(root);
        WriteTables(root);
        WriteRur97Tables(root);
        WriteKindTable(root);
        WriteWorkbook(root);
        WriteRur98Units(root);
        WriteLhp160(root);
        WriteNmea(root);
        WriteModelScript(root);
        WritePalette(root);
        WriteCadastralFiles(root);
        WriteFstFiles(root);
        WriteRasters(root);
        WriteLabelLayer(root);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "seeds: %s\n", error.what());
        return 1;
    }
    fuzz::Settle();
    return 0;
}
