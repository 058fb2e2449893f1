/*
 * Shows a text file page by page on a text screen. ViewTextFile loads the file up to a size limit,
 * closes it, cuts it into screen lines and then loops on keys. CommandOf turns each key into a
 * command, the command gives a page number, and ShowPage redraws when that number differs from the
 * current one. A read error returns before anything is drawn.
 */
#include "pc/dos/text_viewer.h"

#include <algorithm>

#include "pc/bios/bios_keys.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_names.h"

namespace pc {

namespace {

constexpr char kCtrlZ = 26;
constexpr int kTabWidth = 8;
constexpr int kReadChunk = 4096;  // bytes


enum class ViewerCommand { kNone, kQuit, kNext, kPrevious, kFirst, kLast };

// Keys with 0 or E0h in the character byte are told apart by scan code, all others by character
// alone.
ViewerCommand CommandOf(std::uint16_t word) {
  int character = CharacterOf(word);
  int scan = ScanCodeOf(word);
  if (character == 0 || character == 0xE0) {
    switch (scan) {
      case scan::kPageDown:
      case scan::kDown:
        return ViewerCommand::kNext;
      case scan::kPageUp:
      case scan::kUp:
        return ViewerCommand::kPrevious;
      case scan::kHome:
        return ViewerCommand::kFirst;
      case scan::kEnd:
        return ViewerCommand::kLast;
      default:
        return ViewerCommand::kNone;
    }
  }
  switch (character) {
    case CharacterOf(kKeyEscape):
    case 'Q':
    case 'q':
      return ViewerCommand::kQuit;
    case ' ':
    case CharacterOf(kKeyEnter):
      return ViewerCommand::kNext;
    case 'B':
    case 'b':
      return ViewerCommand::kPrevious;
    default:
      return ViewerCommand::kNone;
  }
}

int ReadWholeFile(DosFileSystem& dos, const std::string& name, std::string& text) {
  text.clear();
  int handle = -1;
  if (int error = dos.OpenHandle(name, 0, handle)) return error;
  char chunk[kReadChunk];
  int result = 0;
  while (text.size() < std::size_t(kViewerMaxBytes)) {
    // Asks for no more than the room left, so the text cannot pass the limit: with 1,048,000 bytes
    // held, only 576 are wanted.
    int wanted = std::min<int>(kReadChunk, kViewerMaxBytes - int(text.size()));
    int done = 0;
    result = dos.ReadHandle(handle, chunk, wanted, done);
    if (result != 0 || done == 0) break;
    text.append(chunk, std::size_t(done));
  }
  // Reached after a failed read too, so the handle is closed before the error goes back.
  dos.CloseHandle(handle);
  return result;
}

void ShowPage(ViewerScreen& screen, const std::vector<std::string>& lines, int page, int pageCount,
              const std::string& title) {
  screen.Clear();
  std::size_t first = std::size_t(page) * kViewerTextRows;
  for (int row = 0; row < kViewerTextRows && first + std::size_t(row) < lines.size(); ++row) {
    const std::string& line = lines[first + std::size_t(row)];
    if (!line.empty()) screen.WriteText(row + 1, 1, line);
  }
  std::string status = title + "  PAGE " + std::to_string(page + 1) + "/" + std::to_string(pageCount) +
                       "  SPACE=NEXT  B=BACK  ESC=QUIT";
  // The title comes first, so a long one pushes the key hints off the right edge.
  if (status.size() > std::size_t(kViewerColumns)) status.resize(std::size_t(kViewerColumns));
  screen.WriteText(kViewerTextRows + 1, 1, status);
}

}  // namespace

std::vector<std::string> ViewerLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun that no ending has closed yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kCtrlZ) break;
    if (c == '\r' || c == '\n') {
      // CR LF counts as one ending; without the skip, each such line would be followed by an empty
      // one.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    pending = true;
    if (c == '\t') {
      // Writes at least one blank: after 3 characters a tab adds 5, after 8 it adds 8.
      do {
        line += ' ';
      } while (line.size() % kTabWidth != 0);
    } else {
      line += c;
    }
  }
  // Keeps a last line without an ending, while a text that ends in LF gains no extra empty line.
  if (pending) lines.push_back(line);
  for (std::string& shown : lines) {
    if (shown.size() > std::size_t(kViewerColumns)) shown.resize(std::size_t(kViewerColumns));
  }
  return lines;
}

int ViewTextFile(DosFileSystem& dos, const std::string& name, ViewerScreen& screen) {
  std::string text;
  if (int error = ReadWholeFile(dos, name, text)) return error;
  std::vector<std::string> lines = ViewerLines(text);
  // Rounds up, so 25 lines make 2 pages; an empty text still has one, which keeps the last page
  // index at 0.
  int pageCount = std::max<int>(1, int((lines.size() + kViewerTextRows - 1) / kViewerTextRows));
  std::string title = DosUpper(name);
  int page = 0;
  ShowPage(screen, lines, page, pageCount, title);
  for (;;) {
    int wanted = page;
    switch (CommandOf(screen.WaitKey())) {
      case ViewerCommand::kQuit:
        return 0;
      case ViewerCommand::kNext:
        wanted = std::min(page + 1, pageCount - 1);
        break;
      case ViewerCommand::kPrevious:
        wanted = std::max(page - 1, 0);
        break;
      case ViewerCommand::kFirst:
        wanted = 0;
        break;
      case ViewerCommand::kLast:
        wanted = pageCount - 1;
        break;
      case ViewerCommand::kNone:
        break;
    }
    if (wanted != page) {
      page = wanted;
      ShowPage(screen, lines, page, pageCount, title);
    }
  }
}

}  // namespace pc
