#pragma once
#include <string_view>

// Texts of the maker, shown on the logo screen and in the title line.
inline constexpr char kMakerContactLine[] =
    "TERRIX MOVING MAP  *  FREE SOFTWARE FOR GPS RECEIVERS  *  SEE README FOR HELP   ";
static_assert(sizeof(kMakerContactLine) - 1 == 80, "the contact line fills row 25");
inline constexpr char kMakerNotice[] = "(C) TERRIX TEAM";
static_assert(sizeof(kMakerNotice) - 1 <= 20, "the notice fits the end of the title line");
// The version that --version of the program and its tools gives, as the title line shows it.
inline constexpr char kVersion[] = "2.7";
inline constexpr char kTitleLine[] = "TERRIX (Version: 2.7)";
static_assert(std::string_view(kTitleLine).substr(17, sizeof(kVersion) - 1) == kVersion &&
                  sizeof(kTitleLine) == 17 + sizeof(kVersion) + 1,
              "the title line names the version");
