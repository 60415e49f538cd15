/*
 * Decodes the vocabulary file into class bases, section seek records and starts, and one packed
 * store of spellings. decode reads the header tables, then a nibble stream of entry lengths that
 * wait in offsets_, then the fragment dictionary and the spelling stream. Resolving the spellings
 * turns each entry's length into the end offset of its bytes in store_, so spelling_of finds an
 * entry between its predecessor's end and its own.
 */
#include "book/vocabulary.h"

#include "book/nibble_streams.h"

namespace folian {

namespace {

// Entries a token value reaches in classes 0 ... 5 (class 0 keeps 15 for the
// once-only code).
constexpr std::array<std::uint32_t, WordClassCount - 1> ClassSizesMax = {15, 32, 128, 256, 512, 4'096};
constexpr std::uint8_t Underscore = 0x5F;
// Letter state 0 means no initial letter; 1 ... 26 stand for a ... z, and a step past 26 wraps to
// 0.
constexpr int InitialLetterStates = 27;  // none, a ... z

// One length code: n (0 ... 14) is n + 1; 15 m is 16 + m; 15 15 m is 31 + m;
// 15 15 15 is an empty word.
bool read_length(NibbleReader& nibbles, std::uint32_t& length) {
  std::uint8_t n = 0;
  if (!nibbles.next(n)) return false;
  std::uint32_t base = 1;
  // Example: nibbles 15, 4 give base 16 and length 20; nibbles 15, 15, 3 give 34.
  for (int step = 0; step < 2 && n == 15; ++step) {
    base += 15;
    if (!nibbles.next(n)) return false;
  }
  length = n == 15 ? 0 : base + n;
  return true;
}

}  // namespace

class Vocabulary::ByteReader {
 public:
  ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  bool u8(std::uint8_t& value) {
    if (size_ - position_ < 1) return false;
    value = bytes_[position_++];
    return true;
  }
  bool u16(std::uint16_t& value) {
    if (size_ - position_ < 2) return false;
    value = static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return true;
  }
  bool u32(std::uint32_t& value) {
    if (size_ - position_ < 4) return false;
    value = static_cast<std::uint32_t>(bytes_[position_]) |
            static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8 |
            static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16 |
            static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24;
    position_ += 4;
    return true;
  }
  // The next `count` bytes, or nullptr when the file is shorter.
  const std::uint8_t* take(std::size_t count) {
    if (size_ - position_ < count) return nullptr;
    const std::uint8_t* start = bytes_ + position_;
    position_ += count;
    return start;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t position_ = 0;
};

bool Vocabulary::load(const std::uint8_t* bytes, std::size_t size) {
  const bool loaded = bytes != nullptr && decode(bytes, size);
  if (!loaded) {
    // A failed load leaves the class bases, seek records and section starts zeroed.
    base_ = {};
    seek_ = {};
    starts_ = {};
  }
  return loaded;
}

bool Vocabulary::decode(const std::uint8_t* bytes, std::size_t size) {
  ByteReader file(bytes, size);
  std::uint16_t entryCount = 0;
  std::uint16_t lengthBytes = 0;
  if (!read_class_bases(file, entryCount) || !file.u16(lengthBytes) || !read_section_tables(file))
    return false;
  const std::uint8_t* lengthStream = file.take(lengthBytes);
  if (lengthStream == nullptr || !read_lengths(lengthStream, lengthBytes, entryCount)) return false;

  std::uint16_t spellingBytes = 0;
  std::uint16_t dictionaryBytes = 0;
  if (!file.u16(spellingBytes) || !file.u16(dictionaryBytes)) return false;
  if (spellingBytes > SpellingStreamBytesMax || dictionaryBytes > DictionaryStreamBytesMax) return false;
  // The dictionary's bytes come before the spelling bytes in the file, although its size is read
  // second.
  const std::uint8_t* dictionaryStream = file.take(dictionaryBytes);
  const std::uint8_t* spellingStream = file.take(spellingBytes);
  if (dictionaryStream == nullptr || spellingStream == nullptr) return false;

  // The dictionary only lives while the spellings are decoded.
  FragmentDictionary dictionary;
  if (!dictionary.load(dictionaryStream, dictionaryBytes)) return false;
  SpellingTextSource text(spellingStream, spellingBytes, dictionary);
  // Set before resolving, since the last class's entries end at base_[WordClassCount].
  base_[WordClassCount] = entryCount;
  return resolve_initial_letters(text) && text.only_filler_left();
}

bool Vocabulary::read_class_bases(ByteReader& file, std::uint16_t& entryCount) {
  std::uint16_t classCount = 0;
  if (!file.u16(classCount) || classCount != WordClassCount) return false;
  for (std::size_t c = 0; c < WordClassCount; ++c) {
    if (!file.u32(base_[c])) return false;
  }
  if (!file.u16(entryCount) || entryCount > VocabularyEntriesMax || entryCount < 1) return false;
  // The classes follow one another from entry 1; an empty class is allowed.
  if (base_[0] != 1) return false;
  for (std::size_t c = 0; c < WordClassCount; ++c) {
    const std::uint32_t end = c + 1 < WordClassCount ? base_[c + 1] : entryCount;
    if (end < base_[c]) return false;
    if (c < ClassSizesMax.size() && end - base_[c] > ClassSizesMax[c]) return false;
  }
  return true;
}

bool Vocabulary::read_section_tables(ByteReader& file) {
  for (SectionSeekRecord& record : seek_) {
    if (!file.u32(record.bytePosition) || !file.u8(record.bitsLeft) || !file.u16(record.onceOnlyCounter)) {
      return false;
    }
    // bitsLeft 1 ... 8 keeps the count seek_section hands to prime within 1 ... 32: byte 3 of a
    // word with 1 bit left gives 24 - 24 + 1 = 1, and byte 0 with 8 left gives 32.
    if (record.bitsLeft < 1 || record.bitsLeft > 8) return false;
  }
  for (std::size_t s = 0; s < starts_.size(); ++s) {
    if (!file.u32(starts_[s])) return false;
    if (s > 0 && starts_[s] < starts_[s - 1]) return false;
  }
  return true;
}

bool Vocabulary::read_lengths(const std::uint8_t* stream, std::size_t size, std::uint16_t entryCount) {
  // Keeps each entry's stored length in its offset slot until the spellings
  // are resolved; entry 0 is the placeholder of length 1.
  NibbleReader nibbles(stream, size);
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < entryCount; ++i) {
    std::uint32_t length = 0;
    if (!read_length(nibbles, length)) return false;
    if (i == 0 && length != 1) return false;
    offsets_[i] = length;
    // The placeholder's length is left out because no spelling text is resolved for entry 0.
    if (i > 0) total += length;
  }
  return total <= SpellingTextBytesMax;
}

bool Vocabulary::resolve_initial_letters(SpellingTextSource& text) {
  std::uint32_t stored = 0;
  // Entry 0's stored length becomes 0, so entry 1's spelling starts at the front of store_.
  offsets_[0] = 0;
  for (std::size_t c = 0; c < WordClassCount; ++c) {
    const std::uint32_t end = c + 1 < WordClassCount ? base_[c + 1] : base_[WordClassCount];
    // The initial letter restarts at none in each class and carries over from entry to entry
    // within it.
    int letter = 0;  // none; 1 ... 26 for a ... z
    for (std::uint32_t k = base_[c]; k < end; ++k) {
      // The length is read from offsets_[k] before its end offset overwrites it.
      if (!resolve_entry(text, offsets_[k], letter, stored)) return false;
      offsets_[k] = stored;
    }
  }
  return true;
}

// Example: letter none, length 4 and text _ _ o x: two underscores step the letter to b, o is the
// first other byte, and box is stored, 3 bytes. A length taken up wholly by underscores stores
// only the letter, or nothing when the steps wrap back to none.
bool Vocabulary::resolve_entry(SpellingTextSource& text, std::uint32_t length, int& letter,
                               std::uint32_t& stored) {
  // Leading underscores step the initial letter; the rest is copied behind it.
  std::uint32_t taken = 0;
  std::uint8_t byte = 0;
  bool haveByte = false;
  while (taken < length) {
    if (!text.next(byte)) return false;
    ++taken;
    if (byte != Underscore) {
      haveByte = true;
      break;
    }
    letter = (letter + 1) % InitialLetterStates;
  }
  const std::uint32_t added = (letter != 0 ? 1 : 0) + (haveByte ? 1 : 0) + (length - taken);
  // All the entry's bytes are counted before any is written.
  if (added > SpellingStoreBytes - stored) return false;
  if (letter != 0) store_[stored++] = static_cast<std::uint8_t>('a' + letter - 1);
  if (haveByte) store_[stored++] = byte;
  for (; taken < length; ++taken) {
    if (!text.next(store_[stored++])) return false;
  }
  return true;
}

Spelling Vocabulary::spelling_of(std::uint32_t entry) const {
  // Example: offsets_[4] = 12 and offsets_[5] = 15 make entry 5 the store bytes 12 ... 14; entry 0
  // and entries from entry_count() on are empty.
  if (entry < 1 || entry >= entry_count()) return Spelling{};
  const std::uint32_t start = offsets_[entry - 1];
  return Spelling{store_.data() + start, offsets_[entry] - start};
}

}  // namespace folian
