#pragma once

#include "ElementProbes.h"

#include "kernel/TTechnology.h"

#include <cstdint>
#include <string>
#include <vector>

/** A tool that logs its runs and its death and answers as a test sets it up. */
class TProbeTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeTool)

    void DoIt() override;
    void Destroy() override;
    bool IsPossibleToQuit() override { return mayQuit; }
    /// 1 → Width, 2 → Label.
    std::string NumberToPropertyName(int number) override;

    std::int32_t GetWidth() const { return width; }
    void SetWidth(std::int32_t value) { width = value; }
    const std::string& GetLabel() const { return label; }
    void SetLabel(const std::string& value) { label = value; }
    TElement* GetPartner() const { return partner; }
    void SetPartner(TElement* value) { partner = value; }
    /// A command that counts how often it is written.
    void Bump(const std::string& value);

    std::int32_t width = 0;
    std::string label;
    TElement* partner = nullptr;
    int bumps = 0;
    std::string lastBump;

    // What the test sets up and reads back.
    std::vector<std::string>* runs = nullptr; ///< gets the tool's name on every run
    std::vector<TElement*> inputs;            ///< the input of every run
    probes::DeathLog* log = nullptr;
    TElement* produce = nullptr; ///< becomes the Output on every run
    std::int32_t failWith = 0;   ///< becomes the Error on every run
    bool mayQuit = true;

    static inline int totalRuns = 0; ///< runs of every probe tool, also of those created by name
};

/** A sequential technology with a published tool reference, for models that attach their tools to it. */
class TProbeTechnology : public TSeqTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TProbeTechnology)

    void Destroy() override;

    TTool* GetWorker() const { return worker; }
    void SetWorker(TTool* value) { worker = value; }

    TTool* worker = nullptr;
    probes::DeathLog* log = nullptr;
};

namespace probes {

/// Runs Kernel_Initialize and registers the probe tools (once), so models can name them.
void RegisterToolProbes();

/// A probe tool with a name, adding its runs to `runs`.
TProbeTool* NamedTool(const std::string& name, std::vector<std::string>* runs = nullptr, DeathLog* log = nullptr);

} // namespace probes
