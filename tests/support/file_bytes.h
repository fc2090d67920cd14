// A file's bytes read or written whole, for tests that check what a command
// wrote or hand a reader what it is to read.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvane::testing {

// "" when the file cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's contents, or makes the file.
inline void WriteFileBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

}  // namespace orvane::testing
