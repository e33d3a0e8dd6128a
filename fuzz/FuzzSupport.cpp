/*
 * Sets up the process once for fuzzing and gives each input a file to be read from. PrepareOnce
 * installs the services before it runs the package initializers, and takes its root directory from
 * ScratchFolder. WriteScratch puts the input in that same folder, and Settle pumps messages
 * through the queue that PrepareOnce installed.
 */
#include "fuzz/FuzzSupport.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "persistence/PersistencePackage.h"
#include "platform/Application.h"
#include "platform/MessageQueue.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fuzz {

namespace {

/** Shows nothing and answers the caller's default: a fuzz run meets a message box at nearly every input. */
class SilentNotifier : public platform::Notifier
{
protected:
    void DoShowInformation(const std::string&, const std::string&) override {}
    void DoShowWarning(const std::string&, const std::string&) override {}
    void DoShowError(const std::string&, const std::string&) override {}
    platform::Answer DoAskYesNo(const std::string&, const std::string&, platform::Answer answer) override
    {
        return answer;
    }
    platform::Answer DoAskYesNoCancel(const std::string&, const std::string&, platform::Answer answer) override
    {
        return answer;
    }
    void DoBeep() override {}
};

// Not owned: the platform takes the queue in PrepareOnce. Null until then.
platform::HeadlessMessageQueue* g_queue = nullptr;

} // namespace

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        const auto path = std::filesystem::temp_directory_path() / ("quorda-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

void PrepareOnce()
{
    static const bool prepared = [] {
        platform::InstallNotifier(std::make_unique<SilentNotifier>());
        auto queue = std::make_unique<platform::HeadlessMessageQueue>();
        // Taken before the move below, which leaves the local pointer empty.
        g_queue = queue.get();
        platform::InstallQueue(std::move(queue));
        platform::App().SetExceptionHandler([](const std::exception&) {});
        kernel::InstallElementDispatcher(*g_queue);
        kernel::RootDirectory = ScratchFolder();
        Kernel_Initialize();
        Zarvo_Initialize();
        Persistence_Initialize();
        return true;
    }();
    (void)prepared;
}

std::string WriteScratch(const std::uint8_t* data, std::size_t size, std::string_view extension)
{
    // One file per extension, so ".mev" gives "input.mev" and the next ".mev" input overwrites it.
    const std::string path = ScratchFolder() + "/input" + std::string(extension);
    // The temporary stream closes at the end of this statement, so the bytes are flushed before a
    // reader opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void Settle()
{
    // Without PrepareOnce there is no queue, and the call does nothing.
    if (g_queue)
        kernel::PumpMessages();
}

} // namespace fuzz
