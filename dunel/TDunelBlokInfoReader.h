#pragma once

#include "dunel/DunelInfoFile.h"
#include "dunel/TDunelReader.h"

#include <string>

class TRectEntity;

/**
 * The reader of a block's INFO.TXT: its coordinate system, code page and rectangle. A missing or unreadable file
 * gives the defaults (S-JTSK, no code page, no rectangle).
 */
class TDunelBlokInfoReader : public TDunelManipulator
{
public:
    QUORDA_ELEMENT_CLASS(TDunelBlokInfoReader)

    using TDunelManipulator::Create;
    // --- Virtual slot added by the info reader ---
    virtual void Create(const std::string& blockDirectory);

    /// The system INFO.TXT names, owned by this reader.
    const TWCS* GetWCS() const override;
    TCodePage GetCodePage() const { return m_info.CodePage; }
    /// The block's rectangle in model coordinates (x1, y1, x2, y2); all 0 without one.
    TDoubleRect ReadRectangle() const;
    const dunel::TDunelInfo& Info() const { return m_info; }

private:
    dunel::TDunelInfo m_info;
};

/// The rectangle of the block's INFO.TXT, read by a temporary info reader.
TDoubleRect GetBlokRect(const std::string& blockDirectory);

/// True when the block names no rectangle (x1 and x2 both 0); else whether the entity's extent overlaps or touches
/// the block's rectangle.
bool BlokInRect(const std::string& blockDirectory, const TRectEntity& rect);
