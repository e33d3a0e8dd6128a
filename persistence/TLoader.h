#pragma once

#include "kernel/TRecursor.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class ComponentWriter;
} // namespace platform

/**
 * The reader of the platform component stream ("TPF0"): the file named by the tool's `Name` ("MEVRA.MEV" when
 * created) holds one record per element, each made by the class's plain constructor and filled by its own Load
 * (kernel/ComponentRecords.h). `Output` becomes the element of the last record.
 *
 * A record of a class the registry does not know shows "Neregistrovaný element: " and the class name, a record
 * that cannot be read "Chyba při čtení elementu: " and the class name with the reason (byte position included);
 * either ends the load without Output and frees what was read, and so does a record that the last one does not
 * hold through child lists (the writer puts every element below the last; a stray one would belong to nobody). An
 * empty name raises EBadStreamName, a missing file or a stream that does not open as a component stream
 * EBadStream. Elements are created only from registered
 * classes, and kernel::IsLoadingModel() is true while they load.
 */
class TLoader : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TLoader)

    void Create() override;
    void DoIt() override;
    /// Reads the file as DoIt does and answers every element read in stream order (the last is the Output); the
    /// caller owns them. Empty after a failure that was shown.
    std::vector<TElement*> ReadElements();

    /// Looks at the class name of every record before an element of it is made; what it raises ends the reading
    /// (nothing of the file is kept) and reaches the caller of DoIt or ReadElements as it was raised.
    void SetClassCheck(std::function<void(const std::string& className)> check) { m_classCheck = std::move(check); }

private:
    std::function<void(const std::string& className)> m_classCheck;
};

/**
 * The writer of the platform component stream: `Input`'s tree, in post-order (children before their entity),
 * each element once, numbered by its place in the stream and written by its own Save, to the file named by the
 * tool's `Name` ("MEVRA.MEV" when created). The file is replaced as a whole (EFCreateError when it cannot be
 * written). Without Input the stream holds no records.
 *
 * References in this stream are stream positions: one to an element written later in the walk, or outside the
 * tree, cannot be kept (the object-model stream, TSave, keeps both).
 */
class TSaver : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TSaver)

    void Create() override;
    void DoIt() override;
    bool QProcessAfter(TElement* element) override;
    /// Skips an element already written; otherwise gives it the write index as ID and lets it save itself.
    void Process(TElement* element) override;

private:
    platform::ComponentWriter* m_writer = nullptr; ///< during DoIt only
    std::int32_t m_writeIndex = 0;
};
