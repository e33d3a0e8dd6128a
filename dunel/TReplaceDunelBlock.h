#pragma once

#include "kernel/TTool.h"

#include <memory>
#include <string>

namespace dunel {
class BlockReplacement;
}

/**
 * The scripts' hold on a replacement of a whole Dunel block (DunelBlockReplacement.h): DoIt starts replacing the
 * block `BlockName`, after which the block exports a script runs stage their files; `Finish` puts them in place
 * together. Freed without Finish (an export failed, the user cancelled), the block stays as it was.
 *
 * `Error`: 0 when all went well, kNotStarted when the block could not be taken (another export writes it, the
 * folder cannot be made or written), kNotFinished when the files could not be put in place; `ErrorText` says why
 * in Czech. No box is shown: the script that runs the export says it.
 */
class TReplaceDunelBlock : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TReplaceDunelBlock)

    static constexpr std::int32_t kNotStarted = 1;
    static constexpr std::int32_t kNotFinished = 2;

    TReplaceDunelBlock();
    ~TReplaceDunelBlock() override;

    void DoIt() override;
    void Destroy() override;

    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    /// True puts the staged block in place.
    void SetFinish(bool finish);
    const std::string& GetErrorText() const { return m_errorText; }

private:
    std::string m_blockName;
    std::string m_errorText;
    std::unique_ptr<dunel::BlockReplacement> m_replacement;
};
