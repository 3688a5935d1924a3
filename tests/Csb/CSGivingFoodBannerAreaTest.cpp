// The banner area: the strip's size and place as the screens lay it out.
#include "Csb/CSGivingFoodBannerArea.h"

#include "CSCommonCharaTestSupport.h"

namespace {

using CSGivingFoodBannerAreaTest = charatest::CharaWorld;

}  // namespace

// Builds the banner strip in a running scene to check its size and place, and checks that creation
// gives null when its scene file cannot be found.
TEST_F(CSGivingFoodBannerAreaTest, StripIs640By100FromTheBottomLeft) {
    CSGivingFoodBannerArea* area = CSGivingFoodBannerArea::create();
    ASSERT_NE(area, nullptr);
    scene_->addChild(area, 4);
    ASSERT_NE(area->getCsb(), nullptr);
    EXPECT_EQ(area->getCsb()->getContentSize().width, 640.f);
    EXPECT_EQ(area->getCsb()->getContentSize().height, 100.f);
    engine::Node* picture = area->getCsb()->getChildByName("bg_banner");
    ASSERT_NE(picture, nullptr);
    const engine::Rect box = picture->getBoundingBox();
    // An origin of 0, 0 with the full size means the picture covers the strip exactly, starting at
    // its bottom left corner.
    EXPECT_EQ(box.origin.x, 0.f);
    EXPECT_EQ(box.origin.y, 0.f);
    EXPECT_EQ(box.size.width, 640.f);
    EXPECT_EQ(box.size.height, 100.f);
    EXPECT_EQ(area->getChildrenCount(), 1u);
}

TEST_F(CSGivingFoodBannerAreaTest, MissingSceneFileFailsTheSetUp) {
    // Points the resource root at a folder without the scene file.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_);
    EXPECT_EQ(CSGivingFoodBannerArea::create(), nullptr);
}
