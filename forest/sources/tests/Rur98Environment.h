#pragma once

#include "forest/codelists/ForestDialogs.h"
#include "platform/Notifier.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rur98test {

/**
 * What a test on a built Rur98 set needs around it: a folder of its own (table copies made while structures change
 * go there too, through XDG_DATA_HOME), recorded messages and dialogs, a main tool and the model switches reset
 * before and after.
 */
class Rur98Environment : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> Messages() const { return m_notifier->Texts(); }
    bool Shown(const std::string& text) const;

    testsupport::TempFolder m_root;
    testsupport::RecordingNotifier* m_notifier = nullptr;
    testsupport::ScopedRecordingMainTool m_mainTool;

private:
    testsupport::ScopedApplication m_application;
    std::unique_ptr<platform::Notifier> m_previousNotifier;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::optional<std::string> m_previousData;
};

} // namespace rur98test
