#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"
#include "mapdoc/sheets/TSMO.h"

class TMapsZM;
class TZMSpace;

/** The user's own map spaces of a guide: a plain container. */
class TUserMapSpaces : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TUserMapSpaces)
};

/** The vector drawing shown with a guide: a plain container. */
class TVectors : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TVectors)
};

/** A 1:2 000 page of a guide. */
class TGuidePage_2 : public TSMO_2
{
public:
    QUORDA_ELEMENT_CLASS(TGuidePage_2)
};

/**
 * A 1:5 000 page of a guide: its sub-pages are guide pages, and pruning keeps only the selected ones. The map
 * contents flags (`CIT`, `RAS`, `RAK`, `TRAS`, `TRAK`) are read by the guide's scripts; no page has contents of
 * its own, so they always read false.
 */
class TGuidePage_5 : public TSMO_5
{
public:
    QUORDA_ELEMENT_CLASS(TGuidePage_5)

    TSMO_2* CreateSMO2() override;
    /// Frees the unselected sub-pages, last to first, and the columns left empty.
    void RemoveLeafSpaces() override;

    bool GetCIT() const { return false; }
    bool GetRAS() const { return false; }
    bool GetRAK() const { return false; }
    bool GetTRAS() const { return false; }
    bool GetTRAK() const { return false; }
};

/** A 1:10 000 page of a guide: pruning keeps only its selected 1:5 000 pages. */
class TGuidePage_10 : public TSMO_10
{
public:
    QUORDA_ELEMENT_CLASS(TGuidePage_10)

    TSMO_5* CreateSMO5() override;
    void RemoveLeafSpaces() override;
};

/** A 1:25 000 quarter of a guide: pruning prunes its pages first, then drops those left without sub-pages. */
class TGuidePage_25 : public TSMO_25
{
public:
    QUORDA_ELEMENT_CLASS(TGuidePage_25)

    void RemoveLeafSpaces() override;
};

/** A 1:50 000 page of a guide: its 1:10 000 pages and quarters are guide pages; pruning works as the quarter's. */
class TGuidePage_50 : public TSMO_50
{
public:
    QUORDA_ELEMENT_CLASS(TGuidePage_50)

    TSMO_10* CreateSMO10() override;
    TSMO_25* CreateSMO25() override;
    void RemoveLeafSpaces() override;
};

/**
 * A guide: an index of map pages that the user selects from, built as a sheet index of the derived state map
 * whose sheets are guide pages, together with the base-map sheet system, a container of the user's own map spaces
 * and one of vector drawing. Its name is always "Průvodce ".
 *
 * Reading `Vectors` or `UserMapSpaces` completes the guide (EnsureParts): the missing parts are made and the
 * children ordered `ZMSpace`, `ZM`, `Vectors`.
 *
 * Component-stream record: that of the 1:5 000 sheet, then the references of `Vectors` and `UserMapSpaces` as
 * held. The guide is not completed while it is written: the children come before it in the stream, so a part made
 * then would be named by a reference the stream does not hold. An older stream whose vector element is of another
 * class has it replaced by a TVectors of the same name and children; the replacement waits until the guide is
 * next completed, as the reader still holds every element it has read until the stream ends.
 */
class TGuide : public TSMO
{
public:
    QUORDA_ELEMENT_CLASS(TGuide)

    /// The name a guide always has.
    static constexpr const char* kName = "Průvodce ";

    std::string GetName() const override;
    TSMO_50* CreateSMO50() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    /// Makes the missing parts and puts `ZMSpace`, `ZM` and `Vectors` in that order among the children.
    void EnsureParts();

    TVectors* GetVectors();
    /// Frees the vectors held so far; the new value is not added as a child.
    void SetVectors(TVectors* vectors);
    bool HasVectors() const { return m_vectors.Get() || m_olderVectors.Get(); }
    TUserMapSpaces* GetUserMapSpaces();
    void SetUserMapSpaces(TUserMapSpaces* spaces);
    bool HasUserMapSpaces() const { return m_userMapSpaces.Get() != nullptr; }
    /// The child named "ZM", made when absent.
    TMapsZM* GetZM();
    /// The first TZMSpace child, made when absent.
    TZMSpace* GetZMSpace();

private:
    /// Moves the name and children of an older vector container read from a stream into a new TVectors.
    void ReplaceOlderVectors();

    kernel::Ref<TVectors> m_vectors;
    /// A vector container of another class read from an older stream, until it is replaced.
    kernel::Ref<TElement> m_olderVectors;
    kernel::Ref<TUserMapSpaces> m_userMapSpaces;
    kernel::Ref<TMapsZM> m_zm;
    kernel::Ref<TZMSpace> m_zmSpace;
};
