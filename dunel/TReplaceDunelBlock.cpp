/*
 * Turns the exceptions of a block replacement into an error number and a text. DoIt opens the
 * replacement and keeps it, a later true Finish commits it, and Destroy lets it go uncommitted.
 */
#include "dunel/TReplaceDunelBlock.h"

#include "dunel/DunelBlockReplacement.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kReplaceDunelBlockProperties[] = {
    kernel::Property<&TReplaceDunelBlock::GetBlockName, &TReplaceDunelBlock::SetBlockName>("BlockName"),
    kernel::WriteOnly<&TReplaceDunelBlock::SetFinish>("Finish"),
    kernel::ReadOnly<&TReplaceDunelBlock::GetErrorText>("ErrorText"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TReplaceDunelBlock, TTool, kReplaceDunelBlockProperties);

TReplaceDunelBlock::TReplaceDunelBlock() = default;
TReplaceDunelBlock::~TReplaceDunelBlock() = default;

void TReplaceDunelBlock::DoIt()
{
    TTool::DoIt();
    SetError(0);
    m_errorText.clear();
    // An earlier replacement goes first: while it lives, a new one of the same block is refused.
    m_replacement.reset();
    try
    {
        m_replacement = std::make_unique<dunel::BlockReplacement>(m_blockName);
    }
    catch (const std::exception& failure)
    {
        SetError(kNotStarted);
        m_errorText = kernel::SayError(failure);
    }
}

void TReplaceDunelBlock::SetFinish(bool finish)
{
    // Without a started replacement nothing is touched, so the error left by DoIt stays readable.
    if (!finish || !m_replacement)
        return;
    try
    {
        m_replacement->Commit();
    }
    catch (const std::exception& failure)
    {
        SetError(kNotFinished);
        m_errorText = kernel::SayError(failure);
    }
    // Dropped after a failed commit too, so a repeated Finish does nothing.
    m_replacement.reset();
}

void TReplaceDunelBlock::Destroy()
{
    m_replacement.reset();
    TTool::Destroy();
}
