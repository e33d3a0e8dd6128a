// A FIFO named as a shapefile's main file, or as a file of a Dunel block or model script the layers read, is refused
// at once instead of blocking the open until some writer comes.
#include "layers/ShpReader.h"
#include "layers/TShapeFileImport.h"

#include "kernel/TextFileLines.h"
#include "testsupport/FifoGuard.h"
#include "testsupport/layers/ShpImportFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace layerstest;

namespace {

TEST(FifoInUserFiles, AFifoNamedAsAShapefileIsRefused)
{
    ImportWorld world;
    const std::string fifo = world.File("vrstva.shp");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));

    std::unique_ptr<lumaro::ShpReader> reader;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] { reader = lumaro::ShpReader::OpenFile(fifo); }));
    EXPECT_EQ(reader, nullptr);

    auto import = kernel::MakeElement<TShapeFileImport>();
    std::string error;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] {
        try
        {
            import->SetFileName(fifo);
        }
        catch (const EShapeFileError& refused)
        {
            error = refused.what();
        }
    }));
    EXPECT_NE(error.find(fifo), std::string::npos) << error;
    EXPECT_EQ(import->GetFileLength(), 0);
}

TEST(FifoInUserFiles, AFifoNamedAsATextFileReadsAsMissing)
{
    ImportWorld world;
    const std::string fifo = world.File("Model.zarvo");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    std::optional<std::string> bytes = std::string("nothing read");
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] { bytes = kernel::ReadFileBytes(fifo); }));
    EXPECT_FALSE(bytes.has_value());
}

} // namespace
