// Cadastral text files whose points lie farther from the origin than the model can search: the sectioned text, the
// VGI file and the VFK file refuse such a point with a message naming the file and its row, take back what the load
// had placed, and close the progress display they opened. Points up to that distance build their areas.
#include "exchange/cadastral/TCreateParcelModelFromDKM.h"
#include "exchange/cadastral/TCreateParcelModelFromISKN.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "graphics/ModelRange.h"

#include <set>
#include <string>
#include <vector>

namespace {

using cadastraltest::VfkWriter;
using cadastraltest::VgiWriter;

class CadastralImportFarLines : public cadastraltest::CadastralFixture
{
protected:
    /// Runs the import of the file by the tool class; the tool stays alive so that its progress is what it left.
    template <class Tool> kernel::ElementPtr<Tool> Run(const std::string& path)
    {
        auto tool = kernel::MakeElement<Tool>();
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetLIN_PARSLU(linParSlu.get());
        if constexpr (requires { tool->SetMajitele(owners.get()); })
        {
            tool->SetMajitele(owners.get());
            tool->SetLide(people.get());
        }
        tool->SetFileName(path);
        tool->DoIt();
        mainTool.Pump();
        return tool;
    }

    static std::string Refusal(const std::string& path, int row)
    {
        return "Soubor " + path + ", řádek " + std::to_string(row) +
               ": souřadnice leží mimo rozsah mapy (nejvýše 10000 km od počátku), operace končí!";
    }

    /// Whether every progress display the tool opened was closed again.
    bool ProgressClosed()
    {
        int open = 0;
        for (int code : mainTool->ProgressCodes())
            open += code == tm_ProgressStart ? 1 : code == tm_ProgressEnd ? -1 : 0;
        return open == 0;
    }
};

VgiWriter SectionedWithLineAt(double y, double x)
{
    VgiWriter file;
    file.Add("&V 600002 0 0");
    file.Add("&U 1");
    file.Line({{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    file.Line({{y, x}, {y, x + 100}});
    return file;
}

} // namespace

TEST_F(CadastralImportFarLines, APointBeyondTheModelsRangeIsRefusedByFileAndRow)
{
    VgiWriter vgi;
    vgi.Add("&V 600001 0 0");
    vgi.Add("&O KLADPAR 1");
    vgi.Add("&A PARCIS=1");
    vgi.Add("&L P 0 0 T=3");
    vgi.Add("L 50000000 0");
    VgiWriter vgiText;
    vgiText.Add("&O KLADPAR 1");
    vgiText.Add("&A PARCIS=1");
    vgiText.Square(0, 0, 100);
    vgiText.Add("&T -1e300 0 \"1\" K=1");
    VfkWriter vfk;
    vfk.Add("&BSOBR;ID N30;STAV_DAT N2;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N2");
    vfk.Add(VfkWriter::Point(1, VfkWriter::kY0, VfkWriter::kX0));
    vfk.Add(VfkWriter::Point(2, 1e9, VfkWriter::kX0));
    const struct
    {
        const char* name;
        std::string bytes;
        int row;
    } cases[] = {
        {"far.txt", SectionedWithLineAt(9e12, 9e12).Bytes(), 7},
        {"negative.txt", SectionedWithLineAt(0, -2e7).Bytes(), 7},
        {"far.vgi", vgi.Bytes(), 5},
        {"far-text.vgi", vgiText.Bytes(), 8},
        {"far.vfk", vfk.Bytes(), 4},
    };
    const std::multiset<std::string> empty = ModelContents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.bytes);
        notifier->Clear();
        mainTool->Clear();
        const int error = std::string(c.name).ends_with(".vfk") ? Run<TCreateParcelModelFromISKN>(path)->GetError()
                                                                 : Run<TCreateParcelModelFromDKM>(path)->GetError();
        EXPECT_EQ(error, 1);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{Refusal(path, c.row)});
        EXPECT_EQ(linPar->ElementsCount(), 0) << "the lines read before the point were taken back";
        EXPECT_EQ(arePar->ElementsCount(), 0);
        EXPECT_EQ(ModelContents(), empty) << "no parcel, group or area of the load stays";
    }
}

// The progress display of a failed import ends with the import, not only when the tool goes: a display left open
// by a tool that is later freed must not stay listed or be reached once freed.
TEST_F(CadastralImportFarLines, AFailedImportClosesItsProgressDisplay)
{
    const std::string path = WriteFile("far.txt", SectionedWithLineAt(9e12, 9e12).Bytes());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        auto tool = Run<TCreateParcelModelFromDKM>(path);
        EXPECT_EQ(tool->GetError(), 1);
        ASSERT_FALSE(mainTool->ProgressCodes().empty());
        EXPECT_TRUE(ProgressClosed()) << testing::PrintToString(mainTool->ProgressCodes());
    }
}

TEST_F(CadastralImportFarLines, LinesUpToTheRangeBuildTheirAreas)
{
    const double edge = graphics::kLargestModelCoordinate - 200;
    VgiWriter file;
    file.Add("&V 600002 0 0");
    file.Add("&U 1");
    file.Line({{-edge, -edge}, {-edge + 100, -edge}, {-edge + 100, -edge + 100}, {-edge, -edge + 100}, {-edge, -edge}});
    file.Line({{edge, edge}, {edge + 100, edge}, {edge + 100, edge + 100}, {edge, edge + 100}, {edge, edge}});
    file.Add("&U 2");
    file.Add("&T " + VfkWriter::Number(-edge + 50) + " " + VfkWriter::Number(-edge + 50) + " \"1\" K=1");
    file.Add("&T " + VfkWriter::Number(edge + 50) + " " + VfkWriter::Number(edge + 50) + " \"2\" K=1");
    auto tool = Run<TCreateParcelModelFromDKM>(WriteFile("edge.txt", file.Bytes()));
    ASSERT_EQ(tool->GetError(), 0) << testing::PrintToString(notifier->Texts());
    EXPECT_EQ(linPar->ElementsCount(), 2);
    EXPECT_EQ(arePar->ElementsCount(), 2) << "both areas were built and named from their texts";
}
