// The batch file's text: the batch texts, the PAUSE filter, the SET lines and their safe forms, the whole
// file in its line order, and the command line that runs it.
#include "actions/batch_file.h"

#include <gtest/gtest.h>

#include "core/startup_paths.h"

namespace {

// Names for the cmd_syntax argument, so that each table row shows which interpreter it is for.
constexpr bool kCmd = true;
constexpr bool kCommandCom = false;

// A text with NUL bytes in it.
String Bytes(const char* bytes, int n) {
  // The length is passed along because a plain C string would end at the first NUL.
  String text;
  text.AssignBytes(bytes, n);
  return text;
}

// The choice rests on the last path component, compared without case and without surrounding
// quotes. It must be exactly command.com: command.com.exe counts as cmd syntax.
TEST(UsesCmdSyntax, AllButCommandCom) {
  struct {
    const char* interpreter;
    bool cmd_syntax;
  } cases[] = {
      {"C:\\WINDOWS\\system32\\cmd.exe", true},  {"\"C:\\Program Files\\cmd.exe\"", true},
      {"C:\\WINDOWS\\COMMAND.COM", false},        {"c:\\windows\\command.com", false},
      {"\"C:\\My Windows\\command.com\"", false}, {"C:\\tools\\command.com.exe", true},
  };
  for (auto& c : cases) EXPECT_EQ(UsesCmdSyntax(c.interpreter), c.cmd_syntax) << c.interpreter;
}

// A line end goes between setting and additions unless the setting already ends in CR or LF; an
// empty setting gets one too. A lone LF or CR is kept as it is, since BatchFileContent later turns
// line ends into CR LF.
TEST(BatchText, LineEndBeforeTheAdditions) {
  struct {
    const char* setting;
    const char* additions;
    const char* out;
  } cases[] = {
      {"", "", "\r\n"},           {"", "echo b", "\r\necho b"},  {"echo a", "", "echo a\r\n"},
      {"echo a\n", "x", "echo a\nx"}, {"echo a\r", "x", "echo a\rx"}, {"a\r\n", "", "a\r\n"},
  };
  for (auto& c : cases) EXPECT_STREQ(BatchText(c.setting, c.additions).c_str(), c.out) << c.setting;
}

// A line is dropped if it holds only blanks, at most one @, and PAUSE in any case. Anything more,
// such as a redirection or a second @, keeps it. Kept lines all come out ending in CR LF, the last
// one included.
TEST(WithoutPauseLines, DropsOnlyBarePauseLines) {
  struct {
    // CR LF and LF CR each count as one line end, while LF LF counts as two and so keeps an empty
    // line. In "a\n\rpause\rb\n" the lines are a, pause and b, with no empty line between. NUL
    // ends a line as well, so a PAUSE behind one is still found.
    String in;
    const char* out;
  } cases[] = {
      {"@pause", ""},
      {"PAUSE\r\n", ""},
      {" \t@  Pause \t", ""},
      {"@\tpause", ""},
      {"pause > nul", "pause > nul\r\n"},
      {"@pause>nul", "@pause>nul\r\n"},
      {"@@pause", "@@pause\r\n"},
      {"pauses", "pauses\r\n"},
      {"echo pause", "echo pause\r\n"},
      {"echo a\npause\necho b", "echo a\r\necho b\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
      {"a\n\rpause\rb\n", "a\r\nb\r\n"},
      {"a\n\n", "a\r\n\r\n"},
      {Bytes("a\0pause\0b", 9), "a\r\nb\r\n"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(WithoutPauseLines(c.in).c_str(), c.out) << c.in.c_str();
}

// A value ends up in one of three forms: plain, quoted as a whole together with the name, or empty
// when neither form can carry it. The empty form still clears the variable, so the batch does not
// see a value inherited from its parent.
TEST(BatchSetLine, SpecialCharactersForEachInterpreter) {
  struct {
    String value;
    bool cmd_syntax;
    // A quote alone is harmless and stays plain, as in C:\a"b. Together with & it would close the
    // quoted form early and leave the & active, so x"&calc becomes an empty value.
    const char* out;
  } cases[] = {
      {"C:\\Program Files (x86)\\Tool", kCmd, "SET X=C:\\Program Files (x86)\\Tool\r\n"},
      {"C:\\Program Files (x86)\\Tool", kCommandCom, "SET X=C:\\Program Files (x86)\\Tool\r\n"},
      {"", kCmd, "SET X=\r\n"},
      {"C:\\a\"b", kCmd, "SET X=C:\\a\"b\r\n"},
      // cmd.exe: quoted, so that & ^ | < > are plain characters; % doubled.
      {"C:\\Smith & Co", kCmd, "SET \"X=C:\\Smith & Co\"\r\n"},
      {"C:\\Users\\AT&T", kCmd, "SET \"X=C:\\Users\\AT&T\"\r\n"},
      {"C:\\a^b", kCmd, "SET \"X=C:\\a^b\"\r\n"},
      {"C:\\50%off%PATH%", kCmd, "SET \"X=C:\\50%%off%%PATH%%\"\r\n"},
      {"x&echo hacked>h.txt|more<in", kCmd, "SET \"X=x&echo hacked>h.txt|more<in\"\r\n"},
      {"x\"&calc", kCmd, "SET X=\r\n"},
      // command.com has no "&" operator and no quoted form; % is doubled, redirections cannot be carried.
      {"C:\\Smith & Co", kCommandCom, "SET X=C:\\Smith & Co\r\n"},
      {"C:\\50%off%", kCommandCom, "SET X=C:\\50%%off%%\r\n"},
      {"x>h.txt", kCommandCom, "SET X=\r\n"},
      {"x|more", kCommandCom, "SET X=\r\n"},
      // A line end would start a command of its own.
      {"C:\\a\r\ncalc", kCmd, "SET X=\r\n"},
      {"C:\\a\ncalc", kCommandCom, "SET X=\r\n"},
      {Bytes("C:\\a\0b", 6), kCmd, "SET X=\r\n"},
  };
  for (auto& c : cases)
    EXPECT_STREQ(BatchSetLine("X", c.value, c.cmd_syntax).c_str(), c.out) << c.value.c_str() << " " << c.cmd_syntax;
}

// Stands in for the lookup of machine folders. Most variables return their own name in braces, so
// a line filled from the wrong variable shows up in the comparison.
String MachineValue(FolderVariable variable) {
  switch (variable) {
    // This text must not turn up in the output: InstallDir comes from the folder argument, not
    // from the lookup.
    case kInstallDir: return "{not the folder argument}";
    // The lookup gives the letter alone; the colon in "InstallerDrive=E:" is added when the line
    // is written.
    case kInstallerDrive: return "E";
    // An empty value keeps its line, so the variable is cleared rather than skipped.
    case kSharedDir: return "";
    default: return FormatString("{%s}", FolderVariableName(variable));
  }
}

// The lines expected in every batch file, with or without an install folder. Their order counts,
// as the whole text is compared; a variable added to the output needs its line here at the same
// place.
const char kSetLines[] =
    "SET UninstallDir={UninstallDir}\r\n"
    "SET SharedDir=\r\n"
    "SET InstallerFilepath={InstallerFilepath}\r\n"
    "SET InstallerDir={InstallerDir}\r\n"
    "SET InstallerFilename={InstallerFilename}\r\n"
    "SET InstallerDrive=E:\r\n"
    "SET SystemDir={SystemDir}\r\n"
    "SET DeviceDir={DeviceDir}\r\n"
    "SET MediaDir={MediaDir}\r\n"
    "SET FavoritesDir={FavoritesDir}\r\n"
    "SET FavoritesAllDir={FavoritesAllDir}\r\n"
    "SET FontDir={FontDir}\r\n"
    "SET DesktopDir={DesktopDir}\r\n"
    "SET DesktopAllDir={DesktopAllDir}\r\n"
    "SET DocumentDir={DocumentDir}\r\n"
    "SET DocumentAllDir={DocumentAllDir}\r\n"
    "SET ProgramsDir={ProgramsDir}\r\n"
    "SET StartMenuDir={StartMenuDir}\r\n"
    "SET StartMenuAllDir={StartMenuAllDir}\r\n"
    "SET SMProgramsDir={SMProgramsDir}\r\n"
    "SET SMProgramsAllDir={SMProgramsAllDir}\r\n"
    "SET StartupDir={StartupDir}\r\n"
    "SET StartupAllDir={StartupAllDir}\r\n"
    "SET BootDrive={BootDrive}\r\n"
    "SET CommonDir={CommonDir}\r\n"
    "SET Inetpub={Inetpub}\r\n"
    "SET AppDataDir={AppDataDir}\r\n"
    "SET AppDataAllDir={AppDataAllDir}\r\n";

TEST(BatchFileContent, LinesInOrderWithCrLf) {
  const String header = "@echo off\r\n";
  struct {
    const char* folder;
    String text;
    // An empty folder drops both lines. Otherwise the drive is the folder's letter in upper case,
    // so d:\A gives D:, and a network path, having no letter, gives an empty InstallDrive.
    const char* install_lines;
    // Line ends become CR LF, but a missing last one is not added: "copy a b" stays as it is.
    const char* body;
  } cases[] = {
      {"d:\\Apps\\Tool", "copy a b\r\n", "SET InstallDir=d:\\Apps\\Tool\r\nSET InstallDrive=D:\r\n", "copy a b\r\n"},
      {"", "copy a b", "", "copy a b"},
      {"\\\\server\\share", "x", "SET InstallDir=\\\\server\\share\r\nSET InstallDrive=\r\n", "x"},
      {"d:\\A", "echo a\necho b\n", "SET InstallDir=d:\\A\r\nSET InstallDrive=D:\r\n", "echo a\r\necho b\r\n"},
      {"d:\\A", "a\rb\n\rc\r\n", "SET InstallDir=d:\\A\r\nSET InstallDrive=D:\r\n", "a\r\nb\r\nc\r\n"},
      // The quiet post-install batch "@pause": nothing but the header lines.
      {"d:\\A", WithoutPauseLines("@pause"), "SET InstallDir=d:\\A\r\nSET InstallDrive=D:\r\n", ""},
  };
  for (auto& c : cases) {
    const String expected = header + c.install_lines + kSetLines + c.body;
    EXPECT_STREQ(BatchFileContent(c.folder, MachineValue, c.text, kCmd).c_str(), expected.c_str()) << c.folder;
  }
}

// Quoting is decided line by line: the folder needs it for its &, while the drive taken from the
// same folder stays plain.
TEST(BatchFileContent, FolderWithAmpersandIsQuotedForCmd) {
  const String content = BatchFileContent("C:\\Smith & Co", MachineValue, "", kCmd);
  EXPECT_TRUE(content.BeginsWith("@echo off\r\nSET \"InstallDir=C:\\Smith & Co\"\r\nSET InstallDrive=C:\r\n"))
      << content.c_str();
}

TEST(BatchCommandLine, InterpreterEnvironmentAndBatch) {
  struct {
    const char* interpreter;
    const char* batch;
    bool cmd_syntax;
    // The batch name is quoted in every row. Where cmd.exe gets only the file name, it resolves
    // from the batch file's own folder, so that has to be the current directory when the command
    // runs.
    const char* out;
  } cases[] = {
      {"C:\\WINDOWS\\system32\\cmd.exe", "C:\\T\\TOLPBAT.BAT", kCmd,
       "C:\\WINDOWS\\system32\\cmd.exe /e:10000 /c \"C:\\T\\TOLPBAT.BAT\""},
      {"C:\\Program Files\\cmd.exe", "C:\\My Tool\\TOLPBAT.BAT", kCmd,
       "\"C:\\Program Files\\cmd.exe\" /e:10000 /c \"C:\\My Tool\\TOLPBAT.BAT\""},
      {"C:\\WINDOWS\\COMMAND.COM", "TOLPBAT.BAT", kCommandCom, "C:\\WINDOWS\\COMMAND.COM /e:10000 /c \"TOLPBAT.BAT\""},
      {"C:\\WINDOWS\\COMMAND.COM", "C:\\Smith & Co\\TOLPBAT.BAT", kCommandCom,
       "C:\\WINDOWS\\COMMAND.COM /e:10000 /c \"C:\\Smith & Co\\TOLPBAT.BAT\""},
      // Paths whose quotes cmd.exe would drop, or whose %name% it would expand: by file name only.
      {"cmd.exe", "C:\\Smith & Co\\TOLPBAT.BAT", kCmd, "cmd.exe /e:10000 /c \"TOLPBAT.BAT\""},
      {"cmd.exe", "C:\\Program Files (x86)\\T\\TOLPBAT.BAT", kCmd, "cmd.exe /e:10000 /c \"TOLPBAT.BAT\""},
      {"cmd.exe", "C:\\a%PATH%b\\TOLPBAT.BAT", kCmd, "cmd.exe /e:10000 /c \"TOLPBAT.BAT\""},
  };
  for (auto& c : cases) {
    // Only an interpreter path with a blank in it gains quotes; cmd.exe and C:\WINDOWS\COMMAND.COM
    // stay bare.
    const String interpreter = QuoteCommandInterpreter(c.interpreter);
    EXPECT_STREQ(BatchCommandLine(interpreter, c.batch, c.cmd_syntax).c_str(), c.out) << c.batch;
  }
}

}  // namespace
