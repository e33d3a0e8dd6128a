// The shapefile sweep (scripts/format-sweep.py) on its fixed sample against the built program: files GDAL writes,
// read by Data → Import vrstev and written by Export SHP, each ending equal to GDAL's reading, told with its count,
// or refused by name. The sweep proves it can fail: with the test build's reader switch dropping a record of one
// file, it reports that case as a failure and the others as before.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

struct SweepRun
{
    int status = -1;
    std::string output;
};

bool HaveGdal()
{
    QProcess which;
    which.start("sh", {"-c", "command -v ogr2ogr && command -v ogrinfo && command -v gdalsrsinfo"});
    which.waitForFinished();
    return which.exitCode() == 0;
}

SweepRun Sweep(const QStringList& options)
{
    QProcess sweep;
    sweep.setProcessChannelMode(QProcess::MergedChannels);
    sweep.start("python3",
                QStringList{QString::fromStdString(std::string(QUORDA_SOURCE_DIR) + "/scripts/format-sweep.py"),
                            "--program", QUORDA_PROGRAM_FILE} +
                    options);
    SweepRun run;
    if (!sweep.waitForStarted() || !sweep.waitForFinished(30 * 60 * 1000))
    {
        sweep.kill();
        sweep.waitForFinished();
        run.output = sweep.readAll().toStdString();
        return run;
    }
    run.status = sweep.exitStatus() == QProcess::NormalExit ? sweep.exitCode() : -2;
    run.output = sweep.readAll().toStdString();
    return run;
}

} // namespace

TEST(FormatSweep, TheSampleEndsEqualToldOrRefused)
{
    if (!HaveGdal())
        GTEST_SKIP() << "GDAL's programs (gdal-bin) are not installed";
    const SweepRun run = Sweep({"--sample"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", failures 0\n"), std::string::npos) << run.output;
}

TEST(FormatSweep, ARecordTheReaderDropsIsReported)
{
    if (!HaveGdal())
        GTEST_SKIP() << "GDAL's programs (gdal-bin) are not installed";
    const SweepRun run = Sweep({"--cases", "plochy,body", "--plant-loss", "plochy"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("FAIL     plochy: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("equal    body\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cases 2, equal 1, told 0, refused 0, failures 1\n"), std::string::npos) << run.output;
}
