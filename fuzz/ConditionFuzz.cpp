// Condition texts: compiled, and evaluated on a small tree of elements.
#include "fuzz/FuzzSupport.h"

#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "outside/zarvo/ConditionProgram.h"

#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    // Built on the first input and kept for all later ones, so whatever an evaluation changes in
    // the tree carries over to the next input.
    static TOwnerEntity* const object = [] {
        auto* entity = kernel::NewElement<TOwnerEntity>();
        entity->SetName("porost 1a");
        entity->AddElement(kernel::NewElement<TStringElement>("druh", "SM"));
        return entity;
    }();
    // A std::exception from compiling or evaluating counts as a normal outcome, and Settle still
    // runs after it.
    try
    {
        const zarvo::ConditionProgram program =
            zarvo::CompileCondition(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!program.Empty())
        {
            program.Evaluate(*object);
            // The same program also runs on the child, the string element "druh".
            if (auto* child = object->Get(0))
                program.Evaluate(*child);
        }
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
