// An entity's extent from many children (a selection, a layer): read with fetches ahead, it must be what growing
// it child by child gives, whatever the mix of children.

#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

TEST(ExtentOfManyChildren, ResetAndUpdateGrowsByEveryKindOfChildInAnyNumber)
{
    // Below and above the count from which the children are fetched ahead, and around the stages' distances.
    for (const int count : {1, 3, 17, 63, 64, 65, 200})
        // A child far out, first, in the middle or last: every place must count.
        for (const int farAt : {0, count / 2, count - 1})
        {
            auto entity = kernel::MakeElement<TRectEntity>();
            std::mt19937 random(static_cast<unsigned>(count));
            std::uniform_real_distribution<double> place(-1000, 1000), size(0, 50);
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            auto grow = [&](double x, double y) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            };
            for (int k = 0; k < count; ++k)
            {
                const double x = k == farAt ? 3000.0 + k : place(random), y = k == farAt ? -3000.0 - k : place(random);
                switch (k == farAt ? 1 : k % 5)
                {
                case 0: // a vertex
                    entity->AddElement(kernel::NewElement<T2DCoordinate>(x, y));
                    grow(x, y);
                    break;
                case 1: // a rectangle entity
                {
                    auto* child = kernel::NewElement<TRectEntity>();
                    const double w = size(random), h = size(random);
                    child->SetByDoubleRect({x, y, x + w, y + h});
                    entity->AddElement(child);
                    grow(x, y);
                    grow(x + w, y + h);
                    break;
                }
                case 2: // an entity without an extent yet: ignored
                    entity->AddElement(kernel::NewElement<TRectEntity>());
                    break;
                case 3: // neither: ignored
                    entity->AddElement(kernel::NewElement<TNameElement>());
                    break;
                default: // an entity holding others: its own extent counts, not its children's
                {
                    auto* holder = kernel::NewElement<TRectEntity>();
                    holder->SetByDoubleRect({x, y, x, y});
                    auto* far = kernel::NewElement<TRectEntity>();
                    far->SetByDoubleRect({5000, 5000, 5001, 5001});
                    holder->AddElement(far);
                    entity->AddElement(holder);
                    grow(x, y);
                    break;
                }
                }
            }
            entity->GetRect()->SetMinX(-9999); // left over from before: the reset forgets it
            entity->ResetAndUpdate();
            SCOPED_TRACE(std::to_string(count) + " children, far at " + std::to_string(farAt));
            EXPECT_EQ(entity->GetMinX(), minX);
            EXPECT_EQ(entity->GetMinY(), minY);
            EXPECT_EQ(entity->GetMaxX(), maxX);
            EXPECT_EQ(entity->GetMaxY(), maxY);
        }
}
