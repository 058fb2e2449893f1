#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class DosFileSystem;

// What the text viewer needs of the machine: the 80 by 25 text screen and the keys.
struct ViewerScreen {
  virtual ~ViewerScreen() = default;
  virtual void Clear() = 0;
  // Row 1 to 25, column 1 to 80; PC characters.
  virtual void WriteText(int row, int col, const std::string& text) = 0;
  // Waits for a key: the BIOS key word, scan code high, character low.
  virtual std::uint16_t WaitKey() = 0;
};

// Rows 1 to 24 show the text, row 25 the status line.
inline constexpr int kViewerTextRows = 24;
inline constexpr int kViewerColumns = 80;
// A help text is small; a larger file shows its first MiB.
inline constexpr int kViewerMaxBytes = 1 << 20;

// The lines of a text as the viewer shows them: ended by CR LF, CR or a lone
// LF, the text ended by Ctrl-Z, tabs expanded to the next multiple of 8
// columns, each line cut to 80 columns.
std::vector<std::string> ViewerLines(const std::string& text);

// Shows a text file a page at a time until Escape or Q. Next page: PgDn,
// space, Enter, cursor down; previous page: PgUp, cursor up, B; Home and End
// go to the first and last page. 0, or the DOS error that kept the file from
// being read (nothing is shown then).
int ViewTextFile(DosFileSystem& dos, const std::string& name, ViewerScreen& screen);

}  // namespace pc
