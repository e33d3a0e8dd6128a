/*
 * Drives a serial line from a worker thread and hands the received bytes to the main thread in
 * clusters. Each pass of RunWorker polls the line state, carries on an unfinished send, reads,
 * delivers a cluster if one is due, reports the collected events and then waits. Handlers and the
 * cluster queue are reached from the worker through OnMainThread, the settings it needs are loaded
 * as atomics, and the rest of a send is guarded by m_sendMutex. ReopenPort does the opening and
 * closing, and the worker lives only between the two.
 */
#include "devices/tools/TSerialPort.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "kernel/UnsignedProperty.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/SynchronizedCall.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

// The Default values repeat what Create assigns, such as 3072 for ClusterSize, so the two places
// have to change together. CommPort, BaudRate, XONChar and XOFFChar are set in Create as well but
// carry no default here.
constexpr kernel::PropInfo kSerialPortProperties[] = {
    kernel::Property<&TSerialPort::GetCommPort, &TSerialPort::SetCommPort>("CommPort"),
    kernel::UnsignedProperty<&TSerialPort::GetBaudRate, &TSerialPort::SetBaudRate>("BaudRate"),
    kernel::UnsignedProperty<&TSerialPort::GetParityType, &TSerialPort::SetParityType>("ParityType"),
    kernel::Property<&TSerialPort::GetParityErrorChar, &TSerialPort::SetParityErrorChar>("ParityErrorChar"),
    kernel::Property<&TSerialPort::GetParityErrorReplacement, &TSerialPort::SetParityErrorReplacement>(
        "ParityErrorReplacement"),
    kernel::UnsignedProperty<&TSerialPort::GetStopBits, &TSerialPort::SetStopBits>("StopBits"),
    kernel::UnsignedProperty<&TSerialPort::GetDataBits, &TSerialPort::SetDataBits>("DataBits").Default(8),
    kernel::Property<&TSerialPort::GetXONChar, &TSerialPort::SetXONChar>("XONChar"),
    kernel::Property<&TSerialPort::GetXOFFChar, &TSerialPort::SetXOFFChar>("XOFFChar"),
    kernel::UnsignedProperty<&TSerialPort::GetXONLimDiv, &TSerialPort::SetXONLimDiv>("XONLimDiv").Default(33),
    kernel::UnsignedProperty<&TSerialPort::GetXOFFLimDiv, &TSerialPort::SetXOFFLimDiv>("XOFFLimDiv").Default(33),
    kernel::Property<&TSerialPort::GetFlowControl, &TSerialPort::SetFlowControl>("FlowControl"),
    kernel::Property<&TSerialPort::GetStripNullChars, &TSerialPort::SetStripNullChars>("StripNullChars"),
    kernel::Property<&TSerialPort::GetEventChar, &TSerialPort::SetEventChar>("EventChar"),
    kernel::UnsignedProperty<&TSerialPort::GetRTOCharDelayTime, &TSerialPort::SetRTOCharDelayTime>("RTOCharDelayTime")
        .Default(1100),
    kernel::UnsignedProperty<&TSerialPort::GetWTOCharDelayTime, &TSerialPort::SetWTOCharDelayTime>("WTOCharDelayTime")
        .Default(1100),
    kernel::UnsignedProperty<&TSerialPort::GetRTOExtraDelayTime, &TSerialPort::SetRTOExtraDelayTime>(
        "RTOExtraDelayTime")
        .Default(250),
    kernel::UnsignedProperty<&TSerialPort::GetWTOExtraDelayTime, &TSerialPort::SetWTOExtraDelayTime>(
        "WTOExtraDelayTime")
        .Default(250),
    kernel::Property<&TSerialPort::GetXTOAuto, &TSerialPort::SetXTOAuto>("XTOAuto").Default(1),
    kernel::UnsignedProperty<&TSerialPort::GetClusterSize, &TSerialPort::SetClusterSize>("ClusterSize").Default(3072),
    kernel::UnsignedProperty<&TSerialPort::GetRxQueueSize, &TSerialPort::SetRxQueueSize>("RxQueueSize").Default(4096),
    kernel::UnsignedProperty<&TSerialPort::GetTxQueueSize, &TSerialPort::SetTxQueueSize>("TxQueueSize").Default(4096),
    kernel::UnsignedProperty<&TSerialPort::GetErrorNoise, &TSerialPort::SetErrorNoise>("ErrorNoise").Default(255),
    kernel::Property<&TSerialPort::GetReadRequest, &TSerialPort::SetReadRequest>("ReadRequest").NotStored(),
    kernel::Property<&TSerialPort::GetRTSState, &TSerialPort::SetRTSState>("RTSState").Default(1),
    kernel::Property<&TSerialPort::GetDTRState, &TSerialPort::SetDTRState>("DTRState").Default(1),
    kernel::Property<&TSerialPort::GetBREAKState, &TSerialPort::SetBREAKState>("BREAKState"),
    kernel::Property<&TSerialPort::GetScanTime, &TSerialPort::SetScanTime>("ScanTime"),
    kernel::Property<&TSerialPort::GetActive, &TSerialPort::SetActive>("Active").NotStored(),
    kernel::ReadOnly<&TSerialPort::GetComHandle>("ComHandle"),
    kernel::ReadOnly<&TSerialPort::GetCTSState>("CTSState"),
    kernel::ReadOnly<&TSerialPort::GetDSRState>("DSRState"),
    kernel::ReadOnly<&TSerialPort::GetRLSDState>("RLSDState"),
    kernel::ReadOnly<&TSerialPort::GetRingState>("RingState"),
    kernel::ReadOnly<&TSerialPort::GetSendInProgress>("SendInProgress"),
    kernel::UnsignedReadOnly<&TSerialPort::GetCommError>("CommError"),
    kernel::ReadOnly<&TSerialPort::GetCommStateFlags>("CommStateFlags"),
    kernel::UnsignedReadOnly<&TSerialPort::GetCommStateInQueue>("CommStateInQueue"),
    kernel::UnsignedReadOnly<&TSerialPort::GetCommStateOutQueue>("CommStateOutQueue"),
    kernel::UnsignedReadOnly<&TSerialPort::GetModemState>("ModemState"),
    kernel::UnsignedReadOnly<&TSerialPort::GetCommEvent>("CommEvent"),
    kernel::UnsignedReadOnly<&TSerialPort::GetWrittenBytes>("WrittenBytes"),
};

/// The longest a worker waits before it looks at the line again.
constexpr int kLongestWaitMs = 75;
/// Bytes taken from the driver in one read.
constexpr std::size_t kReadChunk = 4096;
/// The line errors that make waiting bytes a cluster at once.
constexpr std::uint32_t kUrgentErrors = platform::kLineOverrun | platform::kLineRxOver | platform::kLineRxParity |
                                        platform::kLineFrame | platform::kLineBreak;

std::uint64_t Now()
{
    return platform::CurrentClock().TickCount();
}

// Keeps the low eight bits of the character: 0x0141 becomes 0x41.
char ByteOf(char32_t character)
{
    return static_cast<char>(static_cast<unsigned char>(character & 0xFF));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSerialPort, TOwnerEntity, kSerialPortProperties);

/** The worker thread of an open port and what only it touches. */
struct TSerialPort::Worker
{
    // Taken from a process-wide counter, so a worker started after a reopen never shares its
    // number with the one before. Calls queued for the old worker are recognised by it.
    std::uint64_t generation = 0;
    std::thread thread;
    platform::SynchronizedCaller caller;
    std::atomic<bool> stop{false};

    std::string received; ///< bytes taken from the line, not yet a cluster
    std::string markTail; ///< the start of an error mark cut off by the end of a read
    // Set when the first byte of a cluster arrives and not moved by the bytes after it. The time
    // limit grows with the number of waiting bytes instead.
    std::uint64_t quietStart = 0;
    std::uint32_t lineErrors = 0; ///< errors seen while the received bytes waited
    std::uint32_t events = 0;     ///< line events of this pass
    platform::LineCounters counters;
    // False when the port could not give its counters at opening. Breaks and line errors are then
    // not polled, and only the error marks in the data add to lineErrors.
    bool keepsCounters = false;
    std::uint32_t modem = 0;
    // This flag and the next two are set at the first failure and not cleared, so a driver that
    // keeps failing is reported once per worker and not on each pass.
    bool modemFailed = false;
    bool queueFailed = false;
    bool readFailed = false;
    // Set by FinishSend, so kTxEmpty is raised once after such a send, when the driver's queue and
    // the unsent rest are both empty.
    bool watchTxEmpty = false;
    // The three values last published, kept so that the statistics handler runs on a change and
    // not on each pass.
    std::uint32_t statErrors = 0;
    std::uint32_t statIn = 0;
    std::uint32_t statOut = 0;
};

namespace {
std::atomic<std::uint64_t> g_workerGenerations{0};
}

// --- Construction ---

TSerialPort::TSerialPort() = default;
TSerialPort::~TSerialPort() = default;

void TSerialPort::Create()
{
    TOwnerEntity::Create();
    m_commPort = "COM2";
    m_baudRate = 9600;
    m_dataBits = 8;
    m_xonChar = 17;
    m_xoffChar = 19;
    m_xonLimDiv = 33;
    m_xoffLimDiv = 33;
    m_rtoCharDelay = 1100;
    m_wtoCharDelay = 1100;
    m_rtoExtraDelay = 250;
    m_wtoExtraDelay = 250;
    m_xtoAuto = true;
    m_clusterSize = 3072;
    m_rxQueueSize = 4096;
    m_txQueueSize = 4096;
    m_errorNoise = 255;
    m_rtsState = true;
    m_dtrState = true;
}

void TSerialPort::Destroy()
{
    // Set first because it silences ProcessError and OnMainThread: the closing below then runs no
    // handlers of an element that is going away. ReopenPort(false) also ends the worker before
    // m_port is freed.
    m_destroying = true;
    ReopenPort(false);
    m_port.reset();
    m_clusters.clear();
    TOwnerEntity::Destroy();
}

// --- Opening and closing ---

void TSerialPort::SetActive(bool active)
{
    // Activation puts RxClusterReceived into the cluster slot in place of any handler set earlier,
    // so a different handler has to be set after this call. The slot is filled before the port
    // opens, so the first cluster already finds it.
    if (active)
        m_onRxCluster = [](TSerialPort* sender) { sender->RxClusterReceived(sender); };
    else
        m_onRxCluster = nullptr;
    ReopenPort(active);
}

std::string TSerialPort::DevicePath() const
{
    return platform::SerialDevicePath(m_commPort);
}

void TSerialPort::ReopenPort(bool open)
{
    // An open port is closed first even when open is true, which makes ReopenPort(true) a restart
    // with the current settings.
    if (m_port && m_port->IsOpen())
    {
        ProcessError(kDeactivating, 0, 2, "Msg start deactivating Port");
        m_active = false;
        // The worker reads, writes and waits on m_port, so it must have ended before the queues
        // are purged and the device closes.
        StopWorker();
        if (const int error = m_port->Purge())
            ProcessError(kClearingQueues, static_cast<std::uint32_t>(error), 0, "Error clearing Queues");
        m_port->SetDtr(false);
        m_port->SetRts(false);
        m_port->Close();
    }
    if (!open || m_destroying)
        return;
    ProcessError(kReactivating, 0, 2, "Msg start reactivating Port");
    if (!m_port)
        m_port = platform::NewSerialPort();
    const int error = m_port->Open(DevicePath());
    m_active = error == 0;
    if (!m_active)
    {
        ProcessError(kReopening, static_cast<std::uint32_t>(error), 0, "Error reopening Port");
        return;
    }
    // A failure here or in raising DTR and RTS is reported but does not undo the opening; the
    // worker still starts.
    ApplyLineSettings();
    if (const int dtr = m_port->SetDtr(true))
        ProcessError(kSettingDtr, static_cast<std::uint32_t>(dtr), 0, "Error setting DTR");
    if (const int rts = m_port->SetRts(true))
        ProcessError(kSettingRts, static_cast<std::uint32_t>(rts), 0, "Error setting RTS");
    StartWorker();
}

void TSerialPort::ApplyLineSettings()
{
    // With the port closed the new values simply stay in the members, and ReopenPort applies them
    // after the next opening. The setters can therefore call this at any time.
    if (!m_port || !m_port->IsOpen())
        return;
    platform::SerialSettings settings;
    settings.baudRate = m_baudRate;
    settings.parity = m_parityType;
    settings.dataBits = m_dataBits;
    settings.stopBits = m_stopBits;
    settings.flowControl = static_cast<std::uint32_t>(m_flowControl);
    settings.xonChar = m_xonChar;
    settings.xoffChar = m_xoffChar;
    // Asks for the error marks in the data stream that Receive decodes; both sides follow the same
    // flag.
    settings.markErrors = m_parityErrorReplacement.load();
    if (const int error = m_port->Apply(settings))
        ProcessError(kSettingState, static_cast<std::uint32_t>(error), 0,
                     "Error setting CommState, 87 indicate that Parms are incorrect");
}

void TSerialPort::StartWorker()
{
    m_worker = std::make_unique<Worker>();
    Worker& worker = *m_worker;
    worker.generation = ++g_workerGenerations;
    // The line as it is at opening: later changes are events.
    worker.quietStart = Now();
    worker.keepsCounters = m_port->ErrorCounters(worker.counters);
    m_port->ModemStatus(worker.modem);
    m_modemState = worker.modem;
    // The thread starts last, because the worker's fields are filled above without a lock.
    worker.thread = std::thread([this, &worker] { RunWorker(worker); });
}

void TSerialPort::StopWorker()
{
    if (!m_worker)
        return;
    // The worker may be inside a call to the main thread or in Wait at this moment. The flag, the
    // Cancel and the Wake all come before the join so that neither holds it up.
    m_worker->stop = true;
    m_worker->caller.Cancel();
    m_port->Wake();
    if (m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker.reset();
    // An unfinished send is dropped here, and no write-done handler is called for it.
    std::lock_guard lock(m_sendMutex);
    m_sendRest.clear();
    m_sendInProgress = false;
}

// --- Reporting ---

void TSerialPort::SetHandler(Event& slot, Event handler, std::uint32_t bit)
{
    slot = std::move(handler);
    // m_handlers mirrors which slots are filled, so the worker can see whether a call to the main
    // thread is worth making without touching the slots.
    if (slot)
        m_handlers |= bit;
    else
        m_handlers &= ~bit;
}

void TSerialPort::ProcessError(std::uint32_t place, std::uint32_t code, int level, const std::string& text)
{
    // A lower level is more serious: with m_errorNoise at 1, levels 0 and 1 are reported and the
    // level 2 messages about opening and closing are dropped.
    if (m_destroying || level > m_errorNoise || !m_onProcessError)
        return;
    // Called through a copy, because the handler may replace or clear the slot it was called from.
    // The other handlers are called the same way.
    ErrorEvent handler = m_onProcessError;
    handler(this, place, code, text);
}

bool TSerialPort::OnMainThread(Worker& worker, std::function<void()> function)
{
    if (worker.stop || m_destroying)
        return false;
    // Copied by value: when the call runs, this worker may already be gone, so the lambda looks at
    // m_worker and not at the reference.
    const std::uint64_t generation = worker.generation;
    return worker.caller.Call([this, generation, function = std::move(function)] {
        // The port may have been closed (and reopened) by a handler since the worker asked.
        if (!m_worker || m_worker->generation != generation || m_worker->stop || m_destroying)
            return;
        function();
    });
}

void TSerialPort::ReportFromWorker(Worker& worker, std::uint32_t place, std::uint32_t code, const std::string& text)
{
    OnMainThread(worker, [this, place, code, text] { ProcessError(place, code, 0, text); });
}

// --- The worker ---

void TSerialPort::RunWorker(Worker& worker)
{
    m_threadRunning = true;
    bool hungUp = false;
    while (!worker.stop)
    {
        worker.events = 0;
        PollLineStatus(worker);
        CheckWriteDone(worker);
        // Receive stands first on purpose. After a hang-up it still has to fetch the last bytes,
        // which the reversed order would skip.
        const bool lineUp = Receive(worker) && !hungUp;
        DeliverIfDue(worker);
        if (worker.events)
            DispatchCommEvents(worker, worker.events);
        if (worker.stop)
            break;
        if (!lineUp)
        {
            // The last bytes go out whatever their number or age, since no later pass will deliver
            // them.
            if (!worker.received.empty())
                DeliverCluster(worker);
            ReportFromWorker(worker, kLineGone, EIO, "Error calling WaitCommEvent");
            // Closing runs on the main thread, which then joins this worker, so all that is left
            // to do here is leave the loop.
            OnMainThread(worker, [this] { SetActive(false); });
            break;
        }

        int timeout = kLongestWaitMs;
        if (!worker.received.empty())
        {
            // Wake when the quiet time would make the waiting bytes a cluster.
            const std::uint64_t limit = worker.received.size() * m_rtoCharDelay.load() / 1000 + m_rtoExtraDelay.load();
            const std::uint64_t quiet = Now() - worker.quietStart;
            // 100 waiting bytes with delays of 1100 and 250 have a limit of 100 * 1100 / 1000 +
            // 250 = 360 ms. After 300 ms the wait is 61 ms; after 100 ms it would be 261 and is
            // cut to 75. The extra millisecond is there because ClusterIsDue wants the limit
            // exceeded, not just reached.
            timeout = quiet > limit ? 0 : static_cast<int>(std::min<std::uint64_t>(kLongestWaitMs, limit - quiet + 1));
        }
        platform::SerialPort::Events events;
        const bool writing = m_sendInProgress.load();
        if (const int error = m_port->Wait(true, writing, timeout, events))
        {
            ReportFromWorker(worker, kWaiting, static_cast<std::uint32_t>(error), "Error getting Overlappedresult");
            OnMainThread(worker, [this] { SetActive(false); });
            break;
        }
        // A hung-up line stays readable: what is left is read in the next pass, then the port closes.
        hungUp = events.hangUp;
    }
    m_threadRunning = false;
}

void TSerialPort::PollLineStatus(Worker& worker)
{
    std::uint32_t modem = 0;
    if (const int error = m_port->ModemStatus(modem))
    {
        if (!worker.modemFailed)
            ReportFromWorker(worker, kModemStatus, static_cast<std::uint32_t>(error), "Error getting ModemStatus");
        worker.modemFailed = true;
        // Falling back to the last known state makes the comparison below find no change, so a
        // failed query raises no events.
        modem = worker.modem;
    }
    const std::uint32_t changed = modem ^ worker.modem;
    // CTS, DSR and RLSD raise an event on either edge; the ring line further down does so only
    // when it comes on.
    if (changed & platform::kModemCts)
        worker.events |= kCts;
    if (changed & platform::kModemDsr)
        worker.events |= kDsr;
    if (changed & platform::kModemRlsd)
        worker.events |= kRlsd;
    if (changed & modem & platform::kModemRing)
        worker.events |= kRing;
    worker.modem = modem;
    m_modemState = modem;

    // Errors count only while bytes wait for them; a pass that finds none starts afresh.
    std::uint32_t errors = worker.received.empty() ? 0 : worker.lineErrors;
    platform::LineCounters counters;
    if (worker.keepsCounters && m_port->ErrorCounters(counters))
    {
        const std::uint32_t fresh = platform::LineErrorsBetween(worker.counters, counters);
        worker.counters = counters;
        // A break has an event of its own and other errors share kErr, but both stay in the error
        // mask that goes out with the cluster.
        if (fresh & platform::kLineBreak)
            worker.events |= kBreak;
        if (fresh & ~static_cast<std::uint32_t>(platform::kLineBreak))
            worker.events |= kErr;
        errors |= fresh;
    }
    worker.lineErrors = errors;

    std::size_t out = 0;
    if (const int error = m_port->OutQueue(out))
    {
        if (!worker.queueFailed)
            ReportFromWorker(worker, kLineStatus, static_cast<std::uint32_t>(error), "Error ClearCommError");
        worker.queueFailed = true;
    }
    {
        std::lock_guard lock(m_sendMutex);
        // Bytes the driver has not accepted yet count as queued too. Without them kTxEmpty could
        // fire while a following send still has a rest.
        out += m_sendRest.size();
    }
    if (worker.watchTxEmpty && out == 0)
    {
        worker.watchTxEmpty = false;
        worker.events |= kTxEmpty;
    }
    const auto in = static_cast<std::uint32_t>(worker.received.size());
    const auto outBytes = static_cast<std::uint32_t>(out);
    if (errors == worker.statErrors && in == worker.statIn && outBytes == worker.statOut)
        return;
    worker.statErrors = errors;
    worker.statIn = in;
    worker.statOut = outBytes;
    m_commError = errors;
    m_inQueue = in;
    m_outQueue = outBytes;
    if (!(m_handlers.load() & kStatHandler))
        return;
    OnMainThread(worker, [this] {
        // Looked at again on the main thread, as the slot may have been cleared since the worker
        // read m_handlers.
        if (m_onCommStat)
        {
            Event handler = m_onCommStat;
            handler(this);
        }
    });
}

void TSerialPort::CheckWriteDone(Worker& worker)
{
    if (!m_sendInProgress)
        return;
    std::unique_lock lock(m_sendMutex);
    // The driver may take only a part; what it took is cut off the front and the rest waits for
    // the next pass.
    if (!m_sendRest.empty())
    {
        std::size_t written = 0;
        if (const int error = m_port->Write(m_sendRest.data(), m_sendRest.size(), written))
        {
            // FinishSend locks the same mutex and then calls the main thread, so the lock must be
            // released before it.
            lock.unlock();
            FinishSend(worker, kWriteResult, static_cast<std::uint32_t>(error), "Error getting Overlapped Result");
            return;
        }
        m_sendRest.erase(0, written);
    }
    const bool done = m_sendRest.empty();
    // The limit covers the whole send, counted from SendData: 1000 bytes with delays of 1100 and
    // 250 get 1000 * 1100 / 1000 + 250 = 1350 ms. A send that completes in the very pass that
    // exceeds it still counts as done.
    const std::uint64_t limit = m_sendTotal * m_wtoCharDelay.load() / 1000 + m_wtoExtraDelay.load();
    const bool late = Now() - m_sendStart > limit;
    lock.unlock();
    if (done)
        FinishSend(worker, 0, 0, {});
    else if (late)
        FinishSend(worker, kWriteTimeOut, 0, "Error write TimeOut");
}

void TSerialPort::FinishSend(Worker& worker, std::uint32_t place, std::uint32_t code, const std::string& text)
{
    {
        std::lock_guard lock(m_sendMutex);
        // A total of 1000 with 200 left gives 800 written. The min keeps the unsigned subtraction
        // from wrapping.
        m_writtenBytes = static_cast<std::uint32_t>(m_sendTotal - std::min(m_sendTotal, m_sendRest.size()));
        m_sendRest.clear();
        // Cleared before the handler runs, so a write-done handler can start the next send right
        // away.
        m_sendInProgress = false;
    }
    worker.watchTxEmpty = true;
    OnMainThread(worker, [this, place, code, text] {
        // The error handler may free the port, so self is tested before m_onWriteDone is read.
        // Write-done follows an error or a time-out as well as a success; WrittenBytes tells how
        // much went out.
        kernel::Alive self(this);
        if (place)
            ProcessError(place, code, 0, text);
        if (!self || !m_onWriteDone)
            return;
        Event handler = m_onWriteDone;
        handler(this);
    });
}

// Reads until the driver has nothing more and decodes the bytes into worker.received. False means
// only that the line is gone; another read error is reported once and tried again on the next
// pass.
bool TSerialPort::Receive(Worker& worker)
{
    if (worker.received.empty())
        worker.quietStart = Now();
    char chunk[kReadChunk];
    for (;;)
    {
        std::size_t got = 0;
        if (const int error = m_port->Read(chunk, sizeof chunk, got))
        {
            if (error == EIO)
                return false; // the other end hung up
            if (!worker.readFailed)
                ReportFromWorker(worker, kReading, static_cast<std::uint32_t>(error), "Error reading Data");
            worker.readFailed = true;
            return true;
        }
        if (got == 0)
            return true;
        if (worker.received.empty())
            worker.quietStart = Now();
        worker.events |= kRxChar;

        // Marked errors: 0xFF 0x00 x is a byte received with an error, 0xFF 0xFF a real 0xFF.
        std::string bytes = std::move(worker.markTail);
        // A moved-from string has no guaranteed content, so it is emptied explicitly before a new
        // tail may be stored.
        worker.markTail.clear();
        bytes.append(chunk, got);
        const bool marked = m_parityErrorReplacement.load();
        const bool strip = m_stripNullChars.load();
        const char eventChar = m_eventChar.load();
        const char replacement = m_parityErrorChar.load();
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            char byte = bytes[i];
            if (marked && byte == '\xFF')
            {
                // A mark split between two reads is kept and put in front of the next chunk. If
                // one read ends in FF 00 and the next begins with 41, the decoder sees FF 00 41
                // and not two unrelated pieces.
                if (i + 1 >= bytes.size() || (bytes[i + 1] == '\0' && i + 2 >= bytes.size()))
                {
                    worker.markTail = bytes.substr(i);
                    break;
                }
                if (bytes[i + 1] == '\0')
                {
                    // The byte that arrived with the error is replaced by the configured
                    // character. Skipping two here plus the loop's own step passes all three bytes
                    // of the mark, and the parity bit makes the cluster due at once.
                    byte = replacement;
                    worker.lineErrors |= platform::kLineRxParity;
                    i += 2;
                }
                else if (bytes[i + 1] == '\xFF')
                {
                    ++i;
                }
            }
            // Tested after decoding and before stripping: a replacement byte can match, and a zero
            // event character still raises its event when the zero itself is dropped.
            if (byte == eventChar)
                worker.events |= kRxFlag;
            if (strip && byte == '\0')
                continue;
            worker.received.push_back(byte);
        }
        // Checked inside the loop so that a steady stream cannot pile up bytes without end. The
        // size is a threshold, not a maximum: 3000 waiting bytes plus a read of 4096 go out as one
        // cluster of 7096 if nothing is stripped or decoded.
        if (worker.received.size() >= m_clusterSize.load())
            DeliverCluster(worker);
        // A handler run by the delivery may have closed the port, and the loop must not go on
        // reading then.
        if (worker.stop)
            return true;
    }
}

// Decides on its arguments alone. A cluster is due on request, by size, by age or after an urgent
// line error. Ten bytes with delays of 1100 and 250 have a limit of 10 * 1100 / 1000 + 250 = 261
// ms and are due from 262 ms.
bool TSerialPort::ClusterIsDue(std::size_t waiting, std::uint64_t quietMilliseconds, bool readRequest,
                               std::uint32_t lineErrors, std::uint16_t clusterSize, std::uint32_t charDelay,
                               std::uint16_t extraDelay)
{
    // With nothing waiting no reason counts, so a read request stays set until there are bytes to
    // answer it with.
    if (waiting == 0)
        return false;
    return readRequest || waiting >= clusterSize ||
           quietMilliseconds > waiting * static_cast<std::uint64_t>(charDelay) / 1000 + extraDelay ||
           (lineErrors & kUrgentErrors) != 0;
}

void TSerialPort::DeliverIfDue(Worker& worker)
{
    if (ClusterIsDue(worker.received.size(), Now() - worker.quietStart, m_readRequest.load(), worker.lineErrors,
                     m_clusterSize.load(), m_rtoCharDelay.load(), m_rtoExtraDelay.load()))
        DeliverCluster(worker);
}

void TSerialPort::DeliverCluster(Worker& worker)
{
    if (m_destroying)
        return;
    TSerialCluster cluster{std::move(worker.received), worker.lineErrors};
    // The buffer, the errors and the read request are reset before the main thread is called.
    // Reset afterwards, a request made by the cluster handler would be lost.
    worker.received.clear();
    worker.lineErrors = 0;
    worker.quietStart = Now();
    m_readRequest = false;
    OnMainThread(worker, [this, cluster = std::move(cluster)]() mutable {
        // The queue is filled on the main thread, where the handlers take from it. If the worker
        // is already stopping, the call is not made and the cluster is dropped.
        m_clusters.push_back(std::move(cluster));
        if (m_onRxCluster)
        {
            Event handler = m_onRxCluster;
            handler(this);
        }
    });
}

void TSerialPort::DispatchCommEvents(Worker& worker, std::uint32_t mask)
{
    const std::uint32_t modem = worker.modem;
    m_commEvent = mask;
    // The line states are stored before any handler is called, so a handler that reads CTSState
    // sees the new level. A state is refreshed only when its own event is in the mask.
    if (mask & kCts)
        m_ctsState = (modem & platform::kModemCts) != 0;
    if (mask & kDsr)
        m_dsrState = (modem & platform::kModemDsr) != 0;
    if (mask & kRing)
        m_ringState = (modem & platform::kModemRing) != 0;
    if (mask & kRlsd)
        m_rlsdState = (modem & platform::kModemRlsd) != 0;
    const std::uint32_t handlers = m_handlers.load();
    // Saves the call to the main thread when neither one of these events nor the general event has
    // a handler.
    if (!(handlers & (mask | kAnyEventHandler)))
        return;
    OnMainThread(worker, [this, mask] {
        const std::uint64_t generation = m_worker->generation;
        kernel::Alive self(this);
        // Each handler may close or free the port: the rest goes only while the same worker still serves it.
        auto fire = [&](std::uint32_t bit, const Event& slot) {
            // self is tested before m_worker, because m_worker is a member of a port that the
            // previous handler may have freed.
            if (!(mask & bit) || !self || !m_worker || m_worker->generation != generation || m_worker->stop)
                return;
            if (slot)
            {
                Event handler = slot;
                handler(this);
            }
        };
        fire(kBreak, m_onBreak);
        fire(kCts, m_onCts);
        fire(kDsr, m_onDsr);
        fire(kErr, m_onLineError);
        fire(kRing, m_onRing);
        fire(kRlsd, m_onRlsd);
        fire(kRxChar, m_onRxChar);
        fire(kRxFlag, m_onRxEventChar);
        fire(kTxEmpty, m_onTxQueueEmpty);
        // The general handler comes last, after those for single events. Passing the mask as its
        // own bit always matches, since the worker calls this only with a non-zero mask.
        fire(mask, m_onCommEvent);
    });
}

// --- Sending ---

void TSerialPort::SendData(const char* buffer, std::size_t count)
{
    // A second send is refused with a message and not queued; the caller has to wait for
    // write-done.
    if (m_sendInProgress)
    {
        ProcessError(kSendInProgress, 0, 2, "Msg, dont enter SendData while SendInProgress is set");
        return;
    }
    if (!m_port || !m_port->IsOpen() || !m_worker)
    {
        ProcessError(kWriting, EBADF, 0, "Error writing Data");
        return;
    }
    std::size_t written = 0;
    if (const int error = m_port->Write(buffer, count, written))
    {
        ProcessError(kWriting, static_cast<std::uint32_t>(error), 0, "Error writing Data");
        return;
    }
    // When the driver takes everything at once, the write-done handler runs inside this call,
    // before SendData returns, and the worker is not involved.
    if (written == count)
    {
        m_writtenBytes = static_cast<std::uint32_t>(count);
        if (m_onWriteDone)
        {
            Event handler = m_onWriteDone;
            handler(this);
        }
        return;
    }
    {
        std::lock_guard lock(m_sendMutex);
        // Of 1000 bytes with 600 written, the last 400 are copied, so the caller's buffer is free
        // after the return. m_sendTotal stays 1000, as the time limit and WrittenBytes are
        // reckoned from the whole send.
        m_sendRest.assign(buffer + written, count - written);
        m_sendTotal = count;
        m_sendStart = Now();
        // Set under the lock and after the rest is filled. A worker that saw the flag with the
        // rest still empty would report the send as done.
        m_sendInProgress = true;
    }
    // The worker may be in a wait that began before there was anything to write; a new pass makes
    // it watch for room.
    m_port->Wake();
}

// --- Clusters ---

std::int32_t TSerialPort::NextClusterSize() const
{
    // -1 stands for an empty queue and so differs from any real size.
    return m_clusters.empty() ? -1 : static_cast<std::int32_t>(m_clusters.front().bytes.size());
}

std::int64_t TSerialPort::NextClusterCCError() const
{
    // The wider type keeps -1 apart from all 32-bit error masks: 0xFFFFFFFF comes back as
    // 4294967295.
    return m_clusters.empty() ? -1 : static_cast<std::int64_t>(m_clusters.front().errors);
}

std::string TSerialPort::ReadNextClusterAsString()
{
    TSerialCluster cluster;
    // An empty queue gives an empty string; NextClusterSize tells beforehand whether a cluster is
    // waiting.
    return TakeNextCluster(cluster) ? std::move(cluster.bytes) : std::string();
}

bool TSerialPort::TakeNextCluster(TSerialCluster& cluster)
{
    if (m_clusters.empty())
        return false;
    cluster = std::move(m_clusters.front());
    m_clusters.pop_front();
    return true;
}

void TSerialPort::RxClusterReceived(TSerialPort*)
{
    TSerialCluster cluster;
    if (!TakeNextCluster(cluster))
        return;
    PostTextMsg(tm_Protocol, cluster.errors ? m_commPort + ": Error" + cluster.bytes : "Rec:" + cluster.bytes);
    // Pumping may run other code that closes or frees this port, so it stays last and no member is
    // used after it.
    kernel::PumpMessages();
}

// --- Settings ---

void TSerialPort::SetCommPort(const std::string& name)
{
    m_commPort = name;
    // An open port is closed and opened again under the new name; otherwise the name waits for the
    // next opening.
    if (m_active)
        ReopenPort(true);
}

std::uint32_t TSerialPort::CharacterTime(std::uint32_t baudRate)
{
    struct Pair
    {
        std::uint32_t rate;
        std::uint32_t microseconds;
    };
    static constexpr Pair kTimes[] = {
        {110, 100000}, {300, 37000}, {600, 18000}, {1200, 9000}, {2400, 4500}, {4800, 2300}, {9600, 1100}, {14400, 760},
        {19200, 570},  {38400, 290}, {56000, 200}, {57600, 190}, {115200, 95}, {128000, 85}, {256000, 43},
    };
    // Rates above the table get the same value as 9600.
    if (baudRate > 256000)
        return 1100;
    std::uint32_t time = 100000;
    // The table must stay in rising order, because the last entry not above the rate wins: 31250
    // takes the 570 of 19200. A rate between two entries thus gets the longer time of the slower
    // one, and a rate below 110 keeps the starting 100000.
    for (const Pair& pair : kTimes)
        if (pair.rate <= baudRate)
            time = pair.microseconds;
    return time;
}

void TSerialPort::SetBaudRate(std::uint32_t rate)
{
    m_baudRate = rate;
    // In automatic mode a new rate overwrites both character delays, 115200 giving 95
    // microseconds. Otherwise delays set by hand stay.
    if (m_xtoAuto)
    {
        m_rtoCharDelay = CharacterTime(rate);
        m_wtoCharDelay = CharacterTime(rate);
    }
    ApplyLineSettings();
}

void TSerialPort::SetXTOAuto(bool automatic)
{
    m_xtoAuto = automatic;
    // Switching the mode off keeps the delays last calculated.
    if (automatic)
    {
        m_rtoCharDelay = CharacterTime(m_baudRate);
        m_wtoCharDelay = CharacterTime(m_baudRate);
    }
}

void TSerialPort::SetParityType(std::uint8_t parity)
{
    m_parityType = parity;
    ApplyLineSettings();
}

void TSerialPort::SetParityErrorChar(char32_t character)
{
    m_parityErrorChar = ByteOf(character);
}

void TSerialPort::SetParityErrorReplacement(bool replace)
{
    m_parityErrorReplacement = replace;
    ApplyLineSettings();
}

void TSerialPort::SetStopBits(std::uint8_t stopBits)
{
    m_stopBits = stopBits;
    ApplyLineSettings();
}

void TSerialPort::SetDataBits(std::uint8_t dataBits)
{
    m_dataBits = dataBits;
    ApplyLineSettings();
}

void TSerialPort::SetXONChar(char32_t character)
{
    m_xonChar = ByteOf(character);
    ApplyLineSettings();
}

void TSerialPort::SetXOFFChar(char32_t character)
{
    m_xoffChar = ByteOf(character);
    ApplyLineSettings();
}

void TSerialPort::SetXONLimDiv(std::uint8_t percent)
{
    // A percentage of 150 is reported with code 150 at level 1 and stored as 100.
    if (percent > 100)
    {
        ProcessError(kDeactivating, percent, 1, "Warning XOnLimDef set to 100");
        percent = 100;
    }
    m_xonLimDiv = percent;
}

void TSerialPort::SetXOFFLimDiv(std::uint8_t percent)
{
    if (percent > 100)
    {
        ProcessError(kDeactivating, percent, 1, "Warning XOffLimDef set to 100");
        percent = 100;
    }
    m_xoffLimDiv = percent;
}

void TSerialPort::SetFlowControl(std::int32_t bits)
{
    m_flowControl = bits;
    ApplyLineSettings();
}

void TSerialPort::SetStripNullChars(bool strip)
{
    // Receive does the stripping itself, so the line settings need not be applied again; the next
    // read picks the flag up. The event character and the parity replacement character work the
    // same way.
    m_stripNullChars = strip;
}

void TSerialPort::SetEventChar(char32_t character)
{
    m_eventChar = ByteOf(character);
}

void TSerialPort::SetReadRequest(bool request)
{
    m_readRequest = request;
    // Without the wake the request could wait as long as kLongestWaitMs. It stays set until
    // DeliverCluster clears it.
    if (request && m_port && m_worker)
        m_port->Wake();
}

// --- Modem lines ---

void TSerialPort::SetRTSState(bool on)
{
    // With the port closed the call has no effect and the value is not kept for later; ReopenPort
    // raises RTS itself. SetDTRState behaves alike.
    if (!m_port || !m_port->IsOpen())
        return;
    if (const int error = m_port->SetRts(on))
        ProcessError(on ? kSettingRts : kClearingRts, static_cast<std::uint32_t>(error), 0,
                     on ? "Error setting RTS" : "Error clearing RTS");
    m_rtsState = on;
}

void TSerialPort::SetDTRState(bool on)
{
    if (!m_port || !m_port->IsOpen())
        return;
    if (const int error = m_port->SetDtr(on))
        ProcessError(on ? kSettingDtr : kClearingDtr, static_cast<std::uint32_t>(error), 0,
                     on ? "Error setting DTR" : "Error clearing DTR");
    m_dtrState = on;
}

void TSerialPort::SetBREAKState(bool on)
{
    // A break can be switched only on an open port, and a call before that leaves m_breakState as
    // it was.
    if (!m_port || !m_port->IsOpen())
        return;
    if (const int error = m_port->SetBreak(on))
        ProcessError(on ? kSettingBreak : kClearingBreak, static_cast<std::uint32_t>(error), 0,
                     on ? "Error setting BREAK State" : "Error clearing BREAK State");
    m_breakState = on;
}

std::int32_t TSerialPort::GetComHandle() const
{
    // -1 means that no port object exists yet. Closing keeps the object, so the answer then comes
    // from its Descriptor().
    return m_port ? m_port->Descriptor() : -1;
}
