/*
 * Checks percent encoding and downloads over HTTP against a local stub server. The stub is told
 * how to answer, the service downloads to a file or to memory under a size bound, and the tests
 * then look at the result, the target and the request the stub received. After a failure the
 * target must hold no part of the body.
 */
#include "platform/Http.h"

#include "testsupport/HttpStub.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Http, PercentEncodeKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(platform::PercentEncode("1.3.0"), "1.3.0");
    // A letter outside ASCII is encoded byte by byte: "č" is C4 8D in UTF-8 and becomes two
    // escapes.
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
    // The body is exactly 12 bytes long, so the bound is inclusive; 11 in the first case below is
    // one too few.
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
        // The file from the good download is gone as well, so a caller cannot mistake an old copy
        // for the result.
        EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{}) << c.what;
    }
}

TEST(Http, DownloadToMemoryHoldsTheWholeBodyOrNothing)
{
    testsupport::HttpStub stub;
    platform::CurlHttpService http(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
    std::string body = "left over";

    stub.Answer(testsupport::HttpStub::Mode::Body, "twelve bytes");
    platform::DownloadResult result = http.DownloadToMemory(stub.Url("/v?x=1"), body, 12);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(body, "twelve bytes");
    EXPECT_EQ(stub.Requests().back(), "/v?x=1");

    for (const std::int64_t bound : {std::int64_t(11), std::int64_t(1)})
    {
        // Filled anew each time, so that an empty body afterwards proves it was cleared.
        body = "left over";
        result = http.DownloadToMemory(stub.Url(), body, bound);
        EXPECT_FALSE(result.ok) << bound;
        // The Czech text says the body is larger than allowed, which tells this failure from a
        // lost connection.
        EXPECT_NE(result.error.find("větší než"), std::string::npos) << result.error;
        EXPECT_EQ(body, "") << bound;
    }
    stub.Answer(testsupport::HttpStub::Mode::Silent);
    result = http.DownloadToMemory(stub.Url(), body, 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(body, "");
}

} // namespace
