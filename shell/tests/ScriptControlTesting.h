#pragma once

#include "kernel/KernelPackage.h"
#include "kernel/TOwnerEntity.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/ShellPackage.h"
#include "shell/TFormTool.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace script_control_testing {

/// A Qt application, a recording main tool and the shell's classes, with helpers for the scripts posted.
class ControlScene : public ::testing::Test
{
protected:
    ControlScene()
    {
        Kernel_Initialize();
        Zarvo_Initialize();
        Shell_Initialize();
    }

    /// The (sender, script) of every message 112 the main tool got so far, after the queue was delivered.
    std::vector<std::pair<const TElement*, std::string>> PostedScripts()
    {
        mainTool.Pump();
        std::vector<std::pair<const TElement*, std::string>> scripts;
        for (const auto& record : mainTool->Records())
            if (record.code == tm_RunScript)
                scripts.emplace_back(record.sender, record.text);
        return scripts;
    }

    /// An entity of named owner entities, as a model a list shows.
    kernel::ElementPtr<TOwnerEntity> Entity(std::initializer_list<const char*> names)
    {
        kernel::ElementPtr<TOwnerEntity> entity(kernel::NewElement<TOwnerEntity>());
        for (const char* name : names)
        {
            auto* child = kernel::NewElement<TOwnerEntity>();
            child->SetName(name);
            entity->AddElement(child);
        }
        return entity;
    }

    /// Runs a script with `input` as its Input; answers what it returned.
    std::string RunScript(const std::string& text, TElement* input = nullptr)
    {
        kernel::ElementPtr<TCommandLine> line(kernel::NewElement<TCommandLine>());
        line->SetInput(input);
        line->SetLine(text);
        line->DoIt();
        EXPECT_EQ(line->GetError(), 0) << line->GetErrorText();
        return line->GetResultLine();
    }

    template <class T> kernel::ElementPtr<T> New()
    {
        kernel::ElementPtr<T> tool(kernel::NewElement<T>());
        tool->SetDestroyControl(true);
        return tool;
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
};

} // namespace script_control_testing
