/*
 * Composes a batch file and the command that runs it by string work alone. BatchFileContent passes
 * the folder and each variable's value through BatchSetLine, which takes a harmless form from
 * SafeSetValue before it builds the line. UsesCmdSyntax is asked once per run, and its answer must
 * go to both the content and the command line, because quoting differs between the interpreters.
 */
#include "actions/batch_file.h"

#include "core/path.h"

namespace {

constexpr int kEnvironmentSize = 10000;  // the interpreter's /e: option

// The SET lines after InstallDir and InstallDrive, in the order of the file.
const FolderVariable kSetLineOrder[] = {
    kUninstallDir,   kSharedDir,      kInstallerFilepath, kInstallerDir,     kInstallerFilename,
    kInstallerDrive, kSystemDir,      kDeviceDir,         kMediaDir,         kFavoritesDir,
    kFavoritesAllDir, kFontDir,       kDesktopDir,        kDesktopAllDir,    kDocumentDir,
    kDocumentAllDir, kProgramsDir,    kStartMenuDir,      kStartMenuAllDir,  kSMProgramsDir,
    kSMProgramsAllDir, kStartupDir,   kStartupAllDir,     kBootDrive,        kCommonDir,
    kInetpub,        kAppDataDir,     kAppDataAllDir,
};

// Characters that change what a batch line does, or vanish from it, on either interpreter.
constexpr char kBatchSpecialChars[] = "&|<>^%";
// Characters that make cmd.exe drop the quotes around a /c command, and "%", which it expands there.
constexpr char kCommandSpecialChars[] = "&<>()@^|%";

// Works on its own copy, because a line that is kept must retain its blanks and "@".
bool IsPauseLine(String line) {
  line.Trim();
  if (line.BeginsWith("@")) {
    line.RemoveLeft(1);
    line.TrimLeft();
  }
  return line.EqualsIgnoreCase("PAUSE");
}

// A line break inside a value would end the SET line and let the remainder run as a command.
bool HoldsLineEnd(const String& value) {
  return value.Find('\r') >= 0 || value.Find('\n') >= 0 || value.Find('\0') >= 0;
}

// The value as a SET line can carry it, or "" when no form can.
String SafeSetValue(const String& value, bool cmd_syntax) {
  if (HoldsLineEnd(value)) return String();
  if (!ContainsAnyOf(value.c_str(), kBatchSpecialChars)) return value;
  // cmd.exe's quotes shield the operators, so only a quote in the value, which would end the
  // shielding, rules it out. command.com has no such shield, so there the pipe and redirection
  // characters do.
  if (cmd_syntax ? value.Find('"') >= 0 : ContainsAnyOf(value.c_str(), "|<>")) return String();
  String safe = value;
  // A batch file reads "%%" as one "%", so "50%&up" is written as "50%%&up" and the variable
  // receives the original text.
  safe.Replace("%", "%%");
  return safe;
}

}  // namespace

bool UsesCmdSyntax(const String& interpreter) {
  String path = interpreter;
  path.Unquote();
  return !NamePart(path).EqualsIgnoreCase("command.com");
}

String BatchText(const String& setting, const String& additions) {
  String text = setting;
  // Without this line end the first addition would run on from the setting's last line.
  if (!text.EndsWith("\r") && !text.EndsWith("\n")) text += "\r\n";
  text += additions;
  return text;
}

String WithoutPauseLines(const String& text) {
  String rest = text;
  String kept;
  while (!rest.IsEmpty()) {
    String line = rest.TakeFirstLine();
    if (IsPauseLine(line)) continue;
    kept += line;
    kept += "\r\n";
  }
  return kept;
}

String BatchSetLine(const char* name, const String& value, bool cmd_syntax) {
  String safe = SafeSetValue(value, cmd_syntax);
  String line = "SET ";
  // Tested on the safe form: a rejected value is already empty and gives a plain SET name=, while
  // "C:\A&B" gives SET "InstallDir=C:\A&B".
  const bool quoted = cmd_syntax && ContainsAnyOf(safe.c_str(), kBatchSpecialChars);
  if (quoted) line += "\"";
  line += name;
  line += "=";
  line += safe;
  if (quoted) line += "\"";
  line += "\r\n";
  return line;
}

String BatchFileContent(const String& folder, String (*value)(FolderVariable), const String& text,
                        bool cmd_syntax) {
  String content = "@echo off\r\n";
  if (!folder.IsEmpty()) {
    content += BatchSetLine("InstallDir", folder, cmd_syntax);
    content += BatchSetLine("InstallDrive", DriveWithColonOf(folder), cmd_syntax);
  }
  for (FolderVariable variable : kSetLineOrder) {
    String setting = value(variable);
    // An empty drive stays empty instead of becoming a lone colon.
    if (variable == kInstallerDrive && !setting.IsEmpty()) setting += ":";
    content += BatchSetLine(FolderVariableName(variable), setting, cmd_syntax);
  }
  content += text;
  content.NormalizeLineBreaks();
  return content;
}

String BatchCommandLine(const String& interpreter, const String& batch_path, bool cmd_syntax) {
  // "C:\R&D\TOLPBAT.BAT" is passed as "TOLPBAT.BAT", which is found only if the process starts in
  // the batch's folder; RunBatch sees to that.
  const bool by_name = cmd_syntax && ContainsAnyOf(batch_path.c_str(), kCommandSpecialChars);
  const String batch = by_name ? NamePart(batch_path) : batch_path;
  return FormatString("%s /e:%d /c \"%s\"", interpreter.c_str(), kEnvironmentSize, batch.c_str());
}
