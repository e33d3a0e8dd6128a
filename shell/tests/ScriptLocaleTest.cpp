/*
 * Runs a script after the application started under a Czech environment, where the decimal mark is
 * a comma.
 */
#include "outside/zarvo/ScriptRun.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

TEST(QtApplication, ScriptsKeepTheDecimalPointUnderACzechEnvironment)
{
    if (const std::string why = testsupport::StartGuiApplicationInCzech(); !why.empty())
        GTEST_SKIP() << why;
    zarvo::ScriptRequest request;
    // Covers both directions: 2.5 is printed, and '2.5' is parsed and doubled to 5.0.
    request.text = "return tostring(2.5) .. ' ' .. tostring(tonumber('2.5') * 2)";
    const zarvo::ScriptOutcome outcome = zarvo::RunScript(request);
    EXPECT_EQ(outcome.status, zarvo::ss_OK) << outcome.message;
    EXPECT_EQ(outcome.result, "2.5 5.0");
}
