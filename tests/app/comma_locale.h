// Test helper: a global locale whose decimal separator is ",".
//
// The C++ global locale always gets a "," numpunct facet. The C library's
// locale is set too when the system has a suitable one installed (see
// locale -a); on a machine without one only the C++ side is covered.
#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace orvane::testing {

class CommaNumpunct : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
 public:
  CommaLocale() {
    previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                             "fr_FR", "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
        c_locale_ = name;
        break;
      }
    }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The C library locale in force, or "" when none with "," exists here.
  const std::string& CLocaleName() const { return c_locale_; }

 private:
  std::locale previous_;
  std::string c_locale_;
};

}  // namespace orvane::testing
