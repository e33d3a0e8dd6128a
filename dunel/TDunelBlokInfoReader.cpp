/*
 * Reads a block's INFO.TXT once, in Create, and answers the later questions about system, code
 * page and rectangle from the stored result. The two free functions build a temporary reader for
 * one block and use only its rectangle.
 */
#include "dunel/TDunelBlokInfoReader.h"

#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "graphics/TRectEntity.h"
#include "platform/RegularFile.h"

#include <fstream>

QUORDA_DEFINE_ELEMENT_CLASS(TDunelBlokInfoReader, TDunelManipulator);

void TDunelBlokInfoReader::Create(const std::string& blockDirectory)
{
    TDunelManipulator::Create();
    SetBlockName(blockDirectory);
    if (const auto path = dunel::FindBlockFile(blockDirectory, dunel::kInfoFile); path && platform::IsRegularFile(*path))
    {
        std::ifstream in(*path, std::ios::binary);
        if (in)
        {
            try
            {
                m_info = dunel::ReadInfoFile(in);
            }
            catch (const EDunelFile&)
            {
                // A malformed file counts as a missing one: the defaults apply and the caller sees
                // no exception.
                m_info = {};
            }
        }
    }
    // Runs for the defaults too, so a block without INFO.TXT still gets a system.
    UseOwnSystem(m_info.SystemId);
}

const TWCS* TDunelBlokInfoReader::GetWCS() const
{
    return TDunelManipulator::GetWCS();
}

TDoubleRect TDunelBlokInfoReader::ReadRectangle() const
{
    return m_info.Region.value_or(TDoubleRect{});
}

TDoubleRect GetBlokRect(const std::string& blockDirectory)
{
    auto reader = kernel::MakeElement<TDunelBlokInfoReader>(blockDirectory);
    return reader->ReadRectangle();
}

bool BlokInRect(const std::string& blockDirectory, const TRectEntity& rect)
{
    const TDoubleRect block = GetBlokRect(blockDirectory);
    if (block.MinX == 0.0 && block.MaxX == 0.0)
        return true;
    // The comparisons are inclusive: a block ending at X 100 meets an entity starting at X 100.
    return rect.GetMinX() <= block.MaxX && rect.GetMaxX() >= block.MinX && rect.GetMinY() <= block.MaxY &&
           rect.GetMaxY() >= block.MinY;
}
