#include "persistence/TMevraXMLLoader.h"

#include "kernel/ErrorSentence.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "persistence/TXMLLoader.h"
#include "persistence/XmlParser.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

constexpr kernel::PropInfo kMevraXMLLoaderProperties[] = {
    kernel::ReadOnly<&TMevraXMLLoader::GetXMLSize>("XMLSize"),
};

std::int32_t ClampToInt32(std::uint64_t value)
{
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

/// The property a file may set on `element`: one its class stores, with both accessors.
const kernel::PropInfo* LoadableProperty(const TElement& element, const std::string& name)
{
    const kernel::PropertyList& properties = kernel::PropertiesOf(element.ClassType());
    const kernel::PropInfo* info = properties.At(properties.IndexOf(name));
    if (!info || info->storage == kernel::Storage::Never || !info->CanRead() || !info->CanWrite())
        return nullptr;
    return info;
}

/// The element of a tag: its registered class (or "T" + name), else a name=value list named after the tag. A class
/// whose construction fails gets the list too, and `failure` the reason.
TElement* CreateForTag(const std::string& name, std::string& failure)
{
    const kernel::ElementClass* cls = GetMevraClass(name);
    if (!cls)
        cls = GetMevraClass("T" + name);
    TElement* element = nullptr;
    try
    {
        element = cls ? cls->CreateInstance() : nullptr;
    }
    catch (const std::exception& error)
    {
        failure = kernel::SayError(error);
    }
    if (element)
        return element;
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName(name);
    return list;
}

} // namespace

/** Turns the parser's events into elements, properties and children (see the class comment). */
class TMevraXMLLoader::Builder : public persistence::XmlHandler
{
public:
    Builder(TMevraXMLLoader& loader, persistence::XmlSource& source, const kernel::PropertyRefusals& refusals)
        : m_loader(loader), m_source(source), m_refusals(refusals)
    {
    }

    /// The line of the first value a property refused; 0 when none was.
    int FirstRefusalLine() const { return m_firstRefusalLine; }

    void StartElement(const std::string& name) override
    {
        std::string failure;
        TElement* element = CreateForTag(name, failure);
        if (!failure.empty())
            m_loader.PostTextMsg(tm_Protocol, "Loader Error: " + name + " " + failure);
        const std::size_t position = m_loader.Remember(element);
        Frame frame{position, -1, {}};
        if (PendingArmed())
        {
            frame.valueOf = static_cast<int>(m_pending.size()) - 1;
            m_pending.back().used = true;
        }
        else
        {
            if (m_frames.empty())
                m_loader.m_topLevel.push_back(position);
            AddChild(Parent(), position);
        }
        m_frames.push_back(frame);
    }

    void Attribute(const std::string& name, const std::string& value) override
    {
        TElement* element = Current();
        const kernel::PropertyList& properties = kernel::PropertiesOf(element->ClassType());
        if (const int index = properties.IndexOf(name); index >= 0)
        {
            // References never come from text: a number in a file names nothing in this process.
            const kernel::PropInfo* info = LoadableProperty(*element, name);
            if (!info || info->kind == kernel::tkClass || info->kind == kernel::tkMethod)
                return;
            if (!Claim(m_frames.back(), index))
            {
                ReportRefused(*element, name);
                return;
            }
            const int refusedBefore = m_refusals.Count();
            SetPropByString(element, info, value);
            if (refusedBefore == 0 && m_refusals.Count() > 0)
                m_firstRefusalLine = m_source.Line();
            return;
        }
        if (element->Is<TStringListElement>())
            static_cast<TStringListElement*>(element)->AddNameString(name, value);
    }

    void EndElement() override
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        if (frame.valueOf < 0)
            return;
        const Pending& pending = m_pending[static_cast<std::size_t>(frame.valueOf)];
        if (!SetReference(pending, frame.position))
            ReportRefused(*m_loader.Records().At(pending.holder), pending.name);
    }

    void Text(const std::string& text) override
    {
        TElement* parent = Parent();
        if (parent && parent->Is<TEntity>())
            static_cast<TEntity*>(parent)->AddElement(kernel::NewElement<TStringElement>("TEXT", text));
    }

    void ProcessingInstruction(const std::string& target, const std::string& data) override
    {
        if (target != "SHORTCUT")
            return;
        const std::int64_t identifier = Identifier(data);
        bool done = false;
        if (PendingArmed())
        {
            m_pending.back().used = true;
            done = identifier >= 0 && SetReference(m_pending.back(), static_cast<std::size_t>(identifier));
        }
        else
            done = identifier >= 0 && AddChild(Parent(), static_cast<std::size_t>(identifier));
        if (!done)
        {
            kernel::ScopedModelLoadPause pause;
            platform::Notify().ShowInformation("SHORTCUT ERROR \r\n" + std::to_string(m_source.Line()));
        }
    }

    void BeginMarkupValue(const std::string& name) override
    {
        m_pending.push_back({m_frames.back().position, name, m_frames.size(), false});
    }

    void EndMarkupValue() override { m_pending.pop_back(); }

private:
    struct Frame
    {
        std::size_t position;      ///< of the element in the elements read
        int valueOf;               ///< the pending property it is the value of; −1 for a child
        std::vector<int> assigned; ///< indices of the properties the file has given a value
    };
    struct Pending
    {
        std::size_t holder; ///< position of the element whose property waits
        std::string name;
        std::size_t depth; ///< open elements when the value began
        bool used;
    };

    TElement* Current() const { return m_loader.Records().At(m_frames.back().position); }
    TElement* Parent() const { return m_frames.empty() ? m_loader.GetInput() : Current(); }

    /// Records that the file gives property `index` of the frame's element a value; false when it gave one
    /// before. A property takes one value from a file, as in the binary stream: a setter that takes over the
    /// element it is given frees the one it held, which the file would still list.
    static bool Claim(Frame& frame, int index)
    {
        if (Assigned(frame, index))
            return false;
        frame.assigned.push_back(index);
        return true;
    }

    static bool Assigned(const Frame& frame, int index)
    {
        return std::find(frame.assigned.begin(), frame.assigned.end(), index) != frame.assigned.end();
    }

    void ReportRefused(const TElement& holder, const std::string& property)
    {
        m_loader.PostTextMsg(tm_Protocol, "Loader Property Set Error: " + holder.ClassName() + " " + property);
    }

    bool PendingArmed() const
    {
        return !m_pending.empty() && !m_pending.back().used && m_pending.back().depth == m_frames.size();
    }

    /// The identifier of a shortcut; −1 when it is no number or names no element read.
    std::int64_t Identifier(const std::string& data) const
    {
        const auto end = data.find_last_not_of(" \t\r\n");
        std::int64_t value = -1;
        const char* last = data.data() + (end == std::string::npos ? 0 : end + 1);
        const auto [stop, error] = std::from_chars(data.data(), last, value);
        if (error != std::errc() || stop != last || value < 0 ||
            !m_loader.Records().At(static_cast<std::size_t>(value)))
            return -1;
        return value;
    }

    bool IsOpen(const TElement* element) const
    {
        return std::any_of(m_frames.begin(), m_frames.end(),
                           [&](const Frame& frame) { return m_loader.Records().At(frame.position) == element; });
    }

    /// Adds the element read at `position` to `parent`; false when the parent is no entity or the element may not
    /// go there (it is open, so it would hold itself, or it records no owners and is held already).
    bool AddChild(TElement* parent, std::size_t position)
    {
        persistence::ElementRecords& records = m_loader.Records();
        TElement* child = records.At(position);
        if (!parent || !parent->Is<TEntity>() || records.Has(position, persistence::ElementRecords::kTaken) ||
            IsOpen(child))
            return false;
        try
        {
            static_cast<TEntity*>(parent)->AddElement(child);
        }
        catch (const std::exception&)
        {
            return false;
        }
        records.NoteHeld(position);
        return true;
    }

    /// Sets the element read at `position` into the pending property; false when the property does not take it.
    bool SetReference(const Pending& pending, std::size_t position)
    {
        TElement* holder = m_loader.Records().At(pending.holder);
        TElement* value = m_loader.Records().At(position);
        const kernel::PropInfo* info = holder ? LoadableProperty(*holder, pending.name) : nullptr;
        if (!info || !value || info->kind != kernel::tkClass)
            return false;
        // The holder is still open: its frame is the one that was current when the value began.
        Frame& holderFrame = m_frames[pending.depth - 1];
        const int index = kernel::PropertiesOf(holder->ClassType()).IndexOf(pending.name);
        if (Assigned(holderFrame, index))
            return false;
        bool written = false;
        try
        {
            written = kernel::WriteValue(*holder, *info, value);
        }
        catch (const std::exception&)
        {
            // The setter ran: it may have let go of its former value, so the property counts as given.
            Claim(holderFrame, index);
            return false;
        }
        if (written)
        {
            Claim(holderFrame, index);
            m_loader.Records().NoteReference(position, pending.holder);
        }
        return written;
    }

    TMevraXMLLoader& m_loader;
    persistence::XmlSource& m_source;
    const kernel::PropertyRefusals& m_refusals;
    int m_firstRefusalLine = 0;
    std::vector<Frame> m_frames;
    std::vector<Pending> m_pending;
};

QUORDA_DEFINE_ELEMENT_CLASS(TMevraXMLLoader, TMevraLoader, kMevraXMLLoaderProperties);

void TMevraXMLLoader::DoIt()
{
    SetOutput(nullptr);
    SetError(xml_LoadOK);
    Records().Clear();
    m_topLevel.clear();
    std::ifstream in;
    m_size = static_cast<std::int64_t>(persistence::OpenXmlFile(GetFileName(), in));
    m_xmlSize = ClampToInt32(static_cast<std::uint64_t>(m_size));
    m_in = &in;
    m_position = 0;
    StartReading();
    try
    {
        CreateContainer();
        TElement* result = nullptr;
        {
            kernel::ScopedModelLoad loading;
            ReadHeader();
            AfterHeader();
            ReadRecords();
            result = TakeResult();
        }
        SetOutput(result);
        FinishContainer();
    }
    catch (...)
    {
        m_in = nullptr;
        try
        {
            FinishContainer();
        }
        catch (...)
        {
            // The first failure is the one to report, and it is on its way to the caller; a container that
            // cannot be finished after it fails for the same cause.
        }
        Records().Clear();
        EndReading();
        throw;
    }
    m_in = nullptr;
    Records().Clear();
    m_topLevel.clear();
    EndReading();
}

void TMevraXMLLoader::RecordRead()
{
    // Handlers of the progress and of the messages pumped see the current record.
    SettleInstanceView();
    SetProgress(ClampToInt32(m_position));
    kernel::ScopedModelLoadPause pause;
    // What the handlers write then is none of the file's values: a refusal there is shown at once.
    kernel::PropertyRefusals::Pause typed;
    kernel::PumpMessages();
}

std::int64_t TMevraXMLLoader::GetSourceSize()
{
    return m_size;
}

void TMevraXMLLoader::ReadHeader()
{
}

void TMevraXMLLoader::ReadRecords()
{
    if (!m_in)
        return;
    persistence::XmlSource source(*m_in);
    source.SetBlockHook([this](std::uint64_t position) {
        m_position = position;
        RecordRead();
    });
    // A file with a bad value in one attribute of every row would otherwise show a box per row and then pass for
    // read whole: the refusals are said once, after the file, and the reading answers that it is not whole.
    kernel::PropertyRefusals refusals;
    Builder builder(*this, source, refusals);
    persistence::XmlReadOptions options;
    options.undeclared = platform::CodePage::Windows1250;
    options.markupValues = true;
    options.sourceName = GetFileName();
    persistence::XmlParser parser(source, builder, options);
    try
    {
        parser.Parse();
    }
    catch (const persistence::XmlSyntaxError& error)
    {
        SetError(xml_Malformed);
        kernel::ScopedModelLoadPause pause;
        platform::Notify().ShowInformation(kernel::SayError(error));
    }
    if (refusals.Count() == 0)
        return;
    if (GetError() == xml_LoadOK)
        SetError(xml_ValuesRefused);
    kernel::ScopedModelLoadPause pause;
    platform::Notify().ShowError("Soubor " + GetFileName() + " se nenačetl celý, na řádku " +
                                 std::to_string(builder.FirstRefusalLine()) + ": " + refusals.Summary() +
                                 " Prvky si ponechaly výchozí hodnoty místo odmítnutých.");
}

std::size_t TMevraXMLLoader::Remember(TElement* element)
{
    // The container lists it when something asks for the container.
    return Records().Add(element);
}

TElement* TMevraXMLLoader::TakeResult()
{
    using persistence::ElementRecords;
    ElementRecords& records = Records();
    if (!m_topLevel.empty())
    {
        const std::size_t last = m_topLevel.back();
        TElement* marker = records.At(last);
        if (marker && marker->Is<TYouShallNotPass>() && !records.Has(last, ElementRecords::kReferenced))
        {
            if (TElement* input = GetInput(); input && input->Is<TEntity>() && records.Has(last, ElementRecords::kHeld))
                static_cast<TEntity*>(input)->RemoveElement(marker);
            UnlistRecord(last);
            records.FreeAt(last);
        }
    }
    if (!records.At(0))
        return nullptr;
    records.Mark(0, ElementRecords::kOutput);
    return records.At(0);
}
