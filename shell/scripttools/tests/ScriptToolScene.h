#pragma once

#include "dunel/DunelPackage.h"
#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/TElement.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/scripttools/ScriptToolsPackage.h"
#include "space/SpacePackage.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedQueue.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scripttools_test {

using kernel::ElementPtr;
using kernel::MakeElement;

/** One test's surroundings: the packages the tools need, a queue of its own and a notifier that keeps boxes. */
class ScriptToolScene
{
public:
    ScriptToolScene()
    {
        Kernel_Initialize();
        Tessan_Initialize();
        Space_Initialize();
        Dunel_Initialize();
        Zarvo_Initialize();
        ScriptTools_Initialize();
    }
    ~ScriptToolScene() { kernel::PumpMessages(); }
    ScriptToolScene(const ScriptToolScene&) = delete;
    ScriptToolScene& operator=(const ScriptToolScene&) = delete;

    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const auto& shown : notifier->GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    testsupport::ScopedQueue queue;
    testsupport::ScopedRecordingNotifier notifier;
};

/** A scene whose root directory is a fresh folder; the previous root is put back afterwards. */
class RootFolderScene : public ScriptToolScene
{
public:
    RootFolderScene() : m_previousRoot(kernel::RootDirectory) { kernel::RootDirectory = folder.Path(); }
    ~RootFolderScene() { kernel::RootDirectory = m_previousRoot; }

    testsupport::TempFolder folder;

private:
    std::string m_previousRoot;
};

/** Sets the decimal separator for one test and puts the previous one back. */
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char m_previous;
};

} // namespace scripttools_test
