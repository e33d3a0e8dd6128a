#pragma once

#include "dunel/DunelCoordinates.h"
#include "dunel/DunelReadCondition.h"
#include "dunel/DunelRecordFile.h"
#include "graphics/TWCS.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "platform/BusyCursor.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TDunelBlockRegister;
class TFiltrDruhuObjektu;
class TRectEntity;

/**
 * The base of the block readers and writers: the kind filter and the rectangle limits (children, which several
 * readers may share), the block's coordinate system (not owned; a reader without one works in S-JTSK), MinSize,
 * the Condition of the layer and the block directory (BlockName).
 *
 * The condition is compiled once per read and shared with the object readers the block reader hands it to, so a
 * broken condition is reported once (dunel::ReadCondition).
 */
class TDunelManipulator : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDunelManipulator)

    double GetMinSize() const { return m_minSize; }
    void SetMinSize(double size) { m_minSize = size; }
    const std::string& GetCondition() const { return m_condition->Text(); }
    void SetCondition(const std::string& condition);
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }

    // --- Virtual slots added by the manipulator, in slot order ---
    /// The block's system; an S-JTSK system of the reader's own when none was set.
    virtual const TWCS* GetWCS() const;
    virtual void SetWCS(const TWCS* system);

    TFiltrDruhuObjektu* GetFiltrDruhu() const { return m_filter; }
    /// Frees (or lets go) the filter held and takes `filter` as a child.
    void SetFiltrDruhu(TFiltrDruhuObjektu* filter);
    TRectEntity* GetRectLimits() const { return m_rectLimits; }
    void SetRectLimits(TRectEntity* limits);

    /// The filter's verdict; true without a filter.
    bool OKDruh(char letter, TElement* element) const;
    /// True when the condition is empty or no element is given; see dunel::ReadCondition. A condition that does not
    /// compile holds for no element and sets Error 1.
    bool ConditionIsTrue(TElement* element);
    /**
     * Applies the "@" entries of a layer's property list: "@MinSize=2.5" sets the published MinSize. Model
     * scripts are data, so only published number, Boolean and text properties are set, under the model loader's
     * rule (kernel::ScopedModelLoad); events and element references never. A refused entry gives one protocol
     * line. Other entries are ignored.
     */
    void SetProps(const std::vector<std::string>& properties);
    /// Posts a protocol line (code 8) to the main tool and lets the message queue run.
    void SendProtocolMessage(const std::string& text);

    // --- Coordinates through the block's system ---
    TDoubleCoord GiveCoordFromSour(const TSour& pair, dunel::CoordinateField field) const;
    TSour GiveSourFromCoord(const TDoubleCoord& point, dunel::CoordinateField field) const;
    /// A stored rectangle in model coordinates, normalised.
    TDoubleRect GetRect(const TObdelnik& rect, dunel::CoordinateField field) const;
    /// True without rectangle limits, else whether the stored rectangle overlaps or touches them.
    bool OKRectLimits(const TObdelnik& rect, dunel::CoordinateField field) const;
    /// True without rectangle limits, else whether the model rectangle overlaps or touches them.
    bool RectInLimits(const TDoubleRect& rect) const;

    void Create() override;

protected:
    /// Hands the condition, compiled or not, to another reader of the same read.
    void ShareConditionWith(TDunelManipulator& other) const { other.m_condition = m_condition; }
    /// Makes the system this manipulator owns (1 S-JTSK, 2 Gauss-Krüger) its system.
    void UseOwnSystem(std::uint8_t systemId);

private:
    double m_minSize = 0.0;
    std::string m_blockName;
    std::shared_ptr<dunel::ReadCondition> m_condition;
    const TWCS* m_system = nullptr;
    kernel::ElementPtr<TWCS> m_ownSystem;
    TFiltrDruhuObjektu* m_filter = nullptr;
    TRectEntity* m_rectLimits = nullptr;
};

namespace dunel {

/// A new system of the identifier (2 Gauss-Krüger, anything else S-JTSK); the caller owns it.
TWCS* NewBlockSystem(std::uint8_t systemId);

} // namespace dunel

/**
 * One record file of a block: its stream (the file, or a copy in memory with UseMemory; none when the file is
 * missing), its record size and the block register. Records are read in order from a current index.
 *
 * Barva and Znacka are commands: writing one makes every element read take that value. OnNewObject is called
 * with each element the reader newly creates; it is set by code only, never from a model script.
 */
class TDunelReader : public TDunelManipulator
{
public:
    QUORDA_ELEMENT_CLASS(TDunelReader)

    using ObjectEvent = std::function<void(TElement*)>;

    bool GetUseMemory() const { return m_useMemory; }
    void SetUseMemory(bool use) { m_useMemory = use; }
    void SetBarva(std::int32_t barva);
    void SetZnacka(std::int32_t znacka);
    const std::optional<std::int16_t>& BarvaOverride() const { return m_barva; }
    const std::optional<std::int16_t>& ZnackaOverride() const { return m_znacka; }
    const ObjectEvent& GetOnNewObject() const { return m_onNewObject; }
    void SetOnNewObject(ObjectEvent handler) { m_onNewObject = std::move(handler); }
    const std::string& GetFilePath() const { return m_filePath; }
    bool HasStream() const { return m_records != nullptr; }
    /// The index of the record the next read takes.
    std::int32_t Position() const { return m_position; }

    // --- Virtual slots added by the reader, in slot order ---
    /// Whole records in the file; 0 without a stream.
    virtual std::int32_t GetSize() const;
    /// Opens the file when it exists (with UseMemory, a copy in memory; a failure to get the memory shows its
    /// box). A missing or unreadable file leaves no stream.
    virtual void OpenStream();
    /// The type letter of the records; blank here.
    virtual char GetObjectType() const;
    /// The block register of BlockName; null without an object model. Kept once found.
    virtual TDunelBlockRegister* GetRegister();
    virtual void SeekTo(std::int32_t index);

    /// Reads the record at the current index into `buffer` (one record) and moves on; EDunelFile without a stream
    /// or past the end. At every progress step, reports the position and lets the message queue run.
    void ReadIt(std::span<std::uint8_t> buffer);
    template <class Record> Record ReadRecord()
    {
        std::array<std::uint8_t, dunel::RecordFormat<Record>::kSize> bytes{};
        ReadIt(bytes);
        return dunel::RecordFormat<Record>::Decode(bytes);
    }
    /// The record at `index` without moving the current index or reporting progress; EDunelFile past the end.
    template <class Record> Record RecordAt(std::int32_t index)
    {
        std::array<std::uint8_t, dunel::RecordFormat<Record>::kSize> bytes{};
        ReadAt(index, bytes);
        return dunel::RecordFormat<Record>::Decode(bytes);
    }

    /// Busy cursor and progress over the records, stepped by a fortieth of them (at least 50).
    void StartGauge();
    void EndGauge();
    /// At every progress step, reports `position` and lets the message queue run.
    void StepGauge(std::int32_t position);

    void Destroy() override;

protected:
    void ReadAt(std::int32_t index, std::span<std::uint8_t> buffer);
    void SetFilePath(const std::string& path) { m_filePath = path; }
    void SetRecordBytes(std::size_t size) { m_recordSize = size; }
    std::size_t RecordBytes() const { return m_recordSize; }
    void CloseStream();
    /// The element's colour and symbol: the record's, or the overrides where they are set.
    std::int16_t BarvaOf(std::int16_t stored) const { return m_barva.value_or(stored); }
    std::int16_t ZnackaOf(std::int16_t stored) const { return m_znacka.value_or(stored); }

private:
    bool m_useMemory = false;
    std::optional<std::int16_t> m_barva;
    std::optional<std::int16_t> m_znacka;
    ObjectEvent m_onNewObject;
    std::string m_filePath;
    std::size_t m_recordSize = 0;
    std::int32_t m_position = 0;
    std::int32_t m_progressStep = 0;
    std::vector<char> m_fileBuffer;
    std::unique_ptr<std::istream> m_stream;
    std::unique_ptr<dunel::RecordStream> m_records;
    std::unique_ptr<platform::BusyCursor> m_busy;
    kernel::Ref<TDunelBlockRegister> m_register; ///< the block register found
};

/**
 * The reader of one object file of a block, created for a block directory and its system: the file is found
 * without regard to case, and a file that cannot be opened leaves the reader without records.
 */
class TDunelObjectReader : public TDunelReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelObjectReader)

    using TDunelReader::Create;
    // --- Virtual slots added by the object reader, in slot order ---
    /// Calls OnNewObject with an element the reader newly created.
    virtual void NewObject(TElement* element);
    virtual void Create(const std::string& blockDirectory, const TWCS* system);
    virtual void SetRecordSize();
    /// The record file's name in upper case.
    virtual std::string GetFileName() const;
};

/** TN.CRD: the vertices of the lines, read through the block's system. */
class TDunelCoordReader : public TDunelObjectReader
{
public:
    QUORDA_ELEMENT_CLASS(TDunelCoordReader)

    /// The vertex at the current index, in model coordinates.
    TDoubleCoord ReadCoord();
    /// The vertex at `index`, in model coordinates.
    TDoubleCoord CoordAt(std::int32_t index);

    void SetRecordSize() override;
    std::string GetFileName() const override;
};
