// font_test.cpp -- font description loading and text layout on the recording engine
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "hgefont.h"
#include "recording_engine.h"

namespace {

using delvora::RecordingEngineRef;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr char kFontFile[] = "data\\font1.fnt";

class FontTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine->System_Initiate()); }

  // The text is registered under its name first, because the font's constructor reads the file at
  // once.
  std::unique_ptr<hgeFont> Load(const std::string& text, const char* name = kFontFile) {
    engine->SetFile(name, text);
    return std::make_unique<hgeFont>(name);
  }

  // Compares whole event strings, so the call and its arguments must both match.
  bool HasEvent(const std::string& event) const {
    const auto& events = engine->Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  // Lives in the base fixture, so it outlives the font that a derived fixture holds: derived
  // members are destroyed first.
  RecordingEngineRef engine;
};

// --- Loading ---

// A glyph as the font holds it: source rectangle and spaces.
struct Glyph {
  int code;
  float x, y, w, h, pre, post;
};

// A missing glyph ends only this helper, not the test that called it. The floats are compared
// exactly because they come from small or clamped integers and are not calculated.
void ExpectGlyph(const hgeFont& font, const Glyph& want) {
  const hgeSprite* sprite = font.GetSprite(static_cast<unsigned char>(want.code));
  ASSERT_NE(sprite, nullptr) << "no glyph " << want.code;
  float x, y, w, h;
  sprite->GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, want.x) << "glyph " << want.code;
  EXPECT_EQ(y, want.y) << "glyph " << want.code;
  EXPECT_EQ(w, want.w) << "glyph " << want.code;
  EXPECT_EQ(h, want.h) << "glyph " << want.code;
  EXPECT_EQ(font.GetPreWidth(static_cast<unsigned char>(want.code)), want.pre) << "glyph " << want.code;
  EXPECT_EQ(font.GetPostWidth(static_cast<unsigned char>(want.code)), want.post) << "glyph " << want.code;
}

std::vector<int> GlyphCodes(const hgeFont& font) {
  std::vector<int> codes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int c = 0; c < 256; ++c) {
    if (font.GetSprite(static_cast<unsigned char>(c))) codes.push_back(c);
  }
  return codes;
}

struct LoaderCase {
  const char* name;
  // A std::string rather than a char pointer, so that a case can carry a zero byte inside its
  // text.
  std::string text;
  std::vector<Glyph> glyphs;  // exactly the glyphs the font ends up with
  float height;
  bool logsFormat;  // "Font data\font1.fnt has incorrect format."
};

// With the 7 characters of "Char=41" in front, the first comma stands after 267 characters, beyond
// the cut at 255. The glyph therefore keeps its code and gets zeros for its numbers.
const std::string kLongPad(260, ' ');

// The header must start at the first byte and fill its line. Codes are hexadecimal unless quoted:
// Char=20 is the space, 32, and Char=65 is 101. The numbers that follow are decimal. Reading stops
// at the first one that is missing or malformed, and the remaining fields keep the previous line's
// values: after 10,20,30,40,5,6 the line "Char=42,1,2,3" gives 1,2,3,40,5,6. The zero-byte case
// passes its length of 30, as a plain literal would end at its first byte.
const LoaderCase kLoaderCases[] = {
    {"header only", "[HGEFONT]", {}, 0, false},
    {"header with CR LF", "[HGEFONT]\r\nChar=41,1,2,3,4,5,6\r\n", {{65, 1, 2, 3, 4, 5, 6}}, 4, false},
    {"empty text", "", {}, 0, true},
    {"text ending at a zero byte", std::string("\0[HGEFONT]\nChar=41,1,2,3,4,5,6", 30), {}, 0, true},
    {"leading empty line", "\n[HGEFONT]\nChar=41,1,2,3,4,5,6", {}, 0, true},
    {"leading space", " [HGEFONT]\nChar=41,1,2,3,4,5,6", {}, 0, true},
    {"byte-order mark", "\xEF\xBB\xBF[HGEFONT]\nChar=41,1,2,3,4,5,6", {}, 0, true},
    {"trailing space after header", "[HGEFONT] \nChar=41,1,2,3,4,5,6", {}, 0, true},
    {"header in lower case", "[hgefont]", {}, 0, true},
    {"quoted space", "[HGEFONT]\nChar=\" \",0,0,8,16,0,0", {{32, 0, 0, 8, 16, 0, 0}}, 16, false},
    {"hex code is not decimal", "[HGEFONT]\nChar=20,0,0,8,16,0,0\nChar=65,1,1,1,1,0,0",
     {{32, 0, 0, 8, 16, 0, 0}, {101, 1, 1, 1, 1, 0, 0}}, 16, false},
    {"quoted letter, closing character not tested", "[HGEFONT]\nChar=\"AX,1,2,3,4,5,6", {{65, 1, 2, 3, 4, 5, 6}}, 4,
     false},
    {"hex digits in both cases", "[HGEFONT]\nChar=fF,1,2,3,4,5,6\nChar=Ab,1,2,3,4,5,6",
     {{171, 1, 2, 3, 4, 5, 6}, {255, 1, 2, 3, 4, 5, 6}}, 4, false},
    {"code 256 and negative codes ignored", "[HGEFONT]\nChar=100,1,2,3,4,5,6\nChar=FFFFFFFF,1,2,3,4,5,6",
     {}, 0, false},
    {"high hex digits shift out", "[HGEFONT]\nChar=100000041,1,2,3,4,5,6", {{65, 1, 2, 3, 4, 5, 6}}, 4, false},
    {"no digits is code 0", "[HGEFONT]\nChar=,1,2,3,4,0,0", {{0, 1, 2, 3, 4, 0, 0}}, 4, false},
    {"spaces before the code, any text before the equals sign",
     "[HGEFONT]\nCharSet  =   41 , 1 ,\t2,3 ,4,-5,-6", {{65, 1, 2, 3, 4, -5, -6}}, 4, false},
    {"line without equals sign ignored", "[HGEFONT]\nChar 41,1,2,3,4,5,6", {}, 0, false},
    {"other lines ignored", "[HGEFONT]\n; Char=41,1,2,3,4,5,6\n Char=42,1,2,3,4,5,6\nchar=43,1,2,3,4,5,6",
     {}, 0, false},
    {"first short line fills with 0", "[HGEFONT]\nChar=41,7", {{65, 7, 0, 0, 0, 0, 0}}, 0, false},
    {"missing integers keep the previous line's",
     "[HGEFONT]\nChar=41,10,20,30,40,5,6\nChar=42,1,2,3\nChar=43,9,x,1,1,1,1",
     {{65, 10, 20, 30, 40, 5, 6}, {66, 1, 2, 3, 40, 5, 6}, {67, 9, 2, 3, 40, 5, 6}}, 40, false},
    {"tallest glyph sets the height", "[HGEFONT]\nChar=41,0,0,1,12,0,0\nChar=42,0,0,1,16,0,0\nChar=43,0,0,1,14,0,0",
     {{65, 0, 0, 1, 12, 0, 0}, {66, 0, 0, 1, 16, 0, 0}, {67, 0, 0, 1, 14, 0, 0}}, 16, false},
    {"later line replaces a glyph, height never shrinks",
     "[HGEFONT]\nChar=41,0,0,1,20,1,1\nChar=\"A\",5,5,2,10,3,4", {{65, 5, 5, 2, 10, 3, 4}}, 20, false},
    {"quoted code cut short by the line end", "[HGEFONT]\nChar=\"\nChar=\"A\nChar=42,1,2,3,4,5,6",
     {{66, 1, 2, 3, 4, 5, 6}}, 4, false},
    {"integers beyond int are clamped", "[HGEFONT]\nChar=41,99999999999,-99999999999,1,1,0,0",
     {{65, 2147483647.0f, -2147483648.0f, 1, 1, 0, 0}}, 1, false},
    {"a line is cut after 255 characters and its rest dropped",
     "[HGEFONT]\nChar=41" + kLongPad + ",1,2,3,4,5,6 Char=43,1,1,1,1,1,1\nChar=42,1,1,1,1,1,1",
     {{65, 0, 0, 0, 0, 0, 0}, {66, 1, 1, 1, 1, 1, 1}}, 1, false},
};

// gtest finds this overload by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class LoaderTest : public FontTest, public testing::WithParamInterface<LoaderCase> {};

TEST_P(LoaderTest, ReadsGlyphsHeightAndHeader) {
  const LoaderCase& c = GetParam();
  auto font = Load(c.text);
  std::vector<int> wantCodes;
  for (const Glyph& g : c.glyphs) {
    // Checks the values of the expected glyphs only. The comparison of codes below is what catches
    // a glyph that should not be there.
    ExpectGlyph(*font, g);
    wantCodes.push_back(g.code);
  }
  // GlyphCodes returns ascending codes, so sorting lets a case list its glyphs in any order.
  std::sort(wantCodes.begin(), wantCodes.end());
  EXPECT_EQ(GlyphCodes(*font), wantCodes);
  EXPECT_EQ(font->GetHeight(), c.height);
  if (c.logsFormat) {
    EXPECT_THAT(engine->LogLines(), ElementsAre("Font data\\font1.fnt has incorrect format."));
  } else {
    EXPECT_THAT(engine->LogLines(), IsEmpty());
  }
  // The font is still alive at this point, so the file's contents must be released by the time the
  // constructor returns, whether or not the header was accepted.
  EXPECT_EQ(engine->LiveResources(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderTest, testing::ValuesIn(kLoaderCases),
                         [](const testing::TestParamInfo<LoaderCase>& info) {
                           // gtest takes only letters, digits and underscores in a test name, so
                           // "header with CR LF" becomes "header_with_CR_LF". Two cases whose
                           // names differ only in punctuation would collide.
                           std::string name = info.param.name;
                           std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return name;
                         });

struct BitmapCase {
  const char* fontFile;
  const char* line;
  const char* loads;  // the path given to Texture_Load, null for none
};

// The picture's name ends at the first blank and is joined to the font file's directory. That
// directory ends at the last backslash if there is one, even when a slash follows:
// "a/b\c/small.fnt" gives "a/b\". With no backslash the last slash counts, and with neither the
// name stands alone. A longer keyword, a colon or an empty name loads nothing.
const BitmapCase kBitmapCases[] = {
    {"data\\font1.fnt", "Bitmap = glyphs.png", "data\\glyphs.png"},
    {"data\\font1.fnt", "Bitmap=glyphs.png", "data\\glyphs.png"},
    {"data\\font1.fnt", "Bitmap\t=\tglyphs.png", "data\\glyphs.png"},
    {"data\\font1.fnt", "Bitmap=glyphs.png trailing words", "data\\glyphs.png"},
    {"data\\font1.fnt", "Bitmap=glyph s.png", "data\\glyph"},
    {"fonts/small.fnt", "Bitmap=glyphs.png", "fonts/glyphs.png"},
    {"a/b\\c/small.fnt", "Bitmap=glyphs.png", "a/b\\glyphs.png"},
    {"small.fnt", "Bitmap=glyphs.png", "glyphs.png"},
    {"data\\font1.fnt", "Bitmaps=glyphs.png", nullptr},
    {"data\\font1.fnt", "Bitmap:glyphs.png", nullptr},
    {"data\\font1.fnt", "Bitmap=", nullptr},
    {"data\\font1.fnt", "Bitmap = \t", nullptr},
    {"data\\font1.fnt", "Bitmap", nullptr},
};

TEST_F(FontTest, BitmapLinesNameATextureBesideTheFontFile) {
  for (const BitmapCase& c : kBitmapCases) {
    // Drops the events of the previous case, which would otherwise be counted among this one's
    // loads.
    engine->ClearRecords();
    if (c.loads) engine->AddTexture(c.loads, 64, 64);
    // The Char line after the Bitmap line shows whether reading went on: an ignored Bitmap line
    // must still leave 'A' in the font, unlike a failed load, which ends the reading.
    auto font = Load(std::string("[HGEFONT]\n") + c.line + "\nChar=41,0,0,8,8,0,0\n", c.fontFile);
    std::vector<std::string> loads;
    for (const std::string& e : engine->Events()) {
      // rfind with position 0 tests for a prefix without searching further. The prefix is 13
      // characters long with its space, so substr(13) leaves just the path.
      if (e.rfind("Texture_Load ", 0) == 0) loads.push_back(e.substr(13));
    }
    if (c.loads) {
      EXPECT_THAT(loads, ElementsAre(c.loads)) << c.fontFile << " / " << c.line;
      EXPECT_NE(font->GetTexture(), 0u);
      EXPECT_EQ(font->GetSprite('A')->GetTexture(), font->GetTexture());
    } else {
      EXPECT_THAT(loads, IsEmpty()) << c.line;
      EXPECT_NE(font->GetSprite('A'), nullptr) << c.line;
    }
  }
}

TEST_F(FontTest, TexturePathOfTwoHundredSixtyBytesIsIgnored) {
  // The font's directory plus "glyphs.png": 259 bytes fit with the terminator, 260 do not.
  for (const std::size_t dirLength : {248u, 249u}) {
    engine->ClearRecords();
    const std::string dir(dirLength, 'd');
    engine->AddTexture(dir + "\\glyphs.png", 8, 8);
    auto font = Load("[HGEFONT]\nBitmap=glyphs.png\nChar=41,0,0,8,8,0,0", (dir + "\\f.fnt").c_str());
    // The added 1 is the backslash and 10 the length of "glyphs.png": 248 gives 259, which fits,
    // and 249 gives 260, which does not.
    const bool fits = dirLength + 1 + 10 < 260;
    EXPECT_EQ(HasEvent("Texture_Load " + dir + "\\glyphs.png"), fits) << dirLength;
    // A path that is too long skips the texture, not the reading: the glyph exists either way and
    // merely has no texture.
    ASSERT_NE(font->GetSprite('A'), nullptr);
    EXPECT_EQ(font->GetSprite('A')->GetTexture() != 0, fits) << dirLength;
  }
}

// With no texture there is no size to divide by, so the far corner stays in pixels: 3 + 7 = 10
// across and 5 + 11 = 16 down.
TEST_F(FontTest, GlyphBeforeAnyTextureHasPixelCoordinates) {
  auto font = Load("[HGEFONT]\nChar=41,3,5,7,11,0,0");
  const hgeQuad& q = font->GetSprite('A')->GetQuad();
  EXPECT_EQ(q.tex, 0u);
  EXPECT_EQ(q.v[2].tx, 10.0f);
  EXPECT_EQ(q.v[2].ty, 16.0f);
}

TEST_F(FontTest, FailedTextureStopsTheReadingAndKeepsEarlierGlyphs) {
  engine->AddTexture("data\\first.png", 64, 64);
  auto font = Load("[HGEFONT]\nBitmap=first.png\nChar=41,0,0,8,8,0,0\nBitmap=missing.png\nChar=42,0,0,8,20,0,0");
  EXPECT_NE(font->GetSprite('A'), nullptr);
  EXPECT_EQ(font->GetSprite('B'), nullptr);
  // The failed load leaves the font with no current texture, although 'A' still uses the first
  // one.
  EXPECT_EQ(font->GetTexture(), 0u);
  // 8 rather than 20, because the line for 'B' comes after the failure and is not read.
  EXPECT_EQ(font->GetHeight(), 8.0f);
  EXPECT_THAT(engine->LogLines(), ElementsAre("Font data\\font1.fnt cannot load its texture data\\missing.png; "
                                              "the characters after that line are missing."));
  font.reset();
  EXPECT_EQ(engine->LiveTextures(), 0u);  // the first texture is freed all the same
}

TEST_F(FontTest, DestructorFreesGlyphsEveryTextureAndItsEngineReferences) {
  engine->AddTexture("data\\a.png", 64, 64);
  engine->AddTexture("data\\b.png", 32, 32);
  // 'A' is defined twice so that replacing a glyph is covered by the release checks too.
  auto font = Load("[HGEFONT]\nBitmap=a.png\nChar=41,0,0,8,8,0,0\nChar=41,0,0,8,8,0,0\nBitmap=b.png\nChar=42,0,0,8,8,0,0");
  // Corner 1 is the top right, so its tx is the glyph's right edge over the texture's width: 8 /
  // 64 for 'A' and 8 / 32 for 'B'. Equal values would mean that both glyphs had been scaled by one
  // texture.
  EXPECT_EQ(font->GetSprite('A')->GetQuad().v[1].tx, 8 / 64.0f);  // earlier glyphs keep their texture
  EXPECT_EQ(font->GetSprite('B')->GetQuad().v[1].tx, 8 / 32.0f);
  EXPECT_EQ(engine->LiveTextures(), 2u);
  font.reset();
  EXPECT_EQ(engine->LiveTextures(), 0u);
  const auto& events = engine->Events();
  // Each hgeCreate takes a reference that one Release gives back, so equal counts mean that none
  // is left over.
  EXPECT_EQ(std::count(events.begin(), events.end(), "hgeCreate"),
            std::count(events.begin(), events.end(), "Release"));
}

// A picture named again is the texture already loaded from it: ten thousand Bitmap lines of one picture
// load it once.
TEST_F(FontTest, APictureNamedAgainIsLoadedOnce) {
  engine->AddTexture("data\\a.png", 64, 64);
  engine->AddTexture("data\\b.png", 32, 32);
  std::string text = "[HGEFONT]\n";
  // Even turns name b.png and odd turns a.png, so the pictures alternate and remembering only the
  // last one would not be enough. The final turn, 9999, is odd and leaves 'A' on a.png.
  for (int i = 0; i < 10000; ++i) text += i % 2 ? "Bitmap=a.png\nChar=41,0,0,8,8,0,0\n" : "Bitmap=b.png\n";
  auto font = Load(text);
  EXPECT_EQ(engine->LiveTextures(), 2u);
  // 8 / 64 belongs to the 64 wide a.png. Reuse that picked the wrong texture would give 8 / 32.
  EXPECT_EQ(font->GetSprite('A')->GetQuad().v[1].tx, 8 / 64.0f);
  const auto& events = engine->Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Texture_Load data\\a.png"), 1);
}

TEST_F(FontTest, MissingFileGivesAnEmptyFontAndALogLine) {
  auto font = std::make_unique<hgeFont>("data\\absent.fnt");
  EXPECT_THAT(GlyphCodes(*font), IsEmpty());
  EXPECT_EQ(font->GetTexture(), 0u);
  EXPECT_THAT(engine->LogLines(), ElementsAre("Font data\\absent.fnt cannot be opened; its text is not shown."));
  // Drawing and measuring with a font that has no glyphs must do nothing and give 0, so callers
  // can go on after a failed load.
  font->Render(0, 0, HGETEXT_LEFT, "text");
  EXPECT_EQ(font->GetStringWidth("text"), 0.0f);
  EXPECT_TRUE(engine->Quads().empty());
}

// The reader alone, as the fuzz target runs it: records in file order, and a refused texture ends the
// reading where it stands.
TEST(FontFileTest, ReaderVisitsRecordsInFileOrderUntilATextureIsRefused) {
  struct Recorder final : hgeFontFileVisitor {
    bool Texture(const char* path) override {
      seen.push_back(std::string("texture ") + path);
      // Judged after the record is stored: a.png is the second and is accepted, b.png is the
      // fourth and is refused.
      return seen.size() < 3;
    }
    void Glyph(const hgeFontGlyph& g) override {
      // Code, x and height are enough to follow the values carried over between lines: "Char=42,7"
      // sets x to 7 and keeps the height of 4.
      seen.push_back("glyph " + std::to_string(g.code) + " " + std::to_string(g.x) + " " + std::to_string(g.h));
    }
    std::vector<std::string> seen;
  };
  Recorder recorder;
  const std::string text = "[HGEFONT]\nChar=41,1,2,3,4,5,6\nBitmap=a.png\nChar=42,7\nBitmap=b.png\nChar=43,8";
  // Still true, because a refused texture ends the reading but is no format error. Char=43 is not
  // visited.
  EXPECT_TRUE(hgeReadFontFile("fonts/f.fnt", text.data(), text.size(), recorder));
  EXPECT_THAT(recorder.seen, ElementsAre("glyph 65 1 4", "texture fonts/a.png", "glyph 66 7 4", "texture fonts/b.png"));

  // The text ends at its size or its first zero byte, whichever comes first.
  Recorder cut;
  const char zero[] = "[HGEFONT]\nChar=41,1\0\nChar=42,1";
  // The size leaves out only the literal's own terminator, so it reaches past the zero byte
  // inside, and that byte is what ends the text before Char=42.
  EXPECT_TRUE(hgeReadFontFile("f.fnt", zero, sizeof zero - 1, cut));
  EXPECT_THAT(cut.seen, ElementsAre("glyph 65 1 0"));
  Recorder none;
  // A size of 8 cuts off the closing bracket, so the header does not match and no record is
  // visited.
  EXPECT_FALSE(hgeReadFontFile("f.fnt", "[HGEFONT]", 8, none));
  EXPECT_THAT(none.seen, IsEmpty());
}

// --- Text ---

// 'A' 5 wide (1 before, 2 after: advance 8), 'B' 3 wide (0, 1: advance 4), '?' 4 wide, 'C' advance 5,
// 'D' advance 7, ' ' advance 2; heights up to 12. No texture: the layout is all that matters here.
constexpr char kTextFont[] =
    "[HGEFONT]\n"
    "Char=\"A\",0,0,5,10,1,2\n"
    "Char=\"B\",0,0,3,12,0,1\n"
    "Char=\"?\",0,0,4,10,0,0\n"
    "Char=\"C\",0,0,3,10,1,1\n"
    "Char=\"D\",0,0,5,10,1,1\n"
    "Char=\" \",0,0,2,10,0,0\n";

class TextTest : public FontTest {
 protected:
  void SetUp() override {
    // The base SetUp initiates the engine and has to come before the font is loaded.
    FontTest::SetUp();
    font = Load(kTextFont);
  }

  // Top-left corners of the quads drawn so far.
  std::vector<std::pair<float, float>> Origins() const {
    std::vector<std::pair<float, float>> origins;
    // Corner 0 is the top left of the quad. It already includes the glyph's pre-width, so an 'A'
    // drawn with the pen at 0 is reported at 1.
    for (const auto& q : engine->Quads()) origins.emplace_back(q.quad.v[0].x, q.quad.v[0].y);
    return origins;
  }

  // Destroyed before the engine of the base fixture, so the font can still free its resources
  // through it.
  std::unique_ptr<hgeFont> font;
};

using Origin = std::pair<float, float>;

// "AB" is 12 wide. Right alignment starts the pen at 100 - 12 = 88, which puts 'A' at 89 after its
// pre-width and 'B' at 88 + 8 = 96. The full horizontal mask behaves like left alignment, and
// Render ignores the vertical flag.
TEST_F(TextTest, AlignmentPlacesTheLineStartEndOrCentreAtX) {
  const struct {
    int align;
    std::vector<Origin> origins;
  } cases[] = {
      {HGETEXT_LEFT, {{11, 20}, {18, 20}}},
      {HGETEXT_RIGHT, {{89, 20}, {96, 20}}},   // width 12: the pen ends at x
      {HGETEXT_CENTER, {{95, 20}, {102, 20}}}, // half of 12
      {HGETEXT_HORZMASK, {{101, 20}, {108, 20}}},
      {HGETEXT_RIGHT | HGETEXT_BOTTOM, {{89, 20}, {96, 20}}},
  };
  for (const auto& c : cases) {
    engine->ClearRecords();
    font->Render(c.align == HGETEXT_LEFT ? 10 : 100, 20, c.align, "AB");
    EXPECT_EQ(Origins(), c.origins) << "alignment " << c.align;
  }
}

// 'C' starts its pen at 100 - 2 = 98 and 'D' at 100 - 4 = 96, and each has a pre-width of 1.
// Rounding halves up would put 'C' at 98 instead of 99.
TEST_F(TextTest, CentringRoundsHalfWidthsToEven) {
  font->Render(100, 0, HGETEXT_CENTER, "C");  // 5 wide: 2.5 rounds to 2
  font->Render(100, 0, HGETEXT_CENTER, "D");  // 7 wide: 3.5 rounds to 4
  EXPECT_THAT(Origins(), ElementsAre(Origin{99, 0}, Origin{97, 0}));
}

TEST_F(TextTest, LineFeedsStartLinesOneRoundedLineHeightApart) {
  // Each line is aligned by its own width: "AB" starts at 10 - 12 = -2, "A" at 10 - 8 = 2 and "B"
  // at 10 - 4 = 6. The empty line draws nothing but still takes its 12, so "B" lands at 20 + 3 x
  // 12 = 56.
  font->Render(10, 20, HGETEXT_RIGHT, "AB\nA\n\nB");
  EXPECT_THAT(Origins(), ElementsAre(Origin{-1, 20}, Origin{6, 20}, Origin{3, 32}, Origin{6, 56}));
  engine->ClearRecords();
  font->SetSpacing(1.125f);  // 13.5 rounds to 14
  font->Render(10, 20, HGETEXT_LEFT, "\nA");
  font->SetSpacing(1.375f);  // 16.5 rounds to 16
  font->Render(10, 20, HGETEXT_LEFT, "\nA");
  EXPECT_THAT(Origins(), ElementsAre(Origin{11, 34}, Origin{11, 36}));
}

TEST_F(TextTest, MissingGlyphsDrawAsQuestionMarkOrNotAtAll) {
  // The literal is split because a hex escape takes in all hex digits that follow, and 'B' is one.
  // The carriage return has no glyph either, so it too is drawn as a question mark.
  font->Render(0, 0, HGETEXT_LEFT, "A\x01" "B\r");
  EXPECT_THAT(Origins(), ElementsAre(Origin{1, 0}, Origin{8, 0}, Origin{12, 0}, Origin{16, 0}));
  EXPECT_EQ(font->GetStringWidth("A\x01" "B\r"), 20.0f);

  engine->ClearRecords();
  auto plain = Load("[HGEFONT]\nChar=\"A\",0,0,5,10,1,2\n", "plain.fnt");
  plain->Render(0, 0, HGETEXT_LEFT, "A\x01\r\nA");
  EXPECT_THAT(Origins(), ElementsAre(Origin{1, 0}, Origin{1, 10}));
  // Without a '?' glyph, characters the font lacks take no width, so only the two 'A's count: 8 +
  // 8 = 16.
  EXPECT_EQ(plain->GetStringWidth("A\x01\xFF" "A"), 16.0f);
}

// The flag chooses between the first line and the widest. In the last case each carriage return
// measures as '?', 4 wide, so the lines are 8, 4 and 4 + 4 = 8.
TEST_F(TextTest, StringWidthOfFirstOrWidestLine) {
  const struct {
    const char* text;
    float first, widest;
  } cases[] = {
      {"", 0, 0},
      {"AB", 12, 12},
      {"AB\nABAB", 12, 24},
      {"ABAB\nA", 24, 24},
      {"\nA", 0, 8},
      {"A\n\r\n\rB", 8, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font->GetStringWidth(c.text, false), c.first) << c.text;
    EXPECT_EQ(font->GetStringWidth(c.text, true), c.widest) << c.text;
  }
}

// Proportion scales widths and tracking only, while scale affects both directions.
TEST_F(TextTest, ScaleProportionTrackingAndRotationShapeTheLayout) {
  font->SetScale(2);
  font->SetProportion(0.5f);
  font->SetTracking(1);
  EXPECT_EQ(font->GetStringWidth("AB"), 14.0f);  // (8 + 1 + 4 + 1) x 0.5 x 2
  font->Render(0, 0, HGETEXT_LEFT, "AB\nB");
  // Held as a reference, so after ClearRecords it shows the quads of the second drawing.
  const auto& quads = engine->Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].quad.v[0].x, 1.0f);
  EXPECT_EQ(quads[0].quad.v[2].x, 6.0f);   // 5 wide x 0.5 x 2
  EXPECT_EQ(quads[0].quad.v[2].y, 20.0f);  // 10 high x 2
  EXPECT_EQ(quads[1].quad.v[0].x, 9.0f);   // after (5 + 2 + 1) x 1
  EXPECT_EQ(quads[2].quad.v[0].y, 24.0f);  // line height 12 x 2

  engine->ClearRecords();
  font->SetScale(1);
  font->SetProportion(1);
  font->SetTracking(0);
  font->SetRotation(std::numbers::pi_v<float> / 2);
  font->Render(0, 0, HGETEXT_LEFT, "AB");
  // Each glyph turns about its own top-left corner; the pen still moves along x.
  EXPECT_THAT(Origins(), ElementsAre(Origin{1, 0}, Origin{8, 0}));
  // A quarter turn takes the corner offset (5, 10) to (-10, 5), added to the origin (1, 0). The
  // comparison allows a small error because the sine and cosine of a float angle are not exact.
  EXPECT_NEAR(quads[0].quad.v[2].x, 1 - 10, 1e-5f);
  EXPECT_NEAR(quads[0].quad.v[2].y, 5, 1e-5f);
}

TEST_F(TextTest, PrintfFormatsAndCutsAt1023Characters) {
  font->printf(10, 10, HGETEXT_LEFT, "B%d%s", 4, "B");
  EXPECT_EQ(engine->Quads().size(), 3u);  // '4' has no glyph: drawn as '?'
  engine->ClearRecords();
  const std::string longText(2000, 'B');
  font->printf(0, 0, HGETEXT_LEFT, "%s", longText.c_str());
  ASSERT_EQ(engine->Quads().size(), 1023u);
  // The last of the 1023 characters has 1022 before it, each advancing by 4.
  EXPECT_EQ(engine->Quads().back().quad.v[0].x, 1022 * 4.0f);
}

// Each space has a glyph and gives a quad, but one turned into a line feed gives none. In "B B B"
// two words take 4 + 2 + 4 = 10 and fit exactly, so the first space is drawn at 4 and the second
// is not.
TEST_F(TextTest, PrintfbBreaksAtSpacesThatNoLongerFit) {
  const struct {
    const char* text;
    float width;
    std::vector<Origin> origins;
  } cases[] = {
      // "AB AB" is 26 wide: a box of exactly 26 keeps it whole.
      {"AB AB", 26, {{1, 0}, {8, 0}, {12, 0}, {15, 0}, {22, 0}}},
      // Three words, two fit: the second space becomes a line feed.
      {"B B B", 10, {{0, 0}, {4, 0}, {6, 0}, {0, 12}}},
      // A first word wider than the box is broken right after.
      {"ABAB B", 10, {{1, 0}, {8, 0}, {13, 0}, {20, 0}, {0, 12}}},
      // A line feed in the text still starts a line.
      {"B\nB B", 100, {{0, 0}, {0, 12}, {4, 12}, {6, 12}}},
      // A word that no longer fits moves to the next line, even when it is too wide on its own.
      {"B ABAB", 10, {{0, 0}, {1, 12}, {8, 12}, {13, 12}, {20, 12}}},
      // A word too wide that starts its line and ends the text ends it there.
      {"AB ABAB", 10, {{1, 0}, {8, 0}, {1, 12}, {8, 12}, {13, 12}, {20, 12}}},
  };
  for (const auto& c : cases) {
    engine->ClearRecords();
    font->printfb(0, 0, c.width, 100, HGETEXT_LEFT, "%s", c.text);
    EXPECT_EQ(Origins(), c.origins) << c.text;
  }
}

// Bottom alignment puts the first line at 100 less 12 for each line, so a wrong line count shows
// up as a wrong y. Nine 'B's at two to a line make five lines, hence 100 - 60.
TEST_F(TextTest, PrintfbPlacesTheBlockByItsCountedLines) {
  const struct {
    const char* text;
    int align;
    float width;
    Origin first;
  } cases[] = {
      {"B B B", HGETEXT_BOTTOM, 10, {0, 100 - 24}},       // two lines of 12
      {"ABAB B", HGETEXT_BOTTOM, 10, {1, 100 - 24}},      // the break after the wide word counts once
      {"B\nB", HGETEXT_BOTTOM, 10, {0, 100 - 24}},        // a line feed that was already there
      {"ABAB\nB", HGETEXT_BOTTOM, 10, {1, 100 - 24}},     // too wide and followed by a line feed
      {"ABABAB", HGETEXT_BOTTOM, 10, {1, 100 - 12}},      // a lone word too wide: one line
      {"AB ABAB", HGETEXT_BOTTOM, 10, {1, 100 - 24}},
      {"B B B B B B B B B", HGETEXT_BOTTOM, 10, {0, 100 - 60}},
      {"B B B", HGETEXT_MIDDLE, 10, {0, 38}},             // (100 - 24) / 2
      {"B", HGETEXT_RIGHT | HGETEXT_VERTMASK, 10, {6, 0}},// 12 places as the top
      {"B", HGETEXT_CENTER, 11, {4, 0}},                  // x + R(5.5) = 6, less R(2)
  };
  for (const auto& c : cases) {
    engine->ClearRecords();
    font->printfb(0, 0, c.width, 100, c.align, "%s", c.text);
    ASSERT_FALSE(engine->Quads().empty()) << c.text;
    // The first quad is enough: it carries the vertical start of the block and the horizontal
    // alignment of its first line.
    EXPECT_EQ(Origins().front(), c.first) << c.text << " align " << c.align;
  }
  // A block taller than the box starts above it.
  engine->ClearRecords();
  // Two words need 10 and the box is 5 wide, so each 'B' gets its own line: 3 x 12 = 36, and 20 -
  // 36 puts the first at -16.
  font->printfb(0, 0, 5, 20, HGETEXT_BOTTOM, "B B B");
  EXPECT_EQ(Origins().front(), Origin(0, 20 - 36));
}

TEST_F(TextTest, SettersReachEveryGlyph) {
  font->SetColor(0x80102030);
  font->SetZ(0.25f);
  font->SetBlendMode(0);
  font->Render(0, 0, HGETEXT_LEFT, "AB");
  for (const auto& q : engine->Quads()) {
    for (const hgeVertex& v : q.quad.v) {
      EXPECT_EQ(v.col, 0x80102030u);
      EXPECT_EQ(v.z, 0.25f);
    }
    EXPECT_EQ(q.quad.blend, 0);
  }
  // With no glyph to ask, the colour must come from the font itself.
  auto empty = Load("[HGEFONT]\n", "empty.fnt");
  empty->SetColor(0x11223344);
  EXPECT_EQ(empty->GetColor(), 0x11223344u);
}

}  // namespace
