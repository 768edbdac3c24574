#include "common/src/plain_failure.h"

#include <regex>

namespace lark {

namespace {

const char* const kNothingSaved = " What you were doing was not finished.";
const char* const kRestore =
    " Run the data set check (\"larkdb check\" on the data directory) and, if it reports damage, restore the data "
    "set from your latest backup.";

// The first quoted name in the text: a file or table the engine names.
std::string QuotedName(const std::string& s) {
  static const std::regex quoted("[\"']([^\"']+)[\"']");
  std::smatch m;
  return std::regex_search(s, m, quoted) ? m[1].str() : std::string();
}

std::string InFile(const std::string& s) {
  const std::string name = QuotedName(s);
  return name.empty() ? std::string() : " (" + name + ")";
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// "Cannot write file "x": No space left on device" and its kin: the verb,
// the file and the system's reason are plain already.
bool FileFailure(const std::string& s, std::string& out) {
  static const std::regex verb(
      "Cannot (read|write|open|create|delete|rename|lock|remove)( database)? (file|the journal|the copy)");
  static const std::regex bare("(file|copy) ([^ \"']+[^ .\"'])");
  std::smatch m;
  if (!std::regex_search(s, m, verb)) return false;
  const std::string action = m[1].str();
  std::string name = QuotedName(s);
  if (name.empty() && std::regex_search(s, m, bare)) name = m[2].str();
  if (name.empty()) return false;
  if (Has(s, "No space left")) {
    out = "The disk holding " + name + " is full, so it could not be written." + kNothingSaved +
          " Free some space on that disk and try again.";
    return true;
  }
  std::string reason;
  const size_t after = s.rfind(name);
  if (after != std::string::npos) {
    reason = s.substr(after + name.size());
    while (!reason.empty() && (reason[0] == '"' || reason[0] == '\'' || reason[0] == ':' || reason[0] == '.' ||
                               reason[0] == ' '))
      reason.erase(0, 1);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  }
  out = "Ledgerlark could not " + action + " the file " + name + (reason.empty() ? "" : ": " + reason) + "." +
        kNothingSaved + " Check that the folder exists, that you may write in it and that the disk is not full.";
  return true;
}

// Whether the text is one of the engine's: it names an engine class, or
// carries the engine's error number.
bool EngineText(const std::string& s) {
  static const std::regex engineName("\\bT(Tbl|DIR|PageFile|FreeSpace|SingleFile|UserFile)[A-Za-z]*(\\.| -)");
  return std::regex_search(s, engineName) || Has(s, "Native error:") || Has(s, "Error in T");
}

// The engine's text without its class, function, error number and the
// diagnostics meant for its developers.
std::string Detail(const std::string& s) {
  std::string d = s;
  const size_t native = d.find(" - Native error:");
  if (native != std::string::npos) {
    d = d.substr(0, native);
    const size_t colon = d.find(": ");
    if (colon != std::string::npos) d = d.substr(colon + 2);
  } else {
    const size_t dash = d.find(" - ");
    if (dash != std::string::npos && EngineText(d.substr(0, dash + 1))) d = d.substr(dash + 3);
  }
  for (const char* cut : {". DatabaseName", ". Table name", "\r", "\n"}) {
    const size_t at = d.find(cut);
    if (at != std::string::npos) d = d.substr(0, at);
  }
  while (!d.empty() && (d.back() == '.' || d.back() == ' ' || d.back() == '!')) d.pop_back();
  return d;
}

std::string PlainWords(const std::string& what) {
  // A data set whose files do not belong together: the text names each file
  // and what to do, in plain words already.
  if (Has(what, "no file of the folder was opened for writing")) return what;
  // Saved work with what failed afterwards: nothing to undo or redo.
  if (Has(what, "The changes were saved, but") || Has(what, "Your work is saved, but")) return what;
  if (Has(what, "read only") && EngineText(what)) {
    return "This data set is open read-only, because another copy of Ledgerlark is using it or its files may not "
           "be written, so the change was not saved. Close the other copy and start Ledgerlark again to make "
           "changes.";
  }
  if (Has(what, "Invalid password or corrupted database file")) {
    return "A file of the data set could not be opened: its password does not match, or the file is damaged." +
           std::string(kNothingSaved) + kRestore;
  }
  if (Has(what, "crc error") || Has(what, "is damaged") || Has(what, "does not belong to database file") ||
      Has(what, "short read")) {
    return "A file of the data set is damaged" + InFile(what) + ": what was read does not match what was written." +
           kNothingSaved + kRestore;
  }
  if (Has(what, "key violation")) {
    return "A record with the same key is stored already" + InFile(what.substr(what.find("key violation"))) + "." +
           kNothingSaved + " Change the name or number and try again.";
  }
  std::string file;
  if (FileFailure(what, file)) return file;
  if (!EngineText(what)) return what;
  return "Ledgerlark could not finish this step on its data files (" + Detail(what) + ")." + kNothingSaved + kRestore;
}

}  // namespace

std::string PlainFailureText(const std::string& text) {
  // "<path>: <engine text>", as the data module reports a file it cannot open.
  const size_t colon = text.find(": ");
  if (colon != std::string::npos && text[0] == '/') {
    const std::string path = text.substr(0, colon), rest = text.substr(colon + 2);
    const std::string plain = PlainFailureText(rest);
    if (plain == rest || plain.find(path) != std::string::npos) return text;
    return plain + " The file is " + path + ".";
  }
  return PlainWords(text);
}

}  // namespace lark
