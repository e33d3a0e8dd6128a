// The version check: the answer's tags, the request it sends, and how it ends against loopback servers (plain
// HTTP through the stub, HTTPS through python3's server on certificates made here).
#include "panel/PanelSettings.h"
#include "panel/VersionCheck.h"
#include "panel/tests/HttpsServer.h"
#include "panel/tests/PanelApplication.h"

#include "platform/Clock.h"
#include "platform/FileVersion.h"
#include "platform/Http.h"
#include "testsupport/ElfWithSection.h"
#include "testsupport/HttpStub.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using panel::VersionCheck;

/// A program file whose version section says 1.2.3.4.
void WriteProgram(const std::string& path)
{
    // The version numbers lie two to a word, the high half first: 0x00010002 gives 1 and 2,
    // 0x00030004 gives 3 and 4. The pair stands here twice with equal values.
    const std::uint32_t fixed[13] = {0xFEEF04BDu, 0x00010000u, 0x00010002u, 0x00030004u, 0x00010002u, 0x00030004u,
                                     0x3Fu,       0u,          0u,          1u,          0u,          0u,
                                     0u};
    testsupport::WriteElfWithSection(path, platform::kVersionSectionName,
                                     platform::EncodeVersionSection(fixed, 0x0405, 1250, {{"ProductName", "Quorda"}}));
}

/** A check against a server of the test's, with the HTTP service the settings ask for installed. */
class KontrolaVerze : public ::testing::Test
{
protected:
    // Each test starts with a program file that has version data. A test that needs another file
    // changes the program member before calling Check.
    KontrolaVerze()
    {
        WriteProgram(program);
        settings.module = "LHP";
        // The test's servers answer; the limit only keeps a lost answer from hanging the test. The silent server's
        // case sets its own short one.
        settings.timeout = std::chrono::seconds(60);
    }
    ~KontrolaVerze() override { platform::InstallHttpService(std::move(m_previousHttp)); }

    // Builds the HTTP service anew on every call, so a time limit or CA file that a test has just
    // put into the settings takes effect. The service that was there before is put back before the
    // result is returned, which lets a test call this in a loop.
    VersionCheck Check()
    {
        m_previousHttp = platform::InstallHttpService(panel::MakeHttpService(settings));
        // The namespace is needed: inside the fixture the bare name means the fixture class, not
        // the function under test.
        const VersionCheck result = panel::KontrolaVerze(program, settings, newVersion, pageAddress);
        platform::InstallHttpService(std::move(m_previousHttp));
        return result;
    }

    // Must be declared before program, whose initial value is built from it.
    testsupport::TempFolder folder;
    std::string program = folder / "quorda";
    panel::PanelSettings settings;
    // Both texts start with a marker instead of being empty, so a check that wrongly clears them
    // is noticed as well as one that wrongly sets them.
    std::string newVersion = "before";
    std::string pageAddress = "before";

private:
    std::unique_ptr<platform::HttpService> m_previousHttp;
};

TEST(HodnotaTagu, FindsTheTextBetweenTheFirstOpeningAndTheFirstClosingTag)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* value;
    };
    // The two searches are independent, each taking the first match in the whole text. In
    // "</a><a>1</a>" the first closing tag is at 0 and the first opening tag at 4, so the result
    // is empty although a proper pair follows. An empty result therefore stands for a missing tag,
    // a wrong order and an empty element alike.
    for (const Case& c : {
             Case{"<a>1</a>", "a", "1"},
             Case{"x<a></a>", "a", ""},
             Case{"<a>1</a><a>2</a>", "a", "1"},
             Case{"<newversion>2.0</newversion>", "new", ""},
             Case{"<newversion>2.0</newversion><new>1</new>", "new", "1"},
             Case{"<new>1</new><newversion>2.0</newversion>", "newversion", "2.0"},
             Case{"</a>1<a>2", "a", ""},
             Case{"</a><a>1</a>", "a", ""},
             Case{"<a>1", "a", ""},
             Case{"1</a>", "a", ""},
             Case{"<A>1</A>", "a", ""},
             Case{"<a>", "a", ""},
         })
        EXPECT_EQ(panel::HodnotaTagu(c.text, c.name), c.value) << c.text << " / " << c.name;
}

TEST(HodnotaTagu, EntitiesDecodeOnceAndUnknownOnesStayAsWritten)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };
    // Decoding is a single pass: "&amp;lt;" becomes "&lt;" and is not read again as "<". The
    // numeric references that stay as written are zero, a surrogate (D800), a value above 10FFFF,
    // and one with a letter among its decimal digits.
    for (const Case& c : {
             Case{"&lt;valid&gt;1&lt;/valid&gt;", "<valid>1</valid>"},
             Case{"&amp;lt;", "&lt;"},
             Case{"verze 2&#46;0 &#x10D;&Scaron;&eacute;", "verze 2.0 čŠé"},
             Case{"a & b &unknown; &#0; &#xD800; &#x110000; &#12a; &", "a & b &unknown; &#0; &#xD800; &#x110000; &#12a; &"},
             Case{"&lt", "&lt"},
             Case{"&averyveryverylongname;", "&averyveryverylongname;"},
         })
        EXPECT_EQ(panel::DecodeHtmlEntities(c.text), c.decoded) << c.text;
}

TEST(HodnotaTagu, TheTimeIsTheLocalDayCountSinceTheLastDayOf1899)
{
    const auto noon = platform::FromLocalDateTime({2024, 1, 1, 12, 0, 0, 0});
    // Stops the test when the local time could not be converted, because the next line
    // dereferences the result.
    ASSERT_TRUE(noon);
    // 1 January 2024 is 45292 days after 30 December 1899, and noon adds half a day.
    EXPECT_EQ(panel::DayCountText(*noon), "45292.5");
    const auto morning = platform::FromLocalDateTime({1899, 12, 31, 6, 0, 0, 0});
    ASSERT_TRUE(morning);
    // 31 December 1899 is day 1, and six of 24 hours add 0.25.
    EXPECT_EQ(panel::DayCountText(*morning), "1.25");
}

TEST_F(KontrolaVerze, AnswersDecideTheResultAndOnlyANewVersionSetsTheValues)
{
    testsupport::HttpStub stub;
    settings.server = stub.Url("/info/");
    struct Case
    {
        const char* what;
        std::string answer;
        VersionCheck result;
        const char* version;
        const char* url;
    };
    // The entity case works only if the answer is decoded before its tags are looked for. With the
    // closing tag first, new reads as empty, which is not "1", so a valid answer counts as
    // Current. The last case carries tags that would mean a new version, but its 10,485,760 spaces
    // exceed the limit of 65,536 bytes, so size alone makes it fail.
    const std::vector<Case> cases = {
        {"valid and new", "<valid>1</valid><new>1</new><newversion>2.0.1</newversion><url>https://q.example/n</url>",
         VersionCheck::NewVersion, "2.0.1", "https://q.example/n"},
        {"valid, nothing new", "<valid>1</valid><new>0</new><newversion>9</newversion><url>https://x</url>",
         VersionCheck::Current, "before", "before"},
        {"valid missing", "<new>1</new><newversion>9</newversion>", VersionCheck::Failed, "before", "before"},
        {"not valid", "<valid>0</valid><new>1</new>", VersionCheck::Failed, "before", "before"},
        {"tags as entities", "&lt;valid&gt;1&lt;/valid&gt;&lt;new&gt;1&lt;/new&gt;&lt;newversion&gt;3 &amp; 4"
                             "&lt;/newversion&gt;&lt;url&gt;https://q.example/?a=1&amp;b=2&lt;/url&gt;",
         VersionCheck::NewVersion, "3 & 4", "https://q.example/?a=1&b=2"},
        {"new after newversion", "<valid>1</valid><newversion>5</newversion><new>1</new><url>u</url>",
         VersionCheck::NewVersion, "5", "u"},
        {"closing tag first", "<valid>1</valid></new>1<new>", VersionCheck::Current, "before", "before"},
        {"empty", "", VersionCheck::Failed, "before", "before"},
        {"ten megabytes", "<valid>1</valid><new>1</new><newversion>6</newversion>" + std::string(10 << 20, ' '),
         VersionCheck::Failed, "before", "before"},
    };
    for (const Case& c : cases)
    {
        // Puts the markers back, since an earlier case may have replaced them and a later one
        // expects them untouched.
        newVersion = pageAddress = "before";
        stub.Answer(testsupport::HttpStub::Mode::Body, c.answer);
        EXPECT_EQ(Check(), c.result) << c.what;
        EXPECT_EQ(newVersion, c.version) << c.what;
        EXPECT_EQ(pageAddress, c.url) << c.what;
    }
}

TEST_F(KontrolaVerze, TheRequestCarriesNameNumbersModuleAndTimeEncodedInOrder)
{
    testsupport::HttpStub stub;
    const auto instant = platform::FromLocalDateTime({2024, 1, 1, 12, 0, 0, 0});
    ASSERT_TRUE(instant);
    // The clock stands still during the check so that the time value can be compared exactly; noon
    // of that day is sent as 45292.5. The previous clock returns before the comparison.
    auto previousClock = platform::InstallClock(std::make_unique<platform::FakeClock>(*instant));
    program = folder / "můj program & spol";
    WriteProgram(program);
    settings.module = "LHP 2";
    settings.server = stub.Url("/info"); // no "/" at the end: one is put in
    Check();
    platform::InstallClock(std::move(previousClock));
    // The values are encoded as UTF-8 bytes, so "ů" becomes %C5%AF. The "&" in the file name must
    // become %26, or it would end the app value and start another parameter.
    EXPECT_EQ(stub.Requests(), std::vector<std::string>{"/info/versiontest.php?app=m%C5%AFj%20program%20%26%20spol"
                                                        "&v1=1&v2=2&v3=3&v4=4&modul=LHP%202&time=45292.5"});
}

TEST_F(KontrolaVerze, AFileWithoutVersionDataIsAskedAboutAsZeros)
{
    testsupport::HttpStub stub;
    settings.server = stub.Url("/");
    // No such file is written. Its name is still sent, and the four numbers fall back to zero.
    program = folder / "missing";
    Check();
    // Must hold before the first request is indexed below.
    ASSERT_EQ(stub.Requests().size(), 1u);
    // The real clock runs here, so the comparison stops at "time=" and leaves the value open.
    EXPECT_NE(stub.Requests()[0].find("?app=missing&v1=0&v2=0&v3=0&v4=0&modul=LHP&time="), std::string::npos)
        << stub.Requests()[0];
}

TEST_F(KontrolaVerze, WithoutAServerNothingIsAskedAndTheCheckFails)
{
    testsupport::HttpStub stub;
    settings.server = "";
    EXPECT_EQ(Check(), VersionCheck::Failed);
    EXPECT_TRUE(stub.Requests().empty());
}

TEST_F(KontrolaVerze, ASilentServerFailsTheCheckWithinTheTimeLimit)
{
    testsupport::HttpStub stub;
    stub.Answer(testsupport::HttpStub::Mode::Silent);
    settings.server = stub.Url("/");
    // Replaces the fixture's 60 seconds, which the test would otherwise have to wait out.
    settings.timeout = std::chrono::seconds(1);
    EXPECT_EQ(Check(), VersionCheck::Failed);
    // Exactly one request shows that the server was reached and that the check does not try again
    // after the time limit.
    EXPECT_EQ(stub.Requests().size(), 1u);
    EXPECT_EQ(newVersion, "before");
}

TEST_F(KontrolaVerze, OverHttpsOnlyATrustedCertificateOfTheRightNameIsAnswered)
{
    // Makes the QApplication, if there is none yet, before HttpsServer starts its QProcess.
    paneltest::PanelApplication();
    paneltest::Certificate good;
    paneltest::Certificate stranger;
    paneltest::Certificate elsewhere;
    // The stranger certificate has the right address but is signed with its own key, which the
    // good one does not vouch for. The elsewhere certificate will be trusted but names another
    // host. Each refusal thus has a single cause.
    if (!paneltest::Certificate::Make(folder, "127.0.0.1", "IP:127.0.0.1", good) ||
        !paneltest::Certificate::Make(folder, "stranger", "IP:127.0.0.1", stranger) ||
        !paneltest::Certificate::Make(folder, "elsewhere.example", "DNS:elsewhere.example", elsewhere))
        GTEST_SKIP() << "openssl cannot make certificates here";
    // The server script reads this file once at its start, so it must be written before any
    // HttpsServer is made.
    const std::string body = folder / "answer.xml";
    testsupport::WriteBytes(body, "<valid>1</valid><new>1</new><newversion>2.1</newversion>"
                                  "<url>https://q.example/2.1</url>");
    struct Case
    {
        const char* what;
        const paneltest::Certificate& served;
        const paneltest::Certificate& trusted;
        VersionCheck result;
    };
    for (const Case& c : {Case{"trusted", good, good, VersionCheck::NewVersion},
                          Case{"nobody trusts it", stranger, good, VersionCheck::Failed},
                          Case{"another name", elsewhere, elsewhere, VersionCheck::Failed}})
    {
        // Lives for one round, so every case gets a new process with its own certificate and port.
        paneltest::HttpsServer server(c.served, body);
        if (!server.Running())
            GTEST_SKIP() << "python3 cannot serve HTTPS here";
        settings.server = server.Url();
        settings.caFile = c.trusted.certFile;
        newVersion = pageAddress = "before";
        EXPECT_EQ(Check(), c.result) << c.what;
        EXPECT_EQ(newVersion, c.result == VersionCheck::NewVersion ? "2.1" : "before") << c.what;
    }
}

TEST(PanelSettings, AreReadBesideTheProgramWithDefaultsAndBounds)
{
    testsupport::TempFolder folder;
    // Ends in "/" as the folder that main passes does.
    const std::string dir = folder.Path() + "/";
    panel::PanelSettings none = panel::ReadPanelSettings(dir);
    EXPECT_EQ(none.server, "");
    EXPECT_EQ(none.caFile, "");
    EXPECT_EQ(none.timeout, std::chrono::seconds(10));

    testsupport::WriteBytes(folder / "mevrapanel.ini", "[VersionCheck]\r\nServer=https://v.example/\r\nModule=LHP\r\n"
                                                       "CAFile=certs/ca.pem\r\nTimeoutSeconds=100000\r\n"
                                                       "[Panel]\r\nWWW=https://www.example/\r\n");
    // The relative CA file is resolved against the settings folder, and 100000 seconds are cut to
    // the upper bound of 300.
    const panel::PanelSettings read = panel::ReadPanelSettings(dir);
    EXPECT_EQ(read.server, "https://v.example/");
    EXPECT_EQ(read.module, "LHP");
    EXPECT_EQ(read.caFile, dir + "certs/ca.pem");
    EXPECT_EQ(read.timeout, std::chrono::seconds(300));
    EXPECT_EQ(read.www, "https://www.example/");

    testsupport::WriteBytes(folder / "mevrapanel.ini", "[VersionCheck]\nCAFile=/etc/ca.pem\nTimeoutSeconds=0\n");
    // An absolute CA path is kept as it is, and a limit of 0 is raised to 1 second. This file ends
    // its lines with a bare line feed, the one before with CR LF; both are read.
    const panel::PanelSettings absolute = panel::ReadPanelSettings(dir);
    EXPECT_EQ(absolute.caFile, "/etc/ca.pem");
    EXPECT_EQ(absolute.timeout, std::chrono::seconds(1));
}

} // namespace
