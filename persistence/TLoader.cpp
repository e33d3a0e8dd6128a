/*
 * Reads and writes element trees as a component stream, with records between a list begin and a
 * list end. On reading, the whole file is taken into memory, each record becomes an element held
 * by the record reader, and ownership passes on only after the list end was read; DoIt then checks
 * that the last element reaches the others and makes it the output. On writing, the recursor's
 * walk calls Process for the elements, which numbers and saves them into a memory buffer, and the
 * file is written once the stream is complete.
 */
#include "persistence/TLoader.h"

#include <exception>

#include "kernel/ComponentRecords.h"
#include "kernel/ErrorSentence.h"
#include "kernel/LoadingScope.h"
#include "kernel/StreamErrors.h"
#include "kernel/TEntity.h"
#include "kernel/TextFileLines.h"
#include "persistence/ObjectStreamFormat.h"
#include "platform/BusyCursor.h"
#include "platform/ComponentStream.h"
#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/StreamError.h"

#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kDefaultStreamName = "MEVRA.MEV";

/// The first element read that the last one does not hold through child lists; null when there is none.
const TElement* OutsideTheLastTree(const std::vector<TElement*>& elements)
{
    // The list must not be empty, which DoIt checks before calling. An element enters the pending
    // list only when its insertion into the set succeeds, so one held by two entities is walked
    // once and a cycle of holders still ends. For records A, B, E where E holds only A, the set
    // ends as {E, A} and B is returned.
    std::unordered_set<const TElement*> reached{elements.back()};
    std::vector<const TElement*> pending{elements.back()};
    while (!pending.empty())
    {
        const auto* entity = dynamic_cast<const TEntity*>(pending.back());
        pending.pop_back();
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        {
            if (const TElement* child = entity->Get(i); child && reached.insert(child).second)
                pending.push_back(child);
        }
    }
    for (const TElement* element : elements)
        if (!reached.contains(element))
            return element;
    return nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLoader, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TSaver, TRecursor);

// --- TLoader ---

void TLoader::Create()
{
    TTool::Create();
    SetName(kDefaultStreamName);
}

void TLoader::DoIt()
{
    platform::BusyCursor busy;
    // Cleared before reading, so a load that raises or is refused leaves no output from an earlier
    // run.
    SetOutput(nullptr);
    const std::vector<TElement*> elements = ReadElements();
    if (elements.empty())
        return;
    // The writer puts every element below the last one; an element outside that tree would belong to nobody once
    // the caller takes the output, so such a stream is refused whole.
    if (const TElement* stray = OutsideTheLastTree(elements))
    {
        // The message takes the class name from the stray element, so it must be built before the
        // elements are discarded.
        platform::Notify().ShowError("Chyba při čtení elementu: " + stray->ClassName() +
                                     "\r\nzáznam neleží ve stromu posledního záznamu");
        kernel::DiscardElements(elements);
        return;
    }
    SetOutput(elements.back());
}

std::vector<TElement*> TLoader::ReadElements()
{
    // An unnamed element answers its class name; only a name it was given names a file.
    const std::string fileName = StoreName() ? GetName() : std::string();
    if (fileName.empty())
        throw EBadStreamName::ForStream(fileName);
    std::optional<std::string> bytes = kernel::ReadFileBytes(fileName);
    if (!bytes)
        throw EBadStream::MissingFile(fileName);
    std::istringstream stream(std::move(*bytes));
    kernel::ScopedModelLoad loading;
    kernel::ComponentReader reader(stream, platform::CodePage::Windows1250);
    try
    {
        // A failure up to here is raised as EBadStream; once records are being read, a failure is
        // shown and answered with an empty list instead.
        reader.ReadSignature(persistence::kComponentSignature);
        reader.ReadListBegin();
    }
    catch (const platform::StreamError& error)
    {
        throw EBadStream(kernel::SayError(error, fileName));
    }
    kernel::ComponentRecordReader records(reader);
    std::exception_ptr refused;
    if (m_classCheck)
        records.SetClassCheck([this, &refused](const std::string& className, const kernel::ElementClass*) {
            try
            {
                m_classCheck(className);
            }
            catch (...)
            {
                // Kept so that the handler around the record loop can tell a refusal by the check
                // from a read error, which it would show and swallow.
                refused = std::current_exception();
                throw;
            }
        });
    try
    {
        while (!reader.EndOfList())
        {
            if (!records.ReadRecord())
            {
                platform::Notify().ShowError("Neregistrovaný element: " + records.LastClassName());
                return {}; // the records' reader frees what it holds
            }
        }
        reader.ReadListEnd();
    }
    catch (const std::exception& error)
    {
        if (refused)
            std::rethrow_exception(refused); // the records' reader frees what it holds
        platform::Notify().ShowError("Chyba při čtení elementu: " + records.LastClassName() + "\r\n" +
                                     kernel::SayError(error, fileName));
        return {};
    }
    return records.Release();
}

// --- TSaver ---

void TSaver::Create()
{
    TRecursor::Create();
    SetName(kDefaultStreamName);
}

void TSaver::DoIt()
{
    platform::BusyCursor busy;
    std::ostringstream out;
    platform::ComponentWriter writer(out, platform::CodePage::Windows1250);
    writer.WriteSignature(persistence::kComponentSignature);
    writer.WriteListBegin();
    if (TElement* input = GetInput())
    {
        // Process takes an ID above the base ID as already written, so IDs are reset before the
        // walk; numbers left from an earlier save could make it skip elements.
        input->ResetID();
        m_writeIndex = 0;
        m_writer = &writer;
        try
        {
            TRecursor::DoIt();
        }
        catch (...)
        {
            // The writer is local to this call, so the pointer is cleared on the failing path too;
            // Process does nothing while it is null.
            m_writer = nullptr;
            throw;
        }
        m_writer = nullptr;
    }
    writer.WriteListEnd();
    // The file is first touched here, so an exception during the walk leaves the existing file as
    // it was.
    const std::string path = kernel::ResolveStoredPath(StoreName() ? GetName() : std::string());
    if (const std::error_code error = platform::WriteFileAtomically(path, out.view()))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             path, "Nelze vytvořit soubor " + path + " (" + error.message() + ")");
}

bool TSaver::QProcessAfter(TElement*)
{
    return true;
}

void TSaver::Process(TElement* element)
{
    if (!element || !m_writer || element->GetID() > GetBaseID())
        return;
    // Numbered before saving, so the ID is already the stream position when Save runs. An entity
    // with two children gives them 0 and 1 and gets 2 itself.
    element->SetID(m_writeIndex++);
    element->Save(*m_writer);
}
