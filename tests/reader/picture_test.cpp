// The book's picture: made by the compiler from an image, shown after the
// title screen and on P in mode 12h, and left for the same page with the
// book's font, colours and previous position as they were.
#include "book/picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "picture_encoder.h"
#include "reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::go_to_chapter;
using testing::reading;
using testing::sample_book_dir;
using testing::scratch_dir;
using testing::with;

// A lighthouse on a sea of grey bands: flat areas, gradients and edges.
make::GreyPicture lighthouse(int width, int height) {
  make::GreyPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows run from sky to sea through 15 * y / height, so level 0 is the top row and the bottom
      // row stays below 15; at height 150, row 75 gives 7.
      int level = 15 * y / height;  // sky to sea
      // The tower widens with depth, its half-width being 6 + y / 8 (16 columns either side of
      // centre at row 80), and starts below the top fifth of the picture.
      if (std::abs(x - width / 2) < 6 + y / 8 && y > height / 5)
        level = (y / 6) % 2 != 0 ? 15 : 2;                             // the tower
      // Above the top fifth the lamp overrides the gradient within 10 columns of centre.
      if (y < height / 5 && std::abs(x - width / 2) < 10) level = 12;  // the lamp
      // Levels are pushed row by row, so pixel (x, y) sits at y * width + x, the index the decode
      // check reads back.
      picture.levels.push_back(static_cast<std::uint8_t>(level));
    }
  }
  return picture;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Writes the bytes as given, with no header or check of its own, so empty or damaged contents
  // reach the file unchanged.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Rebuilds a 4-bit pixel from the four planes: plane p supplies bit p, taken from byte x / 8 with
// the leftmost pixel in the high bit; for x = 10 that is byte 1 shifted right by 5.
int pixel(const PictureImage& image, int row, int x) {
  int value = 0;
  for (int p = 0; p < 4; ++p) value |= ((image.row_plane(row, p)[x / 8] >> (7 - x % 8)) & 1) << p;
  return value;
}

// The sample book with a picture beside it (or damaged picture bytes).
std::filesystem::path book_with_picture(const std::string& name, const std::vector<std::uint8_t>& pco) {
  // The picture goes into a copy of the sample book, so the sample directory itself never gains a
  // FOLIAN.PCO.
  const auto dir = book_copy(sample_book_dir(), name);
  write_bytes(dir / "FOLIAN.PCO", pco);
  return dir;
}

std::vector<std::uint8_t> lighthouse_file() {
  std::vector<std::uint8_t> file;
  std::string error;
  // A failed encode is reported with EXPECT rather than ASSERT, so the caller still gets whatever
  // bytes the encoder left in the file.
  EXPECT_TRUE(make::encode_picture(lighthouse(203, 150), file, error)) << error;
  return file;
}

TEST(PictureCompiler, DecodesToTheImageItWasMadeFrom) {
  // The sizes cover an odd width, a single row of one byte's width, the full 640 columns and a
  // one-pixel column.
  for (const auto& [w, h] : {std::pair{203, 150}, {8, 1}, {640, 98}, {1, 479 / 8}}) {
    const make::GreyPicture picture = lighthouse(w, h);
    std::vector<std::uint8_t> file;
    std::string error;
    ASSERT_TRUE(make::encode_picture(picture, file, error)) << error;
    auto image = std::make_unique<PictureImage>();
    ASSERT_TRUE(decode_picture(file.data(), file.size(), *image)) << w << " x " << h;
    for (int y = 0; y < h; ++y) {
      // Every pixel must come back at the level it was encoded with, compared in the row-major
      // order lighthouse builds.
      for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(*image, y, x), picture.levels[y * w + x]) << x << "," << y;
    }
    // Bits past the picture's width in the last row byte must decode as level 0.
    for (int x = w; x < image->bytesPerRow * 8; ++x) EXPECT_EQ(pixel(*image, 0, x), 0);
  }
  std::vector<std::uint8_t> file;
  std::string error;
  // Just past the accepted sizes, 99 rows at full width or 480 rows at width 8, the encoder must
  // refuse.
  EXPECT_FALSE(make::encode_picture(lighthouse(640, 99), file, error));
  EXPECT_FALSE(make::encode_picture(lighthouse(8, 480), file, error));
  // Noise does not compress: its code would be longer than the reader reads.
  make::GreyPicture noise{320, 190, {}};
  std::uint32_t seed = 12345;
  for (int i = 0; i < 320 * 190; ++i) {
    // A fixed seed makes the noise the same on every run, so the rejection and its message are
    // repeatable.
    seed = seed * 1103515245U + 12345U;
    noise.levels.push_back(static_cast<std::uint8_t>(seed >> 27));
  }
  EXPECT_FALSE(make::encode_picture(noise, file, error));
  // The error must name that figure, the length the reader reads.
  EXPECT_NE(error.find("23626"), std::string::npos) << error;
}

TEST(PictureCompiler, APictureLineAndThePictureOptionReadAPng) {
  const auto dir = scratch_dir("picture-png");
  const make::GreyPicture picture = lighthouse(120, 90);
  std::vector<std::uint8_t> grey;
  // Multiplying by 17 spreads levels 0 to 15 over 0 to 255, so 15 becomes 255 and the PNG reader
  // can recover the exact levels that encode_picture is compared against.
  for (std::uint8_t level : picture.levels) grey.push_back(static_cast<std::uint8_t>(level * 17));
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 120, png.height = 90, png.format = PNG_FORMAT_GRAY;
  // A row stride of 0 lets libpng derive it from the width and the grey format.
  ASSERT_NE(png_image_write_to_file(&png, (dir / "lamp.png").c_str(), 0, grey.data(), 0, nullptr), 0);
  std::vector<std::uint8_t> expected;
  std::string error;
  ASSERT_TRUE(make::encode_picture(picture, expected, error));

  const char* sourceDir = std::getenv("FOLIAN_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / "books/sample/book.txt");
  std::stringstream source;
  // The Picture line is put before the sample book's own source, and its relative path is resolved
  // against baseDir.
  source << "Picture: lamp.png\n" << in.rdbuf();
  make::CompileOptions options;
  options.baseDir = dir;
  const make::CompileResult fromSource = make::compile_source(source.str(), options);
  ASSERT_TRUE(fromSource.ok) << fromSource.error;
  // The compiled book and the file written from it must both carry exactly the bytes of a direct
  // encode.
  EXPECT_EQ(fromSource.book.pco, expected);
  ASSERT_TRUE(make::write_book_files(fromSource.book, dir / "book", error)) << error;
  EXPECT_EQ(read_bytes(dir / "book" / "FOLIAN.PCO"), expected);

  make::CompileOptions plainOptions;
  plainOptions.picturePath = dir / "lamp.png";
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Paragraph " + std::to_string(i) + " of a short text.\n\n";
  // Plain text takes its picture from picturePath instead of a source line, with the same
  // encoding.
  const make::CompileResult plain = make::compile_plain(text, {}, plainOptions);
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.book.pco, expected);
  // Compiled again without a picture, the old FOLIAN.PCO goes.
  const make::CompileResult none = make::compile_plain(text);
  // Writing into the same book directory must delete the FOLIAN.PCO left by the previous write.
  ASSERT_TRUE(make::write_book_files(none.book, dir / "book", error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "book" / "FOLIAN.PCO"));
}

TEST(PictureView, ShownAfterTheTitleScreenThenTheFirstPage) {
  const auto dir = book_with_picture("picture-start", lighthouse_file());
  // After Enter leaves the title screen the picture is on screen in mode 12h, and the run is still
  // waiting for a key.
  const ScriptRun shown = run_script(dir, {"Enter"});
  EXPECT_EQ(shown.mode, 0x12);
  EXPECT_TRUE(shown.waiting);
  const auto png = scratch_dir("picture-start-png");
  // x leaves the picture, so the rest of the run can be set against a run of the plain sample book
  // given the same later keys.
  const ScriptRun after = run_script(dir, {"Enter", "x", "Tab"}, {.pngPath = (png / "after.png").string()});
  const ScriptRun plain =
      run_script(sample_book_dir(), {"Enter", "Tab"}, {.pngPath = (png / "plain.png").string()});
  EXPECT_EQ(after.mode, 3);
  EXPECT_EQ(after.text, plain.text);
  EXPECT_EQ(after.attrs, plain.attrs);
  EXPECT_EQ(after.beeps, 1);  // Tab: no previous position yet
  // The whole display, font and colours included, is the one without a picture.
  EXPECT_EQ(read_bytes(png / "after.png"), read_bytes(png / "plain.png"));
}

TEST(PictureView, PShowsThePictureAndComesBackToTheSamePage) {
  const auto dir = book_with_picture("picture-p", lighthouse_file());
  const auto png = scratch_dir("picture-p-png");
  const std::vector<std::string> before = with(go_to_chapter(3), {"PgDn", "M", "Right", "Right", "Enter"});
  // Both runs begin with x, so the key that leaves the start-up picture is also sent to the run of
  // the book without one.
  const ScriptRun shown =
      reading(dir, with({"x"}, with(before, {"P"})), {.pngPath = (png / "shown.png").string()});
  EXPECT_EQ(shown.mode, 0x12);
  EXPECT_TRUE(std::filesystem::file_size(png / "shown.png") > 0);
  struct Case {
    const char* name;
    std::vector<std::string> after;
  };
  const Case cases[] = {{"the page", {}}, {"the previous position", {"Tab"}}, {"the help page", {"F1"}}};
  for (const Case& c : cases) {
    // P shows the picture and y leaves it; each case's further keys must then behave exactly as in
    // the run that never showed it.
    const ScriptRun withPicture = reading(dir, with({"x"}, with(with(before, {"P", "y"}), c.after)),
                                          {.pngPath = (png / "picture.png").string()});
    const ScriptRun without = reading(sample_book_dir(), with({"x"}, with(before, c.after)),
                                      {.pngPath = (png / "plain.png").string()});
    EXPECT_EQ(withPicture.mode, 3) << c.name;
    EXPECT_EQ(withPicture.text, without.text) << c.name;
    EXPECT_EQ(withPicture.attrs, without.attrs) << c.name;
    // The same PNG paths are rewritten in every case, so each comparison is of that case's
    // display.
    EXPECT_EQ(read_bytes(png / "picture.png"), read_bytes(png / "plain.png")) << c.name;
  }
}

TEST(PictureView, ADamagedPictureIsNoPicture) {
  std::vector<std::uint8_t> damaged = lighthouse_file();
  // Empty bytes, three bytes, and two copies with header bytes overwritten must each act as though
  // no picture exists.
  const std::vector<std::vector<std::uint8_t>> files = {{},
                                                        {1, 2, 3},
                                                        [&] {
                                                          auto f = damaged;
                                                          f[0] = 0, f[1] = 0;
                                                          return f;
                                                        }(),
                                                        [&] {
                                                          auto f = damaged;
                                                          f[2] = 0xFF, f[3] = 0x7F;
                                                          return f;
                                                        }()};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto dir = book_with_picture("picture-damaged", files[i]);
    const ScriptRun run = reading(dir, {"P"});
    const ScriptRun plain = reading(sample_book_dir(), {});
    EXPECT_EQ(run.mode, 3) << i;
    EXPECT_EQ(run.text, plain.text) << i;
    // P finds no picture to show and beeps once.
    EXPECT_EQ(run.beeps, 1) << i;
  }
  // A picture cut short still shows: its missing code reads as zeros.
  damaged.resize(PictureHeaderBytes + 10);
  EXPECT_EQ(reading(book_with_picture("picture-short", damaged), {}).mode, 0x12);
}

}  // namespace
}  // namespace folian
