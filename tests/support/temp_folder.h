// A folder of a test's own: created empty under the system's temporary folder
// (TMPDIR) with a name no other run shares, and removed with all it holds
// when the object goes, also when the test has failed.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane::testing {

class TempFolder {
 public:
  // Name shows in the folder's name ("orvane-<Name>-XXXXXX"); Base is where
  // it is made.
  explicit TempFolder(std::string_view Name,
                      const std::filesystem::path& Base = std::filesystem::temp_directory_path()) {
    std::string pattern = (Base / ("orvane-" + std::string(Name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder like " + pattern);
    }
    path_ = pattern;
  }
  // A test may have taken its own rights on the folder away.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of Name inside the folder.
  std::string File(std::string_view Name) const { return (path_ / Name).string(); }
  bool Empty() const { return std::filesystem::is_empty(path_); }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace orvane::testing
