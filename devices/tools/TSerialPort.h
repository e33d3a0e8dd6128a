#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class SerialPort;
}

/** Received bytes that arrived together, with the line-error bits (platform::LineErrorBits) seen when they came. */
struct TSerialCluster
{
    std::string bytes;
    std::uint32_t errors = 0;
};

/** The hold flags of a port's state (none of them is known on this platform; the set stays empty). */
enum TComStateFlag : std::uint8_t
{
    fCtlHold,
    fDsrHold,
    fRlsHold,
    fXoffHold,
    fXOffSent,
    fEof,
    fTxim,
};

inline constexpr const char* kComStateFlagIds[] = {"fCtlHold",  "fDsrHold", "fRlsHold", "fXoffHold",
                                                   "fXOffSent", "fEof",     "fTxim"};

constexpr kernel::EnumInfo EnumInfoOf(TComStateFlag)
{
    return kernel::EnumTable<fTxim>("TComStateFlag", kComStateFlagIds);
}

/**
 * The system's serial line: an element that opens a port (platform::SerialPort), applies the line settings, sends
 * data, and collects received bytes into clusters, blocks of bytes that arrived together. A worker thread of its
 * own reads and watches the line while the port is open and hands every cluster, line event and error to the main
 * thread through the platform's synchronised call (platform/SynchronizedCall.h), so that every handler runs on the
 * main thread. The digitizer tablet is a subclass.
 *
 * Clusters: the worker takes received bytes as they come. They become one cluster when `ClusterSize` bytes wait,
 * when the line was quiet for longer than (bytes waiting) × `RTOCharDelayTime` / 1000 + `RTOExtraDelayTime` ms
 * since it was last seen empty, when `ReadRequest` is set, or at once when a line error (overrun, buffer overflow,
 * parity, framing, break) came with them. Time is the platform clock's (`platform::CurrentClock()`).
 *
 * What the terminal driver lacks is done in software on the received bytes: the event character raises the
 * receive-flag event, null bytes are dropped with `StripNullChars`, and bytes with a parity or framing error are
 * replaced by `ParityErrorChar` with `ParityErrorReplacement`. Queue sizes and XON/XOFF limits are stored only.
 *
 * Stopping is safe: closing the port or freeing the element tells the worker to stop, cancels any synchronised call
 * it waits in, and joins it before the device is closed; a handler may close or free the port from inside one of
 * its own events. Values the worker reads are atomics.
 *
 * Failures go to `OnProcessError` (Sender, Place, Code, Msg: the place of the list below, the platform error
 * number, the text) when their level (0 error, 1 warning, 2 message) is at most `ErrorNoise`; nothing raises.
 */
class TSerialPort : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSerialPort)

    using Event = std::function<void(TSerialPort* sender)>;
    using ErrorEvent =
        std::function<void(TSerialPort* sender, std::uint32_t place, std::uint32_t code, const std::string& msg)>;

    /// The places of reported failures and messages.
    enum Place : std::uint32_t
    {
        kDeactivating = 100, ///< "Msg start deactivating Port"; also the XON/XOFF limit warnings
        kClearingQueues = 102,
        kReactivating = 110,
        kReopening = 112, ///< the device could not be opened
        kSettingRts = 501,
        kClearingRts = 502,
        kSettingDtr = 601,
        kClearingDtr = 602,
        kSettingBreak = 701,
        kClearingBreak = 702,
        kSettingState = 802,
        kSendInProgress = 901,
        kWriting = 903,
        kWriteTimeOut = 9701,
        kWriteResult = 9702,
        kLineStatus = 9803,
        kReading = 9804,
        kModemStatus = 9905,
        kLineGone = 9907, ///< the device hung up; the port closes
        kWaiting = 9911,
    };

    /// The line-event bits of `CommEvent`, as the platform's event mask holds them.
    enum EventBits : std::uint32_t
    {
        kRxChar = 0x0001,
        kRxFlag = 0x0002,
        kTxEmpty = 0x0004,
        kCts = 0x0008,
        kDsr = 0x0010,
        kRlsd = 0x0020,
        kBreak = 0x0040,
        kErr = 0x0080,
        kRing = 0x0100,
    };
    /// Marks of `m_handlers` beside the event bits: OnCommEvent and OnCommStat are set.
    static constexpr std::uint32_t kAnyEventHandler = 0x40000000;
    static constexpr std::uint32_t kStatHandler = 0x80000000;

    TSerialPort();

    /// The defaults of every property.
    void Create() override;
    /// No more reports or events, the port closed (the worker stopped first), the clusters freed.
    void Destroy() override;

    // --- Virtual slots added by the port, in slot order ---
    /// True installs RxClusterReceived as the cluster handler and opens the port; false removes it and closes.
    virtual void SetActive(bool active);
    /// The receiver of new clusters: posts "Rec:" and the bytes (or the port name, ": Error" and the bytes) as a
    /// protocol line, then lets the application process its messages.
    virtual void RxClusterReceived(TSerialPort* sender);

    // --- Operations ---
    /// Starts one send; the count's bytes go out as the line takes them. A send while one is in progress is
    /// refused (place 901). A send that goes out at once fires OnWriteDone here; else the worker fires it.
    void SendData(const char* buffer, std::size_t count);
    void SendData(const std::string& bytes) { SendData(bytes.data(), bytes.size()); }
    /// The oldest cluster's byte count; −1 when none.
    std::int32_t NextClusterSize() const;
    /// The oldest cluster's line-error bits; −1 when none.
    std::int64_t NextClusterCCError() const;
    /// The oldest cluster's bytes (empty when none); the cluster is removed.
    std::string ReadNextClusterAsString();
    /// The oldest cluster whole, removed from the list; false when none.
    bool TakeNextCluster(TSerialCluster& cluster);
    /// The device path the port opens for `CommPort` (platform::SerialDevicePath).
    std::string DevicePath() const;
    /// True while the worker thread runs (the port is open).
    bool GetThreadRunning() const { return m_threadRunning.load(); }

    // --- Events (set from code, never from text) ---
    void SetOnCommEvent(Event handler) { SetHandler(m_onCommEvent, std::move(handler), kAnyEventHandler); }
    void SetOnCommStat(Event handler) { SetHandler(m_onCommStat, std::move(handler), kStatHandler); }
    void SetOnTxQueueEmptyEvent(Event handler) { SetHandler(m_onTxQueueEmpty, std::move(handler), kTxEmpty); }
    void SetOnWriteDone(Event handler) { m_onWriteDone = std::move(handler); }
    void SetOnBreakEvent(Event handler) { SetHandler(m_onBreak, std::move(handler), kBreak); }
    void SetOnCTSEvent(Event handler) { SetHandler(m_onCts, std::move(handler), kCts); }
    void SetOnDSREvent(Event handler) { SetHandler(m_onDsr, std::move(handler), kDsr); }
    void SetOnLineErrorEvent(Event handler) { SetHandler(m_onLineError, std::move(handler), kErr); }
    void SetOnRingEvent(Event handler) { SetHandler(m_onRing, std::move(handler), kRing); }
    void SetOnRLSDEvent(Event handler) { SetHandler(m_onRlsd, std::move(handler), kRlsd); }
    void SetOnRxClusterEvent(Event handler) { m_onRxCluster = std::move(handler); }
    void SetOnRxCharEvent(Event handler) { SetHandler(m_onRxChar, std::move(handler), kRxChar); }
    void SetOnRxEventCharEvent(Event handler) { SetHandler(m_onRxEventChar, std::move(handler), kRxFlag); }
    void SetOnProcessError(ErrorEvent handler) { m_onProcessError = std::move(handler); }

    // --- Published accessors ---
    const std::string& GetCommPort() const { return m_commPort; }
    /// Reopens an open port on the new name.
    void SetCommPort(const std::string& name);
    std::uint32_t GetBaudRate() const { return m_baudRate; }
    void SetBaudRate(std::uint32_t rate);
    std::uint8_t GetParityType() const { return m_parityType; }
    void SetParityType(std::uint8_t parity);
    char32_t GetParityErrorChar() const { return static_cast<unsigned char>(m_parityErrorChar.load()); }
    void SetParityErrorChar(char32_t character);
    bool GetParityErrorReplacement() const { return m_parityErrorReplacement.load(); }
    void SetParityErrorReplacement(bool replace);
    std::uint8_t GetStopBits() const { return m_stopBits; }
    void SetStopBits(std::uint8_t stopBits);
    std::uint8_t GetDataBits() const { return m_dataBits; }
    void SetDataBits(std::uint8_t dataBits);
    char32_t GetXONChar() const { return static_cast<unsigned char>(m_xonChar); }
    void SetXONChar(char32_t character);
    char32_t GetXOFFChar() const { return static_cast<unsigned char>(m_xoffChar); }
    void SetXOFFChar(char32_t character);
    std::uint8_t GetXONLimDiv() const { return m_xonLimDiv; }
    /// Above 100 becomes 100, with a warning (place 100, the value given as code).
    void SetXONLimDiv(std::uint8_t percent);
    std::uint8_t GetXOFFLimDiv() const { return m_xoffLimDiv; }
    void SetXOFFLimDiv(std::uint8_t percent);
    std::int32_t GetFlowControl() const { return m_flowControl; }
    void SetFlowControl(std::int32_t bits);
    bool GetStripNullChars() const { return m_stripNullChars.load(); }
    void SetStripNullChars(bool strip);
    char32_t GetEventChar() const { return static_cast<unsigned char>(m_eventChar.load()); }
    void SetEventChar(char32_t character);
    std::uint32_t GetRTOCharDelayTime() const { return m_rtoCharDelay.load(); }
    void SetRTOCharDelayTime(std::uint32_t microseconds) { m_rtoCharDelay = microseconds; }
    std::uint32_t GetWTOCharDelayTime() const { return m_wtoCharDelay.load(); }
    void SetWTOCharDelayTime(std::uint32_t microseconds) { m_wtoCharDelay = microseconds; }
    std::uint16_t GetRTOExtraDelayTime() const { return m_rtoExtraDelay.load(); }
    void SetRTOExtraDelayTime(std::uint16_t milliseconds) { m_rtoExtraDelay = milliseconds; }
    std::uint16_t GetWTOExtraDelayTime() const { return m_wtoExtraDelay.load(); }
    void SetWTOExtraDelayTime(std::uint16_t milliseconds) { m_wtoExtraDelay = milliseconds; }
    bool GetXTOAuto() const { return m_xtoAuto; }
    /// Switching it on sets both character times from the baud rate.
    void SetXTOAuto(bool automatic);
    std::uint16_t GetClusterSize() const { return m_clusterSize.load(); }
    void SetClusterSize(std::uint16_t bytes) { m_clusterSize = bytes; }
    std::uint16_t GetRxQueueSize() const { return m_rxQueueSize; }
    void SetRxQueueSize(std::uint16_t bytes) { m_rxQueueSize = bytes; }
    std::uint16_t GetTxQueueSize() const { return m_txQueueSize; }
    void SetTxQueueSize(std::uint16_t bytes) { m_txQueueSize = bytes; }
    std::uint8_t GetErrorNoise() const { return m_errorNoise; }
    void SetErrorNoise(std::uint8_t level) { m_errorNoise = level; }
    bool GetReadRequest() const { return m_readRequest.load(); }
    void SetReadRequest(bool request);
    bool GetRTSState() const { return m_rtsState; }
    void SetRTSState(bool on);
    bool GetDTRState() const { return m_dtrState; }
    void SetDTRState(bool on);
    bool GetBREAKState() const { return m_breakState; }
    void SetBREAKState(bool on);
    std::int32_t GetScanTime() const { return m_scanTime; }
    void SetScanTime(std::int32_t time) { m_scanTime = time; }
    bool GetActive() const { return m_active; }

    std::int32_t GetComHandle() const;
    bool GetCTSState() const { return m_ctsState.load(); }
    bool GetDSRState() const { return m_dsrState.load(); }
    bool GetRLSDState() const { return m_rlsdState.load(); }
    bool GetRingState() const { return m_ringState.load(); }
    bool GetSendInProgress() const { return m_sendInProgress.load(); }
    std::uint32_t GetCommError() const { return m_commError.load(); }
    kernel::Set<TComStateFlag> GetCommStateFlags() const { return {}; }
    std::uint32_t GetCommStateInQueue() const { return m_inQueue.load(); }
    std::uint32_t GetCommStateOutQueue() const { return m_outQueue.load(); }
    std::uint32_t GetModemState() const { return m_modemState.load(); }
    std::uint32_t GetCommEvent() const { return m_commEvent.load(); }
    std::uint32_t GetWrittenBytes() const { return m_writtenBytes.load(); }

    /// The time per character in microseconds that automatic time-outs give a baud rate: the table value of the
    /// rate, of the next slower rate in the table between two rates, 100000 below 110 and 1100 above 256000.
    static std::uint32_t CharacterTime(std::uint32_t baudRate);
    /// Whether `waiting` bytes become a cluster now: the rules of the class comment, the quiet time in ms.
    static bool ClusterIsDue(std::size_t waiting, std::uint64_t quietMilliseconds, bool readRequest,
                             std::uint32_t lineErrors, std::uint16_t clusterSize, std::uint32_t charDelay,
                             std::uint16_t extraDelay);

protected:
    ~TSerialPort() override;

    /// Reports a failure or message to OnProcessError (main thread); nothing while the port is being freed.
    void ProcessError(std::uint32_t place, std::uint32_t code, int level, const std::string& text);
    /// Closes the port when open, then opens it when `open` (the line settings applied, DTR and RTS raised, the
    /// worker started).
    void ReopenPort(bool open);
    bool Destroying() const { return m_destroying.load(); }

private:
    struct Worker;
    friend struct Worker;

    void SetHandler(Event& slot, Event handler, std::uint32_t bit);
    void ApplyLineSettings();
    void StartWorker();
    void StopWorker();
    void RunWorker(Worker& worker);
    /// Runs `function` on the main thread through the worker's synchronised call; false when cancelled.
    bool OnMainThread(Worker& worker, std::function<void()> function);
    void ReportFromWorker(Worker& worker, std::uint32_t place, std::uint32_t code, const std::string& text);
    void PollLineStatus(Worker& worker);
    void CheckWriteDone(Worker& worker);
    bool Receive(Worker& worker);
    void DeliverIfDue(Worker& worker);
    void DeliverCluster(Worker& worker);
    void DispatchCommEvents(Worker& worker, std::uint32_t mask);
    /// Ends the send: WrittenBytes, SendInProgress cleared, the error (if any) reported, OnWriteDone.
    void FinishSend(Worker& worker, std::uint32_t place, std::uint32_t code, const std::string& text);

    std::string m_commPort;
    std::uint32_t m_baudRate = 0;
    std::uint8_t m_parityType = 0;
    std::atomic<char> m_parityErrorChar{0};
    std::atomic<bool> m_parityErrorReplacement{false};
    std::uint8_t m_stopBits = 0;
    std::uint8_t m_dataBits = 0;
    char m_xonChar = 0;
    char m_xoffChar = 0;
    std::uint8_t m_xonLimDiv = 0;
    std::uint8_t m_xoffLimDiv = 0;
    std::int32_t m_flowControl = 0;
    std::atomic<bool> m_stripNullChars{false};
    std::atomic<char> m_eventChar{0};
    std::atomic<std::uint32_t> m_rtoCharDelay{0};
    std::atomic<std::uint32_t> m_wtoCharDelay{0};
    std::atomic<std::uint16_t> m_rtoExtraDelay{0};
    std::atomic<std::uint16_t> m_wtoExtraDelay{0};
    bool m_xtoAuto = false;
    std::atomic<std::uint16_t> m_clusterSize{0};
    std::uint16_t m_rxQueueSize = 0;
    std::uint16_t m_txQueueSize = 0;
    std::uint8_t m_errorNoise = 0;
    std::atomic<bool> m_readRequest{false};
    bool m_rtsState = false;
    bool m_dtrState = false;
    bool m_breakState = false;
    std::int32_t m_scanTime = 0;
    bool m_active = false;

    // Line state the worker keeps up to date.
    std::atomic<bool> m_ctsState{false};
    std::atomic<bool> m_dsrState{false};
    std::atomic<bool> m_rlsdState{false};
    std::atomic<bool> m_ringState{false};
    std::atomic<std::uint32_t> m_commError{0};
    std::atomic<std::uint32_t> m_inQueue{0};
    std::atomic<std::uint32_t> m_outQueue{0};
    std::atomic<std::uint32_t> m_commEvent{0};
    /// Which handlers are set (EventBits, kAnyEventHandler, kStatHandler): the worker asks the main thread only
    /// when a handler waits for what it found.
    std::atomic<std::uint32_t> m_handlers{0};
    std::atomic<std::uint32_t> m_modemState{0};
    std::atomic<std::uint32_t> m_writtenBytes{0};

    // The send in progress: the bytes not yet taken by the line, guarded by the mutex while the worker goes on.
    std::atomic<bool> m_sendInProgress{false};
    std::mutex m_sendMutex;
    std::string m_sendRest;
    std::size_t m_sendTotal = 0;
    std::uint64_t m_sendStart = 0;

    std::atomic<bool> m_destroying{false};
    std::atomic<bool> m_threadRunning{false};
    std::unique_ptr<platform::SerialPort> m_port;
    std::unique_ptr<Worker> m_worker;
    std::deque<TSerialCluster> m_clusters;

    Event m_onCommEvent, m_onCommStat, m_onTxQueueEmpty, m_onWriteDone, m_onBreak, m_onCts, m_onDsr, m_onLineError,
        m_onRing, m_onRlsd, m_onRxCluster, m_onRxChar, m_onRxEventChar;
    ErrorEvent m_onProcessError;
};
