/*
 * Tests which strings count as web addresses fit to open, how an accepted one reaches the
 * installed hook, and how a program name is looked up in a list of folders. The fixture swaps in a
 * hook that records each address and reports success, so a test can tell a refusal, which never
 * gets that far, from a call that went through.
 */
#include "engine/platform/open_url.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ph {
namespace {

// Records what would have been opened.
class OpenUrl : public ::testing::Test {
 protected:
  OpenUrl() {
    // The hook holds a pointer to this fixture, so it must not outlive it; the setter hands back
    // the hook it replaces, and the destructor reinstalls that one.
    previous_ = set_open_url_hook([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~OpenUrl() override { set_open_url_hook(previous_); }
  std::vector<std::string> opened;

 private:
  OpenUrlHook previous_;
};

TEST_F(OpenUrl, RefusesAnythingButAPlainWebAddress) {
  for (const char* bad : {"",
                          "javascript:alert(1)",
                          "file:///etc/passwd",
                          "https://x y",
                          "https://x;rm -rf ~",
                          "https://example.com/a;b",
                          "https://x\"y",
                          "https://x'y",
                          "https://x\ny",
                          "https://x\ty",
                          "https://",
                          "https:///path",
                          "ftp://example.com",
                          "https:example.com",
                          "https://example.com/%zz",
                          "https://x`id`",
                          "https://x\\y",
                          "https://exämple.com",
                          "https://good.example@evil.example/",
                          "https://user:pw@example.com",
                          "https://@/x",
                          "https://:443/x"}) {
    EXPECT_FALSE(is_openable_url(bad)) << bad;
    EXPECT_FALSE(open_url(bad)) << bad;
  }
  // The length of 11 counts the nine characters before the zero byte, the zero and the y; without
  // it the string would end at the zero and lose what is tested.
  EXPECT_FALSE(open_url(std::string("https://x\0y", 11)));
  EXPECT_FALSE(open_url("https://example.com/" + std::string(2048, 'a')));
  EXPECT_TRUE(opened.empty());
}

TEST_F(OpenUrl, OpensWebAddressesThroughTheHook) {
  for (const char* good : {"https://example.com", "http://example.com/a/b?x=1&y=%20#top",
                           "HTTPS://Example.com/store?id=com.example.game"}) {
    EXPECT_TRUE(open_url(good)) << good;
  }
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.com", "http://example.com/a/b?x=1&y=%20#top",
                                      "HTTPS://Example.com/store?id=com.example.game"}));
}

TEST_F(OpenUrl, AnAtInThePathIsNoUserPart) {
  EXPECT_TRUE(open_url("https://example.com/@studio?mail=a@b"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/@studio?mail=a@b"});
}

TEST(FindOnPath, FindsOnlyAnExecutableFileInAListedFolder) {
  test::TempDir a, b;
  auto plain = a.write("opener", "#!/bin/sh\n");
  auto runnable = b.write("opener", "#!/bin/sh\n");
  std::filesystem::permissions(runnable, std::filesystem::perms::owner_all);
  // A folder usually carries execute permission too, so the lookup has to ask for a regular file
  // as well.
  std::filesystem::create_directories(a.path() / "tool");
  // The double colon leaves an empty entry between the folders, which the search must pass over,
  // as it must the file in the first that cannot be run.
  std::string both = a.path().string() + "::" + b.path().string();
  EXPECT_EQ(find_on_path("opener", both), runnable.string());
  EXPECT_EQ(find_on_path("opener", a.path().string()), std::nullopt);
  EXPECT_EQ(find_on_path("tool", a.path().string()), std::nullopt);
  EXPECT_EQ(find_on_path("opener", ""), std::nullopt);
  EXPECT_EQ(find_on_path("../opener", b.path().string()), std::nullopt);
}

TEST_F(OpenUrl, WithoutAHookItOnlyLogsAndAPlatformFailureIsReported) {
  // Replacing the recorder here is harmless to later tests, as the destructor restores the hook
  // saved at construction.
  set_open_url_hook(nullptr);
  EXPECT_TRUE(open_url("https://example.com"));
  set_open_url_hook([](const std::string&) { return false; });
  EXPECT_FALSE(open_url("https://example.com"));
}

}  // namespace
}  // namespace ph
