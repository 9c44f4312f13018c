// Reads the robot's script: one step a line, words separated by blanks, "quoted" words with C escapes,
// `#` starts a comment line. `run` takes the rest of its line verbatim so exact command lines can be tested.
#include "robot.h"

#include <cstdlib>
#include <cstring>

namespace {

// A verb added here also needs its word count in CheckStep, where a verb without a rule takes no
// words, and a branch in RunStep, whose last lines handle whatever is left as `closed`.
const char* const kVerbs[] = {"timeout", "cwd",   "image", "run",     "window", "box",   "click", "answer",
                              "type",    "select", "dblclick", "check", "close", "closed", "snapshot",
                              "shot",    "sleep",  "exit", "key"};

bool KnownVerb(const std::string& verb) {
  for (const char* v : kVerbs) {
    if (verb == v) return true;
  }
  return false;
}

char Unescape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

// Splits a line into words; a word may hold "quoted parts" (caption="Setup Wizard" is one word).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    // Quotes may open and close anywhere in a word; only a blank outside them ends it.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      ++i;
      while (i < line.size() && line[i] != '"') {
        // A backslash that is the last character of the line has nothing to escape and is taken as
        // it is; the quote is then reported as unterminated.
        if (line[i] == '\\' && i + 1 < line.size()) ++i, word += Unescape(line[i++]);
        else word += line[i++];
      }
      if (i >= line.size()) {
        error = "unterminated quote";
        return false;
      }
      ++i;
    }
    // Pushed even when empty, so that "" can be given as a word, for example to clear an edit
    // control with `type`.
    words.push_back(word);
  }
  return true;
}

// Splits at the first '=', so the value may hold more of them: ctl101*=a=b gives key ctl101, value
// a=b and contains set.
bool ParseFilter(const std::string& word, WindowFilter& filter) {
  size_t eq = word.find('=');
  // An '=' in first place has no key and no character before it for the next line to look at.
  if (eq == std::string::npos || eq == 0) return false;
  filter.contains = word[eq - 1] == '*';
  filter.key = word.substr(0, filter.contains ? eq - 1 : eq);
  filter.value = word.substr(eq + 1);
  long id;
  bool control = filter.key.compare(0, 3, "ctl") == 0 && ParseNumber(filter.key.substr(3), id);
  return control || filter.key == "caption" || filter.key == "class" || filter.key == "text" || filter.key == "has";
}

// Checks the number of words each verb takes; filters for window and box.
bool CheckStep(Step& step, std::string& error) {
  const std::string& v = step.verb;
  size_t n = step.words.size();
  if (v == "window" || v == "box") {
    for (const std::string& w : step.words) {
      WindowFilter f;
      if (!ParseFilter(w, f)) {
        error = "bad filter '" + w + "' (caption=, class=, text=, has=, ctlID=, or with *=)";
        return false;
      }
      step.filters.push_back(f);
    }
    return true;
  }
  if (v == "run" || v == "cwd" || v == "image") {
    // These verbs keep their text in `rest` and have no words, so the count below does not apply
    // to them.
    if (step.rest.empty()) error = v + " needs a text";
    return error.empty();
  }
  size_t want_min = 0, want_max = 0;
  if (v == "timeout" || v == "answer" || v == "shot" || v == "sleep" || v == "key") want_min = want_max = 1;
  if (v == "click") want_min = want_max = 1;
  if (v == "type" || v == "select" || v == "dblclick" || v == "check") want_min = want_max = 2;
  if (v == "exit") want_max = 1;
  // Must come before the number checks, which read words[0] without looking whether it exists.
  if (n < want_min || n > want_max) {
    error = v + " takes " + std::to_string(want_min) +
            (want_min == want_max ? "" : " to " + std::to_string(want_max)) + " word(s)";
    return false;
  }
  long number;
  if ((v == "timeout" || v == "sleep") && !ParseNumber(step.words[0], number)) error = "not a number";
  if ((v == "click" || v == "type" || v == "select" || v == "dblclick" || v == "check") &&
      !ParseNumber(step.words[0], number))
    error = "not a control id: " + step.words[0];
  if (v == "exit" && n == 1 && !ParseNumber(step.words[0], number)) error = "not an exit code";
  return error.empty();
}

}  // namespace

// Accepts the whole word or nothing. Only a 0x prefix changes the base, so "010" is 10 and not
// octal 8. On failure `out` may still have been written: "12ab" leaves 12 there, while an empty
// word leaves it untouched.
bool ParseNumber(const std::string& word, long& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  out = strtol(word.c_str(), &end, hex ? 16 : 10);
  return *end == 0;
}

// Stops at the first error and puts the line number in front of it; the steps read before it stay
// in the result, so callers must look at `error` first.
Script ReadScript(const std::string& text) {
  Script script;
  size_t pos = 0;
  int number = 0;
  while (pos <= text.size() && script.error.empty()) {
    size_t eol = text.find('\n', pos);
    // The last line may lack its newline; pos then becomes size + 1, which ends the loop.
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // Counted before blank and comment lines are skipped, so that the number is the line's place
    // in the script.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);

    Step step;
    step.line = number;
    step.source = line;
    size_t verb_end = line.find_first_of(" \t");
    step.verb = line.substr(0, verb_end);
    if (verb_end != std::string::npos) step.rest = line.substr(line.find_first_not_of(" \t", verb_end));
    std::string error;
    if (!KnownVerb(step.verb)) error = "unknown step '" + step.verb + "'";
    else if (step.verb != "run" && step.verb != "cwd" && step.verb != "image") SplitWords(step.rest, step.words, error);
    if (error.empty()) CheckStep(step, error);
    if (!error.empty()) {
      script.error = "line " + std::to_string(number) + ": " + error;
      break;
    }
    script.steps.push_back(step);
  }
  return script;
}
