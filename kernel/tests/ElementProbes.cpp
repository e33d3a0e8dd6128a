/*
 * Gives the test element classes their behaviour: they note their own destruction in a death log,
 * fail during construction, or record the messages they receive. Each Destroy writes to the log
 * before handing over to its base class, and does without a log if none is set.
 */
#include "ElementProbes.h"

QUORDA_DEFINE_ELEMENT_CLASS(TProbeElement, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeOwnerElement, TOwnerElement);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeOwnerEntity, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TLenientEntity, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TFailingElement, TOwnerElement);
QUORDA_DEFINE_ELEMENT_CLASS(TRecorder, TOwnerEntity);

void TProbeElement::Destroy()
{
    if (log)
        log->dead.insert(this);
    TElement::Destroy();
}

void TProbeOwnerElement::Destroy()
{
    if (log)
        log->dead.insert(this);
    TOwnerElement::Destroy();
}

void TProbeOwnerEntity::Destroy()
{
    if (log)
        log->dead.insert(this);
    // The hook runs after the death is logged but before the base class tears the entity down.
    if (onDestroy)
        onDestroy();
    TOwnerEntity::Destroy();
}

void TFailingElement::Create(probes::DeathLog* deathLog)
{
    TOwnerElement::Create();
    // The log is set before the throw, so a Destroy that follows the failed construction is still
    // recorded.
    log = deathLog;
    throw std::runtime_error("construction failed");
}

void TFailingElement::Destroy()
{
    if (log)
        log->dead.insert(this);
    TOwnerElement::Destroy();
}

void TRecorder::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    std::string text;
    // Other kinds of message leave the text empty.
    if (const auto* textMessage = dynamic_cast<const TMevraTextMessage*>(msg))
        text = textMessage->GetMessageText();
    // Recorded before react runs, because react is handed the message and the handled flag and may
    // act on them.
    seen.push_back({msg->GetMessage(), msg->GetSender(), msg->GetReceiver(), msg->GetData(), text});
    if (react)
        react(msg, handled);
}
