#include "platform/Http.h"

#include "testsupport/HttpStub.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Http, PercentEncodeKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(platform::PercentEncode("1.3.0"), "1.3.0");
    EXPECT_EQ(platform::PercentEncode("a b&c=d/č"), "a%20b%26c%3Dd%2F%C4%8D");
    EXPECT_EQ(platform::PercentEncode(""), "");
}

TEST(Http, DownloadReplacesTheFileOnlyWithACompleteBodyWithinTheBound)
{
    testsupport::HttpStub stub;
    testsupport::TempFolder folder;
    platform::CurlHttpService http(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
    const std::string file = folder / "tile.jpg";

    stub.Answer(testsupport::HttpStub::Mode::Body, "twelve bytes");
    platform::DownloadResult result = http.DownloadToFile(stub.Url("/a?b=c"), file, 12);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(testsupport::ReadBytes(file), "twelve bytes");
    EXPECT_EQ(stub.Requests().back(), "/a?b=c");

    struct Case
    {
        const char* what;
        testsupport::HttpStub::Mode mode;
        std::int64_t bound;
    };
    for (const Case& c : {Case{"too large", testsupport::HttpStub::Mode::Body, 11},
                          Case{"no answer", testsupport::HttpStub::Mode::Silent, 0}})
    {
        stub.Answer(c.mode, "twelve bytes");
        result = http.DownloadToFile(stub.Url(), file, c.bound);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{}) << c.what;
    }
}

} // namespace
