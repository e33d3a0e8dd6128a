/*
 * Runs the four block export tools on small models built in memory and checks what lands in the
 * block folder. Model and TwoStands supply lines and areas around a test origin; the tool gets its
 * entities and settings, DoIt writes the block, and the result is compared through the tool's
 * counters, TDunelBlokReader, raw decoded records or outside programs. Settings have to be made
 * before DoIt, and without a copy requested the line steps change the source lines in place, so
 * several tests inspect the model itself afterwards. Tests that need dbfdump or python3 skip
 * themselves when the program is absent.
 */
#include "dunel/DunelRecordFile.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelTextElement.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "graphics/TCoordinate.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TExportLHC.h"
#include "outside/symbol/TextTypes.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using dunel::test::At;
using dunel::test::kX0;
using dunel::test::kY0;
using dunel::test::Model;
using dunel::test::ModelPoint;
using dunel::test::NewRing;
using dunel::test::Square;

namespace {

namespace fs = std::filesystem;

const std::string kBlockScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

// Error output is merged into the returned text, so an assertion that prints the result also shows
// why the command failed. The exit status comes back through the reference.
std::string Shell(const std::string& command, int& status)
{
    return dunel::test::RunCommand(command + " 2>&1", status);
}

// The probe's own output goes to /dev/null first and Shell then appends 2>&1, so error output
// follows it there; the reverse order would let errors through. The status starts at -1, which
// counts as not installed unless the command reports 0.
bool HaveTool(const std::string& probe)
{
    int status = -1;
    Shell(probe + " >/dev/null", status);
    return status == 0;
}

// Binary mode keeps the \r\n line ends that the callers compare literally. A file that cannot be
// opened gives an empty string, so the comparison fails instead of the read.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The vertices of a line element, offsets from the test origin.
std::vector<ModelPoint> Offsets(TElement* element)
{
    // The cast is unchecked, so the element has to be a TDunelLineElement. Subtracting the origin
    // lets tests compare with the same small numbers they passed to At.
    std::vector<ModelPoint> out;
    for (const auto& [x, y] :
         dunel::test::VerticesOf(*dunel::test::PolylineOf(static_cast<TDunelLineElement*>(element))))
        out.emplace_back(x - kX0, y - kY0);
    return out;
}

/// The records of TN.LIN that are written lines (the dummy record 0 and left-out lines have number 0).
int WrittenLines(const std::string& block)
{
    int count = 0;
    // The comparison adds 1 for a positive number and 0 otherwise: a file of the dummy record and
    // three lines decodes to four records but counts 3.
    for (const TLin& line : dunel::DecodeRecords<TLin>(dunel::test::ReadBytes(block + "/TN.LIN")))
        count += line.Cislo > 0;
    return count;
}

// Initializes the package itself, so tests that start from here need no call of their own. The
// tool works directly on the model's line layer, which therefore has to stay alive while the tool
// runs.
kernel::ElementPtr<TExportLHCLines> LineExport(Model& model, const std::string& block)
{
    MapModels_Initialize();
    auto tool = kernel::MakeElement<TExportLHCLines>();
    tool->SetLinesEntity(model.lines.get());
    tool->SetBlockName(block);
    return tool;
}

/// Two source areas side by side, A (kind 7, 0..100 with an island hole at 40..60) and B (kind 8, 100..200), built
/// of the lines that the export rebuilds its areas from.
struct TwoStands : Model
{
    // Plain pointers into the layers of the Model base, kept so that tests can tell by identity
    // which source area or line a result came from.
    TDunelAreaElement *a, *b;
    TDunelLineElement *left, *middle, *right, *island;

    TwoStands()
    {
        // The lines come first because the rings refer to them. The flag in a ring says whether
        // the line is walked as drawn: B goes up middle from (100,0) to (100,100) and then back
        // along right, which is drawn the other way, hence false. A follows left to (100,0) and
        // middle back up to (100,100), both as drawn.
        left = Line(At({{100, 100}, {0, 100}, {0, 0}, {100, 0}}));
        middle = Line(At({{100, 0}, {100, 100}}));
        right = Line(At({{100, 0}, {200, 0}, {200, 100}, {100, 100}}));
        island = Line(Square(40, 40, 20));
        a = Area(NewRing({{left, true}, {middle, true}}), 7);
        b = Area(NewRing({{middle, true}, {right, false}}), 8);
        a->SetName("Buk");
        b->SetName("Smrk");
        a->SetBarva(3);
        b->SetBarva(4);
        // Attached last, since it needs both the island line and area A. It adds no third area to
        // the names and kinds set above, which is why exports see the island as a hole of A.
        Hole(island, a);
    }
};

/**
 * Moves the model's areas into `project` and answers them: the areas tool becomes one more owner of its source
 * layer, so that layer needs an owner of its own, as every layer of a project has; otherwise the tool would take it
 * with it.
 */
TEntity* ProjectLayer(Model& model, TOwnerEntity& project)
{
    // After release the model's areas pointer is null, so code that runs later has to use the
    // returned layer and not model.areas.
    TEntity* areas = model.areas.release();
    project.AddElement(areas);
    return areas;
}

/// A Dunel text with its geometry, of no code page of its own.
TDunelTextElement* NewText(const std::string& words)
{
    auto* geometry = kernel::NewElement<TTextElement>();
    geometry->SetText(words);
    auto* text = kernel::NewElement<TDunelTextElement>();
    text->SetGeometry(geometry);
    auto* start = kernel::NewElement<T2DCoordinate>();
    start->SetX(kX0);
    start->SetY(kY0);
    text->SetStartPoint(start);
    text->SetHeight(2.5);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The common gate

DUNEL_READER_TEST(TExportLHCLines, NoBlockNameOrTheNameZeroWritesNothingInAnyOfTheFourTools)
{
    MapModels_Initialize();
    // Declared before the model and the tools, so it is destroyed after them and its hold on the
    // area layer lasts through their whole life.
    auto project = kernel::MakeElement<TOwnerEntity>();
    Model model;
    model.Line(At({{0, 0}, {10, 0}}));
    model.Area(NewRing({{model.Line(Square(20, 20, 10)), true}}));
    TEntity* areaLayer = ProjectLayer(model, *project);
    auto texts = kernel::MakeElement<TTextCollection>();
    texts->AddElement(kernel::NewElement<TDunelTextElement>());
    auto points = kernel::MakeElement<TPointCollection>();
    points->AddElement(dunel::test::NewPoint(kX0, kY0, 1));
    for (const char* name : {"", "0"})
    {
        // The folder is made beforehand and the name under test is not part of it, so the
        // emptiness check below looks at a directory that surely exists for both "" and "0".
        const std::string block = Dir() + "/" + (std::string(name).empty() ? "empty" : "zero");
        fs::create_directories(block);
        for (const char* className :
             {"TExportLHCLines", "TExportLHCLinesAndAreas", "TExportLHCPoints", "TExportLHCTexts"})
        {
            kernel::ElementPtr<TElement> tool(CreateElementByName(className));
            ASSERT_NE(tool, nullptr) << className;
            // Set through the published property by name, which works for all four classes without
            // a cast to a common type.
            SetPropStringByName(tool.get(), "BlockName", name);
            auto* run = static_cast<TTool*>(tool.get());
            // Separate conditions and not an else chain: a tool may match more than one of these
            // types, and then it needs both entities.
            if (auto* lines = dynamic_cast<TExportLHCLines*>(run))
                lines->SetLinesEntity(model.lines.get());
            if (auto* areas = dynamic_cast<TExportLHCLinesAndAreas*>(run))
                areas->SetAreasEntity(areaLayer);
            if (auto* pointTool = dynamic_cast<TExportLHCPoints*>(run))
                pointTool->SetPointsEntity(points.get());
            run->SetInput(texts.get());
            run->DoIt();
            EXPECT_EQ(run->GetError(), 0) << className;
        }
        EXPECT_TRUE(fs::is_empty(block)) << "\"" << name << "\"";
    }
    // A refused name is silent: no error code, no file and no message box either.
    EXPECT_TRUE(Notifier().GetShown().empty());
}

DUNEL_READER_TEST(TExportLHCLines, EachToolAnswersAnErrorWhereItLosesSomethingAndCountsWhatTheBlockHolds)
{
    MapModels_Initialize();
    auto project = kernel::MakeElement<TOwnerEntity>();
    Model model;
    model.Line(At({{0, 0}, {10, 0}}));
    model.Area(NewRing({{model.Line(Square(20, 20, 10)), true}}));
    TEntity* areaLayer = ProjectLayer(model, *project);
    auto texts = kernel::MakeElement<TTextCollection>();
    texts->AddAndUpdateRect(NewText("Buk"));
    texts->AddAndUpdateRect(NewText("Smrk"));
    auto points = kernel::MakeElement<TPointCollection>();
    points->AddAndUpdateRect(dunel::test::NewPoint(kX0 + 1, kY0 + 2, 1));
    points->AddAndUpdateRect(dunel::test::NewPoint(kX0 + 3, kY0 + 4, 2));
    // Templates for kind 1 of lines, areas and points. With them a whole run has its attribute
    // tables and can end without an error.
    const std::string control = Dir() + "/ctrl";
    fs::create_directories(control);
    for (const char* kind : {"L0001", "P0001", "B0001"})
        std::ofstream(control + "/" + kind + ".CRT") << "CISLO N 8 0\nDRUH N 4 0\n";
    // An ordinary file used as the parent folder. A block path such as soubor/TExportLHCLines
    // cannot be created below it, which gives a write failure that does not depend on user rights.
    const std::string file = Dir() + "/soubor";
    std::ofstream(file) << "ne blok";

    // One row per tool, with the expectations that differ between the tools; what is common to all
    // of them stands in the switch below.
    struct Tool
    {
        const char* className;
        /// What a whole run writes, and the error of a run whose folder has no template of the kind.
        int written;
        int errorWithoutTemplates;
    };
    // The line tool counts both model lines, the open one and the square. The area tool counts its
    // single area here, and its two lines are checked apart through GetWrittenLines.
    const Tool tools[] = {
        {"TExportLHCLines", 2, 1},
        {"TExportLHCLinesAndAreas", 1, 1},
        {"TExportLHCPoints", 2, 1},
        {"TExportLHCTexts", 2, 0}, // texts have no attribute tables
    };
    enum class Run
    {
        Whole,
        BlockBelowAFile,
        NoTemplates
    };
    for (const Tool& t : tools)
        for (const Run run : {Run::Whole, Run::BlockBelowAFile, Run::NoTemplates})
        {
            SCOPED_TRACE(std::string(t.className) + " " + std::to_string(static_cast<int>(run)));
            Notifier().Clear();
            // The run's number ends the folder name, so TExportLHCLines0 and TExportLHCLines2 are
            // separate blocks and no run can read what an earlier one left behind.
            const std::string block = run == Run::BlockBelowAFile
                                          ? file + "/" + t.className
                                          : Dir() + "/" + t.className + std::to_string(static_cast<int>(run));
            kernel::ElementPtr<TElement> tool(CreateElementByName(t.className));
            auto* basic = static_cast<TExportLHCBasic*>(tool.get());
            basic->SetBlockName(block);
            // The folder "neni" is never created, so the tool finds no template in it, while the
            // block itself can still be written.
            basic->SetControlDIR(run == Run::NoTemplates ? Dir() + "/neni" : control);
            if (auto* lines = dynamic_cast<TExportLHCLines*>(basic))
                lines->SetLinesEntity(model.lines.get());
            if (auto* areas = dynamic_cast<TExportLHCLinesAndAreas*>(basic))
            {
                areas->SetAreasEntity(areaLayer);
                // Group 1 sends areas and holes to the kind whose template P0001.CRT was prepared
                // above.
                areas->SetAreaGroup(1);
                areas->SetHolesGroup(1);
            }
            if (auto* pointTool = dynamic_cast<TExportLHCPoints*>(basic))
                pointTool->SetPointsEntity(points.get());
            basic->SetInput(texts.get());
            basic->DoIt();
            // Taken right after the run and before the block is read back, so the list holds the
            // export's own messages and none from the reader.
            std::vector<std::string> boxes = Notifier().Texts();
            switch (run)
            {
            case Run::Whole:
                EXPECT_EQ(basic->GetError(), 0);
                EXPECT_EQ(boxes, std::vector<std::string>{});
                EXPECT_EQ(basic->GetWritten(), t.written);
                break;
            case Run::BlockBelowAFile:
                // Nothing reaches the disk in this case, so the error, a message and a count of 0
                // have to appear together.
                EXPECT_EQ(basic->GetError(), 1);
                EXPECT_FALSE(boxes.empty()) << "the failure is said";
                EXPECT_EQ(basic->GetWritten(), 0);
                break;
            case Run::NoTemplates:
                // The expected error comes from the table: 1 for the three tools with attribute
                // tables, 0 for texts, which lose nothing without a template.
                EXPECT_EQ(basic->GetError(), t.errorWithoutTemplates);
                if (t.errorWithoutTemplates != 0)
                {
                    ASSERT_FALSE(boxes.empty());
                    EXPECT_NE(boxes[0].find("nelze vytvořit ze šablony " + Dir() + "/neni/"), std::string::npos)
                        << boxes[0];
                }
                // The objects are in the block; only their attributes are lost.
                EXPECT_EQ(basic->GetWritten(), t.written);
                break;
            }
            // The block folder does not exist after this run, so there is nothing to read back.
            if (run == Run::BlockBelowAFile)
                continue;
            // What the tool counts is what the block reader finds there.
            auto reader = kernel::MakeElement<TDunelBlokReader>(block);
            const std::string className = t.className;
            TEntity* read = nullptr;
            if (className == "TExportLHCLines")
                read = Keep(reader->ReadLines());
            else if (className == "TExportLHCLinesAndAreas")
                read = Keep(reader->ReadAreas());
            else if (className == "TExportLHCPoints")
                read = Keep(reader->ReadPoints());
            else
                read = Keep(reader->ReadTexts());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->ElementsCount(), t.written);
            if (auto* areas = dynamic_cast<TExportLHCLinesAndAreas*>(basic))
                EXPECT_EQ(areas->GetWrittenLines(), 2);
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Step G: thinning from the line's end

DUNEL_READER_TEST(TExportLHCLines, ThinningKeepsAVertexOnlyBeyondTheToleranceAndNeverTouchesTwoVertexLines)
{
    // Each case bends the middle of a 10 long line by a known distance and says how many vertices
    // remain.
    struct Case
    {
        double tolerance;
        double bend; // the middle vertex's distance from the chord
        std::size_t vertices;
    };
    // The limit itself still counts as near: a bend of 1.0 at tolerance 1.0 is dropped and 1.01
    // stays. Tolerances of 0 and -5 both turn into 0.001, so a bend of 0.001 goes while 0.0011 is
    // kept.
    for (const Case& c : {Case{1.0, 1.0, 2u}, Case{1.0, 1.01, 3u}, Case{0.0, 0.001, 2u}, Case{-5.0, 0.0011, 3u}})
    {
        Model model;
        auto* bent = model.Line(At({{0, 0}, {5, c.bend}, {10, 0}}));
        // A line of two vertices has no middle one to lose, so its count has to be 2 whatever the
        // tolerance.
        auto* straight = model.Line(At({{0, 20}, {10, 20}}));
        auto tool = LineExport(model, Dir() + "/G");
        tool->SetGeneralizeLines(true);
        tool->SetGenerTolerance(c.tolerance);
        tool->DoIt();
        EXPECT_EQ(Offsets(bent).size(), c.vertices) << c.tolerance << " " << c.bend;
        EXPECT_EQ(Offsets(straight).size(), 2u);
        // The getter answers the tolerance in force, not the number passed in: 1.0 stays 1.0,
        // while 0 and -5 read back as 0.001.
        EXPECT_EQ(tool->GetGenerTolerance(), c.tolerance > 0 ? c.tolerance : 0.001);
    }
}

DUNEL_READER_TEST(TExportLHCLines, ThinningRemovesARunOfVerticesOnlyWhileAllOfThemStayNearTheChord)
{
    Model model;
    // From the end: 6..3 lie on one straight run; vertex 2 leaves it, so 5 and 4 go and 3 becomes the anchor; the
    // bend at 1 stays, and the closing vertex 0 too.
    auto* line = model.Line(At({{0, 0}, {10, 10}, {20, 0.2}, {30, 0}, {40, 0.1}, {50, -0.1}, {60, 0}}));
    auto tool = LineExport(model, Dir() + "/G");
    tool->SetGeneralizeLines(true);
    tool->SetGenerTolerance(0.5);
    tool->DoIt();
    // Vertices 3, 4 and 5 go: from the chord between (60,0) and (20,0.2) they lie about 0.15, 0
    // and 0.15 away, under the 0.5 allowed. A chord on to (10,10) would leave (20,0.2) more than 7
    // away, so that vertex is kept and the next run starts there.
    const std::vector<ModelPoint> expected{{0, 0}, {10, 10}, {20, 0.2}, {60, 0}};
    const auto kept = Offsets(line);
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        // A small tolerance is needed because adding the origin to a fraction such as 0.2 and
        // subtracting it again need not give exactly 0.2.
        EXPECT_NEAR(kept[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(kept[i].second, expected[i].second, 1e-6) << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Step J: joining at two-line nodes

DUNEL_READER_TEST(TExportLHCLines, JoinsTwoLinesMeetingEndToStartIntoOneWithTheSharedVertexOnce)
{
    // One pair of lines sharing the node (20,0), the join settings, and the number of lines that
    // should remain: 1 when they join, 2 when something keeps them apart.
    struct Case
    {
        const char* what;
        bool secondStartsAtNode; // false: the second line is drawn towards the node
        bool sameDirection;
        int secondPresnost;
        bool ignorePresnost;
        std::int32_t firstSymbol, secondSymbol;
        std::size_t lines; // after the run
    };
    // The rows vary what can block a join. Lines that both end at the node join only if turning
    // one of them is allowed; a different Presnost blocks unless ignored; two different symbols
    // block, but a symbol on just one line does not.
    const Case cases[] = {
        {"end to start", true, true, 0, false, 0, 0, 1u},
        {"both ending at the node, one direction only", false, true, 0, false, 0, 0, 2u},
        {"both ending at the node, either direction", false, false, 0, false, 0, 0, 1u},
        {"different accuracy", true, false, 2, false, 0, 0, 2u},
        {"different accuracy ignored", true, false, 2, true, 0, 0, 1u},
        {"two symbols", true, false, 0, false, 1, 2, 2u},
        {"the symbol line survives", true, false, 0, false, 0, 5, 1u},
    };
    for (const Case& c : cases)
    {
        Model model;
        auto* first = model.Line(At({{0, 0}, {10, 0}, {20, 0}}));
        // Both branches draw the same shape. Only the direction differs, so the second line either
        // starts or ends at the shared node (20,0).
        auto* second = c.secondStartsAtNode ? model.Line(At({{20, 0}, {30, 5}, {40, 0}}))
                                            : model.Line(At({{40, 0}, {30, 5}, {20, 0}}));
        first->SetSymbol(c.firstSymbol);
        second->SetSymbol(c.secondSymbol);
        second->SetPresnost(c.secondPresnost);
        auto tool = LineExport(model, Dir() + "/J");
        tool->SetJoinLines(true);
        tool->SetJoin_SameDirection(c.sameDirection);
        tool->SetJoin_IgnorePresnost(c.ignorePresnost);
        tool->DoIt();
        ASSERT_EQ(static_cast<std::size_t>(model.lines->ElementsCount()), c.lines) << c.what;
        // The layer and the written block have to agree: a line merged away in memory must not
        // leave a record with a number behind.
        EXPECT_EQ(WrittenLines(Dir() + "/J"), static_cast<int>(c.lines)) << c.what;
        if (c.lines != 1u)
            continue;
        TElement* kept = model.lines->Get(0);
        // With a symbol on the second line alone, the surviving object has to be that line, or the
        // symbol would be lost. In the other joined cases either object may survive.
        if (c.secondSymbol > 0)
        {
            EXPECT_EQ(kept, second) << c.what;
        }
        const auto vertices = Offsets(kept);
        // Three vertices and three vertices with the node in common make 5; a result of 6 would
        // mean that (20,0) was stored twice.
        ASSERT_EQ(vertices.size(), 5u) << c.what;
        const std::vector<ModelPoint> forward{{0, 0}, {10, 0}, {20, 0}, {30, 5}, {40, 0}};
        // The direction of the joined line is left open. If it does not begin at (0,0), vertex i
        // is compared with vertex 4 - i, so the order is still checked in full.
        const bool reversed = vertices.front() != forward.front();
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(vertices[i], forward[reversed ? 4 - i : i]) << c.what << " " << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Steps C, N and L together

DUNEL_READER_TEST(TExportLHCLines, CopiesJoinsAndThinsWithoutTouchingTheSourceAndReadsBackWithTopology)
{
    Model model;
    // The middle vertex lies 0.01 off the chord, well under the tolerance of 0.1 set below. It has
    // to vanish from the copy and stay in this source line.
    auto* a = model.Line(At({{0, 0}, {10, 0.01}, {20, 0}}));
    auto* b = model.Line(At({{20, 0}, {20, 30}}));
    auto* c = model.Line(At({{20, 0}, {50, 0}}));
    auto tool = LineExport(model, Dir() + "/L");
    tool->SetCreateLinesCopy(true);
    tool->SetChangeLinesCopy(true);
    tool->SetLineCopyGroup(12);
    tool->SetLineCopyColor(3);
    // 70000 does not fit in 16 bits and comes back as 70000 - 65536 = 4464, which the getter shows
    // after the run.
    tool->SetLineCopySymbol(70000); // kept as 16 bits
    tool->SetJoinLines(true);
    tool->SetGeneralizeLines(true);
    tool->SetGenerTolerance(0.1);
    tool->SetCreateTopology(true);
    tool->SetComment("Linie");
    tool->DoIt();
    EXPECT_EQ(tool->GetLineCopySymbol(), static_cast<std::int16_t>(70000));
    // The source stays whole: three lines, A with its middle vertex.
    ASSERT_EQ(model.lines->ElementsCount(), 3);
    EXPECT_EQ(Offsets(a).size(), 3u);
    (void)b;
    (void)c;
    // The run replaces the tool's line entity with the copy, so anyone who needs the source layer
    // afterwards has to keep a pointer of their own.
    ASSERT_NE(tool->GetLinesEntity(), model.lines.get());
    EXPECT_EQ(tool->GetLinesEntity()->GetName(), "Lines copy");
    EXPECT_EQ(tool->GetLinesEntity()->ElementsCount(), 3); // three lines meet at (20, 0): nothing to join
    Protocol(); // the writer reports the kind table it has no template for; that is its concern

    auto* read = Keep(kernel::MakeElement<TDunelBlokReader>(Dir() + "/L")->ReadLines());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->ElementsCount(), 3);
    auto* first = static_cast<TDunelLineElement*>(read->Get(0));
    EXPECT_EQ(first->GetDruh(), 12);
    EXPECT_EQ(first->GetBarva(), 3);
    EXPECT_EQ(Offsets(first).size(), 2u); // thinned
    const auto records = dunel::DecodeRecords<TLin>(dunel::test::ReadBytes(File("L/TN.LIN")));
    // Three lines and the dummy record 0 in front of them, so a line's number is also its index in
    // this list.
    ASSERT_EQ(records.size(), 4u);
    // With topology the first line's end names the two others that leave its end node.
    const TDrziSe& links = records[1].DrziSe;
    EXPECT_NE(links.EndLeft.Cislo, links.EndRight.Cislo);
    for (std::int32_t neighbour : {links.EndLeft.Cislo, links.EndRight.Cislo})
        EXPECT_TRUE(neighbour == 2 || neighbour == 3) << neighbour;
}

// ---------------------------------------------------------------------------------------------------------------
// Steps B, P and E: areas rebuilt from the lines

DUNEL_READER_TEST(TExportLHCLinesAndAreas, RebuiltAreasTakeTheirSourceAreasAttributesAndAHoleTakesTheHoleValues)
{
    // Group 0 lets rebuilt areas keep the kinds 7 and 8 of their source areas, while 21 replaces
    // both. The hole's kind 99 applies in both rounds.
    for (std::int32_t areaGroup : {0, 21})
    {
        auto project = kernel::MakeElement<TOwnerEntity>();
        TwoStands model;
        TEntity* areaLayer = ProjectLayer(model, *project);
        const std::string block = Dir() + "/A" + std::to_string(areaGroup);
        auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
        tool->SetBlockName(block);
        tool->SetLinesEntity(model.lines.get());
        tool->SetAreasEntity(areaLayer);
        tool->SetAreaGroup(areaGroup);
        // The colour is read from the source area's property of this name, so A brings 3 and B
        // brings 4 even when the group overrides the kind.
        tool->SetAreaColorPropertyName("Barva");
        tool->SetHolesGroup(99);
        tool->SetHolesColor(9);
        tool->SetHolesSymbol(1);
        tool->DoIt();
        ASSERT_NE(tool->PreparedAreas(), nullptr);
        ASSERT_EQ(tool->PreparedAreas()->ElementsCount(), 3);
        EXPECT_EQ(tool->GetLostAreas(), 0) << "A and B are rebuilt; the island is a hole of the layer";
        std::map<std::int32_t, TDunelExportAreaElement*> byKind;
        for (int i = 0; i < 3; ++i)
        {
            auto* area = static_cast<TDunelExportAreaElement*>(tool->PreparedAreas()->Get(i));
            // The keys are not kinds but origins: 1 for an area that took its values from A, 2 for
            // B, 0 for neither. A duplicate would overwrite an entry, so a map of size 3 proves
            // that each origin occurs once.
            byKind[area->GetExportProperties() == model.a ? 1 : area->GetExportProperties() == model.b ? 2 : 0] = area;
        }
        ASSERT_EQ(byKind.size(), 3u) << "A, B and the island each once";
        EXPECT_EQ(byKind[1]->GetDruh(), areaGroup ? areaGroup : 7);
        EXPECT_EQ(byKind[2]->GetDruh(), areaGroup ? areaGroup : 8);
        EXPECT_EQ(byKind[1]->GetBarva(), 3);
        EXPECT_EQ(byKind[2]->GetBarva(), 4);
        EXPECT_EQ(byKind[0]->GetDruh(), 99);
        EXPECT_EQ(byKind[0]->GetBarva(), 9);
        EXPECT_EQ(byKind[0]->GetZnacka(), 1);

        // The block reads back as the three areas, the island inside A as its hole.
        auto* read = Keep(kernel::MakeElement<TDunelBlokReader>(block)->ReadAreas());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->ElementsCount(), 3);
        std::map<std::int32_t, TAreaElement*> rings;
        for (int i = 0; i < 3; ++i)
        {
            auto* area = static_cast<TDunelAreaElement*>(read->Get(i));
            // Keyed by the kind read from the block. With group 21 both stands share one key, so
            // the ring checks below are limited to group 0, where 7, 8 and 99 stay distinct.
            rings[area->GetDruh()] = static_cast<TAreaElement*>(area->GetGeometry());
        }
        const std::int32_t kindA = areaGroup ? areaGroup : 7;
        if (areaGroup == 0)
        {
            ASSERT_TRUE(rings.contains(7) && rings.contains(8) && rings.contains(99));
            // The sign of a ring's area depends on its direction, so the absolute value is
            // compared: 100 by 100 for B and 20 by 20 for the island.
            EXPECT_NEAR(std::fabs(rings[8]->GetWholeArea()), 10000.0, 1e-6);
            EXPECT_NEAR(std::fabs(rings[99]->GetWholeArea()), 400.0, 1e-6);
            ASSERT_NE(rings[kindA]->GetHoles(), nullptr);
            EXPECT_EQ(rings[kindA]->GetHoles()->ElementsCount(), 1);
            // The point (50,50) is the middle of the island, so A may contain it only if its hole
            // was lost on the way.
            EXPECT_FALSE(rings[kindA]->XYIsInside(kX0 + 50, kY0 + 50));
        }
    }
}

DUNEL_READER_TEST(TExportLHCLinesAndAreas, ASourceAreaTheLinesDoNotCloseIsCountedLost)
{
    auto project = kernel::MakeElement<TOwnerEntity>();
    TwoStands model;
    TEntity* areaLayer = ProjectLayer(model, *project);
    // A third stand far off, whose border is no line of the export: no rebuilt area takes its values.
    auto* border = dunel::test::NewLine(Square(500, 500, 50));
    // The border belongs to the project and not to the model's line layer, so the areas are
    // rebuilt without it and the ring around (500,500) never closes.
    project->AddElement(border);
    areaLayer->AddElement(dunel::test::NewArea(NewRing({{border, true}}), 9));
    auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
    tool->SetBlockName(Dir() + "/LOST");
    tool->SetLinesEntity(model.lines.get());
    tool->SetAreasEntity(areaLayer);
    tool->DoIt();
    // Lost areas count sources without a rebuilt counterpart. The written count is independent of
    // that: the three areas that the lines do close are still exported.
    EXPECT_EQ(tool->GetLostAreas(), 1);
    EXPECT_EQ(tool->GetWritten(), 3) << "A, B and the island inside A";
}

DUNEL_READER_TEST(TExportLHCLinesAndAreas, TheAttributeTablesCarryTheSourceAreasValuesAsDbfdumpReadsThem)
{
    if (!HaveTool("command -v dbfdump"))
        GTEST_SKIP() << "dbfdump is not installed";
    // Source areas with attributes of their own, over the rings of the two stands.
    auto project = kernel::MakeElement<TOwnerEntity>();
    TwoStands model;
    auto* sources = kernel::NewElement<TAreaCollection>();
    project->AddElement(sources);
    for (auto [stand, porast] : {std::pair{model.a, "Buk"}, std::pair{model.b, "Smrk"}})
    {
        auto* area = kernel::NewElement<TPropertyGeometryElement>();
        // The new source areas reuse the rings of the two stands, so the areas rebuilt from the
        // lines still match them by shape, while the attributes come from PORAST.
        area->SetGeometry(stand->GetGeometry());
        area->SetProperties(kernel::NewElement<TDynamicProperties>());
        area->SetPropertyStringByName("PORAST", porast);
        sources->AddAndUpdateRect(area);
    }
    const std::string control = Dir() + "/ctrl";
    fs::create_directories(control);
    for (const char* kind : {"P0007", "P0099"})
    {
        // Each stream is a temporary that closes at the end of its statement, so the templates are
        // complete on disk before the tool reads them. The TDS line maps the source property
        // PORAST to the table column NAZEV.
        std::ofstream(control + "/" + kind + ".CRT") << "CISLO N 8 0\nDRUH N 4 0\nNAZEV C 20 0\n";
        std::ofstream(control + "/" + kind + ".TDS") << "*PORAST NAZEV\n";
    }
    auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
    tool->SetBlockName(Dir() + "/BLK");
    tool->SetControlDIR(control);
    tool->SetLinesEntity(model.lines.get());
    tool->SetAreasEntity(sources);
    // One kind for both stands puts their two records into the same table, P0007.DBF, which is
    // then the single file to dump.
    tool->SetAreaGroup(7);
    tool->SetHolesGroup(99);
    tool->DoIt();
    int status = -1;
    const std::string dump = Shell("dbfdump -m '" + Dir() + "/BLK/P0007.DBF'", status);
    ASSERT_EQ(status, 0) << dump;
    // A multiset ignores the order of the records but keeps duplicates, so "Buk" written twice
    // would not pass for "Buk" and "Smrk".
    std::multiset<std::string> names;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("NAZEV", 0) == 0)
            names.insert(line.substr(line.find(':') + 1));
    std::multiset<std::string> trimmed;
    // Character fields are padded with blanks up to their width of 20, so the padding has to go
    // before the names are compared.
    for (const std::string& name : names)
        trimmed.insert(
            name.substr(name.find_first_not_of(' '), name.find_last_not_of(' ') - name.find_first_not_of(' ') + 1));
    EXPECT_EQ(trimmed, (std::multiset<std::string>{"Buk", "Smrk"})) << dump;
}

DUNEL_READER_TEST(TExportLHCLinesAndAreas, LinesFromTheAreasBordersAreExtractedWithTheirOwnKind)
{
    auto project = kernel::MakeElement<TOwnerEntity>();
    TwoStands model;
    TEntity* areaLayer = ProjectLayer(model, *project);
    auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
    tool->SetBlockName(Dir() + "/X");
    // No line entity is set: the tool has to derive the lines from the area borders and then use
    // them as its own line entity.
    tool->SetAreasEntity(areaLayer);
    tool->SetFindLinesInAreas(true);
    tool->SetLineGroup(5);
    tool->SetHolesGroup(99);
    tool->DoIt();
    ASSERT_NE(tool->ExtractedLines(), nullptr);
    EXPECT_EQ(tool->GetLinesEntity(), tool->ExtractedLines());
    // The middle line borders both A and B, so simply adding up the borders would count it twice
    // and give 5.
    EXPECT_EQ(tool->ExtractedLines()->ElementsCount(), 4); // left, middle, right and the island, each once
    auto* read = Keep(Reader()->ReadLines());
    (void)read;
    auto* lines = Keep(kernel::MakeElement<TDunelBlokReader>(Dir() + "/X")->ReadLines());
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->ElementsCount(), 4);
    EXPECT_EQ(static_cast<TDunelLineElement*>(lines->Get(0))->GetDruh(), 5);
}

DUNEL_READER_TEST(TExportLHCLinesAndAreas, TheIndependentDecoderReadsTheRebuiltAreasKindsAndSides)
{
    if (!HaveTool("python3 -c pass"))
        GTEST_SKIP() << "python3 is not installed";
    auto project = kernel::MakeElement<TOwnerEntity>();
    TwoStands model;
    TEntity* areaLayer = ProjectLayer(model, *project);
    auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
    tool->SetBlockName(Dir() + "/PY");
    tool->SetLinesEntity(model.lines.get());
    tool->SetAreasEntity(areaLayer);
    tool->SetHolesGroup(99);
    tool->SetGeneralizeLines(true);
    // At (100,0) and (100,100) three lines meet, so joining leaves left, middle and right apart
    // and the areas keep their expected size.
    tool->SetJoinLines(true);
    tool->DoIt();
    int status = -1;
    const std::string output = Shell("python3 '" + kBlockScript + "' read '" + Dir() + "/PY'", status);
    ASSERT_EQ(status, 0) << output;
    for (const char* expected : {"Druh=7", "Druh=8", "Druh=99", "Plocha=10000.0", "Plocha=400.0", "HasChildren=1"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    // A minus sign here would mean a ring written in the wrong direction, which the search for the
    // expected sizes above would not notice by itself.
    EXPECT_EQ(output.find("Plocha=-"), std::string::npos) << output;
    // Every written line has an area on its left.
    std::istringstream lines(output);
    // Looks at output lines that begin with "LIN " and passes over number 0, the dummy record. A
    // line fails when both of its sides are -1.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("LIN ", 0) == 0 && line.find("Cislo=0 ") == std::string::npos)
        {
            EXPECT_EQ(line.find("Left=-1 Right=-1"), std::string::npos) << line;
        }
}

DUNEL_READER_TEST(TExportLHCLinesAndAreas, AllInOriginalWritesTheSourceAreasWithNodesAndKeepsTopologyOn)
{
    auto project = kernel::MakeElement<TOwnerEntity>();
    TwoStands model;
    TEntity* areaLayer = ProjectLayer(model, *project);
    auto tool = kernel::MakeElement<TExportLHCLinesAndAreas>();
    tool->SetBlockName(Dir() + "/O");
    tool->SetLinesEntity(model.lines.get());
    tool->SetAreasEntity(areaLayer);
    tool->SetAllInOriginal(true);
    tool->SetGeneralizeLines(true);
    tool->DoIt();
    // The test never switches topology on, yet it has to read as on after the run.
    EXPECT_TRUE(tool->GetCreateTopology());
    // In this mode the source areas are written as they are, so no rebuilt layer exists and
    // callers have to expect null.
    EXPECT_EQ(tool->PreparedAreas(), nullptr);
    auto* read = Keep(kernel::MakeElement<TDunelBlokReader>(Dir() + "/O")->ReadAreas());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ElementsCount(), 2); // the hole area is not written
}

// ---------------------------------------------------------------------------------------------------------------
// Steps O, T and R

DUNEL_READER_TEST(TExportLHCPoints, WritesThePointsThatTheBlockReaderGivesBack)
{
    MapModels_Initialize();
    auto points = kernel::MakeElement<TPointCollection>();
    // The third argument is the point's number and the fourth its kind, which is the 4 checked
    // after reading back.
    points->AddAndUpdateRect(dunel::test::NewPoint(kX0 + 1, kY0 + 2, 1, 4));
    points->AddAndUpdateRect(dunel::test::NewPoint(kX0 + 3, kY0 + 4, 2, 4));
    kernel::ElementPtr<TElement> tool(CreateElementByName("TExportLHCPoints"));
    auto* exporter = static_cast<TExportLHCPoints*>(tool.get());
    exporter->SetPointsEntity(points.get());
    exporter->SetBlockName(Dir() + "/B");
    exporter->DoIt();
    auto* read = Keep(kernel::MakeElement<TDunelBlokReader>(Dir() + "/B")->ReadPoints());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->ElementsCount(), 2);
    auto* second = static_cast<TDunelPointElement*>(read->Get(1));
    EXPECT_EQ(second->GetDruh(), 4);
    EXPECT_NEAR(second->GetRefX(), kX0 + 3, 1e-6);
}

DUNEL_READER_TEST(TExportLHCTexts, SkipsAnElementThatIsNoTextNumbersTheTextsAndNamesTheirCodePage)
{
    MapModels_Initialize();
    // The default code page, the tool's own setting, the value expected in INFO.TXT, and the iconv
    // name that decodes the text file; an empty iconv name leaves out that last check.
    struct Case
    {
        TCodePage fallback;
        std::string codePageStr;
        std::string infoValue;
        std::string iconvName;
    };
    // The tool's own setting decides where it is given, as in the last row; otherwise the default
    // does. With neither, INFO.TXT says HOGOFOGO while the text itself is still written as CP1250.
    const Case cases[] = {
        {TCodePage::cp852, "", "852", "CP852"},     {TCodePage::cpWin1250, "", "1250", "CP1250"},
        {TCodePage::cpKamenicky, "", "867", ""},    {TCodePage::cpNone, "", "HOGOFOGO", "CP1250"},
        {TCodePage::cpNone, "852", "852", "CP852"},
    };
    // The loop changes the default code page, so the value found here is kept and set again after
    // it.
    const TCodePage before = symbol::DefaultCodePage();
    for (const Case& c : cases)
    {
        symbol::SetDefaultCodePage(c.fallback);
        auto texts = kernel::MakeElement<TTextCollection>();
        for (const char* words : {"Žluťoučký kůň", "úpěl ďábelské ódy"})
            texts->AddElement(NewText(words));
        // The point lands between the two texts, at index 1. The texts then stand at 0 and 2 but
        // are numbered 1 and 2, which shows that the skipped element uses up no number.
        texts->InsertElement(1, dunel::test::NewPoint(kX0, kY0, 1)); // not a text
        // Two cases expect the value 852, so the setting is added to the name: they write to T852
        // and T852852 and do not share a folder.
        const std::string block = Dir() + "/T" + c.infoValue + c.codePageStr;
        auto tool = kernel::MakeElement<TExportLHCTexts>();
        tool->SetInput(texts.get());
        tool->SetBlockName(block);
        tool->SetCodePageStr(c.codePageStr);
        tool->DoIt();
        EXPECT_EQ(ReadText(block + "/INFO.TXT"), "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" + c.infoValue + "\r\n")
            << c.infoValue;
        EXPECT_EQ(static_cast<TDunelTextElement*>(texts->Get(0))->GetCislo(), 1);
        EXPECT_EQ(static_cast<TDunelTextElement*>(texts->Get(2))->GetCislo(), 2);
        auto* read = Keep(kernel::MakeElement<TDunelBlokReader>(block)->ReadTexts());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->ElementsCount(), 2) << c.infoValue;
        EXPECT_EQ(static_cast<TDunelTextElement*>(read->Get(0))->GetText(), "Žluťoučký kůň") << c.infoValue;
        EXPECT_EQ(static_cast<TDunelTextElement*>(read->Get(1))->GetText(), "úpěl ďábelské ódy") << c.infoValue;
        if (!c.iconvName.empty() && HaveTool("command -v iconv"))
        {
            int status = -1;
            const std::string decoded = Shell("iconv -f " + c.iconvName + " -t UTF-8 '" + block + "/TN.TTX'", status);
            EXPECT_EQ(status, 0);
            // The file starts with a heading line, then has one line per text, with \r\n line
            // ends. The point leaves no empty line between them.
            EXPECT_EQ(decoded, "MEVRA 2002\r\nŽluťoučký kůň\r\núpěl ďábelské ódy\r\n") << c.infoValue;
        }
    }
    symbol::SetDefaultCodePage(before);
    const auto protocol = Protocol();
    // One entry per case: each run reports its skipped point once and nothing else.
    ASSERT_EQ(protocol.size(), std::size(cases));
    EXPECT_NE(protocol[0].find("není text"), std::string::npos) << protocol[0];
}

DUNEL_READER_TEST(TExportLHCPoints, TheRegisterLetsGoOnlyOfWhatNobodyHoldsAnyMore)
{
    MapModels_Initialize();
    Model model;
    auto* line = model.Line(At({{0, 0}, {10, 0}}));
    LineExport(model, Dir() + "/R")->DoIt(); // the line export registers its lines
    TObjectModel* objectModel = World->GetObjectModel();
    auto* attributeRegister = objectModel->FindElementClass<TRegister>();
    ASSERT_NE(attributeRegister, nullptr);
    // Proves that the earlier export did register its block; without that the check after the
    // second run would say nothing.
    ASSERT_NE(attributeRegister->GetBlockRegister(Dir() + "/R"), nullptr);

    auto points = kernel::MakeElement<TPointCollection>();
    points->AddAndUpdateRect(dunel::test::NewPoint(kX0 + 1, kY0 + 2, 1, 4));
    auto tool = kernel::MakeElement<TExportLHCPoints>();
    tool->SetPointsEntity(points.get());
    tool->SetBlockName(Dir() + "/P");
    tool->SetFreeRegisterIfPossible(true);
    tool->DoIt();
    // The register stays, and the line, still held by its layer, with it.
    ASSERT_EQ(objectModel->FindElementClass<TRegister>(), attributeRegister);
    ASSERT_EQ(model.lines->ElementsCount(), 1);
    EXPECT_EQ(model.lines->Get(0), line);
}
