// The generated asset pack holds every file the game asks for: the manifest is complete,
// every asset path written in the game's code and every name the game builds from numbers
// resolves, every armature carries the armature and movement names the game plays, the
// pictures are made at twice their size, and the windows fit the screen they are laid out on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/armature_data.h"

namespace {

namespace fs = std::filesystem;

// Both roots come from macros that the build must supply. Paths in the manifest, in the game's
// code and in the tables below are relative to the pack root, while the source root is used only
// to find and name code files.
const fs::path kPack = NEKO_ASSET_DIR;
const fs::path kSource = NEKO_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk, which the PNG and Ogg checks need. A file that
// can't be opened gives nullopt, while an empty file gives an empty string, so callers can tell
// the two apart.
std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The error_code overloads turn a missing file into false instead of an exception, so a test can
// name the asset and go on. A file of zero bytes counts as absent too.
bool inPack(const std::string& asset) {
  std::error_code ec;
  return fs::is_regular_file(kPack / asset, ec) && fs::file_size(kPack / asset, ec) > 0;
}

// The list is read once, on the first call, and shared by the tests. A missing MANIFEST.txt gives
// an empty list rather than an error; the assertion on more than 300 entries is what reports it.
const std::vector<std::string>& manifest() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in(kPack / "MANIFEST.txt");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  return lines;
}

// The length test must come first: with a tail longer than the string, the unsigned subtraction
// would wrap around.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Adds no leading zeros: 7 gives "7" and 12 gives "12". Names with a two-digit number therefore
// put their own "0" or the stage in front.
std::string n(int v) { return std::to_string(v); }

// ---- string literals of the game's code ---------------------------------------------------

struct Literal {
  // The contents without quotes. Ordinary literals have their backslashes dropped; raw ones are
  // kept as written.
  std::string text;
  // Counted from 1, and for a raw literal that spans lines it is the line where the literal
  // starts.
  int line;
};

// The string literals of C++ source, skipping comments and character literals.
std::vector<Literal> stringLiterals(const std::string& src) {
  // Pieces of a name joined in the code stay separate entries: "Neko/Zumiro_" + k + "0.png" yields
  // the head and the tail, never the whole name.
  std::vector<Literal> out;
  int line = 1;
  size_t i = 0;
  // The cast matters because isalnum is undefined for negative values, which a plain char holds
  // for bytes of non-ASCII text.
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < src.size()) {
    char c = src[i];
    // The line-comment branch stops in front of its newline without consuming it, so that newline
    // is counted here.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      size_t end = src.find("*/", i + 2);
      end = end == std::string::npos ? src.size() : end + 2;
      // The jump to the end of the comment skips the newline branch, so the newlines inside have
      // to be added here or later literals would report too low a line.
      line += static_cast<int>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                          src.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = end;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
               (i == 0 || !isIdent(src[i - 1]) || src[i - 1] == '8' || src[i - 1] == 'L' ||
                src[i - 1] == 'u' || src[i - 1] == 'U')) {
      // For R"x(Neko/Raw.png)x" the delimiter is the "x" between the quote and the parenthesis, so
      // the text ends only at )x" and may hold quotes itself. The check on the preceding character
      // keeps an identifier that merely ends in R from matching, yet lets the encoding prefixes
      // through.
      size_t open = src.find('(', i + 2);
      // A raw literal with no opening parenthesis or no matching end stops the scan; the literals
      // found so far are still returned.
      if (open == std::string::npos) break;
      std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t end = src.find(close, open + 1);
      if (end == std::string::npos) break;
      // Recorded before the line count moves on, so the entry points at the first line of the
      // literal.
      out.push_back({src.substr(open + 1, end - open - 1), line});
      line += static_cast<int>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                          src.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = end + close.size();
    } else if (c == '"') {
      std::string text;
      ++i;
      while (i < src.size() && src[i] != '"' && src[i] != '\n') {
        // Takes the escaped character as it stands and steps over both, so an escaped quote
        // doesn't end the literal: sound/\"x\".ogg becomes sound/"x".ogg. Escapes are not decoded,
        // so \n would give the letter n.
        if (src[i] == '\\' && i + 1 < src.size()) {
          text += src[i + 1];
          i += 2;
        } else {
          text += src[i++];
        }
      }
      ++i;
      out.push_back({text, line});
    } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])))) {
      // A character literal (a quote after a digit is a digit separator).
      ++i;
      while (i < src.size() && src[i] != '\'' && src[i] != '\n') i += (src[i] == '\\') ? 2 : 1;
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// A literal that is a whole asset path: an asset file name under a folder of the pack.
bool isAssetPath(const std::string& s) {
  static const std::array<const char*, 4> kExt = {".png", ".ogg", ".ttf", ".ExportJson"};
  bool ext = std::any_of(kExt.begin(), kExt.end(), [&](const char* e) { return endsWith(s, e); });
  // The extension test runs first and fails on an empty string, so front() always has a character
  // to read. The leading slash is refused because such a path isn't relative to the pack.
  return ext && s.find('/') != std::string::npos && s.front() != '/';
}

// The sample drives the scanner through both comment styles, a quote inside a character literal, a
// digit separator, escaped quotes, a raw literal and a name built from parts. A slip in any of
// them shows up as an extra, missing or altered entry in the list.
TEST(StringLiteralsTest, FindsLiteralsAndSkipsCommentsAndCharacters) {
  const std::string src =
      "// \"back/InComment.png\"\n"
      "/* \"back/InBlock.png\" */ auto a = \"back/A.png\";\n"
      "char q = '\"'; int big = 1'000; auto b = \"sound/\\\"x\\\".ogg\";\n"
      "auto r = R\"x(Neko/Raw.png)x\"; auto s = \"Neko/Zumiro_\" + k + \"0.png\";\n";
  std::vector<std::string> found;
  for (const Literal& l : stringLiterals(src)) found.push_back(l.text);
  EXPECT_EQ(found, (std::vector<std::string>{"back/A.png", "sound/\"x\".ogg", "Neko/Raw.png",
                                             "Neko/Zumiro_", "0.png"}));
  EXPECT_TRUE(isAssetPath("back/A.png"));
  EXPECT_FALSE(isAssetPath("0.png"));         // the tail of a built name
  EXPECT_FALSE(isAssetPath("Neko/Zumiro_"));  // the head of a built name
  EXPECT_FALSE(isAssetPath("/zumiro1.png"));  // a file in the writable directory
}

// ---- the pack -------------------------------------------------------------------------------

TEST(AssetPackTest, ManifestListsExistingFilesSortedOnce) {
  const auto& files = manifest();
  // Asserted rather than expected, because the checks that follow would all pass on an empty list.
  ASSERT_GT(files.size(), 300u) << "no or a partial MANIFEST.txt in " << kPack;
  // The order is plain byte order, so upper case comes before lower case: "Sousyoku/" stands ahead
  // of "back/".
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  // Sorting alone permits equal neighbours; a set drops repeats, so a differing size means that a
  // file is listed twice.
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size());
  for (const std::string& f : files)
    EXPECT_TRUE(inPack(f)) << f << " is listed but missing or empty";
}

TEST(AssetPackTest, EveryAssetPathInTheGameCodeResolves) {
  // Counts the paths really looked up, so that a scan that matches nothing can't pass for success.
  size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "game")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    auto text = readFile(entry.path());
    ASSERT_TRUE(text.has_value()) << entry.path();
    for (const Literal& l : stringLiterals(*text)) {
      // Heads and tails of names put together at run time are passed over here; namedAssets()
      // spells those names out instead.
      if (!isAssetPath(l.text)) continue;
      ++checked;
      EXPECT_TRUE(inPack(l.text)) << fs::relative(entry.path(), kSource).string() << ":" << l.line
                                  << ": \"" << l.text << "\" is not in the asset pack";
    }
  }
  EXPECT_GT(checked, 0u) << "no asset path found in the game's code: is NEKO_SOURCE_DIR right?";
}

// Every asset the game names, written out from its naming rules: fixed names and names built
// from a stage (always 0), a kind, a slot or a page number.
std::vector<std::string> namedAssets() {
  // The names that need no number come first; the loops below append the numbered ones. A new
  // asset whose name is built at run time has to be added to this function by hand, since the
  // source scan can't see it.
  std::vector<std::string> a = {
      "Font/sikkoku.ttf",
      "Neko/Uketuke.png",
      "Rogo/Rogo.ExportJson",
      "back/Bar1.png",
      "back/Bar2.png",
      "back/ButtonManpuku.png",
      "back/ButtonManpuku_Push.png",
      "back/ButtonMenu.png",
      "back/ButtonMenu_Push.png",
      "back/Close.png",
      "back/Close_Mask.png",
      "back/Data/Data.ExportJson",
      "back/DougaSippai.png",
      "back/Esa/ButtonAgenai.png",
      "back/Esa/ButtonAgenai_Push.png",
      "back/Esa/ButtonAgeru.png",
      "back/Esa/ButtonAgeru_Push.png",
      "back/Esa/Esa1.png",
      "back/Esa/Esa2.png",
      "back/Esa/EsaWindow.png",
      "back/Esa1.png",
      "back/Game1.png",
      "back/Gate.png",
      "back/LevelUP/LevelUP.ExportJson",
      "back/Menu/ButtonClose.png",
      "back/Menu/ButtonClose_Push.png",
      "back/Menu/ButtonGame.png",
      "back/Menu/ButtonGame_Push.png",
      "back/Menu/ButtonShop.png",
      "back/Menu/ButtonShop_Push.png",
      "back/Menu/ButtonSound_Off.png",
      "back/Menu/ButtonSound_On.png",
      "back/Menu/ButtonTwitter.png",
      "back/Menu/ButtonTwitter2.png",
      "back/Menu/ButtonTwitter2_Push.png",
      "back/Menu/ButtonTwitter_Push.png",
      "back/Menu/ButtonZukan.png",
      "back/Menu/ButtonZukan_Push.png",
      "back/Menu/MenuBack.png",
      "back/Menu/New.png",
      "back/Menu/Shop/ButtonKau.png",
      "back/Menu/Shop/ButtonKau_Push.png",
      "back/Menu/Shop/ButtonKawanai.png",
      "back/Menu/Shop/ButtonKawanai_Push.png",
      "back/Menu/Shop/Buy.png",
      "back/Menu/Shop/Sonota/DougaWindow.png",
      "back/Menu/Shop/Sonota/Icon_Sonota01.png",
      "back/Menu/Shop/Sonota/Icon_Sonota02.png",
      "back/Menu/Shop/Sonota/Mask.png",
      "back/Menu/Shop/Sonota/No.png",
      "back/Menu/Shop/Sonota/No_Push.png",
      "back/Menu/Shop/Sonota/Yes.png",
      "back/Menu/Shop/Sonota/Yes_Push.png",
      "back/Menu/Shop/Sumi.png",
      "back/Menu/Shop/TabKanban.png",
      "back/Menu/Shop/TabKazari.png",
      "back/Menu/Shop/TabShikake.png",
      "back/Menu/Shop/TabSonota.png",
      "back/Menu/Shop/WindowShop.png",
      "back/Menu/WindowMenu.png",
      "back/Meter1.png",
      "back/Meter2.png",
      "back/NWindow.png",
      "back/NoEsa.png",
      "back/NoOkane.png",
      "back/Tutorial/Mask.png",
      "back/Tutorial/Sankaku/Sankaku.ExportJson",
      "back/Tutorial/Yajirusi/Yajirusi.ExportJson",
      "back/Twitter.png",
      "back/Zukan/ButtonBack.png",
      "back/Zukan/ButtonBack_Push.png",
      "back/Zukan/ButtonNext.png",
      "back/Zukan/ButtonNext_Push.png",
      "back/Zukan/Waku.png",
      "back/Zukan/ZBack.png",
      "back/Zukan/ZBack/ZBack.ExportJson",
      "back/Zukan/ZWindow.png",
      "back/gBack1.png",
      "back/gBack2.png",
      "back/mask.png",
      "sound/Button.ogg",
      "sound/Gu1.ogg",
      "sound/Kya.ogg",
      "sound/Levelup.ogg",
      "sound/Money.ogg",
      "sound/New.ogg",
      "sound/Powerup.ogg",
      "sound/main.ogg",
      "sound/page.ogg",
  };
  const std::string stage = "0";
  // There are 20 kinds, numbered 0 to 19 without padding. The encyclopedia picture puts a found
  // flag before the kind, so kind 12 gives Zukan_112.png when found and Zukan_012.png when not.
  for (int k = 0; k < 20; ++k) {
    a.push_back("Neko/Zumiro_" + n(k) + "/Zumiro_" + n(k) + ".ExportJson");
    a.push_back("back/Zukan/Neko/Zukan_" + n(1) + n(k) + ".png");  // found
    a.push_back("back/Zukan/Neko/Zukan_" + n(0) + n(k) + ".png");  // not yet found
  }
  for (int s = 1; s <= 5; ++s) a.push_back("back/Zukan/rare" + n(s) + ".png");
  // Six slots share one index across traps, sounds, food, decorations and shop cards. Slot 3 gives
  // Neko/Shikake03/Shikake03.ExportJson and sound/sikake03.ogg, for example.
  for (int i = 0; i < 6; ++i) {
    a.push_back("Neko/Shikake" + stage + n(i) + "/Shikake" + stage + n(i) + ".ExportJson");
    a.push_back("sound/sikake0" + n(i) + ".ogg");
    a.push_back("back/Esa/Esa" + stage + n(i) + ".png");
    a.push_back("Sousyoku/Sousyoku" + stage + n(i) + ".png");
    a.push_back("back/Menu/Shop/Shikake/BuyS" + stage + n(i) + ".png");
    a.push_back("back/Menu/Shop/Sousyoku/Buy" + stage + n(i) + ".png");
    a.push_back("back/Menu/Shop/Sonota/Sonota" + stage + n(i) + ".png");
    // The digits are stage, item group and index: slot 4 gives Item004.png and Item014.png. Groups
    // 2 and 3 follow below with their own, shorter ranges.
    a.push_back("back/Menu/Shop/Buy/Item" + stage + "0" + n(i) + ".png");
    a.push_back("back/Menu/Shop/Buy/Item" + stage + "1" + n(i) + ".png");
  }
  for (int j = 0; j < 3; ++j) {
    a.push_back("back/Menu/Shop/Kanban/Kanban" + stage + n(j) + ".png");
    a.push_back("back/Menu/Shop/Buy/Item" + stage + "2" + n(j) + ".png");
    // The board's signs are numbered one higher than the shop's cards, because 0 is taken by the
    // picture for no signboard: shop card Kanban00.png goes with Sousyoku/Kanban01.png.
    a.push_back("Sousyoku/Kanban" + stage + n(j + 1) + ".png");
  }
  a.push_back("Sousyoku/Kanban" + stage + "0.png");           // no signboard bought yet
  a.push_back("back/Menu/Shop/Buy/Item" + stage + "30.png");  // the food pack
  for (int i = 1; i <= 4; ++i) a.push_back("back/Menu/Shop/Sonota/Sonota0" + n(i) + "_NG.png");
  for (int p = 0; p < 20; ++p) a.push_back("back/Tutorial/Tutorial" + n(p) + ".png");
  // The spelling "Orenge" is that of the folder and file and must stay as it is for the lookup to
  // succeed.
  for (const char* c : {"Blue", "Green", "Orenge", "Pink", "Purple", "Yellow"})
    a.push_back(std::string("Conplete/") + c + "/" + c + ".ExportJson");
  return a;
}

TEST(AssetPackTest, EveryNameTheGameUsesResolves) {
  for (const std::string& f : namedAssets())
    EXPECT_TRUE(inPack(f)) << f << " is not in the asset pack";
}

// ---- armatures ----------------------------------------------------------------------------

std::vector<engine::ArmatureData> armaturesIn(const std::string& file) {
  // A missing file and one that doesn't parse both come back as an empty list, so callers must
  // check for that before they use the first element.
  auto text = readFile(kPack / file);
  if (!text) return {};
  auto parsed = engine::parseArmatureFile(*text, file);
  return parsed ? *parsed : std::vector<engine::ArmatureData>{};
}

// One row ties a file to the armature it must hold and to the movements that armature must offer.
struct Expected {
  std::string file, armature;
  std::vector<std::string> movements;
};

std::vector<Expected> expectedArmatures() {
  // The number of rows matters as well as their contents: 20 kinds, 6 traps and 12 single effects
  // make 38, and a later test compares that with the number of .ExportJson files in the manifest.
  // A new armature file therefore needs a row here.
  std::vector<Expected> e;
  const char* const dirs[4] = {"Up_", "Right_", "Down_", "Left_"};
  for (int k = 0; k < 20; ++k) {
    // Each kind starts with its dash and then gets three poses in four directions, 13 movements in
    // all. Kind 7 has Dush_7, Normal_Left_7 and so on.
    Expected x{"Neko/Zumiro_" + n(k) + "/Zumiro_" + n(k) + ".ExportJson",
               "Zumiro_" + n(k),
               {"Dush_" + n(k)}};
    for (const char* pose : {"Normal_", "Bibiri_", "Bikkuri_"})
      for (const char* d : dirs) x.movements.push_back(std::string(pose) + d + n(k));
    e.push_back(x);
  }
  for (int i = 0; i < 6; ++i) {
    std::string id = "0" + n(i);
    e.push_back({"Neko/Shikake" + id + "/Shikake" + id + ".ExportJson",
                 "Shikake" + id,
                 {"AnimeN" + id, "AnimeS" + id, "AnimeK" + id}});
  }
  e.push_back({"Rogo/Rogo.ExportJson", "Rogo", {"Rogo"}});
  e.push_back({"Conplete/Blue/Blue.ExportJson", "Blue", {"Blue"}});
  e.push_back({"Conplete/Green/Green.ExportJson", "Green", {"Green"}});
  // The movement is spelled "Orange" although the file and the armature are "Orenge"; the lookups
  // compare names exactly, so the two must not be made alike here alone.
  e.push_back({"Conplete/Orenge/Orenge.ExportJson", "Orenge", {"Orange"}});
  e.push_back({"Conplete/Pink/Pink.ExportJson", "Pink", {"Pink"}});
  e.push_back({"Conplete/Purple/Purple.ExportJson", "Purple", {"Purple"}});
  e.push_back({"Conplete/Yellow/Yellow.ExportJson", "Yellow", {"Yellow"}});
  e.push_back({"back/LevelUP/LevelUP.ExportJson", "LevelUP", {"LevelUP"}});
  e.push_back({"back/Zukan/ZBack/ZBack.ExportJson", "ZBack", {"ZBack"}});
  e.push_back({"back/Data/Data.ExportJson", "Data", {"Data"}});
  e.push_back({"back/Tutorial/Sankaku/Sankaku.ExportJson", "Sankaku", {"Sankaku"}});
  e.push_back(
      {"back/Tutorial/Yajirusi/Yajirusi.ExportJson", "Yajirusi", {"Yajirusi_Up", "Yajirusi_Down"}});
  return e;
}

const engine::MovementData* movement(const std::string& file, const std::string& armature,
                                     const std::string& name) {
  // Keeps parsed files for the whole run, so that several lookups in one file parse it once and
  // the data behind a returned pointer isn't destroyed when the call ends.
  static std::map<std::string, std::vector<engine::ArmatureData>> cache;
  auto it = cache.find(file);
  // A file that fails to load is stored as an empty list too, so it isn't tried again and each
  // later lookup in it returns null.
  if (it == cache.end()) it = cache.emplace(file, armaturesIn(file)).first;
  for (const auto& a : it->second)
    if (a.name == armature) return a.findMovement(name);
  return nullptr;
}

TEST(AssetPackTest, ArmaturesCarryEveryMovementTheGamePlays) {
  for (const Expected& x : expectedArmatures()) {
    // Held in a local because the iterator found below points into it.
    auto armatures = armaturesIn(x.file);
    ASSERT_FALSE(armatures.empty()) << x.file << " is missing or not an armature description";
    auto a = std::find_if(armatures.begin(), armatures.end(),
                          [&](const engine::ArmatureData& d) { return d.name == x.armature; });
    ASSERT_NE(a, armatures.end()) << x.file << " has no armature " << x.armature;
    EXPECT_GT(a->size.width, 0) << x.armature;
    EXPECT_GT(a->size.height, 0) << x.armature;
    for (const std::string& m : x.movements)
      EXPECT_NE(a->findMovement(m), nullptr) << x.armature << " has no " << m;
  }
}

// Where the game relies on how a movement runs: the logo's end hands over to the game,
// walks and the effects that stand for a while loop, the startled jump ends by itself.
TEST(AssetPackTest, MovementsRunTheWayTheGameRelies) {
  struct Case {
    std::string file, armature, movement;
    bool loop;
    double minSeconds, maxSeconds;
  };
  // The rows are samples, with kind 7 and trap 03 standing for their families. The limits are
  // inclusive and in seconds: the startled jump Bikkuri_Down_7 must not loop and must last from
  // 0.8 to 1.2.
  const std::vector<Case> cases = {
      {"Rogo/Rogo.ExportJson", "Rogo", "Rogo", false, 1.5, 3.0},
      {"Neko/Zumiro_7/Zumiro_7.ExportJson", "Zumiro_7", "Normal_Left_7", true, 0.2, 2.0},
      {"Neko/Zumiro_7/Zumiro_7.ExportJson", "Zumiro_7", "Bibiri_Up_7", true, 0.2, 2.0},
      {"Neko/Zumiro_7/Zumiro_7.ExportJson", "Zumiro_7", "Bikkuri_Down_7", false, 0.8, 1.2},
      {"Neko/Zumiro_7/Zumiro_7.ExportJson", "Zumiro_7", "Dush_7", true, 0.1, 2.0},
      {"Neko/Shikake03/Shikake03.ExportJson", "Shikake03", "AnimeN03", true, 0.5, 4.0},
      {"Neko/Shikake03/Shikake03.ExportJson", "Shikake03", "AnimeK03", true, 0.5, 4.0},
      {"Conplete/Orenge/Orenge.ExportJson", "Orenge", "Orange", true, 0.2, 3.0},
      {"back/Data/Data.ExportJson", "Data", "Data", true, 0.3, 4.0},
      {"back/LevelUP/LevelUP.ExportJson", "LevelUP", "LevelUP", false, 0.3, 3.0},
      {"back/Zukan/ZBack/ZBack.ExportJson", "ZBack", "ZBack", true, 1.0, 20.0},
  };
  for (const Case& c : cases) {
    const engine::MovementData* m = movement(c.file, c.armature, c.movement);
    ASSERT_NE(m, nullptr) << c.armature << "/" << c.movement;
    EXPECT_EQ(m->loop, c.loop) << c.movement;
    EXPECT_GE(m->duration, c.minSeconds) << c.movement;
    EXPECT_LE(m->duration, c.maxSeconds) << c.movement;
  }
}

TEST(AssetPackTest, EveryArmatureFileParsesAndItsBonesHaveImages) {
  // A set copy of the manifest, since one lookup is made for each bone of each armature.
  const std::set<std::string> listed(manifest().begin(), manifest().end());
  size_t files = 0;
  for (const std::string& f : manifest()) {
    if (!endsWith(f, ".ExportJson")) continue;
    ++files;
    auto armatures = armaturesIn(f);
    ASSERT_FALSE(armatures.empty()) << f << " does not parse";
    for (const auto& a : armatures) {
      std::set<std::string> bones;
      for (const auto& b : a.bones) {
        // The bone names are gathered before the movements are looked at, because each track is
        // then checked against the full set.
        bones.insert(b.name);
        // The image must be in the manifest as well as on disk, so a file lying in the pack
        // unlisted still fails.
        EXPECT_TRUE(listed.count(b.image) && inPack(b.image))
            << a.name << " bone " << b.name << ": " << b.image;
      }
      EXPECT_FALSE(a.movements.empty()) << a.name;
      for (const auto& m : a.movements) {
        EXPECT_GT(m.duration, 0) << a.name << "/" << m.name;
        for (const auto& [bone, keys] : m.tracks) {
          EXPECT_TRUE(bones.count(bone))
              << a.name << "/" << m.name << " animates a bone it lacks: " << bone;
          // No key may lie after the movement's end. The tiny allowance absorbs rounding when a
          // last key falls exactly on the end.
          for (const auto& k : keys) EXPECT_LE(k.t, m.duration + 1e-9) << a.name << "/" << m.name;
        }
      }
    }
  }
  // The other tests go from the game's names to the files; this goes the other way, so a pack with
  // 39 armature files against 38 expected rows fails.
  EXPECT_EQ(files, expectedArmatures().size())
      << "an armature file that the game does not register";
}

// ---- file formats -------------------------------------------------------------------------

struct PngSize {
  uint32_t w = 0, h = 0;
};

std::optional<PngSize> pngSize(const std::string& asset) {
  auto bytes = readFile(kPack / asset);
  static const std::string kSig("\x89PNG\r\n\x1a\n", 8);
  // The first 24 bytes hold all that is read: the signature at 0, the chunk name at 12, the width
  // at 16 and the height at 20. The length test must come before the compares and the reads at
  // those offsets.
  if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, kSig) != 0 ||
      bytes->compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // PNG stores numbers with the highest byte first: 00 00 03 70 gives 3 * 256 + 112 = 880. Without
  // the unsigned cast, a byte of 0x80 or more could be sign-extended and set all the higher bits.
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>((*bytes)[at + i]);
    return v;
  };
  return PngSize{be32(16), be32(20)};
}

// Size in points (content scale 2.0).
std::pair<double, double> points(const std::string& asset) {
  // A picture of 880 x 1120 pixels gives 440 x 560 points. One that can't be read gives 0 x 0
  // instead of stopping the test.
  auto s = pngSize(asset);
  if (!s) return {0, 0};
  return {s->w / 2.0, s->h / 2.0};
}

TEST(AssetPackTest, PicturesArePngMadeAtTwiceTheirSize) {
  for (const std::string& f : manifest()) {
    if (!endsWith(f, ".png")) continue;
    auto s = pngSize(f);
    ASSERT_TRUE(s.has_value()) << f << " is not a PNG file";
    // Even pixel counts keep sizes in points whole; a width of 881 would give 440.5 points.
    EXPECT_TRUE(s->w > 0 && s->h > 0 && s->w % 2 == 0 && s->h % 2 == 0)
        << f << " is " << s->w << " x " << s->h << " pixels";
  }
}

TEST(AssetPackTest, SoundsAreOggVorbis) {
  for (const std::string& f : manifest()) {
    if (!endsWith(f, ".ogg")) continue;
    auto bytes = readFile(kPack / f);
    ASSERT_TRUE(bytes.has_value()) << f;
    EXPECT_EQ(bytes->compare(0, 4, "OggS"), 0) << f;
    // The identification packet of a Vorbis stream starts with byte 1 and the word "vorbis". It is
    // searched for rather than read at a fixed place because the Ogg page header before it varies
    // in length.
    EXPECT_NE(bytes->find("\x01vorbis"), std::string::npos) << f;
  }
}

// ---- layout -------------------------------------------------------------------------------
// The game places nodes by formulas that take sizes from these files; these checks repeat
// the formulas for the smallest screen (480 x 640, winCenterY 320) and the bottom bar.

struct Rect {
  double x0, y0, x1, y1;  // y upward
  // Touching edges count as inside, so a part as wide as its window passes.
  bool inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

// Turns a centre position into edges: a 440 x 560 picture at (240, 320) covers x 20 to 460 and y
// 40 to 600.
Rect centred(const std::string& asset, double x, double y) {
  auto [w, h] = points(asset);
  return Rect{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

constexpr double kW = 480, kH = 640, kCenterY = 320;
const Rect kScreen{0, 0, kW, kH};

TEST(AssetLayoutTest, BoardBarAndMasksHaveTheSizesTheGridAssumes) {
  // Halving a whole pixel count is exact in a double, so sizes can be compared for equality
  // without a tolerance.
  EXPECT_EQ(points("back/Game1.png"), std::make_pair(440.0, 560.0));
  EXPECT_EQ(points("back/Menu/MenuBack.png"), std::make_pair(480.0, 94.0));
  for (const char* mask : {"back/mask.png", "back/Tutorial/Mask.png"}) {
    EXPECT_GE(points(mask).first, 480) << mask;
    EXPECT_GE(points(mask).second, 1136) << mask;
  }
  EXPECT_GE(points("back/gBack1.png").first, 480);
  EXPECT_GE(points("back/gBack2.png").first, 480);
}

TEST(AssetLayoutTest, HudRowsFitInTheBottomBar) {
  const double labelH = 18;  // the HUD's labels: size 18
  auto [barW, barH] = points("back/Menu/MenuBack.png");
  double barY = barH / 2;
  auto [menuW, menuH] = points("back/ButtonMenu.png");
  auto [fullW, fullH] = points("back/ButtonManpuku.png");
  EXPECT_LE(menuH, barH);
  EXPECT_LE(fullH, barH);
  double x = menuW + 15 + fullW + 15 + 15;  // caption column start
  // Rows are worked out from the bar's top downwards, by centre. With the bar 94 high, row 1 sits
  // at 47 + 47 - 15 - 9 = 70 and row 2 at 70 - 9 - 8 - 9 = 44, which leaves 27 points for the
  // frame of the EXP bar.
  double row1 = barY + barH / 2 - 15 - labelH / 2;
  double row2 = row1 - labelH / 2 - 8 - labelH / 2;
  auto [frameW, frameH] = points("back/Bar1.png");
  double row3 = row2 - labelH / 2 - 8 - frameH / 2;
  EXPECT_GE(row3 - frameH / 2, 0) << "the EXP bar hangs below the bottom bar";
  EXPECT_LE(x + frameW, kW - 15) << "the EXP bar runs off the screen";
  // The left side is the end of the level text, x + 113. The right side is the left edge of the
  // food icon, 418 less the icon's width.
  EXPECT_LE(x + 5 * labelH + 23, kW - 38 - labelH / 2 - 15 - points("back/Esa1.png").first)
      << "the level overlaps the food icon";
  auto [fillW, fillH] = points("back/Bar2.png");
  EXPECT_LE(3 + fillW, frameW);
  EXPECT_LE(fillH, frameH);
}

TEST(AssetLayoutTest, WindowsAndTheirButtonsFitTheSmallestScreen) {
  struct Case {
    std::string window, button;
    double windowY;     // the window's centre
    double fromBottom;  // the button's centre above the window's bottom edge
    double dx;          // -1, 0, 1: left of, at or right of the centre by a quarter width - 20
  };
  const std::vector<Case> cases = {
      {"back/Esa/EsaWindow.png", "back/Esa/ButtonAgeru.png", kCenterY, 75, -1},
      {"back/Esa/EsaWindow.png", "back/Esa/ButtonAgenai.png", kCenterY, 75, 1},
      {"back/NoEsa.png", "back/Menu/ButtonClose.png", kCenterY, 75, 0},
      {"back/NoOkane.png", "back/Menu/ButtonClose.png", kCenterY, 75, 0},
      {"back/NWindow.png", "back/Menu/ButtonClose.png", kCenterY, 75, 0},
      {"back/Menu/Shop/Buy.png", "back/Menu/Shop/ButtonKau.png", kCenterY, 75, -1},
      {"back/Menu/Shop/Buy.png", "back/Menu/Shop/ButtonKawanai.png", kCenterY, 75, 1},
      {"back/Menu/Shop/Sonota/DougaWindow.png", "back/Menu/Shop/Sonota/Yes.png", kCenterY, 75, -1},
      {"back/Menu/Shop/Sonota/DougaWindow.png", "back/Menu/Shop/Sonota/No.png", kCenterY, 75, 1},
      {"back/Zukan/ZWindow.png", "back/Menu/ButtonClose.png", kCenterY, 75, -1},
      {"back/Zukan/ZWindow.png", "back/Menu/ButtonTwitter2.png", kCenterY, 75, 1},
      {"back/Zukan/ZBack.png", "back/Menu/ButtonClose.png", kCenterY, 142, 0},
      {"back/Menu/Shop/WindowShop.png", "back/Menu/ButtonClose.png", kCenterY - 25, 120, 0},
      // Anchored at its middle bottom, 40 above the notice's bottom edge.
      {"back/DougaSippai.png", "back/Close.png", kCenterY, 40 + points("back/Close.png").second / 2,
       0},
  };
  for (const Case& c : cases) {
    Rect win = centred(c.window, kW / 2, c.windowY);
    EXPECT_TRUE(win.inside(kScreen)) << c.window << " does not fit a 480 x 640 screen";
    double w = win.x1 - win.x0;
    // A window 400 wide puts the paired buttons 400 / 4 - 20 = 80 to either side of the centre, at
    // x 160 and 320; a dx of 0 leaves the button in the middle.
    double bx = kW / 2 + c.dx * (w / 4 - 20);
    Rect button = centred(c.button, bx, win.y0 + c.fromBottom);
    EXPECT_TRUE(button.inside(win)) << c.button << " sticks out of " << c.window;
  }
}

TEST(AssetLayoutTest, EncyclopediaEntriesClearThePageLabel) {
  Rect win = centred("back/Zukan/ZBack.png", kW / 2, kCenterY);
  auto [frameW, frameH] = points("back/Zukan/Waku.png");
  double w = win.x1 - win.x0;
  double row0 = win.y1 - 80 - 55;
  // The last row lies 231 below the first, which is two steps of 115.5. That same step is the
  // limit for the frame's height below.
  Rect lowest = centred("back/Zukan/Waku.png", kW / 2 - w / 4 + 20, row0 - 231);
  Rect right = centred("back/Zukan/Waku.png", kW / 2 + w / 4 - 20, row0);
  Rect left = centred("back/Zukan/Waku.png", kW / 2 - w / 4 + 20, row0);
  EXPECT_TRUE(lowest.inside(win));
  EXPECT_TRUE(right.inside(win));
  EXPECT_LE(left.x1, right.x0) << "the two columns overlap";
  EXPECT_LE(frameH, 115.5) << "the rows overlap";
  auto [closeW, closeH] = points("back/Menu/ButtonClose.png");
  // Comes to 142 above the window's bottom, the same height that the window test uses for this
  // close button; the two must change together.
  double closeY = win.y0 + 150 - 8;
  double pageLabelTop = closeY + closeH / 2 + 15 + 25;  // label of size 25 above the close button
  EXPECT_LT(pageLabelTop, lowest.y0) << "the page label runs into the last row";
  auto [arrowW, arrowH] = points("back/Zukan/ButtonNext.png");
  EXPECT_LE(kW / 2 + closeW / 2 + 30 + arrowW, win.x1) << "the page arrows stick out of the window";
}

TEST(AssetLayoutTest, ShopTabsAndCardsFitTheWindow) {
  Rect win = centred("back/Menu/Shop/WindowShop.png", kW / 2, kCenterY - 25);
  auto [tabW, tabH] = points("back/Menu/Shop/TabShikake.png");
  EXPECT_LE(tabW, 92) << "neighbouring tabs overlap";
  // The tabs overlap the window's top edge by 20 points, so only the rest of their height needs
  // room above it.
  EXPECT_LE(win.y1 + tabH - 20, kH) << "the tabs run off the screen's top";
  // Tab centres start 77 from the left edge and are 92 apart, so the fourth is at 77 + 276 = 353,
  // plus half a tab's width.
  EXPECT_LE(win.x0 + 77 + 92 * 3 + tabW / 2, win.x1) << "the last tab sticks out";
  auto [cardW, cardH] = points("back/Menu/Shop/Shikake/BuyS00.png");
  double w = win.x1 - win.x0;
  // The third row of cards. With cards 100 high, the centres lie 80, 195 and 310 below the
  // window's top.
  double row2 = win.y1 - 80 - 2 * (cardH + 15);
  Rect lowest = centred("back/Menu/Shop/Shikake/BuyS00.png", kW / 2 - w / 4 + 20, row2);
  Rect rightTop = centred("back/Menu/Shop/Shikake/BuyS01.png", kW / 2 + w / 4 - 20, win.y1 - 80);
  EXPECT_TRUE(lowest.inside(win));
  EXPECT_TRUE(rightTop.inside(win));
  EXPECT_LE(lowest.x1, rightTop.x0) << "the two columns overlap";
  auto [closeW, closeH] = points("back/Menu/ButtonClose.png");
  EXPECT_LT(win.y0 + 120 + closeH / 2, lowest.y0) << "the close button runs into the last row";
  // The rows are spaced by the height of one card, BuyS00.png, so cards from the other tabs must
  // match it or the checks above would not hold for them.
  for (const char* same :
       {"back/Menu/Shop/Sumi.png", "back/Menu/Shop/Sonota/Mask.png",
        "back/Menu/Shop/Sonota/Sonota00.png", "back/Menu/Shop/Sonota/Sonota01_NG.png",
        "back/Menu/Shop/Kanban/Kanban02.png", "back/Menu/Shop/Sousyoku/Buy05.png"})
    EXPECT_EQ(points(same), std::make_pair(cardW, cardH)) << same << " differs from the item cards";
}

TEST(AssetLayoutTest, MenuButtonsFitTheMenuWindow) {
  auto [ww, wh] = points("back/Menu/WindowMenu.png");
  // The top 110 points belong to the banner, so the window is centred in the 530 below it, at y
  // 265.
  Rect win = centred("back/Menu/WindowMenu.png", kW / 2, (kH - 110) / 2);
  EXPECT_TRUE(win.inside(Rect{0, 0, kW, kH - 110})) << "the menu runs under the banner";
  auto [shopW, shopH] = points("back/Menu/ButtonShop.png");
  auto [zukanW, zukanH] = points("back/Menu/ButtonZukan.png");
  auto [soundW, soundH] = points("back/Menu/ButtonSound_On.png");
  auto [closeW, closeH] = points("back/Menu/ButtonClose.png");
  // Adds up the column from the top: a margin of 60, the shop and encyclopedia buttons with no gap
  // between them, 15, the sound button, 30, and the close button.
  double closeBottom = win.y1 - 60 - shopH - zukanH - 15 - soundH - 30 - closeH;
  EXPECT_GT(closeBottom, win.y0) << "the close button hangs below the menu";
  // The sound button is centred, with a gap of 25 on each side before its neighbours; the outer
  // edges of those two must stay within the window.
  double rowLeft = kW / 2 - soundW / 2 - 25 - points("back/Menu/ButtonTwitter.png").first;
  double rowRight = kW / 2 + soundW / 2 + 25 + points("back/Menu/ButtonGame.png").first;
  EXPECT_GE(rowLeft, win.x0);
  EXPECT_LE(rowRight, win.x1);
  EXPECT_LE(std::max(shopW, zukanW), ww);
  // The two pictures stand for one switch, and the row's positions are worked out from the On
  // picture alone.
  EXPECT_EQ(points("back/Menu/ButtonSound_Off.png"), points("back/Menu/ButtonSound_On.png"));
}

TEST(AssetLayoutTest, FoodAndLevelUpWindowsFitTheirParts) {
  Rect food = centred("back/Esa/EsaWindow.png", kW / 2, kCenterY);
  EXPECT_TRUE(centred("back/Esa/Esa05.png", kW / 2, kCenterY + 50).inside(food));
  auto [meterW, meterH] = points("back/Esa/Esa1.png");
  // The meter is placed by its left edge, 75 left of the centre, so its full width is added to
  // reach the right edge.
  EXPECT_LE(kW / 2 - 75 + meterW, food.x1);
  EXPECT_LE(6.5 + points("back/Esa/Esa2.png").first, meterW);

  // The level-up window is the armature's content box; its rows and close button inside it.
  const engine::MovementData* m = movement("back/LevelUP/LevelUP.ExportJson", "LevelUP", "LevelUP");
  ASSERT_NE(m, nullptr);
  auto armatures = armaturesIn("back/LevelUP/LevelUP.ExportJson");
  ASSERT_FALSE(armatures.empty());
  double h = armatures[0].size.height;
  Rect box{kW / 2 - armatures[0].size.width / 2, kCenterY - h / 2,
           kW / 2 + armatures[0].size.width / 2, kCenterY + h / 2};
  EXPECT_TRUE(box.inside(kScreen));
  auto [closeW, closeH] = points("back/Menu/ButtonClose.png");
  // The last row's centre is 360 below the top of the box, and half of its 25-point text is taken
  // off. Writing 25.0 keeps the half at 12.5, where whole numbers would give 12.
  double lastRowBottom = box.y1 - 360 - 25.0 / 2;
  EXPECT_LT(box.y0 + 75 + closeH / 2, lastRowBottom) << "the close button runs into the last row";
  // The right column is centred 130 right of the middle and reaches 50 further, to x 420.
  EXPECT_LE(kW / 2 + 130 + 50, box.x1) << "the right column sticks out";
}

TEST(AssetLayoutTest, BoardPiecesHaveTheirCellSizes) {
  struct Case {
    std::string file, armature;
    double minSize, maxSize;
  };
  // The first and last kinds and traps stand for the rest. The same limits apply to width and
  // height, so a piece also can't be much longer one way than the other.
  for (const Case& c :
       std::vector<Case>{{"Neko/Zumiro_0/Zumiro_0.ExportJson", "Zumiro_0", 36, 44},
                         {"Neko/Zumiro_19/Zumiro_19.ExportJson", "Zumiro_19", 36, 44},
                         {"Neko/Shikake00/Shikake00.ExportJson", "Shikake00", 40, 60},
                         {"Neko/Shikake05/Shikake05.ExportJson", "Shikake05", 40, 60}}) {
    auto armatures = armaturesIn(c.file);
    ASSERT_FALSE(armatures.empty()) << c.file;
    EXPECT_GE(armatures[0].size.width, c.minSize) << c.armature;
    EXPECT_LE(armatures[0].size.width, c.maxSize) << c.armature;
    EXPECT_GE(armatures[0].size.height, c.minSize) << c.armature;
    EXPECT_LE(armatures[0].size.height, c.maxSize) << c.armature;
  }
  // Bottom-left anchored pieces are at most as wide as the free cells they stand on.
  EXPECT_LE(points("Sousyoku/Sousyoku00.png").first, 40);
  EXPECT_LE(points("Neko/Uketuke.png").first, 80);
  EXPECT_LE(points("Sousyoku/Kanban00.png").first, 80);
}

}  // namespace
