// The built-in translations of the runtime's messages: each one safe to format and writable in its code
// page, found by its names, and put into an installer by a manifest that names its language.
#include "message_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build_installer.h"
#include "inspect_installer.h"
#include "manifest.h"
#include "pe_fixture.h"
#include "text_encoding.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

// A conversion the runtime does not pass (or one in another order) would read an argument that is not there;
// a text its code page cannot hold could not be built at all.
TEST(MessageTables, EveryTranslationFormatsAndConvertsLikeEnglish) {
  ASSERT_EQ(MessageTables().size(), 9u);
  for (const MessageTable& table : MessageTables()) {
    for (int n = 0; n < kMessageCount; ++n) {
      SCOPED_TRACE(std::string(table.code) + " message " + std::to_string(n));
      const std::string text = table.texts[n];
      const std::string english = DefaultMessage(n).text;
      ASSERT_TRUE(IsValidUtf8(text));
      std::string found, expected;
      ASSERT_TRUE(FormatConversions(english, expected));
      ASSERT_TRUE(FormatConversions(text, found));
      EXPECT_EQ(found, expected);
      EXPECT_EQ(CheckMessageOverride(n, text), "");
      std::string bytes;
      EXPECT_TRUE(Utf8ToCodePage(text, table.code_page, bytes));
      EXPECT_EQ(CodePageToUtf8(bytes, table.code_page), text);
      // Empty where English is empty (no first licence page); the product named where English names it; the
      // same paragraphs (a verb-final language may break a line more, around a folder on a line of its own).
      EXPECT_EQ(text.empty(), english.empty());
      EXPECT_EQ(Count(text, "<product>") > 0, Count(english, "<product>") > 0);
      EXPECT_EQ(Count(text, "\r\n\r\n"), Count(english, "\r\n\r\n"));
      EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));
    }
  }
}

TEST(MessageTables, FoundByNativeOrEnglishName) {
  struct {
    const char* name;
    const char* code;
  } cases[] = {{"Deutsch", "de"},  {"German", "de"},   {"Français", "fr"}, {"Português (Brasil)", "pt-BR"},
               {"Polski", "pl"},   {"Русский", "ru"},  {"日本語", "ja"},   {"Japanese", "ja"},
               {"English", nullptr}, {"deutsch", nullptr}, {"Klingon", nullptr}};
  for (const auto& c : cases) {
    const MessageTable* t = FindMessageTable(c.name);
    if (!c.code) {
      EXPECT_EQ(t, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_STREQ(t->code, c.code);
  }
  std::string conflict;
  EXPECT_EQ(TablesCodePage({"English", "Klingon"}, conflict), 0);
  EXPECT_EQ(TablesCodePage({"English", "Deutsch", "Français"}, conflict), 1252);
  EXPECT_EQ(TablesCodePage({"Polski"}, conflict), 1250);
  EXPECT_EQ(TablesCodePage({"Deutsch", "Русский"}, conflict), -1);
  EXPECT_NE(conflict.find("Русский"), std::string::npos) << conflict;
}

namespace {

class BuiltinLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolp_languages_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    Write("a.txt", "a");
    const std::vector<uint8_t> stub = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
    Write("stub.exe", std::string(stub.begin(), stub.end()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Manifest(const std::string& languages) {
    return "[product]\nname = \"Hello\"\n[[file]]\nsource = \"a.txt\"\ntime = 2024-05-01\n" + languages;
  }
  int Build(const std::string& manifest) {
    Write("m.toml", manifest);
    BuildRequest request;
    request.manifest = (dir_ / "m.toml").string();
    request.output = (dir_ / "setup.exe").string();
    request.stub = (dir_ / "stub.exe").string();
    return RunBuild(request);
  }
  // The installer read back with the runtime's code, its texts shown in `code_page`.
  std::string Inspect(int code_page) {
    ::testing::internal::CaptureStdout();
    const int code = RunInspect((dir_ / "setup.exe").string(), code_page);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << printed;
    return printed;
  }
  // The manifest's errors, one per line.
  std::string Errors(const std::string& manifest) {
    Write("m.toml", manifest);
    ::Manifest m;
    ManifestReport report;
    EXPECT_FALSE(LoadManifest((dir_ / "m.toml").string(), (dir_ / "setup.exe").string(), m, report));
    std::string all;
    for (const ManifestProblem& p : report.errors) all += p.text + "\n";
    return all;
  }

  fs::path dir_;
};

}  // namespace

// The German table fills every message; an override still wins; code page 1252 is kept.
TEST_F(BuiltinLanguages, GermanTableLandsInTheInstaller) {
  ASSERT_EQ(Build(Manifest("[languages]\nnames = [\"Deutsch\"]\n[messages.Deutsch]\n49 = \"Lieber nicht\"\n")), 0);
  const std::string printed = Inspect(1252);
  for (const char* words : {"[messages.\"Deutsch\"]", "21 = \"Fehler\"", "Möchten Sie fortfahren?",
                            "Laufwerk %c: ist nicht vorhanden.", "49 = \"Lieber nicht\"", "Fehlercode: %d"})
    EXPECT_NE(printed.find(words), std::string::npos) << words << "\n" << printed;
  EXPECT_EQ(printed.find("Abbrechen\""), std::string::npos);  // overridden
  EXPECT_EQ(printed.find("Do you want"), std::string::npos);
}

// Japanese alone takes code page 932 without being told; beside English it shares it, while English's texts
// stay English.
TEST_F(BuiltinLanguages, JapaneseTableTakesCodePage932) {
  ASSERT_EQ(Build(Manifest("[languages]\nnames = [\"English\", \"日本語\"]\n")), 0);
  const std::string printed = Inspect(932);
  for (const char* words : {"[messages.\"日本語\"]", "21 = \"エラー\"", "49 = \"キャンセル\"",
                            "ディスク %d をドライブ %c: に挿入して", "[messages.\"English\"]", "49 = \"Cancel\""})
    EXPECT_NE(printed.find(words), std::string::npos) << words << "\n" << printed;
}

TEST_F(BuiltinLanguages, CodePagesThatCannotHoldTheTablesAreRefused) {
  struct {
    const char* languages;
    const char* error;
  } cases[] = {
      {"[languages]\nnames = [\"Deutsch\", \"Русский\"]\n", "Deutsch needs code page 1252, Русский 1251"},
      {"[languages]\nnames = [\"Japanese\"]\ncode_page = 1252\n",
       "the built-in Japanese texts are written for code page 932; code page 1252 lacks"},
  };
  for (const auto& c : cases) {
    const std::string errors = Errors(Manifest(c.languages));
    EXPECT_NE(errors.find(c.error), std::string::npos) << c.languages << "\n" << errors;
  }
  // A code page that holds every character of a table serves as well: German in Central European 1250.
  Write("m.toml", Manifest("[languages]\nnames = [\"German\"]\ncode_page = 1250\n"));
  ::Manifest m;
  ManifestReport report;
  EXPECT_TRUE(LoadManifest((dir_ / "m.toml").string(), (dir_ / "setup.exe").string(), m, report));
}
