#pragma once

#include "kernel/TElement.h"
#include "kernel/TOwnerEntity.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dunel {

/**
 * The pairs of a ".TDS" transfer script: Windows-1250 text, one pair a line, lines ended by CR LF, LF or CR.
 * Leading blanks are skipped; the source runs to the next blank, the target is the rest of the line (at most 255
 * characters) without outer blanks; both are upper-cased. A line without both is left out.
 */
std::vector<std::pair<std::string, std::string>> ParseTransferScript(std::string_view bytes);

} // namespace dunel

/** One pair of a transfer script: what is moved (`Source`) and where it goes (`Target`). */
class TSourTarNames : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TSourTarNames)

    void SetNames(const std::string& source, const std::string& target);
    const std::string& GetSource() const { return m_source; }
    const std::string& GetTarget() const { return m_target; }

private:
    std::string m_source;
    std::string m_target;
};

/**
 * A transfer script: its pairs as TSourTarNames children in file order. A source "*" + name is a property of the
 * exported element, a source beginning with ";" a comment that never moves anything, any other a field of the
 * source table; the target is a field of the table being filled.
 */
class TMovedItemContainer : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMovedItemContainer)

    /// Reads the pairs of the file, replacing those held, and keeps the path; a file that cannot be opened changes
    /// nothing.
    void ReadItems(const std::string& path);
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& path) { ReadItems(path); }

    /// The source or target of pair i (from 0); empty out of range.
    std::string GetSourceItem(int index) const;
    std::string GetTargetItem(int index) const;

private:
    const TSourTarNames* Pair(int index) const;

    std::string m_fileName;
};
