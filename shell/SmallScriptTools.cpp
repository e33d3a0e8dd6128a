/*
 * Tools that scripts run through DoIt: two show boxes, three work on one ini file, and two leave
 * their work for the main thread. The property tables bind script names to getters and setters,
 * and the class definitions attach each table to its class. The ini writer and reader hold no file
 * of their own; they set section and key on the T_IniFile given as input and go through its value.
 * TFree_ and TZarvo_ hand a job to PostJobWithThreadEnd, which posts it as a message and reports
 * the thread end once it has run.
 */
#include "shell/SmallScriptTools.h"

#include "kernel/CaughtError.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/IniFile.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TOldMainTool.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

/**
 * A piece of work a tool leaves for the main thread: it waits in the queue and runs when the main thread next
 * pumps. A message discarded unread never runs its work.
 */
class TScriptToolJobMessage : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TScriptToolJobMessage)

    void SetJob(std::function<void()> job) { m_job = std::move(job); }

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The message is posted with itself as receiver, so it acts on itself alone and leaves any
        // other message unhandled.
        if (msg != this)
            return;
        // Set before the job runs, so the message counts as handled even if the job leaves by an
        // exception.
        handled = true;
        if (m_job)
            m_job();
    }

private:
    std::function<void()> m_job;
};

/// Posts `job` to the main thread; after it the main tool's thread end is reported, as for any background run.
void PostJobWithThreadEnd(std::function<void()> job)
{
    auto posted = kernel::MakeElement<TScriptToolJobMessage>();
    posted->SetJob([job = std::move(job)] {
        try
        {
            job();
        }
        catch (...)
        {
            // A background run has nobody to answer to: its error goes to the protocol, and its end is still
            // reported.
            kernel::ProtocolCaughtError("Běh na pozadí skončil chybou");
        }
        // Asked for only after the job, because the main tool may have changed or gone since
        // posting; without one there is nobody to report to.
        if (TOldMainTool* mainTool = TOldMainTool::Current())
            mainTool->ThreadEnd();
    });
    posted->SetReceiver(posted.get());
    // Ownership is given up before posting, so the local holder does not destroy a message still
    // waiting in the queue.
    posted.release()->Post();
}

constexpr kernel::PropInfo kShowMessageProperties[] = {
    kernel::Property<&TShowMessage::GetText, &TShowMessage::SetText>("Text"),
};

// The answer is the outcome of one run, so it is not stored with the tool.
constexpr kernel::PropInfo kAskQuestionProperties[] = {
    kernel::Property<&TAskQuestion::GetText, &TAskQuestion::SetText>("Text"),
    kernel::Property<&TAskQuestion::GetCaption, &TAskQuestion::SetCaption>("Caption"),
    kernel::Property<&TAskQuestion::GetAnswer, &TAskQuestion::SetAnswer>("Answer").NotStored(),
};

// Value and SectionElement are views of the file's content rather than state of the tool, hence
// not stored.
constexpr kernel::PropInfo kIniFileProperties[] = {
    kernel::Property<&T_IniFile::GetFileName, &T_IniFile::SetFileName>("FileName"),
    kernel::Property<&T_IniFile::GetSection, &T_IniFile::SetSection>("Section"),
    kernel::Property<&T_IniFile::GetIdent, &T_IniFile::SetIdent>("Ident"),
    kernel::Property<&T_IniFile::GetDefaultValue, &T_IniFile::SetDefaultValue>("DefaultValue"),
    kernel::Property<&T_IniFile::GetValue, &T_IniFile::SetValue>("Value").NotStored(),
    kernel::Property<&T_IniFile::GetSectionElement, &T_IniFile::SetSectionElement>("SectionElement").NotStored(),
};

constexpr kernel::PropInfo kIniWriteProperties[] = {
    kernel::Property<&T_IniWrite::GetSection, &T_IniWrite::SetSection>("Section"),
    kernel::Property<&T_IniWrite::GetIdent, &T_IniWrite::SetIdent>("Ident"),
    kernel::Property<&T_IniWrite::GetValue, &T_IniWrite::SetValue>("Value"),
};

constexpr kernel::PropInfo kIniReadProperties[] = {
    kernel::Property<&T_IniRead::GetSection, &T_IniRead::SetSection>("Section"),
    kernel::Property<&T_IniRead::GetIdent, &T_IniRead::SetIdent>("Ident"),
    kernel::Property<&T_IniRead::GetValue, &T_IniRead::SetValue>("Value"),
    kernel::Property<&T_IniRead::GetDefaultValue, &T_IniRead::SetDefaultValue>("DefaultValue"),
};

constexpr kernel::PropInfo kZarvoProperties[] = {
    kernel::Property<&TZarvo_::GetFileName, &TZarvo_::SetFileName>("FileName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TScriptToolJobMessage, TMevraMessage);
QUORDA_DEFINE_ELEMENT_CLASS(TShowMessage, TTool, kShowMessageProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAskQuestion, TTool, kAskQuestionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(T_IniFile, TTool, kIniFileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(T_IniWrite, TTool, kIniWriteProperties);
QUORDA_DEFINE_ELEMENT_CLASS(T_IniRead, TResultTool, kIniReadProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFree_, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TZarvo_, TTool, kZarvoProperties);

// --- Message box ---

void TShowMessage::DoIt()
{
    TTool::DoIt();
    platform::Notify().ShowInformation(m_text);
}

std::string TShowMessage::NumberToPropertyName(int)
{
    return "Text";
}

void TAskQuestion::DoIt()
{
    TTool::DoIt();
    // Ne is offered: a question whose answer replaces or loses something is not answered Ano by Enter alone.
    m_answer = platform::Notify().AskYesNo(m_text, m_caption, platform::Answer::No) == platform::Answer::Yes;
}

// --- Ini file ---

void T_IniFile::Destroy()
{
    // With the file gone, a late read gives the default and a late write is dropped.
    m_file.reset();
    TTool::Destroy();
}

void T_IniFile::SetFileName(const std::string& name)
{
    m_fileName = kernel::GetAbsolutePath(name);
    // The old file object is destroyed before the new one is made, so two never stand open on the
    // same name. If making the new one throws, the tool is left with the new name and no file.
    m_file.reset();
    m_file = std::make_unique<platform::IniFile>(m_fileName);
}

std::string T_IniFile::GetValue() const
{
    if (!m_file)
        return m_defaultValue;
    return m_file->ReadString(m_section, m_ident, m_defaultValue);
}

void T_IniFile::SetValue(const std::string& text)
{
    if (m_file)
        m_file->WriteString(m_section, m_ident, text);
}

TStringListElement* T_IniFile::SectionList()
{
    // One child is reused by every call, so a list handed out earlier changes when the section is
    // read or set again.
    return static_cast<TStringListElement*>(FindOrCreateElementName(TStringListElement::StaticClass(), "SLE"));
}

TEntity* T_IniFile::GetSectionElement()
{
    TStringListElement* list = SectionList();
    // Emptied even when no file is open: the caller then gets an empty list, not the entries of an
    // earlier read.
    list->FreeAll();
    if (m_file)
    {
        for (const platform::IniEntry& entry : m_file->ReadSectionValues(m_section))
            list->AddNameString(entry.first, entry.second);
    }
    return list;
}

void T_IniFile::SetSectionElement(TEntity* entity)
{
    TStringListElement* list = SectionList();
    // Read what is given before emptying "SLE": the entity may be the list itself.
    std::vector<platform::IniEntry> entries;
    if (auto* strings = dynamic_cast<TStringListElement*>(entity))
    {
        for (int i = 0; i < strings->Count(); ++i)
            entries.emplace_back(strings->GetNameAtIndex(i), strings->GetString(i));
    }
    else if (entity)
    {
        // Any other entity gives only keys: children "A" and "B" become two entries with empty
        // values. A null entity gives no entries, which leaves the section empty.
        for (int i = 0; i < entity->ElementsCount(); ++i)
        {
            if (const TElement* child = entity->Get(i))
                entries.emplace_back(child->GetName(), std::string());
        }
    }
    list->FreeAll();
    if (!m_file)
    {
        for (const platform::IniEntry& entry : entries)
            list->AddNameString(entry.first, entry.second);
        // Without a file the entries live only in the list, and the next GetSectionElement empties
        // it.
        return;
    }
    for (const platform::IniEntry& entry : entries)
        list->AddNameString(entry.first, entry.second);
    // A section that cannot be replaced is no warning to go on from: the script that set it must stop, as it does
    // when one value cannot be written.
    try
    {
        // Erasing first removes keys missing from the new entries: a section with a=1 and b=2, set
        // from a=3, ends with a=3 alone. The list was refilled before this, so after a failure it
        // may differ from the file.
        m_file->EraseSection(m_section);
        for (const platform::IniEntry& entry : entries)
            m_file->WriteString(m_section, entry.first, entry.second);
    }
    catch (const platform::IniFileError& error)
    {
        throw platform::IniFileError("Sekci " + m_section + " nelze zapsat: " + kernel::SayError(error));
    }
}

void T_IniWrite::DoIt()
{
    TTool::DoIt();
    auto* ini = dynamic_cast<T_IniFile*>(GetInput());
    if (!ini)
        return;
    // Section and key must be set before the value, since SetValue writes at once under whatever
    // pair is current. The pair stays set on the shared T_IniFile afterwards.
    ini->SetSection(m_section);
    ini->SetIdent(m_ident);
    ini->SetValue(m_value);
}

std::string T_IniWrite::NumberToPropertyName(int number)
{
    // Arguments "View", "Zoom", "2" give section, key and value; any position past the second also
    // means Value.
    if (number == 0)
        return "Section";
    if (number == 1)
        return "Ident";
    return "Value";
}

void T_IniRead::DoIt()
{
    TTool::DoIt();
    auto* ini = dynamic_cast<T_IniFile*>(GetInput());
    if (!ini)
        return;
    ini->SetSection(m_section);
    ini->SetIdent(m_ident);
    // The default replaces the one held by the T_IniFile and stays there after the read.
    ini->SetDefaultValue(m_defaultValue);
    SetResult(ini->GetValue());
}

std::string T_IniRead::NumberToPropertyName(int number)
{
    if (number == 0)
        return "Section";
    if (number == 1)
        return "Ident";
    // Unlike in T_IniWrite, the third position is the fallback, because the value is what the tool
    // reads.
    return "DefaultValue";
}

// --- Background work ---

void TFree_::DoIt()
{
    TTool::DoIt();
    kernel::Ref<TElement> element(GetInput());
    // The job captures the handle and not the tool, so it does not depend on the tool still
    // existing. If the element is already gone nothing is freed, yet the thread end is still
    // reported.
    PostJobWithThreadEnd([element] {
        if (TElement* alive = element.Get())
            kernel::Free(alive);
    });
}

void TZarvo_::DoIt()
{
    TTool::DoIt();
    // The path is resolved now and copied into the job, so changing FileName after DoIt does not
    // affect the waiting run.
    const std::string fileName = kernel::GetAbsolutePath(m_fileName);
    PostJobWithThreadEnd([fileName] {
        auto commandLine = kernel::MakeElement<TCommandLine>();
        commandLine->SetFileName(fileName);
        commandLine->DoIt();
    });
}

std::string TZarvo_::NumberToPropertyName(int)
{
    return "FileName";
}

void RegisterSmallScriptTools()
{
    // The job message class is not registered here, as it is made only by PostJobWithThreadEnd.
    RegisterMevraClass(TShowMessage::StaticClass());
    RegisterMevraClass(TAskQuestion::StaticClass());
    RegisterMevraClass(T_IniFile::StaticClass());
    RegisterMevraClass(T_IniWrite::StaticClass());
    RegisterMevraClass(T_IniRead::StaticClass());
    RegisterMevraClass(TFree_::StaticClass());
    RegisterMevraClass(TZarvo_::StaticClass());
}
