#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"

#include <stdexcept>
#include <string>

/** The colours of the probe: a published enumeration with its name table. */
enum TProbeColour
{
    pc_Red,
    pc_Green,
    pc_Blue,
};

inline constexpr const char* kProbeColourIdentifiers[] = {"pc_Red", "pc_Green", "pc_Blue"};

constexpr kernel::EnumInfo EnumInfoOf(TProbeColour)
{
    return kernel::EnumTable<pc_Blue>("TProbeColour", kProbeColourIdentifiers);
}

/**
 * An entity publishing one property of every kind that can be declared, plus a write-only and a read-only one,
 * one with an accented name and two whose accessors fail.
 */
class TPropertyProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPropertyProbe)

    std::int32_t GetCount() const { return count; }
    void SetCount(std::int32_t value) { count = value; }
    char32_t GetLetter() const { return letter; }
    void SetLetter(char32_t value) { letter = value; }
    TProbeColour GetColour() const { return colour; }
    void SetColour(TProbeColour value) { colour = value; }
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    kernel::Set<TProbeColour> GetMembers() const { return members; }
    void SetMembers(kernel::Set<TProbeColour> value) { members = value; }
    double GetRatio() const { return ratio; }
    void SetRatio(double value) { ratio = value; }
    const std::string& GetTitle() const { return title; }
    void SetTitle(const std::string& value) { title = value; }
    bool HasTitle() const { return !title.empty(); }
    TEntity* GetLink() const { return link; }
    void SetLink(TEntity* value) { link = value; }
    void SetSecret(std::int32_t value) { secret = value; }
    std::int32_t GetTwice() const { return 2 * count; }
    std::int32_t GetBroken() const { throw std::runtime_error("broken"); }
    void SetBroken(std::int32_t) { throw std::runtime_error("broken"); }
    std::string GetBrokenText() const { throw std::runtime_error("broken"); }
    void SetBrokenText(const std::string&) { throw std::runtime_error("broken"); }

    std::int32_t count = 0;
    char32_t letter = 0;
    TProbeColour colour = pc_Red;
    bool flag = false;
    kernel::Set<TProbeColour> members;
    double ratio = 0;
    std::string title;
    TEntity* link = nullptr;
    std::int32_t secret = 0;
    std::int32_t cas = 0;
};

/** Re-publishes Number with another default: the descriptor keeps its place. */
class TPropertyProbeChild : public TPropertyProbe
{
public:
    QUORDA_ELEMENT_CLASS(TPropertyProbeChild)

    std::int32_t GetCas() const { return cas; }
    void SetCas(std::int32_t value) { cas = value; }
};
