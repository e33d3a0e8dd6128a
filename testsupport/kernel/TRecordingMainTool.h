#pragma once

#include "kernel/TTechnology.h"
#include "testsupport/ScopedQueue.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/**
 * A main tool that keeps every message it handles, so a test can check what a tool reported: protocol lines
 * (code 8), progress (10 start, 11 position, 12 maximum, 13 end, 14 text), the zero-activity notice (30) and
 * anything else posted without a receiver. It handles messages as any technology does first (so tools in its
 * list are freed on their end message). Senders are kept as addresses only: they may be gone when a test looks.
 */
class TRecordingMainTool : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingMainTool)

    struct Record
    {
        int code = 0;
        const TElement* sender = nullptr;
        const TElement* receiver = nullptr;
        std::string text;        ///< text messages (8, 14)
        std::string processName; ///< progress messages (10-12)
        std::int32_t minProgress = 0;
        std::int32_t maxProgress = 0;
        std::int32_t progress = 0;
    };

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    const std::vector<Record>& Records() const { return m_records; }
    /// The codes of every record, in arrival order.
    std::vector<int> Codes() const;
    /// The codes of the progress records (10-14) only.
    std::vector<int> ProgressCodes() const;
    /// The texts of the protocol lines (code 8).
    std::vector<std::string> Protocol() const;
    void Clear() { m_records.clear(); }

private:
    std::vector<Record> m_records;
};

namespace testsupport {

/**
 * For one scope: a fresh headless queue with the element dispatcher, and a TRecordingMainTool as the
 * dispatcher's main tool. At the end, messages still pending are dropped (and freed), the previous main tool is
 * put back and the recorder freed.
 */
class ScopedRecordingMainTool
{
public:
    ScopedRecordingMainTool();
    ~ScopedRecordingMainTool();
    ScopedRecordingMainTool(const ScopedRecordingMainTool&) = delete;
    ScopedRecordingMainTool& operator=(const ScopedRecordingMainTool&) = delete;

    TRecordingMainTool& operator*() { return *m_tool; }
    TRecordingMainTool* operator->() { return m_tool; }
    TRecordingMainTool* get() { return m_tool; }

    /// Delivers what is pending now; answers how many items were delivered.
    int Pump() { return m_queue->ProcessMessages(); }
    platform::HeadlessMessageQueue& Queue() { return *m_queue; }

private:
    ScopedQueue m_queue;
    TRecordingMainTool* m_tool;
    TElement* m_previousMainTool;
};

} // namespace testsupport
