// The folders of src/ are layers. This reads every source file's quoted
// includes and checks the graph they make between folders: no folder may
// reach itself again (directly or around a loop), the programs never include
// the emulator, the core layers include standard headers only, and Qt is
// included by the Linux window's folder alone. The tests and benchmarks keep
// to the same rule: Qt only where they drive the window or measure bare Qt.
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
  std::string file;     // "window/Form1.cpp"
  std::string target;   // "emulator/Ics307Emulator.h", or a system header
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

// The windows reach the port through the port factory only; from the serial
// folder they (and what they share) may take the system's words for a Win32
// error and the UTF-16 conversions, nothing else.
TEST(IncludeGraph, TheProgramsNeverIncludeTheEmulatorOrTheSerialBackendDirectly) {
  const std::set<std::string> programs = {"window", "window_win", "desk", "cli"};
  for (const Include& inc : ReadIncludes()) {
    const std::string from = Folder(inc.file);
    if (programs.count(from) == 0) continue;
    EXPECT_NE(Folder(inc.target), "emulator") << inc.file << " includes " << inc.target;
    if (from != "cli" && Folder(inc.target) == "serial") {
      EXPECT_EQ(inc.target, "serial/WindowsErrorText.h") << inc.file << " includes " << inc.target;
    }
  }
}

TEST(IncludeGraph, TheCoreIncludesStandardHeadersOnly) {
  const std::set<std::string> core = {"chip",     "text",    "tuning", "chiplink",
                                      "emulator", "usecase", "rigctl"};
  for (const Include& inc : ReadIncludes()) {
    if (core.count(Folder(inc.file)) == 0) continue;
    if (!inc.system) {
      EXPECT_EQ(core.count(Folder(inc.target)), 1u) << inc.file << " includes " << inc.target;
      continue;
    }
    // Standard C++ headers have no extension and no folder: <vector>, <cmath>.
    EXPECT_EQ(inc.target.find_first_of("./"), std::string::npos)
        << inc.file << " includes <" << inc.target << ">";
  }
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
    EXPECT_EQ(Folder(inc.file), "window") << inc.file << " includes <" << inc.target << ">";
  }
}

// The tests of the command line, the server, the serial port and the core
// build without Qt too; only the window's tests drive it with QtTest.
TEST(IncludeGraph, QtIsIncludedByTheWindowsTestsOnly) {
  const std::vector<Include> includes = ReadIncludes(ProjectFolder("tests"));
  ASSERT_GE(includes.size(), 100u) << "the tests were not found";
  for (const Include& inc : includes) {
    if (!inc.system || !IsQtHeader(inc.target)) continue;
    EXPECT_EQ(Folder(inc.file), "window") << "tests/" << inc.file << " includes <" << inc.target << ">";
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
    if (Folder(file) == "window") continue;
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
  return std::regex_search(file, kPlatform) || Folder(file) == "window_win";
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

}  // namespace
