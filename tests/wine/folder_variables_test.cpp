// Folder variables and the Windows version on Wine, in whichever version wine-run poses as (WINE_VERSION).
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/folder_variables.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/shell_folders.h"
#include "core/startup_paths.h"
#include "core/windows_version.h"

namespace {

// Checks the values behind folder variables, their replacement in texts, and the Windows version
// and start-up paths of the process. The fixture fills the process-wide install folders before
// each of its tests and resets them afterwards, so those tests can count on an install folder on
// drive D:. Variables that come from the registry are tested by changing the real value through
// ScopedValue and asking for the variable again. Each such group sits in its own block, so its
// changes are undone before the next group starts.
constexpr char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Sets or removes one registry value for the length of a test and puts the old one back afterwards.
class ScopedValue {
 public:
  // RegCreateKeyExA opens the key or creates it, so a value can be set even where the key was
  // absent. The name is kept as a pointer, so it must outlive the object; the callers pass
  // literals.
  ScopedValue(HKEY root, const char* key, const char* name) : name_(name) {
    RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    // The size goes in as the capacity of saved_ and comes back as the length of the value, which
    // the destructor needs to write it back.
    DWORD size = sizeof(saved_);
    existed_ = RegQueryValueExA(key_, name, nullptr, &type_, saved_, &size) == ERROR_SUCCESS;
    size_ = size;
  }
  // A value that was absent before is deleted again, not left behind with the test's text. The old
  // type is written back too, so an expandable string does not turn into a plain one.
  ~ScopedValue() {
    if (existed_) {
      RegSetValueExA(key_, name_, 0, type_, saved_, size_);
    } else {
      RegDeleteValueA(key_, name_);
    }
    RegCloseKey(key_);
  }
  void Remove() { RegDeleteValueA(key_, name_); }
  void Set(const char* text) {
    // The length includes the terminating zero, as the registry expects for REG_SZ.
    RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), lstrlenA(text) + 1);
  }

 private:
  HKEY key_ = nullptr;
  const char* name_;
  bool existed_ = false;
  DWORD type_ = 0;
  // Holds the old value as raw bytes whatever its type; a value has to fit in here to be restored.
  BYTE saved_[1024];
  DWORD size_ = 0;
};

// Expansion changes its argument in place, so it is given a copy and the caller's text stays as it
// was.
String Expanded(const String& text) {
  String result = text;
  ExpandFolderVariables(result);
  return result;
}

String Value(FolderVariable variable) { return FolderVariableValue(variable); }

// Falls back to winxp when the variable is unset, the same default the harness test takes.
String WineVersion() {
  char version[32] = {};
  GetEnvironmentVariableA("WINE_VERSION", version, sizeof(version));
  return version[0] ? String(version) : String("winxp");
}

class FolderVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFolders& folders = CurrentInstallFolders();
    // The lower-case drive matters: kInstallDrive is later expected to be "D:", which also checks
    // that the letter is raised to upper case.
    folders.install_dir = "d:\\Apps\\Tool";
    folders.uninstall_dir = "d:\\Apps\\Tool\\Uninstall";
    folders.shared_dir = "C:\\Program Files\\Common Files\\Maker";
  }
  void TearDown() override { CurrentInstallFolders() = InstallFolders(); }
};

// Only the row of the current WINE_VERSION is checked, so covering the whole table takes one run
// per version.
TEST(WindowsVersion, AsWinePosesIt) {
  struct {
    const char* wine;
    const char* name;
    uint32_t bit;
    bool nt;
    bool nine_x;
  } cases[] = {
      {"win98", "Windows 98 A", 8, false, true},
      {"winxp", "Windows XP Service Pack 3", 256, true, false},
      {"win7", "Windows Vista Service Pack 1", 1024, true, false},
  };
  for (auto& c : cases) {
    if (WineVersion() != c.wine) continue;
    EXPECT_STREQ(WindowsVersionName().c_str(), c.name);
    EXPECT_EQ(WindowsVersionBit(), c.bit);
    EXPECT_EQ(IsWindowsNT(), c.nt);
    EXPECT_EQ(IsWindows95Or98(), c.nine_x);
    return;
  }
  // Reached only when no row matched; without it an unlisted version would pass with nothing
  // checked.
  ADD_FAILURE() << "unknown WINE_VERSION " << WineVersion().c_str();
}

TEST(StartupPaths, FixedValues) {
  const StartupPaths& paths = GetStartupPaths();
  EXPECT_TRUE(IsAbsolutePath(paths.windows_dir)) << paths.windows_dir.c_str();
  EXPECT_TRUE(IsAbsolutePath(paths.temp_dir)) << paths.temp_dir.c_str();
  EXPECT_FALSE(paths.temp_dir.EndsWith("\\"));
  EXPECT_FALSE(paths.command_interpreter.IsBlank());
  // Find gives a negative index when nothing is found, so this demands that no unexpanded variable
  // is left in the path.
  EXPECT_LT(paths.command_interpreter.Find('%'), 0) << paths.command_interpreter.c_str();
}

TEST_F(FolderVariablesTest, EveryNameYieldsASensiblePath) {
  // The enum values serve as row numbers from 0 to kFolderVariableCount - 1. A new variable is
  // therefore tested at once, and has to meet the default case unless it gets its own.
  for (int row = 0; row < kFolderVariableCount; ++row) {
    FolderVariable variable = static_cast<FolderVariable>(row);
    String value = Value(variable);
    String name = FolderVariableName(variable);
    // The doubled percent signs print as single ones, so a name is wrapped as in %Temp%. Expanding
    // that text must give the same value as asking for the variable directly.
    EXPECT_TRUE(Expanded(FormatString("%%%s%%", name.c_str())) == value) << name.c_str();
    switch (variable) {
      case kBootDrive:
      case kInstallDrive:
        EXPECT_TRUE(value.Length() == 2 && IsAsciiLetter(value[0]) && value[1] == ':') << name.c_str() << "=" << value.c_str();
        break;
      case kInstallerDrive:
        // Unlike the two drives above, this one is a bare capital letter without the colon.
        EXPECT_TRUE(value.Length() == 1 && value[0] >= 'A' && value[0] <= 'Z') << value.c_str();
        break;
      case kInstallerFilename:
        EXPECT_TRUE(value.EndsWithIgnoreCase(".exe") && value.Find('\\') < 0) << value.c_str();
        break;
      default:
        EXPECT_TRUE(IsAbsolutePath(value)) << name.c_str() << "=" << value.c_str();
        // A length of 3 is a drive root such as C:\, which keeps its backslash; other folders must
        // not end in one, except kStartMenuAllDir.
        EXPECT_TRUE(value.Length() == 3 || !value.EndsWith("\\") || variable == kStartMenuAllDir)
            << name.c_str() << "=" << value.c_str();
        break;
    }
  }
  EXPECT_STREQ(Value(kInstallDrive).c_str(), "D:");
  EXPECT_TRUE(IsSameFolder(JoinPath(Value(kInstallerDir), Value(kInstallerFilename)), Value(kInstallerFilepath)));
  // The String returned by the lambda lives until the whole comparison is done, so its c_str()
  // stays valid.
  EXPECT_STREQ(Value(kSystemDir).c_str(), [] {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    return String(system);
  }().c_str());
}

TEST_F(FolderVariablesTest, ExpansionOfTexts) {
  // Names match in any letter case, and every occurrence in the text is replaced.
  EXPECT_STREQ(Expanded("%installdir%\\a|%INSTALLDIR%\\b").c_str(), "d:\\Apps\\Tool\\a|d:\\Apps\\Tool\\b");
  String root = Expanded("%SystemRoot%\\x");
  EXPECT_LT(root.Find('%'), 0) << root.c_str();
  // An unknown name stays in the text, percent signs included.
  EXPECT_STREQ(Expanded("%NoSuchVar%\\y").c_str(), "%NoSuchVar%\\y");
  // %Temp% and %WinDir% are the start-up values, whatever the environment says now.
  char saved[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", saved, MAX_PATH);
  SetEnvironmentVariableA("TEMP", "C:\\elsewhere");
  // A failed EXPECT does not end the test, so TEMP is put back on the next line either way.
  EXPECT_STREQ(Expanded("%Temp%").c_str(), GetStartupPaths().temp_dir.c_str());
  SetEnvironmentVariableA("TEMP", saved);
  EXPECT_STREQ(Expanded("%WinDir%").c_str(), GetStartupPaths().windows_dir.c_str());
}

TEST_F(FolderVariablesTest, RegistrySourcesAndFallBacks) {
  {
    ScopedValue boot(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Setup", "BootDir");
    boot.Set("e:\\");
    EXPECT_STREQ(Value(kBootDrive).c_str(), "E:");
    boot.Set("");
    EXPECT_STREQ(Value(kBootDrive).c_str(), "C:");
    // A drive that is not a letter is refused and C: is used, as it is when the value is missing.
    boot.Set("1:\\");
    EXPECT_STREQ(Value(kBootDrive).c_str(), "C:");
    boot.Remove();
    EXPECT_STREQ(Value(kBootDrive).c_str(), "C:");
  }
  {
    ScopedValue programs(HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir");
    programs.Set("C:\\Custom Programs\\");
    // The trailing backslash of the registry text is dropped.
    EXPECT_STREQ(Value(kProgramsDir).c_str(), "C:\\Custom Programs");
    EXPECT_STREQ(ProgramFilesFolder().c_str(), "C:\\Custom Programs");
    // Wine's shell writes the value back (unexpanded) when it is asked for the folder, so each value is
    // taken before the shell is asked directly.
    programs.Remove();
    String value = Value(kProgramsDir);
    String special = SpecialFolderPath(38);
    // With the registry value gone the shell's answer counts, and the fixed path only if the shell
    // has none.
    EXPECT_STREQ(value.c_str(), special.IsEmpty() ? "c:\\Program Files" : special.c_str());
    // The fallback for kCommonDir is built on kProgramsDir, so the program folder is given a value
    // again before that part.
    programs.Set(special.c_str());
    ScopedValue common(HKEY_LOCAL_MACHINE, kWindowsKey, "CommonFilesDir");
    common.Remove();
    value = Value(kCommonDir);
    special = SpecialFolderPath(43);
    String fallback = JoinPath(Value(kProgramsDir), "Common Files");
    EXPECT_STREQ(value.c_str(), special.IsEmpty() ? fallback.c_str() : special.c_str());
  }
  {
    ScopedValue device(HKEY_LOCAL_MACHINE, kWindowsKey, "DevicePath");
    ScopedValue media(HKEY_LOCAL_MACHINE, kWindowsKey, "MediaPath");
    device.Remove();
    media.Remove();
    EXPECT_STREQ(Value(kDeviceDir).c_str(), JoinPath(GetStartupPaths().windows_dir, "INF").c_str());
    EXPECT_STREQ(Value(kMediaDir).c_str(), JoinPath(GetStartupPaths().windows_dir, "Media").c_str());
    device.Set("%systemroot%\\inf;%SystemRoot%\\more");
    String value = Value(kDeviceDir);
    // Left(2) is the drive, such as C:, so this shows that the leading variable was replaced
    // although it is written in lower case.
    EXPECT_TRUE(value.BeginsWith(GetStartupPaths().windows_dir.Left(2).c_str())) << value.c_str();
    EXPECT_TRUE(value.EndsWith(";%SystemRoot%\\more")) << value.c_str();  // only the first is replaced
  }
  {
    ScopedValue personal(HKEY_CURRENT_USER, kShellFoldersKey, "Personal");
    personal.Set("C:\\Data\\");
    EXPECT_STREQ(Value(kDocumentDir).c_str(), "C:\\Data");
    // A root must keep its backslash, since C: alone means the current folder of that drive.
    personal.Set("C:\\");
    EXPECT_STREQ(Value(kDocumentDir).c_str(), "C:\\");
    personal.Remove();
    String special = SpecialFolderPath(5);
    EXPECT_STREQ(Value(kDocumentDir).c_str(), special.IsEmpty() ? "c:\\My Documents" : special.c_str());
  }
  {
    ScopedValue startup(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common Startup");
    ScopedValue programs(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common Programs");
    startup.Set("C:\\All\\Start Menu\\Programs\\Startup");
    programs.Set("C:\\All\\Start Menu\\Programs\\");
    EXPECT_STREQ(Value(kStartupAllDir).c_str(), "C:\\All\\Start Menu\\Programs\\Startup");
    EXPECT_STREQ(Value(kSMProgramsAllDir).c_str(), "C:\\All\\Start Menu\\Programs");
  }
  {
    ScopedValue inetpub(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\INetStp", "PathWWWRoot");
    inetpub.Remove();
    EXPECT_STREQ(Value(kInetpub).c_str(), "c:\\Inetpub");
    inetpub.Set("d:\\web\\root\\");
    EXPECT_STREQ(Value(kInetpub).c_str(), "d:\\web");
  }
}

TEST_F(FolderVariablesTest, SharedDirIsMadeUnderCommonFiles) {
  // A blank second argument is passed over and the third names the folder; further down "Maker" is
  // given and wins over "Product".
  String made = MakeSharedDir("", "  ", "Varnobe Test Product");
  EXPECT_STREQ(made.c_str(), JoinPath(Value(kCommonDir), "Varnobe Test Product").c_str());
  EXPECT_NE(GetFileAttributesA(made.c_str()), INVALID_FILE_ATTRIBUTES);
  // The folder is really created under the common files. RemoveDirectoryA deletes only an empty
  // folder, so contents put there by others would survive.
  RemoveDirectoryA(made.c_str());
  EXPECT_STREQ(MakeSharedDir("", "Maker", "Product").c_str(), JoinPath(Value(kCommonDir), "Maker").c_str());
  RemoveDirectoryA(JoinPath(Value(kCommonDir), "Maker").c_str());
}

}  // namespace
