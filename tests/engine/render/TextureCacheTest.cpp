/*
 * Follows pictures from files or decoded images into textures, and from there into sprites and
 * sprite frames. The tests check that a key has one texture, what replacing it does to those who
 * hold the old one, and what the clean-up calls may free. The texture and frame caches are shared
 * by the whole process; the fixture empties them around each test, so counts start at zero.
 * Objects are reference counted, and a newly created one is also held by the autorelease pool
 * until that is drained, which the lifetime checks have to allow for.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "RenderSceneFixture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace {

using engine::Image;
using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureCache;

class TextureCacheTest : public rendertest::RenderSceneTest {};

TEST_F(TextureCacheTest, FilesAreKeyedByFullPathAndLoadedOnce) {
    writePicture("pic.png", 4, 3, {10, 20, 30, 255});
    auto* cache = TextureCache::getInstance();
    engine::Texture2D* tex = cache->addImage("pic.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 4);
    EXPECT_EQ(tex->getPixelsHigh(), 3);
    // the decoded pixels, taken over by the texture
    const std::vector<unsigned char> pixel(tex->getImage().pixels().begin(),
                                           tex->getImage().pixels().begin() + 4);
    // 4 x 3 pixels at four bytes each make 48 bytes.
    EXPECT_EQ(tex->getImage().getDataLen(), 4u * 3u * 4u);
    EXPECT_EQ(pixel, (std::vector<unsigned char>{10, 20, 30, 255}));
    const std::string full = files->fullPathForFilename("pic.png");
    EXPECT_EQ(cache->getKeyForTexture(tex), full);
    EXPECT_EQ(cache->getTextureForKey(full), tex);
    // A short name is resolved to the full path before the lookup, so both spellings reach the
    // same entry.
    EXPECT_EQ(cache->getTextureForKey("pic.png"), tex);
    EXPECT_EQ(cache->addImage(full), tex);
    // Still one entry after adding by short name and by full path.
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // Removal resolves short names too. tex is not used after this, as the cache may have held the
    // last reference.
    cache->removeTextureForKey("pic.png");
    EXPECT_EQ(cache->getTextureForKey(full), nullptr);
}

TEST_F(TextureCacheTest, ATextureCopiesOrTakesOverAPicture) {
    std::vector<unsigned char> rgba(2 * 2 * 4);
    // The 16 bytes run from 0 to 105 in steps of 7 and all differ, so a swapped channel or row
    // would show.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    Image picture;
    ASSERT_TRUE(picture.initWithRawData(rgba, 2, 2));
    engine::Texture2D copied;
    ASSERT_TRUE(copied.initWithImage(picture));
    EXPECT_EQ(picture.pixels(), rgba) << "a copy leaves the picture as it was";
    engine::Texture2D taken;
    // Moving hands over the pixels and leaves the picture empty, while the texture copied earlier
    // keeps its own.
    ASSERT_TRUE(taken.initWithImage(std::move(picture)));
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_EQ(picture.getDataLen(), 0u);
    for (const engine::Texture2D* tex : {&copied, &taken}) {
        EXPECT_EQ(tex->getPixelsWide(), 2);
        EXPECT_EQ(tex->getPixelsHigh(), 2);
        EXPECT_EQ(tex->getImage().pixels(), rgba);
    }
    Image empty;
    // An empty picture is refused even when it is moved in.
    EXPECT_FALSE(engine::Texture2D().initWithImage(std::move(empty)));
}

TEST_F(TextureCacheTest, ReadsGoThroughTheFileLayersFilter) {
    writePicture("scrambled.png", 2, 2, {1, 2, 3, 255});
    // store the file scrambled, as packed pictures are, and unscramble in the read filter
    const std::string full = dir.file("package/scrambled.png");
    engine::Data raw = files->getRawDataFromFile(full);
    // XOR with the same value twice gives the original back: 0x89 becomes 0xD5 here and 0x89 again
    // in the filter.
    for (auto& b : raw.bytes()) b ^= 0x5C;
    ASSERT_TRUE(files->writeDataToFile(raw, full));
    // With no filter set, the scrambled bytes are no picture. The same name loads once the filter
    // is in place, so a failed load is not remembered.
    EXPECT_EQ(TextureCache::getInstance()->addImage("scrambled.png"), nullptr);
    files->setReadFilter([](const std::string&, const std::string&, engine::FileUtils::Bytes& bytes) {
        for (auto& b : bytes) b ^= 0x5C;
    });
    ASSERT_NE(TextureCache::getInstance()->addImage("scrambled.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesGiveNull) {
    std::filesystem::create_directories(dir.file("package"));
    // The bytes begin with a valid PNG signature, so looking at the start alone would accept the
    // file; only decoding finds it broken.
    std::ofstream(dir.file("package/broken.png")) << "\x89PNG\r\n\x1a\nnot really";
    std::ofstream(dir.file("package/empty.jpg"));
    auto* cache = TextureCache::getInstance();
    for (const char* name : {"missing.png", "broken.png", "empty.jpg", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache->addImage(std::string(name)), nullptr);
        EXPECT_EQ(Sprite::create(name), nullptr);
    }
    // None of the failed loads may leave an entry behind.
    EXPECT_EQ(cache->getTextureCount(), 0u);
    Image empty;
    EXPECT_EQ(cache->addImage(&empty, "k"), nullptr);
    EXPECT_EQ(cache->addImage(nullptr, "k"), nullptr);
}

TEST_F(TextureCacheTest, DecodedImagesAddUnderTheirKeyAndAddingAgainReplaces) {
    auto* cache = TextureCache::getInstance();
    const std::vector<unsigned char> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    Image a, b;
    ASSERT_TRUE(a.initWithRawData(red.data(), 1, 1));
    ASSERT_TRUE(b.initWithRawData(blue.data(), 1, 1));
    // No file is written at this path; the key is all that links the sprites below to the texture.
    const std::string key = dir.file("writable/infeedAd.png");
    engine::Texture2D* first = cache->addImage(&a, key);
    ASSERT_NE(first, nullptr);
    // a sprite made from the key finds the cached texture without reading the file
    Sprite* old = Sprite::create(key);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getTexture(), first);
    engine::Texture2D* second = cache->addImage(&b, key);  // the second screenshot
    ASSERT_NE(second, nullptr);
    // The old sprite still holds the first texture, so the second cannot have been given the same
    // address.
    EXPECT_NE(second, first);
    EXPECT_EQ(cache->getTextureForKey(key), second);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // Byte 2 is blue, for the new picture; byte 0 on the next line is red, for the old one.
    EXPECT_EQ(second->getImage().getData()[2], 255);
    EXPECT_EQ(old->getTexture()->getImage().getData()[0], 255);  // still the old picture
    EXPECT_EQ(Sprite::create(key)->getTexture(), second);
    Image empty;
    EXPECT_EQ(cache->addImage(&empty, key), nullptr);
    EXPECT_EQ(cache->getTextureForKey(key), second);  // a bad image replaces nothing
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsWhatSpritesAndFramesHold) {
    auto* cache = TextureCache::getInstance();
    writePicture("a.png", 2, 2, {1, 1, 1, 255});
    writePicture("b.png", 2, 2, {2, 2, 2, 255});
    writePicture("c.png", 2, 2, {3, 3, 3, 255});
    Sprite* sprite = Sprite::create("a.png");
    ASSERT_NE(sprite, nullptr);
    // This reference keeps the sprite, and through it the texture of a.png, alive once the pool is
    // drained.
    sprite->retain();
    // The frame cache holds the frame and the frame holds b.png, so that texture counts as used
    // without a sprite.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("b.png", Rect(0, 0, 1, 1)),
                                                    "frame_b");
    ASSERT_NE(cache->addImage("c.png"), nullptr);
    // Until the pool lets go, new objects have an extra holder. After this only the texture cache
    // holds c.png.
    engine::AutoreleasePool::instance().drain();

    cache->removeUnusedTextures();
    EXPECT_NE(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("c.png"), nullptr);
    // the order the screens use: frames first, then textures
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // The frame held b.png, so the texture becomes unused only once the frame is gone; in the
    // other order it would survive this clean-up.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("a.png"), nullptr);
    // Gives back the reference taken above, which was the sprite's last, and so frees a.png for
    // the next clean-up.
    sprite->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, SpriteFramesReplaceByNameAndSpritesUseThem) {
    writePicture("sheet.png", 8, 4, {9, 9, 9, 255});
    auto* frames = SpriteFrameCache::getInstance();
    SpriteFrame* first = SpriteFrame::create("sheet.png", Rect(0, 0, 4, 4));
    SpriteFrame* second = SpriteFrame::create("sheet.png", Rect(4, 0, 4, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // An extra reference, so that first can still be examined after the cache has replaced it.
    first->retain();
    frames->addSpriteFrame(first, "own_banner");
    EXPECT_EQ(first->getReferenceCount(), 3u);  // mine, the pool's, the cache's
    frames->addSpriteFrame(second, "own_banner");
    EXPECT_EQ(first->getReferenceCount(), 2u);  // the cache let go
    EXPECT_EQ(frames->getSpriteFrameByName("own_banner"), second);
    // Balances the retain; the pool's reference remains.
    first->release();

    Sprite* sprite = Sprite::createWithSpriteFrameName("own_banner");
    ASSERT_NE(sprite, nullptr);
    // The size comes from the frame's rectangle, 4 x 2, not from the 8 x 4 sheet.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));
    EXPECT_EQ(sprite->getTextureRect(), Rect(4, 0, 4, 2));
    EXPECT_FALSE(sprite->setSpriteFrame("nope"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope"), nullptr);
    ASSERT_TRUE(sprite->setTexture("sheet.png"));
    // Setting a texture by file name shows the whole picture, so the frame's rectangle no longer
    // applies.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 4));
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    // A failed setTexture leaves the sprite with the picture it had.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 4));
    sprite->setBlendFunc(engine::BlendFunc::additive());
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::additive());
}

}  // namespace
