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
#include "places/place_word.h"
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
  // The records in pieces of `pieceBytes` (those that hold the word, when
  // one is given), "TOO LONG" for a line passed over.
  std::vector<std::string> Records(int pieceBytes, const PlaceWordPattern* word = nullptr) {
    pc::DosFileSystem& dos = pc::Current().dos();
    std::vector<std::string> records;
    EXPECT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), 0);
    PlaceRecordReader reader(dos, 1, pieceBytes);
    std::string record;
    for (PlaceRecordReader::Result result; (result = reader.Next(record, [] { return true; }, word)) !=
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

// Passing over the lines without the word in bulk gives what testing each
// line would: wherever the pieces end, whatever the line ends, and with a
// "?" that could match a line end between two lines.
TEST_F(PlaceRecordReaderTest, TheWordPassesOverTheSameLinesAsTestingEachLine) {
  const std::string atLimit(kLongestPlaceRecord, 'a');
  const char* files[] = {
      "\"Aarhus\",10.2,56.2,0\r\n\"Berlin\",13.4,52.5,110\r\n\"Bern\",7.4,46.9,1770\r\n",
      "ab\ncd\rab\r\nxab\r\n\r\nab",  // LF, CR, CR LF, an empty line, a last line without an end
      "a\r\nb\r\nab\r\na\nb\rb",        // a?b would match across each line end
      "\r\n\n\r",
      "",
  };
  const char* words[] = {"ab", "a?b", "b", "?", "ber", "xyz", "\"B", "6,0"};
  for (const char* file : files) {
    machine.WriteFile("CITIES.DAT", file);
    for (const char* typed : words) {
      const PlaceWordPattern word(typed);
      std::vector<std::string> expected;
      for (const std::string& line : Records(7)) {
        if (word.FoundIn(line)) expected.push_back(line);
      }
      for (int piece = 1; piece <= 12; ++piece) {
        EXPECT_EQ(Records(piece, &word), expected) << "file " << file << " word " << typed << " piece " << piece;
      }
    }
  }
  // A line too long is passed over whether it holds the word or not.
  machine.WriteFile("CITIES.DAT", "ab\r\n" + atLimit + "b\r\nxx\r\n" + atLimit + "ab\r\nab");
  const PlaceWordPattern word("ab");
  for (int piece : {512, 16384}) {
    EXPECT_EQ(Records(piece, &word), (std::vector<std::string>{"ab", "TOO LONG", "TOO LONG", "ab"})) << piece;
  }
}

// Escape is looked for before every line, the lines passed over in bulk
// included; stopped at a line, the next call goes on with it.
TEST_F(PlaceRecordReaderTest, KeepGoingIsAskedBeforeEveryLineAndStopsAtIt) {
  std::string file;
  for (int i = 0; i < 500; ++i) file += "\"Place " + std::to_string(i) + "\",1,2,3\r\n";
  machine.WriteFile("CITIES.DAT", file);
  const PlaceWordPattern word("Place 4?7\"");
  pc::DosFileSystem& dos = pc::Current().dos();
  for (int stopAt : {1, 2, 100, 448, 449, 450, 499, 500, 501}) {
    ASSERT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), 0);
    PlaceRecordReader reader(dos, 1, 100);
    int asked = 0;
    std::vector<std::string> found;
    bool stopped = false;
    std::string record;
    for (PlaceRecordReader::Result result;
         (result = reader.Next(record, [&] { return ++asked != stopAt; }, &word)) != PlaceRecordReader::Result::kEnd;) {
      if (result == PlaceRecordReader::Result::kStopped) {
        EXPECT_FALSE(stopped);
        EXPECT_EQ(asked, stopAt);
        stopped = true;
        continue;
      }
      found.push_back(record.substr(0, 11));
    }
    dos.CloseChannel(1);
    // One look a line, and one more for the line it was stopped at.
    EXPECT_EQ(asked, stopAt <= 500 ? 501 : 500) << "stop at " << stopAt;
    EXPECT_EQ(stopped, stopAt <= 500);
    EXPECT_EQ(found, (std::vector<std::string>{"\"Place 407\"", "\"Place 417\"", "\"Place 427\"", "\"Place 437\"",
                                               "\"Place 447\"", "\"Place 457\"", "\"Place 467\"", "\"Place 477\"",
                                               "\"Place 487\"", "\"Place 497\""}))
        << "stop at " << stopAt;
  }
}

}  // namespace
