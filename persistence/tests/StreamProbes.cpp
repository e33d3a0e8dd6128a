/*
 * Gives the stream tests their probe elements and two routes to a stream: the real saver and
 * loader, and the codec item by item. A fixture registers the probes first; Save and Load then run
 * a whole TSave or TLoad, ParseStream turns bytes into a flat list of records, and StreamBuilder
 * writes the same layout by hand. That layout is a signature, three texts and one list of class
 * and element records, where a value may be followed by a nested list of the same form. The parser
 * and the builder have to agree on it.
 */
#include "StreamProbes.h"

#include "kernel/LoadingScope.h"
#include "kernel/TMevraClasses.h"
#include "kernel/UnsignedProperty.h"
#include "persistence/ObjectStreamFormat.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"

#include <stdexcept>
#include <unordered_set>

namespace {

// Weight's declared default must stay equal to the 7 that Create sets. Visible and Level also
// start non-zero but declare no default here.
constexpr kernel::PropInfo kStreamProbeProperties[] = {
    kernel::Property<&TStreamProbe::GetCount, &TStreamProbe::SetCount>("Count"),
    kernel::Property<&TStreamProbe::GetLetter, &TStreamProbe::SetLetter>("Letter"),
    kernel::Property<&TStreamProbe::GetSeason, &TStreamProbe::SetSeason>("Season"),
    kernel::Property<&TStreamProbe::GetFlag, &TStreamProbe::SetFlag>("Flag"),
    kernel::Property<&TStreamProbe::GetMonths, &TStreamProbe::SetMonths>("Months"),
    kernel::Property<&TStreamProbe::GetRatio, &TStreamProbe::SetRatio>("Ratio"),
    kernel::Property<&TStreamProbe::GetTitle, &TStreamProbe::SetTitle>("Title"),
    kernel::Property<&TStreamProbe::GetLink, &TStreamProbe::SetLink>("Link"),
    kernel::Property<&TStreamProbe::GetPartner, &TStreamProbe::SetPartner>("Partner"),
    kernel::UnsignedProperty<&TStreamProbe::GetBig, &TStreamProbe::SetBig>("Big"),
    kernel::Property<&TStreamProbe::GetHidden, &TStreamProbe::SetHidden>("Hidden").NotStored(),
    kernel::Property<&TStreamProbe::GetVisible, &TStreamProbe::SetVisible>("Visible"),
    kernel::Property<&TStreamProbe::GetLevel, &TStreamProbe::SetLevel>("Level"),
    kernel::Property<&TStreamProbe::GetWeight, &TStreamProbe::SetWeight>("Weight").Default(7),
};

constexpr kernel::PropInfo kActionProbeProperties[] = {
    kernel::Property<&TActionProbe::GetCommand, &TActionProbe::SetCommand>("Command"),
    kernel::Property<&TActionProbe::GetBroken, &TActionProbe::SetBroken>("Broken"),
    kernel::Property<&TActionProbe::GetFragile, &TActionProbe::SetFragile>("Fragile"),
    kernel::Property<&TActionProbe::GetShaky, &TActionProbe::SetShaky>("Shaky"),
};

constexpr kernel::PropInfo kPlainProbeProperties[] = {
    kernel::Property<&TPlainProbe::GetValue, &TPlainProbe::SetValue>("Value"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStreamProbe, TOwnerEntity, kStreamProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TActionProbe, TOwnerEntity, kActionProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPlainProbe, TNameElement, kPlainProbeProperties);
// Neither this class nor TLateProbe has a property table of its own, and RegisterStreamProbes()
// leaves both out. Adding them there would take away the case they stand for.
QUORDA_DEFINE_ELEMENT_CLASS(TNeverRegisteredProbe, TStreamProbe);
QUORDA_DEFINE_ELEMENT_CLASS(TLateProbe, TOwnerEntity);

// Raises three fields above their member initialisers, so a new element starts at true, 5 and 7.
// If a stream left out a Level of 0, the loaded element would show 5.
void TStreamProbe::Create()
{
    TOwnerEntity::Create();
    visible = true;
    level = 5;
    weight = 7;
}

void TActionProbe::SetCommand(const std::string& value)
{
    // Stored before the loading check, so a loaded command can be read back although it counts no
    // action.
    command = value;
    if (!kernel::IsLoadingModel())
        ++actions;
}

// Gives a constant 1 that no setter can change, or throws once a test sets breakGetters.
std::int32_t TActionProbe::GetBroken() const
{
    if (breakGetters)
        throw std::runtime_error("broken getter");
    return 1;
}

// Throws on every call and drops the value, so assigning Broken while loading meets an exception
// too.
void TActionProbe::SetBroken(std::int32_t)
{
    throw std::runtime_error("broken setter");
}

std::string TActionProbe::GetFragile() const
{
    if (breakGetters)
        throw std::runtime_error("broken getter");
    return fragile;
}

TElement* TActionProbe::GetShaky() const
{
    if (breakGetters)
        throw std::runtime_error("broken getter");
    return shaky;
}

namespace probes {

void RegisterStreamProbes()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls below, so a registration that throws partway is not started again by
    // the next fixture.
    registered = true;
    Persistence_Initialize();
    RegisterMevraClass(TStreamProbe::StaticClass());
    RegisterMevraClass(TActionProbe::StaticClass());
    RegisterMevraClass(TPlainProbe::StaticClass());
}

void RegisterStreamProbes(std::initializer_list<const kernel::ElementClass*> classes)
{
    RegisterStreamProbes();
    // Knows only the classes passed to this overload. Listing one of the three probes registered
    // above would send it through RegisterMevraClass a second time.
    static std::unordered_set<const kernel::ElementClass*> registered;
    for (const kernel::ElementClass* cls : classes)
        if (registered.insert(cls).second)
            RegisterMevraClass(*cls);
}

void Save(TElement* input, const std::string& path, bool noGandalf)
{
    kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
    saver->SetInput(input);
    saver->SetFileName(path);
    saver->SetNoGandalf(noGandalf);
    saver->DoIt();
}

TElement* Load(const std::string& path, TEntity* container)
{
    kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
    loader->SetFileName(path);
    loader->SetContainerEntity(container);
    loader->DoIt();
    // The output is fetched while the loader still exists; the loader itself is released on
    // return.
    return loader->GetOutput();
}

// --- ParsedStream ---

namespace {

class Parser
{
public:
    // The members are initialised in declaration order, so m_in has to stay declared before
    // m_reader, which reads from it. The caller's string is held by reference and must outlive the
    // parser.
    explicit Parser(const std::string& bytes) : m_bytesRead(bytes), m_in(bytes), m_reader(m_in) {}

    ParsedStream Parse()
    {
        ParsedStream stream;
        stream.signature = m_reader.ReadSignatureBytes();
        for (int i = 0; i < 3; ++i)
            stream.header.push_back(m_reader.ReadString());
        ReadList(stream, 0);
        return stream;
    }

private:
    // Reads one list, calling itself for nested ones. The first integer of a record decides its
    // kind: kClassRecordMark opens a class record, any other value is the class number of an
    // element record.
    void ReadList(ParsedStream& stream, int depth)
    {
        m_reader.ReadListBegin();
        while (!m_reader.EndOfList())
        {
            StoredRecord record;
            record.depth = depth;
            const std::int32_t first = m_reader.ReadInteger();
            if (first == persistence::kClassRecordMark)
            {
                record.isClass = true;
                record.className = m_reader.ReadString();
                record.classNumber = m_reader.ReadInteger();
                m_reader.ReadListBegin();
                while (!m_reader.EndOfList())
                {
                    // Read in a statement of its own: the order in which call arguments are
                    // evaluated is not fixed, and the name comes before the kind in the stream.
                    std::string name = m_reader.ReadString();
                    record.properties.emplace_back(std::move(name), m_reader.ReadInteger());
                }
                m_reader.ReadListEnd();
                stream.records.push_back(std::move(record));
                continue;
            }
            record.classNumber = first;
            record.identifier = m_reader.ReadInteger();
            // An index, not a reference: a nested list appends to the same vector and may move its
            // records. Pushing the element before reading its values keeps parents ahead of their
            // nested records.
            const std::size_t at = stream.records.size();
            stream.records.push_back(record);
            std::vector<StoredValue> values;
            m_reader.ReadListBegin();
            while (!m_reader.EndOfList())
            {
                StoredValue value;
                value.index = m_reader.ReadInteger();
                // Taken before the tag is looked at, so the bytes cut out below include it.
                const std::uint64_t start = m_reader.Position();
                value.tag = static_cast<int>(m_reader.NextValue());
                // Values with tags 2 to 4 are read as numbers, because one of them may be the mark
                // of a nested list. Others are skipped, and only their bytes are kept.
                const bool integer = value.tag >= 2 && value.tag <= 4;
                const std::int64_t number = integer ? m_reader.ReadInt64() : 0;
                if (!integer)
                    m_reader.SkipValue();
                value.bytes = m_bytes(start, m_reader.Position());
                if (integer && number == persistence::kNestedReference)
                {
                    const std::size_t before = stream.records.size();
                    ReadList(stream, depth + 1);
                    // Counts class records and deeper levels too. With 5 records before and a
                    // nested list adding one class record and two elements, the size becomes 8 and
                    // the count 3.
                    value.nestedRecords = static_cast<int>(stream.records.size() - before);
                }
                values.push_back(std::move(value));
            }
            m_reader.ReadListEnd();
            StoredRecord& stored = stream.records[at];
            stored.values = std::move(values);
            // Zero means that no child list follows, so hasChildList stays false.
            if (m_reader.ReadInteger() != 0)
            {
                stored.hasChildList = true;
                m_reader.ReadListBegin();
                while (!m_reader.EndOfList())
                    stored.children.push_back(m_reader.ReadInteger());
                m_reader.ReadListEnd();
            }
        }
        m_reader.ReadListEnd();
    }

    // Taken from the caller's bytes: the stream's str() copies the whole buffer on every call.
    std::string m_bytes(std::uint64_t from, std::uint64_t to) const { return m_bytesRead.substr(from, to - from); }

    const std::string& m_bytesRead;
    std::istringstream m_in;
    platform::ComponentReader m_reader;
};

} // namespace

ParsedStream ParseStream(const std::string& bytes)
{
    return Parser(bytes).Parse();
}

// Finds the class by its position among the class records, not by the number written in them. For
// class A, an element, class B and a class number of 1, A is counted as 0, the element is passed
// over and B matches. An unmatched number gives an empty name.
std::string ParsedStream::ClassOf(const StoredRecord& record) const
{
    int number = 0;
    for (const StoredRecord& candidate : records)
        if (candidate.isClass && number++ == record.classNumber)
            return candidate.className;
    return {};
}

// The pointers lead into `records`, so they hold only while this ParsedStream lives and its list
// is not changed.
std::vector<const StoredRecord*> ParsedStream::ElementsOf(const std::string& className) const
{
    std::vector<const StoredRecord*> found;
    for (const StoredRecord& record : records)
        if (!record.isClass && ClassOf(record) == className)
            found.push_back(&record);
    return found;
}

// --- StreamBuilder ---

StreamBuilder::StreamBuilder() : m_writer(std::make_unique<platform::ComponentWriter>(m_out))
{
}

// Leaves the top-level list open for the records; one End() closes it.
StreamBuilder& StreamBuilder::Header()
{
    m_writer->WriteSignature(persistence::kMevraSignature);
    m_writer->WriteString("Ryx");
    m_writer->WriteString("4.0 BETA");
    m_writer->WriteString("No comment");
    m_writer->WriteListBegin();
    return *this;
}

// The number is written as given. Since ClassOf goes by position, class records should be numbered
// 0, 1, 2 in the order they are written if both are to agree.
StreamBuilder& StreamBuilder::ClassRecord(const std::string& name, std::int32_t number,
                                          const std::vector<std::pair<std::string, int>>& properties)
{
    m_writer->WriteInteger(persistence::kClassRecordMark);
    m_writer->WriteString(name);
    m_writer->WriteInteger(number);
    m_writer->WriteListBegin();
    for (const auto& [property, kind] : properties)
    {
        m_writer->WriteString(property);
        m_writer->WriteInteger(kind);
    }
    m_writer->WriteListEnd();
    return *this;
}

StreamBuilder& StreamBuilder::Element(std::int32_t classNumber, std::int32_t identifier,
                                      const std::function<void(platform::ComponentWriter&)>& values,
                                      const std::vector<std::int32_t>& children)
{
    m_writer->WriteInteger(classNumber);
    m_writer->WriteInteger(identifier);
    m_writer->WriteListBegin();
    // An empty function would throw when called, so it is skipped and the value list stays empty.
    // A given one must write an index before each value.
    if (values)
        values(*m_writer);
    m_writer->WriteListEnd();
    // No children gives a single 0 without a list; children 4 and 7 give 1 and then a list of 4
    // and 7.
    if (children.empty())
    {
        m_writer->WriteInteger(0);
        return *this;
    }
    m_writer->WriteInteger(1);
    m_writer->WriteListBegin();
    for (std::int32_t child : children)
        m_writer->WriteInteger(child);
    m_writer->WriteListEnd();
    return *this;
}

StreamBuilder& StreamBuilder::End()
{
    m_writer->WriteListEnd();
    return *this;
}

} // namespace probes
