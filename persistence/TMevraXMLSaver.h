#pragma once

#include "persistence/TMevraSaver.h"

#include <cstdint>
#include <memory>
#include <string>

namespace persistence {
class XmlOutput;
} // namespace persistence

/// The `Error` codes of the object-model XML writer.
enum TMevraXMLSaverError : std::int32_t
{
    mxml_SaveOK = 0,
    mxml_SaveFailed = 1, ///< the file could not be made or written, or a value read; a message box said so
};

/**
 * Writes an element tree as object-model XML: every element a tag named after its class, with its stored
 * published properties as attributes, in pre-order, each on its own line indented by its depth:
 *
 *       <TFoo ID="0" NAME='a'          the start of an element (NAME only when the name is not the class name)
 *         Bar="x"                      a stored property (its text form, escaped)
 *         <!-- Element property Ref -->
 *         Ref=                         an element-valued property: the element follows, three levels deeper,
 *            <TQux ID="1" ... />       in full the first time it is met
 *       >                              the end of the start tag of an entity ("/>" for other elements)
 *        <TBaz ID="2" ... />           the children, one level deeper
 *       </TFoo>
 *       <?SHORTCUT 1 ?>                an element met again (a shared child, a second reference)
 *
 * Identifiers are write indices (0 for Input); an end marker (TYouShallNotPass) follows unless NoGandalf. The file
 * has no declaration and no root element of its own; it is Windows-1250, characters it lacks are written as
 * character references, and every value is escaped, so any text reads back unchanged (TMevraXMLLoader).
 *
 * Failures do not raise: a file that cannot be made or written, or a property that cannot be read, shows
 * "CHYBA při ukládání do …" with the identifier of the element being written (−1 when none was) and the reason, sets
 * `Error` and leaves the file that was there as it was.
 */
class TMevraXMLSaver : public TMevraSaver
{
public:
    QUORDA_ELEMENT_CLASS(TMevraXMLSaver)

    TMevraXMLSaver();

    void DoIt() override;
    /// False after a shortcut, else true for entities.
    bool QGoInside(TElement* element) override;
    /// True for an element not yet written; otherwise writes the shortcut line and answers false.
    bool QProcessBefore(TElement* element) override;
    /// Writes the end tag of an entity written in full; always false.
    bool QProcessAfter(TElement* element) override;
    /// Nothing: the file has no header.
    void WriteHeader() override;
    /// Nothing: classes are not described.
    void WriteClassRecord() override;
    /// The start line of the current element.
    void WriteElementHead() override;
    /// A line per stored property from the third on (ID and Name are in the start line), element values walked
    /// in place, then ">" or "/>".
    void WritePropertyValues() override;
    /// The text as it is.
    void WriteStringValue(const std::string& value) override;

protected:
    ~TMevraXMLSaver() override;

private:
    /// Blanks for the current walk depth.
    std::string Indent() const;
    void WriteLine(const std::string& text);
    void WriteElementProperty(TElement& holder, const kernel::PropInfo& info, TElement* value);

    std::unique_ptr<persistence::XmlOutput> m_output;
    bool m_shortcut = false;
    std::int32_t m_failedAt = -1; ///< the identifier of the element being written when the file failed
};
