#pragma once

#include "kernel/TElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

/**
 * What every fuzz target shares: the program's packages registered once, a silent notifier and a headless queue
 * (message boxes and protocol lines of bad input go nowhere), and a scratch folder of the process for the readers
 * that take a file name.
 */
namespace fuzz {

/// Registers the packages and installs the quiet services; once per process.
void PrepareOnce();

/// Writes the input to the process's scratch file with that extension (".mev", ".xml") and answers its path.
std::string WriteScratch(const std::uint8_t* data, std::size_t size, std::string_view extension);

/// The scratch folder of the process (also the root directory relative paths are taken from).
const std::string& ScratchFolder();

/// Hands pending messages to their receivers and drops the rest, so nothing piles up between inputs.
void Settle();

/**
 * Runs a reader tool over the input as its file, as a caller does: `name(tool, path)` names the file, DoIt runs
 * (an exception is a refused file, not a fault), and the caller's Output is freed.
 */
template <class Tool, class Name>
void ReadThroughTool(const std::uint8_t* data, std::size_t size, std::string_view extension, Name name)
{
    PrepareOnce();
    const std::string path = WriteScratch(data, size, extension);
    kernel::ElementPtr<Tool> tool(kernel::NewElement<Tool>());
    name(*tool, path);
    try
    {
        tool->DoIt();
    }
    catch (const std::exception&)
    {
    }
    kernel::Free(tool->GetOutput());
    Settle();
}

/**
 * Runs a model loader (a TStreamLoader) over the input as its file, as its callers do: the last byte's bit 0 chooses
 * the contract (the caller takes Output, or a container entity takes everything); `configure(loader, lastByte)` sets
 * what else the loader takes. An exception is a refused file, not a fault.
 */
template <class Loader, class Configure> void LoadModel(const std::uint8_t* data, std::size_t size, Configure configure)
{
    PrepareOnce();
    const std::string path = WriteScratch(data, size, ".mev");
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    const bool intoContainer = last & 1;
    auto container = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<Loader> loader(kernel::NewElement<Loader>());
    loader->SetFileName(path);
    if (intoContainer)
        loader->SetContainerEntity(container.get());
    configure(*loader, last);
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
    }
    if (!intoContainer)
        kernel::Free(loader->GetOutput());
    Settle();
}

} // namespace fuzz
