#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "platform/ComponentStream.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

/** The seasons of the probe: a published enumeration with its name table. */
enum TProbeSeason : std::uint8_t
{
    ps_Spring,
    ps_Summer,
    ps_Autumn,
    ps_Winter,
};

inline constexpr const char* kProbeSeasonIdentifiers[] = {"ps_Spring", "ps_Summer", "ps_Autumn", "ps_Winter"};

constexpr kernel::EnumInfo EnumInfoOf(TProbeSeason)
{
    return kernel::EnumTable<ps_Winter>("TProbeSeason", kProbeSeasonIdentifiers);
}

/**
 * An entity publishing a stored property of every kind the stream writes, a not-stored one, a Boolean and an
 * integer whose constructor values are not 0, and one declaring its non-zero default.
 */
class TStreamProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TStreamProbe)

    void Create() override;

    std::int32_t GetCount() const { return count; }
    void SetCount(std::int32_t value) { count = value; }
    char32_t GetLetter() const { return letter; }
    void SetLetter(char32_t value) { letter = value; }
    TProbeSeason GetSeason() const { return season; }
    void SetSeason(TProbeSeason value) { season = value; }
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    kernel::Set<TProbeSeason> GetMonths() const { return months; }
    void SetMonths(kernel::Set<TProbeSeason> value) { months = value; }
    double GetRatio() const { return ratio; }
    void SetRatio(double value) { ratio = value; }
    const std::string& GetTitle() const { return title; }
    void SetTitle(const std::string& value) { title = value; }
    TElement* GetLink() const { return link; }
    void SetLink(TElement* value) { link = value; }
    TStreamProbe* GetPartner() const { return partner; }
    void SetPartner(TStreamProbe* value) { partner = value; }
    std::uint32_t GetBig() const { return big; }
    void SetBig(std::uint32_t value) { big = value; }
    std::int32_t GetHidden() const { return hidden; }
    void SetHidden(std::int32_t value) { hidden = value; }
    bool GetVisible() const { return visible; }
    void SetVisible(bool value) { visible = value; }
    std::int32_t GetLevel() const { return level; }
    void SetLevel(std::int32_t value) { level = value; }
    std::int32_t GetWeight() const { return weight; }
    void SetWeight(std::int32_t value) { weight = value; }

    std::int32_t count = 0;
    char32_t letter = 0;
    TProbeSeason season = ps_Spring;
    bool flag = false;
    kernel::Set<TProbeSeason> months;
    double ratio = 0;
    std::string title;
    TElement* link = nullptr;
    TStreamProbe* partner = nullptr;
    std::uint32_t big = 0;
    std::int32_t hidden = 0;
    bool visible = false;    ///< true after Create
    std::int32_t level = 0;  ///< 5 after Create
    std::int32_t weight = 0; ///< 7 after Create, declared as its default
};

/**
 * A probe whose setter stands for one that acts outside the model (writes a file, runs a script): it acts only
 * when no model is being loaded, and always keeps the value.
 */
class TActionProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TActionProbe)

    const std::string& GetCommand() const { return command; }
    void SetCommand(const std::string& value);
    std::int32_t GetBroken() const;
    void SetBroken(std::int32_t value);
    std::string GetFragile() const;
    void SetFragile(const std::string& value) { fragile = value; }
    TElement* GetShaky() const;
    void SetShaky(TElement* value) { shaky = value; }

    std::string command;
    int actions = 0;
    std::string fragile;
    TElement* shaky = nullptr;
    bool breakGetters = false;
};

/** A plain element (it records no owners) with one stored value. */
class TPlainProbe : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TPlainProbe)

    std::int32_t GetValue() const { return value; }
    void SetValue(std::int32_t v) { value = v; }

    std::int32_t value = 0;
};

/** A class that is never registered: files naming it must not create it. */
class TNeverRegisteredProbe : public TStreamProbe
{
public:
    QUORDA_ELEMENT_CLASS(TNeverRegisteredProbe)
};

/** A class registered only when a writer meets it. */
class TLateProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLateProbe)
};

namespace probes {

/// Registers the persistence package and the probes above (except the two that must stay unregistered), once.
void RegisterStreamProbes();
/// The same, then each of `classes` that is not registered yet: the stand-ins of one test file, whichever of its tests
/// runs first.
void RegisterStreamProbes(std::initializer_list<const kernel::ElementClass*> classes);

/// Saves `input` with a TSave to `path`.
void Save(TElement* input, const std::string& path, bool noGandalf = false);
/// Loads `path` with a TLoad; the caller owns the result.
TElement* Load(const std::string& path, TEntity* container = nullptr);

/** One value of an element record, as the stream holds it. */
struct StoredValue
{
    int index = 0;
    int tag = 0;       ///< the value's tag byte
    std::string bytes; ///< the value's bytes, tag included (a nested list is not included)
    int nestedRecords = 0;
};

/** One record of a parsed stream, nested records flattened in file order. */
struct StoredRecord
{
    bool isClass = false;
    int depth = 0; ///< 0 for the top-level list
    // class record
    std::string className;
    std::int32_t classNumber = -1;
    std::vector<std::pair<std::string, int>> properties;
    // element record
    std::int32_t identifier = -1;
    std::vector<StoredValue> values;
    bool hasChildList = false;
    std::vector<std::int32_t> children;
};

/** A stream read item by item with the component-stream codec, to look at what a writer put where. */
struct ParsedStream
{
    std::string signature;
    std::vector<std::string> header;
    std::vector<StoredRecord> records;

    /// The element records (any depth) whose class record names `className`.
    std::vector<const StoredRecord*> ElementsOf(const std::string& className) const;
    /// The class name of an element record.
    std::string ClassOf(const StoredRecord& record) const;
};

ParsedStream ParseStream(const std::string& bytes);

/** Builds object-model streams by hand with the codec, for files no writer of ours would make. */
class StreamBuilder
{
public:
    StreamBuilder();
    /// The signature, the three header texts and the begin of the top-level list.
    StreamBuilder& Header();
    StreamBuilder& ClassRecord(const std::string& name, std::int32_t number,
                               const std::vector<std::pair<std::string, int>>& properties);
    /// An element record; `values` writes the index/value pairs; children are written when given.
    StreamBuilder& Element(std::int32_t classNumber, std::int32_t identifier,
                           const std::function<void(platform::ComponentWriter&)>& values,
                           const std::vector<std::int32_t>& children = {});
    StreamBuilder& End();
    platform::ComponentWriter& Writer() { return *m_writer; }
    std::string Bytes() const { return m_out.str(); }

private:
    std::ostringstream m_out;
    std::unique_ptr<platform::ComponentWriter> m_writer;
};

} // namespace probes
