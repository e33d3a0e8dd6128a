#pragma once

#include "device/TDevice.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "outside/symbol/HatchFile.h"

#include <map>
#include <string>
#include <vector>

class TPlosnaZnacka;

/**
 * The library of area hatches, read whole from a hatch file (see ParseHatchFile). A file that is missing or
 * broken gives an empty library and one protocol line naming the file and the fault: drawing goes on without
 * hatches rather than stopping. The hatches (TPlosnaZnacka) are made when first asked for, owned by the library
 * and freed with it; they draw on the library's device.
 */
class TPlosneZnacky : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TPlosneZnacky)

    void Destroy() override;

    /// Replaces the library by the hatches of the file (none when it cannot be read; see the class comment).
    void LoadFromFile(const std::string& fileName);
    /// The same from the text of a hatch file; `source` names it in the protocol line.
    void LoadFromText(std::string_view text, const std::string& source);

    TDevice* GetDevice() const { return m_device.Get(); }
    void SetDevice(TDevice* device) { m_device = device; }

    /// The hatch of that code; null when the library has none.
    TPlosnaZnacka* VratZnackuDleKodu(int code);
    /// Makes every hatch of the library, so pickers can show them all.
    void PridejVsechnyZnacky();
    /// The codes of the library in ascending order, as decimal texts.
    std::vector<std::string> VratListKodu() const;
    /// How many hatches the library holds.
    std::size_t GetCount() const { return m_patterns.size(); }

private:
    void Clear();

    std::map<int, symbol::HatchPattern> m_patterns;
    std::map<int, TPlosnaZnacka*> m_made; ///< owned
    kernel::Ref<TDevice> m_device;
};

/// A new library read from `fileName` (see TPlosneZnacky); the caller owns it.
TPlosneZnacky* NewHatchLibrary(const std::string& fileName);
