#include "tests/differential/generated_case.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/ascii.h"
#include "tests/differential/random.h"
#include "tests/differential/shown_bytes.h"

namespace talvex::testing {
namespace {

// What names on the disk are made of: letters, digits and signs DOS takes.
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$#!@";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Bytes in a typed name that ResolveFileName refuses, and some it takes.
constexpr std::string_view kOddNameBytes = "\t\"+,;=[]|<>:\x7F\x80\x81\xE1\xFF";
constexpr std::string_view kKeys[] = {"comp", "rc", "cons", "gui", "lib", "inc", "icon", "file", "source"};
// Line starts that are a key with more behind it, part of a key, or none.
constexpr std::string_view kOtherStarts[] = {
    "compiler", "rcx", "console", "guide", "library", "include", "iconic", "files", "sourcefile", "co", "r",
    "con",      "gu",  "li",      "in",    "ico",     "fil",     "sour",   "x",     "#",          ""};
// DOS passes at most 126 bytes of tail, the blank before the name included.
constexpr std::size_t kMaxTyped = 100;

template <std::size_t N>
std::string_view PickFrom(Random& random, const std::string_view (&items)[N]) {
  return items[random.Below(N)];
}

std::string Bytes(Random& random, std::size_t count, unsigned char low, unsigned char high) {
  std::string bytes;
  for (; count > 0; --count) bytes += static_cast<char>(random.Between(low, high));
  return bytes;
}

std::string Blanks(Random& random, std::size_t most) { return std::string(random.Below(most + 1), ' '); }

// As it is, in lower case, in upper case, or each letter either way.
std::string InSomeCase(Random& random, std::string text) {
  const std::size_t how = random.Below(4);
  for (char& c : text) {
    const bool upper = how == 2 || (how == 3 && random.Percent(50));
    if (how != 0) c = upper ? UpperAscii(c) : LowerAscii(c);
  }
  return text;
}

std::string ShortName(Random& random, bool withExtension) {
  std::string name;
  for (std::size_t n = random.Between(1, 8); n > 0; --n) name += random.From(kNameCharacters);
  if (withExtension) {
    name += '.';
    for (std::size_t n = random.Between(1, 3); n > 0; --n) name += random.From(kNameCharacters);
  }
  return name;
}

std::string Upper(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

// Names in one directory are unique without regard to case, as on DOS.
class DiskNames {
 public:
  bool Take(const std::string& directory, const std::string& name) {
    return taken_.insert(Upper(directory + "/" + name)).second;
  }
  // A new 8.3 name, spelled on the disk in some case.
  std::string New(Random& random, const std::string& directory, bool withExtension) {
    for (;;) {
      const std::string name = InSomeCase(random, ShortName(random, withExtension));
      if (Take(directory, name)) return name;
    }
  }

 private:
  std::set<std::string> taken_;
};

std::string Value(Random& random) {
  std::string core;
  switch (random.Below(16)) {
    case 0:
      break;
    case 1:
      core = random.Pick({"main.c", "a.c", "hello.src", "app.ico", "MAIN.SRC"});
      break;
    case 2:
      core = random.Pick(
          {"C:\\RC", "C:\\RC\\", "D:\\TOOLS\\RC\\BIN", "..\\LIB", "\\\\SRV\\SHARE\\X", "C:\\", "\\"});
      break;
    case 3:
      core = random.Pick({"D:/LIBS", "C:/RCW/", "/usr/lib", "a/b\\c"});
      break;
    case 4:
      core = random.Pick({"my prog.c", "a b  c", "x .c"});
      break;
    case 5:
      core = random.Pick({"\t\\X", "a\tb", "\t"});
      break;
    case 6:
      core = random.Pick({"\"a b\"", "\"", "'x'"});
      break;
    case 7:
      core = random.Pick({"a=b.c", "=", "==x"});
      break;
    case 8:
      core = Bytes(random, random.Between(1, 12), 0x80, 0xFF);
      break;
    case 9:
      // Control bytes but the line ends, NUL and ^Z, which the reader takes apart.
      for (char c : Bytes(random, random.Between(1, 6), 0x01, 0x1F))
        core += c == '\r' || c == '\n' || c == '\x1A' ? '\x7F' : c;
      break;
    case 10:
      core = Bytes(random, random.Between(100, 3000), 0x20, 0x7E);
      break;
    case 11:
      core = random.Percent(20) ? Bytes(random, random.Between(9000, 33000), 0x21, 0x7E) : "x";
      break;
    case 12:
      core = random.Pick({"%PATH%", "a|b", "x>y.txt", "a&b", "^"});
      break;
    default:
      core = InSomeCase(random, ShortName(random, random.Percent(60)));
  }
  return Blanks(random, 2) + core + Blanks(random, 2);
}

std::string KeyLine(Random& random, std::string_view key) {
  std::string line = InSomeCase(random, std::string(key));
  if (random.Percent(15)) line += random.Pick({" ", "x", "_name", "\t"});  // a key is a prefix
  return line + "=" + Value(random);
}

std::string Line(Random& random) {
  switch (random.Below(20)) {
    case 0:
      return "";  // an empty line has no "=" either
    case 1:
      return std::string(random.Pick({"no equals", "file main.c", " ", "\t"}));
    case 2:
    case 3:
    case 4:
      return KeyLine(random, PickFrom(random, kOtherStarts));
    case 5:
      return std::string(random.Pick({" ", "\t"})) + KeyLine(random, PickFrom(random, kKeys));
    default:
      return KeyLine(random, PickFrom(random, kKeys));
  }
}

std::string LineEnd(Random& random) {
  const std::size_t kind = random.Below(100);
  if (kind < 82) return "\r\n";
  if (kind < 88) return "\r";
  if (kind < 93) return "\n";  // no line end: the next line joins this one
  if (kind < 97) return "\n\r";
  return "\r\n\n";  // the LF begins the next line
}

std::string Makefile(Random& random) {
  if (random.Percent(2)) return "";
  const std::size_t lines = random.Between(1, 9);
  const std::size_t sourceAt = random.Percent(85) ? random.Below(lines) : lines;  // else no source line
  std::string text;
  for (std::size_t i = 0; i < lines; ++i)
    text +=
        (i == sourceAt ? KeyLine(random, random.Pick({"file", "source"})) : Line(random)) + LineEnd(random);
  if (random.Percent(15)) text.erase(text.find_last_not_of("\r\n") + 1);  // the last line without its end
  // The longest line there may be, and one byte more.
  if (random.Percent(1)) text.insert(0, "#=" + std::string(random.Between(32764, 32765), 'x') + "\r\n");
  // NULs are dropped wherever they stand; a ^Z ends the data.
  for (std::size_t n = random.Percent(6) ? random.Between(1, 3) : 0; n > 0; --n)
    text.insert(random.Below(text.size() + 1), 1, '\0');
  if (random.Percent(5))
    text.insert(random.Below(text.size() + 1),
                "\x1A" + std::string(random.Pick({"", "no equals", "file=z.c\r\n"})));
  return text;
}

std::string OldMakeBat(Random& random) {
  switch (random.Below(4)) {
    case 0:
      return "@rem old\r\n";
    case 1:
      return "";
    case 2:
      return Bytes(random, random.Between(1, 3000), 0x20, 0x7E);
    default:
      return Bytes(random, random.Between(1, 600), 0x00, 0xFF);
  }
}

// One part of a path as a user might type it: letter case, blanks that
// pad the base name or the extension, a long name that the 8.3 rule cuts,
// a longer extension, a wildcard, a dot at the end.
std::string TypedPart(Random& random, const std::string& part) {
  const std::size_t dot = part.find('.');
  const bool hasDot = dot != std::string::npos;
  std::string base = InSomeCase(random, part.substr(0, dot));
  std::string extension = hasDot ? InSomeCase(random, part.substr(dot + 1)) : "";
  switch (random.Below(14)) {
    case 0:
      base += std::string(random.Between(1, 2), ' ');
      break;
    case 1:
      if (hasDot) extension += std::string(random.Between(1, 2), ' ');
      break;
    case 2:
      if (hasDot && extension.size() < 3) extension += std::string(" ") + random.From(kLetters);
      break;
    case 3:
      if (hasDot && base.size() == 8) return base + extension;  // read as BASE.EXT
      break;
    case 8:
      if (base.size() == 8) base += random.From(kLetters);  // with a dot behind, a bad file name
      break;
    case 4:
      if (hasDot) extension += random.From(kLetters);  // cut back to three
      break;
    case 5:
      base[random.Below(base.size())] = '?';
      break;
    case 6:
      base = base.substr(0, random.Below(base.size() + 1)) + '*';
      break;
    case 7:
      if (!hasDot) base += '.';
      break;
    default:
      break;
  }
  return hasDot ? base + '.' + extension : base;
}

std::string Typed(Random& random, const std::string& caseDirectory, const std::vector<std::string>& parts) {
  std::string typed;
  if (random.Percent(4)) typed += Blanks(random, 3);  // skipped before the name
  if (random.Percent(2)) typed += "Q:";
  if (random.Percent(3)) typed += random.Pick({".\\", "./"});
  if (random.Percent(3))
    typed += "..\\" + InSomeCase(random, caseDirectory) + "\\";  // up and back
  else if (random.Percent(1))
    typed += "..\\..\\..\\..\\";  // above the root
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) typed += random.Percent(70) ? '\\' : '/';
    if (i + 1 < parts.size() && random.Percent(5)) typed += TypedPart(random, parts[i]) + "\\..\\";
    typed += TypedPart(random, parts[i]);
  }
  if (random.Percent(12)) typed += Blanks(random, 3);
  if (random.Percent(3)) typed += random.Pick({" extra", "\\", "/"});
  if (random.Percent(5)) typed.insert(random.Below(typed.size() + 1), 1, random.From(kOddNameBytes));
  return typed.substr(0, kMaxTyped);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

// The name with the letter case of one of its letters turned; a name
// without a letter stays as it is.
std::string OtherCase(Random& random, std::string name) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (UpperAscii(name[i]) != LowerAscii(name[i])) letters.push_back(i);
  if (letters.empty()) return name;
  char& c = name[letters[random.Below(letters.size())]];
  c = c == UpperAscii(c) ? LowerAscii(c) : UpperAscii(c);
  return name;
}

bool IsMakeBat(const CaseFile& file) { return Upper(file.path) == "MAKE.BAT"; }

// A second entry that answers to a name on the makefile's path, or to an
// old make.bat, spelled in another letter case; false when the name has no
// letter to turn.
bool AddCaseVariant(Random& random, Case& generated, const std::vector<std::string>& parts) {
  std::vector<std::string> name = parts;
  if (random.Percent(30)) {
    const auto old = std::find_if(generated.files.begin(), generated.files.end(), IsMakeBat);
    const auto namedMakeBat = [](const CaseFile& file) { return Upper(file.path).starts_with("MAKE.BAT"); };
    if (old != generated.files.end()) {
      name = {old->path};
    } else if (std::none_of(generated.files.begin(), generated.files.end(), namedMakeBat)) {
      name = {InSomeCase(random, "MAKE.BAT")};
      generated.files.push_back({name.front(), OldMakeBat(random)});
    }
  }
  std::vector<std::string> twin = name;
  std::string& part = twin[random.Below(twin.size())];
  part = OtherCase(random, part);
  if (twin == name) return false;
  generated.files.push_back({Joined(twin), "file=twin.c\r\n"});
  return true;
}

// A COMSPEC that names no program: around the longest path DOS's EXEC
// takes, or longer, up to DOS's 32 KB.
std::string NoShell(Random& random) {
  const std::size_t length = random.Percent(40) ? random.Between(120, 140) : random.Between(141, 32000);
  std::string value = "C:\\NOSHELL";
  while (value.size() < length) value += "\\X";
  return value.substr(0, length);
}

// Entries of `bytes` in all that the environment holds besides COMSPEC.
std::vector<std::string> MoreEnvironment(Random& random, std::size_t bytes) {
  std::vector<std::string> entries;
  for (std::size_t n = random.Between(1, 4); n > 0 && bytes > 0; --n) {
    const std::size_t size = n == 1 ? bytes : random.Between(1, bytes);
    entries.push_back("TVPAD" + std::to_string(n) + "=" + Bytes(random, size, 0x21, 0x7E));
    bytes -= size;
  }
  return entries;
}

}  // namespace

Case GenerateCase(std::uint64_t seed, std::size_t number) {
  Random random(Random(seed ^ (0xD1B54A32D192ED03 * (number + 1))).Next());
  DiskNames names;
  names.Take("", "MAKE.BAT");
  Case generated;
  generated.directory = std::string("C").append(std::to_string(number + 1));
  // The makefile: here or one or two directories down, or make.bat itself.
  std::vector<std::string> parts;
  for (std::size_t depth = random.Percent(25) ? random.Between(1, 2) : 0; depth > 0; --depth)
    parts.push_back(names.New(random, Joined(parts), random.Percent(15)));
  const std::string directory = Joined(parts);
  const bool makefileIsMakeBat = parts.empty() && random.Percent(2);
  parts.push_back(makefileIsMakeBat ? "make.bat" : names.New(random, directory, random.Percent(85)));
  generated.files.push_back(
      {Joined(parts), Makefile(random), random.Percent(5), random.Percent(2), random.Percent(1)});
  // Names beside it, for wildcards and near names to find.
  for (std::size_t n = random.Below(3); n > 0; --n)
    generated.files.push_back(
        {Joined({directory, names.New(random, directory, random.Percent(80))}), "x=1\r\n"});
  // An old make.bat, or a directory of that name.
  if (!makefileIsMakeBat && random.Percent(20))
    generated.files.push_back({InSomeCase(random, "MAKE.BAT"), OldMakeBat(random), random.Percent(15),
                               random.Percent(8), random.Percent(8)});
  else if (!makefileIsMakeBat && random.Percent(3))
    generated.files.push_back({InSomeCase(random, "MAKE.BAT") + "/OLD.TXT", "old\r\n"});
  if (random.Percent(4)) generated.caseVariants = AddCaseVariant(random, generated, parts);
  // DOSBox honours hidden and system only on a FAT image, where it ignores
  // read-only: so beside hidden files a plain make.bat is writable.
  if (HasHiddenOrSystemFiles(generated))
    for (CaseFile& file : generated.files)
      if (IsMakeBat(file) && !file.hidden && !file.system) file.readOnly = false;
  if (random.Percent(4)) generated.comspec = NoShell(random);
  if (random.Percent(5))
    generated.environment = MoreEnvironment(random, random.Below(32001 - generated.comspec.size()));
  // The name typed: the makefile's, a name nothing has, its directory, or none.
  const std::size_t kind = random.Below(100);
  if (kind < 12) parts.back() = names.New(random, directory, random.Percent(70));
  if (kind >= 12 && kind < 15 && parts.size() > 1) parts.pop_back();
  generated.typed = kind >= 15 && kind < 17 ? Blanks(random, 2) : Typed(random, generated.directory, parts);
  return generated;
}

bool HasHiddenOrSystemFiles(const Case& generated) {
  return std::any_of(generated.files.begin(), generated.files.end(),
                     [](const CaseFile& file) { return file.hidden || file.system; });
}

std::string Describe(const Case& generated) {
  std::string text = "  typed " + Shown(generated.typed) + "\n";
  for (const CaseFile& file : generated.files) {
    text += "  " + file.path + (file.readOnly ? " (read-only)" : "") + (file.hidden ? " (hidden)" : "") +
            (file.system ? " (system)" : "") + ": " + Shown(file.bytes) + "\n";
  }
  if (!generated.comspec.empty()) text += "  COMSPEC " + Shown(generated.comspec, 40) + "\n";
  for (const std::string& entry : generated.environment) text += "  environment " + Shown(entry, 40) + "\n";
  return text;
}

}  // namespace talvex::testing
