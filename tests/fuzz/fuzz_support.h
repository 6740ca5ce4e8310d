#pragma once
// What every fuzz target shares: a scratch folder of its own, made once per process, and the
// fixtures the inputs may name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "scratch_dir.h"

namespace sv::fuzz {

// A fresh folder under the temporary directory, removed when the process ends; the process works
// inside it, so relative names in an input (CHAIN, DBNAME) stay in it.
inline const std::filesystem::path& ScratchFolder() {
  static const testing::ScratchDir folder("sv-fuzz");
  [[maybe_unused]] static const bool entered = (std::filesystem::current_path(folder.path()), true);
  return folder.path();
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything after the first line: the header of a saved file carries the moment of the save.
inline std::string_view WithoutFirstLine(std::string_view text) {
  const auto end = text.find('\n');
  return end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
}

}  // namespace sv::fuzz
