// The script language: each input runs as a script, as the program runs one, against a world, a main tool and an
// Input, with a small instruction budget and memory cap so every input ends quickly. After each run the elements
// the program stands on must be whole.
#include "fuzz/FuzzSupport.h"

#include "kernel/ElementHandle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptRun.h"
#include "outside/zarvo/TCommandLine.h"

#include <cstdlib>
#include <string>

namespace {

struct Scene
{
    TWorld* world;
    TOwnerEntity* mainTool;
    TCommandLine* commandLine;
    std::int32_t worldHandle;
    std::int32_t mainToolHandle;
    std::int32_t lineHandle;
    std::int32_t registryHandle;
    int classCount;
};

Scene& TheScene()
{
    static Scene scene = [] {
        Scene made{};
        made.world = kernel::NewElement<TWorld>();
        World = made.world;
        made.mainTool = kernel::NewElement<TOwnerEntity>();
        made.mainTool->SetName("Hlavní nástroj");
        kernel::SetMainTool(made.mainTool);
        made.commandLine = kernel::NewElement<TCommandLine>();
        made.commandLine->SetName("Hlavní interpret");
        made.mainTool->AddElement(made.commandLine);
        made.worldHandle = kernel::HandleOf(made.world);
        made.mainToolHandle = kernel::HandleOf(made.mainTool);
        made.lineHandle = kernel::HandleOf(made.commandLine);
        made.registryHandle = kernel::HandleOf(MevraClasses());
        made.classCount = MevraClasses()->ElementsCount();
        return made;
    }();
    return scene;
}

/// A fresh Input: a small tree as a tool would be given.
TOwnerEntity* MakeInput()
{
    auto* input = kernel::NewElement<TOwnerEntity>();
    input->SetName("Vstup");
    auto* stand = kernel::NewElement<TOwnerEntity>();
    stand->SetName("porost 1a");
    stand->AddElement(kernel::NewElement<TStringElement>("druh", "SM"));
    input->AddElement(stand);
    input->AddElement(kernel::NewElement<TStringElement>("poznámka", "text"));
    return input;
}

void RequireWhole(const Scene& scene)
{
    const bool whole = kernel::ElementOfHandle(scene.worldHandle) == scene.world && World == scene.world &&
                       kernel::ElementOfHandle(scene.mainToolHandle) == scene.mainTool &&
                       kernel::GetMainTool() == scene.mainTool &&
                       kernel::ElementOfHandle(scene.lineHandle) == scene.commandLine &&
                       kernel::ElementOfHandle(scene.registryHandle) == MevraClasses() &&
                       MevraClasses()->ElementsCount() == scene.classCount;
    if (!whole)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Scene& scene = TheScene();
    TOwnerEntity* input = MakeInput();
    const std::int32_t inputHandle = kernel::HandleOf(input);

    zarvo::ScriptRequest request;
    request.text.assign(reinterpret_cast<const char*>(data), size);
    request.expression = true;
    request.input = input;
    request.caller = scene.commandLine;
    request.instructionBudget = 200'000;
    request.memoryLimit = std::size_t(64) << 20;
    zarvo::RunScript(request);

    fuzz::Settle();
    RequireWhole(scene);
    // The script may have freed the input only if it had created it, which it cannot have.
    if (kernel::ElementOfHandle(inputHandle) != input)
        std::abort();
    kernel::Free(input);
    return 0;
}
