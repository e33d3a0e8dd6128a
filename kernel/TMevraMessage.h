#pragma once

#include "kernel/TElement.h"

#include <cstdint>
#include <string>

/**
 * The message codes the Kernel defines or handles, and the codes that several libraries send to each other: each is
 * named here once, and no library keeps a copy of its own.
 */
enum TKernelMessageCode : int
{
    tm_StartTask = 0,         ///< a tool's HandleMessage calls on_tm_StartTask
    tm_EndTask = 1,           ///< a tool has ended; posted by a quitting tool to its owners
    tm_QuitTask = 2,          ///< asks a tool to quit
    tm_Done = 3,              ///< a tool's HandleMessage calls on_tm_Done
    tm_SelectTool = 4,        ///< a window makes the interface tool in Data its active tool
    tm_Protocol = 8,          ///< a protocol line for the main tool (TMevraTextMessage)
    tm_Break = 9,             ///< breaks the drawing (and the script) a window runs
    tm_ProgressStart = 10,    ///< progress display opens
    tm_Progress = 11,         ///< progress position
    tm_ProgressMax = 12,      ///< new maximum
    tm_ProgressEnd = 13,      ///< progress display closes
    tm_ProgressText = 14,     ///< progress text (TMevraTextMessage)
    tm_PrintingFinished = 18, ///< a print of the window's picture has ended
    tm_ModelChanged = 29,     ///< model data changed: the main tool marks the project modified
    tm_ZeroActivity = 30,     ///< a tool waiting for zero activity has dropped high activity
    tm_ShowInGraphicWindow = 33, ///< shows the element in Data in a graphic window
    tm_ReView = 34,           ///< redraw what the tool's interpret draws
    tm_ReViewByElement = 35,  ///< redraw the part of the picture that the element in Data covers
    tm_ReViewRequest = 36,    ///< asks for a redraw (a drawing interpret draws again)
    tm_ExploreElement = 39,   ///< opens the element explorer on the element in Data
    tm_ExploreOwners = 40,    ///< opens the element explorer on the owners of the element in Data
    tm_StatusText = 47,       ///< a status-line text for the main tool (TMevraTextMessage)
    tm_Resize = 50,           ///< the window's size changed
    tm_RefreshImage = 52,     ///< a drawing pass on an image has ended: the image window repaints
    tm_ViewChanged = 56,      ///< a window's projection (centre, scale) changed; Data is the projection
    tm_NewInput = 57,         ///< a window takes the element in Data as its new input
    tm_DropFile = 77,         ///< a file was dropped on a window (TMevraTextMessage with its path)
    tm_RunScript = 112,       ///< runs the script whose text the message carries (TMevraTextMessage)
};

/**
 * An element message: code, sender, receiver (null: the main tool), an optional data element and the local time
 * of creation. Sender, receiver and data are references; the message frees its data only when KillData is set.
 *
 * Ownership: the creator owns the message until Post or Send; from then on the dispatcher owns it and frees it
 * after delivery, even when the handler throws. A handler must neither keep nor free the message.
 */
class TMevraMessage : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TMevraMessage)

    using TElement::Create;
    /// Stamps Time (also done by the argument-free Create, so messages created by name carry a time too).
    void Create() override;
    /// The constructor with arguments: stores everything, KillData included, and stamps Time.
    void Create(int message, TElement* sender, TElement* receiver, TElement* data, bool killData);
    /// Frees Data when KillData is set (a failure there is dropped).
    void Destroy() override;

    /// Posts the message to the application's queue; the caller no longer owns it.
    void Post();
    /// Delivers the message at once, as the dispatcher would, and frees it; the caller no longer owns it.
    void Send();
    /// The PostIt command: a non-zero value first becomes the code; then the message is posted.
    void DoPostIt(std::int32_t value);
    /// The SendIt command: the same, then the message is sent.
    void DoSendIt(std::int32_t value);

    std::int32_t GetMessage() const { return m_message; }
    void SetMessage(std::int32_t message) { m_message = message; }
    TElement* GetSender() const { return m_sender; }
    void SetSender(TElement* sender) { m_sender = sender; }
    TElement* GetReceiver() const { return m_receiver; }
    void SetReceiver(TElement* receiver) { m_receiver = receiver; }
    TElement* GetData() const { return m_data; }
    void SetData(TElement* data) { m_data = data; }
    bool GetKillData() const { return m_killData; }
    void SetKillData(bool killData) { m_killData = killData; }
    /// Local date and time of creation as a day count from 30 December 1899 with the time as its fraction.
    double GetTime() const { return m_time; }
    void SetTime(double time) { m_time = time; }

private:
    std::int32_t m_message = 0;
    TElement* m_sender = nullptr;
    TElement* m_receiver = nullptr;
    TElement* m_data = nullptr;
    bool m_killData = false;
    double m_time = 0.0;
};

/** A message that carries a text (protocol lines, progress texts, script file names). */
class TMevraTextMessage : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TMevraTextMessage)

    const std::string& GetMessageText() const { return m_text; }
    void SetMessageText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};
