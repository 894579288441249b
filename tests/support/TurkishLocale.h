#pragma once
// The C library's Turkish locale for as long as the object lives: std::tolower leaves "I" as it
// is there (its lower case is the dotless "ı"), which catches letter case folded by the locale.
// When the system has no such locale, one is compiled with localedef into a folder of the test's
// own, found through LOCPATH.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TurkishLocale {
 public:
  static constexpr const char* Name = "tr_TR.UTF-8";

  TurkishLocale() {
    if (std::setlocale(LC_ALL, Name) != nullptr) return;
    std::string folder = (std::filesystem::temp_directory_path() / "tablora-locale-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return;
    folder_ = folder;
    const std::string command = "localedef -i tr_TR -f UTF-8 '" + folder + "/" + Name + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    ::setenv("LOCPATH", folder.c_str(), 1);
    std::setlocale(LC_ALL, Name);
  }

  ~TurkishLocale() {
    std::setlocale(LC_ALL, "C");
    if (folder_.empty()) return;
    ::unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  // Whether the locale is in force and folds as Turkish does.
  bool active() const {
    const char* current = std::setlocale(LC_ALL, nullptr);
    return current != nullptr && std::string(current) == Name;
  }

 private:
  std::string folder_;
};

}  // namespace testsupport
