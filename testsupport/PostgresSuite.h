#pragma once

#include "testsupport/PostgresCluster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

/**
 * A test suite whose tests share one PostgreSQL server (a PostgresCluster in a temporary folder): started before
 * the suite's first test and stopped after its last. Without the server's programs each test is skipped in SetUp;
 * a derived SetUp calls this one first and returns when IsSkipped(). A derived SetUpTestSuite calls this one after
 * its own start-up. Each test takes a database of its own, named by NewDatabaseName.
 */
class PostgresSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PostgresCluster::Available())
            s_cluster = std::make_unique<PostgresCluster>();
    }
    static void TearDownTestSuite() { s_cluster.reset(); }

    void SetUp() override
    {
        if (!s_cluster)
            GTEST_SKIP() << PostgresCluster::MissingMessage();
    }

    /// A database name no other test of the process took: the prefix and a running number.
    static std::string NewDatabaseName(const std::string& prefix) { return prefix + std::to_string(++s_databases); }

    static inline std::unique_ptr<PostgresCluster> s_cluster;
    static inline int s_databases = 0;
};

} // namespace testsupport
