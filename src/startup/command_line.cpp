/*
 * Turns the process command line into settings in two separate ways. ParseCommandLine cuts the
 * text after the program name into atoms, strips the switch character and passes the rest to
 * ApplyOption, which writes straight into the caller's options, so a repeated option overwrites
 * the earlier value. Parsing stops at the first atom it cannot accept.
 * InstallSourceFromCommandLine works independently on the full line and yields the program's own
 * path.
 */
#include "startup/command_line.h"

#include "core/quoted_text.h"

namespace {

constexpr int kMaxAtoms = 19;

// The value of a run-on-exit or batch option: one trailing quote removed, backquotes become quotes.
String QuotedCommandValue(const String& rest) {
  // With /r:"edit `my file`" the argument still ends in its closing quote; the result is edit "my
  // file". Backquotes stand in for quotes that would otherwise end the quoted section.
  String value = rest;
  if (value.EndsWith("\"")) value.RemoveRight(1);
  value.Replace("`", "\"");
  return value;
}

// Applies one option atom (without its switch character); false when no option matches a non-empty rest.
bool ApplyOption(const String& rest, CommandLineOptions& o) {
  if (rest.CompareIgnoreCase("A") == 0) {
    o.automatic_mode = true;
    return true;
  }
  struct Prefix {
    const char* text;
    String* target;
  };
  const Prefix unquoted[] = {{"D:", &o.install_dir}, {"N:", &o.display_name}};
  for (const Prefix& p : unquoted) {
    if (!rest.BeginsWithIgnoreCase(p.text)) continue;
    *p.target = rest.Mid(2);
    p.target->Unquote();
    return true;
  }
  // Only the first letter is tested, so Uabc also selects uninstall mode, but a name is taken only
  // after a colon.
  if (rest.BeginsWithIgnoreCase("U")) {
    o.uninstall_mode = true;
    if (rest[1] == ':') {
      o.uninstall_key_name = rest.Mid(2);
      o.uninstall_key_name.Unquote();
    }
    return true;
  }
  // The opening quote belongs to the prefix, here and for the batches, so R:prog without one
  // matches nothing and is reported as illegal.
  if (rest.BeginsWithIgnoreCase("R:\"")) {
    o.launch_on_exit = QuotedCommandValue(rest.Mid(3));
    return true;
  }
  const char* batches[] = {"B1:\"", "B2:\"", "B3:\""};
  for (int i = 0; i < 3; ++i) {
    if (!rest.BeginsWithIgnoreCase(batches[i])) continue;
    o.batch_additions[i] = QuotedCommandValue(rest.Mid(4));
    o.batch_additions[i].Replace("~~", "\r\n");
    return true;
  }
  // A lone switch character leaves an empty rest, which is accepted without effect.
  return rest.IsEmpty();
}

}  // namespace

String NextCommandLineAtom(String& remainder) {
  remainder.TrimLeft();
  String atom;
  while (!remainder.IsEmpty()) {
    if (remainder[0] == '"') {
      // The quotes are put back because ApplyOption matches on them, as in R:" and B1:".
      atom.Append('"');
      atom.Append(TakeQuotedText(remainder));
      atom.Append('"');
      continue;
    }
    const char c = remainder[0];
    remainder.RemoveLeft(1);
    if (IsWhiteSpace(c)) break;
    atom.Append(c);
  }
  return atom;
}

bool ParseCommandLine(const char* text, CommandLineOptions& options, String& fault) {
  String remainder = text;
  for (int count = 1; count <= kMaxAtoms; ++count) {
    const String atom = NextCommandLineAtom(remainder);
    if (atom.IsEmpty()) break;
    if (atom[0] != '/' && atom[0] != '-') {
      fault = "Unexpected command line parameter:\n" + atom;
      return false;
    }
    const String rest = atom.Mid(1);
    if (!ApplyOption(rest, options)) {
      fault = "Illegal command line atom:\n" + rest;
      return false;
    }
    if (remainder.IsEmpty()) break;
  }
  return true;
}

String UsageText(const char* text, const char* program) {
  return FormatString(
      "%s\r\n"
      "\r\n"
      "Usage:\r\n"
      "%s [/a] [/b1:\"commands\"] [/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] "
      "[/u:\"name\"] [/r:\"program\"]\r\n"
      "\r\n"
      "/a                  \tAutomatic mode.\r\n"
      "/d:\"dir\"        \tOverride installation directory.\r\n"
      "/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
      "/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
      "/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
      "/n:\"name\"\tOverride product name.\r\n"
      "/u:\"name\"\tUninstall product by name.\r\n"
      "/r:\"program\"\tRun the specified program after a successful installation.",
      text, program);
}

String InstallSourceFromCommandLine(const char* command_line) {
  String rest = command_line;
  rest.TrimLeft();
  String source;
  if (rest[0] == '"') {
    source = TakeQuotedText(rest);
  } else {
    const int space = rest.Find(' ');
    source = space < 0 ? rest : rest.Left(space);
  }
  // The search for a dot starts after the last backslash, so folder names don't count:
  // C:\v1.2\setup has its last backslash at index 7, no dot from index 8 on, and gets .EXE.
  const int slash = source.Find("\\", source.Length(), String::kBackward);
  if (!source.IsBlank() && source.Find('.', slash + 1) < 0) source.Append(".EXE");
  return source;
}
