#pragma once

// Texts of the maker, shown on the logo screen and in the title line.
inline constexpr char kMakerContactLine[] =
    "TERRIX MOVING MAP  *  FREE SOFTWARE FOR GPS RECEIVERS  *  SEE README FOR HELP   ";
static_assert(sizeof(kMakerContactLine) - 1 == 80, "the contact line fills row 25");
inline constexpr char kMakerNotice[] = "(C) TERRIX TEAM";
static_assert(sizeof(kMakerNotice) - 1 <= 20, "the notice fits the end of the title line");
inline constexpr char kTitleLine[] = "TERRIX (Version: 2.7)";
