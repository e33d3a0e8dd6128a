/*
 * Copies what each message says into a record at the moment it is handled, so tests can read it
 * after the message is gone. The scope class makes the recorder the main tool on a queue of its
 * own, and the query methods filter the records in arrival order.
 */
#include "testsupport/kernel/TRecordingMainTool.h"

#include "kernel/MessageDispatch.h"

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingMainTool, TTechnology);

void TRecordingMainTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The base class may clear `msg` through the reference; such a message leaves no record.
    TTechnology::HandleMessage(msg, handled);
    if (!msg)
        return;
    Record record;
    record.code = msg->GetMessage();
    record.sender = msg->GetSender();
    record.receiver = msg->GetReceiver();
    // The fields are chosen by the message's type, not its code; a message of another type keeps
    // the empty defaults.
    if (const auto* text = dynamic_cast<const TMevraTextMessage*>(msg))
        record.text = text->GetMessageText();
    if (const auto* progress = dynamic_cast<const TProgressMessage*>(msg))
    {
        record.processName = progress->GetProcessName();
        record.minProgress = progress->GetMinProgress();
        record.maxProgress = progress->GetMaxProgress();
        record.progress = progress->GetProgress();
    }
    m_records.push_back(std::move(record));
}

std::vector<int> TRecordingMainTool::Codes() const
{
    std::vector<int> codes;
    for (const Record& record : m_records)
        codes.push_back(record.code);
    return codes;
}

std::vector<int> TRecordingMainTool::ProgressCodes() const
{
    std::vector<int> codes;
    // Relies on the progress codes being consecutive, from 10 for the start to 14 for the text.
    for (const Record& record : m_records)
        if (record.code >= tm_ProgressStart && record.code <= tm_ProgressText)
            codes.push_back(record.code);
    return codes;
}

std::vector<std::string> TRecordingMainTool::Protocol() const
{
    std::vector<std::string> lines;
    for (const Record& record : m_records)
        if (record.code == tm_Protocol)
            lines.push_back(record.text);
    return lines;
}

namespace testsupport {

// The previous main tool is read here, before the body replaces it.
ScopedRecordingMainTool::ScopedRecordingMainTool()
    : m_tool(kernel::NewElement<TRecordingMainTool>()), m_previousMainTool(kernel::GetMainTool())
{
    kernel::InstallElementDispatcher(*m_queue);
    kernel::SetMainTool(m_tool);
}

ScopedRecordingMainTool::~ScopedRecordingMainTool()
{
    // Pending messages are discarded while the recorder they may refer to still exists.
    for (const platform::PostedMessage& posted : m_queue->TakePending())
        kernel::DiscardElementMessage(posted);
    // Put back before the recorder is freed, so the main tool never points at a freed object.
    kernel::SetMainTool(m_previousMainTool);
    kernel::Free(m_tool);
}

} // namespace testsupport
