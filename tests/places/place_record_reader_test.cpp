// Reading the records of a database piece by piece: the same lines as the
// channel's own line reading, wherever the pieces end, and a line longer
// than the limit passed over without being kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "places/place_record_reader.h"
#include "places/place_records.h"
#include "places_fixture.h"

namespace {

using places_testing::PlacesTest;

class PlaceRecordReaderTest : public PlacesTest {
 protected:
  // The lines of the file as the channel's ReadLine gives them.
  std::vector<std::string> ChannelLines() {
    pc::DosFileSystem& dos = pc::Current().dos();
    std::vector<std::string> lines;
    EXPECT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), 0);
    std::string line;
    while (!dos.AtEnd(1) && dos.ReadLine(1, line) == 0) lines.push_back(line);
    dos.CloseChannel(1);
    return lines;
  }
  // The records in pieces of `pieceBytes`, "TOO LONG" for a line passed over.
  std::vector<std::string> Records(int pieceBytes) {
    pc::DosFileSystem& dos = pc::Current().dos();
    std::vector<std::string> records;
    EXPECT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), 0);
    PlaceRecordReader reader(dos, 1, pieceBytes);
    std::string record;
    for (PlaceRecordReader::Result result; (result = reader.Next(record, [] { return true; })) !=
                                           PlaceRecordReader::Result::kEnd;) {
      records.push_back(result == PlaceRecordReader::Result::kTooLong ? "TOO LONG" : record);
    }
    dos.CloseChannel(1);
    return records;
  }
};

TEST_F(PlaceRecordReaderTest, LinesEndAsTheChannelEndsThemWhereverAPieceEnds) {
  const char* files[] = {
      "\"A\",1,2,3\r\n\"B\",4,5,6\r\n",
      "a\nb\rc\r\nd",         // LF, CR, CR LF, and a last line without an end
      "\r\n\r\n\n\r",         // empty lines only
      "x\r\r\ny\n\r\nz",      // a CR before CR LF, an LF before CR LF
      "a\r\nb\r\n\x1a",       // Ctrl-Z ends the text of an input file
      "",
  };
  for (const char* file : files) {
    machine.WriteFile("CITIES.DAT", file);
    const std::vector<std::string> expected = ChannelLines();
    for (int piece = 1; piece <= 9; ++piece) EXPECT_EQ(Records(piece), expected) << "piece " << piece;
  }
}

TEST_F(PlaceRecordReaderTest, ALineBeyondTheLimitIsPassedOver) {
  const std::string atLimit(kLongestPlaceRecord, 'a');
  machine.WriteFile("CITIES.DAT", "first\r\n" + atLimit + "\r\n" + atLimit + "b\r\nlast\r\n" + atLimit + "c");
  for (int piece : {512, 16384, 100000}) {
    EXPECT_EQ(Records(piece), (std::vector<std::string>{"first", atLimit, "TOO LONG", "last", "TOO LONG"}))
        << "piece " << piece;
  }
}

TEST_F(PlaceRecordReaderTest, TheCallerCanStopItInsideALongLine) {
  machine.WriteFile("CITIES.DAT", std::string(kLongestPlaceRecord * 4, 'x') + "\r\nnext\r\n");
  pc::DosFileSystem& dos = pc::Current().dos();
  ASSERT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), 0);
  PlaceRecordReader reader(dos, 1, 512);
  int asked = 0;
  std::string record;
  EXPECT_EQ(reader.Next(record, [&] { return ++asked < 3; }), PlaceRecordReader::Result::kStopped);
  EXPECT_EQ(asked, 3);
  dos.CloseChannel(1);
}

}  // namespace
