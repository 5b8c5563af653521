#pragma once
// A fresh directory for one test, benchmark or run, removed afterwards with
// all it holds.

#include <filesystem>
#include <string>
#include <string_view>

namespace stackard::testing {

class TempDir {
 public:
  // Named stackard-<tag>-XXXXXX under `base` (the system's temporary
  // directory unless given: a socket inside wants a short path).
  explicit TempDir(std::string_view tag = "test",
                   const std::filesystem::path& base = std::filesystem::temp_directory_path());
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace stackard::testing
