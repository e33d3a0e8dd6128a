#include "mapmodels/StandMapState.h"

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

/** A part whose one stored value can be made unreadable, as a value read from a table that went away. */
class TWobblyValue : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TWobblyValue)

    std::string GetHodnota() const
    {
        if (unreadable)
            throw std::runtime_error("nelze přečíst");
        return value;
    }
    void SetHodnota(const std::string& text) { value = text; }

    std::string value = "28a3";
    bool unreadable = false;
};

constexpr kernel::PropInfo kWobblyProperties[] = {
    kernel::Property<&TWobblyValue::GetHodnota, &TWobblyValue::SetHodnota>("Hodnota"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TWobblyValue, TOwnerEntity, kWobblyProperties);

namespace {

class StandMapStateOf : public ::testing::Test
{
protected:
    StandMapStateOf() { m_part->AddElement(m_value); }
    ~StandMapStateOf() override { kernel::Free(m_part); }

    std::optional<std::uint64_t> State() { return mapmodels::StandMapState({m_part}); }

    TOwnerEntity* m_part = kernel::NewElement<TOwnerEntity>();
    TWobblyValue* m_value = kernel::NewElement<TWobblyValue>();
};

// A value that cannot be read leaves the state unknown, so a map changed only there is never taken as the one built;
// readable again, the state is what it was.
TEST_F(StandMapStateOf, AValueThatCannotBeReadLeavesTheStateUnknown)
{
    const std::optional<std::uint64_t> before = State();
    ASSERT_TRUE(before.has_value());
    m_value->unreadable = true;
    EXPECT_EQ(State(), std::nullopt);
    m_value->unreadable = false;
    EXPECT_EQ(State(), before);
    m_value->value = "28a4";
    EXPECT_NE(State(), before);
}

// What the program marks on a line as it walks the network is not a change: a line visited by a check or a redraw
// keeps the state its build gave; a vertex moved does not.
TEST_F(StandMapStateOf, AWalksMarkOnALineIsNoChangeAMovedVertexIs)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    line->AddXY(0, 0);
    line->AddXY(10, 5);
    m_part->AddElement(line);
    const std::optional<std::uint64_t> built = State();
    ASSERT_TRUE(built.has_value());
    line->SetIsDone(true);
    EXPECT_EQ(State(), built);
    line->SetX(1, 11);
    EXPECT_NE(State(), built);
}

} // namespace
