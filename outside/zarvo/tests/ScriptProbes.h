#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

/** Published enumeration of the script probe. */
enum TScriptProbeShape
{
    sp_Circle,
    sp_Square,
    sp_Star,
};

inline constexpr const char* kScriptProbeShapeIdentifiers[] = {"sp_Circle", "sp_Square", "sp_Star"};

constexpr kernel::EnumInfo EnumInfoOf(TScriptProbeShape)
{
    return kernel::EnumTable<sp_Star>("TScriptProbeShape", kScriptProbeShapeIdentifiers);
}

/**
 * An entity publishing a property of every kind scripts write: integer, text, real, Boolean, enumeration, set,
 * character, a reference of a declared class and one of any element; a read-only result, a write-only command,
 * a checked integer whose setter raises for negative values and a write-only `RequestCancel` that asks the run to
 * stop.
 */
class TScriptProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TScriptProbe)

    std::int32_t GetPocet() const { return pocet; }
    void SetPocet(std::int32_t value) { pocet = value; }
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    double GetPlocha() const { return plocha; }
    void SetPlocha(double value) { plocha = value; }
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    TScriptProbeShape GetShape() const { return shape; }
    void SetShape(TScriptProbeShape value) { shape = value; }
    kernel::Set<TScriptProbeShape> GetShapes() const { return shapes; }
    void SetShapes(kernel::Set<TScriptProbeShape> value) { shapes = value; }
    char32_t GetLetter() const { return letter; }
    void SetLetter(char32_t value) { letter = value; }
    TScriptProbe* GetPartner() const { return partner; }
    void SetPartner(TScriptProbe* value) { partner = value; }
    TElement* GetAnything() const { return anything; }
    void SetAnything(TElement* value) { anything = value; }
    std::string GetResult() const { return result; }
    void DoCommand(const std::string& value) { result = "command " + value; }
    std::int32_t GetChecked() const { return checked; }
    void SetChecked(std::int32_t value);
    /// Sets the program's cancel request, as the user's Escape does while the script runs.
    void RequestCancel(std::int32_t value);

    std::int32_t pocet = 0;
    std::string text;
    double plocha = 0;
    bool flag = false;
    TScriptProbeShape shape = sp_Circle;
    kernel::Set<TScriptProbeShape> shapes;
    char32_t letter = 0;
    TScriptProbe* partner = nullptr;
    TElement* anything = nullptr;
    std::string result;
    std::int32_t checked = 0;
};

/**
 * A small tool: options Text (number 0) and Pocet (number 1) and a reference Partner; `DoIt` makes `Output`, a
 * child probe named after Text with twice Pocet (the previous output goes through FreeElement).
 */
class TScriptToolProbe : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TScriptToolProbe)

    std::int32_t GetPocet() const { return pocet; }
    void SetPocet(std::int32_t value) { pocet = value; }
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    TScriptProbe* GetPartner() const { return partner; }
    void SetPartner(TScriptProbe* value) { partner = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    std::int32_t pocet = 0;
    std::string text;
    TScriptProbe* partner = nullptr;
};

/** The options of the main tool stand-in: only the script folder. */
class TScriptOptionsProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TScriptOptionsProbe)

    const std::string& GetScriptDirectory() const { return scriptDirectory; }
    void SetScriptDirectory(const std::string& value) { scriptDirectory = value; }

    std::string scriptDirectory;
};

/**
 * The main tool stand-in: keeps the protocol lines (code 8) it receives, owns its options and publishes
 * `ScriptSender` as the program's main tool does.
 */
class TScriptMainProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TScriptMainProbe)

    void Create() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    TScriptOptionsProbe* GetOptions() const { return options; }
    TElement* GetScriptSender() const { return scriptSender; }
    void SetScriptSender(TElement* value) { scriptSender = value; }

    TScriptOptionsProbe* options = nullptr;
    TElement* scriptSender = nullptr;
    std::vector<std::string> protocol;
};

/// Registers the probe classes and the probe's script method (once).
void RegisterScriptProbes();
