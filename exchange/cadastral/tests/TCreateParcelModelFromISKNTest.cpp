// The VFK reader: the field splitting, the blocks it reads into the parcel model and the layers, the owner links,
// the arcs of point connections and the code page named by the file's header.
#include "exchange/cadastral/TCreateParcelModelFromISKN.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/CadastralArcs.h"
#include "exchange/cadastral/TtmpText.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "kernel/CodePage.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>

namespace {

using cadastraltest::VfkWriter;

// Drives the VFK reader with all its outputs connected: the parcel model, the area layer, two line
// layers, the owners and the people. They outlive a single Run, so repeated runs in one test add
// up unless they are emptied.
class TCreateParcelModelFromISKNTest : public cadastraltest::CadastralFixture
{
protected:
    // The test flag stands before the second path, so a caller with two files has to pass false
    // explicitly to reach path1.
    kernel::ElementPtr<TCreateParcelModelFromISKN> Run(const std::string& path, bool test = false,
                                                       const std::string& path1 = "")
    {
        auto tool = kernel::MakeElement<TCreateParcelModelFromISKN>();
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetLIN_PARSLU(linParSlu.get());
        tool->SetMajitele(owners.get());
        tool->SetLide(people.get());
        // The colour 7 and the group 3 are arbitrary marks that the tests look for again in
        // GetBarva and GetDruh.
        tool->SetAre_ParcelaColor(7);
        tool->SetLin_ParcelaGroup(3);
        tool->SetFileName(path);
        tool->SetFileName1(path1);
        tool->SetTest(test);
        tool->DoIt();
        mainTool.Pump();
        return tool;
    }

    /// The parts of ARE_PAR by their parcel's name.
    std::map<std::string, Tgis_ParcelaCast*> PartsByParcel() const
    {
        // A later part of the same parcel name replaces the earlier one, so the size counts names.
        // Parts without a parcel gather under "?".
        std::map<std::string, Tgis_ParcelaCast*> parts;
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)))
                parts[part->GetParcela() ? part->GetParcela()->GetName() : "?"] = part;
        return parts;
    }
};

TEST(SplitVfkFields, SplitsAtSemicolonsOutsideQuotesOnly)
{
    // The quotes stay in the fields, which keeps an empty field apart from a quoted empty text. A
    // doubled quote does not end the text: in "a ""b"";c" the semicolon after b is still inside,
    // so the whole is one field. A row without semicolons is a single field.
    const struct
    {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"&DKATUZE;1;\"Dolní;Lhota\";2", {"&DKATUZE", "1", "\"Dolní;Lhota\"", "2"}},
        {"&DX;;\"\"", {"&DX", "", "\"\""}},
        {"&DX;\"a \"\"b\"\";c\";d", {"&DX", "\"a \"\"b\"\";c\"", "d"}},
        {"&HVERZE", {"&HVERZE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cadastral::SplitVfkFields(c.line), c.fields) << c.line;
}

TEST_F(TCreateParcelModelFromISKNTest, BuildsParcelsLinesAndOwnersOfASmallFile)
{
    const std::string path = WriteFile("small.vfk", VfkWriter::TwoParcels().Bytes());
    auto tool = Run(path);
    ASSERT_EQ(tool->GetError(), 0) << testing::PrintToString(notifier->Texts());
    EXPECT_FALSE(tool->GetNoPar());
    EXPECT_EQ(tool->GetTXNopar(), 0);
    EXPECT_EQ(tool->GetTXErr(), 0);

    Tgis_Katastr* area = model->FindKatastr(600001);
    ASSERT_NE(area, nullptr);
    // The semicolon is part of the quoted name, so the name is whole only if the row was split
    // outside quotes; the surrounding quotes are gone by now.
    EXPECT_EQ(area->GetNazev(), "Dolní;Lhota");

    const auto parts = PartsByParcel();
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_TRUE(parts.count("-15"));
    ASSERT_TRUE(parts.count("123/4"));
    Tgis_ParcelaCast* building = parts.at("-15");
    Tgis_ParcelaCast* field = parts.at("123/4");
    EXPECT_NEAR(building->GetPlocha(), 10000, 0.01);
    EXPECT_NEAR(field->GetPlocha(), 10000, 0.01);
    // The recorded area and the drawn one are kept apart: Vymera is 0.1234 although the polygon of
    // the same part measures 10000. Neither may be computed from the other.
    EXPECT_DOUBLE_EQ(field->GetParcela()->GetVymera(), 0.1234);
    EXPECT_DOUBLE_EQ(field->GetVymera(), 0.1234);
    EXPECT_EQ(field->GetParcela()->GetKultura(), 2);
    EXPECT_TRUE(field->GetParcela()->GetPK());
    // The parcel name 123/4 is also held as two numbers, 123 before the slash and 4 after it.
    EXPECT_EQ(field->GetPKCIS(), 123);
    EXPECT_EQ(field->GetPKPOD(), 4);
    EXPECT_TRUE(building->GetGP());
    EXPECT_TRUE(field->GetParZar());
    EXPECT_EQ(field->GetBarva(), 7);
    EXPECT_TRUE(field->GetPUPFL());
    EXPECT_FALSE(building->GetPUPFL());

    // Seven boundary lines.
    EXPECT_EQ(linPar->ElementsCount(), 7);
    auto* first = dynamic_cast<TDunelLineElement*>(linPar->Get(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDruh(), 3);
    EXPECT_EQ(first->GetPresnost(), 3);

    // The deed's first share is of right type 30, so the later share of type 92 names the owner.
    EXPECT_EQ(field->GetLV(), 77);
    EXPECT_EQ(field->GetSuperID(), 3);
    // Two people are read but only one owner is made, and the part is found inside that owner, at
    // its first place.
    ASSERT_EQ(owners->ElementsCount(), 1);
    auto* owner = dynamic_cast<Tgis_Majitel*>(owners->Get(0));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetPrijmeni(), "Dvořák");
    EXPECT_EQ(owner->IndexOf(field), 0);
    EXPECT_EQ(people->ElementsCount(), 2);
}

TEST_F(TCreateParcelModelFromISKNTest, BirthNumbersNeverReachTheProtocolOrMessages)
{
    const std::string path = WriteFile("people.vfk", VfkWriter::TwoParcels().Bytes());
    auto tool = Run(path);
    ASSERT_EQ(tool->GetError(), 0);
    // The number has to be found among the people first. Without this the searches below would
    // also pass if the reader had simply dropped it.
    bool stored = false;
    for (int i = 0; i < people->ElementsCount(); ++i)
        if (auto* person = dynamic_cast<Tgis_Person*>(people->Get(i)))
            stored = stored || person->Field(Tgis_Person::RODNE_CISLO) == VfkWriter::kBirthNumber;
    EXPECT_TRUE(stored);
    for (const auto& record : mainTool->Records())
        EXPECT_EQ(record.text.find(VfkWriter::kBirthNumber), std::string::npos) << record.text;
    for (const std::string& text : notifier->Texts())
        EXPECT_EQ(text.find(VfkWriter::kBirthNumber), std::string::npos) << text;
}

TEST_F(TCreateParcelModelFromISKNTest, TestModeReadsOnlyPointsAndConnections)
{
    const std::string path = WriteFile("test.vfk", VfkWriter::TwoParcels().Bytes());
    auto tool = Run(path, true);
    ASSERT_EQ(tool->GetError(), 0);
    // The same seven lines as in a full run: points and their connections alone are enough to
    // build them.
    EXPECT_EQ(linPar->ElementsCount(), 7);
    EXPECT_EQ(arePar->ElementsCount(), 0);
    EXPECT_EQ(model->ElementsCount(), 0);
    EXPECT_EQ(people->ElementsCount(), 0);
    EXPECT_EQ(owners->ElementsCount(), 0);
}

TEST_F(TCreateParcelModelFromISKNTest, TextsAreDecodedByTheCodePageTheHeaderNames)
{
    const struct
    {
        const char* header;
        platform::CodePage encoding;
    } cases[] = {
        {"&HCODEPAGE;\"EE8MSWIN1250\"", platform::CodePage::Windows1250},
        {"&HCODEPAGE;\"WE8ISO8859P2\"", platform::CodePage::Iso8859_2},
        {nullptr, platform::CodePage::Iso8859_2},
    };
    for (const auto& c : cases)
    {
        VfkWriter file = VfkWriter::TwoParcels();
        file.SetHeader(c.header ? c.header : "");
        // The bytes are written in the code page of the case, and a null header becomes an empty
        // one.
        const std::string path = WriteFile("cp.vfk", file.Bytes(c.encoding));
        // Emptied in each round, because otherwise FindKatastr could return the area of the round
        // before and hide a failed read.
        model->FreeAll();
        arePar->FreeAll();
        linPar->FreeAll();
        auto tool = Run(path);
        ASSERT_EQ(tool->GetError(), 0);
        Tgis_Katastr* area = model->FindKatastr(600001);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetNazev(), "Dolní;Lhota") << (c.header ? c.header : "no header");
    }
}

TEST_F(TCreateParcelModelFromISKNTest, AMissingFileStopsWithItsMessage)
{
    auto tool = Run(folder / "none.vfk");
    EXPECT_EQ(tool->GetError(), 1);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Soubor " + (folder / "none.vfk") + " neexistuje, operace končí");
    EXPECT_EQ(model->ElementsCount(), 0);
}

TEST_F(TCreateParcelModelFromISKNTest, AFileWithoutVfkDataIsRefusedNamingItAndTheModelStays)
{
    // A cadastre read before: a refused file must leave it as it is.
    ASSERT_EQ(Run(WriteFile("a.vfk", VfkWriter::TwoParcels().Bytes()))->GetError(), 0);
    const std::multiset<std::string> before = ModelContents();
    const int parts = arePar->ElementsCount();
    const int lines = linPar->ElementsCount();
    // Three ways to have no data row: plain prose, which may well contain a semicolon, no bytes at
    // all, and rows that only describe the file and its columns.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.vfk", "Toto je dopis, ne katastr.\nParcela 12;13\n"},
        {"empty.vfk", ""},
        // Headers and block definitions, but not one row of data.
        {"header.vfk", "&HVERZE;\"5.1\"\n&HCODEPAGE;\"EE8MSWIN1250\"\n&BPAR;ID N30;KMENOVE_CISLO_PAR N5\n&K\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Forgets the messages of the case before, so the count of one below belongs to this file
        // alone.
        notifier->Clear();
        const std::string path = WriteFile(c.name, c.bytes);
        auto tool = Run(path);
        EXPECT_EQ(tool->GetError(), 1);
        ASSERT_EQ(notifier->Texts().size(), 1u) << "said once";
        EXPECT_EQ(notifier->Texts()[0], "Soubor " + path +
                                            " neobsahuje data výměnného formátu katastru (VFK): nemá jediný datový "
                                            "řádek \"&D\". Model parcel zůstal beze změny.");
        EXPECT_EQ(ModelContents(), before);
        EXPECT_EQ(arePar->ElementsCount(), parts);
        EXPECT_EQ(linPar->ElementsCount(), lines);
    }
}

TEST_F(TCreateParcelModelFromISKNTest, ALabelOfNoParcelRowStillNamesAParcelAndCounts)
{
    VfkWriter file = VfkWriter::TwoParcels();
    // Without these rows the labels are the only source of parcel numbers.
    file.DropParcelRows();
    const std::string path = WriteFile("nopar.vfk", file.Bytes());
    auto tool = Run(path);
    ASSERT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(tool->GetNoPar());
    // Counts the labels that found no parcel row, here both of them; the same file with its rows
    // gives 0. Each such label still ends in a part, hence two parts below.
    EXPECT_EQ(tool->GetTXNopar(), 2);
    EXPECT_EQ(arePar->ElementsCount(), 2);
}

TEST(ArcThroughThreePoints, StaysOnTheCircleAndBoundsItsVertices)
{
    using cadastral::ArcPoint;
    // A half circle of radius 10 through (10, 0), (0, 10), (-10, 0).
    const auto half = cadastral::ArcThroughThreePoints({10, 0}, {0, 10}, {-10, 0}, 0.1);
    ASSERT_GE(half.size(), 3u);
    for (const ArcPoint& p : half)
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9);
    EXPECT_NEAR(half.front().x, 10, 1e-9);
    EXPECT_NEAR(half.back().x, -10, 1e-9);
    // The ends alone do not tell which way the arc runs. Staying at y >= 0 shows that it passes
    // through (0, 10) and not round the other side through (0, -10); the tolerance is for the two
    // ends at y = 0.
    for (const ArcPoint& p : half)
        EXPECT_GE(p.y, -1e-9);

    // Collinear points give the line through them.
    const auto straight = cadastral::ArcThroughThreePoints({0, 0}, {5, 5}, {10, 10}, 0.1);
    // No circle passes through three collinear points, so exactly the three given points come
    // back.
    ASSERT_EQ(straight.size(), 3u);
    EXPECT_DOUBLE_EQ(straight[2].x, 10);

    // A nearly straight arc of 10 km radius and a huge one stay small; a tiny radius stays bounded per turn.
    const double r = 10000;
    // An angle of 0.01 at radius 10000 makes an arc about 100 long, and the middle point is taken
    // at half the angle.
    const double a = 0.01;
    const auto wide = cadastral::ArcThroughThreePoints({r, 0}, {r * std::cos(a / 2), r * std::sin(a / 2)},
                                                       {r * std::cos(a), r * std::sin(a)}, 0.1);
    EXPECT_LE(wide.size(), 20u);
    for (const ArcPoint& p : wide)
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-6);
    // The middle point is 1e-9 off a chord of 100, which means a radius of about 100 * 100 / (8 *
    // 1e-9) = 1.25e12. The bound holds whether this is treated as an arc or as a straight line.
    const auto nearlyStraight = cadastral::ArcThroughThreePoints({0, 0}, {50, 1e-9}, {100, 0}, 0.1);
    EXPECT_LE(nearlyStraight.size(), static_cast<std::size_t>(cadastral::kMaxArcVerticesPerTurn + 2));
    // The arc is half a turn, so it may use half of the vertices allowed per turn, with two more
    // for rounding and the end point.
    const auto tiny = cadastral::ArcThroughThreePoints({0.001, 0}, {0, 0.001}, {-0.001, 0}, 0.1);
    EXPECT_LE(tiny.size(), static_cast<std::size_t>(cadastral::kMaxArcVerticesPerTurn / 2 + 2));
    // Zero, a radius below the second argument 0.1, one equal to it, a huge one and not-a-number.
    // A step that is zero, negative or NaN would never carry a walk along the arc to its end.
    for (double radius : {0.0, 0.05, 0.1, 1e12, std::nan("")})
    {
        const double step = cadastral::ArcStep(radius, 0.1);
        EXPECT_TRUE(std::isfinite(step) && step > 0) << radius;
        // The step is an angle: one of at least 2 pi / kMaxArcVerticesPerTurn cannot divide a full
        // turn into more than that many parts. The 1e-15 allows for rounding at exactly the limit.
        EXPECT_GE(step, 2 * std::numbers::pi / cadastral::kMaxArcVerticesPerTurn - 1e-15) << radius;
    }
}

TEST_F(TCreateParcelModelFromISKNTest, ArcConnectionsNeedThreePoints)
{
    VfkWriter file = VfkWriter::TwoParcels();
    // In the order of the rows: three points that bend, only two points, and three points in one
    // straight line.
    file.AddArc("900", {1, 2, 4});
    file.AddArc("901", {1, 2});
    file.AddArc("902", {1, 2, 3});
    const std::string path = WriteFile("arc.vfk", file.Bytes());
    auto tool = Run(path, true);
    ASSERT_EQ(tool->GetError(), 0);
    // The two-point arc gives no line; the three-point arc one of many vertices at accuracy 0, and three points
    // on one straight line the line through them.
    ASSERT_EQ(linPar->ElementsCount(), 9);
    // The seven ordinary boundaries take places 0 to 6 and the arcs follow. Arc 901 leaves no gap,
    // so 902 comes right after 900, at place 8.
    auto* arc = dynamic_cast<TDunelLineElement*>(linPar->Get(7));
    ASSERT_NE(arc, nullptr);
    auto* polyline = dynamic_cast<TPolyLineElement*>(arc->GetGeometry());
    ASSERT_NE(polyline, nullptr);
    EXPECT_GT(polyline->GetCoordsCount(), 3);
    EXPECT_EQ(arc->GetPresnost(), 0);
    auto* straight = dynamic_cast<TDunelLineElement*>(linPar->Get(8));
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(dynamic_cast<TPolyLineElement*>(straight->GetGeometry())->GetCoordsCount(), 3);
}

/// The features of one layer as ogrinfo prints them: each feature's ID and its geometry's vertices.
struct OgrFeature
{
    std::string id;
    // Empty until a geometry row follows the ID row; for a polygon it holds only the first ring.
    std::vector<std::pair<double, double>> vertices;
};

// Runs ogrinfo on one layer and reads its printed text: an ID row opens a feature, and a geometry
// row fills the feature opened last. Rows that match neither are passed over, so output in another
// form gives an empty list; callers check the number of features.
std::vector<OgrFeature> OgrLayer(const std::string& file, const std::string& folder, const std::string& layer)
{
    // GDAL's VFK driver keeps what it reads in a database file. Each layer gets its own inside the
    // given folder, so one call does not pick up the database of another.
    const std::string output = testsupport::CommandOutput("OGR_VFK_DB_NAME='" + folder + "/ogr-" + layer +
                                                          ".db' ogrinfo -ro -q '" + file + "' " + layer);
    std::vector<OgrFeature> features;
    std::istringstream lines(output);
    std::string line;
    // The type is part of the pattern, so only the feature's own ID field opens a feature and not
    // other columns whose names merely contain ID.
    const std::regex id(R"(^\s+ID \(Integer64\) = (\d+))");
    // The text is taken up to the first closing parenthesis, after one or more opening ones:
    // POLYGON ((1 2,3 4,5 6,1 2)) gives "1 2,3 4,5 6,1 2", without any inner rings.
    const std::regex geometry(R"(^\s+(POINT|LINESTRING|POLYGON) \(+([^)]*))");
    std::smatch match;
    while (std::getline(lines, line))
        if (std::regex_search(line, match, id))
            features.push_back({match[1], {}});
        else if (std::regex_search(line, match, geometry) && !features.empty())
        {
            // First split at commas into points, then at blanks into x and y; a third number, if
            // there were one, would be left unread.
            std::istringstream pairs(match[2].str());
            std::string pair;
            while (std::getline(pairs, pair, ','))
            {
                std::istringstream numbers(pair);
                double x = 0;
                double y = 0;
                numbers >> x >> y;
                features.back().vertices.emplace_back(x, y);
            }
        }
    return features;
}

// Sums the cross products of neighbouring vertices and halves the result. The ring must be closed,
// its last vertex repeating the first, since no closing side is added. The square 0 0, 100 0, 100
// 100, 0 100, 0 0 gives 0 + 10000 + 10000 + 0 = 20000, so 10000. The direction does not matter
// because of fabs, and an empty ring gives 0.
double RingArea(const std::vector<std::pair<double, double>>& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return std::fabs(twice) / 2;
}

TEST_F(TCreateParcelModelFromISKNTest, AgreesWithGdalsReaderOnPointsLinesAndParcelAreas)
{
    // The shell's "command -v" prints nothing for a program it cannot find, so empty output means
    // there is nothing to compare with.
    if (testsupport::CommandOutput("command -v ogrinfo").empty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    const std::string path = WriteFile("gdal.vfk", VfkWriter::TwoParcels().Bytes());
    const std::vector<OgrFeature> points = OgrLayer(path, folder.Path(), "SOBR");
    const std::vector<OgrFeature> boundaries = OgrLayer(path, folder.Path(), "HP");
    const std::vector<OgrFeature> parcels = OgrLayer(path, folder.Path(), "PAR");
    // These counts also guard the parsing: if ogrinfo's output were not understood, the lists
    // would be empty and the area loop below would check nothing.
    ASSERT_EQ(points.size(), 6u);
    ASSERT_EQ(boundaries.size(), 7u);
    ASSERT_EQ(parcels.size(), 2u);

    auto tool = Run(path);
    ASSERT_EQ(tool->GetError(), 0);
    // GDAL gives the points and vertices negated as the model holds them.
    std::set<std::vector<std::pair<double, double>>> gdalLines;
    for (const OgrFeature& line : boundaries)
        gdalLines.insert(line.vertices);
    // Sets make the order of the lines irrelevant, but the order of vertices within a line and
    // every coordinate must agree exactly, without a tolerance.
    std::set<std::vector<std::pair<double, double>>> ourLines;
    for (int i = 0; i < linPar->ElementsCount(); ++i)
    {
        auto* polyline = dynamic_cast<TPolyLineElement*>(static_cast<TDunelLineElement*>(linPar->Get(i))->GetGeometry());
        std::vector<std::pair<double, double>> vertices;
        for (int v = 0; v < polyline->GetCoordsCount(); ++v)
            vertices.emplace_back(polyline->GetX(v), polyline->GetY(v));
        ourLines.insert(vertices);
    }
    EXPECT_EQ(ourLines, gdalLines);
    // Keyed by the ID from the file, because GDAL's features carry that ID and not the composed
    // parcel name.
    std::map<std::string, double> ourAreas;
    for (int i = 0; i < arePar->ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)))
            ourAreas[part->GetaID()] = part->GetPlocha();
    for (const OgrFeature& parcel : parcels)
    {
        ASSERT_TRUE(ourAreas.count(parcel.id)) << parcel.id;
        EXPECT_NEAR(ourAreas.at(parcel.id), RingArea(parcel.vertices), 0.01) << parcel.id;
    }
}

} // namespace

TEST_F(TCreateParcelModelFromISKNTest, AReadErrorInTheMiddleOfTheLoadLeavesNoParcelBehind)
{
    // The false is the test flag, so this is a full load: a good first file, then a second one
    // that fails on reading.
    auto tool = Run(WriteFile("a.vfk", VfkWriter::TwoParcels().Bytes()), false, kUnreadableFile);
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(), "při načítání souboru nastala neznámá katastrofa, operace končí!");
    // The model was empty before the run, so taking the load back means nothing at all may remain.
    EXPECT_EQ(ModelContents(), std::multiset<std::string>{}) << "no empty parcel or area of the failed load stays";
    EXPECT_EQ(arePar->ElementsCount(), 0);
    EXPECT_EQ(linPar->ElementsCount(), 0);
    EXPECT_EQ(owners->ElementsCount(), 0);
}

namespace {

// VFK files as the register writes them: connections whose parameter is left empty, quotes doubled inside texts,
// rows continued on the next line after "¤", and joint property of spouses.
class VfkAsWritten : public TCreateParcelModelFromISKNTest
{
protected:
    // The drawn area of each part under the ID of its row in the file, the key by which GDAL's
    // features can be matched.
    std::map<std::string, double> AreasById() const
    {
        std::map<std::string, double> areas;
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)))
                areas[part->GetaID()] = part->GetPlocha();
        return areas;
    }
};

TEST_F(VfkAsWritten, EmptyAndOneConnectionParametersGiveGdalsParcels)
{
    if (testsupport::CommandOutput("command -v ogrinfo").empty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    for (const std::string parameter : {"", "\"1\""})
    {
        SCOPED_TRACE("PARAMETRY_SPOJENI " + parameter);
        arePar->FreeAll();
        linPar->FreeAll();
        // A new model for each round; Run asks the fixture for its model on every call, so the
        // next tool gets this one.
        model = kernel::MakeElement<Tgis_ParcelModel>();
        // Each file its own name and GDAL database, so GDAL reads this file and not the one before.
        const std::string name = "spojeni" + std::to_string(parameter.size());
        // The parameter's length makes the name differ: the empty one gives spojeni0, and "1" with
        // its quotes gives spojeni3.
        const std::string path = WriteFile(name + ".vfk", VfkWriter::TwoParcels(parameter).Bytes());
        // The folder has to exist before OgrLayer runs, since GDAL's database is put into it.
        std::filesystem::create_directories(folder / name);
        const std::vector<OgrFeature> parcels = OgrLayer(path, folder / name, "PAR");
        auto tool = Run(path);
        ASSERT_EQ(tool->GetError(), 0);
        // An empty parameter is a normal connection: it must not be reported among the rows that
        // gave no point.
        EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];
        EXPECT_EQ(linPar->ElementsCount(), 7);
        const auto areas = AreasById();
        ASSERT_EQ(areas.size(), 2u);
        ASSERT_EQ(parcels.size(), 2u);
        for (const OgrFeature& parcel : parcels)
        {
            ASSERT_TRUE(areas.count(parcel.id)) << parcel.id;
            EXPECT_NEAR(areas.at(parcel.id), RingArea(parcel.vertices), 0.01) << parcel.id;
        }
    }
}

TEST_F(VfkAsWritten, RowsThatGiveNoLineAreToldWithTheirCount)
{
    VfkWriter file = VfkWriter::TwoParcels();
    // An explicit 5 keeps its meaning (no point); a connection to a point the file lacks gives none either.
    file.Add(VfkWriter::Connection("8", 1, 1, "\"1\""));
    file.Add(VfkWriter::Connection("8", 2, 2, "\"5\""));
    file.Add(VfkWriter::Connection("9", 99, 1, ""));
    const std::string path = WriteFile("pet.vfk", file.Bytes());
    Run(path);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    // The three added rows bring the total to 17, and two of them, the explicit 5 and the missing
    // point 99, give nothing. Only the beginning of the message is compared.
    EXPECT_EQ(notifier->Texts()[0].rfind("Soubor " + path + ": 2 z 17 řádků SBP nedalo linii hranice žádný bod", 0), 0u)
        << notifier->Texts()[0];
    EXPECT_EQ(linPar->ElementsCount(), 7);
}

TEST_F(VfkAsWritten, DoubledQuotesContinuedRowsAndSpousesNameTheirOwners)
{
    VfkWriter file = VfkWriter::TwoParcels();
    // Points parcel 15 at deed 502, which is added below, so that its owner has to come from the
    // new rows.
    file.Replace("&DPAR;1001;0;600001;600001;1;15;;;10000;;", "&DPAR;1001;0;600001;600001;1;15;;;10000;502;");
    // The block row says which column each field of the following rows belongs to, so the rows
    // below must keep exactly this order.
    file.Add("&BOPSUB;ID N30;OPSUB_TYPE T10;NAZEV T255;NAZEV_ULICE T48;OBEC T48;ID_JE_1_PARTNER_BSM N30;"
             "ID_JE_2_PARTNER_BSM N30;JMENO T100;PRIJMENI T100");
    // This and the next two calls form one row of the file. The sign at the end of a line is
    // dropped and the next line joined on, while the blank before it stays: "Dlouhá ¤" and "ulice"
    // become "Dlouhá ulice".
    file.Add("&DOPSUB;303;\"OPO\";\"Lesy \"\"Horní Lhota\"\", s.r.o.\";\"Dlouhá ¤");
    file.Add("ulice\";\"Brno¤");
    // The break falls between the town's last letter and its closing quote, so the lines must be
    // joined before the row is split; the town is then plain "Brno".
    file.Add("\";;;;");
    // The row has no name of its own, only the IDs 301 and 302 of the two partners, from which the
    // name has to be composed.
    file.Add("&DOPSUB;304;\"BSM\";;;\"Žďár\";301;302;;");
    file.Add("&DTEL;502;600001;78");
    // The share that ties the couple, 304, to deed 502. The way from the parcel to its owner is
    // parcel 1001, deed 502, share 403, person 304.
    file.Add("&DVLA;403;304;502;\"10\";1;1");
    file.Add("&DVLA;404;303;501;\"10\";1;4");
    Run(WriteFile("manzele.vfk", file.Bytes(platform::CodePage::Iso8859_2)));
    Tgis_Person* company = nullptr;
    Tgis_Person* spouses = nullptr;
    for (int i = 0; i < people->ElementsCount(); ++i)
        if (auto* person = dynamic_cast<Tgis_Person*>(people->Get(i)))
        {
            // People are looked up by their ID, so the test does not depend on the order in which
            // the rows were stored.
            if (person->Field(Tgis_Person::aID) == "303")
                company = person;
            if (person->Field(Tgis_Person::aID) == "304")
                spouses = person;
        }
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->Field(Tgis_Person::NAZEV), "Lesy \"Horní Lhota\", s.r.o.");
    EXPECT_EQ(company->Field(Tgis_Person::NAZEV_ULICE), "Dlouhá ulice");
    EXPECT_EQ(company->Field(Tgis_Person::OBEC), "Brno");
    ASSERT_NE(spouses, nullptr);
    EXPECT_EQ(spouses->Field(Tgis_Person::NAZEV), "SJM Novák Jan a Dvořák Petr");
    const auto parts = PartsByParcel();
    ASSERT_TRUE(parts.count("-15"));
    Tgis_Majitel* owner = nullptr;
    // An owner holds the parts that belong to it, and IndexOf is not negative for a part it holds.
    // Searching this way finds the owner of parcel -15 wherever it stands in the list.
    for (int i = 0; i < owners->ElementsCount(); ++i)
        if (auto* candidate = dynamic_cast<Tgis_Majitel*>(owners->Get(i)); candidate && candidate->IndexOf(parts.at("-15")) >= 0)
            owner = candidate;
    ASSERT_NE(owner, nullptr);
    // The owner takes the composed name of the couple, the same text as the person's NAZEV checked
    // above.
    EXPECT_EQ(owner->GetJmeno(), "SJM Novák Jan a Dvořák Petr");
}

} // namespace
