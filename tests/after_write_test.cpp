// The copy kept outside the file system follows every completed write of the data file, and no
// failed one: it is told the file's name once the file is whole in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/data_file.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;

// Each name told, with the file's bytes at that moment.
std::vector<std::pair<std::string, std::string>> told;

void remember(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  told.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
}

int failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

ssize_t failing_write(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

class AfterWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "marvane-after-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    old_cwd_ = fs::current_path();
    fs::current_path(folder_);
    told.clear();
    set_after_write(remember);
  }
  void TearDown() override {
    set_after_write(nullptr);
    store_calls() = system_calls_;
    fs::current_path(old_cwd_);
    fs::remove_all(folder_);
  }

  fs::path folder_, old_cwd_;
  const StoreCalls system_calls_ = store_calls();
  std::string why_;
  std::size_t at_ = 0;
};

TEST_F(AfterWrite, EachCompletedWriteIsToldWithTheFileWhole) {
  ASSERT_TRUE(append_to_file("mardata", "first\n", &at_, &why_)) << why_;
  ASSERT_TRUE(append_to_file("mardata", "second\n", &at_, &why_)) << why_;
  ASSERT_TRUE(replace_data_file("mardata", "third\n", &why_)) << why_;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"mardata", "first\n"}, {"mardata", "first\nsecond\n"}, {"mardata", "third\n"}};
  EXPECT_EQ(told, expected);
}

TEST_F(AfterWrite, AFailedWriteIsNotTold) {
  ASSERT_TRUE(append_to_file("mardata", "kept\n", &at_, &why_)) << why_;
  told.clear();
  store_calls().rename = failing_rename;
  EXPECT_FALSE(replace_data_file("mardata", "lost\n", &why_));
  store_calls() = system_calls_;
  store_calls().write = failing_write;
  EXPECT_FALSE(append_to_file("mardata", "lost\n", &at_, &why_));
  EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace marvane
