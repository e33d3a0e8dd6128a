#pragma once

#include "kernel/Ref.h"
#include "persistence/TStreamLoader.h"

#include <string>
#include <unordered_map>
#include <vector>

class TDunelElement;
class TGeometry;

/**
 * The reader of the older version's model files: object-model streams in which the attributes of Dunel block
 * objects were kept in property objects of their own classes (TDunelAreaProps, TDunelLineProps, TDunelPointProps,
 * TDunelTextProps) and every geometry referred to its property object.
 *
 * The old class names (any letter case) are read as the Dunel element classes (TDunelAreaElement, ...). A geometry
 * whose stored reference points to a Dunel element, whether or not the geometry class still has that property,
 * leaves the property unset and instead
 * - with `DunelElements` set, becomes that Dunel element's geometry (the geometry keeps its own name), where the
 *   Dunel element is held by an element of the file or a container entity is set to take it;
 * - otherwise takes the element's Druh, Barva, Znacka and Presnost as its name, joined by commas ("12,3,0,1").
 * A Dunel element written later in the file is found when the whole file has been read, as any later reference.
 * The geometries are handed over only when the whole file is read, so a file cannot make a geometry hold the Dunel
 * element that holds it; a Dunel element that holds a geometry already keeps it, and the later geometry is named
 * instead.
 *
 * Everything else (the file checks, the safe loading of registered classes and stored properties, the output) is
 * TStreamLoader's. `DunelElements` only switches the hand-over on; `ARE_SRF`, `ARE_TEZ`, `PNT_SRF` and `PNT_TEZ`
 * are kept for scripts and not consulted.
 */
class TRyx30Loader : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TRyx30Loader)

    /// "FileName" for 0, "DunelElements" for 1, else as the stream loader.
    std::string NumberToPropertyName(int number) override;
    void ReadClassRecord() override;
    void ReadRecords() override;
    void SetPropertyValue(int index, const kernel::PropValue& value) override;
    bool WantsUnmatchedValue(int index) override;

    TEntity* GetDunelElements() const { return m_dunelElements.Get(); }
    void SetDunelElements(TEntity* entity) { m_dunelElements = entity; }
    TEntity* GetARE_SRF() const { return m_areSrf.Get(); }
    void SetARE_SRF(TEntity* entity) { m_areSrf = entity; }
    TEntity* GetARE_TEZ() const { return m_areTez.Get(); }
    void SetARE_TEZ(TEntity* entity) { m_areTez = entity; }
    TEntity* GetPNT_SRF() const { return m_pntSrf.Get(); }
    void SetPNT_SRF(TEntity* entity) { m_pntSrf = entity; }
    TEntity* GetPNT_TEZ() const { return m_pntTez.Get(); }
    void SetPNT_TEZ(TEntity* entity) { m_pntTez = entity; }

    /// The class number of the last old property class mapped; −1 after any other class record.
    std::int32_t GetLastPropsClass() const { return m_lastPropsClass; }

private:
    /// A geometry and the Dunel element its stored reference named.
    struct Link
    {
        kernel::Ref<TGeometry> geometry;
        kernel::Ref<TDunelElement> dunel;
        std::int32_t record = -1; ///< the geometry's record
    };

    void Apply(const Link& link);
    void ApplyPending();
    /// Whether something will hold the Dunel element once the load ends: an element of the file or the container.
    bool WillBeKept(const TDunelElement& dunel);

    kernel::Ref<TEntity> m_dunelElements;
    kernel::Ref<TEntity> m_areSrf;
    kernel::Ref<TEntity> m_areTez;
    kernel::Ref<TEntity> m_pntSrf;
    kernel::Ref<TEntity> m_pntTez;
    std::int32_t m_lastPropsClass = -1;
    std::vector<Link> m_pending; ///< links met while the records are read
    bool m_recordsRead = false;  ///< after the records: links are applied as they come
    /// The records' positions by element, built when the first link is applied (no records are added after that).
    std::unordered_map<const TElement*, std::size_t> m_positions;
};
