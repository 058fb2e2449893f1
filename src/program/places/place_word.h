#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The search word of the place databases over PC characters: letters compare
// without regard to case, "?" matches any one character, and a plain letter
// also matches its accented forms of the PC character set (u finds ü, ú, û,
// ù and Ü), since the PC's keyboard cannot type them. An accented letter
// typed matches itself in either case. The two letters that German and the
// Scandinavian languages write for a letter the keyboard lacks find that
// letter too: ue finds ü, oe ö, ae ä and æ, aa å, ss ß (nuernberg finds
// Nürnberg, goeteborg Göteborg), and the plain letters still find themselves.
class PlaceWordPattern {
 public:
  explicit PlaceWordPattern(const std::string& word);
  // The 0-based offset of the first match in the bytes, or `size` when none.
  std::size_t FindIn(const char* bytes, std::size_t size) const;
  bool FoundIn(const std::string& text) const { return FindIn(text.data(), text.size()) != text.size() || empty(); }
  bool empty() const { return forms_.front().empty(); }

 private:
  using ByteSet = std::array<bool, 256>;

  // One spelling of the word: the byte set each of its positions accepts.
  class Form {
   public:
    // `letters`: the PC codes of the letters it has for pairs, one of which
    // must then be in a text it matches.
    Form(std::vector<ByteSet> accepts, std::vector<unsigned char> letters);
    // Whether a text without any of its pair letters can hold no match of it.
    bool CannotMatch(const char* bytes, std::size_t size) const;
    std::size_t FindIn(const char* bytes, std::size_t size) const;
    bool empty() const { return accepts_.empty(); }
    std::size_t length() const { return accepts_.size(); }

   private:
    bool MatchesAt(const unsigned char* at) const;

    // How a position that is not "?" is tested sixteen bytes at a time: one of
    // two bytes (a plain letter in either case), or a byte above 127 where an
    // accented form may stand; a candidate is then tested in full.
    struct QuickTest {
      unsigned char one = 0, other = 0;
      bool high = false;
    };
    QuickTest QuickTestOf(std::size_t k) const;
    // Thirty-two starts at a time where the processor has AVX2, from
    // `start` while 32 more fit before lastStart: the match, or npos with
    // `start` where it stopped.
    std::size_t FindWide(const char* bytes, std::size_t lastStart, std::size_t& start) const;

    std::vector<ByteSet> accepts_;  // per position of the word
    std::vector<unsigned char> letters_;
    // The first, the last and a middle position that are not "?": a match
    // passes the quick tests of all three (the middle may be either end).
    std::size_t first_ = 0, last_ = 0, middle_ = 0;
    QuickTest firstTest_, lastTest_, middleTest_;
    bool onlyAny_ = true;  // the word is all "?"
  };

  std::vector<Form> forms_;  // the word as typed first, then its spellings with letters for pairs
};

// The 1-based position of the word in the text, 0 when it is not there.
int FindPlaceWord(const std::string& text, const std::string& word);

// The text with every letter folded as the search folds it (to its plain
// capital): two texts with the same key cannot be told apart by a search.
std::string PlaceWordKey(const std::string& pcText);
