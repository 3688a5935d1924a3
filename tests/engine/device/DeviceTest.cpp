/*
 * Checks that message boxes, opened URLs and the current language are kept as state the tests can
 * read back. That state is reached through static or free functions and outlives a single test, so
 * the first two tests clear their records before and after use. The language test starts from the
 * default and restores English at the end.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/device/MessageBox.h"

using engine::Device;
using engine::LanguageType;

namespace {

TEST(MessageBoxTest, BoxesAreLoggedAndRecorded) {
    engine::clearRecentMessageBoxes();
    engine::Log::instance().clear();
    engine::messageBox("データの読み込みに失敗しました\nアプリを再起動してください", "エラー");
    engine::MessageBox::show("スクリーンショットの取得に失敗しました", "");
    auto boxes = engine::recentMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "データの読み込みに失敗しました\nアプリを再起動してください");
    EXPECT_EQ(boxes[0].title, "エラー");
    EXPECT_EQ(boxes[1].title, "");
    EXPECT_TRUE(engine::Log::instance().contains("スクリーンショットの取得に失敗しました"));

    // Numbers the boxes 0 to kHistorySize + 4, five more than the history holds. The size must
    // stay at the limit and the newest box must be last, so it is the oldest entries that make
    // way.
    for (std::size_t i = 0; i < engine::MessageBox::kHistorySize + 5; ++i)
        engine::messageBox(std::to_string(i), "t");
    boxes = engine::recentMessageBoxes();
    ASSERT_EQ(boxes.size(), engine::MessageBox::kHistorySize);
    EXPECT_EQ(boxes.back().text, std::to_string(engine::MessageBox::kHistorySize + 4));
    engine::clearRecentMessageBoxes();
    EXPECT_TRUE(engine::recentMessageBoxes().empty());
}

TEST(DeviceTest, OpenedUrlsAreRecordedEmptyOnesToo) {
    Device::clearOpenedURLs();
    EXPECT_EQ(Device::getLastOpenedURL(), "");
    EXPECT_TRUE(Device::openURL("market://details?id=x"));
    EXPECT_TRUE(Device::openURL(""));
    EXPECT_EQ(Device::getOpenedURLs(), (std::vector<std::string>{"market://details?id=x", ""}));
    // This "" is the recorded empty URL, while the same result above came from an empty list; only
    // the list itself tells the two apart.
    EXPECT_EQ(Device::getLastOpenedURL(), "");
    Device::clearOpenedURLs();
    EXPECT_TRUE(Device::getOpenedURLs().empty());
}

TEST(DeviceTest, LanguageCodesAndLocales) {
    EXPECT_EQ(static_cast<int>(LanguageType::English), 0);
    EXPECT_EQ(static_cast<int>(LanguageType::Chinese), 1);
    EXPECT_EQ(static_cast<int>(LanguageType::Japanese), 9);
    EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::English);  // default
    EXPECT_EQ(Device::getCurrentLanguageCode(), "en");

    struct Case {
        const char* locale;
        LanguageType language;
        const char* code;
    };
    // "jap" begins with "ja" yet falls back to English, so the whole part before a "_" or "-" has
    // to match, in upper or lower case: "ZH_tw" gives Chinese.
    const Case cases[] = {
        {"ja", LanguageType::Japanese, "ja"},        {"ja_JP.UTF-8", LanguageType::Japanese, "ja"},
        {"zh-Hans-CN", LanguageType::Chinese, "zh"}, {"ZH_tw", LanguageType::Chinese, "zh"},
        {"en_US", LanguageType::English, "en"},      {"C", LanguageType::English, "en"},
        {"", LanguageType::English, "en"},           {"ko_KR", LanguageType::Korean, "ko"},
        {"jap", LanguageType::English, "en"},
    };
    for (const auto& c : cases) {
        Device::setCurrentLanguage(Device::languageFromLocale(c.locale));
        EXPECT_EQ(Device::getCurrentLanguage(), c.language) << c.locale;
        EXPECT_EQ(Device::getCurrentLanguageCode(), c.code) << c.locale;
    }
    Device::setCurrentLanguage(LanguageType::English);
}

}  // namespace
