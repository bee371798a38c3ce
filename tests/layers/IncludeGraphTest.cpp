// The folders of src/ are layers. This reads every source file's quoted
// includes and checks the graph they make between folders: no folder may
// reach itself again (directly or around a loop), each folder includes only
// the layers below it in src/CMakeLists.txt's list and links exactly the
// layers it includes, the programs make their port through the port factory
// alone, the core includes standard headers only, and Qt is included by the
// Linux window's folder alone. The tests and benchmarks keep to the same
// rule: Qt only where they drive the window or measure bare Qt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

struct Include {
  std::string file;     // "qt/Form1.cpp"
  std::string target;   // "link/Ics307Emulator.h", or a system header
  bool system = false;  // <...>
};

// The project's folder `name` beside src/ (tests, bench).
fs::path ProjectFolder(const std::string& name) {
  return fs::path(ICS307_SOURCE_DIR).parent_path() / name;
}

// Every include of the .h and .cpp files under `root`, named relative to it.
std::vector<Include> ReadIncludes(const fs::path& root = ICS307_SOURCE_DIR) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string file = fs::relative(entry.path(), root).generic_string();
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, kInclude)) includes.push_back({file, m[2], m[1] == "<"});
    }
  }
  return includes;
}

std::string Folder(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Graph FolderGraph(const std::vector<Include>& includes) {
  Graph graph;
  for (const Include& inc : includes) {
    const std::string from = Folder(inc.file);
    const std::string to = Folder(inc.target);
    graph[from];
    if (!inc.system && !to.empty() && to != from) graph[from].insert(to);
  }
  return graph;
}

// A path that leads from `start` back to it, or nothing.
bool FindLoop(const Graph& graph, const std::string& node, std::vector<std::string>& path,
              std::set<std::string>& done) {
  for (const std::string& next : graph.at(node)) {
    if (std::find(path.begin(), path.end(), next) != path.end()) {
      path.push_back(next);
      return true;
    }
    if (done.count(next) != 0 || graph.count(next) == 0) continue;
    path.push_back(next);
    if (FindLoop(graph, next, path, done)) return true;
    path.pop_back();
  }
  done.insert(node);
  return false;
}

std::string Joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& p : path) text += (text.empty() ? "" : " -> ") + p;
  return text;
}

TEST(IncludeGraph, TheFoldersOfSrcFormNoLoop) {
  const Graph graph = FolderGraph(ReadIncludes());
  ASSERT_GE(graph.size(), 8u) << "the source tree was not found";
  std::set<std::string> done;
  for (const auto& [folder, _] : graph) {
    std::vector<std::string> path{folder};
    EXPECT_FALSE(FindLoop(graph, folder, path, done)) << Joined(path);
  }
}

// The rows of the layer list at the top of src/CMakeLists.txt, bottom layer
// first: "#   engine, rigctl  the retune ..." is the row {engine, rigctl}.
std::vector<std::vector<std::string>> LayerRows() {
  static const std::regex kRow(R"(^#   ([a-z0-9]+(, [a-z0-9]+)*)  )");
  static const std::regex kName(R"([a-z0-9]+)");
  std::ifstream in(fs::path(ICS307_SOURCE_DIR) / "CMakeLists.txt");
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, kRow)) continue;
    const std::string names = m[1];
    std::vector<std::string>& row = rows.emplace_back();
    for (auto it = std::sregex_iterator(names.begin(), names.end(), kName); it != std::sregex_iterator(); ++it) {
      row.push_back(it->str());
    }
  }
  return rows;
}

// Every folder of src/ that holds code.
std::set<std::string> SourceFolders() {
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(ICS307_SOURCE_DIR)) {
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  }
  return folders;
}

TEST(IncludeGraph, TheLayerListNamesEveryFolderOnce) {
  std::map<std::string, int> listed;
  for (const auto& row : LayerRows()) {
    for (const std::string& folder : row) ++listed[folder];
  }
  ASSERT_GE(listed.size(), 8u) << "no layer list in src/CMakeLists.txt";
  for (const std::string& folder : SourceFolders()) {
    EXPECT_EQ(listed[folder], 1) << "src/" << folder << " in the layer list";
  }
  for (const auto& [folder, times] : listed) {
    EXPECT_EQ(SourceFolders().count(folder), 1u) << folder << " is listed but is no folder of src/";
  }
}

// A folder includes only the folders of the rows above its own; so no two
// folders of one row include each other, and no include points upward.
TEST(IncludeGraph, EachFolderIncludesOnlyTheLayersBelowIt) {
  std::map<std::string, std::size_t> rowOf;
  const auto rows = LayerRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& folder : rows[i]) rowOf[folder] = i;
  }
  ASSERT_GE(rowOf.size(), 8u) << "no layer list in src/CMakeLists.txt";
  for (const Include& inc : ReadIncludes()) {
    const std::string from = Folder(inc.file);
    const std::string to = Folder(inc.target);
    if (inc.system || to.empty() || to == from) continue;
    ASSERT_EQ(rowOf.count(from), 1u) << "src/" << from << " is not in the layer list";
    ASSERT_EQ(rowOf.count(to), 1u) << inc.file << " includes " << inc.target << ", no folder of the list";
    EXPECT_LT(rowOf[to], rowOf[from]) << inc.file << " includes " << inc.target << ": " << to
                                      << " is no layer below " << from;
  }
}

// The libraries named in `folder`'s CMakeLists.txt (ics307_<folder> of src/),
// comments left out.
std::set<std::string> LinkedFolders(const std::string& folder, const std::set<std::string>& folders) {
  static const std::regex kLibrary(R"(\bics307_([a-z0-9]+)\b)");
  std::ifstream in(fs::path(ICS307_SOURCE_DIR) / folder / "CMakeLists.txt");
  std::set<std::string> linked;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kLibrary); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1];
      if (name != folder && folders.count(name) != 0) linked.insert(name);
    }
  }
  return linked;
}

// The include roots let a library see the headers of what it links, also
// through what those link: a library that relied on that for a layer it
// includes itself, or linked one it never includes, would hide its layers.
// So each folder's CMakeLists.txt names exactly the layers its files include
// (its library and, for the programs, their main.cpp together).
TEST(IncludeGraph, EachFolderLinksExactlyTheLayersItIncludes) {
  const std::set<std::string> folders = SourceFolders();
  std::map<std::string, std::set<std::string>> included;
  for (const Include& inc : ReadIncludes()) {
    const std::string from = Folder(inc.file);
    const std::string to = Folder(inc.target);
    if (!inc.system && !to.empty() && to != from) included[from].insert(to);
  }
  ASSERT_GE(folders.size(), 8u) << "the source tree was not found";
  for (const std::string& folder : folders) {
    EXPECT_EQ(LinkedFolders(folder, folders), included[folder]) << "src/" << folder << "/CMakeLists.txt";
  }
}

// The programs make their port with the port factory alone, never with the
// emulated chip or the serial port's class: from serial/ they take the
// factory, and the names and list of the ports, which open nothing.
TEST(IncludeGraph, TheProgramsMakeTheirPortThroughThePortFactoryOnly) {
  const std::set<std::string> programs = {"qt", "win32", "gui", "cli"};
  const std::set<std::string> fromSerial = {"serial/PortFactory.h", "serial/SerialPlatform.h",
                                            "serial/PortName.h"};
  int checked = 0;
  for (const Include& inc : ReadIncludes()) {
    if (programs.count(Folder(inc.file)) == 0 || inc.system) continue;
    ++checked;
    EXPECT_NE(inc.target, "link/Ics307Emulator.h") << inc.file << " includes " << inc.target;
    if (Folder(inc.target) == "serial") {
      EXPECT_EQ(fromSerial.count(inc.target), 1u) << inc.file << " includes " << inc.target;
    }
  }
  ASSERT_GE(checked, 50) << "the programs' folders were not found";
}

// tests/ mirrors src/: the tests of src/X/ live in tests/X/, beside the
// folders that serve all of them.
TEST(IncludeGraph, TheTestsFoldersAreThoseOfSrcAndTheSharedOnes) {
  const std::set<std::string> shared = {"support", "layers", "packaging", "scripts", "wine"};
  const std::set<std::string> folders = SourceFolders();
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(ProjectFolder("tests"))) {
    if (!entry.is_directory()) continue;
    ++checked;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(folders.count(name) != 0 || shared.count(name) != 0) << "tests/" << name << " is no folder of src/";
  }
  ASSERT_GE(checked, 8) << "the tests were not found";
}

// Qt draws the Linux window and nothing else: the command-line tool, the
// server, the serial port, the settings and the panel build without it (and
// for Windows, where there is no Qt).
bool IsQtHeader(const std::string& target) {
  static const std::regex kQt(R"(^(Q[A-Z][A-Za-z]*|Qt[A-Za-z]*(/.*)?|q[a-z]+\.h)$)");
  return std::regex_match(target, kQt);
}

TEST(IncludeGraph, QtIsIncludedByTheLinuxWindowOnly) {
  ASSERT_TRUE(IsQtHeader("QWidget"));
  ASSERT_TRUE(IsQtHeader("QtGlobal"));
  ASSERT_TRUE(IsQtHeader("QtCore/QObject"));
  ASSERT_FALSE(IsQtHeader("asio.hpp"));
  ASSERT_FALSE(IsQtHeader("queue"));
  for (const Include& inc : ReadIncludes()) {
    if (!inc.system || !IsQtHeader(inc.target)) continue;
    EXPECT_EQ(Folder(inc.file), "qt") << inc.file << " includes <" << inc.target << ">";
  }
}

// The tests of the command line, the server, the serial port and the core
// build without Qt too; only the window's tests drive it with QtTest.
TEST(IncludeGraph, QtIsIncludedByTheWindowsTestsOnly) {
  const std::vector<Include> includes = ReadIncludes(ProjectFolder("tests"));
  ASSERT_GE(includes.size(), 100u) << "the tests were not found";
  for (const Include& inc : includes) {
    if (!inc.system || !IsQtHeader(inc.target)) continue;
    EXPECT_EQ(Folder(inc.file), "qt") << "tests/" << inc.file << " includes <" << inc.target << ">";
  }
}

// Among the benchmarks only these measure the window or bare Qt: the window
// with a held key, and the yardsticks beside which the programs' start-up is
// measured (an empty Qt window, a Qt console program that prints one line).
TEST(IncludeGraph, QtIsIncludedByTheWindowsBenchmarksAndTheQtYardsticksOnly) {
  const std::set<std::string> qtBenches = {"KeyBurstBench.cpp", "BareWindow.cpp", "BareCli.cpp"};
  const std::vector<Include> includes = ReadIncludes(ProjectFolder("bench"));
  ASSERT_GE(includes.size(), 20u) << "the benchmarks were not found";
  for (const Include& inc : includes) {
    if (!inc.system || !IsQtHeader(inc.target)) continue;
    EXPECT_EQ(qtBenches.count(inc.file), 1u) << "bench/" << inc.file << " includes <" << inc.target << ">";
  }
}

// Linking Qt follows the includes: no test program outside the window's
// folder (nor a support library they share) names a Qt target.
TEST(IncludeGraph, OnlyTheWindowsTestsLinkQt) {
  static const std::regex kQtTarget(R"(Qt6::|find_package\(\s*Qt6)");
  const fs::path root = ProjectFolder("tests");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() != "CMakeLists.txt") continue;
    ++files;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    if (Folder(file) == "qt") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      EXPECT_FALSE(std::regex_search(line, kQtTarget)) << "tests/" << file << ": " << line;
    }
  }
  ASSERT_GE(files, 5) << "the tests' CMakeLists.txt were not found";
}

// The system's own headers stay in the one file per platform (`*_unix.cpp`,
// `*_win.cpp`), so every other file builds on both.
bool IsSystemApiHeader(const std::string& target) {
  static const std::regex kApi(
      R"(^(windows|winsock2|ws2tcpip|mswsock|setupapi|devguid|shlobj|shellapi|knownfolders|winreg|unistd|fcntl|termios|poll|signal|pwd|dirent|netdb|sys/.+|arpa/.+|netinet/.+|linux/.+)\.h$)");
  return std::regex_match(target, kApi);
}

// The Windows window's folder builds for Windows only, and all of it is Win32.
bool IsPlatformFile(const std::string& file) {
  static const std::regex kPlatform(R"(_(unix|win)\.(cpp|h)$)");
  return std::regex_search(file, kPlatform) || Folder(file) == "win32";
}

TEST(IncludeGraph, SystemHeadersStayInThePlatformFiles) {
  ASSERT_TRUE(IsSystemApiHeader("sys/ioctl.h"));
  ASSERT_TRUE(IsSystemApiHeader("windows.h"));
  ASSERT_FALSE(IsSystemApiHeader("csignal"));
  for (const Include& inc : ReadIncludes()) {
    if (!inc.system || !IsSystemApiHeader(inc.target)) continue;
    EXPECT_TRUE(IsPlatformFile(inc.file)) << inc.file << " includes <" << inc.target << ">";
  }
}

// The core builds anywhere a C++20 compiler does: its files include the core
// and standard C++ headers only, and the system's own headers only in its
// files per platform (`*_unix.cpp`, `*_win.cpp`).
TEST(IncludeGraph, TheCoreIncludesStandardHeadersOnly) {
  const std::set<std::string> core = {"text", "chip", "link", "engine", "rigctl"};
  for (const Include& inc : ReadIncludes()) {
    if (core.count(Folder(inc.file)) == 0) continue;
    if (!inc.system) {
      EXPECT_EQ(core.count(Folder(inc.target)), 1u) << inc.file << " includes " << inc.target;
      continue;
    }
    if (IsPlatformFile(inc.file) && IsSystemApiHeader(inc.target)) continue;
    // Standard C++ headers have no extension and no folder: <vector>, <cmath>.
    EXPECT_EQ(inc.target.find_first_of("./"), std::string::npos)
        << inc.file << " includes <" << inc.target << ">";
  }
}

}  // namespace
