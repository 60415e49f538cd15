/*
 * Compresses a 4-bit grey picture. symbols_of turns the pixels into steps (a mod-16 change of
 * grey) and runs; choose_plan picks a table of step and run-length codes, and cost_of ranks them
 * by use so the most used get the shortest bit patterns. encode_picture writes width, height, the
 * table and its run flags as a header, followed by the bit stream BitWriter builds.
 */
#include "picture_encoder.h"

#include <algorithm>
#include <map>
#include <utility>

#include "book/picture.h"

namespace folian::make {

namespace {

constexpr int RunMax = 255;

// The image as the coder sees it: steps (a new value, delta 1 ... 15) and
// runs of the current value (length >= 1), in order.
struct Symbol {
  bool run = false;
  int value = 0;  // delta or run length
};

// Starts from grey 0, so a first pixel of 0 needs no step, and each step is followed by a run of
// at least 1. Going from 12 to 3 gives (3 - 12 + 16) % 16 = 7.
std::vector<Symbol> symbols_of(const std::vector<std::uint8_t>& pixels) {
  std::vector<Symbol> out;
  int current = 0;
  std::size_t i = 0;
  while (i < pixels.size()) {
    if (pixels[i] != current) {
      out.push_back({false, (pixels[i] - current + 16) % 16});
      current = pixels[i++];
    }
    std::size_t length = 0;
    while (i + length < pixels.size() && pixels[i + length] == current) ++length;
    if (length > 0) out.push_back({true, static_cast<int>(length)});
    i += length;
  }
  return out;
}

// A run length as run codes, longest first (run length 1 is always there).
void split_run(int length, const std::vector<int>& runs, std::vector<int>& parts) {
  parts.clear();
  while (length > 0) {
    const int part = *std::find_if(runs.rbegin(), runs.rend(), [&](int r) { return r <= length; });
    parts.push_back(part);
    length -= part;
  }
}

struct Plan {
  std::vector<int> steps, runs;  // table values, ascending
  std::map<int, long> stepCounts, runCounts;
};

// Codes ordered by use: the 3 most used get 2 bits, the next 7 5 bits, the rest 9.
long cost_of(const Plan& plan, std::vector<std::pair<long, std::pair<bool, int>>>& uses) {
  uses.clear();
  for (int s : plan.steps) uses.push_back({plan.stepCounts.count(s) ? plan.stepCounts.at(s) : 0, {false, s}});
  std::map<int, long> runUse;
  std::vector<int> parts;
  for (const auto& [length, count] : plan.runCounts) {
    split_run(length, plan.runs, parts);
    for (int p : parts) runUse[p] += count;
  }
  for (int r : plan.runs) uses.push_back({runUse[r], {true, r}});
  std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  long bits = 0;
  for (std::size_t i = 0; i < uses.size(); ++i) bits += uses[i].first * (i < 3 ? 2 : i < 10 ? 5 : 9);
  return bits;
}

// Every step that occurs, run length 1, then greedily the run lengths that save most.
Plan choose_plan(const std::vector<Symbol>& symbols) {
  Plan plan;
  for (const Symbol& s : symbols) ++(s.run ? plan.runCounts[s.value] : plan.stepCounts[s.value]);
  for (const auto& [delta, count] : plan.stepCounts) plan.steps.push_back(delta);
  plan.runs = {1};
  std::vector<std::pair<long, std::pair<bool, int>>> uses;
  long best = cost_of(plan, uses);
  while (plan.steps.size() + plan.runs.size() < PictureCodeCount) {
    int bestRun = 0;
    for (int candidate = 2; candidate <= RunMax; ++candidate) {
      if (std::find(plan.runs.begin(), plan.runs.end(), candidate) != plan.runs.end()) continue;
      Plan trial = plan;
      trial.runs.insert(std::upper_bound(trial.runs.begin(), trial.runs.end(), candidate), candidate);
      const long cost = cost_of(trial, uses);
      if (cost < best) best = cost, bestRun = candidate;
    }
    if (bestRun == 0) break;
    plan.runs.insert(std::upper_bound(plan.runs.begin(), plan.runs.end(), bestRun), bestRun);
  }
  return plan;
}

// Writes bits most significant first, adding a zero byte whenever a new byte begins. put_code:
// codes 0 to 2 take 2 bits, 3 to 9 are 11 plus three bits, and codes from 10 on are 11111 plus
// four bits, so code 5 is 11010.
class BitWriter {
 public:
  void put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes.push_back(0);
      bytes.back() = static_cast<std::uint8_t>(bytes.back() | ((value >> i & 1U) << (7 - used_ % 8)));
      ++used_;
    }
  }
  void put_code(int code) {
    if (code < 3) return put(static_cast<unsigned>(code), 2);
    if (code < 10) return put(0x18U | static_cast<unsigned>(code - 3), 5);
    put(0x1F0U | static_cast<unsigned>(code - 10), 9);
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::size_t used_ = 0;
};

}  // namespace

bool encode_picture(const GreyPicture& picture, std::vector<std::uint8_t>& file, std::string& error) {
  const int w = picture.width, h = picture.height;
  const std::size_t imageBytes =
      static_cast<std::size_t>(4 * ((w + 7) / 8)) * static_cast<std::size_t>(h + 1);
  // A 100 x 50 picture needs 4 x 13 x 51 = 2652 bytes.
  if (w < 1 || w > 640 || h < 1 || h > DisplayRows - 1 || imageBytes > PictureImageBytes) {
    error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels; it must be at most 640 x 479 and 4 x ceil(width / 8) x (height + 1) must not exceed " +
            std::to_string(PictureImageBytes) + " bytes";
    return false;
  }
  if (picture.levels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    error = "the picture has fewer pixels than its size";
    return false;
  }
  std::vector<std::uint8_t> pixels(picture.levels.begin(), picture.levels.begin() + w * h);
  // Only the low 4 bits of each level are kept; the extra row repeats the last pixel, so it only
  // lengthens the final run.
  for (std::uint8_t& p : pixels) p &= 0x0F;
  pixels.insert(pixels.end(), static_cast<std::size_t>(w), pixels.back());  // the row decoded but not shown
  const std::vector<Symbol> symbols = symbols_of(pixels);
  const Plan plan = choose_plan(symbols);
  std::vector<std::pair<long, std::pair<bool, int>>> uses;
  (void)cost_of(plan, uses);
  std::map<std::pair<bool, int>, int> codeOf;
  // Width and height go in as little-endian 16-bit values, table entry c at byte 4 + c, and the
  // run flags as a little-endian 32-bit word at byte 30.
  file.assign(PictureHeaderBytes, 0);
  file[0] = static_cast<std::uint8_t>(w), file[1] = static_cast<std::uint8_t>(w >> 8);
  file[2] = static_cast<std::uint8_t>(h), file[3] = static_cast<std::uint8_t>(h >> 8);
  std::uint32_t runFlags = 0;
  for (std::size_t c = 0; c < PictureCodeCount; ++c) {
    // Codes left over repeat run length 1.
    const std::pair<bool, int> what = c < uses.size() ? uses[c].second : std::pair<bool, int>{true, 1};
    // emplace keeps the first code for each key, so the filler entries never displace the real
    // code of run length 1, which every plan holds.
    codeOf.emplace(what, static_cast<int>(c));
    file[4 + c] = static_cast<std::uint8_t>(what.second);
    if (what.first) runFlags |= 1U << c;
  }
  for (int i = 0; i < 4; ++i) file[30 + i] = static_cast<std::uint8_t>(runFlags >> (8 * i));
  BitWriter bits;
  std::vector<int> parts;
  for (const Symbol& s : symbols) {
    if (!s.run) {
      bits.put_code(codeOf.at({false, s.value}));
      continue;
    }
    split_run(s.value, plan.runs, parts);
    for (int p : parts) bits.put_code(codeOf.at({true, p}));
  }
  if (bits.bytes.size() > PictureCodeBytesMax) {
    error = "the picture's code takes " + std::to_string(bits.bytes.size()) +
            " bytes; the reader reads at most " + std::to_string(PictureCodeBytesMax) +
            " (use a smaller or simpler picture)";
    return false;
  }
  file.insert(file.end(), bits.bytes.begin(), bits.bytes.end());
  return true;
}

// Only encoding errors get the path prefixed; read_png_picture's error is passed on unchanged.
bool compile_picture(const std::filesystem::path& path, std::vector<std::uint8_t>& file, std::string& error) {
  GreyPicture picture;
  if (!read_png_picture(path, picture, error)) return false;
  if (encode_picture(picture, file, error)) return true;
  error = path.string() + ": " + error;
  return false;
}

}  // namespace folian::make
